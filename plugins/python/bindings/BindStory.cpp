/*
 * Binds the story service: stories with channels, time windows that point to camera paths by id,
 * and samples that yield the camera at a given time. Stories and paths cross into Python as bare
 * ids, looked up again on each access. Samples are raw pointers instead, and a shared registry
 * decides whether such a pointer is still usable and which plug-in made it. Normal use runs from
 * create_camera_path to create_story, then to Story.sample and Sample.at; ReleaseSamplesOf clears
 * what a plug-in leaves behind.
 */
#include "bindings/Bindings.h"
#include "bindings/Convert.h"

#include <TAVRO/APP/IStory.h>

#include <pybind11/stl.h>

#include <map>

namespace py = pybind11;
namespace App = TAVRO::APP::System;
using Story = TAVRO::APP::System::IStory;

namespace TAVRO::Python {
namespace {

Story* Stories() {
    return Need(Table().pStory, "story service (IStory)");
}

// Stories and camera paths are held by id and found again at each use, so a handle whose object
// was deleted raises instead of reaching freed memory.
struct StoryHandle {
    GUID id{};
    // Resolves the id to a pointer meant for immediate use; storing it would defeat the handle.
    Story::IDataStory* Get() const {
        App::IObject* object = nullptr;
        // Both steps must succeed: the id has to be known and the object has to be a story. An id
        // that belongs to a camera path therefore raises the same failure as a deleted story.
        Story::IDataStory* story =
            Stories()->FindObject(id, &object) ? App::AsStory(object) : nullptr;
        if (story == nullptr) {
            throw ServiceFailure("the story " + Platform::GuidToString(id) + " is gone");
        }
        return story;
    }
};

// The camera path counterpart of StoryHandle. Copies are cheap and equal in effect, since each
// holds the id and owns nothing, so dropping a handle in Python leaves the path in place.
struct PathHandle {
    GUID id{};
    Story::IDataCameraPath* Get() const {
        App::IObject* object = nullptr;
        Story::IDataCameraPath* path =
            Stories()->FindObject(id, &object) ? App::AsCameraPath(object) : nullptr;
        if (path == nullptr) {
            throw ServiceFailure("the camera path " + Platform::GuidToString(id) + " is gone");
        }
        return path;
    }
};

// Registry of live samples, each mapped to the plug-in that was current when it was made. The map
// is allocated once and deliberately not destroyed at exit, so it stays usable during late
// cleanup.
std::map<Story::ICameraPathSample*, const PluginIdentity*>& Samples() {
    static auto* samples = new std::map<Story::ICameraPathSample*, const PluginIdentity*>();
    return *samples;
}

// Samples have no id lookup here, so this handle keeps the pointer and relies on the registry for
// validity. Python dropping the handle does not delete the sample; that takes Delete or
// ReleaseSamplesOf.
struct SampleHandle {
    Story::ICameraPathSample* sample = nullptr;
    Story::ICameraPathSample* Get() const {
        // The pointer is compared as a key and not dereferenced, so the test works even after the
        // sample was deleted through another copy of the handle or by ReleaseSamplesOf.
        if (sample == nullptr || Samples().count(sample) == 0) {
            throw ServiceFailure("the camera path sample is deleted");
        }
        return sample;
    }
    bool Delete() {
        // Erasing doubles as the check: a second call, or a call on another copy of the handle,
        // finds no entry and returns false. The entry goes before the host deletes the sample, so
        // the registry does not list a dead pointer.
        if (sample == nullptr || Samples().erase(sample) == 0) {
            return false;
        }
        Story::ICameraPathSample* doomed = sample;
        // Clears this copy alone; other copies are stopped by the missing registry entry.
        sample = nullptr;
        return Stories()->DeleteCameraPathSample(doomed);
    }
};

// Finds the story anew, then its channel, and raises for a bad index, so camera_windows and sample
// can use the result without a null test.
Story::IDataChannel* ChannelOf(const StoryHandle& handle, uint32_t index) {
    Story::IDataChannel* channel = nullptr;
    if (!handle.Get()->GetChannel(index, &channel) || channel == nullptr) {
        throw ServiceFailure("the story has no channel " + std::to_string(index));
    }
    return channel;
}

// Copies the item out of the extension data into a Python object; later changes to it reach the
// story only through set_item.
py::object ItemOf(App::IDataExtention* extension, const py::object& id) {
    App::ExtensionItem item;
    if (!extension->GetItem(ToGuid(id), &item)) {
        return py::none();
    }
    return py::cast(item);
}

} // namespace

// Deletes the samples one plug-in made and leaves those of others alone. Handles still held by
// Python code then fail in Get, because their entries are gone.
void ReleaseSamplesOf(const PluginIdentity* plugin) {
    for (auto it = Samples().begin(); it != Samples().end();) {
        // Without a story service the entry stays, as there is nothing to delete the sample with.
        if (it->second == plugin && Table().pStory != nullptr) {
            Table().pStory->DeleteCameraPathSample(it->first);
            // erase returns the next element, so the loop advances here without a further
            // increment; the key was used for the host call just before.
            it = Samples().erase(it);
        } else {
            ++it;
        }
    }
}

void BindStory(py::module_& tavro) {
    py::module_ m = tavro.def_submodule(
        "story", "The story service (IStory): the story book's stories, their camera channels "
                 "made of time windows over camera paths, and samples that move a camera along "
                 "a channel. Stories and paths are handles that find their object again at each "
                 "use and raise tavro.Error once it is deleted.");
    m.attr("CAMERA_CHANNEL") = App::kCameraChannelKind;

    py::class_<PathHandle>(m, "CameraPath", "A camera path: timed camera states.")
        .def_property_readonly(
            "id", [](const PathHandle& h) { return ToUuid(h.id); }, "The path's id.")
        .def_property(
            "name", [](const PathHandle& h) { return h.Get()->GetName(); },
            [](const PathHandle& h, const std::string& n) { h.Get()->SetName(n); }, "Its name.")
        .def(
            "points",
            [](const PathHandle& h) {
                Story::IDataCameraPath* path = h.Get();
                py::list out;
                for (int i = 0; i < path->GetPointCount(); ++i) {
                    Story::IDataCameraPathPoint* point = nullptr;
                    // Points that cannot be fetched are skipped, so the list may be shorter than
                    // the point count, but the order is kept.
                    if (path->GetPoint(static_cast<uint32_t>(i), &point) && point != nullptr) {
                        out.append(py::make_tuple(point->GetTime(), point->GetCamera()));
                    }
                }
                return out;
            },
            "[(time, tavro.camera.State), ...] in order.")
        .def(
            "add_point",
            [](const PathHandle& h, double time, const App::CameraState& camera) {
                Story::IDataCameraPath* path = h.Get();
                Story::IDataCameraPathPoint* point = Stories()->CreateCameraPathPoint();
                Require(point != nullptr, "making a camera path point");
                point->SetTime(time);
                point->SetCamera(camera);
                // The current count is the index past the last point: a path with three points
                // gets the new one at index 3. The time is not compared with earlier ones, so
                // callers should add points in time order.
                Require(path->InsertPoint(static_cast<uint32_t>(path->GetPointCount()), point),
                        "adding the point to the path");
            },
            py::arg("time"), py::arg("camera"), "Appends a point at time (seconds).");

    py::class_<SampleHandle>(m, "Sample", "A camera path sample built from a camera channel.")
        .def_property_readonly(
            "duration", [](const SampleHandle& s) { return s.Get()->GetDuration(); },
            "Seconds from the first to the last point.")
        .def(
            "at",
            [](const SampleHandle& s, double time) {
                App::CameraState state;
                // Get raises first if the sample is deleted; Require then raises if the host
                // cannot supply a camera, so a default state is not returned by mistake.
                Require(s.Get()->Sample(time, &state), "sampling at " + std::to_string(time));
                return state;
            },
            py::arg("time"), "The camera at time, clamped to the sample's span.")
        .def("delete", &SampleHandle::Delete, "Deletes the sample; False when already deleted.");

    py::class_<StoryHandle>(m, "Story", "A story of the story book.")
        .def_property_readonly(
            "id", [](const StoryHandle& h) { return ToUuid(h.id); }, "The story's id.")
        .def_property(
            "name", [](const StoryHandle& h) { return h.Get()->GetName(); },
            [](const StoryHandle& h, const std::string& n) { h.Get()->SetName(n); }, "Its name.")
        .def_property_readonly(
            "channel_count", [](const StoryHandle& h) { return h.Get()->GetChannelCount(); },
            "The number of channels.")
        .def(
            "camera_windows",
            [](const StoryHandle& h, uint32_t index) {
                Story::IDataChannel* channel = ChannelOf(h, index);
                py::list out;
                for (int i = 0; i < channel->GetTimeWindowCount(); ++i) {
                    Story::IDataTimeWindow* window = nullptr;
                    if (channel->GetTimeWindow(static_cast<uint32_t>(i), &window) && window) {
                        // The window names its path by id, which is passed on without a lookup.
                        // The path may be gone by now; tavro.story.find tells, answering None in
                        // that case.
                        out.append(
                            py::make_tuple(window->GetStartTime(), ToUuid(window->GetTargetID())));
                    }
                }
                return out;
            },
            py::arg("channel") = 0, "[(start time, camera path id), ...] of the channel.")
        .def(
            "sample",
            [](const StoryHandle& h, uint32_t index) {
                Story::IDataChannel* channel = ChannelOf(h, index);
                Story::ICameraPathSample* sample = Stories()->CreateCameraPathSample("");
                Require(sample != nullptr, "making a camera path sample");
                // A sample that cannot be built is deleted right here, since it has not entered
                // the registry and ReleaseSamplesOf would not find it.
                if (!sample->Build(channel)) {
                    Stories()->DeleteCameraPathSample(sample);
                    throw ServiceFailure("the channel " + std::to_string(index) +
                                         " is no camera channel that can be sampled");
                }
                // Must happen before the handle is used, because Get rejects pointers that are not
                // registered. The current plug-in is recorded as owner for the later release.
                Samples()[sample] = CurrentPlugin();
                return SampleHandle{sample};
            },
            py::arg("channel") = 0,
            "A Sample of the camera channel; raises tavro.Error for a channel that is not a "
            "camera channel.")
        .def(
            "set_item",
            [](const StoryHandle& h, const App::ExtensionItem& item) {
                h.Get()->GetExtention()->SetItem(item);
            },
            py::arg("item"), "Keeps a tavro.project.Item with the story (saved with it).")
        .def(
            "get_item",
            [](const StoryHandle& h, py::object id) { return ItemOf(h.Get()->GetExtention(), id); },
            py::arg("id"), "The story's item under id, or None.");

    m.def(
        "stories",
        [] {
            py::list out;
            Story::IDataStoryBook* book = Stories()->GetStoryBook();
            // A missing book ends the loop at once and gives an empty list; the null test has to
            // stand before GetStoryCount.
            for (int i = 0; book != nullptr && i < book->GetStoryCount(); ++i) {
                Story::IDataStory* story = nullptr;
                if (book->GetStory(static_cast<uint32_t>(i), &story) && story != nullptr) {
                    out.append(StoryHandle{story->GetID()});
                }
            }
            return out;
        },
        "The story book's stories, in order.");
    m.def(
        "book_id", [] { return ToUuid(Stories()->GetStoryBook()->GetID()); },
        "The story book's id.");
    m.def(
        "find",
        [](py::object id) -> py::object {
            App::IObject* object = nullptr;
            if (!Stories()->FindObject(ToGuid(id), &object)) {
                return py::none();
            }
            // The same id space holds several kinds of object, so each cast is tried in turn. An
            // object that is neither a story nor a camera path gives None, like an unknown id.
            if (App::AsStory(object) != nullptr) {
                return py::cast(StoryHandle{object->GetID()});
            }
            if (App::AsCameraPath(object) != nullptr) {
                return py::cast(PathHandle{object->GetID()});
            }
            return py::none();
        },
        py::arg("id"), "The Story or CameraPath with that id, or None.");
    m.def(
        "create_camera_path",
        [](const std::string& name, py::list points) {
            Story::IDataCameraPath* path = Stories()->CreateCameraPath();
            Require(path != nullptr, "making a camera path");
            path->SetName(name);
            PathHandle handle{path->GetID()};
            for (const py::handle entry : points) {
                const py::tuple pair = py::reinterpret_borrow<py::tuple>(entry);
                // Goes through the Python method to reuse its argument conversion and checks; the
                // time and the camera are cast there, and a wrong type raises from that call.
                // Points are appended in list order.
                py::cast(handle).attr("add_point")(pair[0], pair[1]);
            }
            return handle;
        },
        py::arg("name") = "", py::arg("points") = py::list(),
        "A new camera path with the points [(time, tavro.camera.State), ...].");
    m.def(
        "create_story",
        [](const std::string& name, py::list windows) {
            Story::IDataStory* story = Stories()->CreateStory();
            Story::IDataChannel* channel = Stories()->CreateChannel();
            Require(story != nullptr && channel != nullptr, "making a story and its channel");
            story->SetName(name);
            channel->SetName("camera");
            channel->SetKind(App::kCameraChannelKind);
            for (const py::handle entry : windows) {
                const py::tuple pair = py::reinterpret_borrow<py::tuple>(entry);
                const double start = pair[0].cast<double>();
                const PathHandle path = pair[1].cast<PathHandle>();
                // Called for its exception alone: a path deleted since its handle was made is
                // refused here, before a window is created that would point to a missing id.
                path.Get();
                Story::IDataTimeWindow* window = Stories()->CreateTimeWindow();
                Require(window != nullptr, "making a time window");
                window->SetTargetID(path.id);
                window->SetStartTime(start);
                // Appends each window at the current count, so windows follow the list order
                // whatever their start times are.
                channel->InsertTimeWindow(static_cast<uint32_t>(channel->GetTimeWindowCount()),
                                          window);
            }
            // Index 0 is also the default channel of camera_windows and sample, so both work on a
            // new story without an argument.
            story->InsertChannel(0, channel);
            Story::IDataStoryBook* book = Stories()->GetStoryBook();
            // Inserting at the current count puts the story last: in a book of two stories it gets
            // index 2. This comes after the channel is filled and attached, so the book receives a
            // complete story.
            Require(book->InsertStory(static_cast<uint32_t>(book->GetStoryCount()), story),
                    "adding the story to the story book");
            return StoryHandle{story->GetID()};
        },
        py::arg("name"), py::arg("windows") = py::list(),
        "A new story at the end of the story book, with one camera channel whose time windows "
        "[(start time, CameraPath), ...] play the paths.");
    m.def(
        "delete_story",
        [](const StoryHandle& story, bool cascade) {
            // Raises at once if the story is already gone, before the book is changed.
            Story::IDataStory* doomed = story.Get();
            Story::IDataStoryBook* book = Stories()->GetStoryBook();
            for (int i = 0; i < book->GetStoryCount(); ++i) {
                Story::IDataStory* s = nullptr;
                if (book->GetStory(static_cast<uint32_t>(i), &s) && s != nullptr &&
                    s->GetID() == story.id) {
                    book->RemoveStory(static_cast<uint32_t>(i));
                    // Stops after the removal, because the later stories move down and the index
                    // no longer matches the loop.
                    break;
                }
            }
            App::IObject* still = nullptr;
            // Looks the id up again because taking the story out of the book may already have
            // deleted it. The old pointer is used only if the id is still found; otherwise there
            // is nothing left to delete.
            if (Stories()->FindObject(story.id, &still)) {
                Require(Stories()->DeleteStory(doomed, cascade), "deleting the story");
            }
        },
        py::arg("story"), py::arg("cascade") = true,
        "Takes the story out of the book and deletes it (with its channels when cascade).");
    m.def(
        "delete_camera_path",
        [](const PathHandle& path, bool cascade) {
            // Get runs first, so a path that is already deleted raises as gone and is not passed
            // to the host.
            Require(Stories()->DeleteCameraPath(path.Get(), cascade), "deleting the camera path");
        },
        py::arg("path"), py::arg("cascade") = true, "Deletes the camera path.");
}

} // namespace TAVRO::Python
