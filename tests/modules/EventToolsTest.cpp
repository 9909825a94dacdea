// The event-tools service of the real module "libTAVROMultiSys.so", reached as the library
// reaches it, through EventToolsPointer.

#include "services/EventToolsPointer.h"
#include "services/OutsideModule.h"

#include <TAVRO/APP/IBumpMaterialProvider.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace TAVRO::Test {
namespace {

using namespace APP;

class EventTools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pointer.Get(), nullptr) << "libTAVROMultiSys.so not found";
        pointer.Get()->ClearNamedAnswers();
    }
    void TearDown() override { pointer.Get()->ClearNamedAnswers(); }

    EventToolsPointer pointer;
};

TEST_F(EventTools, QueryWithoutAnAnswerIsFalseAndLeavesTheRecord) {
    EventQueryAnswer answer;
    EXPECT_FALSE(pointer.Get()->QueryByName(nullptr, System::kQueryBumpMaterialInterface, &answer));
    for (std::uintptr_t word : answer.words) {
        EXPECT_EQ(word, 0u);
    }
    EXPECT_FALSE(pointer.Get()->QueryByName(nullptr, "anything", nullptr));
}

TEST_F(EventTools, QueryWithAnAnswerGivesItInTheFourthWord) {
    int provider = 0;
    ASSERT_TRUE(pointer.Get()->SetNamedAnswer(System::kQueryBumpMaterialInterface, &provider));
    EventQueryAnswer answer;
    EXPECT_TRUE(pointer.Get()->QueryByName(nullptr, System::kQueryBumpMaterialInterface, &answer));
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
    EXPECT_FALSE(pointer.Get()->SetNamedAnswer("", &first));
    EXPECT_TRUE(pointer.Get()->SetNamedAnswer("q", &first));
    EXPECT_TRUE(pointer.Get()->SetNamedAnswer("q", &second));
    EventQueryAnswer answer;
    EXPECT_TRUE(pointer.Get()->QueryByName(nullptr, "q", &answer));
    EXPECT_EQ(answer.Answer(), &second);
    // A registered null answer is an answer of nothing.
    EXPECT_TRUE(pointer.Get()->SetNamedAnswer("null", nullptr));
    EventQueryAnswer none;
    none.words[3] = 1;
    EXPECT_TRUE(pointer.Get()->QueryByName(nullptr, "null", &none));
    EXPECT_EQ(none.Answer(), nullptr);
    EXPECT_TRUE(pointer.Get()->RemoveNamedAnswer("q"));
    EXPECT_FALSE(pointer.Get()->RemoveNamedAnswer("q"));
    EXPECT_FALSE(pointer.Get()->QueryByName(nullptr, "q", &answer));
}

TEST_F(EventTools, EveryPointerReachesTheOneService) {
    EventToolsPointer another;
    EXPECT_EQ(another.Get(), pointer.Get());
}

TEST(EventToolsModule, HandsOutNothingForAnotherInterfaceId) {
    auto entry = reinterpret_cast<MultiSysServiceEntry>(
        FindOutsideModuleEntry(kMultiSysModuleFile, kMultiSysEntryName));
    ASSERT_NE(entry, nullptr);
    GUID other = IID_EventTools;
    other.Data4[7] ^= 1;
    EXPECT_EQ(entry(&other), nullptr);
    EXPECT_EQ(entry(nullptr), nullptr);
    EXPECT_NE(entry(&IID_EventTools), nullptr);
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
