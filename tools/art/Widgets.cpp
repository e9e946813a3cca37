// The game's look for buttons, panels, icons and heads, shared by the built-in pictures and the
// recipes.

#include <cmath>
#include <map>

#include "tools/art/Art.h"

namespace art {
namespace {

// A name that is not in the table, the empty string included, gets the same orange as "orange", so
// a misspelt scheme still draws instead of failing. Matching is exact and case sensitive.
Rgba schemeColour(const std::string& scheme) {
    static const std::map<std::string, uint32_t> colours = {
        {"orange", 0xf59a1b}, {"green", 0x3cae3f}, {"blue", 0x2d8ce0}, {"red", 0xe0433a},
        {"grey", 0x8e959e},   {"purple", 0x8c5bd6}, {"yellow", 0xf2c230}, {"brown", 0xa8683a},
    };
    auto it = colours.find(scheme);
    return rgb(it == colours.end() ? 0xf59a1b : it->second);
}

// The weights 0.3, 0.59 and 0.11 add up to 1, so a grey input keeps its brightness. That grey is
// then blended half and half with a fixed cool grey, which leaves the schemes hard to tell apart,
// differing in lightness alone.
Rgba desaturate(Rgba c) {
    double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return mix({l, l, l, c.a}, rgb(0x9aa0a8), 0.5);
}

}  // namespace

// State 1 is the pressed look: darker, moved down 1.5, with no shadow or gloss. State 2 is the
// disabled look: greyed face, weaker gloss, dimmer label without a shadow. Other values give the
// normal look. An unknown scheme falls back to orange.
void drawPill(cairo_t* cr, int w, int h, const std::string& scheme, int state, const std::string& label,
              double fontSize) {
    Rgba base = schemeColour(scheme);
    if (state == 2) base = desaturate(base);
    if (state == 1) base = darker(base, 0.12);
    // The body sits one unit above centre, leaving more room below for the shadow. With w 200 and
    // h 60, bw is 192 and bh 52, so it spans y 3 to 55; pressed it spans 4.5 to 56.5 and still
    // fits the picture.
    const double m = 4, x = m, y = m - 1, bw = w - 2 * m, bh = h - 2 * m;
    const double r = bh / 2, press = state == 1 ? 1.5 : 0;
    // The outline takes its context as a parameter so that softShadow and the rim fill below trace
    // exactly the same shape.
    auto body = [&](cairo_t* c) { roundRect(c, x, y + press, bw, bh, r); };
    if (state != 1) softShadow(cr, w, h, body, 0, 2.5, 2, {0, 0, 0, 0.4});
    // a darker rim, then the face inside it
    body(cr);
    setColour(cr, darker(base, 0.45));
    cairo_fill(cr);
    // The radius shrinks by the same 2 as the inset, which keeps the rim equally wide round the
    // curved ends.
    roundRect(cr, x + 2, y + 2 + press, bw - 4, bh - 4, r - 2);
    verticalGradient(cr, y + press, y + bh + press, lighter(base, 0.25), darker(base, 0.18));
    cairo_fill(cr);
    if (state != 1) {  // the gloss over the upper half, kept inside the face
        cairo_save(cr);
        // The press offset is left out here because this branch never runs for state 1, where it
        // would be nonzero.
        roundRect(cr, x + 2, y + 2, bw - 4, bh - 4, r - 2);
        // The clip must be undone by the restore below, or the label drawn later would be cut to
        // the face as well.
        cairo_clip(cr);
        // Insetting by 0.45 r on both sides takes 0.9 r off the width. For bh 52, r is 26, so the
        // highlight starts 11.7 in and is 23.4 high.
        roundRect(cr, x + r * 0.45, y + 4, bw - r * 0.9, bh * 0.45, (bh * 0.45) / 2);
        verticalGradient(cr, y + 4, y + 4 + bh * 0.45, {1, 1, 1, state == 2 ? 0.25 : 0.45}, {1, 1, 1, 0.04});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (label.empty()) return;
    TextStyle t;
    // Zero or a negative fontSize asks for the default, half the body height.
    t.size = fontSize > 0 ? fontSize : bh * 0.5;
    // The width offered to the text leaves r / 2 free at each end, so a centred label keeps out of
    // the round caps: 192 - 26 = 166 for the 200 by 60 pill.
    t.size = fitTextSize(label, t, bw - r);
    t.fill = state == 2 ? rgb(0xeeeeee) : rgb(0xffffff);
    t.outline = darker(base, 0.5);
    // The floor of 1.5 takes over below size 18, since 18 / 12 = 1.5; it keeps small labels
    // readable against the face.
    t.outlineWidth = std::max(1.5, t.size / 12);
    t.shadow = state == 2 ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 0, 0.35};
    drawText(cr, label, t, w / 2.0, y + press + bh / 2, 0.5, 0.5);
}

// Painted back to front: shadow, wooden frame, cream face, studs, then the ribbon. An empty title
// leaves the ribbon out altogether.
void drawPanel(cairo_t* cr, int w, int h, const std::string& title) {
    const double m = 8;
    auto outer = [&](cairo_t* c) { roundRect(c, m, m, w - 2 * m, h - 2 * m, 22); };
    softShadow(cr, w, h, outer, 0, 4, 5, {0, 0, 0, 0.5});
    outer(cr);
    verticalGradient(cr, m, h - m, rgb(0xc7844a), rgb(0x8a4f24));
    cairo_fill(cr);
    roundRect(cr, m + 10, m + 10, w - 2 * m - 20, h - 2 * m - 20, 14);
    verticalGradient(cr, m + 10, h - m - 10, rgb(0xfff7e6), rgb(0xf4e2bf));
    // The path is preserved so the border stroke can follow the same edge; a plain fill would
    // clear it and the stroke would draw nothing.
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x6e3a16, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // corner studs
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks left or right and i / 2 picks top or bottom, so i = 2 is the
        // bottom left stud.
        double sx = i % 2 ? w - m - 12 : m + 12, sy = i / 2 ? h - m - 12 : m + 12;
        ellipse(cr, sx, sy, 4, 4);
        radialGradient(cr, sx - 1, sy - 1, 5, rgb(0xffe9a0), rgb(0xb07a1e));
        cairo_fill(cr);
    }
    if (title.empty()) return;
    TextStyle t;
    t.size = 34;
    t.fill = rgb(0xfff4c8);
    t.outline = rgb(0x6e3a16);
    t.outlineWidth = 3;
    // Measured with the same style that draws the title below, so the ribbon width fits the real
    // text. Change the style before this point, not after.
    TextSize ts = measureText(title, t);
    // The text gets 45 on either side, and titles wider than 130 start to stretch the ribbon
    // beyond 220. With ry at 4 and the frame starting at 8, the ribbon rises slightly above the
    // panel.
    double rw = std::max(220.0, ts.width + 90), rh = 56, rx = (w - rw) / 2, ry = m - 4;
    // the title ribbon with folded ends
    for (int side = -1; side <= 1; side += 2) {
        double ex = side < 0 ? rx - 18 : rx + rw + 18;
        // The tail starts 10 inside the ribbon, which is painted afterwards and hides the join.
        cairo_move_to(cr, side < 0 ? rx + 10 : rx + rw - 10, ry + 10);
        cairo_line_to(cr, ex, ry + 10);
        // Multiplying by side moves this point 10 back towards the ribbon at both ends, cutting
        // the notch. Its height is midway between the tail's top at ry + 10 and bottom at ry + 56,
        // that is ry + 33.
        cairo_line_to(cr, ex + side * -10, ry + rh / 2 + 5);
        cairo_line_to(cr, ex, ry + rh);
        cairo_line_to(cr, side < 0 ? rx + 10 : rx + rw - 10, ry + rh);
        cairo_close_path(cr);
        setColour(cr, rgb(0x9c1c1c));
        cairo_fill(cr);
    }
    roundRect(cr, rx, ry, rw, rh, 10);
    verticalGradient(cr, ry, ry + rh, rgb(0xe8443a), rgb(0xb3201e));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0xffd36a));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawText(cr, title, t, w / 2.0, ry + rh / 2, 0.5, 0.5);
}

