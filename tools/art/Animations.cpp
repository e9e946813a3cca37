// The special plays' frame animations (bomb 26 frames, rocket 3, plane 4, pair straight 13,
// spring 12), the falling leaves of a lost game (10) and the straight's skeleton.

#include <cmath>
#include <cstdint>
#include <sstream>

#include "tools/art/Art.h"

namespace art {
namespace {

// A small generator with its whole state in one number, so the same seed gives the same picture on
// every run. The drawing code relies on this: a seed that contains the frame number scatters
// things anew in each frame, while a fixed seed keeps them in place.
struct Rand {
    uint64_t s;
    double next() {
        // The multiplication wraps round at 64 bits, which is well defined for an unsigned type
        // and part of the method.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 11 bits leaves 53, as many as a double holds exactly. Dividing by 2 to the
        // power of 53 gives a value from 0 up to but not including 1.
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
// Starts fast and slows towards the end: 0.5 gives 0.75. It holds for 0 to 1 only, since beyond 1
// the value falls again, so callers clamp their argument first.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

// Outline and letter spacing follow the size, so words of different sizes keep the same look. A
// size of 64 gets an outline of about 5.3 and a spacing of 6.4.
TextStyle bannerText(double size, Rgba fill, Rgba outline) {
    TextStyle t;
    t.size = size;
    t.fill = fill;
    t.outline = outline;
    t.outlineWidth = size / 12;
    t.shadow = {0, 0, 0, 0.45};
    t.letterSpacing = size / 10;
    return t;
}

// --- bomb ----------------------------------------------------------------------------------

void drawBombBody(cairo_t* cr, double cx, double cy, double r, double fuse, double shake) {
    cairo_save(cr);
    // The origin moves to the middle of the bomb, so all that follows is measured in parts of r,
    // and the shake carries body, cap and fuse along together.
    cairo_translate(cr, cx + shake, cy);
    ellipse(cr, 0, 0, r, r);
    radialGradient(cr, -r * 0.35, -r * 0.35, r * 1.4, rgb(0x5a5f6e), rgb(0x101218));
    cairo_fill(cr);
    ellipse(cr, -r * 0.35, -r * 0.4, r * 0.22, r * 0.14);
    setColour(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
    // the cap and the burning fuse
    cairo_rectangle(cr, r * 0.3, -r * 1.02, r * 0.42, r * 0.3);
    setColour(cr, rgb(0x8a8f9a));
    cairo_fill(cr);
    double fx = r * 0.5, fy = -r * 1.0;
    // The tip moves back to the cap as the fuse goes from 1 to 0. With r = 56 it sits 28 to the
    // right and 33.6 above the root at first, and a tenth of that at fuse 0.1.
    double ex = fx + r * 0.5 * fuse, ey = fy - r * 0.6 * fuse;
    cairo_move_to(cr, fx, fy);
    cairo_curve_to(cr, fx + r * 0.1, fy - r * 0.4 * fuse, ex - r * 0.2, ey, ex, ey);
    setColour(cr, rgb(0xc9a36a));
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke(cr);
    // The spark is placed at the tip, so it creeps towards the cap as the fuse gets shorter.
    star(cr, ex, ey, r * 0.3, r * 0.1, 8);
    radialGradient(cr, ex, ey, r * 0.3, rgb(0xffffff), rgb(0xffa020, 0.2));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawBombFrame(cairo_t* cr, int w, int h, int i) {
    const double cx = w / 2.0, ground = h * 0.86;
    if (i < 8) {  // the bomb drops in, lands and its fuse burns down
        double t = i / 7.0;
        // The height falls in steps of 40: frame 0 is 80 above the resting place, frame 1 is 40
        // above it, and from frame 2 on the bomb lies still.
        double y = i < 3 ? ground - 60 - (2 - i) * 40.0 : ground - 60;
        // Frames 5 to 7 jerk it by 3, -3 and 3 just before the blast.
        double shake = i >= 5 ? (i % 2 ? 3 : -3) : 0;
        ellipse(cr, cx, ground, 50 + 8 * t, 10);
        setColour(cr, {0, 0, 0, 0.3});
        cairo_fill(cr);
        drawBombBody(cr, cx, y, 56, 1 - t * 0.9, shake);
        return;
    }
    // the blast: a flash, a fireball rising and spreading, then smoke
    double t = (i - 8) / 17.0;  // 0 .. 1 over frames 8 .. 25
    // The seed changes with the frame, so smoke and sparks flicker instead of keeping fixed
    // places.
    Rand rnd{static_cast<uint64_t>(7 + i)};
    double by = ground - 60 - t * 90;
    // The radius grows from 40 to 150 and gets there at t = 0.625. The clamp is needed because
    // easeOut would turn back beyond 1 and shrink the ball again.
    double R = 40 + easeOut(clamp01(t * 1.6)) * 110;
    // The fire stays at full strength until t is about 0.15 and then fades. It is still faint in
    // frame 23 (about 0.05) and gone in frame 24.
    double fire = clamp01(1.2 - t * 1.3);
    if (i <= 10) {  // flash rays
        // The rays shrink and fade over three frames: outer radius 150, 130, 110 with opacity 0.9,
        // 0.65, 0.4.
        star(cr, cx, ground - 60, 150 - (i - 8) * 20, 40, 14, i * 0.2);
        setColour(cr, {1, 1, 0.85, 0.9 - (i - 8) * 0.25});
        cairo_fill(cr);
    }
    // smoke puffs grow as the fire dies
    for (int k = 0; k < 9; ++k) {
        double a = k * 2 * M_PI / 9 + rnd.next();
        double d = R * (0.45 + 0.4 * rnd.next());
        double pr = R * (0.35 + 0.2 * rnd.next());
        // The smoke thickens until t is about 0.67, then thins out from 0.7 and is gone at 1. Fire
        // and sparks have faded by then too, so the blast ends on an empty frame.
        double alpha = clamp01(t * 1.5) * (1 - clamp01((t - 0.7) / 0.3)) * 0.75;
        ellipse(cr, cx + std::cos(a) * d, by + std::sin(a) * d * 0.7, pr, pr);
        setColour(cr, {0.35, 0.33, 0.32, alpha});
        cairo_fill(cr);
    }
    // The fire is painted after the smoke, so it covers the puffs while it is strong and lets them
    // show as it fades.
    if (fire > 0) {
        ellipse(cr, cx, by, R * 0.95, R * 0.8);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, by, 0, cx, by, R);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, fire);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.8, 0.2, fire);
        cairo_pattern_add_color_stop_rgba(p, 0.75, 0.95, 0.3, 0.05, fire * 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.1, 0.0, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context keeps its own reference to the pattern. This releases the one that came from
        // creating it, without which every frame would leak a pattern.
        cairo_pattern_destroy(p);
    }
    // flying sparks
    for (int k = 0; k < 18; ++k) {
        // The sparks fly outwards faster than the ball grows, because their distance depends on
        // both R and t. The angle is drawn before the distance, an order that has to stay if the
        // picture is to stay the same.
        double a = rnd.next() * 2 * M_PI, d = R * (0.6 + t * 1.1) * (0.6 + 0.5 * rnd.next());
        double x = cx + std::cos(a) * d, y = by + std::sin(a) * d * 0.8;
        ellipse(cr, x, y, 3.5 * (1 - t) + 1, 3.5 * (1 - t) + 1);
        setColour(cr, {1, 0.85, 0.3, clamp01(1 - t * 1.1)});
        cairo_fill(cr);
    }
    if (i >= 10 && i <= 22) {  // the word
        // The word pops up over three frames at 0.6, 0.8 and 1.0 and then keeps its size until
        // frame 22.
        double s = i < 13 ? 0.6 + (i - 10) * 0.2 : 1.0;
        cairo_save(cr);
        // Moving the origin before scaling makes the word grow about its own middle. It is tied to
        // by, so it rises with the fireball.
        cairo_translate(cr, cx, by);
        cairo_scale(cr, s, s);
        drawText(cr, "炸弹", bannerText(64, rgb(0xffe14a), rgb(0x7a1a00)), 0, 0, 0.5, 0.5);
        cairo_restore(cr);
    }
}

// --- rocket --------------------------------------------------------------------------------

void drawRocketFrame(cairo_t* cr, int w, int h, int i) {
    double cx = w / 2.0;
    // flame, flickering from frame to frame
    double fl = 1 + 0.18 * (i - 1);
    // Only the control points depend on fl, which is 0.82, 1 and 1.18 in the three frames. The
    // flame bulges and narrows while its root at the body and its tip stay where they are.
    cairo_move_to(cr, cx - 22, h * 0.62);
    cairo_curve_to(cr, cx - 26, h * 0.75, cx - 8, h * 0.8 * fl, cx, h * 0.97);
    cairo_curve_to(cr, cx + 8, h * 0.8 * fl, cx + 26, h * 0.75, cx + 22, h * 0.62);
    cairo_close_path(cr);
    verticalGradient(cr, h * 0.62, h * 0.97, rgb(0xfff7b0), rgb(0xff4a10, 0.1));
    cairo_fill(cr);
    // The white core uses the same flicker factor, so it moves in step with the outer flame.
    cairo_move_to(cr, cx - 11, h * 0.62);
    cairo_curve_to(cr, cx - 12, h * 0.7, cx - 4, h * 0.74 * fl, cx, h * 0.82);
    cairo_curve_to(cr, cx + 4, h * 0.74 * fl, cx + 12, h * 0.7, cx + 11, h * 0.62);
    cairo_close_path(cr);
    setColour(cr, rgb(0xffffff, 0.9));
    cairo_fill(cr);
    // fins
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, cx + s * 26, h * 0.42);
        cairo_line_to(cr, cx + s * 50, h * 0.6);
        cairo_line_to(cr, cx + s * 48, h * 0.66);
        cairo_line_to(cr, cx + s * 24, h * 0.58);
        cairo_close_path(cr);
        setColour(cr, rgb(0xc0141e));
        cairo_fill(cr);
    }
    // body and nose
    cairo_move_to(cr, cx, h * 0.04);
    cairo_curve_to(cr, cx + 30, h * 0.14, cx + 32, h * 0.3, cx + 28, h * 0.62);
    cairo_line_to(cr, cx - 28, h * 0.62);
    cairo_curve_to(cr, cx - 32, h * 0.3, cx - 30, h * 0.14, cx, h * 0.04);
    cairo_close_path(cr);
    // The gradient runs across the body with its brightest point left of the middle, which makes
    // the flat shape look round.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - 30, 0, cx + 30, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.75, 0.76, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0.4, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.6, 0.62, 0.68);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The nose starts from the same tip as the body and is painted over it, so it has to follow
    // the body's fill.
    cairo_move_to(cr, cx, h * 0.04);
    cairo_curve_to(cr, cx + 18, h * 0.09, cx + 24, h * 0.14, cx + 27, h * 0.18);
    cairo_line_to(cr, cx - 27, h * 0.18);
    cairo_curve_to(cr, cx - 24, h * 0.14, cx - 18, h * 0.09, cx, h * 0.04);
    setColour(cr, rgb(0xd8182a));
    cairo_fill(cr);
    // a window and the two crowns' word on the body
    ellipse(cr, cx, h * 0.27, 11, 11);
    radialGradient(cr, cx - 3, h * 0.27 - 3, 12, rgb(0xbfe8ff), rgb(0x2a6aa0));
    // Filling normally clears the path. It is preserved here so that the stroke can draw the
    // window's rim along the same circle.
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x5a5f6e));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    TextStyle t = bannerText(26, rgb(0xffe14a), rgb(0x7a1a00));
    // Each of the two characters is drawn on its own, so spacing between letters has no use here.
    t.letterSpacing = 0;
    drawText(cr, "王", t, cx, h * 0.4, 0.5, 0.5);
    drawText(cr, "炸", t, cx, h * 0.52, 0.5, 0.5);
}

