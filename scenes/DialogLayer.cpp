/*
 * Base for dialogs that drop in from above over a dimmed screen. initDialog() must succeed first:
 * it loads the layout, parks it one window height above its resting place and hooks up touches and
 * keys; dropIn() then brings it down and shows the dim layer. m_rest and m_win record the place
 * and window size the layout was positioned for, and relayout() moves it by the difference when
 * the window changes. onEnter() and onExit() pause and resume the parent if the options ask for
 * it. The remaining helpers accept null nodes, so a dialog can use tags its layout lacks.
 */
#include "scenes/DialogLayer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/actions/BasicActions.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"

// The minus sign is written as '/', the character just before '0' in ASCII: -250 becomes "/250".
std::string atlasNumber(long long value) {
    char text[32];
    if (value < 0)
        std::snprintf(text, sizeof text, "/%lld", -value);
    else
        std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

engine::Node* DialogLayer::getNodeByCSB(int a, int b, int c) const {
    return m_root ? engine::findByTags(m_root, a, b, c) : nullptr;
}

engine::Node* DialogLayer::panel() const { return getNodeByCSB(kTagPanel); }

bool DialogLayer::isShown() const { return m_dim && m_dim->isVisible(); }

engine::Widget* DialogLayer::widgetAt(int a, int b, int c) const {
    return dynamic_cast<engine::Widget*>(getNodeByCSB(a, b, c));
}

// On false the layer has no children or listeners yet and must not be used, since m_root and m_dim
// are still unset.
bool DialogLayer::initDialog(const Options& options) {
    if (!Layer::init()) return false;
    m_options = options;
    engine::LayoutResult loaded = engine::loadLayout(options.layoutFile);
    if (!loaded) return false;
    m_win = engine::Director::instance().getWinSize();
    const float W = m_win.width;
    const float H = m_win.height;

    engine::Ptr<engine::LayerColor> dim = engine::LayerColor::create({0, 0, 0, 100}, W, H);
    dim->setVisible(false);
    m_dim = dim.get();
    addChild(dim, 1, kTagDim);

    m_root = loaded.node.get();
    m_rest = restFor(m_win);
    m_root->setPosition(m_rest.x, m_rest.y + H);
    addChild(loaded.node, 1, kTagLayout);

    engine::EventDispatcher& events = engine::Director::instance().getEventDispatcher();
    auto touches = std::make_unique<engine::TouchListener>();
    touches->setSwallowTouches(true);
    // Returning true claims the touch, which is what makes the end of it arrive at touchEnded();
    // with swallowing on, it also stays away from listeners behind the dialog.
    touches->onTouchBegan = [](engine::Touch&) { return true; };
    touches->onTouchEnded = [this](engine::Touch& t) { touchEnded(t); };
    events.addTouchListener(std::move(touches), this);

    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->setSwallowKeys(true);
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    events.addKeyboardListener(std::move(keys), this);
    return true;
}

void DialogLayer::onKeyReleased(engine::KeyCode key) {
    if (key == engine::KeyCode::Back) onBackKey();
}

void DialogLayer::touchEnded(engine::Touch& touch) {
    if (!m_options.closesOnTouchOutside) return;
    engine::Node* box = panel();
    if (!box || !box->getParent()) return;
    // The bounding box is in the coordinates of the panel's parent, so the touch is converted to
    // that space rather than to the panel's own.
    const engine::Vec2 at = box->getParent()->convertToNodeSpace(touch.getLocation());
    if (!box->getBoundingBox().containsPoint(at)) close();
}

// With a window height of 750 the layout falls 750 to its resting place, overshoots by 75 and
// comes back 75, so the three moves add up to one window height. Stopping the old actions and
// resetting the position first lets it be called again midway.
void DialogLayer::dropIn(float delay) {
    const float H = m_win.height;
    m_root->stopAllActions();
    m_root->setPosition(m_rest.x, m_rest.y + H);
    m_dim->setVisible(false);
    std::vector<engine::ActionPtr> steps;
    if (delay > 0) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(engine::CallFunc::create([this] { showLayer(); }));
    // Reduced motion keeps the delay and the dimming but jumps straight to the resting place.
    if (PlayerInfo::getReducedMotion()) {
        steps.push_back(engine::MoveTo::create(0, m_rest));
    } else {
        steps.push_back(engine::MoveBy::create(0.15f, {0, -H}));
        steps.push_back(engine::MoveBy::create(0.05f, {0, -H / 10}));
        steps.push_back(engine::MoveBy::create(0.05f, {0, H / 10}));
    }
    m_root->runAction(engine::Sequence::create(std::move(steps)));
}

void DialogLayer::showLayer() { m_dim->setVisible(true); }

// Centres along one axis, width first. A layout of 1125 by 750 in a window 1333 wide rests at x =
// (1333 - 1125) / 2 = 104, y = 0; if neither side has room to spare it rests at the origin.
engine::Vec2 DialogLayer::restFor(engine::Size win) const {
    const engine::Size size = m_root->getContentSize();
    if (win.width > size.width) return {(win.width - size.width) / 2, 0};
    if (win.height > size.height) return {0, (win.height - size.height) / 2};
    return {};
}

void DialogLayer::relayout() {
    const engine::Size win = engine::Director::instance().getWinSize();
    if (win == m_win || !m_root) return;
    const engine::Vec2 rest = restFor(win);
    // Resting, or waiting a window's height above its place (a drop under way lands where the
    // old window would have had it, moved across as the rest is).
    engine::Vec2 by = rest - m_rest;
    // A parked layout must also move by the change in height to stay a full window above. For a
    // 1125 by 750 layout, going from height 750 to 900 moves the rest from 0 to 75, and the
    // position from 750 to 750 + 75 + 150 = 975, which is 75 + 900.
    if (m_root->getPositionY() >= m_rest.y + m_win.height - 0.5f) by.y += win.height - m_win.height;
    m_root->setPosition(m_root->getPosition() + by);
    m_rest = rest;
    m_win = win;
    setContentSize(win);
    if (m_dim) m_dim->setContentSize(win);
}

void DialogLayer::close() {
    engine::Ptr<DialogLayer> keep(this);  // the parent lets go of the dialog below
    removeFromParent(true);
}

void DialogLayer::onEnter() {
    Layer::onEnter();
    Node* parent = getParent();
    // A parent that is already paused is left alone and not remembered. With two such dialogs on
    // one parent, closing the second does not resume what the first one paused.
    if (m_options.pausesParent && parent && !parent->isPaused()) {
        parent->pause();
        m_pausedParent = true;
    }
}

void DialogLayer::onExit() {
    if (m_pausedParent) {
        m_pausedParent = false;
        if (Node* parent = getParent()) parent->resume();
    }
    Layer::onExit();
}

// Runs the callback when a touch ends on the widget, not on the other touch events. The callback
// lives in the widget's listener, so whatever it captures must last as long. A node that is not a
// widget is skipped silently.
void DialogLayer::wire(engine::Node* node, std::function<void()> onEnded) {
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([fn = std::move(onEnded)](engine::Widget*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::ENDED) fn();
    });
}

