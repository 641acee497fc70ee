/*
 * Steps a test engine frame by frame and checks which component hooks run, in what order, and when
 * objects come and go. The recorders and the small behaviours below append lines such as "r.Awake"
 * to one shared journal. Take hands these lines over and empties it, so an expectation covers only
 * what happened since the previous Take; a Take whose result is ignored discards set-up lines.
 * Awake and OnEnable can be read straight after the call that causes them, while Start, the
 * updates and deferred destruction need a Step first.
 */
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/Recorder.h"

using namespace engine;
using ::testing::ElementsAre;
using zorby_test::EarlyRecorder;
using zorby_test::Journal;
using zorby_test::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal lives outside the fixture, so lines left by an earlier test in the same
        // process would otherwise turn up in this one.
        Journal().clear();
        // The scene-load test names these types as strings in its JSON, so they have to be known
        // to the registry by then.
        ComponentRegistry::Global().Register<Recorder>();
        ComponentRegistry::Global().Register<EarlyRecorder>();
    }
    std::vector<std::string> Take() {
        // Plain auto takes a copy, so the clear that follows doesn't empty what is returned.
        auto j = Journal();
        Journal().clear();
        return j;
    }
    engine::testing::TestEngine t;
};

// Spawns and destroys another object from Update.
class Spawner : public Behaviour {
public:
    // Tests false once its object is gone, which is why Update checks it before use.
    Ref<GameObject> victim;
    int updates = 0;
    void Update() override {
        // Acts once, on the second update, so the first frame can carry the Starts and an ordinary
        // update.
        if (++updates == 2) {
            auto* r = GameObject::Create("late")->AddComponent<Recorder>();
            r->label = "late";
            r->recordUpdates = true;
            if (victim) Destroy(victim.get());
        }
    }
};

// Has a single hook, so any line from it outside the Update pass would be wrong.
class OnlyUpdate : public Behaviour {
public:
    void Update() override { Journal().push_back(gameObject()->name() + ".Update"); }
};
class OnlyLateUpdate : public Behaviour {
public:
    void LateUpdate() override { Journal().push_back(gameObject()->name() + ".LateUpdate"); }
};
class NothingToRun : public Behaviour {};

}  // namespace

// The passes leave out behaviours with nothing to run; the others keep their calls and their
// order frame after frame, also when switched off and on again.
TEST_F(Lifecycle, PassesRunWhatEachBehaviourHas) {
    auto* a = GameObject::Create("a")->AddComponent<OnlyUpdate>();
    GameObject::Create("idle")->AddComponent<NothingToRun>();
    GameObject::Create("b")->AddComponent<OnlyUpdate>();
    GameObject::Create("late")->AddComponent<OnlyLateUpdate>();
    auto* idle2 = GameObject::Create("idle2")->AddComponent<NothingToRun>();
    // Creation order within the Update pass, then LateUpdate; the idle objects sit between the
    // others and must not disturb them.
    const std::vector<std::string> frame{"a.Update", "b.Update", "late.LateUpdate"};
    for (int i = 0; i < 3; ++i) {
        t.Step();
        EXPECT_EQ(Take(), frame) << "frame " << i;
    }
    a->set_enabled(false);
    idle2->set_enabled(false);
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("b.Update", "late.LateUpdate"));
    // Back on, a must return to its old place ahead of b instead of joining at the end.
    a->set_enabled(true);
    idle2->set_enabled(true);
    for (int i = 0; i < 2; ++i) {
        t.Step();
        EXPECT_EQ(Take(), frame) << "back on, frame " << i;
    }
}

TEST_F(Lifecycle, CreateStartUpdateAndDeactivate) {
    auto* r = t.Spawn<Recorder>();
    // A Recorder journals its updates only with this flag set; tests that leave it off see just
    // Start after a Step.
    r->recordUpdates = true;
    EXPECT_THAT(Take(), ElementsAre("r.Awake", "r.OnEnable"));
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("r.Start", "r.Update", "r.LateUpdate"));
    r->gameObject()->SetActive(false);
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("r.OnDisable"));
    // Coming back brings OnEnable and the updates, but no second Awake or Start.
    r->gameObject()->SetActive(true);
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("r.OnEnable", "r.Update", "r.LateUpdate"));
    r->set_enabled(false);
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("r.OnDisable"));
}

