// Finding a story by its id or its name, and what the host lists of the stories of a book.

#include "host/HostTestSupport.h"

#include "host/program/StoryLookup.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/IStory.h>

#include <gtest/gtest.h>

#include <string>

namespace TAVRO::Test {
namespace {

namespace App = TAVRO::APP::System;
using Story = App::IStory;

// Stories are built through the app manager's story store and put in its book, and the host's
// lookup is then asked about that same store. One test checks the listing field by field. The
// others pass a key that is an id's text or a name and check the returned pointer, or the error
// text when it is null. The tests count on the book being empty at their start, since they expect
// exact list sizes and, with no story added, the word "none".
class StoryLookupTest : public ::testing::Test {
protected:
    Story& Store() { return *TAVRO::APP::GetAppManager()->GetSystem()->pStory; }

    // A story named `name` in the book; with `points` > 0 it has a camera channel whose one
    // window, starting at 1 s, places a path of that many points a second apart.
    Story::IDataStory* AddStory(const std::string& name, int points) {
        Story::IDataStory* story = Store().CreateStory();
        story->SetName(name);
        if (points > 0) {
            Story::IDataChannel* channel = Store().CreateChannel();
            channel->SetKind(App::kCameraChannelKind);
            Story::IDataCameraPath* path = Store().CreateCameraPath();
            // Point times count from 0 within the path, so 4 points end at 3 s; the window's start
            // of 1 s moves that end to 4 s on the story's clock.
            for (int i = 0; i < points; ++i) {
                Story::IDataCameraPathPoint* point = Store().CreateCameraPathPoint();
                point->SetTime(i);
                path->InsertPoint(static_cast<uint32_t>(i), point);
            }
            Story::IDataTimeWindow* window = Store().CreateTimeWindow();
            // The window names its path by id, not by pointer, so the path must exist before the
            // window can be aimed at it.
            window->SetTargetID(path->GetID());
            window->SetStartTime(1.0);
            channel->InsertTimeWindow(0, window);
            story->InsertChannel(0, channel);
        }
        Story::IDataStoryBook* book = Store().GetStoryBook();
        // Inserting at the current count appends, so the book keeps the order of the AddStory
        // calls; the listing test relies on that when it indexes the result.
        book->InsertStory(static_cast<uint32_t>(book->GetStoryCount()), story);
        return story;
    }

    BoundHost bound_;
};

TEST_F(StoryLookupTest, ListsEveryStoryWithItsCameraPath) {
    Story::IDataStory* tour = AddStory("Tower tour", 4);
    Story::IDataStory* empty = AddStory("Empty", 0);

    const std::vector<TAVRO::Host::StoryListing> stories = TAVRO::Host::ListStories(Store());

    // An assertion that stops the test, because the lines below index two entries.
    ASSERT_EQ(2u, stories.size());
    EXPECT_EQ(tour->GetID(), stories[0].id);
    EXPECT_EQ("Tower tour", stories[0].name);
    EXPECT_TRUE(stories[0].hasCameraChannel);
    EXPECT_DOUBLE_EQ(4.0, stories[0].duration) << "the last point at 3 s in a window from 1 s";
    EXPECT_EQ(4, stories[0].cameraPoints);
    EXPECT_EQ(empty->GetID(), stories[1].id);
    EXPECT_FALSE(stories[1].hasCameraChannel);
    EXPECT_EQ(0, stories[1].cameraPoints);
}

TEST_F(StoryLookupTest, FindsAStoryByIdOrByName) {
    Story::IDataStory* tour = AddStory("Tower tour", 2);
    AddStory("Walk", 0);
    std::string error;
    EXPECT_EQ(tour, TAVRO::Host::FindStory(Store(), "Tower tour", error)) << error;
    // The same parameter takes the id as text, and both forms must give the very object that was
    // added, not an equal one.
    EXPECT_EQ(tour, TAVRO::Host::FindStory(Store(), Platform::GuidToString(tour->GetID()), error))
        << error;
}

TEST_F(StoryLookupTest, AnUnknownStoryListsTheStoriesThereAre) {
    Story::IDataStory* tour = AddStory("Tower tour", 2);
    const struct {
        // Names match whole and by letter case: a lower-case spelling and a mere beginning both
        // miss. The third key has the form of an id but belongs to no story.
        std::string key;
    } cases[] = {{"tower tour"}, {"Tower"}, {"{0A1B2C3D-0000-4000-8000-00000000ABCD}"}, {"x"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(nullptr, TAVRO::Host::FindStory(Store(), c.key, error)) << c.key;
        EXPECT_NE(std::string::npos, error.find("there is no story " + c.key)) << error;
        // Each story is offered as its id, a space and its quoted name, so the reader of the error
        // can copy either one as the next key.
        EXPECT_NE(std::string::npos,
                  error.find(Platform::GuidToString(tour->GetID()) + " \"Tower tour\""))
            << error;
    }
}

TEST_F(StoryLookupTest, AnUnknownStoryInAnEmptyBookSaysThereAreNone) {
    std::string error;
    EXPECT_EQ(nullptr, TAVRO::Host::FindStory(Store(), "Tower tour", error));
    EXPECT_NE(std::string::npos, error.find("the project's stories: none")) << error;
}

TEST_F(StoryLookupTest, ANameTwoStoriesShareIsRefusedWithBothIds) {
    Story::IDataStory* first = AddStory("Tour", 2);
    Story::IDataStory* second = AddStory("Tour", 3);
    std::string error;
    // A shared name gives null rather than the first match, so a caller never gets a story picked
    // by its place in the book.
    EXPECT_EQ(nullptr, TAVRO::Host::FindStory(Store(), "Tour", error));
    EXPECT_NE(std::string::npos, error.find(Platform::GuidToString(first->GetID()))) << error;
    EXPECT_NE(std::string::npos, error.find(Platform::GuidToString(second->GetID()))) << error;
    // The id still tells them apart.
    EXPECT_EQ(second,
              TAVRO::Host::FindStory(Store(), Platform::GuidToString(second->GetID()), error));
}

} // namespace
} // namespace TAVRO::Test
