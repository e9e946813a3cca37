#pragma once
// What the director needs from the machine it runs on: a renderer, the window's size in pixels,
// a way to collect input and life-cycle events, and frame pacing. The null backend implements
// it headless; the desktop backend with a window and a device.

#include "engine/core/Clock.h"
#include "engine/core/Geometry.h"

namespace engine {

class Director;
class Renderer;

class Platform {
public:
    virtual ~Platform() = default;
    virtual Renderer& renderer() = 0;
    virtual Size frameSize() const = 0;
    // Delivers pending input and life-cycle events to the director (touches, keys, background,
    // foreground, quit).
    virtual void pollEvents(Director& director) = 0;
    // Shows the frame just drawn.
    virtual void present() {}
    // Waits out the rest of the frame on a real clock; headless platforms return at once.
    virtual void waitForNextFrame(Duration frameInterval) { (void)frameInterval; }
};

// The game's side of the application life cycle, called by the director.
class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    // Builds the first scene; false stops the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The window took another size (pixels) while the application runs: resized, maximised,
    // sent full screen. The director already has the new frame size; the game may adapt its
    // design to the new shape.
    virtual void applicationScreenSizeChanged(Size frame) { (void)frame; }
};

}  // namespace engine
