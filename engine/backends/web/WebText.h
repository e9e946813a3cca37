#pragma once
// TrueType text through the browser: the font files of the resources are registered as web
// fonts before the game starts (backend.js; scripts/web.sh turns each into a web font beside
// the page), and a 2D canvas lays out, measures and draws texts with them. A text that names
// no font file of ours is drawn in the default font, which covers Chinese.

#include <string>
#include <vector>

#include "engine/scene/Renderer.h"

namespace engine {

class WebFonts {
public:
    // The font file (by resource name) used for texts that name no registered font file.
    void setDefaultFont(const std::string& name) { m_default = name; }
    const std::string& defaultFont() const { return m_default; }
    // The font file a text's font name stands for: a registered font file, else the default.
    std::string resolve(const std::string& fontName) const;
    // The CSS font family registered for a text's font; a generic family when it could not be
    // registered (the text is still drawn, in the browser's own font).
    std::string family(const std::string& fontName) const;
    // Whether the font file of that resource name was registered as a web font.
    static bool registered(const std::string& name);

    // White text on a clear background, lines left-aligned: `width` x `height` pixels of RGBA.
    struct Raster {
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;
    };
    Raster render(const std::string& utf8, const std::string& fontName, int pixelSize) const;

private:
    std::string m_default;
};

// Sizes text with the real font, line by line, as the desktop's measurer does: the widest
// line, and the font's height plus a line's advance for each further line.
class WebMeasurer final : public TextMeasurer {
public:
    explicit WebMeasurer(const WebFonts& fonts) : m_fonts(fonts) {}
    Size measure(const std::string& utf8, const std::string& font, float fontSize) const override;

private:
    const WebFonts& m_fonts;
};

}  // namespace engine
