// Any bytes given to the bitmap-font reader give a font or an error, never a crash; a font
// that loads lays out its own text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::BitmapFontResult r = engine::parseBitmapFont(text, "font/");
    if (!r) {
        if (r.error.empty()) __builtin_trap();
        return 0;
    }
    const engine::BitmapFont& f = *r.font;
    if (f.pages.empty() || f.lineHeight <= 0) __builtin_trap();
    float pen = 0;
    uint32_t prev = 0;
    for (uint32_t cp : engine::decodeUtf8(text)) {
        if (const engine::BitmapGlyph* g = f.glyph(cp)) {
            if (g->page < 0 || static_cast<size_t>(g->page) >= f.pages.size()) __builtin_trap();
            pen += f.kern(prev, cp) + g->advance;
        }
        prev = cp;
    }
    (void)pen;
    return 0;
}
