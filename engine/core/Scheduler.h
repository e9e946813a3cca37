#pragma once
// Timed callbacks keyed by (target, name). One scheduler serves the whole game; the director
// steps it once per frame (or once per sub-step when the virtual clock fast-forwards).
//
// Order is deterministic: callbacks due in the same step run in the order they were scheduled.
// A callback may schedule, unschedule (itself included) or pause anything during the pass: new
// entries start counting from the next step, removed ones never run again, not even later in
// the same pass.
//
// Time is kept in whole microseconds so that a timer due at t fires at t whatever the frame
// rate: a large step fires an interval timer once for every interval it covers.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/PointerMap.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // A callback that is two words: a function and what it works on. Arming one makes no
    // callable object.
    struct Call {
        void (*fn)(void* self, float dt);
        void* self;
        void operator()(float dt) const { fn(self, dt); }
    };
    static constexpr unsigned kRepeatForever = ~0u;

    // Calls `callback` first after `delay` (or after `interval` when delay is zero), then every
    // `interval`, `repeat` more times (kRepeatForever: until unscheduled). An interval of zero
    // means once per step. Scheduling an existing (target, key) replaces it.
    void schedule(const void* target, std::string_view key, Callback callback, Duration interval,
                  unsigned repeat = kRepeatForever, Duration delay = {});
    // Calls `callback` once after `delay`.
    void scheduleOnce(const void* target, std::string_view key, Callback callback, Duration delay) {
        schedule(target, key, std::move(callback), delay, 0, {});
    }
    void scheduleOnce(const void* target, std::string_view key, Call call, Duration delay);

    void unschedule(const void* target, std::string_view key);
    // Drops the target's entries; a paused target stays paused.
    void unscheduleAll(const void* target);
    // Drops the entries and the paused mark: for a target that is going away.
    void forgetTarget(const void* target);
    void unscheduleEverything();
    [[nodiscard]] bool isScheduled(const void* target, std::string_view key) const;

    // A paused target keeps its entries but their time stands still.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;

    void update(Duration dt);
    // Marks the start of a frame whose later part calls update(): entries scheduled from now
    // until that update (by actions stepped earlier in the frame) start with the next step.
    void beginFrame() { m_holdNew = true; }

    // Time until the earliest running entry is due, if any. Once-per-step entries count as due
    // now; the director uses this to fast-forward the virtual clock from event to event.
    [[nodiscard]] std::optional<Duration> timeToNextDue() const;

    [[nodiscard]] size_t size() const;

private:
    struct Entry {
        const void* target;
        std::string key;
        Call call{};        // the callback when its function is set, else `callback`
        Callback callback;
        Duration interval;
        Duration nextDue;   // measured from the moment the entry was scheduled
        Duration elapsed;
        Duration lastFire;  // elapsed at the previous firing
        unsigned remaining; // firings left after the next one
        uint64_t serial;    // scheduling order, for a stable order within a step
        bool alive = true;
        bool fresh = true;  // added during the current pass: skipped until the next step
        bool paused = false;  // the target is paused (kept in step with m_paused)
    };

    Entry* find(const void* target, std::string_view key) const;
    // A new entry in place of (target, key), its callback still to be set.
    Entry& add(const void* target, std::string_view key, Duration interval, unsigned repeat, Duration delay);
    void fireDue(Entry& e);
    void compact();
    static constexpr size_t kMaxSpare = 64;

    // In scheduling order. Entries are boxed so that a callback running from one stays put
    // while other callbacks add entries.
    std::vector<std::unique_ptr<Entry>> m_entries;
    // Finished entries kept for reuse (their callbacks dropped): a game arms hundreds of timers.
    std::vector<std::unique_ptr<Entry>> m_spare;
    // The paused targets. Nodes are paused as they leave the scene and resumed as they come
    // back, many times a game.
    PointerMap<bool> m_paused;
    uint64_t m_nextSerial = 0;
    bool m_inUpdate = false;
    bool m_holdNew = false;
    bool m_needsCompact = false;
    bool m_anyFresh = false;  // an entry is marked fresh
};

// What a game object needs to arm its own timers: named one-shot and repeating callbacks that
// go away with their owner. Nodes implement it; code below the scene graph (the table model)
// takes one of these and never sees a node.
class TimerHost {
public:
    using Call = Scheduler::Call;

    virtual ~TimerHost() = default;
    virtual void schedule(const std::string& key, float interval, Scheduler::Callback callback) = 0;
    virtual void scheduleOnce(const std::string& key, float delay, Scheduler::Callback callback) = 0;
    // scheduleOnce for a key that is a constant (it lives, unchanged, as long as the host) and a
    // plain callback: the same timer, which a host may keep without making a callable object
    // and may tell by the key's address. By default it is scheduleOnce.
    virtual void armOnce(const std::string& key, float delay, Call call) {
        scheduleOnce(key, delay, Scheduler::Callback(call));
    }
    virtual void unschedule(const std::string& key) = 0;
    [[nodiscard]] virtual bool isScheduled(const std::string& key) const = 0;
};

// A TimerHost on its own, for owners that are not nodes. Unschedules everything when destroyed.
class SchedulerTarget final : public TimerHost {
public:
    explicit SchedulerTarget(Scheduler& scheduler) : m_scheduler(scheduler) {}
    ~SchedulerTarget() override { m_scheduler.forgetTarget(this); }
    SchedulerTarget(const SchedulerTarget&) = delete;
    SchedulerTarget& operator=(const SchedulerTarget&) = delete;

    void schedule(const std::string& key, float interval, Scheduler::Callback callback) override {
        m_scheduler.schedule(this, key, std::move(callback), Duration::seconds(interval));
    }
    void scheduleOnce(const std::string& key, float delay, Scheduler::Callback callback) override {
        m_scheduler.scheduleOnce(this, key, std::move(callback), Duration::seconds(delay));
    }
    void unschedule(const std::string& key) override { m_scheduler.unschedule(this, key); }
    void armOnce(const std::string& key, float delay, Call call) override {
        m_scheduler.scheduleOnce(this, key, call, Duration::seconds(delay));
    }
    bool isScheduled(const std::string& key) const override { return m_scheduler.isScheduled(this, key); }
    void pause() { m_scheduler.pauseTarget(this); }
    void resume() { m_scheduler.resumeTarget(this); }

private:
    Scheduler& m_scheduler;
};

}  // namespace engine
