#pragma once
// The scene graph's node: a transform, children ordered by z, timers and actions.
//
// Ownership: a parent holds its children; `create()` hands back a Ptr. Lookups return borrowed
// raw pointers. Removing a node with clean-up (the default) stops its actions, drops its timers
// and its input listeners, for the whole subtree, before the parent lets go of it.
//
// Children draw in ascending z; children of equal z in the order they were added (or last given
// their z). Negative z draws behind the parent.
//
// A node's actions and timers run only while it is part of the running scene and not paused.
// pause() affects this node only, not its children, and lasts until resume().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;

class Node : public RefCounted, public TimerHost {
public:
    static constexpr int kInvalidTag = -1;

    static Ptr<Node> create() { return createInit<Node>(); }
    virtual bool init() { return true; }

    // --- Tree ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    template <class T>
    void addChild(const Ptr<T>& child) { addChild(static_cast<Node*>(child.get())); }
    template <class T>
    void addChild(const Ptr<T>& child, int z) { addChild(static_cast<Node*>(child.get()), z); }
    template <class T>
    void addChild(const Ptr<T>& child, int z, int tag) { addChild(static_cast<Node*>(child.get()), z, tag); }
    template <class T>
    void addChild(const Ptr<T>& child, int z, const std::string& name) {
        addChild(static_cast<Node*>(child.get()), z, name);
    }

    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order.
    const std::vector<Ptr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }

    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZ; }
    // Orders siblings of equal z: later arrivals draw later.
    uint64_t arrivalOrder() const { return m_arrival; }
    // The latest arrival handed out. It moves whenever a node is made, added to a parent or
    // given a new z, so a place in drawing order found while it stands still is still good.
    static uint64_t lastArrival();
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // --- Transform ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, m_position.y}); }
    void setPositionY(float y) { setPosition({m_position.x, y}); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // In fractions of the content size; (0.5, 0.5) puts the position at the centre.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const;
    // Layers and scenes keep their origin at their position whatever their anchor says.
    void setIgnoreAnchorPointForPosition(bool ignore);

    virtual void setContentSize(Size s);
    Size getContentSize() const { return m_contentSize; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    float getScale() const { return m_scaleX; }  // the x scale when the two differ
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // Visible itself and through all its ancestors.
    bool isVisibleInTree() const;

    // Opacity multiplies down the tree: a faded panel fades its content.
    void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    void setColor(Color3B c) { m_color = c; }
    Color3B getColor() const { return m_color; }

    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Relative to the anchor point rather than the content origin.
    Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
    Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

    // --- Life cycle ---
    // onEnter when the node joins the running scene, onEnterTransitionDidFinish right after it
    // (no transitions here), onExit when it leaves. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of the subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- Actions ---
    // Runs the action on this node; returns it (borrowed) so that it can be stopped later.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Timers (TimerHost) ---
    void schedule(const std::string& key, float interval, Scheduler::Callback callback) override;
    void schedule(const std::string& key, float interval, unsigned repeat, float delay,
                  Scheduler::Callback callback);
    void scheduleOnce(const std::string& key, float delay, Scheduler::Callback callback) override;
    void armOnce(const std::string& key, float delay, Call call) override;
    void unschedule(const std::string& key) override;
    bool isScheduled(const std::string& key) const override;
    void unscheduleAllCallbacks();
    // Calls update(dt) once per frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Stops and resumes this node's actions, timers and input listeners.
    void pause();
    void resume();
    bool isPaused() const { return m_userPaused; }

    // Something the node keeps alive for others (a layout's timeline animation).
    void setUserObject(Ptr<RefCounted> object) { m_userObject = std::move(object); }
    RefCounted* getUserObject() const { return m_userObject.get(); }

    // --- Drawing ---
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity);
    // Draws this node only; `toWorld` maps its content space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color);

    // For the event dispatcher: a number growing with drawing order, set by the last ordering pass.
    uint64_t drawOrder() const { return m_drawOrder; }
    void assignDrawOrder(uint64_t& counter);

    // Public so that make<T>() can build any node type; the destructor is protected, so a node
    // can only live on the heap, owned through Ptr.
    Node();

protected:
    ~Node() override;

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void sortChildren() const;
    void syncPause();
    void useTimers();
    void useActions();
    void markTransformDirty() {
        m_transformDirty = true;
        ++s_placement;
    }

    Node* m_parent = nullptr;
    mutable std::vector<Ptr<Node>> m_children;
    mutable bool m_childrenDirty = false;

    int m_tag = kInvalidTag;
    std::string m_name;
    int m_localZ = 0;
    uint64_t m_arrival = 0;
    uint64_t m_drawOrder = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_ignoreAnchor = false;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
    // Moves whenever any node moves, turns, scales or changes parent: a world transform found
    // while it stood still is still good (a touch converts the same nodes several times).
    static inline uint64_t s_placement = 1;
    mutable AffineTransform m_world;
    mutable uint64_t m_worldAt = 0;  // s_placement when m_world was found

    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;

    Ptr<RefCounted> m_userObject;

    bool m_running = false;
    bool m_userPaused = false;
    bool m_targetPaused = false;  // what the managers were last told
    // Has had a timer, an action: the scheduler, the action manager knows the node.
    bool m_hasTimers = false;
    bool m_hasActions = false;
    // The action manager's record of the node's actions, null when it has none; kept by the
    // manager alone, so that finding a node's actions is no look-up.
    friend class ActionManager;
    mutable void* m_actionSlot = nullptr;
};

}  // namespace engine
