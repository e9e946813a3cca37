// Actions on a running scene: exact end times at any frame rate, composition without drift,
// and removal from inside.

#include "engine/actions/Action.h"
#include "engine/actions/BasicActions.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SceneFixture.h"

using namespace engine;

namespace {

class Actions : public enginetest::SceneTest {
protected:
    // Adds the node to the running scene, without which its actions would not be stepped. The
    // returned pointer is a second owner beside the scene.
    Ptr<Node> node() {
        Ptr<Node> n = Node::create();
        scene->addChild(n);
        return n;
    }
};

// Each action, stepped at 60 fps, ends on the first frame at or after its duration, with its
// exact final value, and the same in one large step.
TEST_F(Actions, EachActionEndsOnItsFinalValueAtAnyFrameRate) {
    // The action comes from a function rather than being stored, because each case runs twice and
    // needs an unused action each time.
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
        std::function<void(Node&)> expectEnd;
    };
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, {100.3f, -7.1f}); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100.3f, -7.1f)); }},
        {"MoveBy", [] { return MoveBy::create(0.5f, {30, 40}); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(40, 60)); }},
        {"ScaleTo x/y", [] { return ScaleTo::create(0.5f, 0.0f, 1.5f); },
         [](Node& n) { EXPECT_EQ(n.getScaleX(), 0.0f); EXPECT_EQ(n.getScaleY(), 1.5f); }},
        {"ScaleTo uniform", [] { return ScaleTo::create(0.5f, 0.3f); },
         [](Node& n) { EXPECT_EQ(n.getScaleX(), 0.3f); EXPECT_EQ(n.getScaleY(), 0.3f); }},
        {"RotateTo the short way", [] { return RotateTo::create(0.5f, 350.0f); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), -10.0f); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 720.0f); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 720.0f); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 100); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 100); }},
        {"TintTo", [] { return TintTo::create(0.5f, 100, 100, 100); },
         [](Node& n) { EXPECT_EQ(n.getColor(), Color3B(100, 100, 100)); }},
        {"Blink leaves it visible", [] { return Blink::create(0.5f, 3); },
         [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
    };
    for (const Case& c : cases) {
        for (bool bigStep : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bigStep ? " in one step" : " at 60 fps"));
            Ptr<Node> n = node();
            // The start values matter to the relative cases: a move by (30, 40) from (10, 20) must
            // end at (40, 60). Rotation starts at 0, so turning to 350 the short way ends at -10.
            n->setPosition(10, 20);
            n->setRotation(0);
            Action* a = n->runAction(c.make());
            ASSERT_NE(a, nullptr);
            if (bigStep) {
                director().stepFrame(Duration::seconds(0.5));
            } else {
                frames(29);  // 0.483 s
                EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
                frames(1);  // 0.50001 s
            }
            EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
            c.expectEnd(*n);
            n->removeFromParent();
        }
    }
}

// A quarter of the way through, the move has covered 25 of 100. The fade from full opacity, 255,
// to 55 has lost a quarter of 200, which gives 205.
TEST_F(Actions, MidwayValuesFollowElapsedTime) {
    Ptr<Node> n = node();
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    n->runAction(FadeTo::create(1.0f, 55));
    director().advance(0.25f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 25.0f);
    EXPECT_EQ(n->getOpacity(), 205);
}

// Twenty 0.1 s moves and a call: at 60 fps the call comes on the first frame at or after 2 s,
// not a frame late per part.
TEST_F(Actions, SequenceHasNoDriftAtSixtyFps) {
    Ptr<Node> n = node();
    std::vector<ActionPtr> parts;
    // If each part began on the frame after the previous one ended, up to a frame would be lost
    // per part. The time left over in a frame must pass on to the next part instead.
    for (int i = 0; i < 20; ++i) parts.push_back(MoveBy::create(0.1f, {1, 0}));
    double calledAt = -1;
    parts.push_back(CallFunc::create([&] { calledAt = now(); }));
    n->runAction(Sequence::create(std::move(parts)));
    // 119 frames make 1.983 s, still short of 2 s; the next one reaches 2.00004 s, and the call
    // must come in exactly that frame.
    frames(119);
    EXPECT_LT(calledAt, 0);
    frames(1);
    EXPECT_NEAR(calledAt, 120 * 0.016667, 1e-9);
    EXPECT_FLOAT_EQ(n->getPositionX(), 20.0f);
}

TEST_F(Actions, OneLargeStepRunsAWholeSequenceWithItsCallsInOrder) {
    Ptr<Node> n = node();
    std::vector<std::string> log;
    n->runAction(Sequence::create(
        CallFunc::create([&] { log.push_back("start"); }), DelayTime::create(1.0f),
        CallFunc::create([&](Node* target) { log.push_back(target == n.get() ? "node" : "wrong node"); }),
        MoveTo::create(0.5f, {5, 5}), CallFunc::create([&] { log.push_back("end"); })));
    // The parts last 1.5 s in all, so this one step must finish them all and make the three calls
    // in order. The middle call takes the form that receives the target node.
    director().stepFrame(Duration::seconds(10));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "node", "end"}));
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));
}

