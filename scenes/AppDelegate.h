#pragma once
// The game's side of the application life cycle: the start-up sequence (design size fitted to
// the screen's aspect, host bridge, music at the stored volumes, the home scene), the pause
// and resume of the animation loop and the music around the background, and the design fitted
// again when the window changes shape.
//
// The command that runs the game creates the window (its frame size tells the director the
// screen's pixels), installs the settings store and the sound engine, then hands this to
// engine::Director::run.

#include "engine/core/Geometry.h"
#include "engine/scene/Platform.h"

class AppDelegate final : public engine::AppDelegate {
public:
    // The layout size every screen is designed for: landscape 3:2.
    static constexpr engine::Size kDesignSize{1125, 750};

    // The design size widened (screens wider than 3:2) or heightened (narrower ones) to the
    // aspect of a screen of `frame` pixels, so that the whole screen is covered without borders.
    static engine::Size adaptedDesignSize(engine::Size frame);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A window resized, maximised or sent full screen: the design is adapted to its new shape
    // as at start-up, and the screens are laid out again for it (the game in progress goes on).
    void applicationScreenSizeChanged(engine::Size frame) override;
};
