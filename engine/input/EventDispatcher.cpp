#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// In the running scene, visible through its ancestors, not paused.
bool takesPart(const EventListener& l) {
    const Node* n = l.node();
    return l.isEnabled() && n && n->isRunning() && !n->isPaused() && n->isVisibleInTree();
}

// takesPart() for listeners looked at one after another while the tree stands still: the
// visibility of a parent through its ancestors is kept from the last listener with the same
// parent (the buttons of a panel come together in drawing order).
class TakePart {
public:
    bool operator()(const EventListener& l) {
        const Node* n = l.node();
        if (!l.isEnabled() || !n || !n->isRunning() || n->isPaused() || !n->isVisible()) return false;
        const Node* parent = n->getParent();
        if (!parent) return true;
        if (parent != m_parent) {
            m_parent = parent;
            m_parentVisible = parent->isVisibleInTree();
        }
        return m_parentVisible;
    }

private:
    const Node* m_parent = nullptr;
    bool m_parentVisible = false;
};

// A node's place in drawing order as a sort key, found without walking the tree: the (z,
// arrival) of each node on its path below the root, then (0, 0) for the node itself, which
// sorts after its children of negative z and before the others (arrivals start at 1). Keys
// compare lexicographically, a prefix first.
struct DrawKey {
    static constexpr int kMax = 12;  // deeper nodes compare by their paths
    // One step packed as (z with its sign bit flipped, arrival): unsigned order is (z, arrival)
    // order while the arrival fits in 32 bits.
    uint64_t e[kMax];  // the first `len` are set
    int len = 0;
    bool exact = true;

    static uint64_t pack(int z, uint64_t arrival) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(z) ^ 0x80000000u) << 32) | arrival;
    }
    explicit DrawKey(const Node* n) {
        const Node* path[kMax];
        int depth = 0;
        for (; n && n->getParent(); n = n->getParent()) {
            if (depth == kMax - 1 || n->arrivalOrder() > 0xffffffffu) {
                exact = false;
                return;
            }
            path[depth++] = n;
        }
        for (int i = depth; i-- > 0;) e[len++] = pack(path[i]->getLocalZOrder(), path[i]->arrivalOrder());
        e[len++] = pack(0, 0);
    }
    friend bool operator<(const DrawKey& a, const DrawKey& b) {
        return std::lexicographical_compare(a.e, a.e + a.len, b.e, b.e + b.len);
    }
};

// Whether `a` is drawn after `b`, both in the same tree, for nodes nested deeper than a key
// holds: below their lowest common ancestor the two branches are ordered as siblings draw (z,
// then arrival); when one is the other's ancestor, the descendant is drawn first exactly when
// its branch has a negative z.
bool drawnAfter(const Node* a, const Node* b) {
    if (a == b) return false;
    std::vector<const Node*> pa, pb;
    for (const Node* n = a; n; n = n->getParent()) pa.push_back(n);
    for (const Node* n = b; n; n = n->getParent()) pb.push_back(n);
    size_t i = pa.size() - 1, j = pb.size() - 1;
    while (i > 0 && j > 0 && pa[i - 1] == pb[j - 1]) {
        --i;
        --j;
    }
    if (i == 0) return pb[j - 1]->getLocalZOrder() < 0;   // a is an ancestor of b
    if (j == 0) return pa[i - 1]->getLocalZOrder() >= 0;  // b is an ancestor of a
    const Node* ca = pa[i - 1];
    const Node* cb = pb[j - 1];
    if (ca->getLocalZOrder() != cb->getLocalZOrder()) return ca->getLocalZOrder() > cb->getLocalZOrder();
    return ca->arrivalOrder() > cb->arrivalOrder();
}

}  // namespace

EventDispatcher::~EventDispatcher() { m_listeners.clear(); }

EventListener* EventDispatcher::add(std::unique_ptr<EventListener> listener, Node* node) {
    if (!listener || !node) return nullptr;
    listener->m_node = node;
    listener->m_registered = true;
    listener->m_serial = m_nextSerial++;
    m_listeners.push_back(std::move(listener));
    ++m_listenersVersion;
    ++m_perNode[node];
    return m_listeners.back().get();
}

TouchListener* EventDispatcher::addTouchListener(std::unique_ptr<TouchListener> listener, Node* node) {
    if (listener) listener->m_touch = true;
    return static_cast<TouchListener*>(add(std::move(listener), node));
}

KeyboardListener* EventDispatcher::addKeyboardListener(std::unique_ptr<KeyboardListener> listener, Node* node) {
    return static_cast<KeyboardListener*>(add(std::move(listener), node));
}

