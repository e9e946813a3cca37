#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

// --- The next event ---
//
// An action's time to its next event changes only when it is stepped or started, so the
// answer is gathered as the pass steps each action and as actions are started; stopping an
// action that may hold the answer, pausing or resuming a node with actions forgets it, and the
// next question scans.

void ActionManager::NextEvent::fold(const Action& action) {
    if (!action.needsLanding()) return;
    const Duration t = action.timeToNextEvent();
    if (t.us <= 0) {
        zero = true;
        return;
    }
    if (!best || t < *best) best = t;
}

bool ActionManager::NextEvent::dependsOn(const Action& action) const {
    if (!action.needsLanding()) return false;
    const Duration t = action.timeToNextEvent();
    return t.us <= 0 || !best || t <= *best;
}

// An action at zero (just started, or between two parts) runs at the start of the next step
// whatever its length, so it must not hide the other actions' events from the director: zero
// only when nothing else is ahead.
std::optional<Duration> ActionManager::NextEvent::answer() const {
    if (!best && zero) return Duration{};
    return best;
}

ActionManager::~ActionManager() { removeAllActions(); }

// Each node keeps a pointer to its slot (a node's actions live in one manager, the
// director's).
ActionManager::Slot* ActionManager::slotOf(const Node* target) {
    return target ? static_cast<Slot*>(target->m_actionSlot) : nullptr;
}

void ActionManager::setSlotOf(const Node* target, Slot* slot) {
    if (target) target->m_actionSlot = slot;
}

// Whether the running pass has yet to reach the slot: it steps what a slot holds when it gets
// there, actions started on it meanwhile included.
bool ActionManager::aheadOfThePass(const Slot* slot) const {
    if (m_passDepth == 0) return false;
    for (size_t s = m_passAt + 1; s < m_passEnd; ++s)
        if (m_slots[s].get() == slot) return true;
    return false;
}

Action* ActionManager::addAction(ActionPtr action, Node* target, bool paused) {
    if (!action || !target) return nullptr;
    Slot* slot = slotOf(target);
    if (!slot) {
        // Slots are reused: nodes get and lose actions all the time (a card's flight).
        if (m_spare.empty()) {
            m_slots.push_back(std::make_unique<Slot>());
        } else {
            m_slots.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
        }
        slot = m_slots.back().get();
        slot->target = target;
        slot->paused = paused;
        slot->holes = false;
        slot->live = 0;
        setSlotOf(target, slot);
    }
    Action* raw = action.get();
    slot->actions.push_back(std::move(action));
    ++slot->live;
    raw->startWithTarget(target);
    // An action started on a slot the running pass has yet to reach is gathered when it is
    // stepped, any other one now (a slot made during a pass waits for the next one).
    if (m_nextKnown && !slot->paused && !aheadOfThePass(slot)) m_next.fold(*raw);
    return raw;
}

// Takes the action at `index` out of its slot's count and stops it; the entry is left null.
// `gathered`: the kept next event may count it (an action that just finished does not).
ActionPtr ActionManager::take(Slot& slot, size_t index, bool gathered) {
    ActionPtr action = std::move(slot.actions[index]);
    --slot.live;
    if (gathered && m_nextKnown && !slot.paused && m_next.dependsOn(*action)) m_nextKnown = false;
    action->stop();
    return action;
}

// Takes an action out of its slot. During a pass the action is only parked, because it may
// be the one whose step is running right now; otherwise it goes at once, and the slot with it
// when it was the last.
void ActionManager::retire(Slot& slot, size_t index) {
    ActionPtr action = take(slot, index, true);
    if (m_inUpdate) {
        slot.holes = true;
        needCompact(0);  // the slot's place is not known here
        m_retired.push_back(std::move(action));
        return;
    }
    slot.actions.erase(slot.actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (slot.actions.empty()) dropSlot(&slot);
    // `action` is destroyed last, when the lists are in order again: what it holds may take
    // nodes with it.
}

// Puts an emptied slot aside, keeping the order of the others.
void ActionManager::dropSlot(Slot* slot) {
    if (slotOf(slot->target) == slot) setSlotOf(slot->target, nullptr);
    slot->target = nullptr;
    for (size_t s = 0; s < m_slots.size(); ++s)
        if (m_slots[s].get() == slot) {
            m_spare.push_back(std::move(m_slots[s]));
            m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(s));
            return;
        }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& slot : m_slots)
        for (size_t i = 0; i < slot->actions.size(); ++i)
            if (slot->actions[i].get() == action) {
                retire(*slot, i);
                return;
            }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Slot* slot = slotOf(target);
    if (!slot) return;
    for (size_t i = 0; i < slot->actions.size(); ++i)
        if (slot->actions[i] && slot->actions[i]->getTag() == tag) {
            retire(*slot, i);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Slot* slot = slotOf(target);
    if (!slot) return;
    bool inUpdate = m_inUpdate;
    m_inUpdate = true;  // park everything, then drop the slot at once
    for (size_t i = 0; i < slot->actions.size(); ++i)
        if (slot->actions[i]) retire(*slot, i);
    m_inUpdate = inUpdate;
    // Forget the node now: it may get new actions within this pass, in a new slot.
    setSlotOf(target, nullptr);
    slot->target = nullptr;
    if (m_inUpdate) return;  // the pass drops the slot when it ends
    // Outside a pass every other slot is in order: only this one goes.
    slot->actions.clear();
    slot->holes = false;
    dropSlot(slot);
    m_needsCompact = false;
    destroyRetired();
}

