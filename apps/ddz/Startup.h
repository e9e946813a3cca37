#pragma once
// The game's start-up and life cycle as the engine calls them: the launch sequence (screen
// adaptation, host bridge, sound with the stored volumes, the first screen), going to the
// background and coming back.

#include "engine/scene/Platform.h"

namespace engine {
class Scene;
}

// The desktop window's title.
inline constexpr const char* kWindowTitle = "ddz · 斗地主";

class GameApp final : public engine::AppDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
