// Touch and key dispatch: front-most first, claiming and swallowing, changes during delivery.

#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"

using namespace engine;

namespace {

// Feeds made-up touches and keys to the director's EventDispatcher and compares what the handlers
// record with an expected list, so that both who heard and in which order are checked. A test
// builds a node tree with child(), attaches listeners, often through listen(), whose handlers
// append to the shared log, and then sends the phases of a touch through input() or tap(). The
// answer a handler gives when a touch begins decides whether the later phases reach it, so a
// listener from listen() that declines leaves one line per touch.
class Input : public enginetest::SceneTest {
protected:
    EventDispatcher& input() { return director().getEventDispatcher(); }

    // A node with a listener that logs "<name>.<phase>" and claims as told.
    TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto l = std::make_unique<TouchListener>();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the handlers run after listen() has
        // returned. The log is reached through the fixture.
        l->onTouchBegan = [this, name, claim](Touch&) { log.push_back(name + ".began"); return claim; };
        l->onTouchMoved = [this, name](Touch&) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch&) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch&) { log.push_back(name + ".cancelled"); };
        // Ownership moves to the dispatcher, so the returned pointer is only borrowed: a test can
        // swap a handler or remove the listener through it, but must not use it once the listener
        // is gone.
        return input().addTouchListener(std::move(l), node);
    }
    Ptr<Node> child(Node* parent, int z) {
        Ptr<Node> n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // One complete touch. A claiming listener from listen() logs three lines for it, a declining
    // one just "began".
    void tap() {
        input().touchBegan({1, 1});
        input().touchMoved({2, 2});
        input().touchEnded({2, 2});
    }

    std::vector<std::string> log;
};

TEST_F(Input, FrontMostNodeFirstAndSwallowingStopsTheRest) {
    // Drawing goes back, behindFront (z -1, so before its parent), front, frontChild; touches are
    // offered in the reverse of that.
    Ptr<Node> back = child(scene.get(), 0), front = child(scene.get(), 5);
    Ptr<Node> frontChild = child(front.get(), 0), behindFront = child(front.get(), -1);
    // Registration runs from back to front, the opposite of the expected hearing order, so a
    // dispatcher that went by registration would fail here.
    listen(back.get(), "back", true, false);
    listen(behindFront.get(), "behindFront", false, false);
    listen(front.get(), "front", true, false);
    listen(frontChild.get(), "frontChild", true, true);
    input().touchBegan({0, 0});
    // frontChild both claims and swallows, so the three listeners behind it get no "began", and
    // the end goes to the claimant alone.
    EXPECT_EQ(log, (std::vector<std::string>{"frontChild.began"}));
    input().touchEnded({0, 0});
    EXPECT_EQ(log.back(), "frontChild.ended");

    log.clear();
    frontChild->setVisible(false);  // a hidden node's listener is skipped
    tap();
    // With frontChild hidden nobody swallows, so the touch travels the whole way down. behindFront
    // declines and drops out after its "began"; front and back both claimed and share the later
    // phases in the same front-to-back order.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "behindFront.began", "back.began", "front.moved",
                                             "back.moved", "front.ended", "back.ended"}));
}