// The list must stay in step with the branches of drawIcon, which silently draws nothing for a
// name it does not handle. A new icon needs an entry in both places.
bool knownIcon(const std::string& icon) {
    static const char* const names[] = {"sound_on", "sound_off", "settings", "home", "counter", "props",
                                        "info",     "gold_add",  "close",    "back"};
    for (const char* n : names)
        if (icon == n) return true;
    return false;
}

namespace {

// Fills with whatever source colour is current, so the caller sets the ink first. The shape lies
// wholly left of cx, from cx - 0.55 s to cx.
void speaker(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.55, cy - s * 0.22);
    cairo_line_to(cr, cx - s * 0.3, cy - s * 0.22);
    cairo_line_to(cr, cx, cy - s * 0.5);
    cairo_line_to(cr, cx, cy + s * 0.5);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.22);
    cairo_line_to(cr, cx - s * 0.55, cy + s * 0.22);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The outline has 32 points, four to a tooth and 11.25 degrees apart: the first two on the outer
// radius, the next two on the root radius. Like speaker, it uses the current colour.
void gear(cairo_t* cr, double cx, double cy, double s) {
    const int teeth = 8;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * M_PI * 2 / (teeth * 4);
        double r = (i % 4 < 2) ? s * 0.5 : s * 0.38;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    // Starting a new sub-path stops cairo from joining the outline to the hole with a line.
    cairo_new_sub_path(cr);
    // The hole runs against the direction of the outline, so under cairo's default winding rule
    // the two cancel and the middle stays open. Both must be in the same path when it is filled;
    // with cairo_arc the hole would be filled in.
    cairo_arc_negative(cr, cx, cy, s * 0.17, 2 * M_PI, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// All shapes are fractions of s around the centre (cx, cy), so one description serves any size.
// The colour, caps, joins and line width set here stay on cr after the call, and several branches
// change the width again.
void drawIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double s, Rgba ink) {
    setColour(cr, ink);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.09);
    if (icon == "sound_on" || icon == "sound_off") {
        speaker(cr, cx - s * 0.08, cy, s);
        if (icon == "sound_on") {
            for (int k = 1; k <= 2; ++k) {
                cairo_new_sub_path(cr);
                // The radii come to 0.37 s and 0.54 s, each arc sweeping 45 degrees above and
                // below the horizontal, to the right of the speaker.
                cairo_arc(cr, cx - s * 0.05, cy, s * (0.2 + 0.17 * k), -M_PI / 4, M_PI / 4);
                cairo_stroke(cr);
            }
        } else {
            cairo_move_to(cr, cx + s * 0.14, cy - s * 0.18);
            cairo_line_to(cr, cx + s * 0.48, cy + s * 0.18);
            cairo_move_to(cr, cx + s * 0.48, cy - s * 0.18);
            cairo_line_to(cr, cx + s * 0.14, cy + s * 0.18);
            cairo_stroke(cr);
        }
    } else if (icon == "settings") {
        gear(cr, cx, cy, s * 1.05);
    } else if (icon == "home") {
        cairo_move_to(cr, cx - s * 0.48, cy - s * 0.02);
        cairo_line_to(cr, cx, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 0.48, cy - s * 0.02);
        cairo_stroke(cr);
        // The walls begin just above the roof's lower ends, so the filled block meets the stroked
        // roof without a gap.
        cairo_rectangle(cr, cx - s * 0.32, cy - s * 0.05, s * 0.64, s * 0.48);
        cairo_fill(cr);
    } else if (icon == "counter") {  // a little stack of cards with a tally
        for (int k = 0; k < 3; ++k) {
            // Later cards lie over earlier ones, each 0.16 s further right and 0.06 s lower. The
            // front card spans -0.10 s to 0.38 s across, which is why the character below is
            // placed right of centre.
            roundRect(cr, cx - s * 0.42 + k * s * 0.16, cy - s * 0.42 + k * s * 0.06, s * 0.48, s * 0.66, s * 0.07);
            cairo_fill_preserve(cr);
            // The edge colour and thin line are confined to this card; without the restore the
            // next card would be filled in the dark edge colour.
            cairo_save(cr);
            setColour(cr, darker(ink, 0.5));
            cairo_set_line_width(cr, s * 0.04);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        TextStyle t;
        t.size = s * 0.42;
        t.fill = rgb(0xc0392b);
        drawText(cr, "记", t, cx + s * 0.1, cy + s * 0.06, 0.5, 0.5);
    } else if (icon == "props") {  // a gift box
        cairo_rectangle(cr, cx - s * 0.42, cy - s * 0.12, s * 0.84, s * 0.56);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - s * 0.48, cy - s * 0.3, s * 0.96, s * 0.2);
        cairo_fill(cr);
        cairo_save(cr);
        setColour(cr, rgb(0xd8322a));
        // The height reaches from the lid's top at -0.3 s to the box's bottom at 0.44 s, so the
        // ribbon crosses both parts.
        cairo_rectangle(cr, cx - s * 0.08, cy - s * 0.3, s * 0.16, s * 0.74);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.08);
        cairo_move_to(cr, cx, cy - s * 0.3);
        // Each loop of the bow leaves from and returns to the same knot on top of the lid.
        cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.62, cx - s * 0.42, cy - s * 0.3, cx, cy - s * 0.3);
        cairo_move_to(cr, cx, cy - s * 0.3);
        cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.62, cx + s * 0.42, cy - s * 0.3, cx, cy - s * 0.3);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (icon == "info") {
        ellipse(cr, cx, cy - s * 0.3, s * 0.08, s * 0.08);
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.14);
        // The round cap adds 0.07 s above this point, so the stem begins at -0.15 s and stays
        // clear of the dot, which ends at -0.22 s.
        cairo_move_to(cr, cx, cy - s * 0.08);
        cairo_line_to(cr, cx, cy + s * 0.38);
        cairo_stroke(cr);
    } else if (icon == "gold_add") {
        cairo_set_line_width(cr, s * 0.16);
        cairo_move_to(cr, cx - s * 0.32, cy);
        cairo_line_to(cr, cx + s * 0.32, cy);
        cairo_move_to(cr, cx, cy - s * 0.32);
        cairo_line_to(cr, cx, cy + s * 0.32);
        cairo_stroke(cr);
    } else if (icon == "close") {
        cairo_set_line_width(cr, s * 0.15);
        cairo_move_to(cr, cx - s * 0.28, cy - s * 0.28);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.28);
        cairo_move_to(cr, cx + s * 0.28, cy - s * 0.28);
        cairo_line_to(cr, cx - s * 0.28, cy + s * 0.28);
        cairo_stroke(cr);
    } else if (icon == "back") {
        cairo_set_line_width(cr, s * 0.14);
        cairo_move_to(cr, cx + s * 0.1, cy - s * 0.34);
        cairo_line_to(cr, cx - s * 0.26, cy);
        cairo_line_to(cr, cx + s * 0.1, cy + s * 0.34);
        cairo_stroke(cr);
    }
}

}  // namespace

