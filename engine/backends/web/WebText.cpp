/*
 * Finds the browser font for a text, then measures and draws the text on one shared canvas. A font
 * name is resolved to a registered file or the default, that file to a CSS family, and the family
 * goes with the text to the JavaScript helpers. Rendering measures first, because the measurement
 * creates the canvas and supplies the size, ascent and line advance that drawing needs.
 */
#include "engine/backends/web/WebText.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>


// The browser's side. Module.ddzFonts maps a font file's resource name to the family it was
// registered under (backend.js); a name given with another folder ("res/font/x.ttf") finds
// the same file. One 2D canvas serves every measurement and drawing.
// clang-format off
EM_JS(char*, ddz_font_family, (const char* name), {
    var fonts = Module.ddzFonts || {};
    var wanted = UTF8ToString(name);
    var family = fonts[wanted];
    if (!family) {
        var base = wanted.split('/').pop();
        // There is no break, so among fonts sharing a base name the last one visited wins.
        for (var key in fonts)
            if (key.split('/').pop() == base) family = fonts[key];
    }
    return family ? Module.ddzNewString(family) : 0;
});

// Fills four ints at `out`: width, height, ascent and line advance. The shift by 2 turns a byte
// address into a HEAP32 index. With ascent 18.4 and descent 5.2 the advance is ceil(23.6) = 24, so
// three lines are 72 high.
EM_JS(void, ddz_text_measure, (const char* text, const char* family, int px, int* out), {
    var ctx = Module.ddzTextContext;
    if (!ctx) {
        var canvas = document.createElement('canvas');
        ctx = Module.ddzTextContext = canvas.getContext('2d', {willReadFrequently: true});
    }
    ctx.font = px + 'px "' + UTF8ToString(family) + '", sans-serif';
    var lines = UTF8ToString(text).split('\n');
    var widest = 0, ascent = 0, descent = 0;
    for (var i = 0; i < lines.length; ++i) {
        // An empty line is measured as a space to get the font's height, but adds nothing to the
        // width.
        var m = ctx.measureText(lines[i] || ' ');
        if (lines[i]) widest = Math.max(widest, m.width);
        // Without font box metrics, 0.8 and 0.2 of the pixel size stand in.
        ascent = Math.max(ascent, m.fontBoundingBoxAscent || px * 0.8);
        descent = Math.max(descent, m.fontBoundingBoxDescent || px * 0.2);
    }
    var skip = Math.ceil(ascent + descent);
    HEAP32[out >> 2] = Math.ceil(widest);
    HEAP32[(out >> 2) + 1] = skip + (lines.length - 1) * skip;
    HEAP32[(out >> 2) + 2] = Math.ceil(ascent);
    HEAP32[(out >> 2) + 3] = skip;
});

// Draws the text white and returns its pixels in a buffer the caller frees; null when empty.
EM_JS(unsigned char*, ddz_text_render, (const char* text, const char* family, int px, int width, int height,
                                        int ascent, int skip), {
    if (width <= 0 || height <= 0) return 0;
    var ctx = Module.ddzTextContext;
    var canvas = ctx.canvas;
    if (canvas.width < width || canvas.height < height) {
        // The canvas only grows. Setting its size resets the context, so the font, fill and
        // alignment are set after this.
        canvas.width = Math.max(canvas.width, width);
        canvas.height = Math.max(canvas.height, height);
    }
    ctx.clearRect(0, 0, width, height);
    ctx.font = px + 'px "' + UTF8ToString(family) + '", sans-serif';
    ctx.fillStyle = '#ffffff';
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    var lines = UTF8ToString(text).split('\n');
    for (var i = 0; i < lines.length; ++i) ctx.fillText(lines[i], 0, ascent + i * skip);
    var data = ctx.getImageData(0, 0, width, height).data;
    var ptr = _malloc(data.length);
    if (!ptr) return 0;
    HEAPU8.set(data, ptr);
    return ptr;
});
// clang-format on

namespace engine {
namespace {

bool isFontFile(const std::string& name) {
    auto ends = [&](const char* ext) {
        size_t n = std::strlen(ext);
        if (name.size() < n) return false;
        // `ext` must be lower case, since only the name's characters are folded: "A.TTF" matches
        // ".ttf".
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != ext[i]) return false;
        return true;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf");
}

struct Metrics {
    int width = 0, height = 0, ascent = 0, skip = 0;
};

Metrics measureWith(const std::string& text, const std::string& family, int px) {
    int out[4] = {};
    ddz_text_measure(text.c_str(), family.c_str(), px, out);
    return {out[0], out[1], out[2], out[3]};
}

}  // namespace

std::string WebFonts::resolve(const std::string& fontName) const {
    if (!fontName.empty() && isFontFile(fontName) && registered(fontName)) return fontName;
    // The default is returned unchecked and may be empty or unregistered; family() copes with
    // both.
    return m_default;
}

bool WebFonts::registered(const std::string& name) {
    char* family = ddz_font_family(name.c_str());
    const bool found = family != nullptr;
    // Freeing null is harmless, so both outcomes share this path.
    std::free(family);
    return found;
}

std::string WebFonts::family(const std::string& fontName) const {
    const std::string path = resolve(fontName);
    if (path.empty()) return "sans-serif";
    char* family = ddz_font_family(path.c_str());
    if (!family) return "sans-serif";
    std::string out = family;
    std::free(family);
    return out;
}

WebFonts::Raster WebFonts::render(const std::string& utf8, const std::string& fontName, int pixelSize) const {
    Raster r;
    const std::string fam = family(fontName);
    Metrics m = measureWith(utf8, fam, pixelSize);
    // Empty text has width 0 although it is one line high, so it gives an empty raster.
    if (m.width <= 0 || m.height <= 0) return r;
    unsigned char* pixels = ddz_text_render(utf8.c_str(), fam.c_str(), pixelSize, m.width, m.height, m.ascent, m.skip);
    if (!pixels) return r;
    r.width = m.width;
    r.height = m.height;
    // Four bytes per pixel, multiplied as size_t so that the product does not overflow an int.
    r.pixels.assign(pixels, pixels + static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 4);
    std::free(pixels);
    return r;
}

Size WebMeasurer::measure(const std::string& utf8, const std::string& font, float fontSize) const {
    // The canvas is asked for whole pixels from 1 to 512; larger sizes are measured at 512 and
    // scaled up.
    const int px = std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
    Metrics m = measureWith(utf8, m_fonts.family(font), px);
    // Sizes are in the units the font was asked in; it was measured at the rounded size.
    const float k = fontSize / static_cast<float>(px);
    // For size 20.5 the text is measured at 21, so a measured width of 210 becomes 210 * 20.5 / 21
    // = 205.
    return {static_cast<float>(m.width) * k, static_cast<float>(m.height) * k};
}

}  // namespace engine
