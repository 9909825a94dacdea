// The SDK's plug-in helper speaks the entry-point protocol for a logic class: the version answer,
// one object per load, the table copy, the host's run cue, unloading, and refusals and exceptions
// that never leave the module.

#include <TAVRO/APP/PluginHelper.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TAVRO::APP::AppHostRunInfo;
using TAVRO::APP::AppPluginMessage;
using TAVRO::APP::AppSystemTable;

// What the logic objects did, for the tests to read.
struct Journal {
    std::vector<std::string> events;
    // The constructor adds one and the destructor takes one away, so 0 after a refused or finished
    // load shows that the helper deleted its object.
    int alive = 0;
    // The refuse flags are turned round in the callbacks: true here makes OnInit answer false. The
    // two flags below work the same way.
    bool refuseInit = false;
    bool refuseSystem = false;
    bool refuseUnload = false;
    bool throwOnRun = false;
    // An address, not a copy, so a test can look at the table again after the record it sent has
    // been wiped.
    const AppSystemTable* seenTable = nullptr;
};

// The runner creates the logic object itself and a test cannot hand anything to its constructor,
// so both sides meet in this one static journal.
Journal& TheJournal() {
    static Journal journal;
    return journal;
}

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
        TheJournal().seenTable = &System();
        return !TheJournal().refuseSystem;
    }
    void OnAllLoaded() override { TheJournal().events.push_back("all loaded"); }
    void OnHostRun(const AppHostRunInfo& info) override {
        // Throws before an event is noted, so a broken run leaves no "run" entry behind.
        if (TheJournal().throwOnRun) {
            throw std::runtime_error("broken on purpose");
        }
        TheJournal().events.push_back(info.projectLoaded ? "run loaded" : "run new");
    }
    bool OnMessage(AppPluginMessage& message) override {
        TheJournal().events.push_back("message " + std::to_string(message.code));
        // Codes 77 and 78 are both noted but only 77 is accepted, which lets a test tell a
        // delivered message from an accepted one.
        return message.code == 77;
    }
    bool OnUnload() override {
        TheJournal().events.push_back("unload");
        return !TheJournal().refuseUnload;
    }
};

using Runner = TAVRO::APP::AppPluginRunner<JournalLogic>;

// Plays the manager's part: the message lives on the stack for the duration of the call, and
// leaving out `data` sends the null pointer that the refusal checks need.
bool Send(int32_t code, void* data = nullptr) {
    AppPluginMessage message{code, data};
    return Runner::Handle(&message);
}

class PluginHelper : public ::testing::Test {
protected:
    // Also sets `alive` back to 0. That is right only because TearDown of the test before has
    // unloaded its object; a survivor deleted later would take the count to -1.
    void SetUp() override { TheJournal() = Journal{}; }
    void TearDown() override {
        // A test may end with its object alive and unloading still refused. Without clearing the
        // flag first, the unload below would be refused too and the object would reach into the
        // next test.
        TheJournal().refuseUnload = false;
        Send(TAVRO::APP::APPMSG_UNLOAD);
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
        AppSystemTable handedOver = table_;
        ASSERT_TRUE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &handedOver));
        // The record handed over lives only for the call: the logic keeps a copy.
        handedOver = AppSystemTable{};
    }
    // By now the record that was sent is wiped and out of scope. Had the helper kept its address
    // instead of a copy, the project pointer 0x10 could not be relied on here.
    ASSERT_NE(TheJournal().seenTable, nullptr);
    EXPECT_EQ(TheJournal().seenTable->pProject, table_.pProject);
    EXPECT_EQ(TheJournal().seenTable->pTools, table_.pTools);

    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_ALLLOADED));
    AppHostRunInfo info;
    info.projectLoaded = true;
    EXPECT_TRUE(Send(TAVRO::APP::APPHOST_RUN, &info));
    EXPECT_FALSE(Send(TAVRO::APP::APPHOST_RUN)) << "the run cue carries its record";
    // The answer of OnMessage comes back through the runner unchanged: true for 77, false for 78.
    EXPECT_TRUE(Send(77));
    EXPECT_FALSE(Send(78));
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_EQ(TheJournal().alive, 0);
    // Comparing the whole list checks the order and also that nothing extra ran: the version
    // question and the run cue without a record leave no entry.
    EXPECT_EQ(TheJournal().events,
              (std::vector<std::string>{"init", "system", "all loaded", "run loaded", "message 77",
                                        "message 78", "unload"}));
}

TEST_F(PluginHelper, RefusedLoadingDeletesTheObjectBeforeTheManagerFreesTheModule) {
    TheJournal().refuseInit = true;
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_INIT));
    EXPECT_EQ(TheJournal().alive, 0);

    TheJournal().refuseInit = false;
    // OnInit agrees this time, so the false answer below comes from OnSystemReady, after an object
    // was already made.
    TheJournal().refuseSystem = true;
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    AppSystemTable handedOver = table_;
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &handedOver));
    EXPECT_EQ(TheJournal().alive, 0);

    TheJournal().refuseSystem = false;
    // Both callbacks would agree now, which leaves the missing table as the reason for the
    // refusal.
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_SETSYSTEM)) << "no table, no plug-in";
    EXPECT_EQ(TheJournal().alive, 0);
}

TEST_F(PluginHelper, RefusedUnloadKeepsTheObjectAlive) {
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    TheJournal().refuseUnload = true;
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_UNLOAD));
    EXPECT_EQ(TheJournal().alive, 1);
}

TEST_F(PluginHelper, ExceptionsOfTheLogicBecomeAFalseAnswer) {
    ASSERT_TRUE(Send(TAVRO::APP::APPMSG_INIT));
    TheJournal().throwOnRun = true;
    AppHostRunInfo info;
    // Capturing has to start before the message is sent, because the exception's text is looked
    // for in what is written to stderr during that call.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Send(TAVRO::APP::APPHOST_RUN, &info));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("broken on purpose"), std::string::npos);
    EXPECT_EQ(TheJournal().alive, 1) << "the plug-in stays usable";
}

TEST_F(PluginHelper, MessagesBeforeInitAreAnsweredWithoutAnObject) {
    EXPECT_FALSE(Runner::Handle(nullptr));
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_VERSION)) << "no integer to answer into";
    EXPECT_FALSE(Send(TAVRO::APP::APPMSG_SETSYSTEM, &table_));
    // Without an object there is nobody to tell and nothing to delete, so these two cues count as
    // done, while a table or an unknown code is answered false.
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_ALLLOADED));
    EXPECT_FALSE(Send(99));
    EXPECT_TRUE(Send(TAVRO::APP::APPMSG_UNLOAD));
    // An empty journal shows that none of the messages above reached a logic object.
    EXPECT_TRUE(TheJournal().events.empty());
}

} // namespace
