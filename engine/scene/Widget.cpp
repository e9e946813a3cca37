/*
 * Turns touches into widget state and callbacks, and draws the button, slider and loading bar. A
 * touch-enabled widget registers a listener while it is in the running scene and drops it on
 * leaving. An accepted touch updates the highlight first, then runs the subclass hooks, then the
 * user's handler, so handlers see the new state. Handlers may remove the widget or replace
 * themselves, so the touch methods hold a reference to the widget and run copies of the callbacks.
 * The controls take their content size from their main picture, and drawing and touch positions
 * are worked out from that size.
 */
#include "engine/scene/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Renderer.h"

namespace engine {

// --- Widget ---

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::setEnabled(bool enabled) {
    // An unchanged value returns early, so onStateChanged() runs here just for real changes.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The listener stays registered; touchBegan() refuses new touches, and one already under way
    // ends as CANCELED.
    if (!enabled) m_highlighted = false;
    onStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    // Remembered for listen(), since the listener may not exist yet, and passed on at once if it
    // does.
    m_swallow = swallow;
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

bool Widget::hitTest(Vec2 world) const {
    // Testing in node space lets the plain rectangle work for a moved, scaled or rotated widget.
    Vec2 p = convertToNodeSpace(world);
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void Widget::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
    // Outside the running scene, onEnter() does this later. Turning touches off keeps the
    // listener, and touchBegan() then refuses.
    if (enabled && isRunning()) listen();
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget that has never taken touches (a label) costs the dispatcher nothing; it starts
    // listening when it is first made touch-enabled.
    if (m_touchEnabled) listen();
}

void Widget::listen() {
    // Reached from both onEnter() and setTouchEnabled(); without this check a widget could
    // register twice and handle one touch two times.
    if (m_listener) return;
    auto l = std::make_unique<TouchListener>();
    l->setSwallowTouches(m_swallow);
    l->onTouchBegan = [this](Touch& t) { return touchBegan(t); };
    l->onTouchMoved = [this](Touch& t) { touchMoved(t); };
    l->onTouchEnded = [this](Touch& t) { touchEnded(t); };
    l->onTouchCancelled = [this](Touch& t) { touchCancelled(t); };
    m_listener = Director::instance().getEventDispatcher().addTouchListener(std::move(l), this);
}

void Widget::onExit() {
    // The listener's lambdas hold a bare this, so it must not outlast the widget's time in the
    // scene.
    if (m_listener) Director::instance().getEventDispatcher().removeListener(m_listener);
    m_listener = nullptr;
    // A touch cut off by leaving gets no end event here, so the highlight is cleared by hand;
    // otherwise the widget would come back looking pressed.
    m_highlighted = false;
    Node::onExit();
}

void Widget::report(TouchEventType type) {
    if (m_onTouch) {
        std::shared_ptr<const TouchCallback> cb = m_onTouch;  // the handler may replace it
        (*cb)(this, type);
    }
}

bool Widget::touchBegan(Touch& t) {
    // Returning false declines the touch before any state changes or handler runs.
    if (!m_touchEnabled || !m_enabled || !isVisibleInTree() || !hitTest(t.getLocation())) return false;
    Ptr<Widget> keep(this);  // handlers may remove the widget
    m_highlighted = true;
    onStateChanged();
    onPressedAt(t.getLocation());
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::touchMoved(Touch& t) {
    Ptr<Widget> keep(this);
    bool inside = hitTest(t.getLocation());
    // The state hook runs just when the finger crosses the edge, but MOVED is reported on every
    // move, inside or out.
    if (inside != m_highlighted) {
        m_highlighted = inside;
        onStateChanged();
    }
    onDraggedTo(t.getLocation());
    report(TouchEventType::MOVED);
}

void Widget::touchEnded(Touch& t) {
    Ptr<Widget> keep(this);
    // Taken before the hooks and handlers run, since they may move or resize the widget.
    bool inside = hitTest(t.getLocation());
    m_highlighted = false;
    onStateChanged();
    // The button may have been disabled by an earlier handler of this touch: it then cancels.
    if (inside && m_enabled) {
        report(TouchEventType::ENDED);
        // A click follows ENDED, so it needs a release inside an enabled widget; the copy lets the
        // handler replace m_onClick while it runs.
        if (m_onClick) {
            ClickCallback cb = m_onClick;
            cb(this);
        }
    } else {
        report(TouchEventType::CANCELED);
    }
}

void Widget::touchCancelled(Touch&) {
    Ptr<Widget> keep(this);
    m_highlighted = false;
    onStateChanged();
    report(TouchEventType::CANCELED);
}

// --- Button ---

bool Button::init() {
    Widget::init();
    // Setting the flag directly is enough here, as onEnter() starts the listening.
    m_touchEnabled = true;
    return true;
}

Ptr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           TextureType type) {
    Ptr<Button> b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureType type) {
    (void)m_normal.load(name, type);
    // The normal picture alone sets the size; loading it again overwrites a size set by hand,
    // while the pressed and disabled pictures are drawn at whatever size is current.
    setContentSize(m_normal.size);
}

void Button::loadTexturePressed(const std::string& name, TextureType type) { (void)m_pressed.load(name, type); }
void Button::loadTextureDisabled(const std::string& name, TextureType type) { (void)m_disabled.load(name, type); }

void Button::setTitleText(const std::string& text) { m_title = text; }

void Button::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    const Picture* p = &m_normal;
    // Disabled is checked before highlighted, and a state without a picture of its own does not
    // replace the normal one.
    if (!m_enabled && !m_disabled.empty()) p = &m_disabled;
    else if (m_highlighted && !m_pressed.empty()) p = &m_pressed;
    p->draw(renderer, toWorld, color, getContentSize());
    if (!m_title.empty()) {
        Size box = textMeasurer().measure(m_title, m_titleFont, m_titleSize);
        Size cs = getContentSize();
        TextDraw d;
        d.text = &m_title;
        d.font = &m_titleFont;
        d.fontSize = m_titleSize;
        d.size = box;
        // Centres the measured box: a 120 x 30 title on a 200 x 80 button starts at (40, 25). A
        // title wider than the button gets a negative start and sticks out equally on both sides.
        d.transform = toWorld.concat(AffineTransform::translation((cs.width - box.width) / 2, (cs.height - box.height) / 2));
        d.color = color;
        renderer.drawText(d);
    }
}

// --- Slider ---

bool Slider::init() {
    Widget::init();
    m_touchEnabled = true;
    return true;
}

Ptr<Slider> Slider::create(const std::string& bar, const std::string& ball, const std::string& progress,
                           TextureType type) {
    Ptr<Slider> s = create();
    s->loadBarTexture(bar, type);
    s->loadSlidBallTextures(ball, type);
    s->loadProgressBarTexture(progress, type);
    return s;
}

void Slider::loadBarTexture(const std::string& name, TextureType type) {
    (void)m_bar.load(name, type);
    // The length of the bar is the track that followFinger() and draw() measure the percentage
    // along.
    setContentSize(m_bar.size);
}

void Slider::loadSlidBallTextures(const std::string& name, TextureType type) { (void)m_ball.load(name, type); }
void Slider::loadProgressBarTexture(const std::string& name, TextureType type) { (void)m_progress.load(name, type); }

// Setting the value from code does not raise the change event; followFinger() does.
void Slider::setPercent(int percent) { m_percent = std::clamp(percent, 0, 100); }

// The bar, widened by half the ball at each end and heightened to the ball, so that the ball
// can be caught at either end.
bool Slider::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    Size s = getContentSize();
    // A 200 x 10 bar with a 40 x 30 ball gives bw 20 and bh 10, so the area is 240 x 30 from (-20,
    // -10). A ball lower than the bar gives bh 0, so the area never gets thinner than the bar.
    float bw = m_ball.size.width / 2, bh = std::max(0.0f, (m_ball.size.height - s.height) / 2);
    return Rect(-bw, -bh, s.width + 2 * bw, s.height + 2 * bh).containsPoint(p);
}

