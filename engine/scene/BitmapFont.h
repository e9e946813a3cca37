#pragma once
// Bitmap fonts in the text .fnt format: one line per record ("info", "common", "page", "chars",
// "char", "kernings", "kerning"), each a tag followed by key=value pairs, strings in quotes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

struct BitmapGlyph {
    Rect rect;          // in the page picture, pixels from its top-left corner
    Vec2 offset;        // xoffset, yoffset: from the pen position and the line top
    float advance = 0;  // xadvance
    int page = 0;
};

struct BitmapFont {
    std::string face;
    float size = 0;
    float lineHeight = 0;
    float base = 0;
    std::vector<std::string> pages;  // picture files, resolved beside the .fnt file
    std::unordered_map<uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning;

    const BitmapGlyph* glyph(uint32_t codePoint) const;
    float kern(uint32_t first, uint32_t second) const;
};

struct BitmapFontResult {
    std::shared_ptr<const BitmapFont> font;  // null on error
    std::string error;                       // what was wrong, with the line number
    explicit operator bool() const { return font != nullptr; }
};

// Parses .fnt text. `directory` is prefixed to page file names ("font/" for "font/a.fnt").
[[nodiscard]] BitmapFontResult parseBitmapFont(std::string_view text, const std::string& directory = {});

// Loads through the search paths, once per file; failures are logged.
[[nodiscard]] BitmapFontResult loadBitmapFont(const std::string& file);

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine
