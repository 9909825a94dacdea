// The SDK's plug-in helper speaks the entry-point protocol for a logic class: the version answer,
// one object per load, the table copy, the host's run cue, unloading, and refusals and exceptions
// that never leave the module.

#include <TAVRO/APP/PluginHelper.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::AppHostRunInfo;
using TAVRO::APP::AppPluginMessage;
using TAVRO::APP::AppSystemTable;

// What the logic objects did, for the tests to read.
struct Journal {
    std::vector<std::string> events;
    // Constructor calls minus destructor calls, which tells a retired object (still counted) from
    // a deleted one.
    int alive = 0;
    bool refuseInit = false;
    bool refuseSystem = false;
    bool refuseUnload = false;
    bool throwOnRun = false;
    // Address of the logic's own table as seen in OnSystemReady; it may be read only while that
    // logic object exists, retired or not.
    const AppSystemTable* seenTable = nullptr;
};

// The runner makes the logic objects itself and hands none of them out, so the tests steer and
// observe them through this one shared record.
Journal& TheJournal() {
    static Journal journal;
    return journal;
}

// Writes down each call it gets and answers as the journal's flags tell it. The flags are read at
// the moment of the call, so a test can change them between two messages.
class JournalLogic : public TAVRO::APP::CAppPluginLogic {
public:
    JournalLogic() { ++TheJournal().alive; }
    ~JournalLogic() override { --TheJournal().alive; }
    bool OnInit() override {
        TheJournal().events.push_back("init");
        return !TheJournal().refuseInit;
    }
    bool OnSystemReady() override {
        TheJournal().events.push_back("system");
        // Keeps the address and not a copy, so that a test can tell whether System() still refers
        // to the host's record after the call.
        TheJournal().seenTable = &System();
        return !TheJournal().refuseSystem;
    }
    void OnAllLoaded() override { TheJournal().events.push_back("all loaded"); }
    void OnHostRun(const AppHostRunInfo& info) override {
        if (TheJournal().throwOnRun) {
            // Thrown before the event is noted, so a failed run leaves no entry in the journal.
            throw std::runtime_error("broken on purpose");
        }
        TheJournal().events.push_back(info.projectLoaded ? "run loaded" : "run new");
    }
    bool OnPluginMessage(AppPluginMessage& message) override {
        TheJournal().events.push_back("message " + std::to_string(message.code));
        // One code is accepted and the others are not, which lets a test see that the logic's
        // answer is passed back to the sender.
        return message.code == 77;
    }
    bool OnUnload() override {
        TheJournal().events.push_back("unload");
        return !TheJournal().refuseUnload;
    }
};

using Runner = TAVRO::APP::AppPluginRunner<JournalLogic>;

// Sends one message as a host would. Leaving out data gives a null pointer, which the tests use
// for messages that lack their record.
bool Send(int32_t code, void* data = nullptr) {
    AppPluginMessage message{code, data};
    return Runner::Handle(&message);
}

// The runner's state belongs to the class and outlives a single test, so the fixture has to bring
// it back to no object before the next one starts.
class PluginHelper : public ::testing::Test {
protected:
    // Resetting alive to 0 is right only because the previous TearDown left no object; a leftover
    // deleted later would take the count below zero.
    void SetUp() override { TheJournal() = Journal{}; }
    void TearDown() override {
        // Must come before the unloads: RefusedUnloadKeepsTheObjectAlive leaves this flag set, and
        // the object would refuse again and stay.
        TheJournal().refuseUnload = false;
        // An object listed twice needs two unloads. Three cover that with one to spare, and an
        // unload without an object does no harm.
        for (int listing = 0; listing < 3; ++listing) {
            Send(TAVRO::APP::APPMSG_UNLOAD);
        }
        // What the module's static destruction does.
        Runner::DeleteRetired();
        EXPECT_EQ(TheJournal().alive, 0) << "every logic object is deleted in the end";
    }

    // A fake table with recognisable pointers.
    AppSystemTable table_{reinterpret_cast<TAVRO::APP::System::IProject*>(0x10),
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          reinterpret_cast<TAVRO::APP::System::ITools*>(0x80),
                          nullptr,
                          nullptr,
                          nullptr};
};