TEST_F(Lifecycle, InactiveObjectsWaitForActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    auto* r = child->AddComponent<Recorder>();
    // The child is active itself, but its parent isn't, so even Awake is held back.
    t.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // Awake and OnEnable run inside SetActive, before any Step; Start still waits for the next
    // frame.
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.Awake", "r.OnEnable"));
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("r.Start"));
    // A disabled behaviour on an active object is awake but neither enabled nor started.
    auto* off = GameObject::Create("off")->AddComponent<Recorder>();
    Take();
    off->label = "off";
    // Switched off before its first frame, so Start stays pending and comes only after the later
    // OnEnable.
    off->set_enabled(false);
    EXPECT_THAT(Take(), ElementsAre("off.OnDisable"));
    t.Step();
    EXPECT_TRUE(Take().empty());
    off->set_enabled(true);
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("off.OnEnable", "off.Start"));
    (void)r;
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* r = t.Spawn<Recorder>();
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(r->transform());
    auto* cr = child->AddComponent<Recorder>();
    cr->label = "c";
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    t.Step();
    Take();
    // Only requests the destruction. The next Step carries it out for the whole tree: OnDisable
    // for parent and child first, then OnDestroy in the same order.
    Object::Destroy(r->gameObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("r.OnDisable", "c.OnDisable", "r.OnDestroy", "c.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(childRef);  // children go with their parent
    EXPECT_EQ(t.engine().scenes().activeScene().objectCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyAndComponentDestroy) {
    auto* r = t.Spawn<Recorder>();
    Ref<GameObject> go(r->gameObject());
    // The delay counts engine time: after 0.4 s the object is still there, after 0.4 + 0.2 = 0.6 s
    // it has passed 0.5 and is gone.
    Object::Destroy(go.get(), 0.5f);
    t.StepSeconds(0.4f);
    EXPECT_TRUE(go);
    t.StepSeconds(0.2f);
    EXPECT_FALSE(go);

    auto* keep = t.Spawn<Recorder>("keep");
    Ref<Recorder> comp(keep);
    // Destroying a component leaves its object alive, so "keep" can still be found but no longer
    // has a Recorder.
    Object::Destroy(keep);
    t.Step();
    EXPECT_FALSE(comp);
    ASSERT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(GameObject::Find("keep")->GetComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, ObjectsMadeOrDestroyedDuringAPass) {
    auto* victim = t.Spawn<Recorder>("victim");
    victim->label = "victim";
    victim->recordUpdates = true;
    // Must be made after the victim, or the victim would be destroyed before its second Update
    // could be journaled.
    auto* s = t.Spawn<Spawner>("spawner");
    s->victim = victim->gameObject();
    t.Step();
    Take();
    // Frame 2 runs in creation order: the victim updates, then the spawner destroys it and
    // creates "late", which joins the next pass; the doomed victim skips its LateUpdate.
    t.Step();
    auto frame = Take();
    // ("late" is labelled after its Awake/OnEnable ran, so those read "r".)
    EXPECT_THAT(frame, ElementsAre("victim.Update", "r.Awake", "r.OnEnable", "victim.OnDisable",
                                   "victim.OnDestroy"));
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("late.Start", "late.Update", "late.LateUpdate"));
}

TEST_F(Lifecycle, SceneLoadOrderAndExecutionOrder) {
    // "splash" comes first in the file, yet "app" is expected to wake and start ahead of it, so
    // EarlyRecorder's place in the execution order has to outrank file order.
    t.WriteContent("Scenes/Level.json", R"({
        "roots": [
            {"name": "splash", "components": [{"type": "Recorder", "label": "splash"}]},
            {"name": "app", "components": [{"type": "EarlyRecorder", "label": "app"}]}
        ]})");
    auto* old = t.Spawn<Recorder>("old");
    old->label = "old";
    auto* keeper = t.Spawn<Recorder>("keeper");
    keeper->label = "keeper";
    Object::DontDestroyOnLoad(keeper->gameObject());
    t.Step();
    Take();
    // The handlers write to the same journal as the hooks, which fixes the scene events' place
    // among them.
    SceneManager::sceneLoaded().Add([](Scene& s, LoadSceneMode) { Journal().push_back("loaded:" + s.name()); });
    SceneManager::sceneUnloaded().Add([](Scene& s) { Journal().push_back("unloaded:" + s.name()); });
    SceneManager::LoadScene("Level");
    EXPECT_TRUE(Take().empty());  // nothing until the end of the frame
    t.Step();
    // The old scene is torn down completely before anything in the new one wakes, and "loaded"
    // follows the last OnEnable. The keeper adds no line, as it is neither disabled nor destroyed.
    EXPECT_THAT(Take(), ElementsAre("old.OnDisable", "old.OnDestroy", "unloaded:Untitled", "app.Awake",
                                    "app.OnEnable", "splash.Awake", "splash.OnEnable", "loaded:Level"));
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("app.Start", "splash.Start"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("old"), nullptr);
}

TEST_F(Lifecycle, InstantiateRunsAwakeBeforeReturning) {
    GameObject* original = GameObject::Create("unit");
    // Switched off before the Recorder is added, so the original never wakes and every journaled
    // line comes from the copy. The label is set early enough to be copied and to show in the
    // copy's Awake.
    original->SetActive(false);
    original->AddComponent<Recorder>()->label = "copy";
    GameObject* copy = Instantiate(original, Vector3(1, 2, 3), Quaternion::identity());
    EXPECT_TRUE(Take().empty());  // the original was inactive, so is the copy
    copy->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("copy.Awake", "copy.OnEnable"));
    EXPECT_EQ(copy->name(), "unit(Clone)");
    EXPECT_TRUE(copy->transform()->position() == Vector3(1, 2, 3));
    EXPECT_NE(copy->GetInstanceID(), original->GetInstanceID());
}

TEST_F(Lifecycle, ExceptionsInHooksAreLoggedNotFatal) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    t.Spawn<Thrower>();
    // Steps twice, so the engine also has to carry on after the first throw; an exception escaping
    // from Step would fail the test.
    t.Step(2);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "boom"));
}