// The round counterpart of drawPill, with the same meaning for scheme and state. An unknown icon
// name leaves a blank button.
void drawIconButton(cairo_t* cr, int w, int h, const std::string& icon, const std::string& scheme, int state) {
    Rgba base = schemeColour(scheme);
    if (state == 2) base = desaturate(base);
    if (state == 1) base = darker(base, 0.12);
    // The smaller side sets the radius, so the button stays round in an oblong picture. At 64 by
    // 64, r is 28 and cy is 31, or 32.5 when pressed; the icon uses cy too and so moves with the
    // face.
    double cx = w / 2.0, cy = h / 2.0 - 1 + (state == 1 ? 1.5 : 0), r = std::min(w, h) / 2.0 - 4;
    if (state != 1) softShadow(cr, w, h, [&](cairo_t* c) { ellipse(c, cx, cy, r, r); }, 0, 2.5, 2, {0, 0, 0, 0.4});
    ellipse(cr, cx, cy, r, r);
    setColour(cr, darker(base, 0.45));
    cairo_fill(cr);
    ellipse(cr, cx, cy, r - 2.5, r - 2.5);
    verticalGradient(cr, cy - r, cy + r, lighter(base, 0.3), darker(base, 0.15));
    cairo_fill(cr);
    if (state != 1) {
        ellipse(cr, cx, cy - r * 0.45, r * 0.7, r * 0.4);
        // The gradient covers exactly the height of the ellipse: its centre is at -0.45 r and its
        // half height is 0.4 r, giving -0.85 r to -0.05 r.
        verticalGradient(cr, cy - r * 0.85, cy - r * 0.05, {1, 1, 1, 0.45}, {1, 1, 1, 0.03});
        cairo_fill(cr);
    }
    drawIcon(cr, icon, cx, cy, r * 1.1, state == 2 ? rgb(0xe6e6e6) : rgb(0xffffff));
}

