// The behaviour-tree library frame by frame: every node kind's rules in one table of traced
// runs, the blackboard's reads, the tree driver, and the development object in a scene.
#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/bt/BTAction.h"
#include "game/bt/BTParallel.h"
#include "game/bt/BTPrecondition.h"
#include "game/bt/BTPrioritySelector.h"
#include "game/bt/BTSequence.h"
#include "game/bt/BTTestController.h"
#include "game/bt/BTTree.h"
#include "game/bt/Database.h"
#include "game/bt/ResetData.h"
#include "gtest/gtest.h"

using namespace brisko::BT;

namespace {

// An action that writes "a+" when entered, "a" for each execution and "a-" when exited, and
// ends on its n-th execution (0: it runs until it is cleared).
class Probe : public BTAction {
public:
    // The probe keeps a reference to the trace, so the string must outlive it. The name is
    // inherited, which is why it is set in the body and not in the initializer list.
    Probe(std::string n, int ticksToEnd, std::string& trace, std::shared_ptr<BTPrecondition> pre)
        : BTAction(std::move(pre)), mTicksToEnd(ticksToEnd), mTrace(trace) {
        name = std::move(n);
    }

protected:
    void Enter() override {
        mTrace += name + "+ ";
        // Each entry starts the count again, so a probe that has ended or been cleared needs its
        // full number of executions the next time.
        mExecuted = 0;
    }
    BTResult Execute() override {
        mTrace += name + " ";
        // With 0 the && stops before the increment and the result stays Running. With 2 the first
        // execution counts to 1 and goes on, and the second reaches 2 and ends.
        return mTicksToEnd > 0 && ++mExecuted >= mTicksToEnd ? BTResult::Ended : BTResult::Running;
    }
    void Exit() override { mTrace += name + "- "; }

private:
    int mTicksToEnd;
    int mExecuted = 0;
    std::string& mTrace;
};

// What a case builds its tree with and what its frames act on.
struct Kit {
    // Probes made by Act refer to this very kit's trace, so a kit must stay where it is once it
    // has made one. Members are destroyed in reverse order, so root lets go of its nodes before
    // the trace is gone.
    std::shared_ptr<Database> db = std::make_shared<Database>();
    std::string trace;
    BTNode::Ptr root;

