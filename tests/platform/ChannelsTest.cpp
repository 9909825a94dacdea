/*
 * Checks where message boxes and debug lines go: to stderr by default, to an installed handler, or
 * to the innermost capture. Handlers stay installed until replaced, so each test that sets one
 * ends by putting an empty one back; the next test then starts from the defaults.
 */
#include <TAVRO/PLATFORM/Channels.h>

#include <gtest/gtest.h>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::Platform;

// Leaves owner and style at their defaults. The text comes first here, while the default handler
// prints the caption first.
MessageBoxRequest Box(const std::string& text, const std::string& caption) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    return request;
}

TEST(ChannelsTest, DefaultHandlersWriteToStderrAndAnswerOk) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(Box("插件无法加载", "Orvenna提示")), MessageBoxAnswer::Ok);
    WriteDebugText("ZPL:: loaded");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[message box] Orvenna提示: 插件无法加载\n[debug] ZPL:: loaded\n");
}

TEST(ChannelsTest, InstalledHandlersReceiveEveryFieldUntilRemoved) {
    std::vector<MessageBoxRequest> boxes;
    std::vector<std::string> lines;
    // The handlers hold references to this test's locals, so they must be removed before the test
    // returns.
    SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return MessageBoxAnswer::Ok;
    });
    SetDebugHandler([&](const std::string& text) { lines.push_back(text); });

    // Only the address matters; it is compared, never read through.
    int owner = 0;
    MessageBoxRequest request = Box("text", "caption");
    request.owner = &owner;
    request.style = MessageBoxStyle::OkWarning;
    ShowMessageBox(request);
    WriteDebugText("line");

    SetMessageBoxHandler({});
    SetDebugHandler({});
    testing::internal::CaptureStderr();
    ShowMessageBox(Box("after", "removed"));
    // The default output is back, and the single entry in `boxes` below shows that the removed
    // handler was not called again.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[message box] removed: after\n");

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, &owner);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "caption");
    EXPECT_EQ(boxes[0].style, MessageBoxStyle::OkWarning);
    EXPECT_EQ(lines, std::vector<std::string>{"line"});
}

// Each capture takes what is shown while it is the innermost one; when it ends, the handlers
// that were installed before it get the channels back.
TEST(ChannelsTest, CapturesNestAndRestoreThePreviousHandlers) {
    std::vector<std::string> hostBoxes;
    SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        hostBoxes.push_back(r.text);
        return MessageBoxAnswer::Ok;
    });
    {
        ChannelCapture outer;
        ShowMessageBox(Box("one", "c"));
        {
            ChannelCapture inner;
            ShowMessageBox(Box("two", "c"));
            WriteDebugText("inner line");
            ASSERT_EQ(inner.Boxes().size(), 1u);
            EXPECT_EQ(inner.Boxes()[0].text, "two");
            EXPECT_EQ(inner.DebugLines(), std::vector<std::string>{"inner line"});
            inner.Clear();
            EXPECT_TRUE(inner.Boxes().empty());
            EXPECT_TRUE(inner.DebugLines().empty());
        }
        // The inner capture has ended, so this box goes to the outer one, which still holds "one"
        // from before.
        ShowMessageBox(Box("three", "c"));
        WriteDebugText("outer line");
        ASSERT_EQ(outer.Boxes().size(), 2u);
        EXPECT_EQ(outer.Boxes()[0].text, "one");
        EXPECT_EQ(outer.Boxes()[1].text, "three");
        EXPECT_EQ(outer.DebugLines(), std::vector<std::string>{"outer line"});
    }
    ShowMessageBox(Box("four", "c"));
    SetMessageBoxHandler({});
    // The host handler sees only "four": the three earlier boxes were taken by the captures and
    // not passed on.
    EXPECT_EQ(hostBoxes, std::vector<std::string>{"four"});
}

} // namespace
} // namespace TAVRO::Test