// --- plane ---------------------------------------------------------------------------------

// Flying to the left: the nose is at the left.
void drawPlaneFrame(cairo_t* cr, int w, int h, int i) {
    double cy = h * 0.5;
    // speed lines behind it
    Rand rnd{static_cast<uint64_t>(31 + i)};
    // Each line takes its numbers in a fixed order: height, start, then length. With a seed that
    // depends on the frame, the lines jump about and suggest speed.
    for (int k = 0; k < 6; ++k) {
        double y = cy - 40 + rnd.next() * 80, x = w * 0.72 + rnd.next() * 30;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 40 + rnd.next() * 40, y);
        setColour(cr, {1, 1, 1, 0.55});
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // far wing
    cairo_move_to(cr, w * 0.42, cy - 6);
    cairo_line_to(cr, w * 0.56, cy - 58);
    cairo_line_to(cr, w * 0.63, cy - 58);
    cairo_line_to(cr, w * 0.58, cy - 6);
    cairo_close_path(cr);
    setColour(cr, rgb(0xb81a22));
    cairo_fill(cr);
    // tail
    cairo_move_to(cr, w * 0.72, cy - 6);
    cairo_line_to(cr, w * 0.8, cy - 44);
    cairo_line_to(cr, w * 0.85, cy - 44);
    cairo_line_to(cr, w * 0.84, cy + 4);
    cairo_close_path(cr);
    setColour(cr, rgb(0xd8242c));
    cairo_fill(cr);
    // fuselage
    cairo_move_to(cr, w * 0.12, cy);
    cairo_curve_to(cr, w * 0.14, cy - 22, w * 0.3, cy - 24, w * 0.5, cy - 20);
    cairo_line_to(cr, w * 0.86, cy - 8);
    cairo_line_to(cr, w * 0.86, cy + 8);
    cairo_line_to(cr, w * 0.5, cy + 20);
    cairo_curve_to(cr, w * 0.3, cy + 24, w * 0.14, cy + 22, w * 0.12, cy);
    cairo_close_path(cr);
    verticalGradient(cr, cy - 24, cy + 24, rgb(0xf4f6fa), rgb(0xa8b0c0));
    // The outline is stroked along the same path, so the fill must not clear it.
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x4a5060));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // stripe, cockpit
    cairo_rectangle(cr, w * 0.3, cy + 2, w * 0.52, 6);
    setColour(cr, rgb(0xd8242c));
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.2, cy - 12);
    cairo_curve_to(cr, w * 0.24, cy - 30, w * 0.32, cy - 30, w * 0.36, cy - 18);
    cairo_close_path(cr);
    setColour(cr, rgb(0x4aa8e8));
    cairo_fill(cr);
    // near wing
    cairo_move_to(cr, w * 0.4, cy + 6);
    cairo_line_to(cr, w * 0.58, cy + 62);
    cairo_line_to(cr, w * 0.66, cy + 62);
    cairo_line_to(cr, w * 0.6, cy + 6);
    cairo_close_path(cr);
    verticalGradient(cr, cy, cy + 62, rgb(0xff4a44), rgb(0xb81a22));
    cairo_fill(cr);
    // propeller: the blades turn from frame to frame
    double px = w * 0.1;
    ellipse(cr, px, cy, 6, 6);
    setColour(cr, rgb(0x3a3f4a));
    cairo_fill(cr);
    // Each frame turns the propeller by 45 degrees. The two blades are half a turn apart, so after
    // four frames they have changed places and the picture would repeat, which is why four frames
    // are enough.
    double a = i * M_PI / 4;
    for (int k = 0; k < 2; ++k) {
        double ang = a + k * M_PI;
        // A turning blade seen from the side looks shorter as it points towards or away from the
        // viewer. The lengths in frames 0 to 3 are 48, about 35.7, 6 and about 35.7.
        double len = 42 * std::fabs(std::cos(ang)) + 6;
        // The ellipse is centred half a length from the hub, so the blade reaches from the hub
        // outwards. The sign of the cosine decides whether it points up or down.
        ellipse(cr, px - 2, cy + (std::cos(ang) > 0 ? -len / 2 : len / 2), 4, len / 2);
        setColour(cr, rgb(0x2a2f3a, 0.85));
        cairo_fill(cr);
    }
    // A faint disc over the blades stands for the blur of the turning.
    ellipse(cr, px - 2, cy, 5, 46);
    setColour(cr, {0.6, 0.65, 0.75, 0.25});
    cairo_fill(cr);
    TextStyle t = bannerText(40, rgb(0xffe14a), rgb(0x7a1a00));
    drawText(cr, "飞机", t, w * 0.5, cy - 70 + 6, 0.5, 0.5);
}

