// The window platform's events on SDL's dummy video driver: the mouse as the single touch in
// design units through the show-all fit, the back key, a touch screen's first finger, the loop
// stopped in the background, a new window size told to the game, and an uncovered window drawn
// again. Then full screen on a real X server with no window manager (Xvfb, where installed).

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundEngine.h"
#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// SDL's X11 video (the test on Xvfb) starts D-Bus, whose library keeps its global allocations
// until dbus_shutdown(), which SDL 2.26 never calls: the leak checker is told to leave that
// library's memory alone in this program, and only that.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

class Delegate final : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        Director::instance().stopAnimation();
        soundEngine().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        Director::instance().startAnimation();
        soundEngine().resumeBackgroundMusic();
    }
    void applicationScreenSizeChanged(Size frame) override { resized.push_back(frame); }
    std::vector<Size> resized;
};

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video subsystem starts, so it has to be set before the
        // window opens. The last argument replaces a value that is already there.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowOptions o;
        o.width = 800;  // wider than 3:2 for the 1125 x 750 design: bars at the sides
        o.height = 400;
        o.vsync = false;
        std::string why;
        platform = SdlPlatform::openWindow(o, &why);
        ASSERT_TRUE(platform) << why;
        Director& d = Director::instance();
        d.reset();
        d.setVirtualClock(&clock);
        scene = Scene::create();
        d.runWithScene(scene);
        auto l = std::make_unique<TouchListener>();
        l->onTouchBegan = [this](Touch& t) { touches.push_back({'b', t.getLocation()}); return true; };
        l->onTouchMoved = [this](Touch& t) { touches.push_back({'m', t.getLocation()}); };
        l->onTouchEnded = [this](Touch& t) { touches.push_back({'e', t.getLocation()}); };
        // Ownership of the listener moves to the dispatcher here, so `l` is empty afterwards and
        // its callbacks must be set before this line.
        d.getEventDispatcher().addTouchListener(std::move(l), scene.get());
        auto k = std::make_unique<KeyboardListener>();
        k->onKeyReleased = [this](KeyCode key) { keys.push_back(key); };
        d.getEventDispatcher().addKeyboardListener(std::move(k), scene.get());
        // Music has to be playing from the start, or the background test could not tell a pause
        // from music that never ran.
        sound.playBackgroundMusic("music.mp3");
    }
    void TearDown() override {
        // The director is reset first, while the scene, the platform and the clock it was given
        // still exist; the scene is let go before the platform is destroyed.
        Director::instance().reset();
        scene = nullptr;
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Takes the event by value, and SDL copies it into its queue, so a caller can change the same
    // struct and push it again, as the escape test does.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the event type may be filled
        // in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        push(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }

    // One listener call: phase 'b', 'm' or 'e' for began, moved or ended, with the point in design
    // units.
    struct Seen {
        char phase;
        Vec2 at;
    };
    std::unique_ptr<SdlPlatform> platform;
    VirtualClock clock{TimePoint::fromSeconds(1'700'000'000)};
    Ptr<Scene> scene;
    std::vector<Seen> touches;
    std::vector<KeyCode> keys;
    NullSoundEngine sound;
    // Makes `sound` the engine that soundEngine() returns, which is how the delegate's calls reach
    // it. It must be declared after `sound`, so that it is destroyed first.
    ScopedSoundEngine useSound{sound};
    Delegate app;
};

TEST_F(WindowEvents, TheMouseIsTheTouchInDesignUnitsThroughTheShowAllFit) {
    Director& d = Director::instance();
    // 1125 x 750 fitted into 800 x 400: scale 400 / 750, centred with bars of 100 pixels.
    platform->pollEvents(d);
    // The expected points below hold only for this frame size, so a mismatch stops the test here.
    ASSERT_EQ(d.getFrameSize(), Size(800, 400));
    // The design is 1125 x 400 / 750 = 600 pixels wide, from x 100 to 700. Window y grows
    // downwards and design y upwards, so y 400 becomes 0. The centre gives (400 - 100) x 750 / 400
    // = 562.5 and (400 - 200) x 750 / 400 = 375.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 400);  // the design area's bottom-left corner
    mouse(SDL_MOUSEMOTION, 400, 200);      // its centre
    mouse(SDL_MOUSEBUTTONUP, 700, 0);      // its top-right corner
    mouse(SDL_MOUSEMOTION, 10, 10);        // no button held: no touch
    platform->pollEvents(d);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].phase, 'b');
    EXPECT_NEAR(touches[0].at.x, 0, 0.5);
    EXPECT_NEAR(touches[0].at.y, 0, 0.5);
    EXPECT_NEAR(touches[1].at.x, 562.5, 0.5);
    EXPECT_NEAR(touches[1].at.y, 375, 0.5);
    EXPECT_EQ(touches[2].phase, 'e');
    EXPECT_NEAR(touches[2].at.x, 1125, 0.5);
    EXPECT_NEAR(touches[2].at.y, 750, 0.5);
}

