#pragma once
// What the scene graph asks of a drawing backend. The scene walks its nodes, works out each
// one's world transform and colour, and hands the backend flat draw calls; the backend owns the
// pictures and fonts. Headless builds use the null renderer, which draws nothing.

#include <string>

#include "engine/core/Geometry.h"

namespace engine {

// A picture, or a part of one, drawn into the rectangle (0, 0, size) of the node's space.
struct SpriteDraw {
    const std::string* texture = nullptr;  // resolved path of the picture file
    Rect source;                           // pixels of the picture to draw
    bool rotated = false;                  // source is stored turned 90 degrees clockwise
    Size size;                             // size in node units
    Vec2 offset;                           // where the rectangle starts in node units
    AffineTransform transform;             // node space to design space
    Color4B color;                         // tint and opacity
    bool additive = false;                 // adds its light instead of covering
};

struct RectDraw {
    Size size;
    AffineTransform transform;
    Color4B color;
};

struct TextDraw {
    const std::string* text = nullptr;  // UTF-8
    const std::string* font = nullptr;  // TrueType file, or empty for the default font
    float fontSize = 0;
    Size size;                          // the box the text was measured into
    AffineTransform transform;
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() {}
    virtual void drawSprite(const SpriteDraw& draw) = 0;
    virtual void drawRect(const RectDraw& draw) = 0;
    virtual void drawText(const TextDraw& draw) = 0;
    virtual void endFrame() {}
};

// Measures TrueType text. The default estimates from the font size (half an em for ASCII, a
// full em for other characters) so that headless layouts get plausible sizes; a backend with a
// real font engine installs its own.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size measure(const std::string& utf8, const std::string& font, float fontSize) const;
};

TextMeasurer& textMeasurer();
void setTextMeasurer(TextMeasurer* measurer);  // null restores the estimate

}  // namespace engine