// Paints the portrait in layers, each covering the last: frame, background, body, neck, hair,
// face, headwear, ring. The order of the steps is therefore part of the drawing. The two flags
// choose among four figures.
void drawHead(cairo_t* cr, int w, int h, bool landlord, bool female) {
    double cx = w / 2.0, cy = h / 2.0, R = std::min(w, h) / 2.0 - 4;
    softShadow(cr, w, h, [&](cairo_t* c) { ellipse(c, cx, cy, R, R); }, 0, 2, 3, {0, 0, 0, 0.5});
    // the frame: gold for the landlord, wood for a farmer
    ellipse(cr, cx, cy, R, R);
    if (landlord)
        radialGradient(cr, cx - R / 3, cy - R / 3, R * 1.5, rgb(0xfff0a8), rgb(0xc98a14));
    else
        radialGradient(cr, cx - R / 3, cy - R / 3, R * 1.5, rgb(0xd9a46a), rgb(0x7a4a22));
    cairo_fill(cr);
    double r = R - 5;
    cairo_save(cr);
    ellipse(cr, cx, cy, r, r);
    // Everything up to the restore is trimmed to the disc inside the frame. The body relies on
    // this, as it runs down to 60 where the disc ends at 50.
    cairo_clip(cr);
    radialGradient(cr, cx, cy - r * 0.3, r * 1.3, landlord ? rgb(0xfbe3b0) : rgb(0xcfe8c0),
                   landlord ? rgb(0xd88a3a) : rgb(0x5c9e58));
    cairo_paint(cr);
    // X and Y place points in these units and lengths are multiplied by s. A picture 118 by 118
    // gives R 55, r 50 and s exactly 1; y grows downwards, so negative values are above the
    // centre.
    double s = r / 50.0;  // drawn for a radius of 50
    auto X = [&](double v) { return cx + v * s; };
    auto Y = [&](double v) { return cy + v * s; };
    Rgba skin = rgb(0xf9d5b0), cloth = landlord ? rgb(0xb3122a) : rgb(0x3f6fb5);
    if (female && !landlord) cloth = rgb(0xe0617a);
    if (female && landlord) cloth = rgb(0x7d2a9c);
    // body
    cairo_move_to(cr, X(-46), Y(60));
    cairo_curve_to(cr, X(-44), Y(30), X(-24), Y(22), X(0), Y(22));
    cairo_curve_to(cr, X(24), Y(22), X(44), Y(30), X(46), Y(60));
    cairo_close_path(cr);
    setColour(cr, cloth);
    cairo_fill(cr);
    if (landlord) {  // gold buttons down the robe
        setColour(cr, rgb(0xf2c14e));
        for (int k = 0; k < 2; ++k) {
            ellipse(cr, X(0), Y(34 + k * 10), 2.6 * s, 2.6 * s);
            cairo_fill(cr);
        }
    }
    // neck and head
    cairo_rectangle(cr, X(-7), Y(10), 14 * s, 14 * s);
    setColour(cr, darker(skin, 0.08));
    cairo_fill(cr);
    Rgba hair = female ? rgb(0x2a1a12) : rgb(0x1d1d24);
    if (female) {  // long hair behind the face
        // This has to come before the face, which then covers its middle and leaves hair showing
        // at the sides. The rectangle carries the ellipse on downwards from its widest line.
        ellipse(cr, X(0), Y(-4), 28 * s, 30 * s);
        setColour(cr, hair);
        cairo_fill(cr);
        cairo_rectangle(cr, X(-28), Y(-4), 56 * s, 26 * s);
        cairo_fill(cr);
    }
    ellipse(cr, X(0), Y(-6), 22 * s, 25 * s);
    setColour(cr, skin);
    cairo_fill(cr);
    // hair on top
    cairo_move_to(cr, X(-23), Y(-6));
    // This curve goes over the head from left to right; the one after it returns as the hairline
    // and closes the shape. The female return curve is lopsided, giving a side-swept fringe, while
    // the male one is symmetrical.
    cairo_curve_to(cr, X(-24), Y(-36), X(24), Y(-36), X(23), Y(-6));
    if (female)
        cairo_curve_to(cr, X(12), Y(-22), X(-6), Y(-26), X(-23), Y(-6));
    else
        cairo_curve_to(cr, X(16), Y(-18), X(-16), Y(-18), X(-23), Y(-6));
    setColour(cr, hair);
    cairo_fill(cr);
    // eyes, brows, mouth, cheeks
    setColour(cr, rgb(0x1a1a1a));
    ellipse(cr, X(-8), Y(-6), 2.6 * s, 3.4 * s);
    ellipse(cr, X(8), Y(-6), 2.6 * s, 3.4 * s);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.8 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, X(k * 4), Y(-13));
        // The male landlord's brows rise by 2 towards the outside for a sterner look; the others
        // are level.
        cairo_line_to(cr, X(k * 12), Y(landlord && !female ? -15 : -13));
    }
    cairo_stroke(cr);
    setColour(cr, rgb(0xf08a8a, 0.6));
    ellipse(cr, X(-13), Y(3), 4 * s, 2.5 * s);
    ellipse(cr, X(13), Y(3), 4 * s, 2.5 * s);
    cairo_fill(cr);
    setColour(cr, rgb(0x9c2a2a));
    cairo_move_to(cr, X(-6), Y(6));
    // The control points lie below the ends, which bends the line into a smile. Its stroke reuses
    // the width and round caps set for the brows.
    cairo_curve_to(cr, X(-3), Y(11), X(3), Y(11), X(6), Y(6));
    cairo_stroke(cr);
    if (landlord && !female) {  // a curled moustache
        setColour(cr, rgb(0x1d1d24));
        cairo_move_to(cr, X(0), Y(3));
        cairo_curve_to(cr, X(-6), Y(0), X(-14), Y(2), X(-15), Y(6));
        cairo_curve_to(cr, X(-10), Y(4), X(-5), Y(6), X(0), Y(5));
        cairo_curve_to(cr, X(5), Y(6), X(10), Y(4), X(15), Y(6));
        cairo_curve_to(cr, X(14), Y(2), X(6), Y(0), X(0), Y(3));
        cairo_fill(cr);
    }
    // headwear
    if (landlord && !female) {  // a round skullcap with a red knob
        cairo_move_to(cr, X(-24), Y(-16));
        cairo_curve_to(cr, X(-24), Y(-44), X(24), Y(-44), X(24), Y(-16));
        cairo_close_path(cr);
        setColour(cr, rgb(0x1e1e2a));
        cairo_fill(cr);
        cairo_rectangle(cr, X(-25), Y(-19), 50 * s, 5 * s);
        setColour(cr, rgb(0xf2c14e));
        cairo_fill(cr);
        // The cap's curve peaks at about -37, so a knob from -45 to -35 overlaps it and does not
        // float.
        ellipse(cr, X(0), Y(-40), 5 * s, 5 * s);
        setColour(cr, rgb(0xd0142c));
        cairo_fill(cr);
    } else if (landlord && female) {  // a golden hair crown
        star(cr, X(0), Y(-30), 11 * s, 5 * s, 5);
        setColour(cr, rgb(0xf2c14e));
        cairo_fill(cr);
        ellipse(cr, X(0), Y(-30), 3 * s, 3 * s);
        setColour(cr, rgb(0xd0142c));
        cairo_fill(cr);
    } else if (!female) {  // a wide straw hat
        // The brim goes first so that the crown and its band sit on top of it.
        ellipse(cr, X(0), Y(-20), 36 * s, 8 * s);
        setColour(cr, rgb(0xd9b25a));
        cairo_fill(cr);
        cairo_move_to(cr, X(-18), Y(-20));
        cairo_curve_to(cr, X(-16), Y(-42), X(16), Y(-42), X(18), Y(-20));
        cairo_close_path(cr);
        setColour(cr, rgb(0xe8c46c));
        cairo_fill(cr);
        cairo_rectangle(cr, X(-18), Y(-26), 36 * s, 4 * s);
        setColour(cr, rgb(0xb3122a));
        cairo_fill(cr);
    } else {  // two buns with red ribbons
        for (int k = -1; k <= 1; k += 2) {
            ellipse(cr, X(k * 20), Y(-26), 9 * s, 9 * s);
            setColour(cr, hair);
            cairo_fill(cr);
            ellipse(cr, X(k * 15), Y(-20), 4 * s, 3 * s);
            setColour(cr, rgb(0xe0433a));
            cairo_fill(cr);
        }
    }
    // Lifts the clip before the ring is drawn; the ring straddles the disc's edge and would
    // otherwise lose its outer half.
    cairo_restore(cr);
    // a thin inner ring
    ellipse(cr, cx, cy, r, r);
    setColour(cr, landlord ? rgb(0x8a5a08) : rgb(0x4a2a12));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace art
