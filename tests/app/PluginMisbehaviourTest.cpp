// Plug-ins that misbehave (listed twice, leaving listeners behind, unloading or reloading the
// lists from their own answer, throwing) leave the host running and the bus clean.

#include "app/LoaderFixture.h"

#include <TAVRO/APP/IMessage.h>
#include <TAVRO/PLATFORM/Environment.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace TAVRO::Test {
namespace {

using Platform::PluginState;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The channel the test plug-ins' listeners hear.
const unsigned kTestChannel = 0x6A000001u;

class PluginMisbehaviour : public LoaderFixture {
protected:
    PluginMisbehaviour() {
        char address[32];
        std::snprintf(address, sizeof(address), "%p", static_cast<void*>(&manager_));
        Platform::SetEnvironmentValue("TAVRO_TEST_MANAGER", address);
        Platform::UnsetEnvironmentValue("TAVRO_TEST_RELOADED");
    }
    ~PluginMisbehaviour() override {
        Platform::UnsetEnvironmentValue("TAVRO_TEST_MANAGER");
        Platform::UnsetEnvironmentValue("TAVRO_TEST_RELOADED");
    }

    // Sends `code` on the test channel; a listener whose code is gone would crash here.
    void Dispatch(int32_t code) {
        int32_t result = 0;
        manager_.GetSystem()->pMessage->SendCode(code, kTestChannel, APP::System::DELIVER_ALL,
                                                 &result);
    }

    std::vector<std::pair<int, PluginState>> States() const {
        std::vector<std::pair<int, PluginState>> states;
        for (const Platform::PluginReport& report : channels_.PluginReports()) {
            states.emplace_back(report.line, report.state);
        }
        return states;
    }

