#pragma once
// Timers for self-play, stepped from one due time to the next. Two kinds, which fire the same
// callbacks at the same moments in the same order:
//
// - EngineTimers: the engine's scheduler, as the table layer uses it;
// - StepTimers: a small fixed set of named slots, reused from game to game, so that arming a
//   timer neither allocates nor copies its name once the slots exist. For speed.
//
// Order, as the engine's scheduler keeps it: callbacks due at the same moment run in the order
// they were armed; one armed during a step waits for the next step even if it is due at once;
// a repeating timer keeps its place; re-arming a name replaces it and takes a new place.
// Both are stepped by the self-play loop with exactly the time to the next due callback.

#include <cstdint>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"

namespace selfplay {

class Timers {
public:
    virtual ~Timers() = default;
    // Timer hosts for the table and for the result dialog.
    virtual engine::TimerHost& table() = 0;
    virtual engine::TimerHost& dialog() = 0;
    // Time to the earliest pending callback, if any.
    virtual std::optional<engine::Duration> timeToNextDue() const = 0;
    // Moves time on by `dt` and fires what is due.
    virtual void update(engine::Duration dt) = 0;
};

class EngineTimers final : public Timers {
public:
    EngineTimers() : m_table(m_scheduler), m_dialog(m_scheduler) {}
    engine::TimerHost& table() override { return m_table; }
    engine::TimerHost& dialog() override { return m_dialog; }
    std::optional<engine::Duration> timeToNextDue() const override { return m_scheduler.timeToNextDue(); }
    void update(engine::Duration dt) override { m_scheduler.update(dt); }

private:
    engine::Scheduler m_scheduler;
    engine::SchedulerTarget m_table;
    engine::SchedulerTarget m_dialog;
};

class StepTimers final : public Timers {
public:
    StepTimers() : m_table(*this), m_dialog(*this) {
        for (int& c : m_cache) c = -1;
    }
    engine::TimerHost& table() override { return m_table; }
    engine::TimerHost& dialog() override { return m_dialog; }
    // Inline, so that the answer is made in the caller's registers: an optional returned from
    // a call is put together in memory and read back whole, which stalls the processor.
    std::optional<engine::Duration> timeToNextDue() const override {
        if (m_count == 0) return std::nullopt;
        const int64_t at = m_pending[0].due;
        return engine::Duration::micros(at > m_now ? at - m_now : 0);
    }
    void update(engine::Duration dt) override;

private:
    class Host final : public engine::TimerHost {
    public:
        explicit Host(StepTimers& owner) : m_owner(owner) {}
        void schedule(const std::string& key, float interval, engine::Scheduler::Callback callback) override;
        void scheduleOnce(const std::string& key, float delay, engine::Scheduler::Callback callback) override;
        void armOnce(const std::string& key, float delay, Call call) override;
        void unschedule(const std::string& key) override;
        bool isScheduled(const std::string& key) const override;

    private:
        StepTimers& m_owner;
    };
    // An armed slot, in the list of those in order of due time, then of arming.
    struct Pending {
        int64_t due;      // microseconds on the timers' own time line
        uint64_t serial;  // arming order; a repeating timer keeps its own
        int slot;
    };
    // A slot's callback is a plain call (armOnce) or a callable object (schedule, scheduleOnce):
    // the call when its function is set.
    struct Named {
        const Host* owner;
        std::string key;
        // The constant key armOnce was given for this name, if any: told by its address.
        const std::string* constant = nullptr;
        engine::TimerHost::Call call{};
        engine::Scheduler::Callback callback;
        int64_t interval = 0;  // 0: once
        bool armed = false;
    };

    int find(const Host* owner, const std::string& key) const;
    int findOrAdd(const Host* owner, const std::string& key);
    void arm(const Host* owner, const std::string& key, int64_t delay, int64_t interval,
             engine::Scheduler::Callback& callback);
    void armOnce(const Host* owner, const std::string& key, int64_t delay, engine::TimerHost::Call call);
    void setDue(int i, int64_t delay, int64_t interval);
    void disarm(int i);
    void insert(const Pending& p);
    void removeAt(size_t k);

    std::vector<Named> m_named;  // one name of one host a slot, reused from game to game
    // The armed slots by (due, serial), the first m_count: a handful at any moment, the first
    // the next due. Room for every slot.
    std::vector<Pending> m_pending;
    size_t m_count = 0;
    // Slot last found for a name, by the address of the caller's key: the table arms its
    // timers with the same key objects every time. Checked against the key before use.
    static constexpr int kCache = 64;
    int m_cache[kCache];
    int64_t m_now = 0;
    uint64_t m_nextSerial = 1;
    // The slot whose callback is running, and a callback armed for it meanwhile: the running
    // one is replaced only once it has returned.
    int m_running = -1;
    engine::Scheduler::Callback m_rearmed;
    engine::TimerHost::Call m_rearmedCall{};
    bool m_hasRearmed = false;
    Host m_table;
    Host m_dialog;
};

}  // namespace selfplay
