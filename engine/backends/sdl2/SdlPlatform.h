#pragma once
// The desktop platform on SDL2: a resizable, high-DPI window (or, off screen, a surface with no
// window and no display), the renderer that draws into it, input (the mouse as the single
// touch, a touch screen's first finger, keys), life-cycle events and frame pacing.
//
// Off screen the same renderer draws into a surface through SDL's software renderer, so that
// screenshots of a headless run show exactly what a window would.
//
// A window that changes size tells the director (Director::resizeFrame), which tells the game.
// Full screen is the desktop's full screen through the window manager; on an X display with no
// window manager, which would leave the window as it was while SDL drew a screen-sized frame
// into it, the window itself is made borderless and laid over the whole display instead. A
// window uncovered while the loop is stopped (in the background) is drawn again at once.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlRenderer.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/input/Events.h"
#include "engine/scene/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title;  // empty: the application's name (engine/core/AppInfo.h)
    int width = 1125, height = 750;  // window size in screen points
    bool fullscreen = false;
    bool vsync = true;
    bool software = false;  // skip the accelerated renderer
};

class SdlPlatform final : public Platform {
public:
    // A window on the display; null with a reason when there is no display or no renderer.
    static std::unique_ptr<SdlPlatform> openWindow(const WindowOptions& options, std::string* error);
    // A surface of `width` x `height` pixels, no display needed.
    static std::unique_ptr<SdlPlatform> openOffscreen(int width, int height, std::string* error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Renderer& renderer() override { return *m_renderer; }
    SdlRenderer& sdlRenderer() { return *m_renderer; }
    FontCache& fonts() { return m_fonts; }
    Size frameSize() const override;
    void pollEvents(Director& director) override;
    void present() override;
    void waitForNextFrame(Duration frameInterval) override;

    bool offscreen() const { return m_window == nullptr; }
    bool isFullscreen() const { return m_fullscreen; }
    void setFullscreen(bool on);
    // The window's size and place as the display has them, in screen points (X11: the server's
    // own geometry, not what SDL was asked for); false off screen.
    bool windowGeometry(int* x, int* y, int* width, int* height) const;
    SDL_Window* window() const { return m_window; }
    // The renderer's name ("software", "opengl", ...).
    std::string rendererName() const;

    // Draws the current scene and writes it as a PNG; false with a reason on error.
    bool screenshot(const std::string& path, std::string* error) override;
    // F12 in a window: where its screenshots go (default: a time-stamped name in the working
    // folder); the platform prints where each was written.
    void setScreenshotFolder(const std::string& folder) { m_shotFolder = folder; }
    // Called once, right after the first frame is shown.
    void setFirstPresentCallback(std::function<void()> callback) { m_onFirstPresent = std::move(callback); }
    // Runs what a platform key does (the script's "key f11" / "key f12" too).
    void platformKey(PlatformKey key) override;

private:
    SdlPlatform() = default;
    bool initRenderer(std::string* error);
    void handle(const SDL_Event& e, Director& director);
    Vec2 windowToDesign(float x, float y) const;  // window points to design units
    void syncFrameSize(Director& director);
    // Draws the scene and shows it while the loop draws nothing (stopped in the background).
    void repaint(Director& director);
    // Whether a window manager runs on the window's X display (always true elsewhere).
    bool hasWindowManager() const;

    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;  // off screen
    SDL_Renderer* m_sdl = nullptr;
    FontCache m_fonts;
    std::unique_ptr<TtfMeasurer> m_measurer;
    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_fullscreen = false;
    bool m_vsync = false;
    bool m_mouseDown = false;
    int64_t m_finger = -1;  // the touch-screen finger acting as the touch, or -1
    uint64_t m_lastFrameTicks = 0;
    bool m_minimised = false;
    bool m_background = false;
    bool m_exposed = false;
    bool m_coversDisplay = false;  // full screen made by laying the window over the display
    int m_windowedX = 0, m_windowedY = 0, m_windowedW = 0, m_windowedH = 0;
    std::string m_shotFolder;
    std::function<void()> m_onFirstPresent;
    bool m_videoInit = false;
};

}  // namespace engine
