#pragma once
// TrueType text through SDL2_ttf: one cache of opened fonts by file and pixel size, a real
// text measurer for the scene, and the fallback font for texts that name none (or name a
// system font we do not ship). The fallback must cover Chinese.

#include <map>
#include <string>
#include <utility>

#include "engine/scene/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font files used for texts that name no loadable TrueType file.
    void setDefaultFont(const std::string& path) { m_default = path; }
    const std::string& defaultFont() const { return m_default; }
    // The file a text's font name stands for: a TrueType file found through the search paths,
    // else the default font.
    std::string resolve(const std::string& fontName) const;
    // Opened once per file and size; null (and one log line per file) when it cannot be opened.
    TTF_Font* get(const std::string& fontName, int pixelSize);

    bool ready() const { return m_ready; }

private:
    bool m_ready = false;
    std::string m_default;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::map<std::string, bool> m_failed;
};

// Where the system keeps the CJK font we rely on when the resources ship none.
std::string findDefaultCjkFont();

// Sizes text with the real font, line by line.
class TtfMeasurer final : public TextMeasurer {
public:
    explicit TtfMeasurer(FontCache& fonts) : m_fonts(fonts) {}
    Size measure(const std::string& utf8, const std::string& font, float fontSize) const override;

private:
    FontCache& m_fonts;
};

}  // namespace engine
