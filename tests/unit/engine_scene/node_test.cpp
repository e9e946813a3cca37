// Nodes: child order, life cycle, clean-up on removal, pause and resume, space conversion.

#include "engine/scene/Node.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/actions/BasicActions.h"

using namespace engine;

namespace {

// Drives small Node trees through the scene and director that the fixture supplies: a test builds
// a few nodes, hangs them in `scene`, steps time by hand with director().advance and reads back
// tags, logs, counters and positions. Timers and actions progress only while their node is in the
// running scene and not paused, so many tests turn on when a node enters, leaves, pauses or
// resumes. The clean-up flag of a removal decides whether pending work is dropped or kept. The
// space conversion tests work on trees that are never put in the scene.
class Nodes : public enginetest::SceneTest {};

std::vector<int> tagsInOrder(const Node& parent) {
    std::vector<int> tags;
    for (const Ptr<Node>& c : parent.getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST_F(Nodes, ChildrenOrderByZThenArrival) {
    Ptr<Node> parent = Node::create();
    // The tag is the arrival index, so equal z values show their arrival order: z -1 holds tags 1
    // and 4, z 0 holds 0, 3 and 6, z 2 holds 2 and 5.
    const int zs[] = {0, -1, 2, 0, -1, 2, 0};
    for (int i = 0; i < 7; ++i) parent->addChild(Node::create(), zs[i], i);
    EXPECT_EQ(tagsInOrder(*parent), (std::vector<int>{1, 4, 0, 3, 6, 2, 5}));
    parent->getChildByTag(0)->setLocalZOrder(2);  // goes after the others of z 2
    // Below every other z, so tag 5 jumps to the front and z 2 is left with tag 2, then the
    // newcomer 0.
    parent->getChildByTag(5)->setLocalZOrder(-5);
    EXPECT_EQ(tagsInOrder(*parent), (std::vector<int>{5, 1, 4, 3, 6, 2, 0}));
    EXPECT_EQ(parent->getChildByTag(6)->getLocalZOrder(), 0);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
}

TEST_F(Nodes, LifeCycleHooksReachTheWholeSubtree) {
    // Each hook writes its line before calling Node's version, so a parent's entry stands ahead of
    // whatever that call sets off in its children. Logging after the base call could turn the
    // expected order round.
    struct Hooked : Node {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void onEnter() override {
            log->push_back(name + ".enter");
            Node::onEnter();
        }
        void onEnterTransitionDidFinish() override {
            log->push_back(name + ".finish");
            Node::onEnterTransitionDidFinish();
        }
        void onExit() override { log->push_back(name + ".exit"); Node::onExit(); }
    };
    std::vector<std::string> log;
    auto parent = make<Hooked>();
    auto child = make<Hooked>();
    // The hooks use the pointer without a null check, so it must be set before the nodes enter the
    // scene.
    parent->log = child->log = &log;
    parent->name = "p";
    child->name = "c";
    parent->addChild(child);
    EXPECT_TRUE(log.empty());  // not in the running scene yet
    scene->addChild(parent);
    // The whole subtree has entered before the first finish hook runs.
    EXPECT_EQ(log, (std::vector<std::string>{"p.enter", "c.enter", "p.finish", "c.finish"}));
    EXPECT_TRUE(child->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p.exit", "c.exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(Nodes, RemovedNodeDropsItsTimersAndActionsForTheWholeSubtree) {
    Ptr<Node> parent = Node::create(), child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    // Timer and action share one counter and one due time, so a zero at the end covers both.
    child->scheduleOnce("t", 0.5f, [&](float) { ++fired; });
    child->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++fired; })));
    parent->removeFromParent();  // with clean-up
    EXPECT_FALSE(child->isScheduled("t"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    // The node has to come back first: off the scene nothing would run anyway, and the zero would
    // not show that the work was dropped.
    scene->addChild(parent);
    director().advance(1.0f);
    EXPECT_EQ(fired, 0);
}

TEST_F(Nodes, RemovalWithoutCleanupKeepsThemForLater) {
    Ptr<Node> n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce("t", 0.5f, [&](float) { ++fired; });
    n->removeFromParent(false);
    director().advance(1.0f);
    EXPECT_EQ(fired, 0);  // not running: waits
    scene->addChild(n);
    // The second that passed off the scene fired nothing, yet the timer is still armed: half a
    // second in the scene brings its single call.
    director().advance(0.5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(Nodes, DestroyedNodeLeavesNoTimerBehind) {
    int fired = 0;
    {
        Ptr<Node> n = Node::create();
        scene->addChild(n);
        n->schedule("t", 0.1f, [&](float) { ++fired; });
        // Without clean-up the timer stays armed while the scene lets go of the node. The local
        // Ptr is then the last owner, and the closing brace destroys a node that still has a
        // timer.
        n->removeFromParent(false);
    }
    director().advance(1.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(director().getScheduler().size(), 0u);
}

TEST_F(Nodes, PauseStopsActionsAndTimersOfThatNodeOnly) {
    Ptr<Node> n = Node::create(), child = Node::create();
    n->addChild(child);
    scene->addChild(n);
    int ticks = 0;
    n->schedule("tick", 1.0f, [&](float) { ++ticks; });
    n->runAction(MoveBy::create(2.0f, {100, 0}));
    child->runAction(MoveBy::create(2.0f, {100, 0}));
    // At 1.5 s the timer has fired once, at 1.0 s, and the move has done three quarters of its 100
    // units.
    director().advance(1.5f);
    n->pause();
    director().advance(10.0f);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 75.0f);
    EXPECT_FLOAT_EQ(child->getPositionX(), 100.0f);  // the child was not paused
    n->resume();
    // The pause kept the half second already spent towards the second tick, so 0.5 s more
    // completes both the 2.0 s tick and the 2.0 s move.
    director().advance(0.5f);
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100.0f);
}

TEST_F(Nodes, TimersSetBeforeEnteringWaitForTheScene) {
    Ptr<Node> n = Node::create();
    int fired = 0;
    n->scheduleOnce("t", 0.5f, [&](float) { ++fired; });
    n->runAction(MoveTo::create(0.5f, {9, 9}));
    director().advance(2.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    scene->addChild(n);
    director().advance(0.5f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(n->getPosition(), Vec2(9, 9));
}

// A node tells the scheduler of its pause only once it has had a timer, and the action manager
// only once it has had an action: whatever happened to a node before, its first timer and
// action run exactly when it runs.
TEST_F(Nodes, AFirstTimerAndActionFollowWhatHappenedToTheNodeBefore) {
    // One row is one history: `before` is applied, then the first timer is set, and `start` is
    // called after a wait in which only the rows marked `runs` may progress.
    struct Case {
        const char* what;
        std::function<void(Node&)> before;  // the node is in the scene at first
        bool runs;                          // runs when the timer is set
        std::function<void(Node&)> start;   // makes it run
    };
    const Case cases[] = {
        {"left alone", [](Node&) {}, true, [](Node&) {}},
        {"paused", [](Node& n) { n.pause(); }, false, [](Node& n) { n.resume(); }},
        {"taken off the scene", [](Node& n) { n.removeFromParent(false); }, false,
         [this](Node& n) { scene->addChild(&n); }},
        {"paused, off the scene and back", [this](Node& n) {
             n.pause();
             // The loop's own Ptr keeps the node alive between leaving the scene and returning.
             // The earlier pause outlasts the round trip, so entering again does not start the
             // timer.
             n.removeFromParent(false);
             scene->addChild(&n);
         }, false, [](Node& n) { n.resume(); }},
        {"paused after an action of its own, before any timer", [](Node& n) {
             n.runAction(DelayTime::create(0.1f));
             n.pause();
         }, false, [](Node& n) { n.resume(); }},
        {"off the scene and back, then paused and resumed", [this](Node& n) {
             n.removeFromParent(false);
             scene->addChild(&n);
             n.pause();
             n.resume();
         }, true, [](Node&) {}},
    };
    for (const Case& c : cases) {
        Ptr<Node> n = Node::create();
        scene->addChild(n);
        c.before(*n);
        int fired = 0;
        n->scheduleOnce("t", 0.5f, [&](float) { ++fired; });
        n->runAction(MoveTo::create(0.5f, {9, 9}));
        // Twice the 0.5 s needed, so a running node is surely done and a held one has had every
        // chance to run by mistake.
        director().advance(1.0f);
        EXPECT_EQ(fired, c.runs ? 1 : 0) << c.what;
        EXPECT_EQ(n->getPosition(), c.runs ? Vec2(9, 9) : Vec2(0, 0)) << c.what;
        c.start(*n);
        director().advance(0.5f);
        // Exactly one in every row: held nodes fire now, and those that fired earlier must not
        // fire again.
        EXPECT_EQ(fired, 1) << c.what;
        EXPECT_EQ(n->getPosition(), Vec2(9, 9)) << c.what;
        // Takes the finished node out with clean-up, so nothing armed can outlive `fired`, which
        // the timer captured by reference.
        n->removeFromParent();
    }
}

TEST_F(Nodes, SpaceConversionAndBoundingBox) {
    Ptr<Node> parent = Node::create(), child = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    parent->addChild(child);
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    // The child's centre sits at parent point (10, 10): world (120, 70).
    Vec2 centre = child->convertToWorldSpace({20, 10});
    EXPECT_FLOAT_EQ(centre.x, 120.0f);
    EXPECT_FLOAT_EQ(centre.y, 70.0f);
    Vec2 back = child->convertToNodeSpace({120, 70});
    EXPECT_NEAR(back.x, 20.0f, 1e-4);
    EXPECT_NEAR(back.y, 10.0f, 1e-4);
    // The box is in the parent's space, so the parent's scale of 2 does not show. Its corner is
    // the position less half the size: 10 - 20 = -10 and 10 - 10 = 0.
    EXPECT_EQ(child->getBoundingBox(), Rect(-10, 0, 40, 20));
    child->setScale(0.5f, 2.0f);
    // Scaling happens about the anchor: the size becomes 20 x 40 and the corner 10 - 10 = 0, 10 -
    // 20 = -10.
    EXPECT_EQ(child->getBoundingBox(), Rect(0, -10, 20, 40));
    child->setScale(1.0f);
    child->setRotation(90);  // clockwise: the 40-wide box stands up
    Rect r = child->getBoundingBox();
    EXPECT_NEAR(r.size.width, 20.0f, 1e-4);
    EXPECT_NEAR(r.size.height, 40.0f, 1e-4);
    // The AR form measures from the anchor. Turned clockwise, (20, 0) becomes (0, -20), which is
    // parent point (10, -10) and world (100 + 2 * 10, 50 - 2 * 10) = (120, 30).
    Vec2 rightEdge = child->convertToWorldSpaceAR({20, 0});  // right of the centre, turned to below it
    EXPECT_NEAR(rightEdge.x, 120.0f, 1e-3);
    EXPECT_NEAR(rightEdge.y, 30.0f, 1e-3);
}

// A node's world transform is kept between conversions while nothing moves; every change
// that moves the node in the world, its own or an ancestor's, shows in the next conversion.
TEST_F(Nodes, ConversionsFollowEveryChangeOfTheNodeAndItsAncestors) {
    Ptr<Node> top = Node::create(), parent = Node::create(), child = Node::create(), other = Node::create();
    top->addChild(parent);
    parent->addChild(child);
    top->addChild(other);
    other->setPosition(1000, 0);
    child->setContentSize({10, 10});
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vec2 world;  // of the child's origin afterwards
    };
    // The rows build on each other and must keep their order. For the turn, the child's (5, 0) is
    // doubled to (10, 0), turned to (0, -10) and lifted by the grandparent's 7, giving (0, -3).
    // The anchor row then undoes scale and turn, and half of the 4 x 4 size shifts (5, 7) to (3,
    // 5).
    const Case cases[] = {
        {"the child moves", [&] { child->setPosition(5, 0); }, {5, 0}},
        {"the grandparent moves", [&] { top->setPosition(0, 7); }, {5, 7}},
        {"the parent scales", [&] { parent->setScale(2.0f); }, {10, 7}},
        {"the parent turns", [&] { parent->setRotation(90); }, {0, -3}},
        {"the parent's anchor moves", [&] {
             parent->setRotation(0);
             parent->setScale(1.0f);
             parent->setContentSize({4, 4});
             parent->setAnchorPoint({0.5f, 0.5f});
         }, {3, 5}},
        {"the child changes parent", [&] {
             child->removeFromParent(false);
             other->addChild(child);
         }, {1005, 7}},
        {"the child leaves its tree", [&] { child->removeFromParent(false); }, {5, 0}},
    };
    for (const Case& c : cases) {
        (void)child->convertToWorldSpace({0, 0});  // kept from here
        c.apply();
        const Vec2 w = child->convertToWorldSpace({0, 0});
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.change;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.change;
        // The way back is checked as well, so an inverse left over from before the change would
        // show here.
        const Vec2 back = child->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, 0.0f, 1e-4) << c.change;
        EXPECT_NEAR(back.y, 0.0f, 1e-4) << c.change;
    }
}

TEST_F(Nodes, VisibilityThroughAncestors) {
    Ptr<Node> parent = Node::create(), child = Node::create();
    parent->addChild(child);
    EXPECT_TRUE(child->isVisibleInTree());
    parent->setVisible(false);
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST_F(Nodes, RemoveAllChildrenWhileAChildsExitAddsAnother) {
    struct Spawner : Node {
        Node* into = nullptr;
        void onExit() override {
            // The base exit runs first, and the new child then joins the parent while that parent
            // is still removing its children.
            Node::onExit();
            into->addChild(Node::create(), 0, 99);
        }
    };
    Ptr<Node> parent = Node::create();
    scene->addChild(parent);
    auto s = make<Spawner>();
    s->into = parent.get();
    parent->addChild(s);
    parent->addChild(Node::create());
    parent->removeAllChildren();
    // Both original children are gone. The one added during the removal stays, and its tag 99
    // tells it apart.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_NE(parent->getChildByTag(99), nullptr);
}

}  // namespace
