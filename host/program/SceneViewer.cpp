/*
 * Shows the scene in an X window and turns mouse and key input into camera states. RunSceneViewer
 * builds one SceneViewer and calls Run, which takes the X handles, keeps the opening camera,
 * prepares the story path and then loops. Each pass handles waiting events, then sleeps or draws;
 * the handlers ask for a frame through changed_ and for the end through quit_. Orbit, Pan and Zoom
 * change a copy of the state, which the handlers read from the camera service and write back.
 */
#include "host/program/SceneViewer.h"

#include "host/program/CameraChannel.h"
#include "host/program/HostConsole.h"
#include "host/program/StoryLookup.h"

#include <TAVRO/APP/AppSystemTable.h>
#include <TAVRO/APP/ICamera.h>
#include <TAVRO/APP/IStory.h>
#include <TAVRO/APP/ITVXAppManager.h>
#include <TAVRO/PLATFORM/Guid.h>

#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreVector.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace TAVRO::Host {
namespace {

using APP::System::CameraState;

constexpr double kTurnPerPixel = 0.008; // radians
constexpr double kPanPerPixel = 0.0015; // of the distance to the target
constexpr double kZoomStep = 0.88;      // distance factor per wheel notch
constexpr double kStoryStep = 1.0;      // seconds of story time per N
// Below pi/2 (about 1.571), so the cosine of the elevation stays above zero and an orbited view
// never lines up with the Z up vector.
constexpr double kMaxElevation = 1.5;   // radians, short of straight up or down

using Clock = std::chrono::steady_clock;
// The refresh assumed of a display that does not tell its own.
constexpr int kDefaultRefresh = 60;

// The shortest time between two frames while the view moves: one refresh of the display the
// window is on.
std::chrono::microseconds FrameInterval(Display* display, Window window) {
    XWindowAttributes attributes;
    int rate = 0;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        if (XRRScreenConfiguration* screen = XRRGetScreenInfo(display, attributes.root)) {
            rate = XRRConfigCurrentRate(screen);
            XRRFreeScreenConfigInfo(screen);
        }
    }
    // A rate of 0, left by a failed query, takes the default, which also prevents a division by
    // zero. 60 Hz gives 16666 microseconds.
    return std::chrono::microseconds(1000000 / (rate > 0 ? rate : kDefaultRefresh));
}

Ogre::Vector3 ToVector(const APP::System::Point3& p) {
    return Ogre::Vector3(Ogre::Real(p.x), Ogre::Real(p.y), Ogre::Real(p.z));
}

APP::System::Point3 ToPoint(const Ogre::Vector3& v) {
    return {v.x, v.y, v.z};
}

// Orbiting, panning and zooming one camera state about its target, Z up.
CameraState Orbit(CameraState state, double dx, double dy) {
    const Ogre::Vector3 target = ToVector(state.Target);
    Ogre::Vector3 offset = ToVector(state.Position) - target;
    const double distance = offset.length();
    // A camera sitting on its target has no direction to turn, and the distance is a divisor
    // below.
    if (distance <= 0.0) {
        return state;
    }
    // The offset becomes two angles and the drag is added to them: dragging right lowers the
    // azimuth, dragging down raises the camera.
    double azimuth = std::atan2(offset.y, offset.x) - dx * kTurnPerPixel;
    // Rounding can push the ratio slightly past 1, where asin gives NaN; the inner clamp prevents
    // that.
    double elevation = std::asin(std::clamp(offset.z / distance, -1.0, 1.0)) + dy * kTurnPerPixel;
    elevation = std::clamp(elevation, -kMaxElevation, kMaxElevation);
    offset = Ogre::Vector3(Ogre::Real(std::cos(elevation) * std::cos(azimuth)),
                           Ogre::Real(std::cos(elevation) * std::sin(azimuth)),
                           Ogre::Real(std::sin(elevation))) *
             Ogre::Real(distance);
    state.Position = ToPoint(target + offset);
    state.UpEnabled = true;
    state.Up = {0.0, 0.0, 1.0};
    return state;
}

