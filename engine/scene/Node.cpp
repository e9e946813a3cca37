/*
 * Implements a tree of drawable nodes: who owns whom, where each one sits, when it runs and in
 * what order it is drawn. Changes to z and placement only set dirty flags or move shared counters;
 * sorting and matrices are worked out when next asked for. Entering, leaving and pausing meet in
 * syncPause(), which passes the resulting state to the scheduler and the action manager, but only
 * to those the node has used. Life-cycle calls walk copies of the child list, because handlers may
 * add or remove children meanwhile.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Shared by all nodes, so no two arrivals are equal and siblings of the same z have one definite
// order.
uint64_t g_lastArrival = 0;

uint64_t nextArrival() { return ++g_lastArrival; }

// The leading control character keeps this key apart from a plain "update" key scheduled on the
// same node.
const std::string kUpdateKey = "\x01update";

}  // namespace

Node::Node() : m_arrival(nextArrival()) {}

uint64_t Node::lastArrival() { return g_lastArrival; }

// Children held elsewhere outlive this node, so their raw parent pointer is cleared and the
// placement counter moved, which discards world transforms found through this parent. The managers
// know the node by its address and must forget it here; a node may also die after the director,
// hence the check.
Node::~Node() {
    for (Ptr<Node>& child : m_children) child->m_parent = nullptr;
    ++s_placement;
    if (Director::exists()) {
        Director& d = Director::instance();
        if (m_hasTimers) d.getScheduler().forgetTarget(this);
        if (m_hasActions) d.getActionManager().removeAllActionsFromTarget(this);
        d.getEventDispatcher().removeListenersForNode(this);
    }
}

// --- Tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZ : 0); }

// The tag is set before the insertion, so the child's onEnter already sees it.
void Node::addChild(Node* child, int z, int tag) {
    if (child) child->m_tag = tag;
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->m_name = name;
    addChild(child, z);
}

void Node::addChild(Node* child, int z) {
    if (!child || child == this) return;
    if (child->m_parent) {
        log("addChild: node (tag %d) already has a parent", child->m_tag);
        assert(!"addChild: node already has a parent");
        return;
    }
    // The child is linked in before it enters, so its handlers can use getParent(). Under a parent
    // that is not running nothing is entered yet; the parent's own onEnter does that later.
    insertChild(child, z);
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->m_parent = this;
    ++s_placement;
    child->m_localZ = z;
    child->m_arrival = nextArrival();
    m_children.push_back(Ptr<Node>(child));
    m_childrenDirty = true;
}

// Looks at direct children only. When several share the tag, the first in the list's present order
// is returned, and that order can change once the list is sorted.
Node* Node::getChildByTag(int tag) const {
    for (const Ptr<Node>& c : m_children)
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const Ptr<Node>& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

// The reference is to the live list, so adding or removing children while looping over it
// invalidates the loop.
const std::vector<Ptr<Node>>& Node::getChildren() const {
    sortChildren();
    return m_children;
}

void Node::sortChildren() const {
    if (!m_childrenDirty) return;
    // std::sort does not keep equal elements in order; comparing arrivals after z does, since
    // arrivals are unique.
    std::sort(m_children.begin(), m_children.end(), [](const Ptr<Node>& a, const Ptr<Node>& b) {
        return a->m_localZ != b->m_localZ ? a->m_localZ < b->m_localZ : a->m_arrival < b->m_arrival;
    });
    m_childrenDirty = false;
}

// The parent's reference may have been the last one, so the node may be gone when this returns.
void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Exit handlers and clean-up run while the child is still linked, so they can reach the parent.
// Without clean-up the child keeps its actions and timers, paused by onExit if it was running,
// ready to be added again.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    Ptr<Node> keep(child);  // exit handlers may drop other references
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The handlers may have moved the child already.
    if (child->m_parent != this) return;
    // Searched for only now, because the handlers may have shifted positions in the list.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
    ++s_placement;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Unlike removeChild, this unlinks every child before any handler runs, so handlers see no parent.
// Children they add go into the fresh list and stay; the old ones are kept alive by the local list
// until the end.
void Node::removeAllChildren(bool cleanup) {
    std::vector<Ptr<Node>> old;
    old.swap(m_children);
    for (Ptr<Node>& c : old) c->m_parent = nullptr;
    ++s_placement;
    for (Ptr<Node>& c : old) {
        if (c->m_running) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
    }
}

// A new z also brings a new arrival, so the node draws after the siblings already at that z.
// Setting the same z again keeps its place.
void Node::setLocalZOrder(int z) {
    if (z == m_localZ) return;
    m_localZ = z;
    m_arrival = nextArrival();
    if (m_parent) m_parent->m_childrenDirty = true;
}

// --- Transform ---

void Node::setPosition(Vec2 p) {
    // An unchanged position returns early, since moving the shared counter would make every node's
    // cached world transform stale.
    if (p == m_position) return;
    m_position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == m_anchor) return;
    m_anchor = a;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    if (s == m_contentSize) return;
    m_contentSize = s;
    // The anchor offset is a fraction of the size, so a new size shifts the matrix too.
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    Vec2 ap = getAnchorPointInPoints();
    float c = 1, s = 0;
    if (m_rotation != 0) {
        float r = -m_rotation * 3.14159265358979f / 180.0f;  // clockwise in degrees
        c = std::cos(r);
        s = std::sin(r);
    }
    AffineTransform t{c * m_scaleX, s * m_scaleX, -s * m_scaleY, c * m_scaleY, 0, 0};
    Vec2 origin = m_ignoreAnchor ? m_position + ap : m_position;
    // Chooses the translation so that the anchor point lands on the origin. With size 100 x 50,
    // anchor (0.5, 0.5), scale 2 and position (200, 100), the anchor is (50, 25) and the
    // translation (100, 50), which puts the centre at 50 * 2 + 100 = 200 and 25 * 2 + 50 = 100.
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    if (m_worldAt == s_placement) return m_world;
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's matrix goes on the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform().concat(t);
    m_world = t;
    m_worldAt = s_placement;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

// --- Life cycle ---

void Node::onEnter() {
    // Set before the children enter, so a child added by a handler is entered by addChild; the
    // running check below then keeps a child from entering twice.
    m_running = true;
    syncPause();
    std::vector<Ptr<Node>> children = m_children;  // handlers may change the list
    for (Ptr<Node>& c : children)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Ptr<Node>> children = m_children;
    for (Ptr<Node>& c : children)
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<Ptr<Node>> children = m_children;
    for (Ptr<Node>& c : children)
        if (c->m_parent == this) c->onExitTransitionDidStart();
}

// Children leave before the node does, the reverse of onEnter.
void Node::onExit() {
    std::vector<Ptr<Node>> children = m_children;
    for (Ptr<Node>& c : children)
        if (c->m_parent == this && c->m_running) c->onExit();
    m_running = false;
    syncPause();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::instance().getEventDispatcher().removeListenersForNode(this);
    std::vector<Ptr<Node>> children = m_children;
    for (Ptr<Node>& c : children) c->cleanup();
}

// The single place where leaving the scene and a pause by the user combine: either one pauses, and
// both must be over to resume. For example, resume() on a node outside the scene tells the
// managers nothing.
void Node::syncPause() {
    bool want = !m_running || m_userPaused;
    if (want == m_targetPaused) return;
    m_targetPaused = want;
    // A manager hears of it once the node has had a timer or an action of its own.
    if (!m_hasTimers && !m_hasActions) return;
    Director& d = Director::instance();
    if (want) {
        if (m_hasTimers) d.getScheduler().pauseTarget(this);
        if (m_hasActions) d.getActionManager().pauseTarget(this);
    } else {
        if (m_hasTimers) d.getScheduler().resumeTarget(this);
        if (m_hasActions) d.getActionManager().resumeTarget(this);
    }
}

void Node::pause() {
    m_userPaused = true;
    syncPause();
}

void Node::resume() {
    m_userPaused = false;
    syncPause();
}

// Before the node's first timer, and before its first action: from then on that manager
// follows its pause. Most nodes never get either, and enter and leave the scene without a
// word to the managers; a card has flights but no timers.
void Node::useTimers() {
    // A node that has never entered still has m_targetPaused false although it is not running;
    // syncing first corrects that, so its first timer starts out paused.
    syncPause();
    if (m_hasTimers) return;
    m_hasTimers = true;
    if (m_targetPaused) Director::instance().getScheduler().pauseTarget(this);
}

void Node::useActions() {
    syncPause();
    if (m_hasActions) return;
    m_hasActions = true;
    if (m_targetPaused) Director::instance().getActionManager().pauseTarget(this);
}

// --- Actions ---

Action* Node::runAction(std::unique_ptr<Action> action) {
    useActions();
    return Director::instance().getActionManager().addAction(std::move(action), this, m_targetPaused);
}

// A node that never had an action has none to stop or find.
void Node::stopAllActions() {
    if (m_hasActions) Director::instance().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) { Director::instance().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) {
    if (m_hasActions) Director::instance().getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return m_hasActions ? Director::instance().getActionManager().getActionByTag(tag, this) : nullptr;
}
size_t Node::getNumberOfRunningActions() const {
    return m_hasActions ? Director::instance().getActionManager().getNumberOfRunningActions(this) : 0;
}

// --- Timers ---

void Node::schedule(const std::string& key, float interval, Scheduler::Callback callback) {
    useTimers();
    Director::instance().getScheduler().schedule(this, key, std::move(callback),
                                                 Duration::seconds(interval));
}

void Node::schedule(const std::string& key, float interval, unsigned repeat, float delay,
                    Scheduler::Callback callback) {
    useTimers();
    Director::instance().getScheduler().schedule(this, key, std::move(callback), Duration::seconds(interval),
                                                 repeat, Duration::seconds(delay));
}

void Node::scheduleOnce(const std::string& key, float delay, Scheduler::Callback callback) {
    useTimers();
    Director::instance().getScheduler().scheduleOnce(this, key, std::move(callback), Duration::seconds(delay));
}

void Node::armOnce(const std::string& key, float delay, Call call) {
    useTimers();
    Director::instance().getScheduler().scheduleOnce(this, key, call, Duration::seconds(delay));
}

void Node::unschedule(const std::string& key) {
    if (m_hasTimers) Director::instance().getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return m_hasTimers && Director::instance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (m_hasTimers) Director::instance().getScheduler().unscheduleAll(this);
}

void Node::scheduleUpdate() {
    // The lambda holds a bare pointer to the node, which relies on the destructor dropping its
    // timers.
    schedule(kUpdateKey, 0.0f, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

// --- Drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    // Hides the whole subtree, as the children are reached only from here.
    if (!m_visible) return;
    sortChildren();
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Adding 127 rounds to the nearest step: 100 under 150 gives 15127 / 255 = 59, where plain
    // division gives 58. A parent at 255 leaves the value unchanged.
    uint8_t opacity = static_cast<uint8_t>((m_opacity * parentOpacity + 127) / 255);
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i)
        m_children[i]->visit(renderer, world, opacity);
    draw(renderer, world, Color4B(m_color, opacity));
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world, opacity);
}

void Node::draw(Renderer&, const AffineTransform&, Color4B) {}

// Must walk in the same order as visit(), though hidden nodes are numbered too. Starting from 0, a
// child at z -1 gets 1, this node 2 and a child at z 0 gets 3.
void Node::assignDrawOrder(uint64_t& counter) {
    sortChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i) m_children[i]->assignDrawOrder(counter);
    m_drawOrder = ++counter;
    for (; i < m_children.size(); ++i) m_children[i]->assignDrawOrder(counter);
}

}  // namespace engine
