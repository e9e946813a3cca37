#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Slot* ActionManager::slotOf(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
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
        slot->live = 0;
        m_index[target] = slot;
    }
    Action* raw = action.get();
    slot->actions.push_back(std::move(action));
    ++slot->live;
    raw->startWithTarget(target);
    return raw;
}

// Takes an action out of its slot. During a pass the action is only parked, because it may
// be the one whose step is running right now.
void ActionManager::retire(Slot& slot, size_t index) {
    ActionPtr action = std::move(slot.actions[index]);
    --slot.live;
    action->stop();
    m_needsCompact = true;
    if (m_inUpdate)
        m_retired.push_back(std::move(action));
    if (!m_inUpdate) compact();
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
    m_inUpdate = true;  // park everything and compact once
    for (size_t i = 0; i < slot->actions.size(); ++i)
        if (slot->actions[i]) retire(*slot, i);
    m_inUpdate = inUpdate;
    // Forget the node now: its address may come back as a new node within this pass.
    m_index.erase(target);
    slot->target = nullptr;
    if (!m_inUpdate) {
        compact();
        m_retired.clear();
    }
}

void ActionManager::removeAllActions() {
    bool inUpdate = m_inUpdate;
    m_inUpdate = true;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i]->target) removeAllActionsFromTarget(m_slots[i]->target);
    m_inUpdate = inUpdate;
    if (!m_inUpdate) {
        compact();
        m_retired.clear();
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
    if (Slot* slot = slotOf(target)) slot->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Slot* slot = slotOf(target)) slot->paused = false;
}

void ActionManager::compact() {
    if (!m_needsCompact) return;
    for (auto& slot : m_slots)
        std::erase_if(slot->actions, [](const ActionPtr& a) { return !a; });
    size_t kept = 0;
    for (auto& slot : m_slots) {
        if (!slot->actions.empty()) {
            m_slots[kept++] = std::move(slot);
            continue;
        }
        auto it = m_index.find(slot->target);
        if (it != m_index.end() && it->second == slot.get()) m_index.erase(it);
        slot->target = nullptr;
        m_spare.push_back(std::move(slot));
    }
    m_slots.resize(kept);
    m_needsCompact = false;
}

void ActionManager::update(Duration dt) {
    bool outer = !m_inUpdate;
    m_inUpdate = true;
    size_t slotCount = m_slots.size();  // slots and actions added during the pass wait a step
    for (size_t s = 0; s < slotCount; ++s) {
        Slot* slot = m_slots[s].get();
        if (slot->paused || slot->live == 0 || !slot->target) continue;
        // The node may lose its last owner inside an action (a call that removes it).
        Ptr<Node> keepAlive(slot->target);
        size_t count = slot->actions.size();
        for (size_t i = 0; i < count && !slot->paused && slot->target; ++i) {
            Action* a = slot->actions[i].get();
            if (!a) continue;
            if (!a->step(dt)) continue;
            // Finished: remove it unless the step already did (it may have stopped itself).
            if (i < slot->actions.size() && slot->actions[i].get() == a) retire(*slot, i);
        }
    }
    if (outer) {
        m_inUpdate = false;
        compact();
        m_retired.clear();
    }
}

// The nearest event still ahead that must be landed on; zero only when nothing but instant work
// is waiting. An action
// at zero (just started, or between two parts) runs at the start of the next step whatever its
// length, so it must not hide the other actions' events from the director.
std::optional<Duration> ActionManager::timeToNextEvent() const {
    std::optional<Duration> best;
    bool zero = false;
    for (const auto& slot : m_slots) {
        if (slot->paused) continue;
        for (const ActionPtr& a : slot->actions) {
            if (!a || !a->needsLanding()) continue;
            Duration t = a->timeToNextEvent();
            if (t.us <= 0) {
                zero = true;
                continue;
            }
            if (!best || t < *best) best = t;
        }
    }
    if (!best && zero) return Duration{};
    return best;
}

}  // namespace engine