// Moves position and target by the same shift, which keeps the viewing direction and distance. The
// shift grows with the distance: at 10 units, a 100 pixel drag moves the camera 1.5 units.
CameraState Pan(CameraState state, double dx, double dy) {
    const Ogre::Vector3 position = ToVector(state.Position);
    const Ogre::Vector3 target = ToVector(state.Target);
    const Ogre::Vector3 forward = (target - position).normalisedCopy();
    Ogre::Vector3 right = forward.crossProduct(Ogre::Vector3::UNIT_Z);
    // Looking straight up or down makes the cross product with Z vanish, so X stands in as the
    // sideways direction.
    if (right.squaredLength() < 1e-8f) {
        right = Ogre::Vector3::UNIT_X;
    }
    right.normalise();
    const Ogre::Vector3 up = right.crossProduct(forward);
    const Ogre::Real scale = Ogre::Real((target - position).length() * kPanPerPixel);
    // Window y grows downwards, so dragging down moves the camera up and dragging right moves it
    // left; the scene thus follows the pointer.
    const Ogre::Vector3 shift = (right * Ogre::Real(-dx) + up * Ogre::Real(dy)) * scale;
    state.Position = ToPoint(position + shift);
    state.Target = ToPoint(target + shift);
    return state;
}

// Scales the offset from a fixed target, so a positive factor never carries the camera past it.
// One notch in takes a distance of 10 to 8.8, one notch out takes it back.
CameraState Zoom(CameraState state, double factor) {
    const Ogre::Vector3 target = ToVector(state.Target);
    const Ogre::Vector3 offset = ToVector(state.Position) - target;
    state.Position = ToPoint(target + offset * Ogre::Real(factor));
    return state;
}

// The first story in the book that has a camera channel, or null.
StoryService::IDataChannel* FirstCameraChannel(StoryService& store) {
    StoryService::IDataStoryBook* book = store.GetStoryBook();
    for (int i = 0; book != nullptr && i < book->GetStoryCount(); ++i) {
        StoryService::IDataStory* story = nullptr;
        if (book->GetStory(static_cast<uint32_t>(i), &story)) {
            if (StoryService::IDataChannel* channel = CameraChannelOf(story)) {
                return channel;
            }
        }
    }
    return nullptr;
}

// Keeps references to the options and the host, so both must outlive the viewer. The application's
// system table must exist before construction; its story service may be null, which
// PrepareStorySteps checks.
class SceneViewer {
public:
    SceneViewer(const HostOptions& options, CReferenceHost& host)
        : options_(options), host_(host), camera_(APP::GetAppManager()->GetSystem()->pCamera),
          store_(APP::GetAppManager()->GetSystem()->pStory) {}

    ~SceneViewer() {
        if (sample_ != nullptr) {
            store_->DeleteCameraPathSample(sample_);
        }
    }