// --- pair straight ------------------------------------------------------------------------

void miniCard(cairo_t* cr, double x, double y, double w, double h, const std::string& rank, int suit) {
    // One rounded path serves for both face and border: the fill keeps it and the stroke uses it
    // up.
    roundRect(cr, x, y, w, h, 6);
    setColour(cr, rgb(0xffffff));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x7a808c));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    TextStyle t;
    t.family = "DejaVu Sans";
    // Rank and suit sizes are parts of the height, so a card can be drawn at any size. At a height
    // of 88 the rank is 26.4 high.
    t.size = h * 0.3;
    t.fill = suitColour(suit);
    drawText(cr, rank, t, x + w * 0.3, y + h * 0.2, 0.5, 0.5);
    suitPath(cr, suit, x + w / 2, y + h * 0.62, h * 0.4);
    setColour(cr, suitColour(suit));
    cairo_fill(cr);
}

void drawPairLineFrame(cairo_t* cr, int w, int h, int i) {
    const char* ranks[3] = {"5", "6", "7"};
    double t = i / 12.0;
    // The glow is nothing in the first and last frame and strongest in frame 6, so it neither
    // starts nor stops abruptly.
    double glow = std::sin(t * M_PI);
    ellipse(cr, w / 2.0, h * 0.5, w * 0.45, h * 0.4);
    radialGradient(cr, w / 2.0, h * 0.5, w * 0.45, {1, 0.95, 0.6, 0.55 * glow}, {1, 0.8, 0.2, 0});
    cairo_fill(cr);
    // three pairs slide in from the left one after the other
    for (int p = 0; p < 3; ++p) {
        // Pair p starts after frame 2p and takes four frames. The second is a quarter in at frame
        // 3 and complete at frame 6, the third is complete at frame 8.
        double appear = clamp01((i - p * 2) / 4.0);
        if (appear <= 0) continue;
        // A pair starts 160 to the left of its place and slows down as it arrives. A quarter of
        // the way through, easeOut gives 0.4375, which leaves 90 to go.
        double tx = w * 0.2 + p * 90, x = tx - (1 - easeOut(appear)) * 160;
        cairo_save(cr);
        // The two cards overlap, so they are drawn together into a group and faded as one. Fading
        // each separately would let the back card show through the front one.
        cairo_push_group(cr);
        miniCard(cr, x, h * 0.12, 62, 88, ranks[p], 3);
        miniCard(cr, x + 26, h * 0.16, 62, 88, ranks[p], 2);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, appear);
        cairo_restore(cr);
    }
    if (i >= 5) {
        // The word grows through 0.5, 0.7 and 0.9 in frames 5 to 7 and then sways around its full
        // size by up to 4 percent.
        double s = i < 8 ? 0.5 + (i - 5) * 0.2 : 1.0 + 0.04 * std::sin(i);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h * 0.8);
        cairo_scale(cr, s, s);
        drawText(cr, "连对", bannerText(54, rgb(0xffe14a), rgb(0x8a2a00)), 0, 0, 0.5, 0.5);
        cairo_restore(cr);
    }
    // a shine sweeping over at the end
    if (i >= 8) {
        // The slanted band moves on by 22 percent of the width per frame, from 10 percent in frame
        // 8 to 98 percent in frame 12.
        double sx = w * (0.1 + (i - 8) * 0.22);
        cairo_save(cr);
        cairo_move_to(cr, sx, 0);
        cairo_line_to(cr, sx + 30, 0);
        cairo_line_to(cr, sx - 30, h);
        cairo_line_to(cr, sx - 60, h);
        cairo_close_path(cr);
        setColour(cr, {1, 1, 1, 0.35});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// --- spring --------------------------------------------------------------------------------

void blossom(cairo_t* cr, double cx, double cy, double r, double open, Rgba petal) {
    for (int k = 0; k < 5; ++k) {
        // Subtracting a quarter turn puts the first petal straight up, as y grows downwards.
        double a = k * 2 * M_PI / 5 - M_PI / 2;
        // Distance and size of the petals both grow with open, so they unfold from the middle. The
        // added 1 keeps a barely open petal visible.
        ellipse(cr, cx + std::cos(a) * r * 0.55 * open, cy + std::sin(a) * r * 0.55 * open, r * 0.45 * open + 1,
                r * 0.45 * open + 1);
        setColour(cr, petal);
        cairo_fill(cr);
    }
    // The heart has its full size from the start and is drawn last, so a bud that is just opening
    // shows little else. At r = 20 and open 0.1 the heart's radius is 4.4 and a petal's 1.9.
    ellipse(cr, cx, cy, r * 0.22, r * 0.22);
    setColour(cr, rgb(0xffd23a));
    cairo_fill(cr);
}

void drawSpringFrame(cairo_t* cr, int w, int h, int i) {
    double t = i / 11.0;
    // a green bough across the top with blossoms opening
    cairo_move_to(cr, 0, h * 0.3);
    cairo_curve_to(cr, w * 0.3, h * 0.05, w * 0.6, h * 0.2, w, h * 0.08);
    setColour(cr, rgb(0x6a4a2a));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // The seed is the same for all frames, so each blossom and petal keeps its own numbers and
    // moves only through i and t.
    Rand rnd{99};
    for (int k = 0; k < 8; ++k) {
        // The random number is taken even when the blossom is still closed and not drawn. Moving
        // this behind the check below would shift the numbers of the petals from frame to frame
        // and make them jump.
        double x = w * (0.08 + k * 0.12), y = h * (0.2 - 0.06 * std::sin(k * 1.3)) + rnd.next() * 10;
        // Each blossom starts 0.6 frames after the one before and needs five frames. The last one
        // begins at 4.2 and is fully open after 9.2, before the final frame 11.
        double open = clamp01((i - k * 0.6) / 5.0);
        if (open > 0) blossom(cr, x, y, 20, open, k % 2 ? rgb(0xff8fb0) : rgb(0xffb8cc));
    }
    // falling petals
    for (int k = 0; k < 12; ++k) {
        // A petal sinks by 160 over the whole animation. The remainder wraps it round within the
        // lower three quarters of the picture, so one that leaves at the bottom comes back just
        // under the bough.
        double x = rnd.next() * w, y = h * 0.25 + std::fmod(rnd.next() * h + t * 160, h * 0.75);
        ellipse(cr, x, y, 5, 3);
        setColour(cr, {1, 0.6, 0.72, 0.85});
        cairo_fill(cr);
    }
    // The word grows from 0.4 to 1.0 over frames 0 to 3 and then sways by up to 5 percent.
    double s = i < 4 ? 0.4 + i * 0.2 : 1.0 + 0.05 * std::sin(i * 1.1);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h * 0.6);
    cairo_scale(cr, s, s);
    drawText(cr, "春天", bannerText(80, rgb(0xff6a8a), rgb(0xffffff)), 0, 0, 0.5, 0.5);
    cairo_restore(cr);
}

