// The window platform's events on SDL's dummy video driver: the mouse as the single touch in
// design units through the show-all fit, the back key, a touch screen's first finger, and the
// loop stopped in the background.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/SoundEngine.h"
#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Pushes hand-built SDL events into SDL's queue and checks what reaches the scene's listeners and
// how the director's loop reacts. The fixture's helpers only queue an event; it takes effect when
// pollEvents or Director::run drains the queue, and the listeners then append to the touch and key
// lists. The delegate turns background and foreground changes into stopping and starting the
// animation and the music. The director is a single shared instance, so it is reset both before
// and after each test.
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

}  // namespace