    bool Run() {
        Ogre::RenderWindow* window = host_.Scene().window;
        if (window == nullptr || camera_ == nullptr) {
            HostComplains("there is no window or camera to view the scene with");
            return false;
        }
        // Events are selected before the window is shown, so that the map and expose events this
        // causes are received. A bad --story also ends the run before that point.
        if (!ListenToTheWindow(*window)) {
            return false;
        }
        camera_->GetCamera(&home_);
        if (!PrepareStorySteps()) {
            return false;
        }
        window->setHidden(false);
        HostSays("showing the scene: drag to orbit (left) or pan (right), wheel to zoom, R to "
                 "reset, N to step along the story, Esc to quit");
        unsigned frames = 0;
        const bool counted = options_.viewFrames != 0;
        const std::chrono::microseconds interval = FrameInterval(display_, window_);
        Clock::time_point last = Clock::now() - interval;
        while (!quit_ && !window->isClosed()) {
            HandleEvents(*window);
            if (quit_ || window->isClosed()) {
                break;
            }
            // Without a frame count, an unchanged picture lets the loop sleep until an event
            // arrives. With a count, this wait and the frame interval are both skipped, so frames
            // follow without input.
            if (!changed_ && !counted) {
                WaitForEvents(-1);
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (!counted && now < last + interval) {
                // The cast drops the fraction of a millisecond, so 1 is added: 16.6 ms left
                // becomes a wait of 17. Without it, a remainder under 1 ms would give a wait of 0
                // and the loop would spin.
                WaitForEvents(
                    std::chrono::duration_cast<std::chrono::milliseconds>(last + interval - now)
                        .count() +
                    1);
                continue;
            }
            changed_ = false;
            last = now;
            Ogre::Root::getSingleton().renderOneFrame();
            ++frames;
            if (counted && frames >= options_.viewFrames) {
                break;
            }
        }
        if (!window->isClosed()) {
            window->setHidden(true);
        }
        HostSays("viewer closed after " + std::to_string(frames) + " frames");
        return true;
    }

private:
    bool ListenToTheWindow(Ogre::RenderWindow& window) {
        window.getCustomAttribute("XDISPLAY", &display_);
        window.getCustomAttribute("WINDOW", &window_);
        if (display_ == nullptr || window_ == 0) {
            HostComplains("the render window is not an X window; the viewer needs one");
            return false;
        }
        // The window's own events (moves, resizes, the close button) are handled here too: the
        // host runs no other event loop.
        XSelectInput(display_, window_,
                     StructureNotifyMask | VisibilityChangeMask | ExposureMask | FocusChangeMask |
                         KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
        return true;
    }

    // Sleeps until the X connection has an event or `milliseconds` pass (-1: no limit).
    void WaitForEvents(long milliseconds) {
        // poll watches just the socket, so buffered requests are sent first and events that Xlib
        // has already read into its own queue are looked for. Without that check the viewer could
        // sleep while input was waiting.
        XFlush(display_);
        if (XPending(display_) > 0) {
            return;
        }
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<long>(milliseconds, 1000000)));
    }

    // The camera path N steps along: the --story's, which must exist and have a camera channel,
    // or else the first story's that has one (none is fine: N then says so).
    bool PrepareStorySteps() {
        StoryService::IDataChannel* channel = nullptr;
        if (!options_.viewStory.empty()) {
            std::string error;
            StoryService::IDataStory* story =
                store_ != nullptr ? FindStory(*store_, options_.viewStory, error) : nullptr;
            channel = CameraChannelOf(story);
            if (story == nullptr || channel == nullptr) {
                HostComplains("--story: " + (story == nullptr
                                                 ? error
                                                 : NoCameraChannelReason(options_.viewStory)));
                return false;
            }
        } else if (store_ != nullptr) {
            channel = FirstCameraChannel(*store_);
        }
        if (channel == nullptr) {
            return true;
        }
        sample_ = store_->CreateCameraPathSample("");
        if (sample_ != nullptr && !sample_->Build(channel)) {
            // Setting the pointer to null keeps the destructor from deleting the sample again. The
            // failure ends the run when --story named the path; otherwise the viewer opens without
            // story steps.
            store_->DeleteCameraPathSample(sample_);
            sample_ = nullptr;
        }
        if (!options_.viewStory.empty() && sample_ == nullptr) {
            HostComplains("--story: the camera channel of " + options_.viewStory +
                          " could not be sampled");
            return false;
        }
        if (sample_ != nullptr) {
            HostSays("N steps along a camera path of " + std::to_string(sample_->GetDuration()) +
                     " s");
        }
        return true;
    }