// --- lost game: leaves in the wind ---------------------------------------------------------

void leaf(cairo_t* cr, double x, double y, double size, double angle, Rgba c) {
    cairo_save(cr);
    // Moving first and rotating second turns the leaf about its own middle. The shape is two
    // curves between the tips at -size and size.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -size, 0);
    cairo_curve_to(cr, -size * 0.4, -size * 0.6, size * 0.4, -size * 0.6, size, 0);
    cairo_curve_to(cr, size * 0.4, size * 0.6, -size * 0.4, size * 0.6, -size, 0);
    setColour(cr, c);
    cairo_fill(cr);
    // The fill has cleared the outline, so this starts a new path for the vein from tip to tip.
    cairo_move_to(cr, -size, 0);
    cairo_line_to(cr, size, 0);
    setColour(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawLeafFrame(cairo_t* cr, int w, int h, int i) {
    const uint32_t colours[3] = {0xd8902a, 0xb8562a, 0xc8a83a};
    // A fixed seed gives every leaf the same start, sway and size in each frame. Each pass takes
    // exactly four numbers, which keeps leaf k on its own numbers.
    Rand rnd{5};
    for (int k = 0; k < 9; ++k) {
        double x0 = rnd.next() * w, y0 = rnd.next() * h * 0.4, sway = rnd.next() * 2 * M_PI;
        double fall = (i / 10.0 + k / 9.0);
        // Only the fraction is kept, so a leaf that has reached the bottom starts again at the
        // top. Leaf 3 in frame 8 has 0.8 + 0.333 = 1.133 and is therefore at 0.133 of its fall.
        // The k / 9 spreads the leaves over the whole fall.
        fall -= std::floor(fall);
        // The wind carries a leaf half the width to the right during its fall, and one that passes
        // the right edge comes back in at the left.
        double x = std::fmod(x0 + fall * w * 0.5, w * 1.0), y = y0 + fall * h * 0.6;
        leaf(cr, x + 10 * std::sin(sway + i), y, 12 + rnd.next() * 8, sway + i * 0.5, rgb(colours[k % 3], 0.95));
    }
}

// --- the straight's skeleton --------------------------------------------------------------


std::string skeletonJson() {
    // Five cards fly in from the left one after another and fan out; the word drops in over
    // them with a shine, and all of it fades out before 1.2 s.
    std::ostringstream s;
    // The JSON is put together by hand, so commas are the thing to watch: every list written by a
    // loop is followed by a further entry, which is why each turn may end with a comma.
    s << "{\n  \"format\": \"ddz-skeleton\",\n  \"version\": 1,\n  \"size\": [620, 300],\n  \"bones\": [\n"
      << "    { \"name\": \"root\" },\n";
    // The middle card is the zero point: cards 0 to 4 stand at -144, -72, 0, 72 and 144 and lean
    // by -12 to 12 degrees. The landing keys below use the same formulas and have to change along
    // with these.
    for (int k = 0; k < 5; ++k)
        s << "    { \"name\": \"card" << k << "\", \"parent\": \"root\", \"position\": [" << (k - 2) * 72 << ", 20], \"rotation\": "
          << (k - 2) * 6 << " },\n";
    // The shine hangs on the word, so its positions are relative to the word and it takes part in
    // the word's scaling.
    s << "    { \"name\": \"word\", \"parent\": \"root\", \"position\": [0, -70] },\n"
      << "    { \"name\": \"shine\", \"parent\": \"word\", \"position\": [-200, 0] }\n  ],\n";
    s << "  \"parts\": [\n";
    // The region names must match the frame names that addAnimations puts into the atlas, or the
    // parts would have no picture.
    for (int k = 0; k < 5; ++k) s << "    { \"bone\": \"card" << k << "\", \"region\": \"straight_card" << k << ".png\" },\n";
    s << "    { \"bone\": \"word\", \"region\": \"straight_word.png\" },\n"
      << "    { \"bone\": \"shine\", \"region\": \"straight_shine.png\", \"blend\": \"add\" }\n  ],\n";
    s << "  \"animations\": {\n    \"animation\": {\n      \"duration\": 1.2,\n      \"bones\": {\n";
    for (int k = 0; k < 5; ++k) {
        // Each card leaves 0.08 s after the one before and flies for 0.25 s. The last leaves at
        // 0.32 and lands at 0.57, well before the hand spreads further and fades from 0.95 on.
        // Until t0 a card waits unseen at the left, held there by two equal keys.
        double t0 = k * 0.08, t1 = t0 + 0.25;
        s << "        \"card" << k << "\": [\n"
          << "          { \"time\": 0, \"position\": [-420, 20], \"rotation\": -30, \"opacity\": 0 },\n"
          << "          { \"time\": " << t0 << ", \"position\": [-420, 20], \"rotation\": -30, \"opacity\": 0 },\n"
          << "          { \"time\": " << t1 << ", \"position\": [" << (k - 2) * 72 << ", 20], \"rotation\": " << (k - 2) * 6
          << ", \"opacity\": 255 },\n"
          << "          { \"time\": 0.95, \"position\": [" << (k - 2) * 76 << ", 24], \"opacity\": 255 },\n"
          << "          { \"time\": 1.2, \"position\": [" << (k - 2) * 80 << ", 28], \"opacity\": 0 }\n"
          << "        ],\n";
    }
    // The word stays hidden at 2.4 times its size until 0.4 s, drops to 0.9 and settles at 1.0, so
    // it seems to land with a bounce. The shine starts to cross it at 0.65, when it has come to
    // rest.
    s << "        \"word\": [\n"
      << "          { \"time\": 0, \"scale\": [2.4, 2.4], \"opacity\": 0 },\n"
      << "          { \"time\": 0.4, \"scale\": [2.4, 2.4], \"opacity\": 0 },\n"
      << "          { \"time\": 0.55, \"scale\": [0.9, 0.9], \"opacity\": 255 },\n"
      << "          { \"time\": 0.65, \"scale\": [1.0, 1.0] },\n"
      << "          { \"time\": 0.95, \"opacity\": 255 },\n"
      << "          { \"time\": 1.2, \"scale\": [1.1, 1.1], \"opacity\": 0 }\n"
      << "        ],\n"
      << "        \"shine\": [\n"
      << "          { \"time\": 0, \"position\": [-200, 0], \"opacity\": 0 },\n"
      << "          { \"time\": 0.6, \"position\": [-200, 0], \"opacity\": 0 },\n"
      << "          { \"time\": 0.65, \"opacity\": 200 },\n"
      << "          { \"time\": 0.95, \"position\": [200, 0], \"opacity\": 200 },\n"
      << "          { \"time\": 1.0, \"opacity\": 0 }\n"
      << "        ]\n      }\n    }\n  }\n}\n";
    return s.str();
}

// The straight's cards stand for whatever straight was played: their faces name no rank, only
// a suit (a small pip in the two corners where a rank would be, a large one in the middle).
void drawStraightCard(cairo_t* cr, int w, int h, int k) {
    // The card is smaller than its picture, 72 by 102 in 78 by 108, with the widest margin of 4 at
    // the bottom, so that the shadow has room.
    const double x = 3, y = 2, cw = w - 6, ch = h - 6;
    const int suit = k % 2 ? 3 : 2;
    softShadow(cr, w, h, [&](cairo_t* c) { roundRect(c, x, y, cw, ch, 8); }, 0, 2, 2, {0, 0, 0, 0.45});
    roundRect(cr, x, y, cw, ch, 6);
    setColour(cr, rgb(0xffffff));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x7a808c));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Set before the save below, this colour still holds after the restore and serves all three
    // pips.
    setColour(cr, suitColour(suit));
    suitPath(cr, suit, x + cw * 0.22, y + ch * 0.16, ch * 0.16);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, x + cw * 0.78, y + ch * 0.84);
    cairo_rotate(cr, M_PI);
    suitPath(cr, suit, 0, 0, ch * 0.16);
    // Cairo keeps a path as already transformed, so the restore takes back the rotation but not
    // the turned pip. The fill after it paints that pip upside down in the opposite corner.
    cairo_restore(cr);
    cairo_fill(cr);
    suitPath(cr, suit, x + cw / 2, y + ch / 2, ch * 0.42);
    cairo_fill(cr);
}

