#pragma once
// The game's start-up and life cycle as the engine calls them: the launch sequence (screen
// adaptation, host bridge, sound with the stored volumes, the home screen), going to the
// background and coming back. They live with the screens (scenes/AppDelegate.h).

#include "scenes/AppDelegate.h"

// The desktop window's title.
inline constexpr const char* kWindowTitle = "ddz · 斗地主";

using GameApp = AppDelegate;
