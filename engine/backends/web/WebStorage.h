#pragma once
// The player's files in the browser: a folder of the file system kept in the browser's
// IndexedDB. The backend's script (backend.js) mounts it and reads it back before the game
// starts; the game writes there as into any folder (the settings store's SQLite file), and
// each frame's sync() hands what changed since the last copy to IndexedDB. A browser that
// refuses the storage (a private window, storage switched off) or runs out of room is told to
// the player by the page, and the game goes on with what it has in memory.

#include <string>

namespace engine::webstorage {

// The folder kept in the browser's storage.
inline constexpr const char* kFolder = "/profile";

// Whether the folder was read back from the browser's storage; when not, why (for the player).
bool available();
std::string refusal();

// Copies the folder to the browser's storage when something in it changed since the last copy
// and no copy is under way; cheap when nothing changed. Failures are shown on the page and
// tried again at the next change.
void sync();

// Shows a line to the player over the game for a few seconds (the page's notice).
void notice(const std::string& text);

}  // namespace engine::webstorage
