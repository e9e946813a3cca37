/*
 * Provides the concrete actions that move, scale, rotate, fade, blink or tint a node, wait, or
 * make a single call or change. The interval ones read the node's state when they start, not when
 * they are created, so the same action can follow another in a sequence and begin from where that
 * one left the node. Their update() then computes the value for t from that saved start, so uneven
 * frame times do not add up to an error.
 */
#include "engine/actions/BasicActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Returns b itself at the end, because a + (b - a) can miss it by a rounding error.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = lerp(static_cast<float>(a), static_cast<float>(b), t);
    // Rounds to nearest and clamps before the cast, since an out-of-range float to byte conversion
    // is undefined. Halfway from 0 to 255 is 127.5 and gives 128.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
}

float seconds(Duration d) { return static_cast<float>(d.toSeconds()); }

}  // namespace

// --- MoveBy / MoveTo ---

std::unique_ptr<MoveBy> MoveBy::create(float s, Vec2 delta) {
    return std::unique_ptr<MoveBy>(new MoveBy(s, delta));
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    Vec2 now = m_target->getPosition();
    // If a move of 100 from 0 set x to 50 at t = 0.5 and something else then pushed the node to
    // 60, the start becomes 10 and t = 0.75 gives 85. Two moves on one node therefore add up.
    m_start += now - m_previous;  // keep what others did to the position meanwhile
    Vec2 p = m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

std::unique_ptr<MoveTo> MoveTo::create(float s, Vec2 end) {
    return std::unique_ptr<MoveTo>(new MoveTo(s, end));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_end - target->getPosition();
}

void MoveTo::update(float t) {
    Vec2 now = m_target->getPosition();
    Vec2 drift = now - m_previous;
    // Start and end shift by the same drift, so m_delta still spans the distance between them. A
    // node pushed aside during the move ends beside the given point by that amount.
    m_start += drift;
    m_end += drift;
    // The last step lands on the end point itself, free of rounding.
    Vec2 p = t >= 1.0f ? m_end : m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

// --- Scale ---

std::unique_ptr<ScaleTo> ScaleTo::create(float s, float sx, float sy) {
    return std::unique_ptr<ScaleTo>(new ScaleTo(s, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleTo::update(float t) { m_target->setScale(lerp(m_startX, m_endX, t), lerp(m_startY, m_endY, t)); }
ActionPtr ScaleTo::clone() const { return create(seconds(m_duration), m_endX, m_endY); }

std::unique_ptr<ScaleBy> ScaleBy::create(float s, float sx, float sy) {
    return std::unique_ptr<ScaleBy>(new ScaleBy(s, sx, sy));
}
void ScaleBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleBy::update(float t) {
    // The factor applies to the scale found at the start: from 2 with a factor of 1.5 it ends at
    // 3.
    m_target->setScale(lerp(m_startX, m_startX * m_byX, t), lerp(m_startY, m_startY * m_byY, t));
}
ActionPtr ScaleBy::clone() const { return create(seconds(m_duration), m_byX, m_byY); }

// --- Rotate ---

std::unique_ptr<RotateTo> RotateTo::create(float s, float degrees) {
    return std::unique_ptr<RotateTo>(new RotateTo(s, degrees));
}
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getRotation();
    // Takes the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so
    // the node ends at 370, the same angle as 10. fmod keeps the result within one turn either
    // way, so one correction is enough.
    float d = std::fmod(m_end - m_start, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    m_delta = d;
}
void RotateTo::update(float t) { m_target->setRotation(t >= 1.0f ? m_start + m_delta : m_start + m_delta * t); }
ActionPtr RotateTo::clone() const { return create(seconds(m_duration), m_end); }

std::unique_ptr<RotateBy> RotateBy::create(float s, float degrees) {
    return std::unique_ptr<RotateBy>(new RotateBy(s, degrees));
}
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getRotation();
}
// The delta is not reduced to a single turn as in RotateTo, so 720 really turns the node twice.
void RotateBy::update(float t) { m_target->setRotation(m_start + m_delta * t); }
ActionPtr RotateBy::clone() const { return create(seconds(m_duration), m_delta); }

// --- Fade, blink, tint ---

std::unique_ptr<FadeTo> FadeTo::create(float s, uint8_t opacity) {
    return std::unique_ptr<FadeTo>(new FadeTo(s, opacity));
}
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getOpacity();
}
void FadeTo::update(float t) { m_target->setOpacity(lerpByte(m_start, m_end, t)); }
ActionPtr FadeTo::clone() const { return create(seconds(m_duration), m_end); }

std::unique_ptr<Blink> Blink::create(float s, int times) { return std::unique_ptr<Blink>(new Blink(s, times)); }
void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_wasVisible = target->isVisible();
}
void Blink::update(float t) {
    if (t >= 1.0f) {
        m_target->setVisible(m_wasVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(m_times);
    float m = std::fmod(t, slice);
    // Each blink is hidden for the first half of its slice and shown for the second. With 2 blinks
    // the slice is 0.5: t = 0.6 lies 0.1 into it and is hidden, t = 0.8 lies 0.3 into it and is
    // shown.
    m_target->setVisible(m > slice / 2);
}
void Blink::stop() {
    // A blink cut short in its hidden half would otherwise leave the node invisible. This needs
    // m_target, so it precedes the base stop().
    if (m_target) m_target->setVisible(m_wasVisible);
    IntervalAction::stop();
}
ActionPtr Blink::clone() const { return create(seconds(m_duration), m_times); }

std::unique_ptr<TintTo> TintTo::create(float s, Color3B c) { return std::unique_ptr<TintTo>(new TintTo(s, c)); }
void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getColor();
}
void TintTo::update(float t) {
    m_target->setColor({lerpByte(m_start.r, m_end.r, t), lerpByte(m_start.g, m_end.g, t),
                        lerpByte(m_start.b, m_end.b, t)});
}
ActionPtr TintTo::clone() const { return create(seconds(m_duration), m_end); }

std::unique_ptr<DelayTime> DelayTime::create(float s) { return std::unique_ptr<DelayTime>(new DelayTime(s)); }
ActionPtr DelayTime::clone() const { return create(seconds(m_duration)); }

// --- Instants ---

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto c = std::unique_ptr<CallFunc>(new CallFunc());
    c->m_fn = std::move(fn);
    return c;
}
std::unique_ptr<CallFunc> CallFunc::create(std::function<void(Node*)> fn) {
    auto c = std::unique_ptr<CallFunc>(new CallFunc());
    c->m_fnNode = std::move(fn);
    return c;
}
void CallFunc::fire() {
    // The function may stop this very action (removing its node); work from copies.
    Node* target = m_target;
    if (m_fn) {
        // The copy also means that a mutable lambda's changes to its by-value captures are lost
        // after the call, so a repeated call starts each time from the stored state.
        auto fn = m_fn;
        fn();
    } else if (m_fnNode) {
        auto fn = m_fnNode;
        fn(target);
    }
}
ActionPtr CallFunc::clone() const {
    auto c = std::unique_ptr<CallFunc>(new CallFunc());
    c->m_fn = m_fn;
    c->m_fnNode = m_fnNode;
    return c;
}

void Show::fire() { m_target->setVisible(true); }
void Hide::fire() { m_target->setVisible(false); }
// Removing the node may stop this action and the composites around it. ActionManager::update()
// holds the node until it is done with its actions, and the composites test m_target once the step
// returns.
void RemoveSelf::fire() { m_target->removeFromParent(true); }

}  // namespace engine