TEST_F(Actions, RepeatAndSpawnTiming) {
    Ptr<Node> n = node();
    int rounds = 0, forever = 0;
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })), 3));
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { ++forever; }))));
    bool spawnDone = false;
    // A spawn lasts as long as its longest part, here 0.7 s, so the call after it waits for the
    // scaling and not for the shorter move.
    n->runAction(Sequence::create(Spawn::create(MoveBy::create(0.2f, {10, 0}), ScaleTo::create(0.7f, 2.0f)),
                                  CallFunc::create([&] { spawnDone = true; })));
    director().advance(0.69f);
    EXPECT_FALSE(spawnDone);
    // Rounds end at 0.25, 0.5 and 0.75 s, so two are done at 0.69 s.
    EXPECT_EQ(rounds, 2);
    director().advance(0.01f);
    EXPECT_TRUE(spawnDone);
    director().stepFrame(Duration::seconds(2.3));  // to 3.0 s in one step
    EXPECT_EQ(rounds, 3);
    // One round per 0.3 s gives ten by 3.0 s, with the tenth due exactly at the end. The large
    // step must run all the missed rounds, not just one.
    EXPECT_EQ(forever, 10);
    // The endless repeat is the one left; the others have finished and been removed.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

// An action of no length uses up no time, so repeating it until the step's time is spent would
// never finish. It runs once per frame instead.
TEST_F(Actions, RepeatForeverOfAnInstantDoesNotSpin) {
    Ptr<Node> n = node();
    int calls = 0;
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(Actions, ACallThatRemovesItsNodeEndsTheSequenceSafely) {
    Ptr<Node> n = node();
    bool after = false;
    Node* raw = n.get();
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFunc::create([&] { after = true; })));
    // Without this local pointer, removing the node from its parent can destroy it while its own
    // sequence is still being stepped. The step of 1 s leaves ample time for the last call, so the
    // call is missing because of the removal and not for lack of time.
    n = nullptr;  // only the parent holds it now
    director().stepFrame(Duration::seconds(1));
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    (void)raw;
}

TEST_F(Actions, ACallMayStopOtherActionsAndStartNewOnes) {
    Ptr<Node> a = node(), b = node();
    int bSteps = 0;
    // The returned pointer is used at 0.2 s, well before this sequence would end at 0.5 s, so it
    // still refers to a running action.
    Action* bMove = b->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++bSteps; })));
    a->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] {
        b->stopAction(bMove);
        // Stops the sequence that is making this very call. The rest of the callback still has to
        // run, and the next line depends on it.
        a->stopAllActions();  // itself included
        b->runAction(MoveTo::create(1.0f, {50, 0}));
    })));
    director().advance(0.2f);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    director().advance(1.0f);  // the new move started at 0.2 s and ends at 1.2 s
    EXPECT_EQ(b->getPosition(), Vec2(50, 0));
    // The stopped sequence would have made its call at 0.5 s, which has passed by now.
    EXPECT_EQ(bSteps, 0);
}

// Each move adds its own change to the current position instead of setting a position worked out
// at the start. Otherwise the second move would undo the first, and both would undo the jump of
// 1000 made halfway. The 61 frames last 1.017 s, enough to finish both.
TEST_F(Actions, ConcurrentMovesAddUp) {
    Ptr<Node> n = node();
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    n->runAction(MoveBy::create(1.0f, {0, 50}));
    frames(30);
    n->setPosition(n->getPosition() + Vec2(0, 1000));  // the game moves it meanwhile
    frames(31);
    EXPECT_NEAR(n->getPositionX(), 100.0f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 1050.0f, 1e-3);
}

TEST_F(Actions, ActionsByTagAndClone) {
    Ptr<Node> n = node();
    ActionPtr move = MoveBy::create(1.0f, {10, 0});
    // Cloned before the tag is set, so the copy does not carry tag 7 and the lookup after the stop
    // finds nothing.
    ActionPtr copy = move->clone();
    move->setTag(7);
    n->runAction(std::move(move));
    n->runAction(std::move(copy));
    ASSERT_NE(n->getActionByTag(7), nullptr);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    director().advance(1.0f);
    // Comes from the copy alone; with both moves running it would be 20.
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
}

// A node left without actions has left the pass: its next action takes its turn after the
// nodes that kept theirs, however it lost the last one.
TEST_F(Actions, ANodeThatLostAllItsActionsComesLastWithItsNextOne) {
    enum class Lost { Ended, StoppedInThePass, StoppedBetweenSteps };
    for (Lost lost : {Lost::Ended, Lost::StoppedInThePass, Lost::StoppedBetweenSteps}) {
        Ptr<Node> a = node(), b = node(), c = node();
        Action* first = a->runAction(DelayTime::create(lost == Lost::Ended ? 0.1f : 5.0f));
        b->runAction(DelayTime::create(5.0f));
        c->runAction(DelayTime::create(5.0f));
        if (lost == Lost::StoppedInThePass)
            c->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { a->stopAction(first); })));
        director().advance(0.2f);
        if (lost == Lost::StoppedBetweenSteps) a->stopAllActions();
        ASSERT_EQ(a->getNumberOfRunningActions(), 0u);
        std::string order;
        for (Node* n : {a.get(), b.get(), c.get()}) {
            const char name = n == a.get() ? 'a' : n == b.get() ? 'b' : 'c';
            n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&order, name] { order += name; })));
        }
        director().advance(0.5f);
        EXPECT_EQ(order, "bca") << static_cast<int>(lost);
        for (Node* n : {a.get(), b.get(), c.get()}) n->removeFromParent();
    }
}

