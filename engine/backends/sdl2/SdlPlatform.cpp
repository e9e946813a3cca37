/*
 * Opens an SDL2 window or an off-screen surface and feeds its input and life-cycle events to the
 * director. Both static openers build the object in steps and end in initRenderer; a failed step
 * returns null, and the destructor releases whatever had been made by then. After that, pollEvents
 * passes SDL events through handle, present shows the finished picture and waitForNextFrame sleeps
 * out the rest of the interval. Mouse and touch screen share one touch, held by m_mouseDown or
 * m_finger, and m_background and m_minimised decide when the director is paused and resumed. Off
 * screen m_window stays null, which the window-only methods test before doing anything.
 */
#include "engine/backends/sdl2/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>

#include "engine/core/AppInfo.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

// Last: Xlib's macros (None, Bool, Status, ...) must not reach the engine's headers.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace engine {
namespace {

// Maps an SDL key to the game's key, with Unknown for keys the game is not told about. SDL's codes
// for letters and digits are their ASCII values and run without gaps, so SDLK_c, two past SDLK_a,
// becomes keyForChar('c').
KeyCode gameKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_MENU: return KeyCode::Menu;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default:
            if (k >= SDLK_a && k <= SDLK_z) return keyForChar(static_cast<char>('a' + (k - SDLK_a)));
            if (k >= SDLK_0 && k <= SDLK_9) return keyForChar(static_cast<char>('0' + (k - SDLK_0)));
            return KeyCode::Unknown;
    }
}

bool hasGraphicsDevice() {
    std::error_code ec;
    // The error_code overload does not throw: when the folder is missing or unreadable the
    // iterator is already at its end, the loop body never runs and the answer is false. A single
    // entry is enough for true.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        (void)entry;
        return true;
    }
    return false;
}

std::string timeStampedName() {
    // Local time, with the fields from year down to second, so that a listing by name follows the
    // clock.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[64];
    std::strftime(name, sizeof name, "-%Y%m%d-%H%M%S.png", &tm);
    return applicationName() + name;
}

}  // namespace

// Each early return destroys p, so its destructor undoes the steps already taken. The error text
// is therefore copied out of SDL_GetError before the return, ahead of any SDL call the clean-up
// makes.
std::unique_ptr<SdlPlatform> SdlPlatform::openWindow(const WindowOptions& o, std::string* error) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform);
    // Without a display SDL would fall back to a driver that draws into memory: a window nobody
    // sees. Only a driver asked for by name (SDL_VIDEODRIVER, as tests do) may be one of those.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (error) *error = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot open the display: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after SDL_InitSubSystem succeeded, so that the destructor's SDL_QuitSubSystem pairs
    // with exactly one start.
    p->m_videoInit = true;
    // SDL returns null when no driver is running, and a std::string must not be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!asked && (driver == "offscreen" || driver == "dummy")) {
        if (error) *error = "cannot open the display (no video driver but one that draws off screen)";
        return nullptr;
    }
    // Full screen is asked for once the window is there, as F11 asks, so that a display with no
    // window manager gets it too.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const std::string& title = o.title.empty() ? applicationName() : o.title;
    p->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   flags);
    if (!p->m_window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(p->m_window, 160, 120);
    if (o.fullscreen) p->setFullscreen(true);
    Uint32 rflags = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // With no graphics device on the machine, "accelerated" means an OpenGL drawn on the
    // processor, which takes longer to start and draws no faster than SDL's own software
    // renderer; SDL_RENDER_DRIVER still chooses when set.
    bool software = o.software || (!std::getenv("SDL_RENDER_DRIVER") && !hasGraphicsDevice());
    // The software renderer's window surface is shown without going through OpenGL either.
    if (software) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (!software) p->m_sdl = SDL_CreateRenderer(p->m_window, -1, SDL_RENDERER_ACCELERATED | rflags);
    // Reached in two cases: software drawing was chosen above, or the accelerated renderer could
    // not be created. Only when this one fails too does opening the window fail.
    if (!p->m_sdl) p->m_sdl = SDL_CreateRenderer(p->m_window, -1, SDL_RENDERER_SOFTWARE | rflags);
    if (!p->m_sdl) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    // Asks the renderer whether it really has vsync instead of trusting the option, because
    // waitForNextFrame sleeps less when this is true.
    p->m_vsync = SDL_GetRendererInfo(p->m_sdl, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    if (!p->initRenderer(error)) return nullptr;
    return p;
}

// Needs no video subsystem: the software renderer draws straight into the surface, which must
// outlive it. m_videoInit and m_vsync stay false.
std::unique_ptr<SdlPlatform> SdlPlatform::openOffscreen(int width, int height, std::string* error) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform);
    if (width <= 0 || height <= 0) {
        if (error) *error = "the off-screen size must be positive";
        return nullptr;
    }
    p->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!p->m_surface) {
        if (error) *error = std::string("cannot make the off-screen surface: ") + SDL_GetError();
        return nullptr;
    }
    p->m_sdl = SDL_CreateSoftwareRenderer(p->m_surface);
    if (!p->m_sdl) {
        if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!p->initRenderer(error)) return nullptr;
    return p;
}

