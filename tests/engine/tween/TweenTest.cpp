/*
 * Checks tweens frame by frame: timing, loops, delays, callbacks, killing, lost targets, value
 * types and faulty input. A tween begins to count in the first frame that starts after it was
 * made. At 1/60 s a frame the durations turn into whole frames, and Note and Take record and fetch
 * callbacks with the frame they ran in. A Tween or Sequence handle stays usable after its tween is
 * over; calls on it then have no effect, which several checks rely on.
 */
#include <stdexcept>
#include <utility>

#include "TweenTestSupport.h"
#include "engine/core/Component.h"

using namespace engine;
using ::testing::ElementsAre;
using zorby_test::X;
using zorby_test::Y;

namespace {

class Tweening : public zorby_test::TweenFixture {};

// Runs `action` in its first Update.
class UpdateOnce : public Behaviour {
public:
    std::function<void()> action;
    void Update() override {
        // The exchange empties the member before the call, so the function runs once, and what is
        // being run is a temporary that lives until the call returns.
        if (action) std::exchange(action, nullptr)();
    }
};

}  // namespace

TEST_F(Tweening, ReachesTheExactEndValueInTheFrameItEnds) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Tween linear = Tweens::MoveX(a, 10, 0.5f).SetEase(Ease::Linear).OnComplete(Note("done"));
    Tweens::MoveX(b, 10, 0.5f);  // out-quad by default
    t.Step();
    EXPECT_NEAR(X(a), 10.0f / 30, 1e-4);
    t.Step(14);
    EXPECT_NEAR(X(a), 5.0f, 1e-4);
    // Out-quad at half time: 1 - 0.5 * 0.5 = 0.75 of the way to 10.
    EXPECT_NEAR(X(b), 7.5f, 1e-4);
    t.Step(14);
    EXPECT_NEAR(X(a), 29 * 10.0f / 30, 1e-3);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(linear.IsActive());
    t.Step();
    // An exact comparison: the last frame must give the end value itself, not a sum or blend that
    // comes close.
    EXPECT_EQ(X(a), 10.0f);
    EXPECT_EQ(X(b), 10.0f);
    EXPECT_THAT(Take(), ElementsAre("30:done"));
    EXPECT_FALSE(linear.IsActive());
    t.Step(5);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, OneMadeDuringAFrameStartsCountingInTheNextTick) {
    Transform* a = Node();
    auto* maker = t.Spawn<UpdateOnce>();
    maker->action = [&] { Tweens::MoveX(a, 6, 0.1f).SetEase(Ease::Linear).OnComplete(Note("done")); };
    t.Step();  // made in Update, before this frame's tween tick
    EXPECT_EQ(X(a), 0.0f);
    t.Step();
    // Frame 1 gave no movement, so progress starts here with 1/6 of 6, and the 6 frames end at
    // frame 7.
    EXPECT_NEAR(X(a), 1.0f, 1e-4);
    t.Step(5);
    EXPECT_EQ(X(a), 6.0f);
    EXPECT_THAT(Take(), ElementsAre("7:done"));
}

