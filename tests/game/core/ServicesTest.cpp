/*
 * Covers the shared services that outlive a single call: singletons, delayed calls and the object
 * pool. Two empty scenes are written as content so that the tests can load one after the other and
 * see what survives. The coroutine host persists across loads, whereas the pool belongs to the
 * active scene and is made anew on the next request. Objects are compared by instance id wherever
 * the old one may already be gone.
 */
#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "game/core/GameCoroutine.h"
#include "game/core/ObjectPool.h"
#include "game/core/Singleton.h"
#include "gtest/gtest.h"

using namespace brisko;
using engine::GameObject;

namespace {
struct Counter : Singleton<Counter> {
    int value = 0;
};
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        t.WriteContent("Scenes/A.json", R"({"roots": []})");
        t.WriteContent("Scenes/B.json", R"({"roots": []})");
    }
    engine::testing::TestEngine t;
};
}  // namespace

TEST_F(Scenes, SingletonsAreMadeOnceAndMonoSingletonsLiveAcrossScenes) {
    Counter::Instance().value = 3;
    EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
    EXPECT_EQ(Counter::Instance().value, 3);
    GameCoroutine* host = GameCoroutine::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->gameObject()->name(), "GameCoroutine");
    t.LoadScene("A");
    EXPECT_EQ(GameCoroutine::Instance(), host);  // persistent
    // The id is read while the host is alive. After destruction the pointer must not be used, and
    // a new object could even occupy the same address.
    int hostId = host->GetInstanceID();
    engine::Object::Destroy(host->gameObject());
    // Destroy takes effect during the step, so the replacement is requested only afterwards.
    t.Step();
    GameCoroutine* again = GameCoroutine::Instance();  // a destroyed one is replaced
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), hostId);
}

TEST_F(Scenes, DelayedCallsRunLaterSurviveScenesAndCanBeCancelled) {
    int now = 0, later = 0, cancelled = 0, until = 0;
    // With a delay of zero the callback runs inside the call, and the handle returned is empty
    // because nothing is left to cancel.
    EXPECT_FALSE(GameCoroutine::DelayedCall([&] { ++now; }, 0.0f));
    EXPECT_EQ(now, 1);  // before returning
    // An empty handle, such as the one a zero delay returns, can be cancelled without effect.
    GameCoroutine::CancelCall({});
    GameCoroutine::DelayedCall([&] { ++later; }, 0.5f);
    auto c = GameCoroutine::DelayedCall([&] { ++cancelled; }, 0.5f);
    bool ready = false;
    GameCoroutine::WaitCallUntil([&] { return ready; }, [&] { ++until; });
    t.LoadScene("A");  // the calls belong to the persistent object
    GameCoroutine::CancelCall(c);
    t.StepSeconds(0.4f);
    EXPECT_EQ(later, 0);
    // 0.4 s is short of the 0.5 s delay, and 0.4 + 0.2 = 0.6 s is past it.
    t.StepSeconds(0.2f);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(until, 0);
    ready = true;
    t.Step();
    EXPECT_EQ(until, 1);
    // The condition stays true for three more frames, yet the callback has run once and is not
    // repeated.
    t.Step(3);
    EXPECT_EQ(until, 1);
}

TEST_F(Scenes, ThePoolReusesTheLastReturnedInstance) {
    GameObject* templ = GameObject::Create("spark");
    templ->SetActive(false);  // a template kept in the scene
    GameObject* parent = GameObject::Create("parent");
    GameObject* a = ObjectPool::GetObject(templ, {1, 0, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->transform()->position() == engine::Vector3(1, 0, 0));
    ObjectPool::Destroy(a);
    EXPECT_FALSE(a->activeSelf());
    // A returned instance is switched off and moved under the pool's own object, so it no longer
    // depends on its former parent.
    EXPECT_EQ(a->transform()->parent(), ObjectPool::Instance()->transform());
    // Toggling the active flag by hand must not make the pool treat the instance as handed out or
    // returned; the request below still gets this same instance.
    a->SetActive(true);  // handed-out state comes only from GetObject
    a->SetActive(false);
    GameObject* b = ObjectPool::GetObject(templ, {2, 0, 0}, engine::Quaternion::identity(), parent->transform());
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform()->parent(), parent->transform());
    // When a parent is given, the position is checked as local to that parent.
    EXPECT_TRUE(b->transform()->localPosition() == engine::Vector3(2, 0, 0));

    ObjectPool::Destroy(b);
    ObjectPool::Destroy(b);  // a second return is an error and changes nothing
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "Unable to pool spark(Clone) (instance "));
    GameObject* stranger = GameObject::Create("stranger");
    // An object the pool did not create is refused with an error and stays active.
    ObjectPool::Destroy(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(t.log().Contains("Unable to pool stranger"));
}

TEST_F(Scenes, AfterASceneUnloadTheNextRequestMakesAFreshPool) {
    t.LoadScene("A");
    GameObject* templ = GameObject::Create("spark");
    // The template must outlive scene A, because it is used again after B has loaded.
    engine::Object::DontDestroyOnLoad(templ);
    int firstId = ObjectPool::Instance()->GetInstanceID();
    GameObject* a = ObjectPool::GetObject(templ);
    ObjectPool::Destroy(a);  // parked in scene A's pool
    engine::Ref<GameObject> parked(a);
    t.LoadScene("B");
    EXPECT_FALSE(parked);  // gone with its scene
    ObjectPool* second = ObjectPool::Instance();
    // Ids are compared because the first pool was destroyed with scene A and its pointer can't be
    // used.
    EXPECT_NE(second->GetInstanceID(), firstId);
    EXPECT_EQ(second->gameObject()->name(), "Object Pool");
    EXPECT_EQ(second->gameObject()->scene()->name(), "B");
    GameObject* fresh = ObjectPool::GetObject(templ);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
}
