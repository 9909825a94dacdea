// The registry of scene objects and the host's name-matching notification.
#include "project/HostedTest.h"

#include "project/SceneImp.h"
#include "services/SingleInstance.h"

#include <TAVRO/APP/IMessage.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::APP::System;
using TAVRO::APP::SingleInstance;
using testing::_;
using testing::Return;

// Only the first field varies, so ids differ exactly when n differs, and the walk tests can rely
// on them sorting by n.
GUID Id(uint32_t n) {
    return GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
}

// What one listener was sent.
struct Delivery {
    GUID listener;
    int32_t code;
    std::vector<unsigned> channels;
    GuidSet targets;
};

// Records every message that reaches the listeners it serves, and runs an optional action
// from inside the delivery.
class RecordingHandler : public IMessageHandler {
public:
    bool OnMessage(MessageRecord* message, const MessageListener* listener) override {
        // Recorded before the action runs, so the action sees this delivery in the count and may
        // change the registry without affecting what was stored.
        deliveries.push_back({listener->id, message->code, message->channels, message->targets});
        if (during) {
            during();
        }
        return true;
    }

    std::vector<Delivery> deliveries;
    // Empty by default, in which case a delivery is only recorded.
    std::function<void()> during;
};

// The scene and the bus outlive each test, while the host setup and handler_ belong to one test.
// SetUp and TearDown keep records and listeners from leaking from one into the next.
class SceneObjectNotifyTest : public HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        // The registry lives in the single scene instance, so records left by an earlier test
        // would otherwise join this test's walk.
        scene().ClearSceneObjects();
        // The host's derived forms of the name "Door": one per query, so that a text matches
        // only the query of its own position.
        ON_CALL(host, HostTextQueryA("Door")).WillByDefault(Return("door-a"));
        ON_CALL(host, HostTextQueryB("Door")).WillByDefault(Return("door-b"));
        ON_CALL(host, HostTextQueryC("Door")).WillByDefault(Return("door-c"));
    }
    void TearDown() override {
        // The bus lives for the whole program but handler_ dies with the fixture, so a listener
        // left registered would keep a dangling pointer to it.
        for (const GUID& id : listeners_) {
            bus().UnregisterListener(&id);
        }
        scene().ClearSceneObjects();
        HostedTest::TearDown();
    }

    CSceneImp& scene() { return *SingleInstance<CSceneImp>::Get(); }
    ListenerBus& bus() { return SceneSuiteBus(); }

    // A listener on the library's channel, served by handler_; registered once per test.
    GUID Listen(uint32_t n) {
        MessageListener listener;
        // The offset keeps listener ids apart from record ids: record 1 has Id(1) and its listener
        // Id(0x1001), so a message aimed at the record's id instead would be noticed.
        listener.id = Id(0x1000 + n);
        // Tests may add the same record number again, as the table of text cases does in each
        // round; the listener already registered then serves again.
        if (std::find(listeners_.begin(), listeners_.end(), listener.id) != listeners_.end()) {
            return listener.id;
        }
        listener.channels = {APP_CHANNEL};
        listener.handler = &handler_;
        EXPECT_TRUE(bus().RegisterListener(&listener));
        listeners_.push_back(listener.id);
        return listener.id;
    }

    // Registers record `n` with its own listener.
    SceneObjectRecord Add(uint32_t n, std::string text1, std::string text2, std::string text3,
                          bool flagA, bool flagB, bool notify = true) {
        // Returns the record as it was stored, so that tests can compare deliveries with its
        // listener id.
        SceneObjectRecord record;
        record.id = Id(n);
        record.listener = Listen(n);
        record.text1 = std::move(text1);
        record.text2 = std::move(text2);
        record.text3 = std::move(text3);
        record.flagA = flagA;
        record.flagB = flagB;
        record.notify = notify;
        EXPECT_TRUE(scene().AddSceneObject(&record));
        return record;
    }

    // The result of the call together with both output flags, so one notification can be checked
    // as a whole.
    struct Answer {
        bool result;
        bool a;
        bool b;
    };
    Answer Notify(const std::string& name, bool notify = true) {
        // Both flags start out true so that "set to false" is visible.
        Answer answer{false, true, true};
        answer.result = scene().NotifySceneObjectsByName(name, notify, &answer.a, &answer.b);
        return answer;
    }

    // The listeners in the order in which they were told, which is how the tests observe the order
    // of the walk.
    std::vector<GUID> Told() const {
        std::vector<GUID> ids;
        for (const Delivery& d : handler_.deliveries) {
            ids.push_back(d.listener);
        }
        return ids;
    }

    RecordingHandler handler_;
    std::vector<GUID> listeners_;
};

