// flythrough: a sample program plug-in. It builds a story (the story book's story, a camera
// channel, two time windows and two camera paths with points), samples the channel with a camera
// path sample and moves the view camera through it, printing where the camera is. After a project
// load it reports the story that came back and checks it against the record it keeps in the
// story's data extension.
//
// What it shows: IStory (book, story, channel, time windows, camera paths and points, samples),
// ICamera::SetCamera and GetCamera, a data extension item, the reference host's run cue
// (APPHOST_RUN) and a bus listener for PROJECT_AFTER_LOAD.

#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IMessage.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/PluginHelper.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace App = TAVRO::APP::System;
using Story = App::IStory;

// MakeRecord stores the record under this id and ReportLoadedStory looks it up by it, so a new
// value would make the records in projects already saved impossible to find.
const GUID kRecordId{0x5A1B2C3D, 0x4E5F, 0x4061, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0x01}};
const GUID kListenerId{
    0x5A1B2C3D, 0x4E5F, 0x4061, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xFF}};
// Also the key by which FindTour recognises the story after a load, not just a label.
const char* const kStoryName = "Tower tour";
const double kFieldOfView = 0.785398; // 45 degrees
const double kSampleStep = 2.0;       // seconds between printed camera positions

// The arguments must match the format as for printf. Each line is flushed at once, so it is out
// even if the host ends abruptly.
void Say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("  flythrough: ");
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    va_end(args);
}

// A coordinate for printing: what single precision leaves of a zero shows as 0.0, not -0.0.
double Tidy(double value) {
    // Coordinates are printed with one decimal, so 0.05 is half of the last digit: -0.03 would
    // print as -0.0 and becomes a plain 0.0.
    return std::fabs(value) < 0.05 ? 0.0 : value;
}

// Returns a temporary; the c_str() taken from it in a Say call lives until that call is over.
std::string Id(const GUID& id) {
    return TAVRO::Platform::GuidToString(id);
}

// One camera path of the tour: where the camera stands at which time, all looking at the tower.
struct PathPlan {
    const char* name;
    // Where the path starts on the channel, in seconds; the times in `points` begin again at 0 for
    // each path.
    double windowStart;
    std::vector<std::pair<double, App::Point3>> points;
};

const App::Point3 kTower{0.0, 0.0, 10.0};

// The orbit starts at 8.0, the time of the approach's last point, and from the same position (0,
// -40, 12), so the camera does not jump between the paths.
std::vector<PathPlan> TourPlan() {
    return {
        {"approach", 0.0, {{0.0, {-60, -60, 20}}, {4.0, {-30, -45, 15}}, {8.0, {0, -40, 12}}}},
        {"orbit",
         8.0,
         {{0.0, {0, -40, 12}}, {3.0, {40, 0, 12}}, {6.0, {0, 40, 12}}, {9.0, {-40, 0, 12}}}},
    };
}

// The record kept in the story's extension: one child per path, id = the path's id, text1 its
// name, version its number of points, and one block with the points' positions (3 doubles each).
App::ExtensionItem MakeRecord(const std::vector<Story::IDataCameraPath*>& paths) {
    App::ExtensionItem record;
    record.id = kRecordId;
    record.text1 = "flythrough tour record";
    record.version = 1;
    for (Story::IDataCameraPath* path : paths) {
        App::ExtensionItem child;
        child.id = path->GetID();
        child.text1 = path->GetName();
        // Holds the number of points, not a format version; CheckPath compares it and derives the
        // expected block size from it.
        child.version = path->GetPointCount();
        std::vector<uint8_t> positions;
        for (int j = 0; j < path->GetPointCount(); ++j) {
            Story::IDataCameraPathPoint* point = nullptr;
            path->GetPoint(static_cast<uint32_t>(j), &point);
            const App::Point3 p = point->GetCamera().Position;
            // The doubles are stored as raw bytes, with no rounding through text, so CheckPath can
            // compare them exactly. A path of 3 points gives a block of 72 bytes.
            const double xyz[3] = {p.x, p.y, p.z};
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(xyz);
            positions.insert(positions.end(), bytes, bytes + sizeof xyz);
        }
        // Added even for a path without points, since CheckPath insists on exactly one block.
        child.blocks.push_back(positions);
        record.children.push_back(child);
    }
    return record;
}

