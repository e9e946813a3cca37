#pragma once
// What the director needs from the machine it runs on: a renderer, the window's size in pixels,
// a way to collect input and life-cycle events, and frame pacing. The null backend implements
// it headless; the desktop backend with a window and a device.

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Geometry.h"

namespace engine {

class Director;
class Renderer;

// Keys the platform handles itself before the game hears of them.
enum class PlatformKey { ToggleFullscreen, Screenshot };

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
    // Draws the current scene and writes it as a PNG at `path`; false with a reason when the
    // platform cannot (it draws no pixels) or the file cannot be written whole.
    virtual bool screenshot(const std::string& path, std::string* error) {
        (void)path;
        if (error) *error = "this platform draws no pixels";
        return false;
    }
    // Runs what a platform key does (full screen, a screenshot); platforms without a window do
    // nothing.
    virtual void platformKey(PlatformKey key) { (void)key; }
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
