// Pictures the code names directly (beyond the cards and animations): the table's felt, the
// seats' heads, the talk bubbles, the result titles, the score level badges, the banner guard
// and the home scene's buttons.

#include <cmath>
#include <cstdint>

#include "tools/art/Art.h"

namespace art {

namespace {

// Draws a fixed set of table and home scene pictures with cairo and registers them with the
// Generator. addTableArt is the way in: it pairs names and sizes with drawing functions, which
// receive a width and height when they run later. Each drawing is built from back to front, so the
// order of the calls decides what covers what. Shapes with a shadow are kept as small path
// functions, because the path is needed once for the shadow and again for the fill.
const std::string kSprAtlas = "res/Resources/game_scene_spr/game_scene_spr0.plist";
const std::string kBtnAtlas = "res/Resources/game_scene_btn/game_scene_btn0.plist";

// A small deterministic generator for textures.
struct Noise {
    uint64_t s;
    double next() {
        // The multiplication is meant to wrap at 64 bits, which is well defined for unsigned
        // numbers.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 53 bits, as many as a double holds exactly, and divides by 2 to the
        // power 53. The result is at least 0 and always below 1.
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

void drawFelt(cairo_t* cr, int w, int h) {
    radialGradient(cr, w / 2.0, h * 0.45, std::hypot(w, h) * 0.6, rgb(0x2f9a55), rgb(0x0d4a2a));
    cairo_paint(cr);
    // woven speckle of the cloth
    Noise n{12345};
    // One speckle for every 40 pixels, so 1334 by 844 gives 28147. Each takes four numbers in a
    // fixed order (x, y, strength, light or dark) from a fixed seed, so adding or moving a call to
    // next() changes the whole texture.
    for (int i = 0; i < w * h / 40; ++i) {
        double x = n.next() * w, y = n.next() * h, a = n.next() * 0.06;
        cairo_rectangle(cr, x, y, 1.5, 1.5);
        setColour(cr, n.next() < 0.5 ? Rgba{1, 1, 1, a} : Rgba{0, 0, 0, a * 1.5});
        cairo_fill(cr);
    }
    // the table's printed ring and a faint centre emblem
    ellipse(cr, w / 2.0, h * 0.47, w * 0.36, h * 0.3);
    setColour(cr, {1, 1, 0.8, 0.10});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    ellipse(cr, w / 2.0, h * 0.47, w * 0.36 - 12, h * 0.3 - 12);
    setColour(cr, {1, 1, 0.8, 0.06});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle t;
    t.size = 96;
    t.fill = {1, 1, 0.85, 0.07};
    drawText(cr, "斗地主", t, w / 2.0, h * 0.47, 0.5, 0.5);
    // a vignette
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.45, w / 2.0, h / 2.0, std::hypot(w, h) * 0.55);
    // Fully clear out to the inner radius, then darkening towards the outer one. At 1334 by 844
    // the radii are about 380 and 868, and the corners lie about 789 from the centre, so they
    // reach roughly 0.38 of black and not the full 0.45.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    // The context holds its own reference to the pattern while it is the source, so this only
    // gives up ours.
    cairo_pattern_destroy(v);
}

// A white speech bubble with a tail at the lower left and a bold word in it.
void drawBubble(cairo_t* cr, int w, int h, const std::string& word, Rgba ink) {
    // The body stops 18 pixels above the bottom edge to leave room for the tail. At 132 by 78 it
    // is 120 by 56 and ends at y 60, and the tail's tip is at y 74.
    const double x = 6, y = 4, bw = w - 12, bh = h - 22;
    auto path = [&](cairo_t* c) {
        roundRect(c, x, y, bw, bh, bh / 2.4);
        cairo_new_sub_path(c);
        // The tail starts 2 pixels inside the body, so that no gap shows between the two.
        cairo_move_to(c, x + bw * 0.22, y + bh - 2);
        cairo_line_to(c, x + bw * 0.14, h - 4.0);
        cairo_line_to(c, x + bw * 0.38, y + bh - 2);
        cairo_close_path(c);
    };
    softShadow(cr, w, h, path, 0, 2, 2, {0, 0, 0, 0.35});
    path(cr);
    verticalGradient(cr, y, y + bh, rgb(0xffffff), rgb(0xf1f1ea));
    cairo_fill(cr);
    roundRect(cr, x, y, bw, bh, bh / 2.4);
    setColour(cr, rgb(0xb08a52));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TextStyle t;
    t.size = bh * 0.55;
    t.fill = ink;
    t.outline = rgb(0xffffff);
    t.outlineWidth = 1;
    drawText(cr, word, t, w / 2.0, y + bh / 2, 0.5, 0.5);
}

// The result titles: a ribbon with the outcome written in gold (a win) or silver (a loss).
void drawTitle(cairo_t* cr, int w, int h, const std::string& text, bool win) {
    Rgba band = win ? rgb(0xd8322a) : rgb(0x4a5a72);
    const double bh = h * 0.62, by = (h - bh) / 2;
    for (int side = -1; side <= 1; side += 2) {  // folded tails
        // For the left tail `ex` is the outer end and `ix` the inner one, at 2 and 44; the right
        // tail mirrors them. The middle point moves 18 pixels inwards on either side, which cuts
        // the notch. The tails are drawn first, so the band, which starts at x 30, covers their
        // inner ends.
        double ex = side < 0 ? 2.0 : w - 2.0, ix = side < 0 ? 44.0 : w - 44.0;
        cairo_move_to(cr, ix, by + 12);
        cairo_line_to(cr, ex, by + 12);
        cairo_line_to(cr, ex - side * 18, by + bh / 2 + 12);
        cairo_line_to(cr, ex, by + bh + 12);
        cairo_line_to(cr, ix, by + bh + 12);
        cairo_close_path(cr);
        setColour(cr, darker(band, 0.35));
        cairo_fill(cr);
    }
    auto body = [&](cairo_t* c) { roundRect(c, 30, by, w - 60, bh, 12); };
    softShadow(cr, w, h, body, 0, 3, 3, {0, 0, 0, 0.45});
    body(cr);
    verticalGradient(cr, by, by + bh, lighter(band, 0.2), darker(band, 0.2));
    cairo_fill_preserve(cr);
    setColour(cr, win ? rgb(0xffd36a) : rgb(0xc8d2e0));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    TextStyle t;
    t.size = bh * 0.62;
    t.fill = win ? rgb(0xffe27a) : rgb(0xeef2f8);
    t.outline = win ? rgb(0x7a2a08) : rgb(0x222a38);
    t.outlineWidth = 3;
    t.shadow = {0, 0, 0, 0.4};
    t.letterSpacing = 6;
    drawText(cr, text, t, w / 2.0, by + bh / 2, 0.5, 0.5);
    if (win)
        for (int k = -1; k <= 1; k += 2) {
            // The stars stand 0.36 of the width either side of the middle, at about x 62 and 378
            // in a picture 440 wide.
            star(cr, w / 2.0 + k * (w * 0.36), by + bh / 2, 12, 5, 5);
            setColour(cr, rgb(0xffe27a));
            cairo_fill(cr);
        }
}

// Score level badges: a shield whose metal rises with the level (bronze, silver, gold, jade,
// then purple), with the level number.
void drawLevel(cairo_t* cr, int w, int h, int level) {
    static const uint32_t metals[5] = {0xc27a3a, 0xaab4c0, 0xf2b82e, 0x3cc0a0, 0xa05ae0};
    // Three levels share a metal: 1 to 3 use the first, 13 to 15 the fifth, and higher levels stay
    // on the fifth. The level must be at least 1, since only the upper end of the index is
    // limited.
    Rgba m = rgb(metals[std::min(4, (level - 1) / 3)]);
    double cx = w / 2.0;
    auto shield = [&](cairo_t* c) {
        cairo_move_to(c, cx, 3);
        cairo_curve_to(c, cx + w * 0.25, 8, cx + w * 0.4, 6, w - 4.0, 8);
        cairo_curve_to(c, w - 4.0, h * 0.55, cx + w * 0.2, h * 0.8, cx, h - 3.0);
        cairo_curve_to(c, cx - w * 0.2, h * 0.8, 4, h * 0.55, 4, 8);
        cairo_curve_to(c, cx - w * 0.4, 6, cx - w * 0.25, 8, cx, 3);
        cairo_close_path(c);
    };
    softShadow(cr, w, h, shield, 0, 1.5, 1, {0, 0, 0, 0.45});
    shield(cr);
    verticalGradient(cr, 3, h - 3, lighter(m, 0.35), darker(m, 0.25));
    cairo_fill_preserve(cr);
    setColour(cr, darker(m, 0.55));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Counts 1 to 3 within a metal, so level 5 is the second metal with 4 % 3 + 1 = 2 stars.
    int stars = (level - 1) % 3 + 1;
    for (int k = 0; k < stars; ++k) {
        // Centres the row whatever its length: two stars sit 4.5 pixels either side of the middle,
        // three sit at -9, 0 and 9.
        star(cr, cx + (k - (stars - 1) / 2.0) * 9, h * 0.2, 4, 1.8, 5);
        setColour(cr, rgb(0xfffbe0));
        cairo_fill(cr);
    }
    TextStyle t;
    t.family = "DejaVu Sans";
    t.size = h * 0.42;
    t.fill = rgb(0xffffff);
    t.outline = darker(m, 0.6);
    t.outlineWidth = 1.8;
    drawText(cr, std::to_string(level), t, cx, h * 0.55, 0.5, 0.5);
}

void drawVersion(cairo_t* cr, int w, int h) {
    roundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
    setColour(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    TextStyle t;
    t.family = "DejaVu Sans";
    t.size = h * 0.5;
    t.bold = false;
    t.fill = rgb(0xf4f4f4);
    // The version is joined to the text by the compiler, so DDZ_ART_VERSION must be defined as a
    // string literal.
    drawText(cr, "版本 " DDZ_ART_VERSION, t, w / 2.0, h / 2.0, 0.5, 0.5);
}

}  // namespace

// The keys are left empty because these pictures depend on nothing but the compiled code, whose
// hash is already part of every key.
void addTableArt(Generator& gen) {
    gen.addPicture({"spr_bg_game_scene.jpg", 1334, 844, drawFelt, {}});
    // The banner guard: fully transparent, a strip at the bottom edge below the hand's cards.
    gen.addPicture({"btn_transparent.png", 320, 24, [](cairo_t*, int, int) {}, {}});

    struct Head {
        const char* name;
        bool landlord, female;
    };
    for (const Head& hd : {Head{"spr_head_FR.png", false, false}, Head{"spr_head_FR_1.png", false, true},
                           Head{"spr_head_LL.png", true, false}, Head{"spr_head_LL_1.png", true, true}}) {
        // Copied out because the list that `hd` refers to is gone after the loop, while the
        // drawing function runs later. The loops below do the same.
        bool landlord = hd.landlord, female = hd.female;
        gen.addFrame(kSprAtlas, {hd.name, 112, 112,
                                 [landlord, female](cairo_t* cr, int w, int h) { drawHead(cr, w, h, landlord, female); },
                                 {}});
    }

    struct Word {
        const char* name;
        const char* text;
        uint32_t ink;
    };
    for (const Word& wd : {Word{"ttf_call_score_0.png", "不叫", 0x6a6a6a}, Word{"ttf_call_score_1.png", "1分", 0xe07a10},
                           Word{"ttf_call_score_2.png", "2分", 0xe05a10}, Word{"ttf_call_score_3.png", "3分", 0xd0202a},
                           Word{"ttf_pass_card.png", "不出", 0x3a6ab0}}) {
        std::string text = wd.text;
        Rgba ink = rgb(wd.ink);
        gen.addFrame(kSprAtlas, {wd.name, 132, 78, [text, ink](cairo_t* cr, int w, int h) { drawBubble(cr, w, h, text, ink); }, {}});
    }

    struct Title {
        const char* name;
        const char* text;
        bool win;
    };
    for (const Title& tt : {Title{"account_spr_dz_win.png", "地主胜利", true}, Title{"account_spr_nm_win.png", "农民胜利", true},
                            Title{"account_spr_dz_lose.png", "地主失败", false},
                            Title{"account_spr_nm_lose.png", "农民失败", false}}) {
        std::string text = tt.text;
        bool win = tt.win;
        gen.addFrame(kSprAtlas, {tt.name, 440, 120, [text, win](cairo_t* cr, int w, int h) { drawTitle(cr, w, h, text, win); }, {}});
    }

    // Fifteen levels fill the five metals of drawLevel exactly, three to each. The level is
    // captured by value, so each badge keeps its own number.
    for (int level = 1; level <= 15; ++level)
        gen.addFrame(kSprAtlas, {"spr_socre_level_" + std::to_string(level) + ".png", 44, 48,
                                 [level](cairo_t* cr, int w, int h) { drawLevel(cr, w, h, level); }, {}});
    gen.addFrame(kSprAtlas, {"spr_version.png", 150, 30, drawVersion, {}});

    // The home scene's own buttons (one picture for every state, as the home scene uses them).
    gen.addFrame(kBtnAtlas, {"btn_start_game.png", 300, 104,
                             [](cairo_t* cr, int w, int h) { drawPill(cr, w, h, "orange", 0, "开始游戏", 40); }, {}});
    gen.addFrame(kBtnAtlas, {"btn_more_games.png", 300, 104,
                             [](cairo_t* cr, int w, int h) { drawPill(cr, w, h, "blue", 0, "更多游戏", 40); }, {}});
    gen.addFrame(kBtnAtlas, {"btn_open_sound.png", 84, 84,
                             [](cairo_t* cr, int w, int h) { drawIconButton(cr, w, h, "sound_on", "green", 0); }, {}});
    gen.addFrame(kBtnAtlas, {"btn_close_sound.png", 84, 84,
                             [](cairo_t* cr, int w, int h) { drawIconButton(cr, w, h, "sound_off", "grey", 0); }, {}});
}

}  // namespace art