// Last step of both openers; m_sdl must already be set. The renderer and the text measurer share
// m_fonts, so measured and drawn text come from the same font cache.
bool SdlPlatform::initRenderer(std::string* error) {
    if (!m_fonts.ready()) {
        if (error) *error = std::string("cannot start the TrueType engine: ") + SDL_GetError();
        return false;
    }
    // SDL starts with blending off for filled rectangles; without this a translucent rectangle
    // would be painted solid.
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
    m_renderer = std::make_unique<SdlRenderer>(m_sdl, m_fonts);
    m_measurer = std::make_unique<TtfMeasurer>(m_fonts);
    // The measurer is installed for the whole program while this object owns it, which is why the
    // destructor has to take it out again.
    setTextMeasurer(m_measurer.get());
    return true;
}

SdlPlatform::~SdlPlatform() {
    // Removes the measurer only while it is still ours; one that another platform has installed
    // since stays in place.
    if (m_measurer && &textMeasurer() == m_measurer.get()) setTextMeasurer(nullptr);
    // The order matters: SdlRenderer destroys its textures through SDL, so it goes before the SDL
    // renderer they belong to, and that goes before the surface or window it draws into.
    m_renderer.reset();
    if (m_sdl) SDL_DestroyRenderer(m_sdl);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlPlatform::frameSize() const {
    int w = 0, h = 0;
    if (m_window) SDL_GetWindowSize(m_window, &w, &h);  // points: what mouse events use
    else if (m_surface) w = m_surface->w, h = m_surface->h;
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::string SdlPlatform::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_sdl, &info) != 0) return "unknown";
    return info.name;
}

// Decides how setFullscreen works. Anything that is not an X11 window counts as managed, so SDL's
// own full screen is used there.
bool SdlPlatform::hasWindowManager() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!m_window || !SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // A window manager of today names itself on the root window (EWMH).
    Display* display = info.info.x11.display;
    // With True the atom is looked up but not created; None means that no client has ever named
    // it, so no such window manager has run on this server.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The call also reports Success when the property does not exist, with type None and no items,
    // so type and item count are checked as well.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &data) == Success &&
                       type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return found;
}

// SDL's own figures are filled in first and stand unless the X server can be asked. Off screen the
// outputs are left untouched.
bool SdlPlatform::windowGeometry(int* x, int* y, int* width, int* height) const {
    if (!m_window) return false;
    SDL_GetWindowPosition(m_window, x, y);
    SDL_GetWindowSize(m_window, width, height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes a;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
            Window child = 0;
            // A window manager may put the window inside a frame of its own, which makes the
            // position in the attributes relative to that frame. Translating the window's corner
            // (0, 0) to the root window gives its place on the screen.
            XTranslateCoordinates(info.info.x11.display, info.info.x11.window, DefaultRootWindow(info.info.x11.display),
                                  0, 0, x, y, &child);
            *width = a.width;
            *height = a.height;
        }
    }
    return true;
}

