#include "apps/ddz-selfplay/StepTimers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace selfplay {

namespace {

uint64_t load8(const char* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// Names are short (the table's have 9 to 17 letters): compared eight bytes at a time, the
// last eight overlapping the ones before, without a library call and without a branch per
// letter, which the processor would mispredict from one name to the next.
bool sameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n < 8) return std::memcmp(p, q, n) == 0;
    uint64_t diff = load8(p + n - 8) ^ load8(q + n - 8);
    for (size_t i = 0; i + 8 < n; i += 8) diff |= load8(p + i) ^ load8(q + i);
    return diff == 0;
}

// The key objects lie anywhere in memory: every bit of the address counts (Fibonacci hashing
// into the 64 entries).
int cacheIndex(const std::string* key) {
    return static_cast<int>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 58);
}

}  // namespace

void StepTimers::setArmed(size_t i, bool armed) {
    m_timing[i].armed = armed;
    if (armed && m_nextDueKnown && m_timing[i].due < m_nextDue) m_nextDue = m_timing[i].due;
    if (!armed) m_nextDueKnown = false;
    if (i < 64) {
        const uint64_t bit = uint64_t{1} << i;
        m_armedBits = armed ? (m_armedBits | bit) : (m_armedBits & ~bit);
    }
}

template <typename Visit>
void StepTimers::forEachArmed(Visit visit) const {
    for (uint64_t bits = m_armedBits; bits; bits &= bits - 1) visit(static_cast<size_t>(std::countr_zero(bits)));
    for (size_t i = 64; i < m_timing.size(); ++i)
        if (m_timing[i].armed) visit(i);
}

int StepTimers::find(const Host* owner, const std::string& key) const {
    const int hint = m_cache[cacheIndex(&key)];
    if (hint >= 0 && m_named[hint].owner == owner && sameName(m_named[hint].key, key)) return hint;
    for (size_t i = 0; i < m_named.size(); ++i)
        if (m_named[i].owner == owner && sameName(m_named[i].key, key)) {
            const_cast<StepTimers*>(this)->m_cache[cacheIndex(&key)] = static_cast<int>(i);
            return static_cast<int>(i);
        }
    return -1;
}

int StepTimers::findOrAdd(const Host* owner, const std::string& key) {
    int i = find(owner, key);
    if (i < 0) {
        i = static_cast<int>(m_named.size());
        m_named.push_back(Named{owner, key, nullptr, {}, {}});
        m_timing.push_back(Timing{});
        m_cache[cacheIndex(&key)] = i;
    }
    return i;
}

void StepTimers::setDue(int i, int64_t delay, int64_t interval) {
    Timing& t = m_timing[static_cast<size_t>(i)];
    if (t.armed) m_nextDueKnown = false;  // it may have been the earliest
    t.due = m_now + (delay > 0 ? delay : 0);
    t.interval = interval > 0 ? interval : 0;
    t.serial = m_nextSerial++;
    setArmed(static_cast<size_t>(i), true);
}

void StepTimers::arm(const Host* owner, const std::string& key, int64_t delay, int64_t interval,
                     engine::Scheduler::Callback& callback) {
    const int i = findOrAdd(owner, key);
    if (i == m_running) {
        m_rearmed = std::move(callback);
        m_rearmedCall = {};
        m_hasRearmed = true;
    } else {
        m_named[static_cast<size_t>(i)].callback = std::move(callback);
        m_named[static_cast<size_t>(i)].call = {};
    }
    setDue(i, delay, interval);
}

void StepTimers::armOnce(const Host* owner, const std::string& key, int64_t delay, engine::TimerHost::Call call) {
    // The slot of a constant key is known by the key's address: no letters compared.
    int i = m_cache[cacheIndex(&key)];
    if (i < 0 || m_named[static_cast<size_t>(i)].constant != &key || m_named[static_cast<size_t>(i)].owner != owner) {
        i = findOrAdd(owner, key);
        m_named[static_cast<size_t>(i)].constant = &key;
        m_cache[cacheIndex(&key)] = i;
    }
    if (i == m_running) {
        m_rearmed = nullptr;
        m_rearmedCall = call;
        m_hasRearmed = true;
    } else {
        Named& named = m_named[static_cast<size_t>(i)];
        named.call = call;
        if (named.callback) named.callback = nullptr;
    }
    setDue(i, delay, 0);
}

void StepTimers::Host::schedule(const std::string& key, float interval, engine::Scheduler::Callback callback) {
    const int64_t us = engine::Duration::seconds(interval).us;
    m_owner.arm(this, key, us, us, callback);
}

void StepTimers::Host::scheduleOnce(const std::string& key, float delay, engine::Scheduler::Callback callback) {
    m_owner.arm(this, key, engine::Duration::seconds(delay).us, 0, callback);
}

void StepTimers::Host::armOnce(const std::string& key, float delay, Call call) {
    m_owner.armOnce(this, key, engine::Duration::seconds(delay).us, call);
}

void StepTimers::Host::unschedule(const std::string& key) {
    const int i = m_owner.find(this, key);
    if (i >= 0) m_owner.setArmed(static_cast<size_t>(i), false);
}

bool StepTimers::Host::isScheduled(const std::string& key) const {
    const int i = m_owner.find(this, key);
    return i >= 0 && m_owner.isArmed(static_cast<size_t>(i));
}

void StepTimers::findNextDue() const {
    int64_t best = INT64_MAX;
    forEachArmed([&](size_t i) { best = m_timing[i].due < best ? m_timing[i].due : best; });
    m_nextDue = best;
    m_nextDueKnown = true;
}

void StepTimers::update(engine::Duration dt) {
    m_now += dt.us > 0 ? dt.us : 0;
    // The slots due now, in arming order. A callback that arms a timer gives it a serial from
    // here on: one armed again during the step is told by that.
    int due[64];
    int n = 0;
    const uint64_t armedBefore = m_nextSerial;
    // The earliest of the timers that are not due yet: with the repeating ones that fire now
    // and whatever the callbacks arm, the next due time, found without another look at all.
    int64_t later = INT64_MAX;
    forEachArmed([&](size_t i) {
        const int64_t at = m_timing[i].due;
        if (at <= m_now && n < 64)
            due[n++] = static_cast<int>(i);
        else
            later = at < later ? at : later;
    });
    m_nextDue = later;
    m_nextDueKnown = true;
    if (n > 1) std::sort(due, due + n, [this](int a, int b) { return m_timing[a].serial < m_timing[b].serial; });
    for (int k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(due[k]);
        Timing& t = m_timing[i];
        // Disarmed, or armed again, by an earlier callback of this step: not this one.
        if (!t.armed || t.serial >= armedBefore) continue;
        if (t.interval > 0) {
            t.due += t.interval;
            if (m_nextDueKnown && t.due < m_nextDue) m_nextDue = t.due;
        } else {
            t.armed = false;  // due now, so not the earliest of the rest
            if (i < 64) m_armedBits &= ~(uint64_t{1} << i);
        }
        // Slots are reached by index: a callback may add names.
        m_running = static_cast<int>(i);
        const float seconds = static_cast<float>(dt.us) * 1e-6f;
        const engine::TimerHost::Call call = m_named[i].call;
        if (call.fn)
            call(seconds);
        else
            m_named[i].callback(seconds);
        m_running = -1;
        if (m_hasRearmed) {
            m_named[i].callback = std::move(m_rearmed);
            m_named[i].call = m_rearmedCall;
            m_hasRearmed = false;
        }
    }
}

}  // namespace selfplay