    // Advances before sampling, so the first press shows second 1. A step past the end returns to
    // 0: a path of 2.5 s gives 1, 2, 0, 1. The 1e-9 keeps rounding in the duration from skipping a
    // last whole second.
    void StepAlongTheStory() {
        if (sample_ == nullptr) {
            HostSays("no story with a camera path to step along");
            return;
        }
        storyTime_ =
            storyTime_ + kStoryStep > sample_->GetDuration() + 1e-9 ? 0.0 : storyTime_ + kStoryStep;
        CameraState state;
        if (sample_->Sample(storyTime_, &state)) {
            camera_->SetCamera(&state);
            changed_ = true;
        }
    }

    // Reads the state afresh for each motion, so a drag starts from wherever a story step, zoom or
    // reset left the camera. Without a state, nothing moves.
    void Move(CameraState (*how)(CameraState, double, double), double dx, double dy) {
        CameraState state;
        if (camera_->GetCamera(&state)) {
            state = how(state, dx, dy);
            camera_->SetCamera(&state);
            changed_ = true;
        }
    }

    void HandleEvents(Ogre::RenderWindow& window) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            switch (event.type) {
            case ConfigureNotify:
                window.windowMovedOrResized();
                changed_ = true;
                break;
            case Expose:
            case MapNotify:
            case VisibilityNotify:
                changed_ = true;
                break;
            case ClientMessage: // the window manager's close button
                quit_ = true;
                break;
            case KeyPress:
                // Index 0 picks the key's symbol without modifiers, so Shift makes no difference.
                HandleKey(XLookupKeysym(&event.xkey, 0));
                break;
            case ButtonPress:
                HandleButton(event.xbutton.button, event.xbutton.x, event.xbutton.y);
                break;
            case ButtonRelease:
                dragButton_ = 0;
                break;
            case MotionNotify:
                HandleDrag(event.xmotion.x, event.xmotion.y);
                break;
            default:
                break;
            }
        }
    }

    void HandleKey(KeySym key) {
        if (key == XK_Escape) {
            quit_ = true;
        } else if (key == XK_r || key == XK_R) {
            // storyTime_ is left alone, so the next N goes on from the last step.
            camera_->SetCamera(&home_);
            changed_ = true;
        } else if (key == XK_n || key == XK_N || key == XK_space) {
            StepAlongTheStory();
        }
    }

    void HandleButton(unsigned button, int x, int y) {
        if (button == Button4 || button == Button5) {
            CameraState state;
            if (camera_->GetCamera(&state)) {
                state = Zoom(state, button == Button4 ? kZoomStep : 1.0 / kZoomStep);
                camera_->SetCamera(&state);
                changed_ = true;
            }
            return;
        }
        dragButton_ = button;
        lastX_ = x;
        lastY_ = y;
    }

    // Each motion counts from the previous one: x from 100 to 104 orbits by 0.032 radians. Motions
    // without a button just update the position.
    void HandleDrag(int x, int y) {
        const double dx = x - lastX_;
        const double dy = y - lastY_;
        lastX_ = x;
        lastY_ = y;
        if (dragButton_ == Button1) {
            Move(Orbit, dx, dy);
        } else if (dragButton_ == Button3 || dragButton_ == Button2) {
            Move(Pan, dx, dy);
        }
    }

    const HostOptions& options_;
    CReferenceHost& host_;
    APP::System::ICamera* camera_;
    StoryService* store_;
    // Created and deleted through store_; null means N has no path to follow.
    StoryService::ICameraPathSample* sample_ = nullptr;
    CameraState home_;
    double storyTime_ = 0.0;
    Display* display_ = nullptr;
    Window window_ = 0;
    unsigned dragButton_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
    bool quit_ = false;
    // Something the picture shows changed since the last frame (the first frame is due too).
    bool changed_ = true;
};

} // namespace

bool RunSceneViewer(const HostOptions& options, CReferenceHost& host) {
    try {
        return SceneViewer(options, host).Run();
    } catch (const std::exception& e) {
        HostComplains(std::string("the viewer failed: ") + e.what());
        return false;
    }
}

} // namespace TAVRO::Host
