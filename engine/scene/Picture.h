#pragma once
// A picture a widget draws: a whole file or an atlas frame, with its size. Shared by the
// widgets, which draw their states themselves instead of through child nodes, so that the game
// sees only its own children under a widget.

#include <string>

#include "engine/core/Geometry.h"

namespace engine {

class Renderer;
struct Texture;

enum class TextureType { File, Frame };

struct Picture {
    const Texture* texture = nullptr;
    std::string name;
    Rect rect;     // in the texture
    bool rotated = false;
    Rect quad;     // within the picture's untrimmed box
    Size size;     // untrimmed size

    // Loads a picture; an empty name clears it. False (and a log line) when it is missing.
    bool load(const std::string& name, TextureType type);
    bool empty() const { return name.empty(); }
    // Draws the picture stretched to `box`, showing the fraction [from, to] of its width.
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color, Size box, float from = 0,
              float to = 1) const;
};

}  // namespace engine
