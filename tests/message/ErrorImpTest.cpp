// The error object: its texts, and the data blocks it owns.
#include "message/ErrorImp.h"
#include "message/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::System::CErrorImp;

TEST(ErrorObject, StartsEmpty) {
    CErrorImp error;
    // Both out arguments start with other values, so a getter that left them untouched would fail
    // here.
    std::string text = "stale";
    void* data = &text;
    EXPECT_TRUE(error.GetError(text, &data));
    EXPECT_EQ(text, "");
    EXPECT_EQ(data, nullptr);
    std::string note = "stale";
    EXPECT_TRUE(error.GetNote(note));
    EXPECT_EQ(note, "");
}

TEST(ErrorObject, ReportsTheTextAndDataLastSet) {
    CErrorImp error;
    int block = 0;
    error.SetError("模型文件无法读取", &block, false);

    std::string text;
    void* data = nullptr;
    // The getters answer true while no error is set, hence false here.
    EXPECT_FALSE(error.GetError(text, &data));
    EXPECT_EQ(text, "模型文件无法读取");
    EXPECT_EQ(data, &block);
    EXPECT_FALSE(error.GetError(text, nullptr)) << "the data pointer is optional";

    error.SetError("", nullptr, false);
    EXPECT_TRUE(error.GetError(text, &data));
    EXPECT_EQ(data, nullptr);
    std::string note;
    EXPECT_TRUE(error.GetNote(note));
}

TEST(ErrorObject, FreesAnOwnedBlockExactlyOnceWhenReplaced) {
    CErrorImp error;
    void* block = ::operator new(64);
    WatchDeallocation(block);

    error.SetError("e1", block, true);
    EXPECT_EQ(WatchedDeallocations(), 0u);
    // The block is already owned. Freeing the old block without comparing it with the new one
    // would leave the object holding freed memory.
    error.SetError("e1", block, true);
    EXPECT_EQ(WatchedDeallocations(), 0u) << "setting the same block again keeps it";
    error.SetError("e2", nullptr, false);
    EXPECT_EQ(WatchedDeallocations(), 1u);
    // A second replacement must not free the block again: the count stays at 1.
    error.SetError("e3", nullptr, false);
    EXPECT_EQ(WatchedDeallocations(), 1u);
}

TEST(ErrorObject, FreesAnOwnedBlockWhenDestroyed) {
    // Held by pointer so that the test can destroy the object before it reads the count. Freeing
    // the error object itself does not count, since only the watched address does.
    auto error = std::make_unique<CErrorImp>();
    void* block = ::operator new(16);
    WatchDeallocation(block);
    error->SetError("e", block, true);

    error.reset();

    EXPECT_EQ(WatchedDeallocations(), 1u);
}

TEST(ErrorObject, NeverFreesABlockItDoesNotOwn) {
    void* block = ::operator new(16);
    WatchDeallocation(block);
    {
        // The inner scope covers both ways a block could be freed, replacement and destruction,
        // before the count is read.
        CErrorImp error;
        error.SetError("e", block, false);
        error.SetError("e", nullptr, false);
        error.SetError("e", block, false);
    }
    EXPECT_EQ(WatchedDeallocations(), 0u);
    ::operator delete(block);
    // The test's own delete is counted, which shows that the watch was working when it read 0.
    EXPECT_EQ(WatchedDeallocations(), 1u);
}

TEST(ErrorObject, TakingBackOwnershipOfTheSameBlockKeepsIt) {
    CErrorImp error;
    void* block = ::operator new(16);
    WatchDeallocation(block);
    error.SetError("e", block, true);
    // Passing the same block with false hands it back to the caller, so the replacement on the
    // next line must leave it alone and the test deletes it.
    error.SetError("e", block, false);
    error.SetError("", nullptr, false);
    EXPECT_EQ(WatchedDeallocations(), 0u);
    ::operator delete(block);
}

} // namespace
} // namespace TAVRO::Test