class CFlythroughPlugin;

// Passes the load message on to the plug-in. OnMessage is defined below the plug-in class because
// it needs that class complete.
class CProjectListener final : public App::IMessageHandler {
public:
    explicit CProjectListener(CFlythroughPlugin& plugin) : plugin_(plugin) {}
    bool OnMessage(App::MessageRecord* message, const App::MessageListener* listener) override;

private:
    CFlythroughPlugin& plugin_;
};

// Works along two ways in: OnHostRun finds or builds the tour and flies it, while the bus message
// after a load leads to ReportLoadedStory. Both find the story by name through FindTour and keep
// no pointer to it between calls.
class CFlythroughPlugin final : public TAVRO::APP::CAppPluginLogic {
public:
    bool OnSystemReady() override {
        // The other methods use these services without testing them again, so a missing one has to
        // stop the plug-in here.
        if (System().pStory == nullptr || System().pCamera == nullptr ||
            System().pMessage == nullptr) {
            Say("this library has no story service, camera service or message bus; not loading");
            return false;
        }
        App::MessageListener listener;
        listener.id = kListenerId;
        listener.name = "flythrough";
        listener.channels.push_back(App::APP_CHANNEL);
        // The bus gets the address of a member, so the registration must end before listener_ is
        // destroyed.
        listener.handler = &listener_;
        return registration_.Register(System().pMessage, listener);
    }

    void OnHostRun(const TAVRO::APP::AppHostRunInfo& info) override {
        Story::IDataStory* story = FindTour();
        if (story == nullptr) {
            // Whether a project was loaded changes only the message; a missing tour is built in
            // either case.
            if (info.projectLoaded) {
                Say("the loaded project has no \"%s\"; building a new one", kStoryName);
            }
            story = BuildTour();
            if (story == nullptr) {
                return;
            }
        } else {
            Say("flying through \"%s\" as it came back from the project file", kStoryName);
        }
        Fly(story);
    }

    // After a load: what came back, checked against the record.
    void ReportLoadedStory() {
        Story::IDataStoryBook* book = System().pStory->GetStoryBook();
        Say("the story came back: story book %s with %d stor%s", Id(book->GetID()).c_str(),
            book->GetStoryCount(), book->GetStoryCount() == 1 ? "y" : "ies");
        Story::IDataStory* story = FindTour();
        if (story == nullptr) {
            Problem(std::string("no story \"") + kStoryName + "\" came back");
            return;
        }
        Say("  story \"%s\" %s, %d channel(s)", story->GetName().c_str(),
            Id(story->GetID()).c_str(), story->GetChannelCount());
        App::ExtensionItem record;
        // Without the record there is nothing to compare with, so the paths are not checked at
        // all.
        if (!story->GetExtention()->GetItem(kRecordId, &record)) {
            Problem("the story's extension lost the tour record");
            return;
        }
        // Each path is judged by itself, so a damaged one does not hide the state of the next.
        for (const App::ExtensionItem& expected : record.children) {
            CheckPath(expected);
        }
    }

private:
    // Returns the first story with the tour's name, or null when there is none. An entry the book
    // cannot deliver is skipped.
    Story::IDataStory* FindTour() {
        Story::IDataStoryBook* book = System().pStory->GetStoryBook();
        for (int i = 0; i < book->GetStoryCount(); ++i) {
            Story::IDataStory* story = nullptr;
            if (book->GetStory(static_cast<uint32_t>(i), &story) && story != nullptr &&
                story->GetName() == kStoryName) {
                return story;
            }
        }
        return nullptr;
    }

