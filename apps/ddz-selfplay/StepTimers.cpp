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

// In order of due time, then of serial: timers due together fire in their arming order. One
// armed now has the highest serial and goes after all due no later; a repeating one keeps its
// serial, and so its place.
void StepTimers::insert(const Pending& p) {
    size_t k = m_count++;
    for (; k > 0; --k) {
        const Pending& before = m_pending[k - 1];
        if (before.due < p.due || (before.due == p.due && before.serial < p.serial)) break;
        m_pending[k] = before;
    }
    m_pending[k] = p;
}

void StepTimers::removeAt(size_t k) {
    --m_count;
    for (; k < m_count; ++k) m_pending[k] = m_pending[k + 1];
}

void StepTimers::disarm(int i) {
    Named& named = m_named[static_cast<size_t>(i)];
    if (!named.armed) return;
    named.armed = false;
    for (size_t k = 0; k < m_count; ++k)
        if (m_pending[k].slot == i) {
            removeAt(k);
            return;
        }
}

int StepTimers::find(const Host* owner, const std::string& key) const {
    const int hint = m_cache[cacheIndex(&key)];
    if (hint >= 0 && m_named[hint].owner == owner && sameName(m_named[hint].key, key)) return hint;
    for (size_t i = 0; i < m_named.size(); ++i)
        if (m_named[i].owner == owner && sameName(m_named[i].key, key)) {
            // Remembers the result of the scan, so the next lookup with the same key object skips
            // it.
            const_cast<StepTimers*>(this)->m_cache[cacheIndex(&key)] = static_cast<int>(i);
            return static_cast<int>(i);
        }
    return -1;
}

int StepTimers::findOrAdd(const Host* owner, const std::string& key) {
    int i = find(owner, key);
    if (i < 0) {
        i = static_cast<int>(m_named.size());
        m_named.push_back(Named{owner, key, nullptr, {}, {}, 0, false});
        m_pending.resize(m_named.size());
        m_cache[cacheIndex(&key)] = i;
    }
    return i;
}

void StepTimers::setDue(int i, int64_t delay, int64_t interval) {
    disarm(i);
    Named& named = m_named[static_cast<size_t>(i)];
    named.interval = interval > 0 ? interval : 0;
    named.armed = true;
    insert(Pending{m_now + (delay > 0 ? delay : 0), m_nextSerial++, i});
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
    // An interval of 0 marks a timer that is disarmed when it runs.
    m_owner.arm(this, key, engine::Duration::seconds(delay).us, 0, callback);
}

void StepTimers::Host::armOnce(const std::string& key, float delay, Call call) {
    m_owner.armOnce(this, key, engine::Duration::seconds(delay).us, call);
}

void StepTimers::Host::unschedule(const std::string& key) {
    const int i = m_owner.find(this, key);
    if (i >= 0) m_owner.disarm(i);
}

bool StepTimers::Host::isScheduled(const std::string& key) const {
    const int i = m_owner.find(this, key);
    return i >= 0 && m_owner.m_named[static_cast<size_t>(i)].armed;
}

// Every timer steps to the earliest due time, so those due now are at the front, in arming
// order. One armed during the step (its serial from here on) waits for the next step even if
// it is due now; it is passed over, and those behind it still fire.
void StepTimers::update(engine::Duration dt) {
    m_now += dt.us > 0 ? dt.us : 0;
    const uint64_t armedBefore = m_nextSerial;
    const float seconds = static_cast<float>(dt.us) * 1e-6f;
    for (;;) {
        size_t k = 0;
        while (k < m_count && m_pending[k].due <= m_now && m_pending[k].serial >= armedBefore) ++k;
        if (k == m_count || m_pending[k].due > m_now) return;
        const Pending p = m_pending[k];
        removeAt(k);
        const int i = p.slot;
        Named& named = m_named[static_cast<size_t>(i)];
        if (named.interval > 0)
            insert(Pending{p.due + named.interval, p.serial, i});
        else
            named.armed = false;
        // Slots are reached by index: a callback may add names.
        m_running = i;
        const engine::TimerHost::Call call = named.call;
        if (call.fn)
            call(seconds);
        else
            m_named[static_cast<size_t>(i)].callback(seconds);
        m_running = -1;
        if (m_hasRearmed) {
            m_named[static_cast<size_t>(i)].callback = std::move(m_rearmed);
            m_named[static_cast<size_t>(i)].call = m_rearmedCall;
            m_hasRearmed = false;
        }
    }
}

}  // namespace selfplay
