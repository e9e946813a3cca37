/*
 * Turns colours, shapes, text and blur into cairo calls for the pictures to build on. Shape
 * helpers only add to the current path and gradient helpers only set the source, so a caller adds
 * a path, sets a colour or gradient, then fills or strokes. Measuring and drawing text share one
 * pango layout builder, so a measured ink box matches what is drawn. Surface owns an off-screen
 * picture with its context, and its blur works directly on the pixels.
 */
#include "tools/art/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

Rgba rgb(uint32_t hex, double alpha) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}

// Collects the hex digits into one number; eight of them just fill 32 bits. "#ff800080" is shifted
// down to 0xff8000 and leaves 0x80, an alpha of 128/255. On false, out is left untouched.
bool parseColour(const std::string& text, Rgba& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    if (text.size() == 7)
        out = rgb(v);
    else
        out = rgb(v >> 8, (v & 0xff) / 255.0);
    return true;
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba lighter(Rgba c, double amount) { return mix(c, {1, 1, 1, c.a}, amount); }
Rgba darker(Rgba c, double amount) { return mix(c, {0, 0, 0, c.a}, amount); }

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius so that the corner arcs cannot overlap: a 40 by 20 box asked for 15 gets 10.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to the point before it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Undoing the scale before the caller strokes keeps the pen round; the path points are already
    // transformed.
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and turns half a point per step: five points give ten vertices 36
        // degrees apart, outer and inner in turn.
        double a = turn - M_PI / 2 + i * M_PI / points;
        double r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this one can be dropped at once.
    cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// The caller owns the returned layout and releases it with g_object_unref. The absolute size makes
// style.size mean pixels rather than points.
PangoLayout* fontLayout(cairo_t* cr, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, style.family.c_str());
    pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    return layout;
}

namespace {

PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    PangoLayout* layout = fontLayout(cr, style);
    if (style.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

// A context for measuring only.
cairo_t* scratch() {
    static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    static cairo_t* cr = cairo_create(s);
    return cr;
}

}  // namespace

TextSize measureText(const std::string& utf8, const TextStyle& style) {
    PangoLayout* layout = makeLayout(scratch(), utf8, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    return {static_cast<double>(ink.width), static_cast<double>(ink.height)};
}

// Steps down by one on its own copy of the style. The search ends once the size is 6 or less, so
// long text may still be wider than maxWidth.
double fitTextSize(const std::string& utf8, TextStyle style, double maxWidth) {
    while (style.size > 6 && measureText(utf8, style).width > maxWidth) style.size -= 1;
    return style.size;
}

void drawText(cairo_t* cr, const std::string& utf8, const TextStyle& style, double x, double y, double ax, double ay) {
    PangoLayout* layout = makeLayout(cr, utf8, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Pango places the layout's logical corner, so the ink offset is taken out. With ink.x 3,
    // ink.width 20, x 100 and ax 0.5, ox is 87 and the ink runs from 90 to 110.
    double ox = x - ink.x - ax * ink.width;
    double oy = y - ink.y - ay * ink.height;
    cairo_save(cr);
    if (style.shadow.a > 0) {
        // The drop is 2 pixels up to size 32 and grows with the text after that.
        cairo_move_to(cr, ox, oy + std::max(2.0, style.size / 16));
        pango_cairo_layout_path(cr, layout);
        if (style.outlineWidth > 0) {
            setColour(cr, style.shadow);
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        setColour(cr, style.shadow);
        cairo_fill(cr);
    }
    cairo_move_to(cr, ox, oy);
    pango_cairo_layout_path(cr, layout);
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        setColour(cr, style.outline);
        // The stroke is centred on the glyph's edge and the fill covers its inner half, so double
        // the width leaves outlineWidth showing outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

Surface::Surface(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {}

Surface::~Surface() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void Surface::blur(int radius) {
    if (radius <= 0) return;
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    int w = m_width, h = m_height;
    // Premultiplied ARGB: blurring all four channels alike keeps the colours right.
    std::vector<double> line(static_cast<size_t>(std::max(w, h)) * 4);
    // Blurs each row or column in place. The copy in line is needed because the window still reads
    // pixels that were already overwritten.
    auto pass = [&](bool horizontal) {
        int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto px = [&](int i) -> unsigned char* {
                int x = horizontal ? i : l, y = horizontal ? l : i;
                return data + y * stride + x * 4;
            };
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c) line[static_cast<size_t>(i * 4 + c)] = px(i)[c];
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                // A running sum slides over 2 * radius + 1 pixels, starting early so that it is
                // filled by pixel 0. Pixels outside the picture count as zero while the divisor
                // stays the same, so edges fade. With radius 1, a lone 90 becomes 30, 30, 30.
                for (int i = -radius; i < n + radius; ++i) {
                    int add = i + radius, drop = i - radius - 1;
                    if (add < n) {
                        sum += line[static_cast<size_t>(add * 4 + c)];
                    }
                    if (drop >= 0) {
                        sum -= line[static_cast<size_t>(drop * 4 + c)];
                    }
                    if (i >= 0 && i < n) px(i)[c] = static_cast<unsigned char>(std::clamp(sum / (2 * radius + 1), 0.0, 255.0));
                }
            }
        }
    };
    // Three box passes come close to a Gaussian and can spread a shape by up to 3 * radius pixels.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    cairo_surface_mark_dirty(m_surface);
}

}  // namespace art