void Slider::followFinger(Vec2 world) {
    float w = getContentSize().width;
    // Avoids dividing by zero when the bar has no width, for example because no picture was
    // loaded.
    if (w <= 0) return;
    float x = convertToNodeSpace(world).x;
    // On a 200 wide bar, x = 50 gives 25; a finger beyond either end is held at 0 or 100.
    int percent = std::clamp(static_cast<int>(std::lround(x / w * 100.0f)), 0, 100);
    // Small moves that round to the same percent raise no event.
    if (percent == m_percent) return;
    m_percent = percent;
    if (m_onEvent) {
        EventCallback cb = m_onEvent;
        cb(this, EventType::ON_PERCENTAGE_CHANGED);
    }
}

void Slider::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    Size cs = getContentSize();
    float f = static_cast<float>(m_percent) / 100.0f;
    m_bar.draw(renderer, toWorld, color, cs);
    // The last two arguments are the start and end of the part shown, as fractions of the width.
    m_progress.draw(renderer, toWorld, color, cs, 0, f);
    if (!m_ball.empty()) {
        Size bs = m_ball.size;
        // Puts the ball's centre at the filled length: at 25 percent of a 200 wide bar, a 40 wide
        // ball starts at x = 30. At 0 percent it starts at -20, the overhang that hitTest() allows
        // for.
        AffineTransform at = toWorld.concat(
            AffineTransform::translation(cs.width * f - bs.width / 2, (cs.height - bs.height) / 2));
        m_ball.draw(renderer, at, color, bs);
    }
}

// --- LoadingBar ---

Ptr<LoadingBar> LoadingBar::create(const std::string& picture, float percent, TextureType type) {
    Ptr<LoadingBar> b = create();
    b->loadTexture(picture, type);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& name, TextureType type) {
    (void)m_picture.load(name, type);
    setContentSize(m_picture.size);
}

void LoadingBar::setPercent(float percent) {
    // NaN needs its own check because it compares false with both limits and would pass through
    // the clamp.
    if (std::isnan(percent)) percent = 0;
    m_percent = std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    float f = m_percent / 100.0f;
    // At 30 percent, LEFT shows the part from 0 to 0.3 and the other direction the part from 0.7
    // to 1, so the bar grows from the right edge.
    if (m_direction == Direction::LEFT)
        m_picture.draw(renderer, toWorld, color, getContentSize(), 0, f);
    else
        m_picture.draw(renderer, toWorld, color, getContentSize(), 1 - f, 1);
}

}  // namespace engine