    BTNode::Ptr Act(const std::string& n, int ticksToEnd, std::shared_ptr<BTPrecondition> pre = nullptr) {
        return std::make_shared<Probe>(n, ticksToEnd, trace, std::move(pre));
    }
};

// Passes while the entry reads true. An entry nobody has written reads as false, so a gated node
// starts out blocked until a step sets it.
std::shared_ptr<BTPrecondition> Gate(const std::string& entry) {
    return std::make_shared<BTPreconditionBool>(entry, true);
}

// Builds a composite of type N from the trailing arguments and adds the children in list order.
// That order matters: a selector takes it as priority, and a sequence as the order to run in.
template <class N, class... A>
BTNode::Ptr Node(std::vector<BTNode::Ptr> children, A&&... args) {
    auto n = std::make_shared<N>(std::forward<A>(args)...);
    for (auto& c : children) n->AddChild(c);
    return n;
}

using Step = std::function<void(Kit&)>;

// The step runs long after the table is built, so it holds copies of the entry and the value. The
// type of the argument is the type stored: a float entry needs 3.0f, since 3.0 would be kept as a
// double and fail when read as a float.
template <class T>
Step Set(const std::string& entry, T value) {
    return [entry, value](Kit& k) { k.db->SetData(entry, value); };
}
// Has to stand above kCases, which copies it: objects at namespace scope in one source file are
// initialized in the order they are defined.
const Step ClearRoot = [](Kit& k) { k.root->Clear(); };

// One or more frames: what happens before the root's evaluation, then the expected record of
// each of them: the probes' trace, "=R"/"=E" for the root's tick or "=no" when it did not pass
// its evaluation, then the watched entries.
struct Frame {
    // Run once, before the first of the repeated frames, and after the trace is emptied, so an
    // exit they cause is part of that frame's record.
    std::vector<Step> before;
    std::string expect;
    int repeat = 1;
};

struct Case {
    const char* name;
    std::function<BTNode::Ptr(Kit&)> build;
    std::vector<Frame> frames;
    // Read as ints after the tick, so a watched entry must hold an int or nothing; any other type
    // would throw.
    std::vector<std::string> watch = {};  // int entries
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Within a case the tree and the blackboard live on from frame to frame, so each record depends on
// the ones before it and frames can't be reordered or dropped on their own.
const Case kCases[] = {
    {"FailingPreconditionStopsTheRootButDoesNotClearIt",
     [](Kit& k) { return k.Act("a", 0, Gate("go")); },
     {{{}, "=no"},  // never written: reads as false
      {{Set("go", true)}, "a+ a =R"},
      {{Set("go", false)}, "=no"},
      {{Set("go", true)}, "a =R"}}},
    {"EvaluationIntervalHoldsTheNodeBackBetweenEvaluations",
     [](Kit& k) {
         auto a = k.Act("a", 0);
         // Lies between 17/60 (about 0.283) and 18/60 (0.3), clear of both, so rounding in the
         // summed frame times can't move the frame that passes. The closing "=no" shows that the
         // wait starts over from that frame.
         a->interval = 0.29f;
         return a;
     },
     {{{}, "a+ a =R"},  // the first evaluation is never held back
      {{}, "=no", 17},  // 1/60 to 17/60 s after it
      {{}, "a =R"},     // 18/60 s after it
      {{}, "=no"}}},
    {"AndParallelWaitsForEveryChildAndStartsOverAfter",
     [](Kit& k) { return Node<BTParallel>({k.Act("a", 1), k.Act("b", 3)}, ParallelFunction::And); },
     {{{}, "a+ a a- b+ b =R"},
      {{}, "b =R"},  // a has ended and is not ticked again
      {{}, "b b- =E"},
      {{}, "a+ a a- b+ b =R"}}},
    {"AndParallelRunsOnlyWhenEveryChildMay",
     [](Kit& k) { return Node<BTParallel>({k.Act("a", 0), k.Act("b", 0, Gate("b.go"))}, ParallelFunction::And); },
     {{{}, "=no"}, {{Set("b.go", true)}, "a+ a b+ b =R"}}},
    {"OrParallelEndsWithTheFirstChildToEnd",
     [](Kit& k) { return Node<BTParallel>({k.Act("a", 0), k.Act("b", 1), k.Act("c", 0)}, ParallelFunction::Or); },
     {{{}, "a+ a b+ b b- =E"},  // c is not reached; a stays entered until the branch is cleared
      {{}, "a b+ b b- =E"},
      {{ClearRoot}, "a- a+ a b+ b b- =E"}}},
    {"FlexibleParallelRunsWhicheverMayAndEndsWhenNoneRuns",
     [](Kit& k) { return Node<BTParallelFlexible>({k.Act("a", 1, Gate("a.go")), k.Act("b", 2)}); },
     {{{}, "b+ b =R"},
      {{}, "b b- =E"},
      {{Set("a.go", true)}, "a+ a a- b+ b =R"},
      {{}, "a+ a a- b b- =E"}}},
    {"FlexibleParallelWithNoChildAbleToRunFails",
     [](Kit& k) { return Node<BTParallelFlexible>({k.Act("a", 0, Gate("a.go"))}); },
     {{{}, "=no"}, {{Set("a.go", true)}, "a+ a =R"}}},
    {"SelectorRunsTheHighestChildAndSwitchesWhenItChanges",
     [](Kit& k) { return Node<BTPrioritySelector>({k.Act("a", 0, Gate("a.go")), k.Act("b", 2)}); },
     {{{}, "b+ b =R"},
      {{Set("a.go", true)}, "b- a+ a =R"},  // the lower child is cleared as the higher takes over
      {{Set("a.go", false)}, "a- b+ b =R"},
      {{}, "b b- =E"},
      {{}, "b+ b =R"}}},
    {"SelectorWithNoChildAbleToRunClearsTheOneItRan",
     [](Kit& k) { return Node<BTPrioritySelector>({k.Act("a", 0, Gate("a.go"))}); },
     {{{Set("a.go", true)}, "a+ a =R"}, {{Set("a.go", false)}, "a- =no"}, {{Set("a.go", true)}, "a+ a =R"}}},
    {"SequenceMovesOnAsEachChildEndsAndEndsAfterTheLast",
     [](Kit& k) { return Node<BTSequence>({k.Act("a", 1), k.Act("b", 2)}); },
     {{{}, "a+ a a- =R"}, {{}, "b+ b =R"}, {{}, "b b- =E"}, {{}, "a+ a a- =R"}}},
    {"SequenceStartsOverWhenItsCurrentChildMayNotGoOn",
     [](Kit& k) { return Node<BTSequence>({k.Act("a", 1), k.Act("b", 0, Gate("b.go"))}); },
     {{{Set("b.go", true)}, "a+ a a- =R"},
      {{}, "b+ b =R"},
      {{Set("b.go", false)}, "b- =no"},
      {{Set("b.go", true)}, "a+ a a- =R"}}},
    {"SequenceWaitsForItsFirstChildToBeAbleToRun",
     [](Kit& k) { return Node<BTSequence>({k.Act("a", 1, Gate("a.go")), k.Act("b", 1)}); },
     {{{}, "=no"}, {{Set("a.go", true)}, "a+ a a- =R"}, {{Set("a.go", false)}, "b+ b b- =E"}}},
    {"BoolPreconditionAgainstFalsePassesOnAnUnwrittenEntry",
     [](Kit& k) { return k.Act("a", 0, std::make_shared<BTPreconditionBool>("hurt", false)); },
     {{{}, "a+ a =R"}, {{Set("hurt", true)}, "=no"}}},
    {"FloatPreconditionsCompareTheEntry",
     [](Kit& k) {
         // The bounds are strict: at 5.0 the entry is not below 1, not equal to 3 and not above 5,
         // so no child may run and the selector clears "eq".
         return Node<BTPrioritySelector>(
             {k.Act("lt", 0, std::make_shared<BTPreconditionFloat>("d", 1.0f, FloatFunction::LessThan)),
              k.Act("eq", 0, std::make_shared<BTPreconditionFloat>("d", 3.0f, FloatFunction::EqualTo)),
              k.Act("gt", 0, std::make_shared<BTPreconditionFloat>("d", 5.0f, FloatFunction::GreaterThan))});
     },
     {{{}, "lt+ lt =R"},  // unwritten reads as 0
      {{Set("d", 3.0f)}, "lt- eq+ eq =R"},
      {{Set("d", 5.0f)}, "eq- =no"},
      {{Set("d", 5.5f)}, "gt+ gt =R"}}},
    {"NullPreconditionsLookAtWhetherTheEntryHoldsAnything",
     [](Kit& k) {
         // An entry never written and one overwritten with an empty std::any both count as null,
         // so "none" runs in the first frame and again in the last.
         return Node<BTPrioritySelector>({k.Act("has", 0, std::make_shared<BTPreconditionNull>("t", NullFunction::NotNull)),
                                          k.Act("none", 0, std::make_shared<BTPreconditionNull>("t", NullFunction::Null))});
     },
     {{{}, "none+ none =R"},
      {{Set("t", std::string("enemy"))}, "none- has+ has =R"},
      {{Set("t", std::any())}, "has- none+ none =R"}}},
    {"ResetDataCopiesItsTargetOnEachTickAndAgainWhenCleared",
     [](Kit& k) {
         // The first tick copies 7 and ends, and the sequence moves on to "a". Raising maxHp to 9
         // changes nothing until the clear, which reaches the finished reset step as well as the
         // running child. The gate is shut by then, so the 9 can't come from a tick.
         return Node<BTSequence>({std::make_shared<ResetData<int>>("hp", CopyFrom{"maxHp"}, true), k.Act("a", 0)},
                                 Gate("go"));
     },
     {{{Set("go", true), Set("maxHp", 7), Set("hp", 1)}, "=R hp=7"},
      {{Set("maxHp", 9)}, "a+ a =R hp=7"},
      {{Set("go", false), ClearRoot}, "a- =no hp=9"}},
     {"hp"}},
    {"ResetDataWithoutShouldClearLeavesTheEntryOnClear",
     [](Kit& k) { return Node<BTSequence>({std::make_shared<ResetData<int>>("hp", 10, false), k.Act("a", 0)}, Gate("go")); },
     {{{Set("go", true), Set("hp", 1)}, "=R hp=10"}, {{Set("hp", 2)}, "a+ a =R hp=2"}, {{Set("go", false), ClearRoot}, "a- =no hp=2"}},
     {"hp"}},
    // Once held a sequence on itself for ever; it ends now, and its write still comes from clears.
    {"ResetDataWhenClearLetsTheSequenceEnd",
     [](Kit& k) {
         // In the last frame "a" has already exited, so the clear adds no "a-" to the trace. The
         // reset step writes 10 all the same, though it has not been ticked since the sequence
         // started over.
         return Node<BTSequence>({k.Act("a", 1), std::make_shared<ResetDataWhenClear<int>>("hp", 10)}, Gate("go"));
     },
     {{{Set("go", true), Set("hp", 3)}, "a+ a a- =R hp=3"},
      {{}, "=E hp=10"},  // ended, and the sequence's clearing of the finished step wrote
      {{Set("hp", 4)}, "a+ a a- =R hp=4"},
      {{Set("go", false), ClearRoot}, "=no hp=10"}},
     {"hp"}},
    {"ResetDataWhenClearWritesNothingWhenTicked",
     [](Kit& k) { return Node<BTParallelFlexible>({std::make_shared<ResetDataWhenClear<int>>("hp", CopyFrom{"maxHp"})}); },
     {{{Set("hp", 3), Set("maxHp", 8)}, "=E hp=3"}, {{}, "=E hp=3"}, {{ClearRoot}, "=E hp=8"}},
     {"hp"}},
    // Removing a node that is no child once removed the result "before the first": the ended
    // child's result slid off and the child ran again.
    {"RemovingAStrangerLeavesAnAndParallelWhole",
     [](Kit& k) { return Node<BTParallel>({k.Act("a", 1), k.Act("b", 2)}, ParallelFunction::And); },
     {{{}, "a+ a a- b+ b =R"},
      {{[](Kit& k) { k.root->RemoveChild(k.Act("stranger", 1)); }}, "b b- =E"},
      {{}, "a+ a a- b+ b =R"}}},
    {"RemovingAStrangerLeavesAFlexibleParallelWhole",
     [](Kit& k) {
         // Here the strangers, a null one among them, are removed before the first frame, while
         // the And case above does it in the middle of a run. Both children must still answer for
         // themselves: "b" alone ends the node, and a running "a" keeps it going.
         auto p = Node<BTParallelFlexible>({k.Act("a", 0, Gate("a.go")), k.Act("b", 1)});
         p->RemoveChild(k.Act("stranger", 1));
         p->RemoveChild(nullptr);
         return p;
     },
     {{{}, "b+ b b- =E"}, {{Set("a.go", true)}, "a+ a b+ b b- =R"}}},
    {"RemovingAChildTakesItsResultWithIt",
     [](Kit& k) {
         // Kept in a variable so that the same node can be removed from between its neighbours.
         // The results of "a" and "c" must stay matched to them: "a" ends in the second frame and
         // is not ticked in the third, while "c" runs on.
         auto b = k.Act("b", 1);
         auto p = Node<BTParallel>({k.Act("a", 2), b, k.Act("c", 3)}, ParallelFunction::And);
         p->RemoveChild(b);
         return p;
     },
     {{{}, "a+ a c+ c =R"}, {{}, "a a- c =R"}, {{}, "c c- =E"}}},
};

class TreeRules : public ::testing::TestWithParam<Case> {
protected:
    engine::testing::TestEngine t;
};

TEST_P(TreeRules, FrameByFrame) {
    const Case& c = GetParam();
    Kit k;
    k.root = c.build(k);
    // Comes after the build, so that the whole tree gets the blackboard, and before the first
    // evaluation, which would fail on a node that is not activated.
    k.root->Activate(k.db);
    int frame = 0;
    for (const Frame& f : c.frames) {
        for (int i = 0; i < f.repeat; ++i) {
            // A node passes its evaluation at most once for the same game time, so without this
            // step every frame after the first would record "=no".
            t.Step();
            ++frame;
            k.trace.clear();
            if (i == 0)
                for (const Step& s : f.before) s(k);
            // Tick is reached only when Evaluate has passed. Evaluate can write to the trace too:
            // a selector that finds no child able to run clears the old one there, which gives "a-
            // =no".
            const char* outcome = !k.root->Evaluate()                     ? "=no"
                                  : k.root->Tick() == BTResult::Ended ? "=E"
                                                                      : "=R";
            // Put together in a statement of its own, after the outcome is known, so the trace
            // already holds all that the evaluation and the tick wrote.
            std::string record = k.trace + outcome;
            for (const std::string& w : c.watch) record += " " + w + "=" + std::to_string(k.db->GetData<int>(w));
            EXPECT_EQ(record, f.expect) << "frame " << frame;
        }
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BT, TreeRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---- the evaluation gate ----

TEST(BTNodeGate, EvaluatesOncePerFrameAndOnlyOnceActivated) {
    engine::testing::TestEngine t;
    auto db = std::make_shared<Database>();
    // A bare node with no precondition and no children, so nothing but activation and the clock
    // decides what Evaluate returns.
    BTNode node;
    t.Step();
    EXPECT_FALSE(node.Evaluate());  // not activated: its frame is spent all the same
    node.Activate(db);
    // Activation does not give the frame back: the failed call above has used it up, and the node
    // has to wait for the next step.
    EXPECT_FALSE(node.Evaluate());
    t.Step();
    EXPECT_TRUE(node.Evaluate());
    EXPECT_FALSE(node.Evaluate());  // no game time has passed
    engine::Time::set_timeScale(0.0f);
    t.Step();
    EXPECT_FALSE(node.Evaluate());  // paused: game time stands still
}

// ---- the blackboard ----

TEST(BTDatabase, MissingAndEmptyEntriesReadAsTheDefault) {
    Database db;
    EXPECT_EQ(db.GetData<int>("never"), 0);
    EXPECT_EQ(db.GetData<float>("never"), 0.0f);
    EXPECT_EQ(db.GetData<bool>("never"), false);
    EXPECT_EQ(db.GetData<std::string>("never"), "");
    EXPECT_EQ(db.GetData<Database*>("never"), nullptr);
    EXPECT_FALSE(db.ContainsData("never"));  // reading created nothing
    EXPECT_EQ(db.size(), 0u);

    // Unlike a read, asking for an index creates the entry, empty. ContainsData is then true while
    // HasValue is still false, and later calls give the same index.
    const int id = db.GetDataId("target");
    EXPECT_TRUE(db.ContainsData("target"));
    EXPECT_EQ(db.GetDataId("target"), id);
    EXPECT_FALSE(db.HasValue(id));
    EXPECT_EQ(db.GetData<int>(id), 0);
    // An index past the end or below zero reads as the default and does not throw.
    EXPECT_EQ(db.GetData<int>(id + 5), 0);
    EXPECT_EQ(db.GetData<int>(-1), 0);

    db.SetData(id, 42);
    EXPECT_EQ(db.GetData<int>("target"), 42);
    db.SetData("label", "gate");  // a literal is kept as a string
    EXPECT_EQ(db.GetData<std::string>("label"), "gate");
    // Storing an empty std::any takes the value away but keeps the entry, so the index got earlier
    // stays valid and reads as the default again.
    db.SetData("target", std::any());
    EXPECT_FALSE(db.HasValue(id));
    EXPECT_EQ(db.GetData<int>(id), 0);
}

TEST(BTDatabase, AValueReadAsAnotherTypeIsAnErrorAndABadIndexWriteIsLogged) {
    engine::LogCapture log;
    Database db;
    db.SetData("speed", 2.5);  // a double, not a float
    // Caught by hand because the message is checked as well: it has to name the entry, the type it
    // holds and the type asked for.
    try {
        db.GetData<float>("speed");
        ADD_FAILURE() << "a double read as a float passed";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("entry 'speed' holds a double, read as a float"), std::string::npos)
            << e.what();
    }
    // The only entry is at index 0, so 7 names none. A bad write is logged and dropped, where a
    // read of the wrong type throws, and the blackboard does not grow to fit it.
    db.SetData(7, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BT Database: no entry at index 7; the value is dropped"));
    EXPECT_EQ(db.size(), 1u);
}

// ---- the tree driver ----

class ProbeTree : public BTTree {
public:
    ProbeTree(std::shared_ptr<Database> db, std::function<BTNode::Ptr()> build)
        : BTTree(std::move(db)), mBuild(std::move(build)) {}

protected:
    // The root is made here and not in the constructor, because mBuild does not exist yet while
    // the base class is being constructed.
    void Init() override {
        BTTree::Init();
        _root = mBuild();
    }

private:
    std::function<BTNode::Ptr()> mBuild;
};

class BTTreeDriver : public ::testing::Test {
protected:
    // A tree running one action that never ends, on a blackboard that already has entries.
    std::unique_ptr<ProbeTree> Make(std::shared_ptr<Database> db, const std::string& n) {
        // The name is captured by value: the function runs when the tree is initialized, after
        // Make has returned and its reference parameter may be gone.
        return std::make_unique<ProbeTree>(db, [this, n] { return kit.Act(n, 0); });
    }
    // All the trees are updated within one engine step, so they share a frame, and the trace shows
    // them in the order given.
    std::string Frame(std::initializer_list<BTTree*> trees) {
        t.Step();
        kit.trace.clear();
        for (BTTree* tree : trees) tree->Update();
        return kit.trace;
    }
    engine::testing::TestEngine t;
    Kit kit;
};

TEST_F(BTTreeDriver, RunsOnceStartedAndClearsOnTheResetEntry) {
    auto tree = Make(kit.db, "a");
    EXPECT_EQ(Frame({tree.get()}), "");  // not started
    tree->Start();
    EXPECT_FALSE(kit.db->GetData<bool>(BTTree::RESET));
    // GetDataId would create a missing entry, but an empty one. That it holds a value shows that
    // Start wrote the false, which the read above can't tell from the default.
    EXPECT_TRUE(kit.db->HasValue(kit.db->GetDataId("Rest")));
    EXPECT_EQ(Frame({tree.get()}), "a+ a ");
    EXPECT_EQ(Frame({tree.get()}), "a ");

    kit.db->SetData("Rest", true);
    // One update does it all: it clears the running action, sets the entry back to false and runs
    // the tree again. A further reset needs a further write.
    EXPECT_EQ(Frame({tree.get()}), "a- a+ a ");
    EXPECT_FALSE(kit.db->GetData<bool>("Rest"));

    // Stopping only skips updates and clears nothing, so the action goes on afterwards with "a "
    // and no second entry.
    tree->isRunning = false;
    EXPECT_EQ(Frame({tree.get()}), "");
    tree->isRunning = true;
    EXPECT_EQ(Frame({tree.get()}), "a ");

    kit.trace.clear();
    // Called directly, Reset clears at once, without waiting for an update, and the next frame
    // enters the action afresh.
    tree->Reset();
    EXPECT_EQ(kit.trace, "a- ");
    EXPECT_EQ(Frame({tree.get()}), "a+ a ");
    kit.trace.clear();
    tree->OnDestroy();
    EXPECT_EQ(kit.trace, "a- ");
}

// The reset entry's index belongs to each tree: one blackboard's reset must not reach another
// tree, whose blackboard has it elsewhere.
TEST_F(BTTreeDriver, EachTreeWatchesTheResetEntryOfItsOwnBlackboard) {
    auto first = std::make_shared<Database>();
    auto second = std::make_shared<Database>();
    second->SetData("speed", 1.0f);
    second->SetData("hurt", false);  // "Rest" lands at index 2 here, at 0 on the first
    auto a = Make(first, "a");
    auto b = Make(second, "b");
    a->Start();
    b->Start();
    EXPECT_EQ(Frame({a.get(), b.get()}), "a+ a b+ b ");
    // With one index shared by both trees this would fail: index 2 names no entry on the first
    // blackboard, and index 0 on the second is "speed", a float.
    second->SetData("Rest", true);
    EXPECT_EQ(Frame({a.get(), b.get()}), "a b- b+ b ");
    first->SetData("Rest", true);
    EXPECT_EQ(Frame({a.get(), b.get()}), "a- a+ a b ");
}

TEST_F(BTTreeDriver, AStartWithoutABlackboardIsLoggedAndStaysIdle) {
    engine::LogCapture log;
    auto tree = Make(nullptr, "a");
    tree->Start();
    // Updating a tree whose start failed must do nothing, rather than evaluate nodes that have no
    // blackboard.
    EXPECT_EQ(Frame({tree.get()}), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "BTTree started without a database"));
}

// ---- the development object ----

TEST(BTTestControllerScene, WritesItsHorizontalDistanceFromItsSpawnAndDrivesItsTree) {
    engine::testing::TestEngine t;
    // Has to come before the scene is loaded, since the scene names its component by type and the
    // loader must know it.
    zorby::RegisterGameComponents();
    t.WriteContent("Scenes/BTLab.json", R"({"roots": [
        {"name": "Walker", "position": [2, 0, 1], "components": [{"type": "BTTestController"}]}]})");
    t.LoadScene("BTLab");
    engine::GameObject* walker = engine::GameObject::Find("Walker");
    ASSERT_NE(walker, nullptr);
    auto* probe = walker->GetComponent<BTTestController>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->tree, nullptr);  // the slot comes empty