TEST_F(PluginHelper, SpeaksTheWholeProtocolInOrder) {
    int32_t version = TAVRO::APP::APP_SYSTEM_VERSION;
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_VERSION, &version));
    EXPECT_EQ(version, TAVRO::APP::APP_SYSTEM_VERSION);
    EXPECT_EQ(TheJournal().alive, 0) << "nothing is made to answer the version";

    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    EXPECT_EQ(TheJournal().alive, 1);
    {
        // The inner scope and the overwrite below imitate a host whose record is gone after the
        // call. Had the logic kept the host's pointer, the comparisons further down would not find
        // the values of table_.
        AppSystemTable handedOver = table_;
        ASSERT_TRUE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &handedOver));
        // The record handed over lives only for the call: the logic keeps a copy.
        handedOver = AppSystemTable{};
    }
    ASSERT_NE(TheJournal().seenTable, nullptr);
    // The made-up addresses 0x10 and 0x80 are compared here and not followed.
    EXPECT_EQ(TheJournal().seenTable->pProject, table_.pProject);
    EXPECT_EQ(TheJournal().seenTable->pTools, table_.pTools);

    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_ALLLOADED));
    AppHostRunInfo info;
    info.projectLoaded = true;
    EXPECT_TRUE(Send(TAVRO::APP::APPHOST_RUN, &info));
    // Refused before it reaches the logic: the expected events hold a single "run loaded".
    EXPECT_FALSE(Send(TAVRO::APP::APPHOST_RUN)) << "the run cue carries its record";
    EXPECT_TRUE(Send(77));
    // A false answer does not mean the message was lost; "message 78" is still among the events.
    EXPECT_FALSE(Send(78));
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_FALSE(Send(77)) << "an unloaded object hears nothing more";
    EXPECT_EQ(TheJournal().events,
              (std::vector<std::string>{"init", "system", "all loaded", "run loaded", "message 77",
                                        "message 78", "unload"}));
}

// A refused object is retired: it hears nothing more, and its memory (with any handler a
// listener left on the bus points to) stays valid until the module goes.
TEST_F(PluginHelper, RefusedLoadingRetiresTheObjectUntilTheModuleGoes) {
    // Walks through three ways to fail a load, each on a fresh object: OnInit refuses,
    // OnSystemReady refuses, and the table is missing. The count of living objects climbs from 1
    // to 3 because none of them is deleted yet.
    TheJournal().refuseInit = true;
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_INIT));
    EXPECT_EQ(TheJournal().alive, 1);

    TheJournal().refuseInit = false;
    TheJournal().refuseSystem = true;
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT)) << "a fresh object after a refused one";
    AppSystemTable handedOver = table_;
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &handedOver));
    EXPECT_EQ(TheJournal().alive, 2);

    TheJournal().refuseSystem = false;
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_SETSYSTEM)) << "no table, no plug-in";
    // The logic would answer false to this code as well, so the proof that nobody heard it is the
    // list of events below, which has no message entry.
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_ALLLOADED + 100)) << "retired objects hear nothing";
    EXPECT_EQ(TheJournal().alive, 3);
    // One "system" for two SETSYSTEM messages: the one without a table did not get as far as
    // OnSystemReady.
    EXPECT_EQ(TheJournal().events, (std::vector<std::string>{"init", "init", "system", "init"}));

    Runner::DeleteRetired();
    EXPECT_EQ(TheJournal().alive, 0);
}

// A host that lists the module twice sends a second INIT and SETSYSTEM: the live object is kept
// (never deleted without its unload, so a listener it registered stays valid), and it hears
// OnUnload once, at the unload of its last listing.
TEST_F(PluginHelper, SecondListingKeepsTheLiveObjectUntilItsLastUnload) {
    AppSystemTable handedOver = table_;
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &handedOver));
    // Both repeated messages are answered with true but not passed on, so "init" and "system"
    // appear once each in the events.
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &handedOver));
    EXPECT_EQ(TheJournal().alive, 1);

    // Two listings are open, so this one only lowers the number; the second unload is the one that
    // reaches OnUnload.
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_TRUE(Send(77)) << "still served after the first listing's unload";
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_FALSE(Send(77)) << "retired after the last";
    EXPECT_EQ(TheJournal().events,
              (std::vector<std::string>{"init", "system", "message 77", "unload"}));
    EXPECT_EQ(TheJournal().alive, 1) << "deleted when the module goes";
}

TEST_F(PluginHelper, RefusedUnloadKeepsTheObjectAlive) {
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    // Set after INIT and left set; TearDown clears it and unloads the object for good.
    TheJournal().refuseUnload = true;
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_EQ(TheJournal().alive, 1);
}

TEST_F(PluginHelper, ExceptionsOfTheLogicBecomeAFalseAnswer) {
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    TheJournal().throwOnRun = true;
    AppHostRunInfo info;
    // Capturing has to start before the message is sent, since the exception's text is expected on
    // stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Send(TAVRO::APP::APPHOST_RUN, &info));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("broken on purpose"), std::string::npos);
    EXPECT_EQ(TheJournal().alive, 1) << "the plug-in stays usable";
}

