/*
 * Pins down the contract of the static event bus: who is called, in which order, with which
 * argument types, and what happens to subscriptions when a scene loads. Small listeners record
 * their calls so that the tests can compare exact sequences. Some of them change the subscriptions
 * or throw while a broadcast is running. The bus is shared by the whole process, so the fixture
 * resets it before each test. The last test checks some message constants, whose string values
 * serve as the bus keys.
 */
#include "game/core/EventBus.h"

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "game/core/MsgType.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using brisko::EventBus;
using brisko::EventBusError;
using zorby::MsgType;
using ::testing::ElementsAre;

namespace {

struct Record {
    int hits = 0;
};

// The bus is given the object and a member function pointer, so one Listener can stand behind
// several subscriptions, and its calls list shows the order in which they ran.
struct Listener {
    std::vector<std::string> calls;
    void OnWin(int gold) { calls.push_back("win " + std::to_string(gold)); }
    void OnPlain() { calls.push_back("plain"); }
    void OnRecord(Record& r) { ++r.hits; }
    // Removes its own subscription while the bus is still calling it, which the bus must survive
    // without skipping the next listener.
    void OnceThenLeave() {
        calls.push_back("once");
        EventBus::Unsubscribe(MsgType::BEGIN_BATTLE, this, &Listener::OnceThenLeave);
    }
    void AddsAnother() {
        calls.push_back("adds");
        EventBus::Subscribe(MsgType::BEGIN_BATTLE, this, &Listener::OnPlain);
    }
    void Throws() { throw std::runtime_error("listener failed"); }
};

// Subscribes in its creation step, like every scene listener of the game.
class SceneListener : public engine::Behaviour {
public:
    // Static because the scene load creates the component and runs Awake before the test can reach
    // the instance; the test sets it before loading.
    static inline bool markPermanent = false;
    Listener l;
    void Awake() override {
        if (markPermanent) EventBus::MarkPermanent(MsgType::BATTLE_WIN);
        EventBus::Subscribe(MsgType::BATTLE_WIN, &l, &Listener::OnWin);
    }
    void OnDestroy() override {
        // Unsubscribing from a name that has no listeners raises EventBusError, and a scene load
        // or Reset may already have emptied this one, so the guard keeps teardown from throwing.
        if (EventBus::HasListeners(MsgType::BATTLE_WIN)) EventBus::Unsubscribe(MsgType::BATTLE_WIN, &l, &Listener::OnWin);
    }
};

class Bus : public ::testing::Test {
protected:
    // Subscriptions point at fixture members, so any left by an earlier test would refer to
    // destroyed listeners.
    void SetUp() override { EventBus::Reset(); }
    engine::testing::TestEngine t;
    Listener a, b;
};

}  // namespace

TEST_F(Bus, BroadcastCallsEverySubscriberInOrderWithItsValues) {
    EventBus::Broadcast(MsgType::RECYCLE_INFO);  // nobody listens: nothing happens
    EventBus::Subscribe(MsgType::BATTLE_WIN, &a, &Listener::OnWin);
    EventBus::Subscribe(MsgType::BATTLE_WIN, &b, &Listener::OnWin);
    EventBus::Subscribe(MsgType::BATTLE_WIN, &a, &Listener::OnWin);  // twice: called twice
    // The list is a, b, a, so this one broadcast adds two entries to a and one to b.
    EventBus::Broadcast(MsgType::BATTLE_WIN, 120);
    EXPECT_THAT(a.calls, ElementsAre("win 120", "win 120"));
    EXPECT_THAT(b.calls, ElementsAre("win 120"));
    EventBus::Unsubscribe(MsgType::BATTLE_WIN, &a, &Listener::OnWin);  // removes one of the two
    EventBus::Broadcast(MsgType::BATTLE_WIN, 5);
    // Two calls from the first broadcast plus one from the second make three; the list now holds
    // one entry for each of a and b.
    EXPECT_EQ(a.calls.size(), 3u);
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BATTLE_WIN), 2u);

    Record r;
    EventBus::Subscribe(MsgType::REFRESH_REWARD_CARD, &a, &Listener::OnRecord);
    EventBus::Subscribe(MsgType::REFRESH_REWARD_CARD, &b, &Listener::OnRecord);
    EventBus::Broadcast(MsgType::REFRESH_REWARD_CARD, r);
    EXPECT_EQ(r.hits, 2);  // records travel by reference
}