void drawStraightWord(cairo_t* cr, int w, int h) {
    // A corner radius of half the height turns the box into a pill. At a height of 90 the box is
    // 74 high and the radius 37.
    roundRect(cr, 10, 8, w - 20, h - 16, (h - 16) / 2.0);
    verticalGradient(cr, 8, h - 8, rgb(0x2a6ad8, 0.9), rgb(0x143a8a, 0.9));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0xffd36a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawText(cr, "顺子", bannerText(h * 0.55, rgb(0xffe14a), rgb(0x5a2a00)), w / 2.0, h / 2.0, 0.5, 0.5);
}

// A slanted band that is clear at both ends and brightest in the middle, so no hard edge shows
// while it moves. The skeleton blends it by adding, which lightens the word underneath instead of
// covering it.
void drawShine(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_move_to(cr, w * 0.3, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w * 0.7, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Registers one picture per frame number, named prefix, number and ".png". The drawing functions
// take the frame number as an extra argument, so each is wrapped in a function that has it built
// in. Function and number are captured by value, so the wrapper does not depend on the loop once
// it has been handed over.
template <class Fn>
void frames(Generator& gen, const std::string& atlas, const std::string& prefix, int count, int w, int h, Fn draw) {
    for (int i = 0; i < count; ++i)
        gen.addFrame(atlas, {prefix + std::to_string(i) + ".png", w, h, [draw, i](cairo_t* cr, int ww, int hh) { draw(cr, ww, hh, i); }, {}});
}

}  // namespace

void addAnimations(Generator& gen) {
    // The frame counts belong together with the drawing functions, which divide by fixed numbers
    // to get their progress. The 26 here matches 8 frames of falling and 18 of blast; changing a
    // count alone would cut an animation short or run it past its end.
    frames(gen, "action_bomb/action_bomb0.plist", "spr_action_bomb_", 26, 340, 340, drawBombFrame);
    frames(gen, "action_rocket/action_rocket0.plist", "spr_action_rocket_", 3, 120, 300, drawRocketFrame);
    frames(gen, "action_plane/action_plane0.plist", "spr_action_plane_", 4, 360, 200, drawPlaneFrame);
    frames(gen, "action_dbLine/action_dbLine0.plist", "spr_action_dbLine_", 13, 420, 230, drawPairLineFrame);
    frames(gen, "action_spring/action_spring0.plist", "spr_action_spring_", 12, 460, 260, drawSpringFrame);
    frames(gen, "action_wind_leaf/action_wind_leaf.plist", "action_wind_leaf_", 10, 320, 320, drawLeafFrame);

    // The straight is not drawn frame by frame. Its parts go into one atlas and the skeleton moves
    // them.
    const std::string atlas = "action_straight/skeleton.atlas";
    for (int k = 0; k < 5; ++k)
        gen.addFrame(atlas, {"straight_card" + std::to_string(k) + ".png", 78, 108,
                             [k](cairo_t* cr, int w, int h) { drawStraightCard(cr, w, h, k); }, {}});
    gen.addFrame(atlas, {"straight_word.png", 240, 90, drawStraightWord, {}});
    gen.addFrame(atlas, {"straight_shine.png", 80, 90, drawShine, {}});
    // The text is built once and used both as the entry's content and by the function that writes
    // it, so the two cannot differ. The function holds its own copy because the local string ends
    // with this call.
    const std::string json = skeletonJson();
    gen.addFiles({"action_straight/skeleton.json", {"action_straight/skeleton.json"}, json,
                  [json](const std::string& out) { return writeText(out + "/action_straight/skeleton.json", json); }});
}

}  // namespace art
