/*
 * Declares the ready-made node actions in two families: interval actions, which override
 * update(float) to act over a duration, and instant ones, which do their work in fire().
 * Constructors are not public, so callers go through create(), which hands back a unique_ptr and
 * with it sole ownership. Where a start value matters, startWithTarget() is overridden, as the
 * node is known only then and not at creation. clone() builds a fresh action of the same kind, so
 * one configured action can serve as a pattern for others.
 */
#pragma once
// The everyday actions: move, scale, rotate, fade, blink, tint, wait, call, show, hide, remove.
// create() takes seconds. The *By actions add to what the node has when they start; the *To
// actions end on the given value.

#include <functional>
#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves by a delta. Several moves on one node add up, and a position set by the game while
// the move runs is kept (the move carries on from there).
class MoveBy : public IntervalAction {
public:
    static std::unique_ptr<MoveBy> create(float seconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    // The copy is made from the duration and delta alone, so m_start and m_previous do not carry
    // over and a clone of a half-run move begins as a new one.
    ActionPtr clone() const override { return create(toSecondsF(), m_delta); }

protected:
    MoveBy(float seconds, Vec2 delta) : IntervalAction(seconds), m_delta(delta) {}
    void update(float t) override;
    // Turns the stored duration back into the float seconds that create() takes, which is what the
    // clone() methods of both moves need.
    float toSecondsF() const { return static_cast<float>(m_duration.toSeconds()); }

    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

// Reuses the state of MoveBy but is given an end point. The distance depends on where the node
// stands, so it cannot be fixed before the action starts.
class MoveTo final : public MoveBy {
public:
    static std::unique_ptr<MoveTo> create(float seconds, Vec2 end);
    void startWithTarget(Node* target) override;
    // Must override the inherited clone(), which would return a MoveBy built from m_delta and lose
    // the end point.
    ActionPtr clone() const override { return create(toSecondsF(), m_end); }

private:
    // The base gets a zero delta as a placeholder, because only m_end is known at this stage.
    MoveTo(float seconds, Vec2 end) : MoveBy(seconds, {}), m_end(end) {}
    void update(float t) override;
    Vec2 m_end;
};

class ScaleTo final : public IntervalAction {
public:
    // Uniform scale: the one factor is passed on for both axes, so the three-argument create() is
    // the single place that builds the action.
    static std::unique_ptr<ScaleTo> create(float seconds, float s) { return create(seconds, s, s); }
    static std::unique_ptr<ScaleTo> create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override;

private:
    ScaleTo(float seconds, float sx, float sy) : IntervalAction(seconds), m_endX(sx), m_endY(sy) {}
    void update(float t) override;
    float m_endX, m_endY, m_startX = 1, m_startY = 1;
};

class ScaleBy final : public IntervalAction {
public:
    static std::unique_ptr<ScaleBy> create(float seconds, float s) { return create(seconds, s, s); }
    static std::unique_ptr<ScaleBy> create(float seconds, float sx, float sy);
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override;

private:
    ScaleBy(float seconds, float sx, float sy) : IntervalAction(seconds), m_byX(sx), m_byY(sy) {}
    void update(float t) override;
    float m_byX, m_byY, m_startX = 1, m_startY = 1;
};

// Turns to an angle the short way round.
class RotateTo final : public IntervalAction {
public:
    static std::unique_ptr<RotateTo> create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override;

private:
    RotateTo(float seconds, float degrees) : IntervalAction(seconds), m_end(degrees) {}
    void update(float t) override;
    float m_end, m_start = 0, m_delta = 0;
};

class RotateBy final : public IntervalAction {
public:
    static std::unique_ptr<RotateBy> create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override;

private:
    RotateBy(float seconds, float degrees) : IntervalAction(seconds), m_delta(degrees) {}
    void update(float t) override;
    float m_delta, m_start = 0;
};

class FadeTo : public IntervalAction {
public:
    // Opacity is a byte from 0 to 255. A larger integer wraps on conversion, so 256 would arrive
    // as 0.
    static std::unique_ptr<FadeTo> create(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override;

protected:
    FadeTo(float seconds, uint8_t opacity) : IntervalAction(seconds), m_end(opacity) {}
    void update(float t) override;
    uint8_t m_end, m_start = 255;
};

// Only a factory: the result is a plain FadeTo ending at 255, so its clone() and type are those of
// FadeTo. No starting opacity is passed along.
struct FadeIn {
    static std::unique_ptr<FadeTo> create(float seconds) { return FadeTo::create(seconds, 255); }
};
struct FadeOut {
    static std::unique_ptr<FadeTo> create(float seconds) { return FadeTo::create(seconds, 0); }
};

// Hides and shows the node `times` times over the duration; leaves its visibility as it found it.
class Blink final : public IntervalAction {
public:
    static std::unique_ptr<Blink> create(float seconds, int times);
    void startWithTarget(Node* target) override;
    // Blink alone among these actions overrides stop(), since a blink can be cut short while the
    // node is hidden.
    void stop() override;
    ActionPtr clone() const override;

private:
    // A count below 1 is raised to 1, so both 0 and -3 give a single blink and m_times is at least
    // 1 wherever it is used.
    Blink(float seconds, int times) : IntervalAction(seconds), m_times(times < 1 ? 1 : times) {}
    void update(float t) override;
    int m_times;
    bool m_wasVisible = true;
};

class TintTo final : public IntervalAction {
public:
    static std::unique_ptr<TintTo> create(float seconds, Color3B color);
    static std::unique_ptr<TintTo> create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
        return create(seconds, Color3B(r, g, b));
    }
    void startWithTarget(Node* target) override;
    ActionPtr clone() const override;

private:
    TintTo(float seconds, Color3B c) : IntervalAction(seconds), m_end(c) {}
    void update(float t) override;
    Color3B m_end, m_start;
};

class DelayTime final : public IntervalAction {
public:
    static std::unique_ptr<DelayTime> create(float seconds);
    ActionPtr clone() const override;

private:
    explicit DelayTime(float seconds) : IntervalAction(seconds) {}
    // Nothing to change on the node: the action exists only for the time it takes up.
    void update(float) override {}
};

// Calls a function, optionally given the node the action runs on.
class CallFunc final : public InstantAction {
public:
    // The two overloads are told apart by what the callable accepts: a lambda without parameters
    // fits only this one, a lambda taking a Node* only the other.
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    static std::unique_ptr<CallFunc> create(std::function<void(Node*)> fn);
    ActionPtr clone() const override;

private:
    CallFunc() = default;
    void fire() override;
    std::function<void()> m_fn;
    std::function<void(Node*)> m_fnNode;
};

// Names the Node* form outright. That helps with callables that fit both overloads of
// CallFunc::create(), such as a std::bind result that ignores surplus arguments, where a direct
// call would be ambiguous.
struct CallFuncN {
    static std::unique_ptr<CallFunc> create(std::function<void(Node*)> fn) { return CallFunc::create(std::move(fn)); }
};

class Show final : public InstantAction {
public:
    // Uses new directly because std::make_unique cannot reach the private constructor.
    static std::unique_ptr<Show> create() { return std::unique_ptr<Show>(new Show()); }
    ActionPtr clone() const override { return create(); }

private:
    Show() = default;
    void fire() override;
};

class Hide final : public InstantAction {
public:
    static std::unique_ptr<Hide> create() { return std::unique_ptr<Hide>(new Hide()); }
    ActionPtr clone() const override { return create(); }

private:
    Hide() = default;
    void fire() override;
};

// Removes the node from its parent, with clean-up.
class RemoveSelf final : public InstantAction {
public:
    static std::unique_ptr<RemoveSelf> create() { return std::unique_ptr<RemoveSelf>(new RemoveSelf()); }
    ActionPtr clone() const override { return create(); }

private:
    RemoveSelf() = default;
    void fire() override;
};

}  // namespace engine
