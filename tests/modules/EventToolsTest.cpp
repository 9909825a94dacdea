// The event-tools service of the real module "libTAVROMultiSys.so" as the build made it, through
// the module's one export.

#include "BuiltModule.h"

#include <TAVRO/APP/IBumpMaterialProvider.h>
#include <TAVRO/APP/IEventTools.h>

#include <gtest/gtest.h>

#include <string>

namespace TAVRO::Test {
namespace {

using namespace APP;

// Gives the untyped export its function type. A null from a failed load or lookup stays null
// through the cast, so callers test the result before calling it.
MultiSysServiceEntry Entry() {
    return reinterpret_cast<MultiSysServiceEntry>(
        BuiltModuleExport(TAVRO_MULTISYS_MODULE, kMultiSysEntryName));
}

// The service the module hands out for IID_EventTools, as the library asks for it.
class ModuleService {
public:
    // A constructor cannot report a fatal test failure, so a missing entry only leaves the service
    // null and SetUp asserts on it.
    ModuleService() {
        const MultiSysServiceEntry entry = Entry();
        service_ = entry == nullptr ? nullptr : static_cast<IEventTools*>(entry(&IID_EventTools));
    }
    IEventTools* Get() const { return service_; }

private:
    IEventTools* service_ = nullptr;
};

// The answers live in the one service that the module hands to every requester, so they would
// carry over from test to test. Clearing them on both sides keeps each test independent of the
// order they run in.
class EventTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pointer.Get(), nullptr) << "libTAVROMultiSys.so not found";
        pointer.Get()->ClearNamedAnswers();
    }
    void TearDown() override { pointer.Get()->ClearNamedAnswers(); }

    ModuleService pointer;
};

// The library finds the module by the file name it was built with.
TEST(EventToolsModule, IsBuiltUnderTheNameTheLibraryLooksFor) {
    const std::string path = TAVRO_MULTISYS_MODULE;
    // Takes the part after the last slash: "/build/x.so" gives "x.so". Without a slash, rfind
    // gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), kMultiSysModuleFile);
}

TEST_F(EventTools, QueryWithoutAnAnswerIsFalseAndLeavesTheRecord) {
    EventQueryAnswer answer;
    EXPECT_FALSE(pointer.Get()->QueryByName(nullptr, System::kQueryBumpMaterialInterface, &answer));
    for (std::uintptr_t word : answer.words) {
        EXPECT_EQ(word, 0u);
    }
    // An unknown name is refused even when there is no record to fill.
    EXPECT_FALSE(pointer.Get()->QueryByName(nullptr, "anything", nullptr));
}

TEST_F(EventTools, QueryWithAnAnswerGivesItInTheFourthWord) {
    int provider = 0;
    ASSERT_TRUE(pointer.Get()->SetNamedAnswer(System::kQueryBumpMaterialInterface, &provider));
    EventQueryAnswer answer;
    EXPECT_TRUE(pointer.Get()->QueryByName(nullptr, System::kQueryBumpMaterialInterface, &answer));
    // The answer is the registered address itself, so `provider` only has to be a distinct object;
    // its type does not matter.
    EXPECT_EQ(answer.Answer(), &provider);
    EXPECT_EQ(answer.words[0], 0u);
    // Letter case counts.
    EventQueryAnswer other;
    EXPECT_FALSE(
        pointer.Get()->QueryByName(nullptr, "tavroogreapp.querybumpmaterialinterface", &other));
}

TEST_F(EventTools, AnswersCanBeReplacedAndRemoved) {
    int first = 0;
    int second = 0;
    // An empty name cannot be registered, while setting a known name again succeeds and replaces
    // its answer.
    EXPECT_FALSE(pointer.Get()->SetNamedAnswer("", &first));
    EXPECT_TRUE(pointer.Get()->SetNamedAnswer("q", &first));
    EXPECT_TRUE(pointer.Get()->SetNamedAnswer("q", &second));
    EventQueryAnswer answer;
    EXPECT_TRUE(pointer.Get()->QueryByName(nullptr, "q", &answer));
    EXPECT_EQ(answer.Answer(), &second);
    // A registered null answer is an answer of nothing.
    EXPECT_TRUE(pointer.Get()->SetNamedAnswer("null", nullptr));
    EventQueryAnswer none;
    // Preset to a nonzero value so that the null read below proves the query wrote the word,
    // rather than left a fresh record as it was.
    none.words[3] = 1;
    EXPECT_TRUE(pointer.Get()->QueryByName(nullptr, "null", &none));
    EXPECT_EQ(none.Answer(), nullptr);
    EXPECT_TRUE(pointer.Get()->RemoveNamedAnswer("q"));
    // The second removal finds no such name and says so.
    EXPECT_FALSE(pointer.Get()->RemoveNamedAnswer("q"));
    EXPECT_FALSE(pointer.Get()->QueryByName(nullptr, "q", &answer));
}

TEST_F(EventTools, EveryRequestReachesTheOneService) {
    ModuleService another;
    EXPECT_EQ(another.Get(), pointer.Get());
}

TEST(EventToolsModule, HandsOutNothingForAnotherInterfaceId) {
    const MultiSysServiceEntry entry = Entry();
    ASSERT_NE(entry, nullptr);
    GUID other = IID_EventTools;
    // Changes a single bit in the last byte, so a comparison that stopped before the end of the id
    // would wrongly accept it.
    other.Data4[7] ^= 1;
    EXPECT_EQ(entry(&other), nullptr);
    EXPECT_EQ(entry(nullptr), nullptr);
    EXPECT_NE(entry(&IID_EventTools), nullptr);
}

} // namespace
} // namespace TAVRO::Test
