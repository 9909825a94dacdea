// EventToolsPointer: the event-tools service of the module "libTAVROMultiSys.so", found beside the
// program as the library finds it, and nothing from an export that is missing or throws.

#include "services/EventToolsPointer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace TAVRO::Test {
namespace {

using namespace APP;

TEST(EventToolsPointer, EveryPointerReachesTheOneService) {
    EventToolsPointer pointer;
    ASSERT_NE(pointer.Get(), nullptr) << "libTAVROMultiSys.so not found";
    EventToolsPointer another;
    EXPECT_EQ(another.Get(), pointer.Get());
}

void* ThrowingEntry(const GUID*) {
    throw std::runtime_error("module failure");
}

TEST(EventToolsPointer, IsNullWhenTheExportThrowsOrIsMissing) {
    EXPECT_EQ(EventToolsPointer(&ThrowingEntry).Get(), nullptr);
    EXPECT_EQ(EventToolsPointer(nullptr).Get(), nullptr);
}

} // namespace
} // namespace TAVRO::Test
