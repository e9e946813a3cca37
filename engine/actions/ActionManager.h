#pragma once
// Runs every node's actions once per step, in the order the nodes first got an action (a node
// left without any starts again at the end) and, per node, in the order the actions were
// started. An action may start or stop actions (its own
// included) and remove nodes while the pass runs: a stopped action is never stepped again and
// is destroyed after the pass; a started one begins with the next step.

#include <memory>
#include <optional>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Action* addAction(ActionPtr action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActions(const Node* target) const;
    size_t totalRunning() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(Duration dt);
    // Time to the nearest end or change of part among running actions that lies ahead and must
    // be landed on (see Action::needsLanding); zero when only instant work is waiting. Kept up
    // to date as actions are stepped, started, stopped, paused and resumed, so that asking
    // after every step costs nothing.
    std::optional<Duration> timeToNextEvent() const;
    // The same answer found by visiting every running action.
    std::optional<Duration> scanTimeToNextEvent() const;

private:
    struct Slot {
        Node* target = nullptr;
        std::vector<ActionPtr> actions;  // null where an action was removed during a pass
        bool paused = false;
        bool holes = false;  // some of `actions` are null
        size_t live = 0;
    };
    // The nearest event among the actions folded in.
    struct NextEvent {
        std::optional<Duration> best;
        bool zero = false;  // an action that must be landed on is due at once
        void fold(const Action& action);
        // Whether taking `action` out could change the answer.
        bool dependsOn(const Action& action) const;
        std::optional<Duration> answer() const;
    };

    static Slot* slotOf(const Node* target);
    static void setSlotOf(const Node* target, Slot* slot);
    bool aheadOfThePass(const Slot* slot) const;
    ActionPtr take(Slot& slot, size_t index, bool gathered);
    void retire(Slot& slot, size_t index);
    void dropSlot(Slot* slot);
    // Marks the slots from `from` on for compact(); the ones before it stay in order.
    void needCompact(size_t from);
    void compact();
    void destroyRetired();

    std::vector<std::unique_ptr<Slot>> m_slots;
    std::vector<std::unique_ptr<Slot>> m_spare;  // emptied slots, kept for reuse
    std::vector<ActionPtr> m_retired;  // removed during a pass; destroyed after it
    bool m_inUpdate = false;  // also while removals park what they stop
    bool m_needsCompact = false;  // until compact() runs, no slot changes its place
    size_t m_compactFrom = 0;
    int m_passDepth = 0;  // update() calls under way
    // While the outer pass runs: the slot it is stepping, and the end of the slots it steps.
    size_t m_passAt = 0;
    size_t m_passEnd = 0;
    // The answer of timeToNextEvent() while m_nextKnown; otherwise found by a scan when asked.
    mutable NextEvent m_next;
    mutable bool m_nextKnown = false;
};

}  // namespace engine