// A call may pause or resume nodes whose actions the pass has yet to step: a node resumed so
// is stepped in the same pass (by the whole step), one paused so is not.
TEST_F(Actions, ANodeResumedOrPausedAheadOfThePassIsSteppedAsItStandsWhenReached) {
    for (bool resume : {true, false}) {
        Ptr<Node> a = node(), b = node();
        a->runAction(DelayTime::create(5.0f));  // a's actions step first
        b->runAction(MoveTo::create(1.0f, {100, 0}));
        if (resume) b->pause();
        frames(1);  // a pass as things stand
        const float before = b->getPositionX();
        a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
            if (resume)
                b->resume();
            else
                b->pause();
        })));
        director().stepFrame(Duration::seconds(0.2));
        EXPECT_FLOAT_EQ(b->getPositionX(), resume ? 20.0f : before) << (resume ? "resumed" : "paused");
        a->removeFromParent();
        b->removeFromParent();
    }
}

// A call that starts an action on a node whose actions the pass has yet to step: that node's
// turn in the same pass steps the new action too, so what it was due at its start no longer
// counts once the pass is over.
TEST_F(Actions, AnActionStartedAheadOfThePassCountsAsItStandsAfterIt) {
    Ptr<Node> a = node(), b = node();
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
        b->runAction(Sequence::create(DelayTime::create(0.05f), DelayTime::create(1.0f), CallFunc::create([] {})));
    })));
    b->runAction(MoveBy::create(5.0f, {1, 0}));  // b's actions are stepped after a's
    director().stepFrame(Duration::seconds(0.2));
    ActionManager& manager = director().getActionManager();
    EXPECT_EQ(manager.scanTimeToNextEvent(), Duration::micros(850000));
    EXPECT_EQ(manager.timeToNextEvent(), manager.scanTimeToNextEvent());
}

// The director asks the manager for the next event after every step; the manager keeps the
// answer up to date instead of visiting every action. Random play of starts, stops, pauses,
// removals and steps, much of it from inside the pass (calls that act on other nodes), must
// give the answer a visit of every action gives, at every moment.
TEST_F(Actions, TheKeptNextEventIsAlwaysTheOneAVisitFinds) {
    ActionManager& manager = director().getActionManager();
    std::mt19937 rng(20240517);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto seconds = [&] { return 0.05f * static_cast<float>(pick(12)); };  // 0 to 0.55 s
    std::vector<Ptr<Node>> nodes;
    for (int i = 0; i < 4; ++i) nodes.push_back(node());
    int checks = 0;
    auto check = [&](const char* where) {
        ++checks;
        ASSERT_EQ(manager.timeToNextEvent(), manager.scanTimeToNextEvent()) << where << ", check " << checks;
    };
    std::function<void()> act;  // one random operation; calls inside actions run it too
    std::function<ActionPtr(int)> make = [&](int depth) -> ActionPtr {
        switch (depth > 1 ? pick(3) : pick(7)) {
            case 0: return MoveBy::create(seconds(), {1, 0});  // moves need no landing
            case 1: return DelayTime::create(seconds());
            case 2: return CallFunc::create([&] { act(); });
            case 3: return Sequence::create(make(depth + 1), make(depth + 1), make(depth + 1));
            case 4: return Spawn::create(make(depth + 1), make(depth + 1));
            case 5: return Repeat::create(Sequence::create(DelayTime::create(0.1f), make(depth + 1)), 2);
            default: return RepeatForever::create(Sequence::create(DelayTime::create(seconds() + 0.05f), make(depth + 1)));
        }
    };
    int depth = 0;  // calls that act start at most a few more actions
    act = [&] {
        if (++depth > 3) {
            --depth;
            return;
        }
        Node& n = *nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))];
        switch (pick(8)) {
            case 0:
            case 1:
            case 2: n.runAction(make(0)); break;
            case 3: n.stopAllActions(); break;
            case 4: n.pause(); break;
            case 5: n.resume(); break;
            case 6:
                if (n.getParent()) {
                    n.removeFromParent(false);  // keeps its actions, paused off the scene
                } else {
                    scene->addChild(&n);
                }
                break;
            default:
                if (n.getNumberOfRunningActions() > 0) n.stopActionByTag(Action::kInvalidTag);
                break;
        }
        --depth;
    };
    for (int round = 0; round < 4000; ++round) {
        if (pick(3) == 0) {
            act();
            check("after an operation");
        } else {
            director().stepFrame(Duration::micros(pick(4) == 0 ? 0 : 1000 * (1 + pick(300))));
            check("after a step");
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(manager.totalRunning(), 0u);
}

}  // namespace