// A listener hears only while its node and every ancestor are visible, wherever the hidden
// ones lie among the others in drawing order.
TEST_F(Input, AHiddenNodeOrAncestorKeepsItsListenersOut) {
    // Drawing order is p, p1, p2, q, r, r1, q1. p and r carry no listener of their own, so hiding
    // either one tests the effect on descendants alone.
    Ptr<Node> p = child(scene.get(), 1), q = child(scene.get(), 2);
    Ptr<Node> p1 = child(p.get(), 0), p2 = child(p.get(), 1), q1 = child(q.get(), 1), r = child(q.get(), 0);
    Ptr<Node> r1 = child(r.get(), 0);
    const std::vector<std::pair<Node*, std::string>> listeners{
        {p1.get(), "p1"}, {p2.get(), "p2"}, {q.get(), "q"}, {q1.get(), "q1"}, {r1.get(), "r1"}};
    for (const auto& [node, name] : listeners) listen(node, name, false, false);
    const struct {
        Node* hidden;
        std::vector<std::string> heard;
    } cases[] = {
        {nullptr, {"q1", "r1", "q", "p2", "p1"}}, {q.get(), {"p2", "p1"}}, {r.get(), {"q1", "q", "p2", "p1"}},
        {p.get(), {"q1", "r1", "q"}},              {p1.get(), {"q1", "r1", "q", "p2"}},
    };
    for (const auto& c : cases) {
        // Sets all four nodes in each case, which also shows again the one hidden by the case
        // before; with nullptr none matches and all become visible.
        for (Node* n : {p.get(), q.get(), r.get(), p1.get()}) n->setVisible(n != c.hidden);
        log.clear();
        input().touchBegan({0, 0});
        // Finishes the touch so that the next case does not start with one still in progress.
        // Nobody claimed it, so this adds nothing to the log.
        input().touchEnded({0, 0});
        std::vector<std::string> heard;
        // Keeps the part before the dot: "q1.began" becomes "q1".
        for (const std::string& line : log) heard.push_back(line.substr(0, line.find('.')));
        EXPECT_EQ(heard, c.heard) << (c.hidden ? "one hidden" : "none hidden");
    }
}

// The listeners of a touch are those taking part when it begins: a node that an earlier
// handler shows hears only the next touch.
TEST_F(Input, ANodeShownByAnEarlierHandlerHearsOnlyTheNextTouch) {
    Ptr<Node> back = child(scene.get(), 0), front = child(scene.get(), 1);
    listen(back.get(), "back", false, false);
    TouchListener* shower = listen(front.get(), "front", false, false);
    // Replaces the handler that listen() installed, on a listener already registered. It declines,
    // so back would be next in line if the set of listeners were not settled beforehand.
    shower->onTouchBegan = [&](Touch&) {
        log.push_back("front.began");
        back->setVisible(true);
        return false;
    };
    back->setVisible(false);
    input().touchBegan({0, 0});
    input().touchEnded({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began"}));
    input().touchBegan({0, 0});
    input().touchEnded({0, 0});
    // back has been visible since the first touch, so the second one reaches it after front.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.began", "back.began"}));
}

TEST_F(Input, ListenersHearInReverseDrawingOrderThroughNestingAndNegativeZ) {
    // A random tree with negative and repeated z, re-ordered siblings and deep nesting: the
    // listeners must hear front-most first, exactly the reverse of the order nodes draw in;
    // and still so after the tree changes between touches (the order is kept between them),
    // whether the listeners' nodes move or only other nodes come and go.
    std::vector<Ptr<Node>> nodes{scene};
    // A small generator with a fixed seed, so a failing round can be reproduced. The
    // multiplication wraps around by design of unsigned arithmetic, and the shift drops the low
    // bits, which are the least random in this kind of generator.
    uint64_t seed = 7;
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % n;
    };
    for (int i = 0; i < 60; ++i) {
        Node* parent = nodes[next(nodes.size())].get();
        // z runs from -2 to 2. The cast comes before the subtraction, since an unsigned result
        // below 2 would otherwise wrap.
        nodes.push_back(child(parent, static_cast<int>(next(5)) - 2));
    }
    for (int i = 0; i < 10; ++i) nodes[1 + next(nodes.size() - 1)]->setLocalZOrder(static_cast<int>(next(5)) - 2);
    // Each listener is named by its node's index and neither claims nor swallows, so one touch
    // lists the complete hearing order.
    for (size_t i = 1; i < nodes.size(); ++i) listen(nodes[i].get(), std::to_string(i), false, false);
    std::vector<Ptr<Node>> others;  // nodes without listeners
    for (int round = 0; round < 40; ++round) {
        uint64_t counter = 0;
        // Numbers the nodes in drawing order from zero; drawOrder() below reads these numbers, and
        // the expected list puts the highest first.
        scene->assignDrawOrder(counter);
        std::vector<size_t> expected;
        for (size_t i = 1; i < nodes.size(); ++i)
            if (nodes[i]->isRunning()) expected.push_back(i);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](size_t a, size_t b) { return nodes[a]->drawOrder() > nodes[b]->drawOrder(); });
        log.clear();
        input().touchBegan({1, 1});
        input().touchEnded({1, 1});
        // Must stop the test on a mismatch, because the loop below indexes the log by the length
        // of the expected list.
        ASSERT_EQ(log.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(log[i], std::to_string(expected[i]) + ".began") << "round " << round << ", place " << i;
        // The change made here is checked by the touch of the next round. In 40 rounds each kind
        // comes up ten times, and the last round changes nothing, so no change goes unchecked.
        switch (round % 4) {
            case 0:  // only other nodes come and go
                others.push_back(child(nodes[next(nodes.size())].get(), 0));
                // Keeps at most three such nodes: adding a fourth removes the oldest, so from then
                // on a round both adds and removes.
                if (others.size() > 3) {
                    others.front()->removeFromParent();
                    others.erase(others.begin());
                }
                break;
            case 1:
                nodes[1 + next(nodes.size() - 1)]->setLocalZOrder(static_cast<int>(next(5)) - 2);
                break;
            case 2: {  // a subtree moves under a node outside it
                Ptr<Node> moved = nodes[1 + next(nodes.size() - 1)];
                Node* to = nodes[next(nodes.size())].get();
                bool inside = false;
                // Walks from the target up to the root. Meeting the moved node, which includes the
                // target being that node itself, means the move would make a cycle, so it is
                // skipped.
                for (Node* p = to; p; p = p->getParent()) inside = inside || p == moved.get();
                if (!inside && moved->getParent()) {
                    // Passing false keeps the node's listener registered while it is detached;
                    // clean-up would drop it, and the expected list would then have a name that
                    // nobody logs.
                    moved->removeFromParent(false);
                    to->addChild(moved.get(), static_cast<int>(next(5)) - 2);
                }
                break;
            }
            default:
                break;  // nothing changes
        }
    }
}

