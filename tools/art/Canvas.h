#pragma once
// Drawing helpers over cairo and pango shared by every picture the generator makes: colours,
// rounded shapes, gradients, text with an outline, and a soft shadow.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

// pango's layout, as <pango/pango-layout.h> names it.
typedef struct _PangoLayout PangoLayout;

namespace art {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB, with an optional alpha 0..1.
Rgba rgb(uint32_t hex, double alpha = 1.0);
// "#rrggbb" or "#rrggbbaa"; false on anything else.
bool parseColour(const std::string& text, Rgba& out);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double amount);  // towards white
Rgba darker(Rgba c, double amount);   // towards black

void setColour(cairo_t* cr, Rgba c);

// A path only; the caller fills or strokes it.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A regular star of `points` points.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);

// Sets a vertical linear gradient from `top` (at y0) to `bottom` (at y1) as the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);
void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer);

// Text through pango. `family` is a fontconfig family ("WenQuanYi Micro Hei", "DejaVu Serif").
struct TextStyle {
    std::string family = "WenQuanYi Micro Hei";
    double size = 24;        // pixels
    bool bold = true;
    Rgba fill = {1, 1, 1, 1};
    Rgba outline = {0, 0, 0, 0};  // alpha 0: none
    double outlineWidth = 0;
    Rgba shadow = {0, 0, 0, 0};   // alpha 0: none; drawn 2 px down
    double letterSpacing = 0;     // pixels
};

struct TextSize {
    double width = 0, height = 0;  // ink box
};

// An empty pango layout in the style's family, weight and size (nothing else of the style).
PangoLayout* fontLayout(cairo_t* cr, const TextStyle& style);

TextSize measureText(const std::string& utf8, const TextStyle& style);
// Draws text whose ink box is placed so that the point (x, y) is at the fraction (ax, ay) of it
// (0.5, 0.5 centres it).
void drawText(cairo_t* cr, const std::string& utf8, const TextStyle& style, double x, double y, double ax = 0.5,
              double ay = 0.5);
// The largest size (not above style.size) at which the text fits `maxWidth`.
double fitTextSize(const std::string& utf8, TextStyle style, double maxWidth);

// An ARGB picture being drawn.
class Surface {
public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Blurs the alpha of the whole surface (a shadow layer) with three box passes of radius r.
    void blur(int radius);

private:
    int m_width, m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Paints a soft shadow of the shape that `path` draws (a function adding a path to the context),
// offset by (dx, dy), blurred by `radius`, with the given colour.
template <class PathFn>
void softShadow(cairo_t* cr, int width, int height, PathFn path, double dx, double dy, int radius, Rgba colour) {
    Surface layer(width, height);
    cairo_matrix_t m;  // the shape is drawn with the caller's transform, offset on the page
    cairo_get_matrix(cr, &m);
    cairo_translate(layer.cr(), dx, dy);
    cairo_transform(layer.cr(), &m);
    path(layer.cr());
    setColour(layer.cr(), colour);
    cairo_fill(layer.cr());
    layer.blur(radius);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace art
