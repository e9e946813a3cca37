#pragma once
// The generator's parts: each registers the files it makes with the generator.

#include <string>
#include <vector>

#include "tools/art/Canvas.h"
#include "tools/art/Generator.h"

namespace art {

// The card atlas "cardList.plist": faces "poke<code>.png", small cards "card<code>.png", the back
// "backbig.png" and the landlord mark "spr_dz_log.png".
void addCards(Generator& gen);
// Table and result pictures the code names: background, heads, bubbles, titles, level badges,
// the banner guard, and the home scene's own frames.
void addTableArt(Generator& gen);
// Frame animations of special plays and the straight's skeleton.
void addAnimations(Generator& gen);
// The bitmap font "font/shuzi2.fnt" and the TrueType font link.
void addFonts(Generator& gen, const std::string& ttfSource);
// Recipe files (JSON) with further pictures; false after printing the first error.
bool addRecipes(Generator& gen, const std::vector<std::string>& files);

// Shared drawing: suits (0 diamonds, 1 clubs, 2 hearts, 3 spades) as a path centred on (cx, cy)
// about `size` tall.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);
bool suitIsRed(int suit);
Rgba suitColour(int suit);

// Button pills of the game's look. `scheme` is one of "orange", "green", "blue", "red", "grey",
// "purple"; `state` 0 normal, 1 pressed, 2 disabled.
void drawPill(cairo_t* cr, int w, int h, const std::string& scheme, int state, const std::string& label,
              double fontSize);
// A dialog panel: a rounded wood-and-cream board with an optional title ribbon.
void drawPanel(cairo_t* cr, int w, int h, const std::string& title);
// A cartoon head: `landlord` picks the rich hat, `female` the second voice's face.
void drawHead(cairo_t* cr, int w, int h, bool landlord, bool female);
// A round icon button face: `icon` names the symbol drawn on it ("sound_on", "sound_off",
// "settings", "home", "counter", "props", "info", "gold_add", "close", "back").
void drawIconButton(cairo_t* cr, int w, int h, const std::string& icon, const std::string& scheme, int state);
bool knownIcon(const std::string& icon);

}  // namespace art