TEST_F(Input, PausedOrDetachedNodesHearNothing) {
    Ptr<Node> a = child(scene.get(), 0), b = child(scene.get(), 0);
    listen(a.get(), "a", true, false);
    listen(b.get(), "b", true, false);
    a->pause();
    b->removeFromParent(false);  // not running; its listener stays registered
    // Both listeners would claim, so an empty log can only come from their being left out.
    tap();
    EXPECT_TRUE(log.empty());
    a->resume();
    scene->addChild(b);
    input().touchBegan({0, 0});
    // Both have z 0, and b was added last, so it draws in front and hears first.
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "a.began"}));
}

TEST_F(Input, HandlerRemovingANodeBehindItKeepsThatNodeFromHearing) {
    Ptr<Node> back = child(scene.get(), 0), front = child(scene.get(), 1);
    listen(back.get(), "back", true, false);
    auto l = std::make_unique<TouchListener>();
    l->onTouchBegan = [&](Touch&) {
        log.push_back("front.began");
        // Acts on the first touch alone: back is null afterwards, so the second touch does not add
        // another listener.
        if (back) {
            back->removeFromParent();  // clean-up drops its listener mid-delivery
            back = nullptr;            // and the node itself
            listen(front.get(), "added", true, false);
        }
        return true;
    };
    l->onTouchEnded = [&](Touch&) { log.push_back("front.ended"); };
    input().addTouchListener(std::move(l), front.get());
    tap();
    // This listener has no move handler, hence no line for the move. The listener added during
    // delivery stays silent for the touch that was under way.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended"}));
    log.clear();
    input().touchBegan({0, 0});
    // Two listeners on the same node hear in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "added.began"}));
}