// Marks a listener removed (the list lets go of it when no delivery runs).
void EventDispatcher::unregister(EventListener& listener) {
    listener.m_registered = false;
    if (int* n = m_perNode.find(listener.m_node); n && --*n == 0) m_perNode.erase(listener.m_node);
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->m_registered) return;
    unregister(*listener);
    std::erase(m_claimants, listener);
    m_needsCompact = true;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::removeListenersForNode(const Node* node) {
    // Every node that leaves the scene asks; few have listeners.
    if (!m_perNode.contains(node)) return;
    for (auto& l : m_listeners)
        if (l->m_node == node && l->m_registered) {
            unregister(*l);
            std::erase(m_claimants, l.get());
        }
    m_needsCompact = true;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : m_listeners) l->m_registered = false;
    m_perNode.clear();
    m_claimants.clear();
    m_touchActive = false;
    m_needsCompact = true;
    if (m_dispatchDepth == 0) compact();
}

size_t EventDispatcher::listenerCount() const {
    return static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                             [](const auto& l) { return l->m_registered; }));
}

void EventDispatcher::compact() {
    if (!m_needsCompact) return;
    std::erase_if(m_listeners, [](const auto& l) { return !l->m_registered; });
    ++m_listenersVersion;
    m_needsCompact = false;
}

// Sorts listeners front-most node first; for one node, the listener registered first goes
// first. False when some node lies too deep for a sort key (the order is then found by walking
// the tree, and is good for the listeners given only).
template <class L>
bool EventDispatcher::sortFrontToBack(std::vector<L*>& list) {
    if (list.size() < 2) return true;
    // Scratch kept between calls: the ordering calls no handler, so nothing re-enters it.
    static thread_local std::vector<DrawKey> keys;
    static thread_local std::vector<uint32_t> order;
    static thread_local std::vector<L*> taken;
    keys.clear();
    bool exact = true;
    for (L* l : list) {
        keys.emplace_back(l->node());
        exact = exact && keys.back().exact;
    }
    // Whether listener i goes before listener j.
    auto before = [&](uint32_t i, uint32_t j) {
        const L* a = list[i];
        const L* b = list[j];
        if (a->node() == b->node()) return a->m_serial < b->m_serial;
        if (!exact) return drawnAfter(a->node(), b->node());
        return keys[j] < keys[i];
    };
    // An insertion sort (a screen has a few dozen listeners; no two compare equal, so any sort
    // gives this order). Listeners are mostly registered back to front, the nodes behind first,
    // so taking them from the last makes the list nearly sorted already.
    const uint32_t n = static_cast<uint32_t>(list.size());
    order.resize(n);
    for (uint32_t placed = 0; placed < n; ++placed) {
        const uint32_t i = n - 1 - placed;
        size_t k = placed;
        for (; k > 0 && before(i, order[k - 1]); --k) order[k] = order[k - 1];
        order[k] = i;
    }
    taken.assign(list.begin(), list.end());
    for (size_t i = 0; i < order.size(); ++i) list[i] = taken[order[i]];
    return exact;
}

template <class L>
std::vector<L*> EventDispatcher::activeInOrder() const {
    std::vector<L*> out;
    activeInOrder(out);
    return out;
}

template <class L>
void EventDispatcher::activeInOrder(std::vector<L*>& out) const {
    constexpr bool touch = std::is_same_v<L, TouchListener>;
    out.clear();
    out.reserve(m_listeners.size());
    if constexpr (touch) {
        if (touchOrderCurrent()) {
            TakePart takesPart;
            for (TouchListener* l : m_touchOrder)
                if (l->m_registered && takesPart(*l)) out.push_back(l);
            return;
        }
    }
    TakePart takesPart;
    for (const auto& l : m_listeners)
        if (const EventListener& listener = *l; listener.m_registered && listener.m_touch == touch && takesPart(listener))
            out.push_back(static_cast<L*>(l.get()));
    sortFrontToBack(out);
}

