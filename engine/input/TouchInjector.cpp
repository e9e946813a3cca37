/*
 * Turns points into touchBegan, touchMoved and touchEnded calls made directly on the director's
 * event dispatcher, so a whole tap or swipe is sent before the function returns.
 */
#include "engine/input/TouchInjector.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

void injectTouchDown(Vec2 p) { Director::instance().getEventDispatcher().touchBegan(p); }
void injectTouchMove(Vec2 p) { Director::instance().getEventDispatcher().touchMoved(p); }
void injectTouchUp(Vec2 p) { Director::instance().getEventDispatcher().touchEnded(p); }

void injectTap(Vec2 p) {
    injectTouchDown(p);
    injectTouchUp(p);
}

void injectSwipe(Vec2 from, Vec2 to, int steps) {
    injectTouchDown(from);
    // Starts at 1, so the first move already leaves `from`: 4 steps give t = 0.25, 0.5, 0.75 and
    // 1. With 0 steps no move is sent.
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        injectTouchMove(from + (to - from) * t);
    }
    injectTouchUp(to);
}

Vec2 worldCentreOf(const Node& node) {
    Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

void tapNode(const Node& node) { injectTap(worldCentreOf(node)); }

}  // namespace engine