void DialogLayer::moveBy(engine::Node* node, engine::Vec2 by) {
    if (node) node->setPosition(node->getPosition() + by);
}

void DialogLayer::setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void DialogLayer::setEnabled(engine::Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setEnabled(enabled);
}

// A null node fails every cast and is ignored without a log line; a node of another type is
// logged.
void DialogLayer::setText(engine::Node* node, const std::string& text) {
    if (auto* atlas = dynamic_cast<engine::TextAtlas*>(node))
        atlas->setString(text);
    else if (auto* t = dynamic_cast<engine::Text*>(node))
        t->setString(text);
    else if (auto* bm = dynamic_cast<engine::TextBMFont*>(node))
        bm->setString(text);
    else if (node)
        engine::log("dialog: node %d shows no text", node->getTag());
}

std::string DialogLayer::textOf(const engine::Node* node) {
    if (auto* atlas = dynamic_cast<const engine::TextAtlas*>(node)) return atlas->getString();
    if (auto* t = dynamic_cast<const engine::Text*>(node)) return t->getString();
    if (auto* bm = dynamic_cast<const engine::TextBMFont*>(node)) return bm->getString();
    return {};
}

// The text is set before the label is measured, since its width decides where the unit goes. If
// the label ends at 200 and the unit is 40 wide with anchor 0.5, the unit goes to 200 + 5 + 20 =
// 225, leaving a gap of 5.
void DialogLayer::showGold(engine::Node* label, engine::Node* unit, int gold) {
    const GoldDisplay shown = goldDisplay(gold);
    setText(label, atlasNumber(shown.shown));
    if (!unit) return;
    unit->setVisible(shown.tenThousandUnit);
    if (shown.tenThousandUnit && label) {
        const engine::Rect box = label->getBoundingBox();
        unit->setPositionX(box.maxX() + 5 + unit->getAnchorPoint().x * unit->getContentSize().width);
    }
}
