// The card atlas: 54 faces, 54 small cards, the back and the landlord mark.
//
// A code is rank * 4 + suit (rank 0 the three ... 11 the ace, 12 the two; suit 0 diamonds,
// 1 clubs, 2 hearts, 3 spades); 52 is the small joker and 53 the big joker.

#include <cmath>
#include <string>

#include "tools/art/Art.h"

namespace art {
namespace {

// The body spans x 3 to 121 and y 2 to 162 of the frame. The bottom margin of 6 is the widest
// because the shadow falls downwards.
constexpr int kCardW = 124, kCardH = 168;  // frame, shadow margin included
constexpr double kBodyX = 3, kBodyY = 2, kBodyW = 118, kBodyH = 160, kRadius = 10;
constexpr int kSmallW = 40, kSmallH = 54;

// Indexed by code / 4, so code 31 gives "10", the only entry of two characters. Jokers have no
// entry here.
const char* const kRanks[13] = {"3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2"};

const Rgba kRed = rgb(0xd0142c);
const Rgba kBlack = rgb(0x1a1a22);
const Rgba kGold = rgb(0xe0a526);

}  // namespace

bool suitIsRed(int suit) { return suit == 0 || suit == 2; }
Rgba suitColour(int suit) { return suitIsRed(suit) ? kRed : kBlack; }

// Points are scaled by half the height, so one shape serves the 12 unit chest mark and the 58 unit
// ace alike. A diamond of size 24 reaches 12 up and down but 9.36 to each side. The path is added
// without being filled, and a suit other than 0, 2 or 3 comes out as a club.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
    double s = size / 2;  // half height
    cairo_new_sub_path(cr);
    switch (suit) {
    case 0:  // diamond
        cairo_move_to(cr, cx, cy - s);
        cairo_curve_to(cr, cx + s * 0.35, cy - s * 0.45, cx + s * 0.55, cy - s * 0.2, cx + s * 0.78, cy);
        cairo_curve_to(cr, cx + s * 0.55, cy + s * 0.2, cx + s * 0.35, cy + s * 0.45, cx, cy + s);
        cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.45, cx - s * 0.55, cy + s * 0.2, cx - s * 0.78, cy);
        cairo_curve_to(cr, cx - s * 0.55, cy - s * 0.2, cx - s * 0.35, cy - s * 0.45, cx, cy - s);
        cairo_close_path(cr);
        break;
    case 2:  // heart
        // Starts at the lower tip, climbs the left lobe to the notch at the top, and comes back
        // down the right lobe as its mirror.
        cairo_move_to(cr, cx, cy + s);
        cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.55, cx - s, cy + s * 0.15, cx - s, cy - s * 0.38);
        cairo_curve_to(cr, cx - s, cy - s * 0.85, cx - s * 0.45, cy - s * 1.02, cx, cy - s * 0.55);
        cairo_curve_to(cr, cx + s * 0.45, cy - s * 1.02, cx + s, cy - s * 0.85, cx + s, cy - s * 0.38);
        cairo_curve_to(cr, cx + s, cy + s * 0.15, cx + s * 0.3, cy + s * 0.55, cx, cy + s);
        cairo_close_path(cr);
        break;
    case 3:  // spade: an upside-down heart with a stem
        cairo_move_to(cr, cx, cy - s);
        cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.55, cx - s, cy - s * 0.2, cx - s, cy + s * 0.25);
        // The lobe ends 0.08 left of the centre, where the stem begins and flares out to its foot.
        // The right side mirrors this.
        cairo_curve_to(cr, cx - s, cy + s * 0.7, cx - s * 0.4, cy + s * 0.8, cx - s * 0.08, cy + s * 0.45);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.75, cx - s * 0.25, cy + s * 0.92, cx - s * 0.45, cy + s);
        cairo_line_to(cr, cx + s * 0.45, cy + s);
        cairo_curve_to(cr, cx + s * 0.25, cy + s * 0.92, cx + s * 0.1, cy + s * 0.75, cx + s * 0.08, cy + s * 0.45);
        cairo_curve_to(cr, cx + s * 0.4, cy + s * 0.8, cx + s, cy + s * 0.7, cx + s, cy + s * 0.25);
        cairo_curve_to(cr, cx + s, cy - s * 0.2, cx + s * 0.3, cy - s * 0.55, cx, cy - s);
        cairo_close_path(cr);
        break;
    default: {  // club: three balls and a stem
        double r = s * 0.42;
        // Each ball opens its own sub-path, as cairo_arc would otherwise draw a line from the end
        // of the previous ball.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - s * 0.48, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - s * 0.5, cy + s * 0.1, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 0.5, cy + s * 0.1, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.12, cy);
        cairo_curve_to(cr, cx - s * 0.12, cy + s * 0.6, cx - s * 0.25, cy + s * 0.9, cx - s * 0.45, cy + s);
        cairo_line_to(cr, cx + s * 0.45, cy + s);
        cairo_curve_to(cr, cx + s * 0.25, cy + s * 0.9, cx + s * 0.12, cy + s * 0.6, cx + s * 0.12, cy);
        cairo_close_path(cr);
        break;
    }
    }
}