TEST_F(PluginHelper, MessagesBeforeInitAreAnsweredWithoutAnObject) {
    EXPECT_FALSE(Runner::Handle(nullptr));
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_VERSION)) << "no integer to answer into";
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &table_));
    // With no object there is nobody to tell, and that counts as success for this cue and for the
    // unload; a table or an unknown code is answered with false.
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_ALLLOADED));
    EXPECT_FALSE(Send(99));
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_TRUE(TheJournal().events.empty());
}

} // namespace
} // namespace TAVRO::Test

namespace TAVRO::Test::more {

namespace App = TAVRO::APP::System;

// A bus that only keeps the registered ids.
class IdBus final : public App::IMessage {
public:
    bool Dispatch(App::MessageRecord*, int32_t*) override { return true; }
    bool SendCode(int32_t, unsigned, int32_t, int32_t*) override { return true; }
    bool RegisterListener(const App::MessageListener* listener) override {
        // The set takes an id once, so a second registration under the same id returns false, as
        // the clash below needs.
        return ids.insert(listener->id).second;
    }
    bool UnregisterListener(const GUID* id) override {
        ids.erase(*id);
        return true;
    }
    bool UnregisterAllListeners() override { return true; }
    bool RemovePendingMessages(const App::MessageRecord*, unsigned, int32_t) override {
        return true;
    }
    // Public so that the test can look at what is registered without going through the bus
    // interface.
    App::GuidSet ids;
};

TEST(ListenerRegistration, UnregistersWhenItGoesAndRefusesWithoutABus) {
    IdBus bus;
    App::MessageListener listener;
    listener.channels.push_back(App::APP_CHANNEL);
    {
        TAVRO::APP::ListenerRegistration registration;
        // A failed attempt leaves the handle free: the same one registers with the real bus on the
        // next line.
        EXPECT_FALSE(registration.Register(nullptr, listener));
        ASSERT_TRUE(registration.Register(&bus, listener));
        EXPECT_TRUE(registration.Registered());
        EXPECT_EQ(bus.ids.count(listener.id), 1u);

        // Declared after registration and so destroyed before it. The bus would erase the id for
        // whoever asks, so a handle that failed must not ask.
        TAVRO::APP::ListenerRegistration clash;
        EXPECT_FALSE(clash.Register(&bus, listener)) << "the bus refuses a registered id";
        EXPECT_FALSE(clash.Registered());
    }
    EXPECT_TRUE(bus.ids.empty()) << "the clash's handle must not unregister the other's id";
}

// An error object that keeps its text.
class TextError final : public App::IError {
public:
    bool GetNote(std::string& note) const override {
        note.clear();
        return true;
    }
    bool GetError(std::string& out, void** data) const override {
        out = text;
        if (data != nullptr) {
            *data = nullptr;
        }
        // True means that no error is stored, so a reader has to look at the text and not take
        // false for a failed call.
        return text.empty();
    }
    // Replaces the whole text. Keeping earlier reports is therefore up to the caller, which has to
    // read the old text and join the new one to it.
    void SetError(const std::string& t, void*, bool) override { text = t; }
    std::string text;
};

class NamedLogic : public TAVRO::APP::CAppPluginLogic {
public:
    // Reports twice from here because the table with the error object has arrived by now; a second
    // report that replaced the first would show in the text.
    bool OnSystemReady() override {
        ReportProblem("first");
        ReportProblem("second");
        return true;
    }
};

} // namespace TAVRO::Test::more

// Has to stand before the first use of the runner for NamedLogic, and in a namespace enclosing the
// template, hence the break in the test namespace.
template <> struct TAVRO::APP::AppPluginInfo<TAVRO::Test::more::NamedLogic> {
    static constexpr const char* kName = "named";
};

namespace TAVRO::Test::more {

// Reports carry the name given to the definition and are all kept, after what other plug-ins
// reported before.
TEST(PluginHelperProblems, EveryReportIsKeptWithThePluginsName) {
    TextError error;
    error.text = "other: earlier";
    AppSystemTable table{};
    // The other pointers stay null; the reports need no more than the error object.
    table.pError = &error;
    using NamedRunner = TAVRO::APP::AppPluginRunner<NamedLogic>;
    AppPluginMessage init{TAVRO::APP::APPMSG_INIT, nullptr};
    AppPluginMessage system{TAVRO::APP::APPMSG_SETSYSTEM, &table};
    AppPluginMessage unload{TAVRO::APP::APPMSG_UNLOAD, nullptr};
    ASSERT_TRUE(NamedRunner::Handle(&init));
    ASSERT_TRUE(NamedRunner::Handle(&system));
    EXPECT_EQ(error.text, "other: earlier\nnamed: first\nnamed: second");
    ASSERT_TRUE(NamedRunner::Handle(&unload));
    // No fixture cleans up here, and this runner's objects are separate from those of Runner, so
    // the test unloads and deletes its own.
    NamedRunner::DeleteRetired();
}

} // namespace TAVRO::Test::more
