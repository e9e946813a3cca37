#include "engine/input/EventDispatcher.h"

#include <algorithm>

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

}  // namespace

EventDispatcher::~EventDispatcher() { m_listeners.clear(); }

EventListener* EventDispatcher::add(std::unique_ptr<EventListener> listener, Node* node) {
    if (!listener || !node) return nullptr;
    listener->m_node = node;
    listener->m_registered = true;
    listener->m_serial = m_nextSerial++;
    m_listeners.push_back(std::move(listener));
    return m_listeners.back().get();
}

TouchListener* EventDispatcher::addTouchListener(std::unique_ptr<TouchListener> listener, Node* node) {
    return static_cast<TouchListener*>(add(std::move(listener), node));
}

KeyboardListener* EventDispatcher::addKeyboardListener(std::unique_ptr<KeyboardListener> listener, Node* node) {
    return static_cast<KeyboardListener*>(add(std::move(listener), node));
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->m_registered) return;
    listener->m_registered = false;
    std::erase(m_claimants, listener);
    m_needsCompact = true;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::removeListenersForNode(const Node* node) {
    bool any = false;
    for (auto& l : m_listeners)
        if (l->m_node == node && l->m_registered) {
            l->m_registered = false;
            std::erase(m_claimants, l.get());
            any = true;
        }
    if (!any) return;
    m_needsCompact = true;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::removeAllListeners() {
    for (auto& l : m_listeners) l->m_registered = false;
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
    m_needsCompact = false;
}

// The listeners of type L that take part, front-most node first; for one node, the listener
// registered first goes first.
template <class L>
std::vector<L*> EventDispatcher::activeInOrder() const {
    std::vector<L*> out;
    for (const auto& l : m_listeners)
        if (l->m_registered && takesPart(*l))
            if (auto* typed = dynamic_cast<L*>(l.get())) out.push_back(typed);
    if (out.empty()) return out;
    if (Scene* scene = Director::instance().getRunningScene()) {
        uint64_t counter = 0;
        scene->assignDrawOrder(counter);
    }
    std::stable_sort(out.begin(), out.end(), [](const L* a, const L* b) {
        if (a->node()->drawOrder() != b->node()->drawOrder()) return a->node()->drawOrder() > b->node()->drawOrder();
        return a->m_serial < b->m_serial;
    });
    return out;
}

void EventDispatcher::touchBegan(Vec2 p) {
    if (m_touchActive) touchCancelled();  // one touch at a time: a new press ends the old one
    m_touch.begin(++m_nextTouchId, p);
    m_touchActive = true;
    m_claimants.clear();
    ++m_dispatchDepth;
    for (TouchListener* l : activeInOrder<TouchListener>()) {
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
    std::vector<TouchListener*> claimants = m_claimants;
    ++m_dispatchDepth;
    for (TouchListener* l : claimants) {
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
        if (l->m_registered && takesPart(*l) && l->onKeyPressed) l->onKeyPressed(key);
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) compact();
}

void EventDispatcher::keyReleased(KeyCode key) {
    ++m_dispatchDepth;
    for (KeyboardListener* l : activeInOrder<KeyboardListener>())
        if (l->m_registered && takesPart(*l) && l->onKeyReleased) l->onKeyReleased(key);
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) compact();
}

}  // namespace engine