    bool DebugMentions(const std::string& text) const {
        for (const std::string& line : channels_.DebugLines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// The second line names the module already loaded: the system hands out the same module, so
// the plug-in is not told INIT again (the helper used to replace its live object there, leaving
// the first object's listener dangling), is listed once and hears every message once.
TEST_F(PluginMisbehaviour, ModuleListedTwiceIsLoadedAndToldOnce) {
    sandbox_.AddPlugin("helper_plain_listener", "h.so");
    sandbox_.WriteFile("TAVRO.APP", "h.so\n./h.so\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());
    Dispatch(7);

    EXPECT_THAT(Calls(), ElementsAre("h INIT", "h SYSTEM", "h ALLLOADED", "h HEARD 7"));
    EXPECT_THAT(States(), ElementsAre(std::make_pair(1, PluginState::Loaded),
                                      std::make_pair(2, PluginState::AlreadyListed)));
    sandbox_.ClearCalls();
    EXPECT_TRUE(manager_.UnloadProgramPlugins());
    Dispatch(8);
    EXPECT_THAT(Calls(), ElementsAre("h UNLOAD", "h DESTROY"));
}

struct LeftListenerCase {
    const char* behaviour;
    bool loads;          // accepted, then unloaded by the test
    bool leavesListener; // the loader has to take the listener off the bus
};

class ListenerLeftBehind : public PluginMisbehaviour,
                           public testing::WithParamInterface<LeftListenerCase> {};

// Whether the plug-in refused to load after registering, or was unloaded without unregistering,
// nothing of it stays on the bus once its module is freed: the next message reaches no freed
// code. The loader names the module on the debug channel when it had to step in.
TEST_P(ListenerLeftBehind, NothingOfAFreedModuleStaysOnTheBus) {
    const LeftListenerCase& c = GetParam();
    sandbox_.AddPlugin(c.behaviour, "l.so");
    sandbox_.WriteFile("TAVRO.APP", "l.so\n");

    EXPECT_EQ(manager_.LoadProgramPlugins(), c.loads);
    if (c.loads) {
        Dispatch(5);
        EXPECT_THAT(Calls(), Contains("l HEARD 5"));
        EXPECT_TRUE(manager_.UnloadProgramPlugins());
    }
    sandbox_.ClearCalls();
    Dispatch(6);

    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(DebugMentions(sandbox_.Path("l.so") + " is freed with its listener"),
              c.leavesListener);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, ListenerLeftBehind,
    testing::Values(LeftListenerCase{"static_listener_refuses_table", false, true},
                    LeftListenerCase{"static_listener", true, true},
                    LeftListenerCase{"heap_listener", true, true},
                    LeftListenerCase{"helper_plain_listener_refuses", false, true},
                    LeftListenerCase{"helper_plain_listener_forgets", true, true},
                    LeftListenerCase{"helper_handle_listener_refuses", false, false},
                    LeftListenerCase{"helper_handle_listener", true, false}),
    [](const testing::TestParamInfo<LeftListenerCase>& info) { return info.param.behaviour; });

// A plug-in that unloads the program plug-ins from its APPMSG_ALLLOADED answer: its module (and
// the others) is freed once the load has returned, not under its running code, and the plug-ins
// after it hear nothing of the list that is gone.
TEST_F(PluginMisbehaviour, UnloadFromAllLoadedFreesTheModulesAfterTheLoadReturns) {
    sandbox_.AddPlugin("unloads_at_allloaded", "u.so");
    sandbox_.AddPlugin("good", "g.so");
    sandbox_.WriteFile("TAVRO.APP", "u.so\ng.so\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_EQ(Calls(), Join({Accepted("u"),
                             Accepted("g"),
                             {"u ALLLOADED", "u UNLOAD", "g UNLOAD", "u UNLOADED ALL", "u DETACH",
                              "g DETACH"}}));
}

// A plug-in whose bus handler unloads the program plug-ins: every module is freed once the
// dispatch has returned, not under the running handler, and no unloaded plug-in hears more of
// that dispatch. The other listener may come before or after it in the walk (ids are random).
TEST_F(PluginMisbehaviour, UnloadFromABusHandlerFreesTheModulesAfterTheDispatch) {
    sandbox_.AddPlugin("unloads_when_heard", "u.so");
    sandbox_.AddPlugin("static_listener", "l.so");
    sandbox_.WriteFile("TAVRO.APP", "u.so\nl.so\n");
    ASSERT_TRUE(manager_.LoadProgramPlugins());
    sandbox_.ClearCalls();

    Dispatch(5);

    std::vector<std::string> calls = Calls();
    const auto heardFirst = std::find(calls.begin(), calls.end(), "l HEARD 5");
    if (heardFirst != calls.end()) {
        EXPECT_EQ(heardFirst, calls.begin()) << "l hears before u, or not at all";
        calls.erase(heardFirst);
    }
    EXPECT_THAT(calls, ElementsAre("u HEARD 5", "u UNLOAD", "l UNLOAD", "u UNLOADED FROM HANDLER",
                                   "u DETACH", "l DETACH"));
    sandbox_.ClearCalls();
    Dispatch(6);
    EXPECT_THAT(Calls(), IsEmpty());
}

// A reload from the APPMSG_ALLLOADED answer: the inner load tells the new plug-ins, and the
// outer walk ends there, so every plug-in hears ALLLOADED once per load. The modules stay
// mapped throughout (they are listed again before the old references are given back).
TEST_F(PluginMisbehaviour, ReloadFromAllLoadedTellsEveryPluginOncePerLoad) {
    sandbox_.AddPlugin("reloads_at_allloaded", "r.so");
    sandbox_.AddPlugin("good", "g.so");
    sandbox_.WriteFile("TAVRO.APP", "r.so\ng.so\n");

    EXPECT_TRUE(manager_.LoadProgramPlugins());

    EXPECT_EQ(Calls(), Join({Accepted("r"),
                             Accepted("g"),
                             {"r ALLLOADED", "r UNLOAD", "g UNLOAD", "r VERSION 116", "r INIT",
                              "r SETSYSTEM", "g VERSION 116", "g INIT", "g SETSYSTEM",
                              "r ALLLOADED", "g ALLLOADED", "r RELOADED"}}));
    sandbox_.ClearCalls();
    EXPECT_TRUE(manager_.UnloadProgramPlugins());
    EXPECT_THAT(Calls(), ElementsAre("r UNLOAD", "r DETACH", "g UNLOAD", "g DETACH"));
}

// An exception at unload still leaves through the caller, but only after every other plug-in
// was unloaded; the report names the thrower and the exception's text.
TEST_F(PluginMisbehaviour, ExceptionAtUnloadDoesNotStopTheOthers) {
    sandbox_.AddPlugin("good", "a.so");
    sandbox_.AddPlugin("throws_unload", "t.so");
    sandbox_.AddPlugin("good", "b.so");
    sandbox_.WriteFile("TAVRO.APP", "a.so\nt.so\nb.so\n");
    ASSERT_TRUE(manager_.LoadProgramPlugins());
    sandbox_.ClearCalls();
    channels_.Clear();

    EXPECT_THROW(manager_.UnloadProgramPlugins(), std::runtime_error);

    EXPECT_THAT(Calls(), ElementsAre("a UNLOAD", "a DETACH", "t UNLOAD", "b UNLOAD", "b DETACH"));
    ASSERT_EQ(channels_.PluginReports().size(), 3u);
    const Platform::PluginReport& thrown = channels_.PluginReports()[1];
    EXPECT_EQ(thrown.state, PluginState::Threw);
    EXPECT_EQ(thrown.path, sandbox_.Path("t.so"));
    EXPECT_EQ(thrown.detail, "test plug-in: unload failed");
    EXPECT_TRUE(manager_.UnloadProgramPlugins()) << "the list is empty afterwards";
}

} // namespace
} // namespace TAVRO::Test