void SdlPlatform::setFullscreen(bool on) {
    if (!m_window || on == m_fullscreen) return;
    // m_coversDisplay is tested first so that full screen is left the way it was entered, even if
    // a window manager has started in the meantime.
    if (m_coversDisplay || (on && !hasWindowManager())) {
        // Nobody to ask: the window goes over the whole display itself, and back.
        if (on) {
            SDL_Rect display;
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_window), &display) != 0) {
                log("window: cannot change to full screen: %s", SDL_GetError());
                return;
            }
            // The place and size to come back to are read before the border, position or size is
            // changed.
            SDL_GetWindowPosition(m_window, &m_windowedX, &m_windowedY);
            SDL_GetWindowSize(m_window, &m_windowedW, &m_windowedH);
            SDL_SetWindowBordered(m_window, SDL_FALSE);
            SDL_SetWindowPosition(m_window, display.x, display.y);
            SDL_SetWindowSize(m_window, display.w, display.h);
            SDL_RaiseWindow(m_window);
        } else {
            SDL_SetWindowBordered(m_window, SDL_TRUE);
            SDL_SetWindowSize(m_window, m_windowedW, m_windowedH);
            SDL_SetWindowPosition(m_window, m_windowedX, m_windowedY);
        }
        m_coversDisplay = on;
        m_fullscreen = on;
        return;
    }
    // m_fullscreen changes only on success, so after a failure the next toggle tries the same
    // change again.
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m_fullscreen = on;
    else log("window: cannot change to %s: %s", on ? "full screen" : "a window", SDL_GetError());
}

// Every key other than ToggleFullscreen takes the screenshot path, so a new PlatformKey needs its
// own branch before it.
void SdlPlatform::platformKey(PlatformKey key) {
    if (key == PlatformKey::ToggleFullscreen) {
        setFullscreen(!m_fullscreen);
        return;
    }
    std::string path = m_shotFolder.empty() ? timeStampedName() : m_shotFolder + "/" + timeStampedName();
    std::string why;
    const char* app = applicationName().c_str();
    if (screenshot(path, &why)) std::fprintf(stdout, "%s: screenshot written to %s\n", app, path.c_str());
    else std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", app, path.c_str(), why.c_str());
    // Standard output is buffered when it goes to a file or pipe; flushing lets a reader see the
    // message at once.
    std::fflush(stdout);
}

// Draws the scene afresh, since SDL does not keep the back buffer's contents after a present, and
// reads it back without showing it. The director gets its previous renderer back before the file
// is written, whether or not writing succeeds.
bool SdlPlatform::screenshot(const std::string& path, std::string* error) {
    Director& d = Director::instance();
    Renderer* previous = d.getRenderer();
    d.setRenderer(m_renderer.get());
    d.drawScene();
    d.setRenderer(previous);
    return m_renderer->savePng(path, error);
}

Vec2 SdlPlatform::windowToDesign(float x, float y) const { return Director::instance().frameToDesign({x, y}); }

void SdlPlatform::syncFrameSize(Director& director) {
    Size s = frameSize();
    // A frame without area is not passed on; the director keeps the last usable size.
    if (s.width > 0 && s.height > 0) director.resizeFrame(s);
}

// Presents directly instead of through present(), so a repaint does not use up the first-present
// callback.
void SdlPlatform::repaint(Director& director) {
    Renderer* previous = director.getRenderer();
    director.setRenderer(m_renderer.get());
    director.drawScene();
    director.setRenderer(previous);
    SDL_RenderPresent(m_sdl);
}

