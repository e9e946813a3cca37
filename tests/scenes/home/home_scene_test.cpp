// The home screen on the null backend and a virtual clock: the design size for each screen
// shape and the layout it loads, the sound switch, the decorations, the table sliding in and
// out with its game kept, and the back key.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameIndex.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

namespace {

namespace H = tags::home;
namespace T = tags::table;
using engine::Size;
using engine::Vec2;

// A launched application on a screen of `frame` pixels: the source tree's resources, an
// in-memory profile (seeded by `before`), a recording sound engine and a virtual clock.
class Launched {
public:
    // Member initialisers run before this body, so the store and clock whose addresses are handed
    // out here already exist. The steps are ordered: paths and store first, then the optional
    // seeding, then a reset director with its clock and frame size, and the launch last, because
    // it reads all of them.
    explicit Launched(Size frame, void (*before)() = nullptr) : m_clock(engine::TimePoint::fromSeconds(1700000000)) {
        // The search paths are process-wide, so the previous ones are kept for the destructor to
        // put back.
        m_paths = engine::FileUtils::instance().searchPaths();
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        // Without DDZ_SOURCE_DIR the resources are looked up from the working directory, so the
        // test must then be started from the source root.
        engine::FileUtils::instance().setSearchPaths({src ? src : "."});
        engine::Store::setCurrent(m_store.get());
        // Seeding needs the in-memory store to be current already and has to finish before the
        // launch, so that the application starts from the seeded values.
        if (before) before();
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(&m_clock);
        d.setFrameSize(frame);
        launched = m_app.applicationDidFinishLaunching();
    }
    // This body runs before the members are destroyed: the director is reset while the clock,
    // store and sound engine are still alive, and only then are the global pointers to them
    // cleared.
    ~Launched() {
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(nullptr);
        engine::Store::setCurrent(nullptr);
        engine::FileUtils::instance().setSearchPaths(m_paths);
    }
    // Looks the scene up on each call instead of keeping a pointer, so it follows the current
    // instance after another launch.
    GameIndex& home() { return *GameIndex::getInstance(); }
    Size win() const { return engine::Director::instance().getWinSize(); }
    void advance(double seconds) { engine::Director::instance().advance(engine::Duration::seconds(seconds)); }
    // The tag must belong to a direct child of the home scene, because the result is dereferenced
    // unchecked.
    void tap(int tag) { engine::tapNode(*home().getChildByTag(tag)); }

