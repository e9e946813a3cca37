#pragma once
// Actions change a node over time. Time is whole microseconds; an action of duration d that
// starts at t ends at t + d at any frame rate, because each step hands the time an action did
// not use on to whatever follows it (the next part of a sequence, the next round of a repeat).
//
// Actions are owned: runAction() takes a unique_ptr, composites own their parts. The float
// overloads of create() take seconds, as the game writes them.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {

class Node;

// What a step returns: the part of its time an action did not need once it has finished, or
// nothing while it runs on. It reads as std::optional<Duration> does. It is a type of its own
// because an optional is returned from a call through memory, written in parts and read back
// whole, which stalls the processor at every step of every action; this one comes back in two
// registers.
class Leftover {
public:
    Leftover(std::nullopt_t) {}
    Leftover(Duration left) : m_left(left), m_finished(true) {}
    bool has_value() const { return m_finished; }
    explicit operator bool() const { return m_finished; }
    Duration operator*() const { return m_left; }

private:
    Duration m_left{};
    bool m_finished = false;
};

class Action {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr Duration kForever{INT64_MAX};

    virtual ~Action() = default;

    // Actions come and go by the hundred a second (every move, wait and call is one): they take
    // their memory from per-size free lists instead of the general heap. Sanitizer builds use
    // the heap, so that a use after free is still caught.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // Binds the action to a node and rewinds it.
    virtual void startWithTarget(Node* target);
    // Advances by dt. When the action finishes during the step it returns the part of dt it did
    // not need (possibly zero) and isDone() turns true; otherwise it returns nothing.
    virtual Leftover step(Duration dt) = 0;
    virtual bool isDone() const { return m_done; }
    // Called when the action is removed from its node, done or not.
    virtual void stop() { m_target = nullptr; }
    virtual std::unique_ptr<Action> clone() const = 0;
    // Total running time; kForever for the endless ones.
    virtual Duration duration() const = 0;
    // Time until this action next does something discrete: finishes, or moves on to its next
    // part. The director fast-forwards the virtual clock to such moments.
    virtual Duration timeToNextEvent() const = 0;
    // Whether the director must land on that moment. A lone interval action only moves, scales,
    // fades or shows its node, and lands exactly on its end at any later step (actions step
    // before timers, so no callback sees it unfinished); one that calls something, or goes on
    // to a next part, must be landed on. Fixed by the kind of action (asked after every step).
    bool needsLanding() const { return m_needsLanding; }

    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Node* m_target = nullptr;
    bool m_done = false;
    bool m_needsLanding = true;
    int m_tag = kInvalidTag;
};

using ActionPtr = std::unique_ptr<Action>;

// An action spread over a duration, shaped by update(t) for t from 0 to 1.
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    Leftover step(Duration dt) override;
    Duration duration() const override { return m_duration; }
    Duration timeToNextEvent() const override { return m_duration - m_elapsed; }
    Duration elapsed() const { return m_elapsed; }

protected:
    explicit IntervalAction(float seconds);
    // t = elapsed / duration, exactly 1 on the last step.
    virtual void update(float t) = 0;

    Duration m_duration;
    Duration m_elapsed;
};

// An action that happens at once, on its first step.
class InstantAction : public Action {
public:
    Leftover step(Duration dt) override;
    Duration duration() const override { return {}; }
    Duration timeToNextEvent() const override { return {}; }

protected:
    virtual void fire() = 0;
};

// The parts of a sequence or spawn, in the order given.
template <class... A>
std::vector<ActionPtr> actionList(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> parts;
    parts.reserve(1 + sizeof...(rest));
    parts.push_back(std::move(first));
    (parts.push_back(std::forward<A>(rest)), ...);
    return parts;
}

// Runs its parts one after the other.
class Sequence final : public Action {
public:
    static std::unique_ptr<Sequence> create(std::vector<ActionPtr> parts);
    template <class... A>
    static std::unique_ptr<Sequence> create(ActionPtr first, A&&... rest) {
        return create(actionList(std::move(first), std::forward<A>(rest)...));
    }

    void startWithTarget(Node* target) override;
    Leftover step(Duration dt) override;
    void stop() override;
    ActionPtr clone() const override;
    Duration duration() const override;
    Duration timeToNextEvent() const override;

private:
    std::vector<ActionPtr> m_parts;
    size_t m_current = 0;
};

// Runs its parts together; done when the longest is.
class Spawn final : public Action {
public:
    static std::unique_ptr<Spawn> create(std::vector<ActionPtr> parts);
    template <class... A>
    static std::unique_ptr<Spawn> create(ActionPtr first, A&&... rest) {
        return create(actionList(std::move(first), std::forward<A>(rest)...));
    }

    void startWithTarget(Node* target) override;
    Leftover step(Duration dt) override;
    void stop() override;
    ActionPtr clone() const override;
    Duration duration() const override;
    Duration timeToNextEvent() const override;

private:
    std::vector<ActionPtr> m_parts;
    Duration m_elapsed;
};

// Runs its inner action `times` times, or forever.
class Repeat final : public Action {
public:
    static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times);

    void startWithTarget(Node* target) override;
    Leftover step(Duration dt) override;
    void stop() override;
    ActionPtr clone() const override;
    Duration duration() const override;
    Duration timeToNextEvent() const override;

private:
    friend class RepeatForever;
    ActionPtr m_inner;
    unsigned m_times = 1;  // 0: forever
    unsigned m_count = 0;
};

class RepeatForever final {
public:
    static std::unique_ptr<Repeat> create(ActionPtr inner);
};

}  // namespace engine