TEST_F(SceneObjectNotifyTest, MatchSendsTheTargetedMessageToTheRecordsListenerAlone) {
    const SceneObjectRecord record = Add(1, "door-a", "", "", true, false);
    // Shares the channel and the handler with the record's listener, so a message sent to the
    // whole channel would show up as a second delivery.
    const GUID bystander = Listen(99);

    const Answer answer = Notify("Door");
    EXPECT_TRUE(answer.result);
    EXPECT_TRUE(answer.a);
    EXPECT_FALSE(answer.b);
    ASSERT_EQ(handler_.deliveries.size(), 1u) << "the bystander on the channel is not told";
    const Delivery& d = handler_.deliveries[0];
    EXPECT_EQ(d.listener, record.listener);
    EXPECT_NE(d.listener, bystander);
    EXPECT_EQ(d.code, 0x6000001F);
    EXPECT_EQ(d.channels, std::vector<unsigned>{0x60000001u});
    // The target is the listener's id, not the id of the record that matched.
    EXPECT_EQ(d.targets, GuidSet{record.listener});
}

// Each text is compared with the query of its own position, letter case counting.
TEST_F(SceneObjectNotifyTest, EachTextMatchesOnlyItsOwnQueryWithCaseCounting) {
    // Both flags of the record are set in each round, so a and b each mirror whether the record
    // matched.
    struct Case {
        const char* what;
        std::string text1, text2, text3;
        bool matches;
    };
    const Case cases[] = {
        {"text1 = TextQueryA", "door-a", "", "", true},
        {"text2 = TextQueryB", "", "door-b", "", true},
        {"text3 = TextQueryC", "", "", "door-c", true},
        {"text1 = TextQueryB", "door-b", "", "", false},
        {"text3 = TextQueryA", "", "", "door-a", false},
        {"other letter case", "DOOR-A", "Door-B", "", false},
        {"the name itself", "Door", "Door", "Door", false},
        {"one of three texts", "nothing", "", "door-c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from an empty registry and an empty log, so the count below belongs to
        // this case alone.
        scene().ClearSceneObjects();
        handler_.deliveries.clear();
        Add(1, c.text1, c.text2, c.text3, true, true);
        const Answer answer = Notify("Door");
        // True even without a match: the result says that the walk could be made, and only the
        // flags and messages tell whether something was found.
        EXPECT_TRUE(answer.result);
        EXPECT_EQ(answer.a, c.matches);
        EXPECT_EQ(answer.b, c.matches);
        EXPECT_EQ(handler_.deliveries.size(), c.matches ? 1u : 0u);
    }
}

TEST_F(SceneObjectNotifyTest, RecordWithThreeEmptyTextsNeverMatchesEvenAnEmptyQuery) {
    // The three queries answer with empty text, so a plain comparison would find the record's
    // empty texts equal. An empty text must therefore be left out of the matching.
    ON_CALL(host, HostTextQueryA(_)).WillByDefault(Return(""));
    ON_CALL(host, HostTextQueryB(_)).WillByDefault(Return(""));
    ON_CALL(host, HostTextQueryC(_)).WillByDefault(Return(""));
    Add(1, "", "", "", true, true);

    const Answer answer = Notify("");
    EXPECT_TRUE(answer.result);
    EXPECT_FALSE(answer.a);
    EXPECT_FALSE(answer.b);
    EXPECT_TRUE(handler_.deliveries.empty());
}

// Records are walked in id order; a match that sets no flag lets the walk go on, the first
// match that sets one ends it.
TEST_F(SceneObjectNotifyTest, WalkGoesInIdOrderAndStopsAfterAMatchThatSetAFlag) {
    // Added out of order on purpose. The walk passes 5 (no match), tells 10 (match, no flags),
    // tells 20 (match, sets B) and stops, so 30 and 40 are never reached, though both match and
    // would set A.
    Add(40, "door-a", "", "", true, true);
    const SceneObjectRecord silent = Add(10, "", "door-b", "", false, false);
    Add(5, "window", "", "", true, true);
    const SceneObjectRecord stopper = Add(20, "", "", "door-c", false, true);
    Add(30, "door-a", "", "", true, false);

    const Answer answer = Notify("Door");
    EXPECT_TRUE(answer.result);
    EXPECT_FALSE(answer.a) << "A comes from the record that stopped the walk";
    EXPECT_TRUE(answer.b);
    EXPECT_EQ(Told(), (std::vector<GUID>{silent.listener, stopper.listener}));
}

TEST_F(SceneObjectNotifyTest, MatchesWithoutFlagsLeaveBothFalseAndTellEveryMatchingListener) {
    const SceneObjectRecord first = Add(1, "door-a", "", "", false, false);
    const SceneObjectRecord second = Add(2, "", "door-b", "", false, false);

    const Answer answer = Notify("Door");
    EXPECT_TRUE(answer.result);
    EXPECT_FALSE(answer.a);
    EXPECT_FALSE(answer.b);
    // Neither match set a flag, so nothing ended the walk early and both listeners were told, in
    // id order.
    EXPECT_EQ(Told(), (std::vector<GUID>{first.listener, second.listener}));
}

TEST_F(SceneObjectNotifyTest, NothingIsSentUnlessBothTheArgumentAndTheRecordAskForIt) {
    Add(1, "door-a", "", "", false, false, /*notify=*/false);
    const SceneObjectRecord asks = Add(2, "door-a", "", "", true, false, /*notify=*/true);

    // Record 1 matches without flags and the walk goes on to record 2, which sets A. The argument
    // suppresses the messages, not the search.
    const Answer quiet = Notify("Door", /*notify=*/false);
    EXPECT_TRUE(quiet.a) << "the flags are answered all the same";
    EXPECT_TRUE(handler_.deliveries.empty());

    Notify("Door", /*notify=*/true);
    // Record 1 matches again but does not ask for messages, so it is passed over in silence and
    // only record 2's listener hears of it.
    EXPECT_EQ(Told(), std::vector<GUID>{asks.listener});
}

TEST_F(SceneObjectNotifyTest, EachQueryIsAskedOnceForTheWholeWalk) {
    // Three records need the first query, yet its answer is fetched once and reused. The second is
    // not asked at all, because no record here has a text2 to compare.
    EXPECT_CALL(host, HostTextQueryA("Door")).Times(1).WillOnce(Return("door-a"));
    EXPECT_CALL(host, HostTextQueryB(_)).Times(0);
    Add(1, "x", "", "", true, true);
    Add(2, "y", "", "", true, true);
    Add(3, "z", "", "", true, true);
    Notify("Door");
}

TEST_F(SceneObjectNotifyTest, AddRejectsNullIdsAndStoresNothing) {
    // Filled so that it would match "Door" and set A if it were stored; the last check depends on
    // this.
    SceneObjectRecord record;
    record.text1 = "door-a";
    record.flagA = true;
    record.notify = true;

    // Either null id is enough for a refusal, so each is tried alone and then both together.
    struct Case {
        const char* what;
        GUID id;
        GUID listener;
    };
    const Case cases[] = {
        {"null id", TAVRO::Platform::kNullGuid, Id(7)},
        {"null listener", Id(7), TAVRO::Platform::kNullGuid},
        {"both null", TAVRO::Platform::kNullGuid, TAVRO::Platform::kNullGuid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.id = c.id;
        record.listener = c.listener;
        EXPECT_FALSE(scene().AddSceneObject(&record));
    }
    EXPECT_FALSE(scene().AddSceneObject(nullptr));
    // Notify starts its flags at true, so a false here was written by the service and is not a
    // leftover.
    EXPECT_FALSE(Notify("Door").a) << "no record was stored";
}

TEST_F(SceneObjectNotifyTest, AddUnderAnExistingIdReplacesTheStoredCopy) {
    SceneObjectRecord record = Add(1, "door-a", "", "", true, false);
    record.flagA = false;
    record.flagB = true;
    // Same id, different flags: the new copy takes the place of the old one, so the answer changes
    // from A to B and there is still only one delivery.
    ASSERT_TRUE(scene().AddSceneObject(&record));
    record.flagB = false; // the service keeps its own copy

    const Answer answer = Notify("Door");
    EXPECT_FALSE(answer.a);
    EXPECT_TRUE(answer.b);
    EXPECT_EQ(handler_.deliveries.size(), 1u);
}

TEST_F(SceneObjectNotifyTest, RemoveAndClearTakeRecordsOut) {
    Add(1, "door-a", "", "", true, false);
    Add(2, "", "door-b", "", false, true);
    const GUID first = Id(1);
    const GUID missing = Id(3);

    // An unknown id and a null pointer are both ignored: record 1 is still found afterwards and
    // sets A.
    scene().RemoveSceneObject(&missing);
    scene().RemoveSceneObject(nullptr);
    EXPECT_TRUE(Notify("Door").a);

    scene().RemoveSceneObject(&first);
    // With record 1 gone, the walk reaches record 2, which it hid before by ending the walk with
    // its own flag.
    Answer answer = Notify("Door");
    EXPECT_FALSE(answer.a);
    EXPECT_TRUE(answer.b);

    scene().ClearSceneObjects();
    answer = Notify("Door");
    EXPECT_FALSE(answer.b);
}

// A listener that changes the registry while it is told: the walk neither crashes nor visits a
// removed record, and goes on with the records still stored after it.
TEST_F(SceneObjectNotifyTest, ListenerMayChangeTheRegistryWhileItIsTold) {
    const SceneObjectRecord first = Add(1, "door-a", "", "", false, false);
    Add(2, "door-a", "", "", false, false);
    const SceneObjectRecord third = Add(3, "door-a", "", "", false, true);
    handler_.during = [this] {
        // Acts on the first delivery only, so the later one for record 3 changes nothing.
        if (handler_.deliveries.size() == 1) {
            // RemoveSceneObject takes a pointer, so the ids need storage. They are the record
            // being told at this moment and the one right after it, which covers both the current
            // and the next position of the walk.
            const GUID doomed[] = {Id(1), Id(2)};
            for (const GUID& id : doomed) {
                scene().RemoveSceneObject(&id);
            }
        }
    };

    const Answer answer = Notify("Door");
    EXPECT_TRUE(answer.result);
    EXPECT_TRUE(answer.b);
    // Record 2 also matched but was removed before its turn, so it is not told, and record 3 still
    // is.
    EXPECT_EQ(Told(), (std::vector<GUID>{first.listener, third.listener}));

    // The log is emptied so that the count at the end covers only the second walk, in which the
    // action clears the whole registry from inside the delivery.
    handler_.deliveries.clear();
    handler_.during = [this] { scene().ClearSceneObjects(); };
    Add(4, "door-a", "", "", false, false);
    Add(5, "door-a", "", "", false, false);
    EXPECT_TRUE(Notify("Door").result);
    EXPECT_EQ(handler_.deliveries.size(), 1u);
}

TEST_F(SceneObjectNotifyTest, NullFlagPointersAreAllowed) {
    const SceneObjectRecord record = Add(1, "door-a", "", "", true, true);
    // A caller that wants only the messages may pass null for both flags; the match is still made
    // and the listener told.
    EXPECT_TRUE(scene().NotifySceneObjectsByName("Door", true, nullptr, nullptr));
    EXPECT_EQ(Told(), std::vector<GUID>{record.listener});
}

TEST(SceneObjectNotifyWithoutHost, FailsWithBothFlagsFalseAndSendsNothing) {
    BindForScene::Bind(nullptr);
    ASSERT_EQ(TAVRO::APP::Services::CurrentHost(), nullptr);
    CSceneImp& scene = *SingleInstance<CSceneImp>::Get();
    SceneObjectRecord record;
    record.id = Id(1);
    record.listener = Id(2);
    record.text1 = "anything";
    record.flagA = true;
    // Stored first, so that the failure below comes from the missing host and not from an empty
    // registry.
    ASSERT_TRUE(scene.AddSceneObject(&record)) << "the registry needs no host";
    bool a = true;
    bool b = true;
    EXPECT_FALSE(scene.NotifySceneObjectsByName("anything", true, &a, &b));
    // Both started out true, so the service writes false to the flags even when it fails.
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // No fixture cleans up here, and the record would otherwise stay in the scene instance that
    // other tests use.
    scene.ClearSceneObjects();
}

} // namespace
} // namespace TAVRO::Test