    // Makes one path with its points, or returns null if the service fails to create any of them.
    Story::IDataCameraPath* BuildPath(const PathPlan& plan) {
        Story* store = System().pStory;
        Story::IDataCameraPath* path = store->CreateCameraPath();
        if (path == nullptr) {
            return nullptr;
        }
        path->SetName(plan.name);
        for (const auto& [time, position] : plan.points) {
            Story::IDataCameraPathPoint* point = store->CreateCameraPathPoint();
            if (point == nullptr) {
                return nullptr;
            }
            App::CameraState camera;
            camera.Position = position;
            // Every point looks at the same target, so only the position changes along the plan.
            camera.Target = kTower;
            camera.FieldOfView = kFieldOfView;
            camera.UpEnabled = true;
            camera.Up = App::Point3{0.0, 0.0, 1.0};
            point->SetTime(time);
            point->SetCamera(camera);
            // Inserting at the current count appends, which keeps the points in the plan's order
            // of time.
            path->InsertPoint(static_cast<uint32_t>(path->GetPointCount()), point);
        }
        return path;
    }

    // The parts are made first and the story enters the book near the end, so a failure to create
    // one returns before InsertStory is reached.
    Story::IDataStory* BuildTour() {
        Story* store = System().pStory;
        Story::IDataStory* story = store->CreateStory();
        Story::IDataChannel* channel = store->CreateChannel();
        if (story == nullptr || channel == nullptr) {
            Problem("the story service could not make a story or a channel");
            return nullptr;
        }
        story->SetName(kStoryName);
        channel->SetName("camera");
        channel->SetKind(App::kCameraChannelKind);
        std::vector<Story::IDataCameraPath*> paths;
        for (const PathPlan& plan : TourPlan()) {
            Story::IDataCameraPath* path = BuildPath(plan);
            Story::IDataTimeWindow* window = store->CreateTimeWindow();
            if (path == nullptr || window == nullptr) {
                Problem("the story service could not make a camera path or a time window");
                return nullptr;
            }
            // The window refers to its path by id, not by pointer, so the path must exist by now.
            window->SetTargetID(path->GetID());
            window->SetStartTime(plan.windowStart);
            channel->InsertTimeWindow(static_cast<uint32_t>(channel->GetTimeWindowCount()), window);
            paths.push_back(path);
        }
        story->InsertChannel(0, channel);
        Story::IDataStoryBook* book = store->GetStoryBook();
        // Goes behind the stories already there, whose positions stay as they are.
        book->InsertStory(static_cast<uint32_t>(book->GetStoryCount()), story);
        // The record copies ids, names, point counts and positions, so it can be made only when
        // the paths are complete.
        story->GetExtention()->SetItem(MakeRecord(paths));

        Say("built story \"%s\" %s in story book %s:", kStoryName, Id(story->GetID()).c_str(),
            Id(book->GetID()).c_str());
        for (Story::IDataCameraPath* path : paths) {
            Say("  camera path \"%s\" %s with %d points", path->GetName().c_str(),
                Id(path->GetID()).c_str(), path->GetPointCount());
        }
        return story;
    }

    // Samples the story's first channel from 0 to its end and drives the view camera with the
    // result. The sample object belongs to this method and must be handed back to the service on
    // every way out.
    void Fly(Story::IDataStory* story) {
        Story::IDataChannel* channel = nullptr;
        if (!story->GetChannel(0, &channel) || channel == nullptr) {
            Problem("the story has no channel");
            return;
        }
        Story::ICameraPathSample* sample = System().pStory->CreateCameraPathSample("");
        if (sample == nullptr || !sample->Build(channel)) {
            Problem("the camera channel could not be sampled");
            // The test above also fails when no sample was made at all, and then there is nothing
            // to give back.
            if (sample != nullptr) {
                System().pStory->DeleteCameraPathSample(sample);
            }
            return;
        }
        const double duration = sample->GetDuration();
        Say("moving the view camera along the channel (%.0f s):", duration);
        // No condition here, because the last step is clamped to the end and leaves from inside.
        // With a duration of 17 s the times are 0, 2, up to 16, and then 18 becomes 17 and the
        // loop stops. A duration of 0 still gives one position.
        for (double t = 0.0;; t += kSampleStep) {
            const double time = std::min(t, duration);
            App::CameraState wanted;
            App::CameraState now;
            // The order counts: the camera is sampled, set and then read back, so the printed line
            // shows what the view reports and not what was asked for.
            if (!sample->Sample(time, &wanted) || !System().pCamera->SetCamera(&wanted) ||
                !System().pCamera->GetCamera(&now)) {
                Problem("the camera could not follow the path at " + std::to_string(time) + " s");
                // Leaves the loop but not the method, so that the sample is still deleted below.
                break;
            }
            Say("  t = %4.1f s: camera at (%6.1f, %6.1f, %5.1f), looking at (%4.1f, %4.1f, %4.1f)",
                time, Tidy(now.Position.x), Tidy(now.Position.y), Tidy(now.Position.z),
                Tidy(now.Target.x), Tidy(now.Target.y), Tidy(now.Target.z));
            if (time >= duration) {
                break;
            }
        }
        System().pStory->DeleteCameraPathSample(sample);
    }

