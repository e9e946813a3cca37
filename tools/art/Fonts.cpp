// Fonts: the bitmap font of the floating score labels, number atlases (equal cells) and the
// CJK TrueType font, which is linked from the system's copy.

#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tools/art/Fonts.h"

namespace fs = std::filesystem;

namespace art {

namespace {

// Splits UTF-8 into its characters (each as its bytes) and code points.
std::vector<std::pair<std::string, uint32_t>> characters(const std::string& s) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.emplace_back(s.substr(i, n), cp);
        i += n;
    }
    return out;
}

PangoLayout* glyphLayout(cairo_t* cr, const std::string& ch, const TextStyle& style) {
    PangoLayout* layout = fontLayout(cr, style);
    pango_layout_set_text(layout, ch.c_str(), -1);
    return layout;
}

// Paints one glyph with its outline so that its pen position is (x, y - baseline).
void paintGlyph(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y) {
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        setColour(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    if (style.fill.a > 0) {
        // a vertical sheen: lighter at the top of the glyph
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        verticalGradient(cr, y + ink.y, y + ink.y + ink.height, lighter(style.fill, 0.45), style.fill);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

bool writeBitmapFont(const std::string& outDir, const BitmapFontRecipe& font) {
    auto chars = characters(font.chars);
    const double pad = font.style.outlineWidth + 2;
    Surface probe(4, 4);
    // Measure every glyph: the advance is the logical width plus the outline on both sides.
    struct Glyph {
        std::string text;
        uint32_t cp;
        int width;
    };
    std::vector<Glyph> glyphs;
    int lineHeight = 0, baseline = 0;
    for (auto& [text, cp] : chars) {
        PangoLayout* l = glyphLayout(probe.cr(), text, font.style);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        glyphs.push_back({text, cp, logical.width + static_cast<int>(2 * pad)});
        lineHeight = std::max(lineHeight, logical.height + static_cast<int>(2 * pad));
        baseline = std::max(baseline, pango_layout_get_baseline(l) / PANGO_SCALE + static_cast<int>(pad));
        g_object_unref(l);
    }
    int pageW = 0;
    for (const Glyph& g : glyphs) pageW += g.width + 2;
    Surface page(pageW + 2, lineHeight + 4);
    std::ostringstream fnt;
    std::string pageName = fs::path(font.file).stem().string() + ".png";
    fnt << "info face=\"" << fs::path(font.file).stem().string() << "\" size=" << static_cast<int>(font.style.size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n"
        << "common lineHeight=" << lineHeight << " base=" << baseline << " scaleW=" << page.width()
        << " scaleH=" << page.height() << " pages=1 packed=0\n"
        << "page id=0 file=\"" << pageName << "\"\n"
        << "chars count=" << glyphs.size() << "\n";
    int x = 2;
    for (const Glyph& g : glyphs) {
        PangoLayout* l = glyphLayout(page.cr(), g.text, font.style);
        paintGlyph(page.cr(), l, font.style, x + pad, 2 + pad);
        g_object_unref(l);
        fnt << "char id=" << g.cp << " x=" << x << " y=2 width=" << g.width << " height=" << lineHeight
            << " xoffset=0 yoffset=0 xadvance=" << (g.width - static_cast<int>(pad)) << " page=0 chnl=15\n";
        x += g.width + 2;
    }
    std::string dir = fs::path(outputPath(font.file)).parent_path().string();
    std::string base = outDir + "/" + (dir.empty() ? "" : dir + "/");
    return writePicture(page.surface(), base + pageName) && writeText(outDir + "/" + outputPath(font.file), fnt.str());
}

void drawCharMap(cairo_t* cr, const CharMapRecipe& font) {
    auto chars = characters(font.chars);
    TextStyle style = font.style;
    // The size that fits the tallest glyph into a cell; tight, the digits' ink with its outline
    // fills the cell's height, whatever their width (the stretch below fits that).
    Surface probe(4, 4);
    auto fits = [&](double size) {
        style.size = size;
        for (auto& [text, cp] : chars) {
            if (font.tight && (text.size() != 1 || text[0] < '0' || text[0] > '9')) continue;
            PangoLayout* l = glyphLayout(probe.cr(), text, style);
            PangoRectangle ink, logical;
            pango_layout_get_pixel_extents(l, &ink, &logical);
            g_object_unref(l);
            double ow = 2 * style.outlineWidth + 2;
            if (font.tight) {
                if (ink.height + ow - 1 > font.cellH) return false;
            } else if (ink.width + ow > font.cellW || logical.height * 0.8 + ow > font.cellH) {
                return false;
            }
        }
        return true;
    };
    double size = font.cellH * 1.2;
    while (size > 6 && !fits(size)) size -= 0.5;
    style.size = size;
    // The digits' middle, where a minus or plus sits so that "-6" reads as one figure.
    double digitMiddle = font.cellH / 2.0;
    double tightTop = 0;
    {
        PangoLayout* l = glyphLayout(probe.cr(), "0", style);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        const double baseline = pango_layout_get_baseline(l) / static_cast<double>(PANGO_SCALE);
        digitMiddle = font.cellH * 0.86 - baseline + ink.y + ink.height / 2.0;
        // Tight, the digits' common baseline puts their ink in the middle of the cell.
        if (font.tight) {
            tightTop = font.cellH / 2.0 - (ink.y + ink.height / 2.0);
            digitMiddle = font.cellH / 2.0;
        }
        g_object_unref(l);
    }
    // With widen, the digits are stretched sideways until the widest fills its cell (tight: the
    // cell less its outline, narrowing digits wider than that).
    double stretch = 1;
    if (font.widen) {
        double widest = 0;
        for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
            PangoLayout* l = glyphLayout(probe.cr(), d, style);
            PangoRectangle ink, logical;
            pango_layout_get_pixel_extents(l, &ink, &logical);
            widest = std::max(widest, static_cast<double>(ink.width));
            g_object_unref(l);
        }
        if (font.tight) {
            // Only the outlines part two digits: the widest fills its cell less its outline.
            const double room = font.cellW - 2 * style.outlineWidth - 0.5;
            if (widest > 0) stretch = std::clamp(room / widest, 0.5, 1.6);
        } else {
            const double room = font.cellW - (2 * style.outlineWidth + 2);
            if (widest > 0 && room > widest) stretch = std::min(1.6, room / widest);
        }
    }
    int col = 0;
    for (auto& [text, cp] : chars) {
        // The cell keeps its character's place; some characters show another glyph.
        const char* glyph = text.c_str();
        if (font.slashIsMinus && text == "/") glyph = "\u2212";  // a minus as wide as a digit
        if (font.dotIsPercent && text == ".") glyph = "%";
        const std::string shown(glyph);
        PangoLayout* l = glyphLayout(cr, shown, style);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(l, &ink, &logical);
        double cellX = col * font.cellW;
        // centre the ink horizontally; sit digits on a common baseline near the cell bottom
        double baseline = pango_layout_get_baseline(l) / static_cast<double>(PANGO_SCALE);
        double x = cellX + (font.cellW - ink.width) / 2.0 - ink.x;
        double y = font.tight ? tightTop : font.cellH * 0.86 - baseline;
        if (shown == "-" || shown == "\u2212" || shown == "+")
            y = digitMiddle - (ink.y + ink.height / 2.0);
        else if (shown == ":" || shown == "%")  // centre these vertically
            y = font.cellH / 2.0 - (ink.y + ink.height / 2.0);
        cairo_save(cr);
        cairo_translate(cr, cellX + font.cellW / 2.0, 0);
        cairo_scale(cr, stretch, 1);
        paintGlyph(cr, l, style, x - cellX - font.cellW / 2.0, y);
        cairo_restore(cr);
        g_object_unref(l);
        ++col;
    }
}

void addFonts(Generator& gen, const std::string& ttfSource) {
    BitmapFontRecipe score;
    score.file = "font/shuzi2.fnt";
    score.chars = "+-/0123456789.:";
    score.style.family = "DejaVu Sans";
    score.style.size = 40;
    score.style.fill = rgb(0xffc829);
    score.style.outline = rgb(0x6a2a00);
    score.style.outlineWidth = 3;
    gen.addFiles({score.file, {score.file, "font/shuzi2.png"}, score.chars,
                  [score](const std::string& out) { return writeBitmapFont(out, score); }});

    // The TrueType font: a link to the system's file (the key holds its path).
    const std::string ttf = "font/wqy-microhei.ttc";
    gen.addFiles({ttf, {ttf}, ttfSource, [ttf, ttfSource](const std::string& out) {
                      std::string target = out + "/" + ttf;
                      if (!makeParentDirs(target)) return false;
                      std::error_code ec;
                      fs::remove(target, ec);
                      if (!fs::exists(ttfSource)) {
                          std::fprintf(stderr, "ddz-art: TrueType font %s not found (install fonts-wqy-microhei)\n",
                                       ttfSource.c_str());
                          return false;
                      }
                      fs::create_symlink(fs::absolute(ttfSource), target, ec);
                      if (ec) fs::copy_file(ttfSource, target, ec);
                      return !ec;
                  }});
}

}  // namespace art
