/*
 * Turns font names into opened SDL_ttf fonts and measures text with them. A name is first resolved
 * to a file path, then the path and pixel size together select a cached font, opened on first use.
 * TtfMeasurer borrows its fonts from a FontCache, which must outlive it, and falls back to the
 * base class's measure when no font can be had.
 */
#include "engine/backends/sdl2/SdlText.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Only the name is lowered, so the extensions must be given in lower case; "A.TTF" matches. The
// cast is needed because tolower() is undefined for negative char values.
bool isFontFile(const std::string& name) {
    auto ends = [&](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        if (name.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != ext[i]) return false;
        return true;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf");
}

}  // namespace

std::string findDefaultCjkFont() {
    const char* const candidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/local/share/fonts/wqy-microhei.ttc",
    };
    for (const char* c : candidates)
        if (SDL_RWops* f = SDL_RWFromFile(c, "rb")) {
            SDL_RWclose(f);
            return c;
        }
    return {};
}

FontCache::FontCache() {
    if (TTF_WasInit() || TTF_Init() == 0) m_ready = true;
    else log("font: cannot start the TrueType engine: %s", TTF_GetError());
}

// Closes the fonts while SDL_ttf is still running; pointers handed out by get() end here.
FontCache::~FontCache() {
    for (auto& [key, font] : m_fonts)
        if (font) TTF_CloseFont(font);
    m_fonts.clear();
    if (m_ready) TTF_Quit();
}

// A name without a font extension, such as "Arial", goes straight to the default, which may be
// empty.
std::string FontCache::resolve(const std::string& fontName) const {
    if (!fontName.empty() && isFontFile(fontName)) {
        std::string path = FileUtils::instance().fullPathForFilename(fontName);
        if (!path.empty()) return path;
    }
    return m_default;
}

TTF_Font* FontCache::get(const std::string& fontName, int pixelSize) {
    if (!m_ready) return nullptr;
    std::string path = resolve(fontName);
    if (path.empty()) {
        if (!m_failed[std::string()]) log("font: no font file for \"%s\" and no default font", fontName.c_str());
        m_failed[std::string()] = true;
        return nullptr;
    }
    // Sizes outside the range share the entry at its limit: 600 and 512 give the same font.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(path, pixelSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    // One failed open blocks every size of that file not yet opened; sizes already cached were
    // returned above.
    if (m_failed.count(path)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        log("font: cannot open %s: %s", path.c_str(), TTF_GetError());
        m_failed[path] = true;
        return nullptr;
    }
    m_fonts.emplace(key, font);
    return font;
}

Size TtfMeasurer::measure(const std::string& utf8, const std::string& font, float fontSize) const {
    int px = static_cast<int>(std::lround(fontSize));
    TTF_Font* f = m_fonts.get(font, px);
    if (!f) return TextMeasurer::measure(utf8, font, fontSize);
    int widest = 0, lines = 0;
    size_t start = 0;
    std::string line;
    for (;;) {
        size_t nl = utf8.find('\n', start);
        line.assign(utf8, start, nl == std::string::npos ? std::string::npos : nl - start);
        int w = 0, h = 0;
        // An empty line adds no width but still counts, so "a\n" is two lines and an empty text is
        // one.
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // Sizes are in the units the font was asked in; the font was opened at the rounded size.
    float k = px > 0 ? fontSize / static_cast<float>(px) : 1.0f;
    int skip = TTF_FontLineSkip(f);
    // The last line adds its full height, the others the line skip: height 24 and skip 28 give 80
    // for three lines.
    int height = TTF_FontHeight(f) + (lines - 1) * skip;
    return {static_cast<float>(widest) * k, static_cast<float>(height) * k};
}

}  // namespace engine