    // Compares one path with its child in the record and stops at the first difference, so a path
    // is reported at most once.
    void CheckPath(const App::ExtensionItem& expected) {
        App::IObject* object = nullptr;
        Story::IDataCameraPath* path = nullptr;
        // The path is looked up by its saved id, so one that returns under a new id counts as
        // lost.
        if (System().pStory->FindObject(expected.id, &object)) {
            path = App::AsCameraPath(object);
        }
        if (path == nullptr) {
            Problem("camera path " + Id(expected.id) + " did not come back");
            return;
        }
        // 24 is three doubles of 8 bytes. The block's size must be proved here, because the loop
        // below copies from it without further checks: 4 points need 96 bytes.
        if (path->GetName() != expected.text1 || path->GetPointCount() != expected.version ||
            expected.blocks.size() != 1 ||
            expected.blocks[0].size() != static_cast<size_t>(expected.version) * 24) {
            Problem("camera path \"" + expected.text1 + "\" came back changed");
            return;
        }
        std::string times;
        for (int j = 0; j < path->GetPointCount(); ++j) {
            Story::IDataCameraPathPoint* point = nullptr;
            path->GetPoint(static_cast<uint32_t>(j), &point);
            const App::Point3 p = point->GetCamera().Position;
            double xyz[3];
            // Copied out because the byte buffer promises no alignment for doubles; point 2 starts
            // at byte 48.
            std::memcpy(xyz, expected.blocks[0].data() + j * sizeof xyz, sizeof xyz);
            // Compared exactly on purpose of the check: even a rounding in the last digit counts
            // as a move.
            if (p.x != xyz[0] || p.y != xyz[1] || p.z != xyz[2]) {
                Problem("a point of \"" + expected.text1 + "\" moved");
                return;
            }
            char buffer[32];
            // The comma goes before each time except the first, so the approach reads "0, 4, 8".
            std::snprintf(buffer, sizeof buffer, "%s%.0f", j == 0 ? "" : ", ", point->GetTime());
            times += buffer;
        }
        Say("  camera path \"%s\" %s: %d points at %s s, every camera as saved",
            path->GetName().c_str(), Id(path->GetID()).c_str(), path->GetPointCount(),
            times.c_str());
    }

    // Both prints the text and hands it to ReportProblem. It is passed as an argument, so a
    // percent sign in a story's or path's name is not taken for a format.
    void Problem(const std::string& text) {
        Say("PROBLEM: %s", text.c_str());
        ReportProblem(text);
    }

    // The plug-in is still being constructed at this point, which is fine because the listener's
    // constructor only stores the reference.
    CProjectListener listener_{*this};
    // After the handler: the listener leaves the bus before the handler goes.
    TAVRO::APP::ListenerRegistration registration_;
};

bool CProjectListener::OnMessage(App::MessageRecord* message, const App::MessageListener*) {
    // Other messages on the channel are ignored, and the answer is false for all of them.
    if (message->code == App::PROJECT_AFTER_LOAD) {
        plugin_.ReportLoadedStory();
    }
    return false;
}

} // namespace

// The last string names the same three services that OnSystemReady demands, so the two belong
// together when one changes.
TAVRO_APP_DEFINE_PLUGIN(CFlythroughPlugin, "flythrough", "1.0",
                        "Builds a story with camera paths and flies the view camera through it",
                        "IStory ICamera IMessage")
