#pragma once
// Drives the director's dispatcher as a finger would, for tests, self-play and scripts. Points
// are in design units.

#include "engine/core/Geometry.h"

namespace engine {

class Node;

void injectTouchDown(Vec2 point);
void injectTouchMove(Vec2 point);
void injectTouchUp(Vec2 point);
// Down and up at the same point.
void injectTap(Vec2 point);
// Down at `from`, `steps` moves along the line, up at `to`.
void injectSwipe(Vec2 from, Vec2 to, int steps = 4);

// The centre of a node's content rectangle in design units.
Vec2 worldCentreOf(const Node& node);
// Taps the centre of a node.
void tapNode(const Node& node);

}  // namespace engine