namespace {

void cardBodyPath(cairo_t* cr) { roundRect(cr, kBodyX, kBodyY, kBodyW, kBodyH, kRadius); }

// White card body with a soft shadow and a thin border.
void drawBody(cairo_t* cr, int w, int h, Rgba face = rgb(0xffffff), Rgba edge = rgb(0xfdf8ee)) {
    // Painted before the body, which then covers the shadow except for the rim that shows around
    // it.
    softShadow(cr, w, h, cardBodyPath, 0, 2, 2, {0, 0, 0, 0.45});
    cardBodyPath(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kBodyY, 0, kBodyY + kBodyH);
    // Just the red, green and blue of face and edge are used; the body stays opaque even if they
    // carry an alpha.
    cairo_pattern_add_color_stop_rgba(p, 0, face.r, face.g, face.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, 1);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x8a8f9a));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void fillSuit(cairo_t* cr, int suit, double cx, double cy, double size, bool flip = false) {
    cairo_save(cr);
    if (flip) {
        // Moves the centre to the origin, turns half a circle and moves back, so the mark keeps
        // its place but stands on its head. The path has to be added while this turn is in force.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, M_PI);
        cairo_translate(cr, -cx, -cy);
    }
    suitPath(cr, suit, cx, cy, size);
    setColour(cr, suitColour(suit));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The narrow family and the 2 pixel tightening go together; callers ask for them when a rank has
// two characters, which is the ten.
TextStyle rankStyle(Rgba colour, double size, bool condensed) {
    TextStyle t;
    t.family = condensed ? "DejaVu Sans Condensed" : "DejaVu Sans";
    t.size = size;
    t.bold = true;
    t.fill = colour;
    t.letterSpacing = condensed ? -2 : 0;
    return t;
}

// The corner index, rank above suit, in the strip a fanned hand leaves visible.
void drawIndex(cairo_t* cr, int rank, int suit) {
    const std::string r = kRanks[rank];
    // Rank and suit share a column centred at x 22. The rank is centred at y 26 and the suit spans
    // y 46 to 70.
    double cx = kBodyX + 19;
    drawText(cr, r, rankStyle(suitColour(suit), r.size() > 1 ? 30 : 34, r.size() > 1), cx, kBodyY + 24, 0.5, 0.5);
    fillSuit(cr, suit, cx, kBodyY + 56, 24);
}

// Pip positions in the central field (fractions of its width and height).
struct Pip {
    double x, y;
};

// Lists the pips in rows from the top. The seven is the one layout that is uneven from top to
// bottom: its centre pip at 0.3 has no partner at 0.7. A count without a case gives a single pip
// in the middle.
std::vector<Pip> pipsFor(int count) {
    const double L = 0.22, C = 0.5, R = 0.78;
    switch (count) {
    case 2: return {{C, 0.1}, {C, 0.9}};
    case 3: return {{C, 0.1}, {C, 0.5}, {C, 0.9}};
    case 4: return {{L, 0.1}, {R, 0.1}, {L, 0.9}, {R, 0.9}};
    case 5: return {{L, 0.1}, {R, 0.1}, {C, 0.5}, {L, 0.9}, {R, 0.9}};
    case 6: return {{L, 0.1}, {R, 0.1}, {L, 0.5}, {R, 0.5}, {L, 0.9}, {R, 0.9}};
    case 7: return {{L, 0.1}, {R, 0.1}, {C, 0.3}, {L, 0.5}, {R, 0.5}, {L, 0.9}, {R, 0.9}};
    case 8: return {{L, 0.1}, {R, 0.1}, {C, 0.3}, {L, 0.5}, {R, 0.5}, {C, 0.7}, {L, 0.9}, {R, 0.9}};
    case 9: return {{L, 0.1}, {R, 0.1}, {L, 0.366}, {R, 0.366}, {C, 0.5}, {L, 0.633}, {R, 0.633}, {L, 0.9}, {R, 0.9}};
    case 10:
        // The centre pips lie halfway between two outer rows: 0.233 between 0.1 and 0.366, and
        // 0.766 between 0.633 and 0.9.
        return {{L, 0.1}, {R, 0.1}, {C, 0.233}, {L, 0.366}, {R, 0.366}, {L, 0.633}, {R, 0.633}, {C, 0.766}, {L, 0.9}, {R, 0.9}};
    default: return {{C, 0.5}};
    }
}

void drawPips(cairo_t* cr, int rank, int suit) {
    // Ranks 0 to 7 map to 3 to 10. Jacks, queens, kings and aces are drawn by other functions and
    // do not reach this line.
    int value = rank == 12 ? 2 : rank + 3;  // the two shows two pips
    // The field sits right of the index column so the corner stays readable.
    double fx = kBodyX + 44, fy = kBodyY + 16, fw = kBodyW - 54, fh = kBodyH - 32;
    // The field stays 64 by 128 units, so more pips have to be smaller ones.
    double size = value >= 9 ? 20 : value >= 7 ? 23 : 26;
    // Pips in the lower half are turned over, as on printed cards, and the limit of 0.55 keeps the
    // middle row at 0.5 upright. A pip at (0.22, 0.1) lands at x 61.08, y 30.8.
    for (const Pip& p : pipsFor(value)) fillSuit(cr, suit, fx + p.x * fw, fy + p.y * fh, size, p.y > 0.55);
}

void drawAce(cairo_t* cr, int suit) {
    // The centre is moved 8 to the right, to x 70, which keeps the large mark away from the index
    // column.
    double cx = kBodyX + kBodyW / 2 + 8, cy = kBodyY + kBodyH / 2;
    if (suit == 3) {  // the ace of spades is the ornate one
        cairo_save(cr);
        ellipse(cr, cx, cy, 38, 38);
        setColour(cr, rgb(0xf4e3b5));
        cairo_fill_preserve(cr);
        setColour(cr, kGold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
        fillSuit(cr, suit, cx, cy, 54);
        return;
    }
    fillSuit(cr, suit, cx, cy, 58);
}

// J, Q and K: a framed double-headed figure in the suit's colours.
void drawFigure(cairo_t* cr, int rank, int suit) {
    // The frame runs from x 39 to 111 and from y 14 to 150, to the right of the index column. The
    // figure's parts are placed from its centre at x 75, y 82.
    const double fx = kBodyX + 36, fy = kBodyY + 12, fw = kBodyW - 46, fh = kBodyH - 24;
    Rgba main = suitColour(suit);
    Rgba robe = suitIsRed(suit) ? rgb(0xc8283c) : rgb(0x27408b);
    Rgba trim = kGold;
    // frame
    cairo_save(cr);
    roundRect(cr, fx, fy, fw, fh, 6);
    verticalGradient(cr, fy, fy + fh, rgb(0xfff6dc), rgb(0xf3dfae));
    cairo_fill_preserve(cr);
    setColour(cr, main);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Stroking cleared the path, so it is added again for the clip. The clip trims the robe, which
    // reaches 2 units past both sides of the frame.
    roundRect(cr, fx, fy, fw, fh, 6);
    cairo_clip(cr);
    double cx = fx + fw / 2, mid = fy + fh / 2;
    // Draws the same bust twice, the second time turned half a circle about the frame's centre.
    // The parts lie above mid, so the halves meet at the middle line without covering each other.
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        if (half == 1) {
            cairo_translate(cr, cx, mid);
            cairo_rotate(cr, M_PI);
            cairo_translate(cr, -cx, -mid);
        }
        // shoulders and robe
        cairo_move_to(cr, fx - 2, mid);
        cairo_curve_to(cr, fx + 2, mid - 22, cx - 20, mid - 26, cx, mid - 26);
        cairo_curve_to(cr, cx + 20, mid - 26, fx + fw - 2, mid - 22, fx + fw + 2, mid);
        cairo_close_path(cr);
        setColour(cr, robe);
        cairo_fill(cr);
        // collar trim
        cairo_move_to(cr, cx - 14, mid - 25);
        cairo_line_to(cr, cx, mid - 8);
        cairo_line_to(cr, cx + 14, mid - 25);
        setColour(cr, trim);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // suit on the chest
        fillSuit(cr, suit, cx + fw * 0.28, mid - 12, 12);
        // face
        double hy = mid - 42;
        // The head's centre is 42 above the middle line, at y 40. Hair, hats and beard are placed
        // from hy too, so changing it moves the whole head.
        ellipse(cr, cx, hy, 12, 14);
        setColour(cr, rgb(0xf8d7b0));
        cairo_fill_preserve(cr);
        setColour(cr, rgb(0x7a4a2a));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // eyes and mouth
        setColour(cr, rgb(0x2a1a10));
        ellipse(cr, cx - 4.5, hy - 1, 1.4, 1.8);
        ellipse(cr, cx + 4.5, hy - 1, 1.4, 1.8);
        cairo_fill(cr);
        // The mouth is stroked in the colour set for the eyes, as a fill leaves the source in
        // place.
        cairo_move_to(cr, cx - 4, hy + 6);
        cairo_curve_to(cr, cx - 2, hy + 8, cx + 2, hy + 8, cx + 4, hy + 6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Codes 40 to 43 come here. The headgear is painted after the face so that it overlaps the
        // forehead.
        if (rank == 10) {  // king: beard and a tall crown
            // The lower curve goes out and the upper one comes back, which leaves a crescent; the
            // fill closes the shape.
            cairo_move_to(cr, cx - 11, hy + 3);
            cairo_curve_to(cr, cx - 10, hy + 18, cx + 10, hy + 18, cx + 11, hy + 3);
            cairo_curve_to(cr, cx + 6, hy + 10, cx - 6, hy + 10, cx - 11, hy + 3);
            setColour(cr, rgb(0x8a5a2a));
            cairo_fill(cr);
            cairo_move_to(cr, cx - 13, hy - 11);
            cairo_line_to(cr, cx - 14, hy - 27);
            cairo_line_to(cr, cx - 7, hy - 19);
            cairo_line_to(cr, cx, hy - 30);
            cairo_line_to(cr, cx + 7, hy - 19);
            cairo_line_to(cr, cx + 14, hy - 27);
            cairo_line_to(cr, cx + 13, hy - 11);
            cairo_close_path(cr);
            setColour(cr, trim);
            cairo_fill_preserve(cr);
            setColour(cr, darker(trim, 0.4));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            setColour(cr, kRed);
            ellipse(cr, cx, hy - 16, 2.2, 2.2);
            cairo_fill(cr);
        } else if (rank == 9) {  // queen: long hair and a tiara
            // Two closed locks in one path, the right one mirroring the left, so a single fill
            // paints both.
            cairo_move_to(cr, cx - 13, hy - 4);
            cairo_curve_to(cr, cx - 18, hy + 10, cx - 16, hy + 18, cx - 10, hy + 20);
            cairo_line_to(cr, cx - 10, hy + 2);
            cairo_close_path(cr);
            cairo_move_to(cr, cx + 13, hy - 4);
            cairo_curve_to(cr, cx + 18, hy + 10, cx + 16, hy + 18, cx + 10, hy + 20);
            cairo_line_to(cr, cx + 10, hy + 2);
            cairo_close_path(cr);
            setColour(cr, rgb(0x3a2414));
            cairo_fill(cr);
            // With y pointing down, the arc from pi to 2 pi is the upper half of the circle. The
            // fill closes it with a straight line at hy - 6, just above the eyes.
            cairo_arc(cr, cx, hy - 6, 13, M_PI, 2 * M_PI);
            setColour(cr, rgb(0x3a2414));
            cairo_fill(cr);
            star(cr, cx, hy - 20, 7, 3, 5);
            setColour(cr, trim);
            cairo_fill(cr);
            // Steps from -1 to 1, so one dot lands on each side of the star, in the colour already
            // set.
            for (int k = -1; k <= 1; k += 2) {
                ellipse(cr, cx + k * 8, hy - 16, 2.2, 2.2);
                cairo_fill(cr);
            }
        } else {  // jack: a feathered cap
            // Cap, band and feather are painted in this order, so the band covers the cap's lower
            // edge and the feather lies on top.
            cairo_move_to(cr, cx - 14, hy - 8);
            cairo_curve_to(cr, cx - 12, hy - 24, cx + 12, hy - 24, cx + 14, hy - 8);
            cairo_close_path(cr);
            setColour(cr, robe);
            cairo_fill(cr);
            cairo_move_to(cr, cx - 15, hy - 8);
            cairo_line_to(cr, cx + 15, hy - 8);
            setColour(cr, trim);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + 6, hy - 18);
            cairo_curve_to(cr, cx + 16, hy - 34, cx + 26, hy - 30, cx + 28, hy - 26);
            cairo_curve_to(cr, cx + 20, hy - 26, cx + 14, hy - 20, cx + 8, hy - 14);
            setColour(cr, rgb(0x2e8b57));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // the dividing line
    cairo_move_to(cr, fx, mid);
    cairo_line_to(cr, fx + fw, mid);
    setColour(cr, darker(trim, 0.2));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the big letter, watermark-like, in the corner of the frame
    TextStyle big = rankStyle(mix(main, {1, 1, 1, 1}, 0.1), 22, false);
    big.family = "DejaVu Serif";
    // Drawn once and upright, centred at x 101, y 28, with a tenth of white mixed into the suit's
    // colour.
    drawText(cr, kRanks[rank], big, fx + fw - 10, fy + 14, 0.5, 0.5);
}

// The jokers: the big one a crowned sun in red and gold, the small one a crescent moon in
// slate; each has its name written down the corner in Chinese.
void drawJoker(cairo_t* cr, bool big) {
    Rgba ink = big ? kRed : rgb(0x2b3245);
    // the name in the corner, one character above the other
    TextStyle t;
    t.family = "WenQuanYi Micro Hei";
    t.size = 27;
    t.bold = true;
    t.fill = ink;
    const char* first = big ? "大" : "小";
    // Uses the same column, x 22, as the rank and suit of a plain card, so a joker can also be
    // told apart in a fanned hand.
    drawText(cr, first, t, kBodyX + 19, kBodyY + 22, 0.5, 0.5);
    drawText(cr, "王", t, kBodyX + 19, kBodyY + 54, 0.5, 0.5);
    TextStyle small = t;
    small.family = "DejaVu Sans Condensed";
    small.size = 11;
    const char* letters = "JOKER";
    for (int i = 0; i < 5; ++i)
        drawText(cr, std::string(1, letters[i]), small, kBodyX + 19, kBodyY + 80 + i * 13, 0.5, 0.5);

    double cx = kBodyX + kBodyW / 2 + 12, cy = kBodyY + kBodyH / 2 + 4;
    if (big) {
        // rays
        star(cr, cx, cy, 42, 24, 12);
        radialGradient(cr, cx, cy, 42, rgb(0xffd34d), rgb(0xf08a1c));
        cairo_fill(cr);
        // The disc has the star's inner radius of 24, so just the twelve points show around it as
        // rays.
        ellipse(cr, cx, cy, 24, 24);
        // The light centre is moved 6 up and left. The far edge of the disc lies beyond the
        // gradient's radius of 28, where the darker colour carries on.
        radialGradient(cr, cx - 6, cy - 6, 28, rgb(0xfff1b0), rgb(0xf5b82a));
        cairo_fill_preserve(cr);
        setColour(cr, rgb(0xb5651d));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // a smiling face
        setColour(cr, rgb(0x5a2a0a));
        ellipse(cr, cx - 8, cy - 4, 2.5, 3.2);
        ellipse(cr, cx + 8, cy - 4, 2.5, 3.2);
        cairo_fill(cr);
        cairo_move_to(cr, cx - 10, cy + 6);
        cairo_curve_to(cr, cx - 5, cy + 13, cx + 5, cy + 13, cx + 10, cy + 6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // crown on top
        double ty = cy - 40;
        // The crown is placed from ty, 40 above the centre. Its base at cy - 26 sits just over the
        // disc's top at cy - 24.
        cairo_move_to(cr, cx - 18, ty + 14);
        cairo_line_to(cr, cx - 20, ty - 4);
        cairo_line_to(cr, cx - 9, ty + 6);
        cairo_line_to(cr, cx, ty - 10);
        cairo_line_to(cr, cx + 9, ty + 6);
        cairo_line_to(cr, cx + 20, ty - 4);
        cairo_line_to(cr, cx + 18, ty + 14);
        cairo_close_path(cr);
        setColour(cr, kRed);
        cairo_fill_preserve(cr);
        setColour(cr, rgb(0x7a0a16));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        for (int k = -1; k <= 1; ++k) {
            ellipse(cr, cx + k * 10, ty + 9, 2, 2);
            setColour(cr, rgb(0xffe27a));
            cairo_fill(cr);
        }
    } else {
        // a crescent moon with a sleepy face and two small stars
        cairo_save(cr);
        ellipse(cr, cx, cy, 36, 36);
        ellipse(cr, cx + 16, cy - 10, 31, 31);
        // Under the even-odd rule the area shared by both circles drops out. The rule has to be
        // set before the clip is taken.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        // Filling the large circle alone paints its part outside the small one, which is the
        // crescent. The part of the small circle that sticks out is not painted here.
        ellipse(cr, cx, cy, 36, 36);
        radialGradient(cr, cx - 12, cy, 40, rgb(0xb8c4dc), rgb(0x4a5775));
        cairo_fill(cr);
        cairo_restore(cr);
        // the outline: both circles stroked twice as wide, clipped to the crescent
        cairo_save(cr);
        ellipse(cr, cx, cy, 36, 36);
        ellipse(cr, cx + 16, cy - 10, 31, 31);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        ellipse(cr, cx, cy, 36, 36);
        ellipse(cr, cx + 16, cy - 10, 31, 31);
        setColour(cr, rgb(0x232a3c));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_restore(cr);
        setColour(cr, rgb(0x232a3c));
        cairo_move_to(cr, cx - 24, cy + 4);
        // The control points lie below both ends, so the line sags like a closed eyelid.
        cairo_curve_to(cr, cx - 21, cy + 8, cx - 16, cy + 8, cx - 13, cy + 5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        star(cr, cx + 28, cy + 30, 8, 3.5, 5);
        star(cr, cx + 30, cy - 34, 5, 2.2, 5);
        setColour(cr, rgb(0x4a5775));
        cairo_fill(cr);
    }
}

// Paints the body first, then the face: code 42 splits into rank 10 and suit 2, the king of
// hearts. Here w and h size the shadow layer, while the rest is placed by the constants above, so
// the frame has to be kCardW by kCardH.
void drawFace(cairo_t* cr, int w, int h, int code) {
    drawBody(cr, w, h);
    // Jokers must leave before the split into rank and suit, since 52 / 4 is 13 and kRanks ends at
    // index 12.
    if (code >= 52) {
        drawJoker(cr, code == 53);
        return;
    }
    int rank = code / 4, suit = code % 4;
    drawIndex(cr, rank, suit);
    // Ranks 8 to 10 are the jack, queen and king and 11 is the ace. That leaves 0 to 7 and 12 for
    // the pips.
    if (rank >= 8 && rank <= 10)
        drawFigure(cr, rank, suit);
    else if (rank == 11)
        drawAce(cr, suit);
    else
        drawPips(cr, rank, suit);
}

// A deep red back with a gold lattice and a round emblem.
void drawBack(cairo_t* cr, int w, int h) {
    drawBody(cr, w, h);
    const double inset = 6;
    // The red panel measures 106 by 148, so 6 units of the card body stay visible as a rim.
    double x = kBodyX + inset, y = kBodyY + inset, bw = kBodyW - 2 * inset, bh = kBodyH - 2 * inset;
    cairo_save(cr);
    roundRect(cr, x, y, bw, bh, kRadius - 4);
    verticalGradient(cr, y, y + bh, rgb(0xb3122a), rgb(0x7c0a1c));
    cairo_fill_preserve(cr);
    // The clip takes the path kept by the fill, which lets the lattice lines below run past the
    // panel's edges.
    cairo_clip(cr);
    setColour(cr, rgb(0xf2c14e, 0.45));
    cairo_set_line_width(cr, 1.2);
    // Each step adds one falling and one rising line at 45 degrees, as both go bh across and bh
    // down or up. Starting at -bh brings in lines that begin left of the panel but cross it
    // further along.
    for (double d = -bh; d < bw + bh; d += 12) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d + bh, y + bh);
        cairo_move_to(cr, x + d, y + bh);
        cairo_line_to(cr, x + d + bh, y);
    }
    cairo_stroke(cr);
    // small dots at lattice crossings
    setColour(cr, rgb(0xf2c14e, 0.6));
    for (double yy = y; yy <= y + bh; yy += 12)
        for (double xx = x + std::fmod(yy - y, 12.0); xx <= x + bw; xx += 12) {
            ellipse(cr, xx, yy, 1.1, 1.1);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    // The clip has ended, so the full 2 units of the gold edge show rather than the inner half.
    roundRect(cr, x, y, bw, bh, kRadius - 4);
    setColour(cr, rgb(0xf2c14e));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    double cx = kBodyX + kBodyW / 2, cy = kBodyY + kBodyH / 2;
    // The emblem is opaque and painted last, so the lattice does not show through behind the
    // character.
    ellipse(cr, cx, cy, 27, 27);
    radialGradient(cr, cx - 6, cy - 6, 30, rgb(0xffe08a), rgb(0xd39a22));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x7c0a1c));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle t;
    t.size = 30;
    t.fill = rgb(0x9c0e22);
    drawText(cr, "斗", t, cx, cy, 0.5, 0.5);
}

void drawSmall(cairo_t* cr, int w, int h, int code) {
    // One outline serves both shadow and face: 37 by 50 at (1.5, 1), which leaves 3 units below
    // for the shadow.
    auto path = [](cairo_t* c) { roundRect(c, 1.5, 1, kSmallW - 3, kSmallH - 4, 5); };
    softShadow(cr, w, h, path, 0, 1.5, 1, {0, 0, 0, 0.45});
    path(cr);
    setColour(cr, rgb(0xffffff));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x8a8f9a));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Jokers show two characters and no suit, and return before kRanks is read.
    if (code >= 52) {
        TextStyle t;
        t.size = 17;
        t.fill = code == 53 ? kRed : rgb(0x2b3245);
        drawText(cr, code == 53 ? "大" : "小", t, w / 2.0, 15, 0.5, 0.5);
        drawText(cr, "王", t, w / 2.0, 35, 0.5, 0.5);
        return;
    }
    int rank = code / 4, suit = code % 4;
    std::string r = kRanks[rank];
    // As in drawIndex, "10" is smaller and condensed. Rank and suit are stacked at y 15 and y 36
    // in the middle of the width.
    drawText(cr, r, rankStyle(suitColour(suit), r.size() > 1 ? 18 : 20, r.size() > 1), w / 2.0, 15, 0.5, 0.5);
    fillSuit(cr, suit, w / 2.0, 36, 16);
}

