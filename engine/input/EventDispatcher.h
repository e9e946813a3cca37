#pragma once
// Delivers touches and keys to listeners registered with a node, front-most node first (the
// reverse of drawing order). Only listeners whose node is in the running scene, visible through
// all its ancestors and not paused take part.
//
// Listeners may be added or removed (their node too) by a handler during a delivery: a removed
// listener hears nothing more, an added one starts with the next event.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/PointerMap.h"
#include "engine/input/Events.h"

namespace engine {

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher owns the listener; the returned pointer stays valid until it is removed.
    TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener, Node* node);
    KeyboardListener* addKeyboardListener(std::unique_ptr<KeyboardListener> listener, Node* node);
    void removeListener(EventListener* listener);
    void removeListenersForNode(const Node* node);
    void removeAllListeners();
    size_t listenerCount() const;

    // Touch points are in design units.
    void touchBegan(Vec2 p);
    void touchMoved(Vec2 p);
    void touchEnded(Vec2 p);
    void touchCancelled();
    bool isTouchActive() const { return m_touchActive; }

    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

private:
    enum class Phase { Moved, Ended, Cancelled };

    EventListener* add(std::unique_ptr<EventListener> listener, Node* node);
    void unregister(EventListener& listener);
    template <class L>
    std::vector<L*> activeInOrder() const;
    template <class L>
    void activeInOrder(std::vector<L*>& out) const;
    template <class L>
    static bool sortFrontToBack(std::vector<L*>& list);
    void deliverToClaimants(Phase phase);
    void compact();
    bool touchOrderCurrent() const;
    bool touchKeysHold() const;

    std::vector<std::unique_ptr<EventListener>> m_listeners;
    PointerMap<int> m_perNode;  // registered listeners by node
    std::vector<TouchListener*> m_claimants;  // listeners that claimed the current touch
    std::vector<TouchListener*> m_beganOrder;  // the listeners a touch is offered to
    Touch m_touch;
    bool m_touchActive = false;
    int m_nextTouchId = 0;
    uint64_t m_nextSerial = 0;
    int m_dispatchDepth = 0;
    bool m_needsCompact = false;
    // Every registered touch listener, front-most first, with the sort keys it was ordered by
    // (see touchOrderCurrent).
    mutable std::vector<TouchListener*> m_touchOrder;
    mutable std::vector<uint64_t> m_touchKeys;
    mutable uint64_t m_touchOrderArrival = 0;    // Node::lastArrival() when last checked
    mutable uint64_t m_touchOrderListeners = 0;  // m_listenersVersion when sorted
    mutable bool m_touchOrderExact = false;
    uint64_t m_listenersVersion = 1;  // moves when listeners are added or let go
};

}  // namespace engine
