// Picture recipes: JSON files, one per screen or dialog, that add pictures without code. The
// format is described in tools/README.md.

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "tools/art/Fonts.h"

namespace art {
namespace {

using Json = rapidjson::Value;

// The text goes into the group's key, so it stands for the item's content: comments and spacing in
// the recipe are gone after parsing and don't change it, while a changed value or a new order of
// members does.
std::string serialise(const Json& v) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    v.Accept(w);
    return b.GetString();
}

// Reads the fields of one item; the first problem is kept in `error`.
class Fields {
public:
    // `v` must be a JSON object, which callers check first, since HasMember may not be called on
    // other types. Both references are kept, not copied, so the value and the error string must
    // outlive this reader.
    Fields(const Json& v, std::string& error) : m_v(v), m_error(error) {}

    bool has(const char* key) const { return m_v.HasMember(key); }
    std::string str(const char* key, const std::string& def = {}) {
        // The HasMember test has to come first: rapidjson's operator[] asserts when the member is
        // missing. An absent field is no error and gives `def`. A field of the wrong type also
        // gives `def`, but leaves a message through fail(), so callers can read on and test the
        // error string once at the end.
        if (!m_v.HasMember(key)) return def;
        if (!m_v[key].IsString()) return fail(key, "must be a string"), def;
        return m_v[key].GetString();
    }
    double num(const char* key, double def) {
        if (!m_v.HasMember(key)) return def;
        if (!m_v[key].IsNumber()) return fail(key, "must be a number"), def;
        return m_v[key].GetDouble();
    }
    bool flag(const char* key, bool def) {
        if (!m_v.HasMember(key)) return def;
        if (!m_v[key].IsBool()) return fail(key, "must be true or false"), def;
        return m_v[key].GetBool();
    }
    Rgba colour(const char* key, Rgba def) {
        if (!m_v.HasMember(key)) return def;
        Rgba c;
        // parseColour takes just the six- and eight-digit forms, so "#fff" is reported here and
        // the default is used in its place.
        if (!m_v[key].IsString() || !parseColour(m_v[key].GetString(), c))
            return fail(key, "must be a colour \"#rrggbb\" or \"#rrggbbaa\""), def;
        return c;
    }
    // An array of `n` numbers.
    std::vector<double> nums(const char* key, size_t n, bool required) {
        // An empty result stands for both an absent and a malformed array. Callers with an
        // optional field take it as absent and rely on the error string to tell of the malformed
        // case.
        if (!m_v.HasMember(key)) {
            if (required) fail(key, "is required");
            return {};
        }
        const Json& a = m_v[key];
        // The length must match exactly, so callers may index the result up to n - 1 once they
        // know it isn't empty.
        if (!a.IsArray() || a.Size() != n) return fail(key, "must be an array of " + std::to_string(n) + " numbers"), std::vector<double>{};
        std::vector<double> out;
        for (const Json& e : a.GetArray()) {
            if (!e.IsNumber()) return fail(key, "must hold numbers"), std::vector<double>{};
            out.push_back(e.GetDouble());
        }
        return out;
    }
    void fail(const std::string& key, const std::string& why) {
        // Later problems are dropped, because they are often met while reading on with a default
        // after the first one.
        if (m_error.empty()) m_error = "\"" + key + "\" " + why;
    }
    // For values no getter covers, such as the two-colour "gradient" array.
    const Json& raw() const { return m_v; }

private:
    const Json& m_v;
    std::string& m_error;
};

// Reads the style fields shared by text shapes, text items and fonts. `defaultSize` applies when
// "fontSize" is absent, and the outline width depends on the size and outline read before it.
TextStyle textStyle(Fields& f, double defaultSize) {
    TextStyle t;
    t.family = f.str("font", t.family);
    t.size = f.num("fontSize", defaultSize);
    t.bold = f.flag("bold", true);
    t.fill = f.colour("fill", rgb(0xffffff));
    t.outline = f.colour("outline", {0, 0, 0, 0});
    // Without "outlineWidth", an outline with some alpha gets a fourteenth of the text size but at
    // least 1.5: size 42 gives 3, size 14 gives 1.5. With no visible outline the width is 0.
    t.outlineWidth = f.num("outlineWidth", t.outline.a > 0 ? std::max(1.5, t.size / 14) : 0);
    t.shadow = f.colour("shadow", {0, 0, 0, 0});
    t.letterSpacing = f.num("letterSpacing", 0);
    return t;
}

// Fills and/or strokes the current path as a shape asks.
void paintShape(cairo_t* cr, Fields& f, double y0, double y1) {
    // A gradient wins over "fill" when both are given. It runs from y0 to y1, which callers set to
    // the shape's top and bottom, so the two colours land on its edges.
    if (f.has("gradient")) {
        const Json& g = f.raw()["gradient"];
        Rgba a, b;
        if (!g.IsArray() || g.Size() != 2 || !g[0].IsString() || !g[1].IsString() || !parseColour(g[0].GetString(), a) ||
            !parseColour(g[1].GetString(), b)) {
            f.fail("gradient", "must be two colours, top and bottom");
            cairo_new_path(cr);
            return;
        }
        verticalGradient(cr, y0, y1, a, b);
        // The path is preserved so that the stroke below can follow the same outline, on top of
        // the fill.
        cairo_fill_preserve(cr);
    } else if (f.has("fill")) {
        setColour(cr, f.colour("fill", {}));
        cairo_fill_preserve(cr);
    }
    if (f.has("stroke")) {
        setColour(cr, f.colour("stroke", {}));
        cairo_set_line_width(cr, f.num("lineWidth", 2));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
    }
    // The preserving calls leave the path in the context. It is cleared here so that it can't
    // become part of the next shape.
    cairo_new_path(cr);
}

// Declared ahead because a group calls it from drawShape, and it calls drawShape for its members.
bool drawShapes(cairo_t* cr, const Json& shapes, std::string& error);

// One shape of a "shapes" picture. Coordinates run from the top-left corner, y downwards.
bool drawShape(cairo_t* cr, const Json& s, std::string& error) {
    // The comma form used throughout assigns the message and then returns false. Unlike
    // Fields::fail, it overwrites what the string held before.
    if (!s.IsObject()) return error = "a shape must be an object", false;
    Fields f(s, error);
    std::string kind = f.str("shape");
    if (kind == "rect" || kind == "roundrect") {
        auto r = f.nums("rect", 4, true);
        if (r.empty()) return false;
        roundRect(cr, r[0], r[1], r[2], r[3], kind == "rect" ? 0 : f.num("radius", 8));
        // The shadow is painted before the shape so that it lies beneath it. softShadow paints its
        // layer with the identity matrix, so the layer is sized like the whole target, and the
        // shadow falls 3 pixels down the page even inside a rotated group.
        if (f.has("shadow")) {
            Rgba c = f.colour("shadow", {});
            cairo_new_path(cr);
            softShadow(cr, cairo_image_surface_get_width(cairo_get_target(cr)), cairo_image_surface_get_height(cairo_get_target(cr)),
                       [&](cairo_t* c2) { roundRect(c2, r[0], r[1], r[2], r[3], kind == "rect" ? 0 : f.num("radius", 8)); },
                       0, 3, 3, c);
            // The path was cleared for the shadow, so it is built again for paintShape.
            roundRect(cr, r[0], r[1], r[2], r[3], kind == "rect" ? 0 : f.num("radius", 8));
        }
        paintShape(cr, f, r[1], r[1] + r[3]);
    } else if (kind == "ellipse") {
        auto c = f.nums("center", 2, true);
        auto r = f.nums("radius", 2, true);
        if (c.empty() || r.empty()) return false;
        ellipse(cr, c[0], c[1], r[0], r[1]);
        paintShape(cr, f, c[1] - r[1], c[1] + r[1]);
    } else if (kind == "star") {
        auto c = f.nums("center", 2, true);
        auto r = f.nums("radius", 2, true);
        if (c.empty() || r.empty()) return false;
        // Here "radius" holds the outer and then the inner radius, where an ellipse reads it as
        // horizontal and vertical. "turn" is given in degrees and converted to radians; the
        // gradient below spans the outer radius.
        star(cr, c[0], c[1], r[0], r[1], static_cast<int>(f.num("points", 5)), f.num("turn", 0) * M_PI / 180);
        paintShape(cr, f, c[1] - r[0], c[1] + r[0]);
    } else if (kind == "line" || kind == "polygon") {
        if (!s.HasMember("points") || !s["points"].IsArray() || s["points"].Size() < 2)
            return error = "\"points\" must be an array of at least two [x, y]", false;
        // Starting values beyond any sensible coordinate, so that the first point replaces both.
        // Points at y 10, 40 and 25 end with top 10 and bottom 40, the span of a gradient.
        double top = 1e9, bottom = -1e9;
        bool first = true;
        for (const Json& p : s["points"].GetArray()) {
            if (!p.IsArray() || p.Size() != 2 || !p[0].IsNumber() || !p[1].IsNumber())
                return error = "\"points\" must hold [x, y] pairs", false;
            double x = p[0].GetDouble(), y = p[1].GetDouble();
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        // A "line" stays open, so its stroke has two ends; a polygon's stroke also draws the edge
        // back to the first point.
        if (kind == "polygon") cairo_close_path(cr);
        paintShape(cr, f, top, bottom);
    } else if (kind == "text") {
        auto at = f.nums("at", 2, true);
        std::string text = f.str("text");
        auto anchor = f.nums("anchor", 2, false);
        if (at.empty()) return false;
        TextStyle t = textStyle(f, 24);
        // This can only shrink the text: fitTextSize doesn't go above the size already in the
        // style. The outline width isn't recomputed for the smaller size.
        if (f.has("maxWidth")) t.size = fitTextSize(text, t, f.num("maxWidth", 0));
        drawText(cr, text, t, at[0], at[1], anchor.empty() ? 0.5 : anchor[0], anchor.empty() ? 0.5 : anchor[1]);
    } else if (kind == "icon") {
        auto c = f.nums("center", 2, true);
        std::string icon = f.str("icon");
        if (c.empty()) return false;
        if (!knownIcon(icon)) return error = "unknown icon \"" + icon + "\"", false;
        double size = f.num("size", 48);
        cairo_save(cr);
        // Moves the origin to the top-left corner of the icon's box, as drawIconButton takes a
        // size but no position. A 48-pixel icon centred on [100, 60] starts at (76, 36).
        cairo_translate(cr, c[0] - size / 2, c[1] - size / 2);
        drawIconButton(cr, static_cast<int>(size), static_cast<int>(size), icon, f.str("scheme", "blue"),
                       static_cast<int>(f.num("state", 0)));
        cairo_restore(cr);
    } else if (kind == "group") {
        auto off = f.nums("offset", 2, false);
        cairo_save(cr);
        // The calls apply to the members in reverse: scaled first, then rotated, then moved, so
        // the offset itself isn't scaled. With offset [100, 0], rotate 90 and scale 2, a member's
        // point (10, 0) becomes (20, 0), then (0, 20), then (100, 20).
        if (!off.empty()) cairo_translate(cr, off[0], off[1]);
        if (f.has("rotate")) cairo_rotate(cr, f.num("rotate", 0) * M_PI / 180);
        if (f.has("scale")) cairo_scale(cr, f.num("scale", 1), f.num("scale", 1));
        bool ok = s.HasMember("shapes") && drawShapes(cr, s["shapes"], error);
        // Restored before the result is looked at, so a failing member doesn't leave the group's
        // transform on the context.
        cairo_restore(cr);
        // A failing member has already set its own message; the string is still empty only when
        // "shapes" is missing.
        if (!ok && error.empty()) error = "a group needs \"shapes\"";
        return ok;
    } else {
        return error = "unknown shape \"" + kind + "\"", false;
    }
    // The getters went on with defaults after a wrong type, so the shape may already be drawn when
    // such a mistake is turned into a failure here.
    return error.empty();
}

bool drawShapes(cairo_t* cr, const Json& shapes, std::string& error) {
    if (!shapes.IsArray()) return error = "\"shapes\" must be an array", false;
    for (rapidjson::SizeType i = 0; i < shapes.Size(); ++i)
        if (!drawShape(cr, shapes[i], error)) {
            // Each level of nesting puts its index in front, so a mistake inside a group reads
            // like "shapes[2]: shapes[0]: unknown icon ...".
            error = "shapes[" + std::to_string(i) + "]: " + error;
            return false;
        }
    return true;
}

// A recipe's document, kept alive for the drawing functions that read it later.
struct Recipe {
    std::string file;
    // Drawing functions keep pointers to values inside this document, so it must not be changed or
    // parsed again once its items are loaded.
    rapidjson::Document doc;
};

// Puts the suffix before the extension: "ui/ok.png" with "_p" gives "ui/ok_p.png". A name without
// a dot, as a frame may have, gets it at the end.
std::string stemWith(const std::string& name, const std::string& suffix) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

// Turns recipe files into registrations with the generator. load() parses and checks one file and
// hands its entries to item(), which validates an entry and registers one picture, several button
// states or a font. The pictures are drawn later, so whatever a draw function needs is captured by
// it and doesn't depend on the loader still existing.
class Loader {
public:
    explicit Loader(Generator& gen) : m_gen(gen) {}
    bool load(const std::string& path);

private:
    bool item(const std::shared_ptr<Recipe>& recipe, const Json& v, const std::string& defaultAtlas, std::string& error);
    // An empty `atlas` means a standalone file, and `name` is then its path; otherwise `name` is a
    // frame of that atlas.
    void picture(const std::string& name, const std::string& atlas, int w, int h, DrawFn draw, const std::string& key) {
        if (!atlas.empty())
            m_gen.addFrame(atlas, {name, w, h, std::move(draw), key});
        else
            m_gen.addPicture({name, w, h, std::move(draw), key});
    }
    Generator& m_gen;
};

// Stops at the first bad item. Items before it are already registered by then, so after a false
// result the generator holds part of the recipe.
bool Loader::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the recipe\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto recipe = std::make_shared<Recipe>();
    recipe->file = path;
    std::string body = text.str();
    // Comments and trailing commas are accepted beyond strict JSON. Parse copies the strings into
    // the document, so its values stay valid after `body` is gone.
    recipe->doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(body.c_str());
    if (recipe->doc.HasParseError()) {
        std::fprintf(stderr, "%s: not JSON at byte %zu: %s\n", path.c_str(), recipe->doc.GetErrorOffset(),
                     rapidjson::GetParseError_En(recipe->doc.GetParseError()));
        return false;
    }
    const Json& root = recipe->doc;
    if (!root.IsObject() || !root.HasMember("items") || !root["items"].IsArray()) {
        std::fprintf(stderr, "%s: a recipe is an object with an \"items\" array\n", path.c_str());
        return false;
    }
    std::string atlas;
    if (root.HasMember("atlas")) {
        if (!root["atlas"].IsString()) {
            std::fprintf(stderr, "%s: \"atlas\" must be a string\n", path.c_str());
            return false;
        }
        atlas = root["atlas"].GetString();
    }
    const Json& items = root["items"];
    for (rapidjson::SizeType i = 0; i < items.Size(); ++i) {
        std::string error;
        if (!item(recipe, items[i], atlas, error)) {
            std::fprintf(stderr, "%s: items[%u]: %s\n", path.c_str(), i, error.c_str());
            return false;
        }
    }
    return true;
}

bool Loader::item(const std::shared_ptr<Recipe>& recipe, const Json& v, const std::string& defaultAtlas,
                  std::string& error) {
    if (!v.IsObject()) return error = "an item must be an object", false;
    Fields f(v, error);
    std::string frame = f.str("frame"), file = f.str("file"), kind = f.str("kind");
    std::string atlas = f.str("atlas", defaultAtlas);
    // Checked before the tests below, which overwrite the message: a "frame" given as a number
    // reads as empty and would be reported as missing instead of as the wrong type.
    if (!error.empty()) return false;
    // The two flags are equal both when neither name is given and when both are, so one comparison
    // refuses either case.
    if (frame.empty() == file.empty()) return error = "give exactly one of \"frame\" or \"file\"", false;
    if (!frame.empty() && atlas.empty()) return error = "a frame needs an \"atlas\" (here or at the top)", false;
    std::string name = frame.empty() ? file : frame;
    // A file ignores an atlas set at the top of the recipe. From here on, an empty `atlas` marks
    // the item as a file.
    if (!file.empty()) atlas.clear();
    // The atlas is put in front because it may come from the top of the recipe, outside the item's
    // own text; without it, changing that default wouldn't show in the key.
    const std::string key = (atlas.empty() ? "" : atlas + "|") + serialise(v);
    auto taken = [&](const std::string& n) {
        // Frame names are looked up across atlases, not just in this item's one, so two atlases
        // can't both define the same frame.
        return atlas.empty() ? m_gen.hasFile(n) : m_gen.hasFrame(n);
    };

    // Fonts are handled before "size" is read, since their picture size follows from the
    // characters and cells.
    if (kind == "charmap" || kind == "bmfont") {
        if (file.empty()) return error = "a " + kind + " is a \"file\"", false;
        if (taken(file)) return error = file + " is already made elsewhere", false;
        TextStyle style = textStyle(f, 32);
        // Read a second time because textStyle falls back to the TextStyle family, while number
        // fonts default to this one.
        style.family = f.str("font", "DejaVu Sans");
        std::string chars = f.str("chars", "/0123456789");
        if (chars.empty()) return error = "\"chars\" is empty", false;
        if (kind == "bmfont") {
            BitmapFontRecipe font{file, chars, style};
            // Must give the same name as writeBitmapFont, which writes the page beside the font:
            // "font/a.fnt" goes with "font/a.png".
            std::string page = file.substr(0, file.rfind('.')) + ".png";
            m_gen.addFiles({file, {file, page}, key, [font](const std::string& out) { return writeBitmapFont(out, font); }});
            return error.empty();
        }
        auto cell = f.nums("cell", 2, true);
        if (cell.empty()) return false;
        CharMapRecipe font;
        font.chars = chars;
        font.cellW = static_cast<int>(cell[0]);
        font.cellH = static_cast<int>(cell[1]);
        font.style = style;
        font.slashIsMinus = f.flag("slashIsMinus", true);
        font.dotIsPercent = f.flag("dotIsPercent", false);
        font.widen = f.flag("widen", false);
        font.tight = f.flag("tight", false);
        int count = 0;
        // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
        // skipped. drawCharMap gives each character one cell, so the default 11 characters with
        // 18-pixel cells need a picture 198 wide.
        for (unsigned char c : chars) count += (c & 0xC0) != 0x80;
        if (font.cellW < 4 || font.cellH < 4) return error = "\"cell\" is too small", false;
        picture(file, {}, font.cellW * count, font.cellH, [font](cairo_t* cr, int, int) { drawCharMap(cr, font); }, key);
        return error.empty();
    }

    auto size = f.nums("size", 2, true);
    if (size.empty()) return false;
    int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
    // Tested after the fractions are cut off, so 0.5 counts as 0 and is refused.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return error = "\"size\" must be 1 to 4096 each way", false;

    // Buttons and icons come in states: the name itself, then "_p" pressed and "_d" disabled.
    if (kind == "button" || kind == "icon") {
        std::string scheme = f.str("scheme", kind == "button" ? "orange" : "blue");
        std::string label = f.str("label"), icon = f.str("icon");
        double fontSize = f.num("fontSize", 0);
        bool states = f.flag("states", true);
        if (kind == "icon" && !knownIcon(icon)) return error = "unknown icon \"" + icon + "\"", false;
        // Has to come before the loop, which registers pictures as it goes.
        if (!error.empty()) return false;
        const char* suffixes[3] = {"", "_p", "_d"};
        for (int s = 0; s < (states ? 3 : 1); ++s) {
            // "ok.png" also claims "ok_p.png" and "ok_d.png", and the check below covers those
            // derived names too. The loop index doubles as the state number passed to drawPill and
            // drawIconButton.
            std::string n = s == 0 ? name : stemWith(name, suffixes[s]);
            if (taken(n)) return error = n + " is already made elsewhere", false;
            DrawFn draw = kind == "button" ? DrawFn([=](cairo_t* cr, int ww, int hh) { drawPill(cr, ww, hh, scheme, s, label, fontSize); })
                                           : DrawFn([=](cairo_t* cr, int ww, int hh) { drawIconButton(cr, ww, hh, icon, scheme, s); });
            // The states share one item text, so the state number is added to keep their keys
            // apart.
            picture(n, atlas, w, h, draw, key + "|" + std::to_string(s));
        }
        return true;
    }
    if (taken(name)) return error = name + " is already made elsewhere", false;

    DrawFn draw;
    if (kind == "panel") {
        std::string title = f.str("title");
        draw = [title](cairo_t* cr, int ww, int hh) { drawPanel(cr, ww, hh, title); };
    } else if (kind == "head") {
        bool landlord = f.flag("landlord", false), female = f.flag("female", false);
        draw = [=](cairo_t* cr, int ww, int hh) { drawHead(cr, ww, hh, landlord, female); };
    } else if (kind == "text") {
        TextStyle t = textStyle(f, h * 0.6);
        std::string text = f.str("text");
        // Fitted once while loading. The room is the width less the outline on both sides and 2
        // pixels of margin at each end: 200 wide with an outline of 2 leaves 192.
        t.size = fitTextSize(text, t, w - 2 * t.outlineWidth - 4);
        draw = [=](cairo_t* cr, int ww, int hh) { drawText(cr, text, t, ww / 2.0, hh / 2.0, 0.5, 0.5); };
    } else if (kind == "badge") {
        Rgba fill = f.colour("fill", rgb(0xe0433a));
        TextStyle t;
        t.size = f.num("fontSize", h * 0.5);
        t.fill = f.colour("textColour", rgb(0xffffff));
        t.outline = darker(fill, 0.5);
        t.outlineWidth = 1.5;
        std::string text = f.str("text");
        draw = [=](cairo_t* cr, int ww, int hh) {
            // The 3 pixels kept free hold the outer half of the border and the shadow's offset. A
            // 40 x 40 badge has a radius of 17, and its text may be 27.2 wide, which is less than
            // the diameter because the circle narrows above and below the middle.
            double r = std::min(ww, hh) / 2.0 - 3;
            softShadow(cr, ww, hh, [&](cairo_t* c) { ellipse(c, ww / 2.0, hh / 2.0, r, r); }, 0, 1.5, 1, {0, 0, 0, 0.45});
            ellipse(cr, ww / 2.0, hh / 2.0, r, r);
            radialGradient(cr, ww / 2.0 - r / 3, hh / 2.0 - r / 3, r * 1.5, lighter(fill, 0.4), darker(fill, 0.15));
            cairo_fill_preserve(cr);
            setColour(cr, darker(fill, 0.5));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Values captured by copy are const inside the lambda, so the size is fitted on a
            // local copy.
            TextStyle tt = t;
            tt.size = fitTextSize(text, tt, r * 1.6);
            drawText(cr, text, tt, ww / 2.0, hh / 2.0, 0.5, 0.5);
        };
    } else if (kind == "bar") {  // a rounded track or fill for loading bars and sliders
        Rgba fill = f.colour("fill", rgb(0x3cae3f));
        bool track = f.flag("track", false);
        draw = [=](cairo_t* cr, int ww, int hh) {
            // The radius is half the inner height, which makes the ends half circles: a bar 22
            // high gets 10. The inset of 1 leaves room for the border line.
            roundRect(cr, 1, 1, ww - 2, hh - 2, (hh - 2) / 2.0);
            if (track)
                verticalGradient(cr, 1, hh - 1, darker(fill, 0.55), darker(fill, 0.3));
            else
                verticalGradient(cr, 1, hh - 1, lighter(fill, 0.35), darker(fill, 0.1));
            cairo_fill_preserve(cr);
            setColour(cr, darker(fill, 0.6));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        };
    } else if (kind == "felt") {
        Rgba centre = f.colour("fill", rgb(0x2f9a55)), edge = f.colour("edge", rgb(0x0d4a2a));
        draw = [=](cairo_t* cr, int ww, int hh) {
            // The centre sits a little above the middle. At 1280 x 720 the radius is about 881 and
            // the lower corners are about 753 away, so they stop short of the full edge colour.
            radialGradient(cr, ww / 2.0, hh * 0.45, std::hypot(ww, hh) * 0.6, centre, edge);
            cairo_paint(cr);
        };
    } else if (kind == "transparent") {
        // An empty function rather than an unset DrawFn, because calling an unset std::function
        // throws.
        draw = [](cairo_t*, int, int) {};
    } else if (kind == "shapes") {
        if (!v.HasMember("shapes")) return error = "\"shapes\" is required", false;
        // Check the shapes once now, so that a mistake is reported before anything is made.
        Surface probe(w, h);
        // The probe has the picture's real size, so drawing on it takes the same path as the later
        // run.
        if (!drawShapes(probe.cr(), v["shapes"], error)) return false;
        // Points into the recipe's document, not to a copy. Capturing `recipe` as well keeps that
        // document alive after load() has returned.
        const Json* shapes = &v["shapes"];
        draw = [recipe, shapes](cairo_t* cr, int, int) {
            // The same shapes already drew without error on the probe, so a message isn't expected
            // here.
            std::string ignored;
            drawShapes(cr, *shapes, ignored);
        };
    } else {
        return error = "unknown kind \"" + kind +
                       "\" (button, icon, panel, head, text, badge, bar, felt, transparent, shapes, charmap, bmfont)",
               false;
    }
    // Catches wrong field types noted by the getters in the branches above, before the picture is
    // registered.
    if (!error.empty()) return false;
    picture(name, atlas, w, h, draw, key);
    return true;
}

}  // namespace

// Files are loaded in the given order and the first failure ends the loop, so when two recipes
// claim the same name, the later one is reported.
bool addRecipes(Generator& gen, const std::vector<std::string>& files) {
    Loader loader(gen);
    for (const std::string& f : files)
        if (!loader.load(f)) return false;
    return true;
}

}  // namespace art