TEST_F(WindowEvents, EscapeIsTheBackKey) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    // The fixture records key releases only, so this press adds nothing to the list.
    push(e);
    e.type = SDL_KEYUP;
    push(e);
    // The type is still SDL_KEYUP from the push before, so this is a release with no press, and it
    // is reported all the same.
    e.key.keysym.sym = SDLK_BACKSPACE;
    push(e);
    platform->pollEvents(Director::instance());
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Backspace}));
}

TEST_F(WindowEvents, OnlyTheFirstFingerTouches) {
    Director& d = Director::instance();
    platform->pollEvents(d);
    // SDL gives finger positions as fractions of the window, so x 0.5 is pixel 400, which is 562.5
    // in design units.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        push(e);
    };
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);   // a second finger: ignored
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    platform->pollEvents(d);
    // Both entries belong to finger 7; the press and the motion of finger 8 leave none, though
    // they arrive while 7 is down.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, 'b');
    EXPECT_NEAR(touches[0].at.x, 562.5, 0.5);
    EXPECT_EQ(touches[1].phase, 'e');
}

TEST_F(WindowEvents, TheLoopAndTheMusicStopInTheBackgroundAndComeBack) {
    Director& d = Director::instance();
    // Director::run wires the delegate; one frame a call.
    uint64_t frames = d.run(app, *platform, 1);
    EXPECT_EQ(frames, 1u);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The queued focus loss is handled inside this run, where the delegate stops the animation and
    // pauses the music.
    d.run(app, *platform, 3);
    EXPECT_FALSE(d.isAnimating());
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    // Read only after the loop has stopped, so that frames drawn before the stop do not count.
    uint64_t before = d.frameCount();
    // The limit of 3 counts passes and not drawn frames; otherwise this call could not return
    // while the animation is stopped.
    d.run(app, *platform, 3);  // stopped: each pass waits for an event and draws nothing
    EXPECT_EQ(d.frameCount(), before);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    d.run(app, *platform, 2);
    EXPECT_TRUE(d.isAnimating());
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    EXPECT_GT(d.frameCount(), before);
}

TEST_F(WindowEvents, ClosingTheWindowEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    // The limit keeps the test from hanging if the quit event were missed, and isEnded then tells
    // a real end from a used-up limit.
    Director::instance().run(app, *platform, 100);
    EXPECT_TRUE(Director::instance().isEnded());
}

TEST_F(WindowEvents, AWindowThatChangesSizeTellsTheGameOnce) {
    Director& d = Director::instance();
    // The window is resized between the second and the third pass of one run.
    int passes = 0;
    const int hook = d.addFrameHook([&] {
        if (++passes == 2) SDL_SetWindowSize(platform->window(), 600, 600);
    });
    d.run(app, *platform, 5);
    d.removeFrameHook(hook);
    ASSERT_EQ(passes, 5);
    ASSERT_EQ(app.resized.size(), 1u) << "the start-up size is no change, and the new one is told once";
    EXPECT_EQ(app.resized[0], Size(600, 600));
    EXPECT_EQ(d.getFrameSize(), Size(600, 600));
}

