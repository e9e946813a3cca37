#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Entry* Scheduler::find(const void* target, std::string_view key) const {
    // Dead entries are passed over: during a pass a replaced entry and its successor can both be
    // in the list under one key.
    for (const auto& e : m_entries)
        if (e->alive && e->target == target && e->key == key) return e.get();
    return nullptr;
}

Scheduler::Entry& Scheduler::add(const void* target, std::string_view key, Duration interval, unsigned repeat,
                                 Duration delay) {
    if (interval.us < 0) interval = {};
    if (delay.us < 0) delay = {};
    if (Entry* old = find(target, key)) {
        old->alive = false;
        m_needsCompact = true;
    }
    std::unique_ptr<Entry> e;
    if (m_spare.empty()) {
        e = std::make_unique<Entry>();
    } else {
        e = std::move(m_spare.back());
        m_spare.pop_back();
    }
    e->target = target;
    // A spare entry often held this very key (a timer re-armed after it fired): no copy then.
    if (std::string_view(e->key) != key) e->key.assign(key);
    e->interval = interval;
    e->nextDue = delay.us > 0 ? delay : interval;
    e->elapsed = {};
    e->lastFire = {};
    e->remaining = repeat;
    e->serial = m_nextSerial++;
    e->alive = true;
    e->fresh = m_inUpdate || m_holdNew;
    m_anyFresh = m_anyFresh || e->fresh;
    e->paused = isTargetPaused(target);
    Entry& added = *e;
    m_entries.push_back(std::move(e));
    return added;
}

// A new entry comes from the spares or is made, so its callbacks are empty.
void Scheduler::schedule(const void* target, std::string_view key, Callback callback, Duration interval,
                         unsigned repeat, Duration delay) {
    add(target, key, interval, repeat, delay).callback = std::move(callback);
    if (!m_inUpdate) compact();
}

void Scheduler::scheduleOnce(const void* target, std::string_view key, Call call, Duration delay) {
    add(target, key, delay, 0, {}).call = call;
    if (!m_inUpdate) compact();
}

void Scheduler::unschedule(const void* target, std::string_view key) {
    if (Entry* e = find(target, key)) {
        e->alive = false;
        m_needsCompact = true;
        if (!m_inUpdate) compact();
    }
}

void Scheduler::unscheduleAll(const void* target) {
    for (auto& e : m_entries)
        if (e->target == target && e->alive) {
            e->alive = false;
            m_needsCompact = true;
        }
    if (!m_inUpdate) compact();
}

void Scheduler::forgetTarget(const void* target) {
    unscheduleAll(target);
    // Targets are known by address alone, so a mark left behind would pause a later object placed
    // at the same address.
    resumeTarget(target);
}

void Scheduler::unscheduleEverything() {
    for (auto& e : m_entries) e->alive = false;
    m_paused.clear();
    m_needsCompact = true;
    if (!m_inUpdate) compact();
}

bool Scheduler::isScheduled(const void* target, std::string_view key) const {
    return find(target, key) != nullptr;
}

// The entries keep their target's paused mark, so that a step need not look each one up.
void Scheduler::pauseTarget(const void* target) {
    m_paused[target] = true;
    for (auto& e : m_entries)
        if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    m_paused.erase(target);
    for (auto& e : m_entries)
        if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return m_paused.contains(target); }

size_t Scheduler::size() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->alive; }));
}

void Scheduler::compact() {
    if (!m_needsCompact) return;
    const auto end = m_entries.end();
    auto kept = std::find_if(m_entries.begin(), end, [](const auto& e) { return !e->alive; });
    for (auto at = kept; at != end; ++at) {
        if ((*at)->alive) {
            kept->swap(*at);  // *kept was dead: it joins the tail that goes
            ++kept;
            continue;
        }
        // What it captured goes now, as if the entry were destroyed.
        if ((*at)->callback) (*at)->callback = nullptr;
        (*at)->call = {};
        if (m_spare.size() < kMaxSpare) m_spare.push_back(std::move(*at));
    }
    m_entries.erase(kept, end);
    m_needsCompact = false;
}

// Fires the entry once for every due time its elapsed time has passed. An entry is marked dead
// before its last call so that the callback may re-arm itself under the same key.
void Scheduler::fireDue(Entry& e) {
    while (e.alive && !e.paused && e.elapsed >= e.nextDue) {
        bool last = e.remaining == 0;
        float dt = static_cast<float>((e.nextDue - e.lastFire).toSeconds());
        e.lastFire = e.nextDue;
        if (last) {
            e.alive = false;
            m_needsCompact = true;
        } else {
            if (e.remaining != kRepeatForever) --e.remaining;
            e.nextDue = e.nextDue + e.interval;
        }
        if (e.call.fn)
            e.call(dt);
        else
            e.callback(dt);
    }
}

void Scheduler::update(Duration dt) {
    bool outer = !m_inUpdate;
    m_inUpdate = true;
    size_t count = m_entries.size();  // entries added during the pass wait for the next step
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *m_entries[i];
        if (!e.alive || e.fresh || e.paused) continue;
        e.elapsed = e.elapsed + dt;
        if (e.interval.us == 0 && e.nextDue.us == 0) {
            // Once per step: the callback gets the step's length.
            bool last = e.remaining == 0;
            if (last) {
                e.alive = false;
                m_needsCompact = true;
            } else if (e.remaining != kRepeatForever) {
                --e.remaining;
            }
            const float seconds = static_cast<float>(dt.toSeconds());
            if (e.call.fn)
                e.call(seconds);
            else
                e.callback(seconds);
            continue;
        }
        fireDue(e);
    }
    if (outer) {
        m_inUpdate = false;
        m_holdNew = false;
        // Most steps arm nothing new: the entries are visited again only when one did.
        if (m_anyFresh)
            for (auto& e : m_entries) e->fresh = false;
        m_anyFresh = false;
        compact();
    }
}

std::optional<Duration> Scheduler::timeToNextDue() const {
    std::optional<Duration> best;
    for (const auto& e : m_entries) {
        if (!e->alive || e->paused) continue;
        Duration left = e->nextDue - e->elapsed;
        // An entry already past its due time gives zero rather than a negative wait.
        if (left.us < 0 || (e->interval.us == 0 && e->nextDue.us == 0)) left = {};
        if (!best || left < *best) best = left;
    }
    return best;
}

}  // namespace engine