TEST_F(Input, ClaimantRemovedDuringTheTouchGetsNoEnd) {
    Ptr<Node> n = child(scene.get(), 0);
    TouchListener* l = listen(n.get(), "n", true, true);
    input().touchBegan({0, 0});
    input().removeListener(l);
    input().touchEnded({0, 0});
    // Removal is silent: the claimant gets neither an end nor a cancel.
    EXPECT_EQ(log, (std::vector<std::string>{"n.began"}));
}

TEST_F(Input, NewPressCancelsTheTouchInProgress) {
    Ptr<Node> n = child(scene.get(), 0);
    listen(n.get(), "n", true, true);
    input().touchBegan({0, 0});
    input().touchBegan({5, 5});
    // The second press comes without an end for the first, so the claimant is told of the cancel
    // before the new touch begins.
    EXPECT_EQ(log, (std::vector<std::string>{"n.began", "n.cancelled", "n.began"}));
}

TEST_F(Input, TouchCarriesItsLocations) {
    Ptr<Node> n = child(scene.get(), 0);
    Vec2 start, prev, loc;
    auto l = std::make_unique<TouchListener>();
    // Claiming is needed here: a declined touch would not reach onTouchEnded, and the three
    // locations would stay unset.
    l->onTouchBegan = [](Touch&) { return true; };
    l->onTouchEnded = [&](Touch& t) {
        start = t.getStartLocation();
        prev = t.getPreviousLocation();
        loc = t.getLocation();
    };
    input().addTouchListener(std::move(l), n.get());
    input().touchBegan({1, 2});
    input().touchMoved({3, 4});
    input().touchEnded({5, 6});
    EXPECT_EQ(start, Vec2(1, 2));
    // The previous location is that of the move just before the end, not the start.
    EXPECT_EQ(prev, Vec2(3, 4));
    EXPECT_EQ(loc, Vec2(5, 6));
}

TEST_F(Input, KeysReachEveryActiveKeyboardListener) {
    Ptr<Node> a = child(scene.get(), 0), b = child(scene.get(), 1);
    std::vector<std::string> keys;
    for (auto [node, name] : {std::pair{a.get(), "a"}, std::pair{b.get(), "b"}}) {
        auto k = std::make_unique<KeyboardListener>();
        // A copy is made because lambdas cannot capture structured bindings before C++20; as a
        // std::string it also allows the + below.
        std::string n = name;
        k->onKeyReleased = [&keys, n](KeyCode key) {
            keys.push_back(n + (key == KeyCode::Back ? ".back" : key == KeyCode::Backspace ? ".backspace" : ".other"));
        };
        input().addKeyboardListener(std::move(k), node);
    }
    input().keyReleased(KeyCode::Back);
    b->pause();
    input().keyReleased(KeyCode::Backspace);
    // b has the higher z and hears first; once paused it misses the second key, which still
    // reaches a.
    EXPECT_EQ(keys, (std::vector<std::string>{"b.back", "a.back", "a.backspace"}));
}

TEST_F(Input, ASwallowingKeyListenerKeepsKeysFromThoseBehindIt) {
    // The front-most listener swallows, and removes its node while it handles the key (a
    // dialog closing on the back key): the listener behind still hears nothing of that key,
    // and hears the next one.
    Ptr<Node> back = child(scene.get(), 0), front = child(scene.get(), 1);
    std::vector<std::string> heard;
    auto behind = std::make_unique<KeyboardListener>();
    behind->onKeyPressed = [&heard](KeyCode) { heard.push_back("behind"); };
    input().addKeyboardListener(std::move(behind), back.get());
    auto modal = std::make_unique<KeyboardListener>();
    modal->setSwallowKeys(true);
    modal->onKeyPressed = [&heard, &front](KeyCode) {
        heard.push_back("modal");
        // The local Ptr still holds the node, so removal drops its listener during the call
        // without destroying the node under the handler.
        front->removeFromParent();
    };
    input().addKeyboardListener(std::move(modal), front.get());
    input().keyPressed(KeyCode::Back);
    input().keyPressed(KeyCode::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"modal", "behind"}));
}

}  // namespace