void ActionManager::removeAllActions() {
    bool inUpdate = m_inUpdate;
    m_inUpdate = true;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i]->target) removeAllActionsFromTarget(m_slots[i]->target);
    m_inUpdate = inUpdate;
    m_nextKnown = false;
    if (!m_inUpdate) {
        compact();
        destroyRetired();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Slot* slot = slotOf(target);
    if (!slot) return nullptr;
    for (const ActionPtr& a : slot->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(const Node* target) const {
    Slot* slot = slotOf(target);
    return slot ? slot->live : 0;
}

size_t ActionManager::totalRunning() const {
    size_t n = 0;
    for (const auto& slot : m_slots) n += slot->live;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    Slot* slot = slotOf(target);
    if (!slot || slot->paused) return;
    slot->paused = true;
    if (slot->live > 0) m_nextKnown = false;
}

void ActionManager::resumeTarget(const Node* target) {
    Slot* slot = slotOf(target);
    if (!slot || !slot->paused) return;
    slot->paused = false;
    if (slot->live > 0) m_nextKnown = false;
}

// In the order they were stopped. A destructor may release nodes whose actions are stopped in
// turn: those join the end of the list and go too.
void ActionManager::destroyRetired() {
    for (size_t i = 0; i < m_retired.size(); ++i) ActionPtr gone = std::move(m_retired[i]);
    m_retired.clear();
}

void ActionManager::needCompact(size_t from) {
    m_compactFrom = m_needsCompact ? std::min(m_compactFrom, from) : from;
    m_needsCompact = true;
}

// Drops the holes left by a pass and the slots it emptied.
void ActionManager::compact() {
    if (!m_needsCompact) return;
    // Nothing here runs an action's code, so the walk may hold on to the list's ends.
    const auto end = m_slots.end();
    auto kept = m_slots.begin() + static_cast<std::ptrdiff_t>(m_compactFrom);
    for (auto at = kept; at != end; ++at) {
        Slot& slot = **at;
        if (slot.holes) {
            std::erase_if(slot.actions, [](const ActionPtr& a) { return !a; });
            slot.holes = false;
        }
        if (!slot.actions.empty()) {
            if (kept != at) kept->swap(*at);  // *kept went to the spares: empty
            ++kept;
            continue;
        }
        if (slotOf(slot.target) == &slot) setSlotOf(slot.target, nullptr);
        slot.target = nullptr;
        m_spare.push_back(std::move(*at));
    }
    m_slots.erase(kept, end);
    m_needsCompact = false;
}

void ActionManager::update(Duration dt) {
    bool outer = !m_inUpdate;
    m_inUpdate = true;
    ++m_passDepth;
    // The pass gathers the next event afresh from what it steps; actions started meanwhile are
    // folded in as they start, and anything that could spoil the answer forgets it.
    size_t slotCount = m_slots.size();  // slots added during the pass wait a step
    if (outer) {
        m_next = {};
        m_nextKnown = true;
        m_passEnd = slotCount;
    }
    for (size_t s = 0; s < slotCount; ++s) {
        Slot* slot = m_slots[s].get();
        if (outer) m_passAt = s;
        if (slot->paused || slot->live == 0 || !slot->target) continue;
        // The node may lose its last owner inside an action (a call that removes it).
        Ptr<Node> keepAlive(slot->target);
        size_t count = slot->actions.size();  // actions started on it from now wait a step
        for (size_t i = 0; i < count && !slot->paused && slot->target; ++i) {
            Action* a = slot->actions[i].get();
            if (!a) continue;
            const bool finished = a->step(dt).has_value();
            // It may have been stopped by its own step.
            if (i >= slot->actions.size() || slot->actions[i].get() != a) continue;
            if (!finished) {
                if (m_nextKnown && outer && !slot->paused) m_next.fold(*a);
            } else if (outer) {
                // Only the outer pass walks the lists by index, so it may close the gap at once;
                // the action itself waits for the end of the pass, an emptied slot too.
                m_retired.push_back(take(*slot, i, false));
                slot->actions.erase(slot->actions.begin() + static_cast<std::ptrdiff_t>(i));
                if (slot->actions.empty()) needCompact(s);
                --i;
                --count;
            } else {
                retire(*slot, i);
            }
        }
    }
    --m_passDepth;
    if (!outer) {
        m_nextKnown = false;  // an inner pass stepped actions the outer one had gathered
        return;
    }
    m_inUpdate = false;
    compact();
    if (!m_retired.empty()) destroyRetired();  // most passes end nothing
}

std::optional<Duration> ActionManager::timeToNextEvent() const {
    if (m_passDepth > 0) return scanTimeToNextEvent();  // asked from inside a pass
    if (!m_nextKnown) {
        NextEvent next;
        for (const auto& slot : m_slots) {
            if (slot->paused) continue;
            for (const ActionPtr& a : slot->actions)
                if (a) next.fold(*a);
        }
        m_next = next;
        m_nextKnown = true;
    }
    return m_next.answer();
}

std::optional<Duration> ActionManager::scanTimeToNextEvent() const {
    NextEvent next;
    for (const auto& slot : m_slots) {
        if (slot->paused) continue;
        for (const ActionPtr& a : slot->actions)
            if (a) next.fold(*a);
    }
    return next.answer();
}

}  // namespace engine