// A window uncovered while the loop is stopped (out of focus) shows the scene again at once,
// not the black the display left there.
TEST_F(WindowEvents, AnUncoveredWindowIsDrawnAgainWhileTheLoopIsStopped) {
    Director& d = Director::instance();
    d.setDesignResolutionSize(1125, 750);
    scene->addChild(LayerColor::create({255, 255, 255, 255}, 1125, 750));
    d.run(app, *platform, 1);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    d.run(app, *platform, 2);
    ASSERT_FALSE(d.isAnimating());
    auto centre = [&] {
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(platform->sdlRenderer().readPixels(),
                                                                       &SDL_FreeSurface);
        if (!shot) return -1;
        const auto* p = static_cast<const Uint8*>(shot->pixels) + (shot->h / 2) * shot->pitch + (shot->w / 2) * 3;
        return static_cast<int>(p[0]);
    };
    EXPECT_EQ(centre(), 255);
    // What the display lost when the window was covered.
    SDL_SetRenderDrawColor(platform->sdlRenderer().sdl(), 0, 0, 0, 255);
    SDL_RenderClear(platform->sdlRenderer().sdl());
    EXPECT_EQ(centre(), 0);
    const uint64_t frames = d.frameCount();
    window(SDL_WINDOWEVENT_EXPOSED);
    d.run(app, *platform, 1);
    EXPECT_EQ(centre(), 255);
    EXPECT_FALSE(d.isAnimating()) << "still in the background";
    EXPECT_EQ(d.frameCount(), frames) << "drawn again, not stepped";
}

// ---- A real X server with no window manager ----------------------------------------------------

// Xvfb on a display number of its own choosing, stopped when the test is done.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it accepts clients; a loaded machine may
        // take a while to get there.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_pid > 0 && std::chrono::steady_clock::now() < until && poll(&p, 1, 1000) >= 0) {
            char c = 0;
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~Xvfb() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    // Empty when no server could be started.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

bool xvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        const size_t colon = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, colon - start) + "/Xvfb").c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

// F11 with nobody to honour a full-screen request: the window itself covers the display, the
// frame drawn is the window's real size, and F11 again gives the window back where it was.
TEST(NoWindowManager, FullScreenCoversTheDisplayAndComesBack) {
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string saved = oldDisplay ? oldDisplay : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    {
        WindowOptions o;
        o.width = 800;
        o.height = 500;
        o.vsync = false;
        std::string why;
        std::unique_ptr<SdlPlatform> platform = SdlPlatform::openWindow(o, &why);
        ASSERT_TRUE(platform) << why;
        Director& d = Director::instance();
        d.reset();
        VirtualClock clock{TimePoint::fromSeconds(1'700'000'000)};
        d.setVirtualClock(&clock);
        Ptr<Scene> scene = Scene::create();
        d.runWithScene(scene);
        struct Geometry {
            int x = 0, y = 0, w = 0, h = 0;
        };
        auto geometry = [&] {
            Geometry g;
            platform->windowGeometry(&g.x, &g.y, &g.w, &g.h);
            return g;
        };
        // Events until the server's geometry is `want` (or a long while has passed).
        auto settle = [&](int w, int h) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < until) {
                platform->pollEvents(d);
                const Geometry g = geometry();
                if (g.w == w && g.h == h && d.getFrameSize() == Size(static_cast<float>(w), static_cast<float>(h))) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        settle(800, 500);
        const Geometry windowed = geometry();
        ASSERT_EQ(windowed.w, 800);
        platform->platformKey(PlatformKey::ToggleFullscreen);
        settle(1600, 1000);
        EXPECT_TRUE(platform->isFullscreen());
        const Geometry full = geometry();
        EXPECT_EQ(full.x, 0);
        EXPECT_EQ(full.y, 0);
        EXPECT_EQ(full.w, 1600);
        EXPECT_EQ(full.h, 1000);
        EXPECT_EQ(d.getFrameSize(), Size(1600, 1000)) << "the frame is drawn at the window's real size";
        platform->platformKey(PlatformKey::ToggleFullscreen);
        settle(800, 500);
        EXPECT_FALSE(platform->isFullscreen());
        const Geometry back = geometry();
        EXPECT_EQ(back.w, 800);
        EXPECT_EQ(back.h, 500);
        EXPECT_EQ(back.x, windowed.x);
        EXPECT_EQ(back.y, windowed.y);
        EXPECT_EQ(d.getFrameSize(), Size(800, 500));
        d.reset();
    }
    if (oldDisplay)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