// The touch listeners in order, kept between touches: every registered one, sorted when the
// listeners change, and checked when the tree has changed since (nodes made, added or given a
// new z somewhere): when no listener's place in drawing order moved, the order stands. A
// screen's touches mostly come while its buttons stay where they are. False when some node
// lies too deep for a sort key: the listeners that take part are then sorted at each touch.
bool EventDispatcher::touchOrderCurrent() const {
    const uint64_t arrival = Node::lastArrival();
    if (m_touchOrderListeners == m_listenersVersion) {
        if (m_touchOrderArrival == arrival) return m_touchOrderExact;
        if (m_touchOrderExact && touchKeysHold()) {
            m_touchOrderArrival = arrival;
            return true;
        }
    }
    m_touchOrder.clear();
    for (const auto& l : m_listeners)
        if (l->m_registered && l->m_touch) m_touchOrder.push_back(static_cast<TouchListener*>(l.get()));
    m_touchOrderExact = sortFrontToBack(m_touchOrder);
    m_touchOrderArrival = arrival;
    m_touchOrderListeners = m_listenersVersion;
    // Each listener's key in order, as its length and then its steps.
    m_touchKeys.clear();
    if (m_touchOrderExact) {
        for (const TouchListener* l : m_touchOrder) {
            const DrawKey key(l->node());
            m_touchKeys.push_back(static_cast<uint64_t>(key.len));
            m_touchKeys.insert(m_touchKeys.end(), key.e, key.e + key.len);
        }
    }
    return m_touchOrderExact;
}

// Whether every listener's node still has the key it was sorted by, read from the node up
// against the stored steps.
bool EventDispatcher::touchKeysHold() const {
    size_t at = 0;
    for (const TouchListener* l : m_touchOrder) {
        const size_t len = static_cast<size_t>(m_touchKeys[at]);
        const uint64_t* steps = m_touchKeys.data() + at + 1;  // steps[len - 1] is the node's own (0, 0)
        size_t i = len - 1;
        const Node* n = l->node();
        for (; n && n->getParent(); n = n->getParent()) {
            if (i == 0 || steps[i - 1] != DrawKey::pack(n->getLocalZOrder(), n->arrivalOrder())) return false;
            --i;
        }
        if (i != 0) return false;
        at += 1 + len;
    }
    return true;
}

void EventDispatcher::touchBegan(Vec2 p) {
    if (m_touchActive) touchCancelled();  // one touch at a time: a new press ends the old one
    m_touch.begin(++m_nextTouchId, p);
    m_touchActive = true;
    m_claimants.clear();
    // The order is gathered into a list kept from touch to touch, or into one of its own for a
    // touch that a handler begins during another.
    std::vector<TouchListener*> nested;
    std::vector<TouchListener*>& order = m_dispatchDepth == 0 ? m_beganOrder : nested;
    activeInOrder(order);
    ++m_dispatchDepth;
    for (TouchListener* l : order) {
        if (!l->m_registered || !takesPart(*l) || !l->onTouchBegan) continue;
        bool claimed = l->onTouchBegan(m_touch);
        if (!claimed || !l->m_registered) continue;
        m_claimants.push_back(l);
        if (l->isSwallowTouches()) break;
    }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::deliverToClaimants(Phase phase) {
    // A copy, as handlers may change the claimants: a touch has one or two.
    TouchListener* few[4];
    std::vector<TouchListener*> many;
    const size_t n = m_claimants.size();
    TouchListener* const* claimants = few;
    if (n <= 4) {
        std::copy(m_claimants.begin(), m_claimants.end(), few);
    } else {
        many = m_claimants;
        claimants = many.data();
    }
    ++m_dispatchDepth;
    for (size_t i = 0; i < n; ++i) {
        TouchListener* l = claimants[i];
        if (!l->m_registered) continue;  // removed by an earlier handler
        if (phase != Phase::Cancelled && !takesPart(*l)) continue;
        switch (phase) {
            case Phase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(m_touch);
                break;
            case Phase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(m_touch);
                break;
            case Phase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(m_touch);
                break;
        }
    }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::touchMoved(Vec2 p) {
    if (!m_touchActive) return;
    m_touch.moveTo(p);
    deliverToClaimants(Phase::Moved);
}

void EventDispatcher::touchEnded(Vec2 p) {
    if (!m_touchActive) return;
    m_touch.moveTo(p);
    m_touchActive = false;
    deliverToClaimants(Phase::Ended);
    m_claimants.clear();
}

void EventDispatcher::touchCancelled() {
    if (!m_touchActive) return;
    m_touchActive = false;
    deliverToClaimants(Phase::Cancelled);
    m_claimants.clear();
}

void EventDispatcher::keyPressed(KeyCode key) {
    ++m_dispatchDepth;
    for (KeyboardListener* l : activeInOrder<KeyboardListener>())
        if (l->m_registered && takesPart(*l)) {
            if (l->onKeyPressed) l->onKeyPressed(key);
            if (l->isSwallowKeys()) break;
        }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::keyReleased(KeyCode key) {
    ++m_dispatchDepth;
    for (KeyboardListener* l : activeInOrder<KeyboardListener>())
        if (l->m_registered && takesPart(*l)) {
            if (l->onKeyReleased) l->onKeyReleased(key);
            if (l->isSwallowKeys()) break;
        }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) compact();
}

}  // namespace engine
