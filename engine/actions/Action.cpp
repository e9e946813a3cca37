/*
 * Runs timed and instant actions on a node, alone or combined in order, side by side or repeated.
 * A step returns no value while the action still runs, and once it finishes it returns the time it
 * did not use. Sequence and Repeat feed that remainder to the next part or round, so a long frame
 * loses no time at the joins. An action is started with a target before it is stepped, and the
 * composites start and stop their own children. Storage for small actions is recycled through
 * per-thread free lists.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {
namespace {

// Sticks at kForever instead of wrapping past INT64_MAX. The headroom test subtracts b first, so b
// must not be negative.
Duration saturatingAdd(Duration a, Duration b) {
    if (a == Action::kForever || b == Action::kForever) return Action::kForever;
    if (a.us > INT64_MAX - b.us) return Action::kForever;
    return a + b;
}

Duration atLeastZero(Duration d) { return d.us < 0 ? Duration{} : d; }

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer each action goes through the real heap, because a recycled block would
// hide a use after free.
#define DDZ_ACTION_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DDZ_ACTION_HEAP 1
#endif
#endif

#ifndef DDZ_ACTION_HEAP
// Free lists by size, in steps of 16 bytes up to 256; larger actions use the heap. Blocks are
// never returned to the heap: the lists hold at most what was live at the busiest moment.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 16;

// The link is stored in the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

thread_local FreeBlock* t_free[kClasses] = {};

// Rounds up, then counts from zero: 40 bytes gives class 2, a 48-byte block; 256 gives 15, the
// last pooled class; 257 gives 16 and goes to the heap.
size_t sizeClass(size_t size) { return (size + kGrain - 1) / kGrain - 1; }
#endif

}  // namespace

void* Action::operator new(size_t size) {
#ifndef DDZ_ACTION_HEAP
    const size_t c = sizeClass(size);
    if (c < kClasses) {
        if (FreeBlock* b = t_free[c]) {
            t_free[c] = b->next;
            return b;
        }
        // Allocates the whole class size, not just the requested size, since the block may later
        // serve any size of its class.
        return ::operator new((c + 1) * kGrain);
    }
#endif
    return ::operator new(size);
}

// The size must fall in the same class as at allocation, or the block would join a list of the
// wrong length. It joins the list of the thread that frees it.
void Action::operator delete(void* p, [[maybe_unused]] size_t size) noexcept {
    if (!p) return;
#ifndef DDZ_ACTION_HEAP
    const size_t c = sizeClass(size);
    if (c < kClasses) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = t_free[c];
        t_free[c] = b;
        return;
    }
#endif
    ::operator delete(p);
}

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
}

// --- IntervalAction ---

IntervalAction::IntervalAction(float seconds)
    : m_duration(atLeastZero(Duration::seconds(static_cast<double>(seconds)))) {
    m_needsLanding = false;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = {};
}

// With 250 us to run, a single step of 300 calls update(1) and returns 50. A zero duration ends on
// the first step, before the division below could see it.
Leftover IntervalAction::step(Duration dt) {
    if (m_done) return dt;
    m_elapsed = m_elapsed + atLeastZero(dt);
    if (m_elapsed >= m_duration) {
        update(1.0f);
        m_done = true;
        return m_elapsed - m_duration;
    }
    update(static_cast<float>(static_cast<double>(m_elapsed.us) / static_cast<double>(m_duration.us)));
    return std::nullopt;
}

// --- InstantAction ---

Leftover InstantAction::step(Duration dt) {
    if (!m_done) {
        // Set before fire(), so a step made from inside the callback does not fire a second time.
        m_done = true;
        fire();
    }
    return atLeastZero(dt);
}

// --- Sequence ---

std::unique_ptr<Sequence> Sequence::create(std::vector<ActionPtr> parts) {
    auto s = std::unique_ptr<Sequence>(new Sequence());
    // The list is taken as it is (no copy, no allocation); missing parts are dropped.
    std::erase_if(parts, [](const ActionPtr& p) { return !p; });
    s->m_parts = std::move(parts);
    return s;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_current = 0;
    if (!m_parts.empty()) m_parts[0]->startWithTarget(target);
}

// With parts of 100 and 200 us, a step of 250 ends the first, hands 150 to the second and returns
// no value. An empty sequence finishes on its first step with all of dt left.
Leftover Sequence::step(Duration dt) {
    while (m_current < m_parts.size()) {
        Action& part = *m_parts[m_current];
        const Leftover left = part.step(dt);
        if (!m_target) return std::nullopt;  // stopped from inside the part
        if (!left) return std::nullopt;
        part.stop();
        dt = *left;
        if (++m_current < m_parts.size()) m_parts[m_current]->startWithTarget(m_target);
    }
    m_done = true;
    return atLeastZero(dt);
}

void Sequence::stop() {
    if (m_target && m_current < m_parts.size()) m_parts[m_current]->stop();
    Action::stop();
}

// Copies the parts and the tag but not the progress, so the clone has to be started itself.
ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> parts;
    for (const ActionPtr& p : m_parts) parts.push_back(p->clone());
    auto s = create(std::move(parts));
    s->m_tag = m_tag;
    return s;
}

Duration Sequence::duration() const {
    Duration total;
    for (const ActionPtr& p : m_parts) total = saturatingAdd(total, p->duration());
    return total;
}

Duration Sequence::timeToNextEvent() const {
    return m_current < m_parts.size() ? m_parts[m_current]->timeToNextEvent() : Duration{};
}

// --- Spawn ---

std::unique_ptr<Spawn> Spawn::create(std::vector<ActionPtr> parts) {
    auto s = std::unique_ptr<Spawn>(new Spawn());
    // The list is taken as it is (no copy, no allocation); missing parts are dropped.
    std::erase_if(parts, [](const ActionPtr& p) { return !p; });
    s->m_parts = std::move(parts);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = {};
    for (ActionPtr& p : m_parts) p->startWithTarget(target);
}

// Children's own remainders are dropped; the result comes from the total elapsed time and the
// longest child. With children of 100 and 300 us, a step of 350 returns 50.
Leftover Spawn::step(Duration dt) {
    dt = atLeastZero(dt);
    m_elapsed = saturatingAdd(m_elapsed, dt);
    bool allDone = true;
    for (ActionPtr& p : m_parts) {
        if (p->isDone()) continue;
        if (p->step(dt)) {
            p->stop();
        } else {
            allDone = false;
        }
        // A child may have stopped the whole group during its step; a cleared target means the
        // rest must not run.
        if (!m_target) return std::nullopt;
    }
    if (!allDone) return std::nullopt;
    m_done = true;
    return atLeastZero(m_elapsed - duration());
}

void Spawn::stop() {
    if (m_target)
        for (ActionPtr& p : m_parts)
            if (!p->isDone()) p->stop();
    Action::stop();
}

ActionPtr Spawn::clone() const {
    std::vector<ActionPtr> parts;
    for (const ActionPtr& p : m_parts) parts.push_back(p->clone());
    auto s = create(std::move(parts));
    s->m_tag = m_tag;
    return s;
}

Duration Spawn::duration() const {
    Duration longest;
    for (const ActionPtr& p : m_parts) longest = std::max(longest, p->duration());
    return longest;
}

// The nearest event among unfinished children, or zero when none is left.
Duration Spawn::timeToNextEvent() const {
    std::optional<Duration> best;
    for (const ActionPtr& p : m_parts)
        if (!p->isDone() && (!best || p->timeToNextEvent() < *best)) best = p->timeToNextEvent();
    return best.value_or(Duration{});
}

// --- Repeat ---

std::unique_ptr<Repeat> Repeat::create(ActionPtr inner, unsigned times) {
    auto r = std::unique_ptr<Repeat>(new Repeat());
    r->m_inner = std::move(inner);
    r->m_times = times;
    return r;
}

std::unique_ptr<Repeat> RepeatForever::create(ActionPtr inner) { return Repeat::create(std::move(inner), 0); }

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_count = 0;
    if (m_inner) m_inner->startWithTarget(target);
    // With nothing to repeat, a finite count is done at once, while a count of 0, meaning endless,
    // never finishes.
    if (!m_inner && m_times != 0) m_done = true;
}

// One step may cover several rounds: three rounds of 100 us stepped by 350 leave 250, 150, then
// 50, which is returned.
Leftover Repeat::step(Duration dt) {
    if (!m_inner) {
        if (m_times == 0) return std::nullopt;
        return atLeastZero(dt);
    }
    for (;;) {
        const Leftover left = m_inner->step(dt);
        if (!m_target || !left) return std::nullopt;
        m_inner->stop();
        ++m_count;
        if (m_times != 0 && m_count >= m_times) {
            m_done = true;
            return left;
        }
        m_inner->startWithTarget(m_target);
        dt = *left;
        // An endless round of zero length would spin forever within one step.
        if (m_times == 0 && m_inner->duration().us == 0) return std::nullopt;
    }
}

void Repeat::stop() {
    if (m_target && m_inner) m_inner->stop();
    Action::stop();
}

ActionPtr Repeat::clone() const {
    auto r = create(m_inner ? m_inner->clone() : nullptr, m_times);
    r->m_tag = m_tag;
    return r;
}

Duration Repeat::duration() const {
    if (m_times == 0) return kForever;
    Duration one = m_inner ? m_inner->duration() : Duration{};
    if (one == kForever) return kForever;
    // Divides rather than multiplies, so the check itself cannot overflow.
    if (one.us != 0 && m_times > static_cast<unsigned>(INT64_MAX / one.us)) return kForever;
    return {one.us * static_cast<int64_t>(m_times)};
}

Duration Repeat::timeToNextEvent() const { return m_inner ? m_inner->timeToNextEvent() : Duration{}; }

}  // namespace engine