    engine::RecordingSoundEngine sound;
    bool launched = false;

private:
    // Declared after the sound engine it refers to, so it is built later and destroyed earlier. It
    // also precedes m_app, so the recording engine is in place before the application object
    // exists.
    engine::ScopedSoundEngine m_useSound{sound};
    std::unique_ptr<engine::Store> m_store = engine::Store::inMemory();
    engine::VirtualClock m_clock;
    std::vector<std::string> m_paths;
    AppDelegate m_app;
};

// The tolerance absorbs expected values written with two decimals, such as 1333.33 for 750 x 16 /
// 9 = 1333.333.
bool near(float a, float b) { return std::abs(a - b) < 0.02f; }

TEST(HomeScreen, DesignSizeFollowsTheScreenShapeAndPicksTheLayout) {
    struct Case {
        Size frame;
        Size design;
        float layoutWidth;  // 1334: the wide home layout, 1125: the other
    };
    // Screens of 3:2 or wider keep a height of 750 and stretch the width: 2340 / 1080 x 750 =
    // 1625. Narrower ones keep a width of 1125 and stretch the height: 1125 x 1536 / 2048 =
    // 843.75. The last row is the 1:1 case on the 3:2 boundary.
    const Case cases[] = {
        {{1920, 1080}, {1333.33f, 750}, 1334},   // 16:9
        {{2400, 1600}, {1125, 750}, 1125},       // 3:2
        {{2048, 1536}, {1125, 843.75f}, 1125},   // 4:3
        {{2340, 1080}, {1625, 750}, 1334},       // 19.5:9
        {{1125, 750}, {1125, 750}, 1125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        Launched app(c.frame);
        ASSERT_TRUE(app.launched);
        EXPECT_TRUE(near(app.win().width, c.design.width)) << app.win().width;
        EXPECT_TRUE(near(app.win().height, c.design.height)) << app.win().height;
        engine::Node* root = app.home().getChildByTag(H::LayerLayout);
        ASSERT_NE(root, nullptr);
        // The layout keeps its own size and is not scaled to the window. At 16:9 it is 1334 wide
        // in a 1333.33 window, so the centred x below is slightly negative, about -0.33.
        EXPECT_EQ(root->getContentSize().width, c.layoutWidth);
        // Centred, and the background covers the whole window.
        EXPECT_TRUE(near(root->getPositionX(), (app.win().width - c.layoutWidth) / 2));
        // Both layouts are 750 high, so only the 4:3 screen gives an offset here: (843.75 - 750) /
        // 2 = 46.875.
        EXPECT_TRUE(near(root->getPositionY(), (app.win().height - 750) / 2));
        // The bounding box includes the node's scale, which the content size would leave out. The
        // 0.01 allowed below is for float rounding.
        const engine::Rect bg = app.home().getNodeByCSB(H::Background)->getBoundingBox();
        EXPECT_GE(bg.size.width + 0.01f, app.win().width);
        EXPECT_GE(bg.size.height + 0.01f, app.win().height);
        // Start at (0.75 W, 0.35 H); the sound switch in the top-left corner.
        const engine::Node* start = app.home().getChildByTag(H::Start);
        EXPECT_TRUE(near(start->getPositionX(), 0.75f * app.win().width));
        EXPECT_TRUE(near(start->getPositionY(), 0.35f * app.win().height));
        const engine::Node* on = app.home().getChildByTag(H::SoundOn);
        EXPECT_TRUE(near(on->getPositionY(), app.win().height - 0.6f * on->getContentSize().height));
        EXPECT_FALSE(app.home().getChildByTag(H::MoreGames)->isVisible());
    }
}

TEST(HomeScreen, FirstRunStoresTheDefaultVolumesAndPlaysTheMusic) {
    Launched app({1125, 750});
    EXPECT_TRUE(app.sound.isBackgroundMusicPlaying());
    EXPECT_EQ(app.sound.backgroundMusic(), "sound/music/game_music.mp3");
    EXPECT_FLOAT_EQ(app.sound.backgroundMusicVolume(), 0.5f);
    // Checking for the keys proves that the defaults were written to the profile; reading a volume
    // could return a default that was never stored.
    EXPECT_TRUE(engine::Store::current().contains("key_bgmv_ddz"));
    EXPECT_TRUE(engine::Store::current().contains("key_music_ddz"));
    EXPECT_TRUE(app.home().getChildByTag(H::SoundOn)->isVisible());
    EXPECT_FALSE(app.home().getChildByTag(H::SoundOff)->isVisible());
}

TEST(HomeScreen, SoundStoredOffStartsSilentAndTheSwitchTurnsItBackOn) {
    // The lambda captures nothing, which is what lets it convert to the plain function pointer the
    // constructor takes.
    Launched app({1125, 750}, [] {
        PlayerInfo::setMusicVolume(0);
        PlayerInfo::setEffectVolume(0);
        PlayerInfo::setMusicOn(false);
    });
    EXPECT_FALSE(app.home().getChildByTag(H::SoundOn)->isVisible());
    EXPECT_TRUE(app.home().getChildByTag(H::SoundOff)->isVisible());
    EXPECT_TRUE(app.sound.isBackgroundMusicPlaying());  // started whatever the switch says, at volume 0
    EXPECT_FLOAT_EQ(app.sound.backgroundMusicVolume(), 0);

    app.tap(H::SoundOff);
    EXPECT_TRUE(app.home().getChildByTag(H::SoundOn)->isVisible());
    EXPECT_FALSE(app.home().getChildByTag(H::SoundOff)->isVisible());
    // Both volumes were stored as 0, so the 0.5 cannot be a remembered level: switching on sets it
    // afresh, in the engine and in the profile.
    EXPECT_FLOAT_EQ(app.sound.backgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(app.sound.effectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(PlayerInfo::getMusicVolume(), 0.5f);
    EXPECT_TRUE(PlayerInfo::getMusicOn());

    // The two switch nodes swap visibility, so the way back is a tap on the other tag.
    app.tap(H::SoundOn);
    EXPECT_TRUE(app.home().getChildByTag(H::SoundOff)->isVisible());
    EXPECT_FLOAT_EQ(app.sound.backgroundMusicVolume(), 0);
    EXPECT_FLOAT_EQ(PlayerInfo::getEffectVolume(), 0);
    EXPECT_FALSE(PlayerInfo::getMusicOn());
}

TEST(HomeScreen, DecorationsFlyOutGrowAndBob) {
    Launched app({1125, 750});
    engine::Node* bg = app.home().getNodeByCSB(H::Background);
    const Vec2 origin = bg->getChildByTag(H::FlyOrigin)->getPosition();
    engine::Node* first = bg->getChildByTag(H::Float0);
    // No time has passed since the launch, so the decoration must still sit exactly on the fly
    // origin.
    EXPECT_EQ(first->getPosition(), origin);
    // One second has to end with the decoration at rest at the top of its bob, because the
    // position read next is the reference for both turning points below.
    app.advance(1.0);
    // Layout position of the first decoration, from the file's numbers through the node itself.
    const Vec2 home = first->getPosition();
    EXPECT_NE(home, origin);
    EXPECT_FLOAT_EQ(first->getScale(), 1);
    // Bobbing: down by 0.2 x its height in 1.4 s, back up in 1.0 s.
    app.advance(1.4);
    EXPECT_NEAR(first->getPositionY(), home.y - 0.2f * first->getContentSize().height, 0.01f);
    app.advance(1.0);
    EXPECT_NEAR(first->getPositionY(), home.y, 0.01f);

    // The flashes: 10013 starts 0.2 s in, then waits 1 s and grows to 0.9 before turning.
    Launched again({1125, 750});
    engine::Node* flash = again.home().getNodeByCSB(H::Background, H::Flash1);
    EXPECT_EQ(flash->getScale(), 0);
    // 1.2 s covers the start delay and the wait, and the remaining 0.41 s the growth, so the flash
    // is sampled at its peak, 1.61 s after the launch.
    again.advance(1.2 + 0.01 + 0.4);
    EXPECT_NEAR(flash->getScale(), 0.9f, 1e-4);
    EXPECT_NEAR(flash->getRotation(), 50, 0.5f);
    // 0.45 s later the flash has shrunk and turned back to exactly 0, ready for another round.
    again.advance(0.45);
    EXPECT_EQ(flash->getScale(), 0);
    EXPECT_EQ(flash->getRotation(), 0);
}

TEST(HomeScreen, StartSlidesTheTableInAndHomeSlidesItOutKeepingTheGame) {
    Launched app({1920, 1080});
    const float W = app.win().width;
    EXPECT_EQ(GameMain::getInstance(), nullptr);
    app.tap(H::Start);
    GameMain* table = GameMain::getInstance();
    ASSERT_NE(table, nullptr);
    // The buttons are locked by the tap itself, before any time advances, so there is no frame in
    // which a second press could get through.
    EXPECT_FALSE(app.home().btnEnable());
    EXPECT_FALSE(app.home().button(H::Start)->isEnabled());
    EXPECT_NEAR(table->getPositionX(), 1.2f * W, 0.01f);
    // A second press while it slides starts nothing: the button is disabled.
    app.tap(H::Start);
    app.advance(0.15);
    // Half of the 0.3 s slide leaves half of the distance, so the motion is linear: with W =
    // 1333.33 it goes from 1600 to 800 and then to 0.
    EXPECT_NEAR(table->getPositionX(), 0.6f * W, 0.5f);
    app.advance(0.15);
    EXPECT_NEAR(table->getPositionX(), 0, 0.01f);
    EXPECT_FALSE(table->showAll());  // the table's menu answers only 0.5 s after the start
    app.advance(0.2);
    EXPECT_TRUE(table->showAll());

    // Play into the game: deal and wait for the bidding.
    engine::tapNode(*table->getNodeByCSB(T::Ready));
    app.advance(4.0);
    // The snapshot below is only meaningful once dealing is over, so the test stops here if the
    // four seconds were not enough.
    ASSERT_NE(table->state().m_nGameState, GameState::Dealing);
    const GameState state = table->state().m_nGameState;
    const int person = table->state().m_nCurrentPerson;
    // Plain auto takes a copy, so the comparison at the end is against the old hand and not the
    // table's live one.
    const auto hand = table->state().m_vPersonPokes[0];

    engine::tapNode(*table->getNodeByCSB(T::CounterGroup, T::Home));
    // The pause and the unlocked home buttons come at once with the tap, while the slide out still
    // runs to its end on the paused table.
    EXPECT_TRUE(table->isPaused());
    EXPECT_FALSE(table->showAll());
    EXPECT_TRUE(app.home().btnEnable());
    EXPECT_TRUE(app.home().button(H::Start)->isEnabled());
    app.advance(0.3);
    EXPECT_NEAR(table->getPositionX(), 1.2f * table->bgWidth(), 0.01f);
    // Time at home does not move the game.
    app.advance(30);
    EXPECT_EQ(table->state().m_nGameState, state);
    EXPECT_EQ(table->state().m_nCurrentPerson, person);

    app.tap(H::Start);
    EXPECT_EQ(GameMain::getInstance(), table);  // the same table, never a second one
    app.advance(0.3);
    EXPECT_NEAR(table->getPositionX(), 0, 0.01f);
    EXPECT_FALSE(table->isPaused());
    // Compared after the slide back in, so neither the time at home nor the return may have moved
    // the turn or changed the hand.
    EXPECT_EQ(table->state().m_nGameState, state);
    EXPECT_EQ(table->state().m_nCurrentPerson, person);
    EXPECT_EQ(table->state().m_vPersonPokes[0], hand);
}

// Each block has its own launch, since an ended director stays ended until it is reset. Back is
// pressed first with the table up, where it must do nothing, and then from home, where it ends the
// application.
TEST(HomeScreen, BackKeyClosesOnlyFromHome) {
    {
        Launched app({1125, 750});
        engine::LogCapture log;
        app.tap(H::Start);
        app.advance(1);
        engine::Director::instance().getEventDispatcher().keyReleased(engine::KeyCode::Back);
        EXPECT_FALSE(engine::Director::instance().isEnded());
        engine::tapNode(*GameMain::getInstance()->getNodeByCSB(T::CounterGroup, T::Home));
        app.advance(1);
        // An unrelated key at home must not end the application; it is tried before Back because
        // the ended state would hide the difference.
        engine::Director::instance().getEventDispatcher().keyReleased(engine::KeyCode::Space);
        EXPECT_FALSE(engine::Director::instance().isEnded());
        engine::Director::instance().getEventDispatcher().keyReleased(engine::KeyCode::Back);
        EXPECT_TRUE(engine::Director::instance().isEnded());
        EXPECT_TRUE(log.contains("back back back1111"));
        EXPECT_FALSE(app.home().btnEnable());
    }
    {
        // Backspace ends the application too, but through its own branch, told apart by the logged
        // text.
        Launched app({1125, 750});
        engine::LogCapture log;
        engine::Director::instance().getEventDispatcher().keyReleased(engine::KeyCode::Backspace);
        EXPECT_TRUE(engine::Director::instance().isEnded());
        EXPECT_TRUE(log.contains("back back back22222"));
    }
}

// While the table covers the home screen, the home's pictures and buttons are not drawn and its
// sound switch, under the table, does not answer; going home shows them again.
TEST(HomeScreen, CoveredByTheTableItHidesAndItsSwitchDoesNotAnswer) {
    Launched app({1125, 750});
    app.tap(H::Start);
    app.advance(0.4);
    EXPECT_TRUE(app.home().getChildByTag(H::LayerLayout)->isVisible()) << "shown while the table slides in";
    // The home screen is still shown at 0.4 s and hidden by 1.0 s, so hiding comes somewhat after
    // the 0.3 s slide and never exposes an empty background.
    app.advance(0.6);
    EXPECT_TRUE(app.home().covered());
    EXPECT_FALSE(app.home().getChildByTag(H::LayerLayout)->isVisible());
    EXPECT_TRUE(GameMain::getInstance()->isVisibleInTree());
    const float before = app.sound.backgroundMusicVolume();
    // The tap is injected at the switch's anchor point in world coordinates, so it goes to
    // whatever answers at that place. The volume was 0.5 beforehand, so a switch that did answer
    // would show as a drop to 0.
    engine::injectTap(app.home().getChildByTag(H::SoundOn)->convertToWorldSpaceAR({}));
    app.home()._SoundSet();  // even called directly
    EXPECT_EQ(app.sound.backgroundMusicVolume(), before);

    engine::tapNode(*GameMain::getInstance()->getNodeByCSB(T::CounterGroup, T::Home));
    EXPECT_FALSE(app.home().covered());
    EXPECT_TRUE(app.home().getChildByTag(H::LayerLayout)->isVisible());
    EXPECT_TRUE(app.home().getChildByTag(H::SoundOn)->isVisible());
    // Uncovering restores what was visible before instead of showing every child: the off switch
    // and the more-games button stay hidden.
    EXPECT_FALSE(app.home().getChildByTag(H::SoundOff)->isVisible());
    EXPECT_FALSE(app.home().getChildByTag(H::MoreGames)->isVisible());
}

TEST(HomeScreen, BackgroundPausesTheLoopAndTheMusic) {
    Launched app({1125, 750});
    // A second delegate that never launched is enough here, because its callbacks act on the
    // shared director and the current sound engine and not on state of its own.
    AppDelegate app2;
    app2.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(app.sound.isBackgroundMusicPlaying());
    app2.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_TRUE(app.sound.isBackgroundMusicPlaying());
}

}  // namespace