    Kit kit;
    // The controller already has a blackboard of its own. The kit takes it over so that the tree's
    // precondition reads the entry the controller writes.
    kit.db = probe->database;
    // The tree's probes write to this local kit, which is destroyed before the engine declared
    // above it. The walker owns the tree and is therefore destroyed within the test, while the
    // trace still exists.
    probe->tree = std::make_unique<ProbeTree>(kit.db, [&kit] {
        return Node<BTPrioritySelector>(
            {kit.Act("far", 0, std::make_shared<BTPreconditionFloat>(BTTestController::kDis2Root, 2.5f, FloatFunction::GreaterThan)),
             kit.Act("near", 0)});
    });
    auto dis2Root = [&] { return probe->database->GetData<float>("Dis2Root"); };

    t.Step();
    EXPECT_EQ(dis2Root(), 0.0f);
    EXPECT_EQ(kit.trace, "near+ near ");

    walker->transform()->set_position({2, 10, 1});  // height does not count
    t.Step();
    EXPECT_EQ(dis2Root(), 0.0f);
    // One unit from the spawn in x and one in z gives about 1.41, still under the 2.5 that "far"
    // needs.
    walker->transform()->set_position({3, 0, 2});
    t.Step();
    EXPECT_NEAR(dis2Root(), std::sqrt(2.0f), 1e-5f);
    kit.trace.clear();
    walker->transform()->set_position({4, 4, 3});
    t.Step();
    EXPECT_NEAR(dis2Root(), std::sqrt(8.0f), 1e-5f);
    // Two units each way gives about 2.83. The controller must write the distance before it
    // updates the tree; the other way round the tree would still see 1.41 and stay on "near".
    EXPECT_EQ(kit.trace, "near- far+ far ");  // the distance of this very frame

    kit.trace.clear();
    engine::Object::Destroy(walker);
    t.Step();
    // Destroying the object clears its tree, so the running action gets its exit and is not just
    // dropped.
    EXPECT_EQ(kit.trace, "far- ");
}

}  // namespace
