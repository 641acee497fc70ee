/*
 * Plays tween sequences and checks positions, scales and callback order at chosen frames. A frame
 * is 1/60 s, so 0.1 s is 6 frames, and the expected numbers follow from laying the steps out on a
 * timeline by hand. Note gives a callback that records its label with the frame, and Take hands
 * back the records since the last Take. The engine clock runs on through a test, so sequences made
 * later report later frames.
 */
#include "TweenTestSupport.h"

using namespace engine;
using ::testing::ElementsAre;
using zorby_test::X;
using zorby_test::Y;

namespace {
class Sequences : public zorby_test::TweenFixture {};
}  // namespace

TEST_F(Sequences, AJoinAndAYoyoLoopReachTheirEndValuesOnTime) {
    Transform* a = Node();
    Sequence s = Sequence::Create();
    s.Append(Tweens::MoveX(a, 1, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::Scale(a, 2, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::MoveY(a, 1, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete(Note("turn"))
        .OnComplete(Note("done"));
    // One cycle: the scale runs beside the X move from 0, and the Y move follows at 0.5. The two
    // loops are not counted in.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    t.Step(15);
    EXPECT_TRUE(a->localScale() == Vector3(2, 2, 2));
    EXPECT_NEAR(X(a), 0.5f, 1e-4);
    t.Step(15);
    EXPECT_EQ(X(a), 1.0f);
    EXPECT_EQ(Y(a), 0.0f);
    t.Step(15);
    EXPECT_NEAR(Y(a), 0.5f, 1e-4);
    t.Step(15);  // frame 60: the forward pass ends
    EXPECT_EQ(Y(a), 1.0f);
    EXPECT_THAT(Take(), ElementsAre("60:turn"));
    t.Step(30);  // back through the second move
    EXPECT_EQ(Y(a), 0.0f);
    EXPECT_EQ(X(a), 1.0f);
    t.Step(15);
    // Time 0.25 on the way back is exactly where the scale ended going forward, so it still shows
    // 2 and shrinks in the last 15 frames.
    EXPECT_TRUE(a->localScale() == Vector3(2, 2, 2));
    EXPECT_NEAR(X(a), 0.5f, 1e-4);
    EXPECT_TRUE(s.IsActive());
    t.Step(15);  // frame 120: back at the start
    EXPECT_EQ(X(a), 0.0f);
    EXPECT_EQ(Y(a), 0.0f);
    EXPECT_TRUE(a->localScale() == Vector3::one());
    EXPECT_THAT(Take(), ElementsAre("120:turn", "120:done"));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, IntervalsCallbacksInsertsAndPrependsLandAtTheirTimes) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Sequence s = Sequence::Create();
    s.AppendCallback(Note("a"))
        .AppendInterval(0.1f)
        .Append(Tweens::MoveX(a, 1, 0.1f).OnComplete(Note("x-done")))
        .AppendCallback(Note("b"))
        .Insert(0.05f, Tweens::MoveY(b, 1, 0.1f))
        .InsertCallback(0.15f, Note("c"))
        .Prepend(Tweens::Scale(a, 2, 0.1f))  // everything else moves back by 0.1 s
        .OnStart(Note("start"))
        .OnComplete(Note("done"));
    // After the shift: a at 0.1, MoveY from 0.15 to 0.25, c at 0.25, MoveX from 0.2 to 0.3, b at
    // 0.3. In frames that is 6, 9 to 15, 15, 12 to 18 and 18.
    EXPECT_FLOAT_EQ(s.Duration(), 0.3f);
    t.Step(6);
    EXPECT_TRUE(a->localScale() == Vector3(2, 2, 2));
    EXPECT_EQ(Y(b), 0.0f);
    t.Step(6);
    EXPECT_NEAR(Y(b), 0.75f, 1e-4);  // out-quad, half way
    EXPECT_EQ(X(a), 0.0f);
    t.Step(6);
    EXPECT_EQ(X(a), 1.0f);
    EXPECT_EQ(Y(b), 1.0f);
    // Three things fall on frame 18 and keep their order: the tween's own callback, the one
    // appended after it, then the sequence's.
    EXPECT_THAT(Take(), ElementsAre("1:start", "6:a", "15:c", "18:x-done", "18:b", "18:done"));
}

TEST_F(Sequences, RestartLoopsPutTheStartValuesBack) {
    // A pointing hand: wait, glide over, shrink away, rest; then again from the start.
    Transform* hand = Node();
    int moves = 0;
    Sequence s = Sequence::Create();
    s.AppendInterval(0.1f)
        .Append(Tweens::MoveX(hand, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { ++moves; }))
        .Append(Tweens::Scale(hand, 0, 0.05f))
        .AppendInterval(0.1f)
        .SetLoops(3)
        .OnStart(Note("start"))
        .OnStepComplete(Note("again"))
        .OnComplete(Note("done"));
    // One cycle is 0.45 s, or 27 frames, and frame 26 is in the closing rest.
    t.Step(26);
    EXPECT_EQ(X(hand), 1.0f);
    EXPECT_TRUE(hand->localScale() == Vector3::zero());
    t.Step();  // frame 27: the second cycle begins
    EXPECT_EQ(X(hand), 0.0f);
    EXPECT_TRUE(hand->localScale() == Vector3::one());
    t.Step(12);
    // Frame 39 is 0.2 s into the cycle: 0.1 s of waiting and half of the 0.2 s glide.
    EXPECT_NEAR(X(hand), 0.5f, 1e-4);
    t.Step(42);  // frame 81
    // Frame 81 is 3 x 27. With no further cycle to show, the end values stay.
    EXPECT_EQ(X(hand), 1.0f);
    EXPECT_TRUE(hand->localScale() == Vector3::zero());
    EXPECT_EQ(moves, 3);
    EXPECT_THAT(Take(), ElementsAre("1:start", "27:again", "54:again", "81:again", "81:done"));
}

TEST_F(Sequences, CompleteAndKill) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Sequence done = Sequence::Create();
    done.AppendCallback(Note("first"))
        .Append(Tweens::MoveX(a, 2, 0.5f))
        .AppendCallback(Note("middle"))
        .Append(Tweens::MoveY(a, 3, 0.5f).OnComplete(Note("y")))
        .AppendCallback(Note("last"))
        .OnComplete(Note("done"));
    Sequence killed;
    killed = Sequence::Create();
    killed.Append(Tweens::MoveX(b, 1, 0.1f))
        .AppendCallback([&] { killed.Kill(); })
        .Append(Tweens::MoveY(b, 1, 0.1f))
        .AppendCallback(Note("never"))
        .OnComplete(Note("never"));
    t.Step(6);
    EXPECT_THAT(Take(), ElementsAre("1:first"));
    // The rest plays out within this call: the remaining callbacks fire in timeline order, with
    // the current frame number.
    done.Complete();
    EXPECT_EQ(X(a), 2.0f);
    EXPECT_EQ(Y(a), 3.0f);
    EXPECT_THAT(Take(), ElementsAre("6:middle", "6:y", "6:last", "6:done"));
    EXPECT_EQ(X(b), 1.0f);
    EXPECT_FALSE(killed.IsActive());
    t.Step(20);
    // A kill from inside a callback cuts off the steps after it, and OnComplete does not run.
    EXPECT_EQ(Y(b), 0.0f);
    EXPECT_TRUE(Take().empty());

    // An endless sequence completes with the cycle it is in.
    Sequence endless = Sequence::Create();
    endless.Append(Tweens::MoveX(a, 5, 0.1f)).AppendCallback(Note("lap")).SetLoops(-1);
    t.Step(9);
    endless.Kill(true);
    EXPECT_EQ(X(a), 5.0f);
    // Made at frame 26, it laps at 32 and is 3 frames into the next lap when Kill(true) finishes
    // that one at 35.
    EXPECT_THAT(Take(), ElementsAre("32:lap", "35:lap"));
}

TEST_F(Sequences, OwnTheirTweensAndRefuseLateChanges) {
    Transform* a = Node("a");
    Transform* b = Node("b");
    Tween inner = Tweens::MoveX(a, 1, 0.1f);
    Tween playing = Tweens::MoveX(b, 1, 0.5f);
    Sequence s = Sequence::Create();
    s.Append(inner).Append(Tweens::MoveY(a, 1, 0.1f));
    Sequence other = Sequence::Create();
    other.Append(inner);  // already placed
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "already in a sequence"));
    s.Append(s);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "cannot hold itself"));
    t.Step();
    EXPECT_TRUE(inner.IsActive());
    inner.Kill();  // only through the sequence
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "through its sequence"));
    s.Append(playing);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "sequence that has started"));
    Sequence late = Sequence::Create();
    late.Append(playing);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "already playing"));
    t.Step(11);
    EXPECT_EQ(X(a), 1.0f);  // the refused kill left it running
    EXPECT_EQ(Y(a), 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(inner.IsActive());
    // Earlier warnings stay in the log, so the count is compared instead of searching the text.
    int warnings = t.log().Count(LogLevel::Warning);
    inner.Kill();  // its sequence is over: nothing to stop, nothing to say
    EXPECT_EQ(t.log().Count(LogLevel::Warning), warnings);
    EXPECT_TRUE(playing.IsActive());  // on its own, unaffected
    EXPECT_NEAR(X(b), 0.64f, 1e-4);  // out-quad at 12 of 30 frames
}

TEST_F(Sequences, NestedSequencesPlayOnRealTime) {
    Transform* a = Node();
    Sequence inner = Sequence::Create();
    inner.Append(Tweens::MoveX(a, 1, 0.1f)).Append(Tweens::MoveY(a, 1, 0.1f)).OnComplete(Note("inner"));
    Sequence outer = Sequence::Create();
    outer.Append(inner).Append(Tweens::Scale(a, 3, 0.1f)).SetUnscaled().OnComplete(Note("outer"));
    Time::set_timeScale(0.0f);
    // Just the outer sequence is set unscaled; the inner one runs on its clock and so moves at
    // time scale 0 too.
    t.Step(12);
    EXPECT_EQ(X(a), 1.0f);
    EXPECT_EQ(Y(a), 1.0f);
    EXPECT_TRUE(a->localScale() == Vector3::one());
    t.Step(6);
    EXPECT_TRUE(a->localScale() == Vector3(3, 3, 3));
    EXPECT_THAT(Take(), ElementsAre("12:inner", "18:outer"));
    EXPECT_FALSE(inner.IsActive());
}
