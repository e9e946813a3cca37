#pragma once
// What the puzzle screens build their nodes with: buttons of the game's atlases, texts in the
// game's colours, a backdrop that covers the window, and the pair of stars a puzzle shows.

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Button;
enum class KeyCode;
class Sprite;
class Text;
}  // namespace engine

namespace puzzleui {

// The warm gold of the game's labels, and the brown of the text on its dialog boards.
inline constexpr engine::Color3B kGold{255, 226, 150};
inline constexpr engine::Color3B kBrown{110, 58, 22};

// The atlases the puzzle screens draw from (the table's card faces among them).
void loadAtlases();

// A button showing an atlas frame, and its pressed and greyed frames where the atlas has them;
// without its picture (a run without the generated art) it keeps `fallback` as its size, so
// that it can still be pressed.
engine::Ptr<engine::Button> button(const std::string& frame, engine::Size fallback, std::function<void()> onClick);
// A text in the default font.
engine::Ptr<engine::Text> text(const std::string& s, float size, engine::Color3B colour = kGold);
// A picture file scaled to cover a window of `win`, centred in it.
void cover(engine::Sprite& picture, engine::Size win);
// Makes `screen` (a layer over the whole window) the one that hears the player: its keys go to
// `onKey` and no further, touches that none of its nodes takes stop at it, so the screens
// under it hear nothing; and it shows the notice that progress is not being saved.
void takeScreen(engine::Node& screen, std::function<void(engine::KeyCode)> onKey);
// Shows `stars` of the two star sprites lit.
void showStars(engine::Sprite* const (&sprites)[2], int stars, bool big = false);

}  // namespace puzzleui