TEST_F(Bus, SignatureMisuseRaisesErrors) {
    EventBus::Subscribe(MsgType::BATTLE_WIN, &a, &Listener::OnWin);
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it must give
    // the event name and both the (int) and the empty signature.
    try {
        EventBus::Subscribe(MsgType::BATTLE_WIN, &b, &Listener::OnPlain);
        FAIL() << "expected a signature error";
    } catch (const EventBusError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("battle_win"), std::string::npos) << what;
        EXPECT_NE(what.find("(int)"), std::string::npos) << what;
        EXPECT_NE(what.find("()"), std::string::npos) << what;
    }
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BATTLE_WIN), 1u);  // nothing added
    EXPECT_THROW(EventBus::Broadcast(MsgType::BATTLE_WIN), EventBusError);
    // Types must match exactly: a float is rejected for an int listener and is not converted.
    EXPECT_THROW(EventBus::Broadcast(MsgType::BATTLE_WIN, 1.5f), EventBusError);
    EXPECT_THROW(EventBus::Unsubscribe(MsgType::BATTLE_WIN, &a, &Listener::OnPlain), EventBusError);
    EXPECT_THROW(EventBus::Unsubscribe(MsgType::BATTLE_LOSE, &a, &Listener::OnWin), EventBusError);
    // A listener missing from a list that has others is ignored, while a name with no list at all
    // raises an error, as the repeated removal below shows.
    EventBus::Unsubscribe(MsgType::BATTLE_WIN, &b, &Listener::OnWin);  // not in the list: nothing happens
    EXPECT_EQ(EventBus::ListenerCount(MsgType::BATTLE_WIN), 1u);
    EventBus::Unsubscribe(MsgType::BATTLE_WIN, &a, &Listener::OnWin);
    EXPECT_THROW(EventBus::Unsubscribe(MsgType::BATTLE_WIN, &a, &Listener::OnWin), EventBusError);  // forgotten
    EXPECT_NO_THROW(EventBus::Broadcast(MsgType::BATTLE_WIN, 1.5f)) << "nobody listens: no signature to break";
    // Once the list is empty the name may take another signature.
    EventBus::Subscribe(MsgType::BATTLE_WIN, &a, &Listener::OnPlain);
    EventBus::Broadcast(MsgType::BATTLE_WIN);
    EXPECT_THAT(a.calls, ElementsAre("plain"));
}

TEST_F(Bus, TheListUsedIsTheOneWhenTheBroadcastStarts) {
    EventBus::Subscribe(MsgType::BEGIN_BATTLE, &a, &Listener::OnceThenLeave);
    EventBus::Subscribe(MsgType::BEGIN_BATTLE, &b, &Listener::AddsAnother);
    // This round starts with the list OnceThenLeave, AddsAnother. While it runs the first entry is
    // removed and OnPlain is appended, so the next round starts with AddsAnother, OnPlain and
    // records "adds", "plain" on b.
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    EXPECT_THAT(a.calls, ElementsAre("once"));
    EXPECT_THAT(b.calls, ElementsAre("adds"));  // the one it added is not called by this broadcast
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    EXPECT_THAT(a.calls, ElementsAre("once"));
    EXPECT_THAT(b.calls, ElementsAre("adds", "adds", "plain"));
}

TEST_F(Bus, AThrowingListenerStopsTheBroadcast) {
    EventBus::Subscribe(MsgType::END_BATTLE, &a, &Listener::Throws);
    EventBus::Subscribe(MsgType::END_BATTLE, &b, &Listener::OnPlain);
    // The exception reaches the caller with its own type, not wrapped in EventBusError, and the
    // listeners after the throwing one are not called.
    EXPECT_THROW(EventBus::Broadcast(MsgType::END_BATTLE), std::runtime_error);
    EXPECT_TRUE(b.calls.empty());
}

TEST_F(Bus, SceneLoadsForgetNamesThatAreNotPermanent) {
    t.WriteContent("Scenes/Level.json", R"({"roots": [{"name": "ui", "components": [{"type": "SceneListener"}]}]})");
    engine::ComponentRegistry::Global().Register<SceneListener>();
    for (bool permanent : {false, true}) {
        // Reset also empties the list before the second load destroys the first listener, whose
        // OnDestroy then skips its Unsubscribe.
        EventBus::Reset();
        SceneListener::markPermanent = permanent;
        t.LoadScene("Level");
        // Awake subscribes in both rounds, but the load drops the subscription unless the name was
        // marked permanent, so a scene listener on an unmarked name hears nothing afterwards.
        EXPECT_EQ(EventBus::HasListeners(MsgType::BATTLE_WIN), permanent) << permanent;
        auto* listener = engine::GameObject::Find("ui")->GetComponent<SceneListener>();
        EventBus::Broadcast(MsgType::BATTLE_WIN, 7);
        EXPECT_EQ(listener->l.calls.size(), permanent ? 1u : 0u);
    }
    // Permanent names outlive later loads; other names subscribed between loads do not.
    EventBus::Subscribe(MsgType::BATTLE_LOSE, &a, &Listener::OnWin);
    t.LoadScene("Level");
    EXPECT_FALSE(EventBus::HasListeners(MsgType::BATTLE_LOSE));
}

TEST(MsgTypeCatalogue, NamesAreTheBusKeys) {
    // The bus sees the value and not the identifier, and the two can differ, as here. Text from
    // outside the code must use the value.
    EXPECT_EQ(MsgType::RECYCLE_HIDE, "recycle_hit");
    EXPECT_EQ(MsgType::CAMP_PANEL_HEIGHT, "camp_drag_height");
    EXPECT_EQ(MsgType::REFRESH_All_KNIGHT_CELL, "REFRESH_All_KNIGHT_CELL");
    EXPECT_EQ(MsgType::RunnerStart, "RunnerStart");
}