void SdlPlatform::handle(const SDL_Event& e, Director& director) {
    EventDispatcher& input = director.getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT: director.end(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: syncFrameSize(director); break;
                // What the display lost of the window's picture (uncovered, or shown again)
                // is drawn again; a running loop does so with its next frame anyway.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN: m_exposed = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) m_minimised = true;
                    // Minimising can bring both events; the flag lets only the first one pause the
                    // director. The touch is cancelled before that, and with m_mouseDown and
                    // m_finger cleared, a release arriving later is not reported as the end of a
                    // touch.
                    if (!m_background) {
                        m_background = true;
                        if (input.isTouchActive()) input.touchCancelled();
                        m_mouseDown = false;
                        m_finger = -1;
                        director.enterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) m_minimised = false;
                    // A minimised window that gains focus stays in the background until it is
                    // restored. After a plain loss of focus m_minimised is false, so gaining focus
                    // is enough.
                    if (m_background && !m_minimised) {
                        m_background = false;
                        director.enterForeground();
                    }
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also turns touches into mouse events marked SDL_TOUCH_MOUSEID; those are dropped
            // here because the finger cases handle the touch itself. A click during a finger's
            // touch is ignored, as there is only one touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_finger >= 0) break;
            m_mouseDown = true;
            input.touchBegan(windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            input.touchMoved(windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Without a press that was accepted there is nothing to end, for instance after the
            // touch was cancelled on the way to the background.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
            m_mouseDown = false;
            input.touchEnded(windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch coordinates are fractions of the window.
            Size s = frameSize();
            // In a 1125 x 750 window a touch at (0.5, 0.5) is the point (562.5, 375), the same
            // units the mouse uses, and is then converted to design units.
            Vec2 p = windowToDesign(e.tfinger.x * s.width, e.tfinger.y * s.height);
            if (e.type == SDL_FINGERDOWN) {
                // The first finger holds the touch until it lifts; others are ignored, and so are
                // their moves and releases, because their ids do not match m_finger.
                if (m_finger >= 0 || m_mouseDown) break;
                m_finger = static_cast<int64_t>(e.tfinger.fingerId);
                input.touchBegan(p);
            } else if (static_cast<int64_t>(e.tfinger.fingerId) == m_finger) {
                if (e.type == SDL_FINGERMOTION) {
                    input.touchMoved(p);
                } else {
                    m_finger = -1;
                    input.touchEnded(p);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // Holding a key down sends keyPressed once, not once for each repeat.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) platformKey(PlatformKey::ToggleFullscreen);
            else if (e.key.keysym.sym == SDLK_F12) platformKey(PlatformKey::Screenshot);
            else if (KeyCode k = gameKey(e.key.keysym.sym); k != KeyCode::Unknown) input.keyPressed(k);
            break;
        case SDL_KEYUP:
            // F11 and F12 map to Unknown, so their release does not reach the game either.
            if (KeyCode k = gameKey(e.key.keysym.sym); k != KeyCode::Unknown) input.keyReleased(k);
            break;
        default: break;
    }
}

void SdlPlatform::pollEvents(Director& director) {
    if (!m_window) return;  // off screen, input comes from the caller
    syncFrameSize(director);
    SDL_Event e;
    // While the loop is stopped (minimised, out of focus) sleep until something happens
    // instead of spinning.
    if (!director.isAnimating() && !director.isEnded()) {
        // Waits at most 250 ms, so the caller regains control even when nothing happens. The event
        // that ends the wait is handled here, and the loop below empties the rest of the queue.
        if (SDL_WaitEventTimeout(&e, 250)) handle(e, director);
    }
    while (SDL_PollEvent(&e)) handle(e, director);
    // The loop state is tested again because the events just handled may have resumed or ended it.
    // Several exposures in one poll lead to a single repaint.
    if (m_exposed && !director.isAnimating() && !director.isEnded()) {
        syncFrameSize(director);
        repaint(director);
    }
    m_exposed = false;
}

// Off screen there is nothing to show, as the picture is already in the surface, but the callback
// still runs.
void SdlPlatform::present() {
    if (m_window) SDL_RenderPresent(m_sdl);
    if (m_onFirstPresent) {
        auto callback = std::move(m_onFirstPresent);
        // Cleared before the call, so the callback runs once even if it calls present itself, and
        // a new callback it installs is kept.
        m_onFirstPresent = nullptr;
        callback();
    }
}

void SdlPlatform::waitForNextFrame(Duration interval) {
    if (!m_window) return;
    uint64_t now = SDL_GetTicks64();
    // Whole milliseconds, rounded down: an interval of 16667 us gives 16.
    uint64_t want = static_cast<uint64_t>(interval.us / 1000);
    // Vsync paces the loop already; without it (or when the driver ignores it) sleep out the
    // rest of the frame.
    if (m_lastFrameTicks && now - m_lastFrameTicks < want) {
        uint64_t left = want - (now - m_lastFrameTicks);
        // With want at 16 and 10 ms gone, 6 are left and are slept even under vsync, since a
        // working vsync would have used them up. With 15 gone, the last one is left to vsync.
        if (!m_vsync || left > 2) SDL_Delay(static_cast<Uint32>(left));
    }
    // Taken after the sleep, so the next interval counts from here and a late frame is not made up
    // for by shorter ones. While this is still 0, on the first call, there is no wait.
    m_lastFrameTicks = SDL_GetTicks64();
}

}  // namespace engine
