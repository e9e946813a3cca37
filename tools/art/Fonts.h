#pragma once
// Bitmap fonts (.fnt text with one page picture) and number atlases (equal cells in a row).

#include <string>

#include "tools/art/Art.h"

namespace art {

struct BitmapFontRecipe {
    std::string file;   // "font/shuzi2.fnt"; its page is the same name with ".png"
    std::string chars;  // UTF-8
    TextStyle style;
};
bool writeBitmapFont(const std::string& outDir, const BitmapFontRecipe& font);

// A number atlas: cells of cellW x cellH, one per character of `chars`, in a single row. The
// number fonts start at "/", which is drawn as a minus sign; "." may be drawn as a percent sign.
struct CharMapRecipe {
    std::string chars = "/0123456789";
    int cellW = 18, cellH = 26;
    TextStyle style;
    bool slashIsMinus = true;
    bool dotIsPercent = false;
    bool widen = false;  // stretch the digits across the cell, so that the figures of a number sit close
    // With widen: the digits as tall as the cell allows and as wide as it less their outline, so
    // that only the outlines part the figures of a number ("17" never reads "1 7").
    bool tight = false;
};
void drawCharMap(cairo_t* cr, const CharMapRecipe& font);

}  // namespace art