TEST_F(Tweening, ADelayPostponesTheStartAndTheStartValueIsReadThen) {
    Transform* a = Node();
    Tween tw = Tweens::MoveX(a, 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnStart(Note("start")).OnComplete(
        Note("done"));
    t.Step(10);
    a->set_position({4, 0, 0});  // moved while the tween waits: it starts from here
    // Waiting takes 15 frames, and the start is read in the 15th, when X is 4. Halfway, at frame
    // 30, X is 4 + 0.5 * 6 = 7.
    t.Step(5);
    EXPECT_THAT(Take(), ElementsAre("15:start"));
    EXPECT_EQ(X(a), 4.0f);
    t.Step(15);
    EXPECT_NEAR(X(a), 7.0f, 1e-3);
    t.Step(15);
    EXPECT_EQ(X(a), 10.0f);
    EXPECT_THAT(Take(), ElementsAre("45:done"));
}

TEST_F(Tweening, UnscaledTweensRunOnWhileGameTimeStands) {
    Transform* scaled = Node("scaled");
    Transform* real = Node("real");
    Tween s = Tweens::MoveX(scaled, 1, 0.5f).SetEase(Ease::Linear);
    Tweens::MoveX(real, 1, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    Time::set_timeScale(0.0f);
    t.Step(30);
    EXPECT_EQ(X(scaled), 0.0f);
    EXPECT_EQ(X(real), 1.0f);
    EXPECT_TRUE(s.IsActive());
    // At double speed the 0.5 s take 15 frames. Nothing was counted during the standstill, so 7
    // frames give 7/15.
    Time::set_timeScale(2.0f);
    t.Step(7);
    EXPECT_NEAR(X(scaled), 7.0f / 15, 1e-4);
    t.Step(8);
    EXPECT_EQ(X(scaled), 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST(TweenLoops, CyclesRestartOrPlayBack) {
    // A 6-frame move from 0 to 6, linear: one unit per frame.
    struct Case {
        const char* what;
        // -1 repeats without end; 0 is treated as a single play.
        int loops;
        LoopType type;
        int frames;
        float x;
        // Cycles finished by then, which is how often OnStepComplete must have run.
        int steps;
        bool done;
    };
    // Divide the frames by 6: 100 is 16 cycles and 4 frames, and after an even number of cycles a
    // yoyo runs forward again, so X is 4. After 8 frames it is 2 frames into the way back: 6 - 2 =
    // 4.
    const Case cases[] = {
        {"restart, inside the second cycle", 3, LoopType::Restart, 9, 3, 1, false},
        {"restart, at a boundary the new cycle shows", 3, LoopType::Restart, 12, 0, 2, false},
        {"restart ends on the end value", 3, LoopType::Restart, 18, 6, 3, true},
        {"yoyo turns on the end value", 2, LoopType::Yoyo, 6, 6, 1, false},
        {"yoyo on its way back", 2, LoopType::Yoyo, 8, 4, 1, false},
        {"yoyo ends on the start value", 2, LoopType::Yoyo, 12, 0, 2, true},
        {"endless yoyo keeps going", -1, LoopType::Yoyo, 100, 4, 16, false},
        {"no loop count plays once", 0, LoopType::Yoyo, 6, 6, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TestEngine e;
        Transform* a = GameObject::Create("a")->transform();
        int steps = 0;
        bool done = false;
        Tween tw = Tweens::MoveX(a, 6, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] {
            ++steps;
        }).OnComplete([&] { done = true; });
        e.Step(c.frames);
        EXPECT_NEAR(X(a), c.x, 1e-3);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(tw.IsActive(), !c.done);
    }
}

TEST_F(Tweening, KillStopsWhereItIsAndCompleteLandsOnTheEnd) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Transform* c = Node("c");
    Tween ta = Tweens::MoveX(a, 6, 0.5f).SetEase(Ease::Linear).OnComplete(Note("a"));
    Tween tb = Tweens::MoveX(b, 6, 0.5f).SetEase(Ease::Linear).OnComplete(Note("b"));
    Tween tc = Tweens::MoveX(c, 6, 0.1f).SetEase(Ease::Linear).SetLoops(-1).OnStepComplete(Note("c-step")).OnComplete(
        Note("c"));
    t.Step(9);  // c is 3 frames into its second cycle
    EXPECT_THAT(Take(), ElementsAre("6:c-step"));
    // A plain Kill leaves X at 9/30 of 6 = 1.8 and runs no OnComplete; Kill(true) jumps to the end
    // and does run it.
    ta.Kill();
    tb.Kill(true);
    tc.Complete();  // endless: ends with the cycle it is in
    EXPECT_FALSE(ta.IsActive() || tb.IsActive() || tc.IsActive());
    EXPECT_NEAR(X(a), 1.8f, 1e-4);
    EXPECT_EQ(X(b), 6.0f);
    EXPECT_EQ(X(c), 6.0f);
    // For the endless tween the cycle it is in closes first, hence c-step before c in the same
    // frame.
    EXPECT_THAT(Take(), ElementsAre("9:b", "9:c-step", "9:c"));
    t.Step(30);
    EXPECT_NEAR(X(a), 1.8f, 1e-4);
    EXPECT_EQ(X(c), 6.0f);
    EXPECT_TRUE(Take().empty());
    // Dead handles and empty handles do nothing.
    ta.Kill(true);
    tb.Complete();
    Tween().Kill(true);
    EXPECT_TRUE(Take().empty());
    EXPECT_NEAR(X(a), 1.8f, 1e-4);
}

TEST_F(Tweening, CompletingAtOnceBeforeTheFirstTick) {
    // A newcomer snapped into place: made and completed in the same frame.
    Transform* a = Node();
    a->set_position({1, 0, 0});
    Tween tw = Tweens::Move(a, {3, 4, 5}, 0.4f).OnStart(Note("start")).OnComplete(Note("done"));
    // Complete has to start the tween itself here, so OnStart still comes before OnComplete, both
    // in frame 0.
    tw.Complete();
    EXPECT_TRUE(a->position() == Vector3(3, 4, 5));
    EXPECT_THAT(Take(), ElementsAre("0:start", "0:done"));
    t.Step(30);
    EXPECT_TRUE(a->position() == Vector3(3, 4, 5));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Tweening, CallbacksRunInOrder) {
    Transform* a = Node();
    Tweens::MoveX(a, 1, 2 * Time::kFixedStep)
        .SetLoops(2)
        .OnStart(Note("start"))
        .OnUpdate(Note("update"))
        .OnStepComplete(Note("step"))
        .OnComplete(Note("complete"));
    t.Step(6);
    // At the turn between cycles the step is reported before the update, while in the last frame
    // the update comes first, then step and complete.
    EXPECT_THAT(Take(), ElementsAre("1:start", "1:update", "2:step", "2:update", "3:update", "4:update", "4:step",
                                    "4:complete"));
}

TEST_F(Tweening, KillingAndCompletingFromCallbacksIsSafe) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Transform* c = Node("c");
    Transform* d = Node("d");
    int updates = 0;
    Tween ta;
    ta = Tweens::MoveX(a, 6, 0.1f).SetEase(Ease::Linear).OnUpdate([&] {
        // Complete runs OnUpdate again inside this call. The count is 4 by then, so the test for 3
        // fails and the nesting stops.
        if (++updates == 3) ta.Complete();
    }).OnComplete([&] {
        Note("a")();
        ta.Kill(true);  // already over: a no-op
        ta.Complete();
    });
    Tween tb, tc;
    tb = Tweens::MoveX(b, 6, 0.1f).SetEase(Ease::Linear).OnStart([&] {
        // Killed in OnStart, before its first value is set, so X(b) stays 0.
        tb.Kill();
        tc.Kill();  // later in the tick: it does not move this frame
        Tweens::MoveX(d, 6, 0.1f).SetEase(Ease::Linear).OnStart(Note("d"));
    });
    tc = Tweens::MoveX(c, 6, 0.1f).SetEase(Ease::Linear);
    t.Step(3);
    EXPECT_EQ(X(a), 6.0f);
    EXPECT_EQ(updates, 4);  // the completion rendered once more
    EXPECT_EQ(X(b), 0.0f);
    EXPECT_EQ(X(c), 0.0f);
    EXPECT_FALSE(tb.IsActive() || tc.IsActive());
    // Made during frame 1's tick, d started in frame 2.
    EXPECT_NEAR(X(d), 2.0f, 1e-4);
    EXPECT_THAT(Take(), ElementsAre("2:d", "3:a"));
}

TEST_F(Tweening, CallbacksThatHoldTheirOwnHandleAreLetGo) {
    Transform* a = Node();
    Tween tw = Tweens::MoveX(a, 1, 0.1f);
    // The tween keeps the callback and the callback keeps a handle to the tween, so the two could
    // hold each other alive unless callbacks are let go when it ends.
    tw.OnComplete([tw] { (void)tw.IsActive(); });
    Sequence s = Sequence::Create();
    s.Append(Tweens::MoveY(a, 1, 0.1f)).OnUpdate([s] { (void)s.IsActive(); });
    Sequence killed = Sequence::Create();
    // Here the end comes from inside the callback itself, which must stay valid while it runs and
    // be freed afterwards. The lambda is mutable because a captured copy is const otherwise.
    killed.AppendInterval(1.0f).OnStart([killed]() mutable { killed.Kill(); });
    // Weak pointers watch the cores without keeping them; the handles held by the test are emptied
    // below so that they do not count.
    std::weak_ptr<TweenCore> tweenCore = tw.core(), seqCore = s.core(), killedCore = killed.core();
    tw = Tween();
    s = Sequence();
    killed = Sequence();
    t.Step(6);
    EXPECT_TRUE(tweenCore.expired());
    EXPECT_TRUE(seqCore.expired());
    EXPECT_TRUE(killedCore.expired());
}

TEST_F(Tweening, ATweenWhoseTargetIsDestroyedDiesQuietly) {
    Transform* a = Node("doomed");
    Transform* late = Node("late");
    int sets = 0, reads = 0;
    Tween tw = Tweens::To(
                   a, [a] { return a->position().x; },
                   [a, &sets](float v) {
                       ++sets;
                       a->set_position({v, 0, 0});
                   },
                   10.0f, 1.0f)
                   .OnComplete(Note("a"));
    // The getter counts its calls. A delayed tween reads its start value when the delay is over,
    // so a target lost before that means no read at all.
    Tween waiting = Tweens::To(
                        late, [&] { return float(++reads); }, [](float) {}, 1.0f, 1.0f)
                        .SetDelay(0.5f).OnStart(Note("late"));
    Sequence s = Sequence::Create();
    s.Append(Tweens::Scale(a, 2, 0.5f)).AppendCallback(Note("seq-callback")).OnComplete(Note("seq"));
    Sequence bound = Sequence::Create();
    // An interval and a callback animate nothing, so SetTarget is what ties this sequence to an
    // object's life.
    bound.AppendInterval(0.5f).AppendCallback(Note("bound")).SetTarget(late->gameObject());
    t.Step(10);
    Object::Destroy(a->gameObject());
    Object::Destroy(late->gameObject());
    t.Step();  // the objects go at the end of this frame
    int setsBefore = sets;
    t.Step(60);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(tw.IsActive() || waiting.IsActive() || s.IsActive() || bound.IsActive());
    tw.Kill(true);
    s.Complete();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Problems(), 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Tweening, KillingEveryTweenOfATarget) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Tween move = Tweens::MoveX(a, 1, 1);
    Tween scale = Tweens::Scale(a, 2, 1);
    Tween other = Tweens::MoveX(b, 1, 1).OnComplete(Note("b"));
    Sequence s = Sequence::Create();
    s.AppendInterval(0.2f).Append(Tweens::MoveY(a, 1, 1));
    t.Step(2);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The three are move, scale and s, which counts though its MoveY is still behind the 0.2 s
    // interval.
    EXPECT_EQ(Tweens::Kill(a), 3);  // the sequence counts: a tween in it animates a
    EXPECT_FALSE(move.IsActive() || scale.IsActive() || s.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::Kill(b->gameObject()), 0);  // the tween's target is the transform
    Sequence blink = Sequence::Create();
    blink.AppendInterval(0.5f).AppendCallback(Note("blink")).SetTarget(b->gameObject());
    EXPECT_EQ(Tweens::Kill(b->gameObject()), 1);
    EXPECT_FALSE(blink.IsActive());
    // With true the tween found is completed: other jumps to its end and its callback runs.
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_EQ(X(b), 1.0f);
    EXPECT_THAT(Take(), ElementsAre("2:b"));
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(Tweening, RelativeEndsAndTransformShortcuts) {
    Transform* parent = Node("parent");
    parent->set_position({0, 5, 0});
    Transform* child = Node("child");
    child->SetParent(parent, false);
    child->set_localPosition({0, 1, 0});
    // Relative adds to the start: local Y goes from 1 to 1 + 2 = 3, and the parent at 5 makes it 8
    // in the world.
    Tweens::LocalMoveY(child, 2, 0.1f).SetRelative();
    Tweens::Scale(child, 3, 0.1f);
    Transform* mover = Node("mover");
    Tweens::MoveX(mover, 2, 0.1f);
    Tweens::MoveZ(mover, -1, 0.1f);  // axes tween side by side
    Transform* looker = Node("looker");
    looker->set_position({1, 0, 1});
    Tweens::LookAt(looker, {2, 0, 1}, 0.1f);
    t.Step(6);
    EXPECT_EQ(child->localPosition().y, 3.0f);
    EXPECT_EQ(child->position().y, 8.0f);
    EXPECT_TRUE(child->localScale() == Vector3(3, 3, 3));
    EXPECT_TRUE(mover->position() == Vector3(2, 0, -1));
    EXPECT_TRUE((looker->forward() - Vector3::right()).sqrMagnitude() < 1e-8f);
}

TEST_F(Tweening, EulerRotationsTurnBeyondAFullCircle) {
    Transform* spin = Node("spin");
    Transform* shortWay = Node("short");
    Transform* byQuat = Node("quat");
    // Euler mode runs the angles themselves, 720 in 60 frames or 12 degrees a frame: 180 at frame
    // 15, 360 at 30, 540 at 45. A blend between the end rotations would not turn at all, as 720
    // degrees equals none.
    Tweens::LocalRotate(spin, {0, 720, 0}, 1.0f, RotateMode::Euler).SetEase(Ease::Linear);
    Tweens::Rotate(shortWay, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);  // the short way is -90
    Tweens::Rotate(byQuat, Quaternion::Euler(0, 90, 0), 0.5f).SetRelative().SetEase(Ease::Linear);
    t.Step(15);
    EXPECT_TRUE(spin->localRotation() == Quaternion::Euler(0, 180, 0));
    t.Step(15);
    EXPECT_TRUE(spin->localRotation() == Quaternion::Euler(0, 0, 0));  // one full turn
    EXPECT_TRUE(shortWay->rotation() == Quaternion::Euler(0, -45, 0));
    EXPECT_TRUE(byQuat->rotation() == Quaternion::Euler(0, 90, 0));
    t.Step(15);
    EXPECT_TRUE(spin->localRotation() == Quaternion::Euler(0, 180, 0));
    t.Step(15);
    EXPECT_TRUE(spin->localRotation() == Quaternion::identity());
    EXPECT_TRUE(shortWay->rotation() == Quaternion::Euler(0, 270, 0));
}

TEST_F(Tweening, GenericValuesOfEveryKind) {
    struct Holder : Behaviour {
        int count = 0;
        Color tint = Color::white();
        Vector2 anchor;
        float alpha = 0.1f;
    };
    auto* h = t.Spawn<Holder>();
    // The value type follows from the getter and setter. For int the blend has to become a whole
    // number, and a 3 that arrives as 2.9999 must not be cut to 2.
    Tweens::To(h, [h] { return h->count; }, [h](int v) { h->count = v; }, 10, 10 * Time::kFixedStep)
        .SetEase(Ease::Linear);
    Tweens::To(h, [h] { return h->tint; }, [h](Color c) { h->tint = c; }, Color::clear(), 0.1f).SetEase(Ease::Linear);
    Tweens::To(h, [h] { return h->anchor; }, [h](Vector2 v) { h->anchor = v; }, Vector2(0, 630), 0.1f).SetRelative();
    Tweens::To(h, [h] { return h->alpha; }, [h](float a) { h->alpha = a; }, 0.7f, 0.1f)
        .SetEase([](float p) { return p * p; });
    t.Step(3);
    EXPECT_EQ(h->count, 3);
    EXPECT_TRUE(h->tint == Color(0.5f, 0.5f, 0.5f, 0.5f));
    // The custom curve gives 0.5 * 0.5 = 0.25 of the way from 0.1 to 0.7.
    EXPECT_NEAR(h->alpha, 0.1f + 0.6f * 0.25f, 1e-5);
    t.Step(7);
    EXPECT_EQ(h->count, 10);
    EXPECT_EQ(h->tint.a, 0.0f);
    EXPECT_EQ(h->anchor.y, 630.0f);
    EXPECT_EQ(h->alpha, 0.7f);
}

TEST_F(Tweening, BadInputIsLoggedAndFallsBack) {
    Transform* a = Node();
    // The chained calls run on an empty handle and must have no effect; its label is not in the
    // records below.
    Tween none = Tweens::Move(nullptr, {1, 1, 1}, 1).SetEase(Ease::Linear).SetLoops(2).OnComplete(Note("none"));
    EXPECT_FALSE(none);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "missing target"));
    EXPECT_FALSE(Tweens::To(a, nullptr, [](float) {}, 1.0f, 1.0f));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "getter and a setter"));

    Tween negative = Tweens::MoveX(a, 5, -1.0f).OnComplete(Note("negative"));  // reads as 0
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "duration of -1"));
    // Cycles of no length, repeated without end, would leave the tick nothing to stop at, so it is
    // played once instead.
    Tween spinning = Tweens::MoveY(a, 2, 0.0f).SetLoops(-1).OnComplete(Note("spinning"));
    // Comparisons with NaN are false, so a plain check for a negative delay would let it through;
    // it reads as no delay.
    Tween delayed = Tweens::MoveZ(a, 3, 0.1f).SetDelay(std::nanf("")).SetLoops(-7).OnStepComplete(Note("z"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "delay of nan"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "-7 tween loops read as endless"));
    t.Step();
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "endless tween of no length plays once"));
    EXPECT_EQ(X(a), 5.0f);
    EXPECT_EQ(Y(a), 2.0f);
    EXPECT_THAT(Take(), ElementsAre("1:negative", "1:spinning"));
    delayed.SetDelay(1.0f);  // too late: it is playing
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "delay of a tween that is playing"));
    t.Step(5);
    EXPECT_THAT(Take(), ElementsAre("6:z"));  // started without a delay, and loops on
    EXPECT_TRUE(delayed.IsActive());
}

TEST_F(Tweening, ACallbackThatThrowsStopsOnlyItsTween) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    // Throws in its first frame, with good made after it; the exception must neither escape Step
    // nor keep good from reaching its end.
    Tween bad = Tweens::MoveX(a, 1, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); });
    Tween good = Tweens::MoveX(b, 1, 0.1f);
    t.Step(6);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "boom"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(X(b), 1.0f);
    EXPECT_FALSE(good.IsActive());
}
