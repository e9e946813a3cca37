// Widgets under injected touches: who takes a touch, what each phase reports, value clamps.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Widget.h"

using namespace engine;

namespace {

// Injects touches into a fixture scene and compares what the widgets' listeners report with exact
// lists. The button helper attaches a listener that appends the label and phase to one shared log,
// so the log shows which widget got the touch and in what order. Each comparison covers the whole
// log, so entries left from an earlier gesture would fail a later check. The percent limits of the
// slider and the loading bar are checked through their setters and getters.
const char* name(TouchEventType t) {
    switch (t) {
        case TouchEventType::BEGAN: return "began";
        case TouchEventType::MOVED: return "moved";
        case TouchEventType::ENDED: return "ended";
        case TouchEventType::CANCELED: return "canceled";
    }
    return "?";
}

class Widgets : public enginetest::SceneTest {
protected:
    // A 100 x 40 button centred on `centre`, logging "<label>.<event>".
    Ptr<Button> button(const std::string& label, Vec2 centre, Node* parent = nullptr) {
        Ptr<Button> b = Button::create();
        b->setContentSize({100, 40});
        b->setPosition(centre);
        // The label is captured by value because the listener runs long after this call has
        // returned; `this` gives it the fixture's log.
        b->addTouchEventListener([this, label](Widget*, TouchEventType t) { log.push_back(label + "." + name(t)); });
        (parent ? parent : scene.get())->addChild(b);
        return b;
    }
    std::vector<std::string> log;
};

TEST_F(Widgets, ButtonReportsEachPhaseAndCancelsWhenReleasedOutside) {
    Ptr<Button> b = button("b", {200, 200});
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    // The button spans x 150 to 250 and y 180 to 220, so this swipe also ends inside it and counts
    // as a click. Its single step gives the single "moved".
    injectSwipe({200, 200}, {210, 205}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.ended"}));
    EXPECT_EQ(clicks, 1);
    log.clear();
    injectTouchDown({200, 200});
    EXPECT_TRUE(b->isHighlighted());
    // The button keeps a touch it has begun: outside its box it still reports the move but loses
    // the highlight, and the release there gives "canceled" and no click.
    injectTouchMove({400, 400});
    EXPECT_FALSE(b->isHighlighted());
    injectTouchUp({400, 400});
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.canceled"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, HiddenDisabledOrMissedButtonsTakeNoTouch) {
    struct Case {
        const char* name;
        void (*arrange)(Button& b, Node& parent);
        Vec2 at;
    };
    // All but "outside" tap the centre, so only the arranged state can explain the silence. The
    // "outside" tap at x 251 is one unit past the right edge, 200 + 50 = 250.
    const Case cases[] = {
        {"hidden", [](Button& b, Node&) { b.setVisible(false); }, {200, 200}},
        {"parent hidden", [](Button&, Node& p) { p.setVisible(false); }, {200, 200}},
        {"disabled", [](Button& b, Node&) { b.setEnabled(false); }, {200, 200}},
        {"touch disabled", [](Button& b, Node&) { b.setTouchEnabled(false); }, {200, 200}},
        {"outside", [](Button&, Node&) {}, {251, 200}},
        {"paused", [](Button& b, Node&) { b.pause(); }, {200, 200}},
    };
    for (const Case& c : cases) {
        log.clear();
        Ptr<Node> parent = Node::create();
        scene->addChild(parent);
        Ptr<Button> b = button("b", {200, 200}, parent.get());
        c.arrange(*b, *parent);
        injectTap(c.at);
        EXPECT_TRUE(log.empty()) << c.name;
        parent->removeFromParent();
    }
    // An unaltered button does answer, which shows that the empty logs above come from the
    // arranged states and not from taps that go nowhere.
    Ptr<Button> edge = button("edge", {200, 200});
    injectTap({250, 220});  // the corner belongs to the button
    EXPECT_EQ(log, (std::vector<std::string>{"edge.began", "edge.ended"}));
}

TEST_F(Widgets, FrontButtonSwallowsTheTouch) {
    Ptr<Button> back = button("back", {200, 200});
    Ptr<Button> front = button("front", {220, 200});
    front->setLocalZOrder(1);
    // Back covers x 150 to 250 and front 170 to 270, so x 210 lies in both and only the z order
    // decides.
    injectTap({210, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended"}));
    log.clear();
    front->setVisible(false);
    injectTap({210, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"back.began", "back.ended"}));
}

TEST_F(Widgets, HandlerMayRemoveOrDisableTheButton) {
    Ptr<Button> b = button("b", {200, 200});
    // The expected log has bare phase names and no "b." entries, so this listener replaces the
    // helper's instead of joining it.
    b->addTouchEventListener([&](Widget* w, TouchEventType t) {
        log.push_back(name(t));
        // With `b` cleared below, this drops the scene's reference to the button while the
        // button's own callback is still running.
        if (t == TouchEventType::ENDED) w->removeFromParent();
    });
    b = nullptr;  // the scene holds the only reference
    injectTap({200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    log.clear();
    Ptr<Button> once = button("once", {200, 200});
    once->addTouchEventListener([&](Widget* w, TouchEventType t) {
        log.push_back(name(t));
        // The release at (201, 200) is inside the button, so "canceled" instead of "ended" can
        // only come from disabling it in mid-touch.
        if (t == TouchEventType::MOVED) static_cast<Button*>(w)->setEnabled(false);
    });
    injectSwipe({200, 200}, {201, 200}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "canceled"}));
}

TEST_F(Widgets, SliderFollowsTheFingerWithinItsRange) {
    Ptr<Slider> s = Slider::create();
    s->setContentSize({200, 20});
    s->setPosition(300, 100);  // spans x 200 .. 400
    scene->addChild(s);
    std::vector<int> seen;
    s->addTouchEventListener([&](Widget* w, TouchEventType) { seen.push_back(static_cast<Slider*>(w)->getPercent()); });
    int changes = 0;
    s->addEventListener([&](Slider*, Slider::EventType) { ++changes; });
    // The percent is the finger's share of the 200 unit span: (250 - 200) / 200 gives 25 and (350
    // - 200) / 200 gives 75. It is already updated when the touch listener reads it.
    injectTouchDown({250, 100});
    injectTouchMove({350, 100});
    injectTouchMove({900, 100});  // past the end: clamps
    injectTouchUp({900, 100});
    EXPECT_EQ(seen, (std::vector<int>{25, 75, 100, 100}));
    // Four phases but three changes: the release finds the value at 100 already, and an unchanged
    // value raises no event.
    EXPECT_EQ(changes, 3);
    s->setPercent(-4);
    EXPECT_EQ(s->getPercent(), 0);
    s->setPercent(180);
    EXPECT_EQ(s->getPercent(), 100);
}

TEST_F(Widgets, LoadingBarClampsItsPercent) {
    Ptr<LoadingBar> bar = LoadingBar::create();
    // 50.5 must keep its fraction. NaN equals nothing, itself included, so a clamp that let it
    // through would fail the comparison with 0.
    const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {50.5f, 50.5f}, {100, 100}, {130, 100},
                                             {std::numeric_limits<float>::quiet_NaN(), 0},
                                             {std::numeric_limits<float>::infinity(), 100}};
    for (auto [in, out] : cases) {
        bar->setPercent(in);
        EXPECT_EQ(bar->getPercent(), out) << in;
    }
}

}  // namespace