// The landlord mark on a card: a gold medallion with 地主.
void drawBossMark(cairo_t* cr, int w, int h) {
    // For the 46 by 46 frame r is 20, which leaves 3 units around the medallion for its shadow.
    double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 3;
    softShadow(cr, w, h, [&](cairo_t* c) { ellipse(c, cx, cy, r, r); }, 0, 1.5, 2, {0, 0, 0, 0.5});
    ellipse(cr, cx, cy, r, r);
    radialGradient(cr, cx - r / 3, cy - r / 3, r * 1.4, rgb(0xffe89a), rgb(0xd99a1c));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x8a4a08));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The red disc is 4 smaller in radius, so a gold ring stays visible around it.
    ellipse(cr, cx, cy, r - 4, r - 4);
    setColour(cr, rgb(0xb3122a));
    cairo_fill(cr);
    TextStyle t;
    // The text follows the radius, so r 20 gives a size of 15.6.
    t.size = r * 0.78;
    t.fill = rgb(0xffe27a);
    drawText(cr, "地主", t, cx, cy, 0.5, 0.5);
}

}  // namespace

// The frame name carries the code: 42 becomes "poke42.png" and "card42.png". Changing how codes
// are numbered changes which card each name shows.
void addCards(Generator& gen) {
    const std::string atlas = "cardList.plist";
    for (int code = 0; code < 54; ++code) {
        // The code is captured by value, so each frame keeps its own number after the loop has
        // moved on.
        gen.addFrame(atlas, {"poke" + std::to_string(code) + ".png", kCardW, kCardH,
                             [code](cairo_t* cr, int w, int h) { drawFace(cr, w, h, code); }, {}});
        gen.addFrame(atlas, {"card" + std::to_string(code) + ".png", kSmallW, kSmallH,
                             [code](cairo_t* cr, int w, int h) { drawSmall(cr, w, h, code); }, {}});
    }
    gen.addFrame(atlas, {"backbig.png", kCardW, kCardH, drawBack, {}});
    gen.addFrame(atlas, {"spr_dz_log.png", 46, 46, drawBossMark, {}});
}

}  // namespace art
