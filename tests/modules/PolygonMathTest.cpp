// The polygon math module "libPLOVEM.so" as the build made it, through its one export: the
// layout of its service's table and the acquire / give-back handshake per client.

#include "modules/plovem/PolygonMath.h"
#include "BuiltModule.h"
#include "abi/VtableIndex.h"

#include <TAVRO/PLATFORM/Guid.h>

#include <gtest/gtest.h>

#include <string>

namespace TAVRO::Test {
namespace {

PLOVEM::EntryFunction Entry() {
    return reinterpret_cast<PLOVEM::EntryFunction>(
        BuiltModuleExport(TAVRO_PLOVEM_MODULE, PLOVEM::kEntryName));
}

// The library finds the module by the file name it was built with.
TEST(PolygonMathModule, IsBuiltUnderTheNameTheLibraryLooksFor) {
    const std::string path = TAVRO_PLOVEM_MODULE;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), PLOVEM::kModuleFile);
}

// The module is a separate binary and its methods are reached by their place in the virtual table.
// A virtual method added ahead of ProcessPolygons would shift it and lead callers to the wrong
// function.
TEST(PolygonMathModule, PolygonOperationIsTheThirdTableEntry) {
    using Math = PLOVEM::IPolygonMath;
    EXPECT_EQ(TAVRO::Test::VtableIndex(&Math::Version), 0);
    EXPECT_EQ(TAVRO::Test::VtableIndex(&Math::Name), 1);
    EXPECT_EQ(TAVRO::Test::VtableIndex(&Math::ProcessPolygons), 2);
}

TEST(PolygonMathModule, OneObjectPerClientUntilGivenBack) {
    const PLOVEM::EntryFunction entry = Entry();
    ASSERT_NE(entry, nullptr);
    const GUID client = Platform::NewGuid();
    const GUID& acquire = PLOVEM::kCommandAcquire;
    const GUID& giveBack = PLOVEM::kCommandGiveBack;
    const GUID& math = PLOVEM::kPolygonMathInterface;
    void* first = entry(&acquire, &math, &client);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<PLOVEM::IPolygonMath*>(first)->Version(), 1u);
    EXPECT_EQ(entry(&acquire, &math, &client), nullptr);    // already holds one
    EXPECT_EQ(entry(&acquire, &acquire, &client), nullptr); // unknown interface
    EXPECT_EQ(entry(&giveBack, &math, &client), nullptr);
    void* again = entry(&acquire, &math, &client);
    EXPECT_NE(again, nullptr);
    entry(&giveBack, &math, &client);
    EXPECT_EQ(entry(nullptr, &math, &client), nullptr);
}

} // namespace
} // namespace TAVRO::Test
