#pragma once
// The application the engine runs, as the engine names it in files and messages: the player's
// data folder ($XDG_DATA_HOME/<name>, else ~/.local/share/<name>), the settings store's file
// (<name>.db), the window's title, screenshot names and the prefix of the lines the platform
// prints. The application sets it once at start-up, before it opens a store or a window; the
// engine itself carries no application's name.

#include <string>

namespace engine {

// The name must be a plain file name (letters, digits, '-', '_', '.'; not "." or ".."): it
// becomes a folder and a file name. False, and nothing changed, for any other name.
bool setApplicationName(const std::string& name);
// "app" until the application sets its own.
const std::string& applicationName();

}  // namespace engine
