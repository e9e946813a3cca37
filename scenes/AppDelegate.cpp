// Start-up and the background/foreground switch.

#include "scenes/AppDelegate.h"

#include <cmath>

#include "audio/AudioUtil.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameIndex.h"

// A 1920 by 1080 frame is wider than 3:2, so the height stays 750 and the width grows to about
// 1333.
engine::Size AppDelegate::adaptedDesignSize(engine::Size frame) {
    return engine::Director::expandToAspect(kDesignSize, frame);
}

// The design size is set before the home scene is built, because layouts measure themselves
// against the director's window size. The two volumes are read once up front and reused for the
// sound engine and for storing the defaults.
bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    const engine::Size design = adaptedDesignSize(director.getFrameSize());
    director.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);

    toolsAN::toolsInit();
    const float music = PlayerInfo::getMusicVolume();
    const float effects = PlayerInfo::getEffectVolume();
    engine::Ptr<engine::Scene> home = GameIndex::scene();

    engine::SoundEngine& sound = engine::soundEngine();
    // The music always starts, at the stored volume; a player who turned sound off has
    // volumes of 0 stored.
    sound.setBackgroundMusicVolume(music);
    sound.setEffectsVolume(effects);
    sound.playBackgroundMusic(AudioUtil::kBackgroundMusic, true);
    if (PlayerInfo::getMusicOn()) {
        PlayerInfo::setMusicOn(true);
        sound.resumeBackgroundMusic();
        sound.resumeAllEffects();
        // The first run writes the defaults.
        PlayerInfo::setMusicVolume(music);
        PlayerInfo::setEffectVolume(effects);
    }
    engine::FileUtils::instance().addSearchPath("res");
    // A null scene is noticed here, after the music has been started; returning false leaves the
    // director without a scene to run.
    if (!home) {
        engine::log("the home screen could not be built");
        return false;
    }
    director.runWithScene(home);
    return true;
}

void AppDelegate::applicationScreenSizeChanged(engine::Size frame) {
    engine::Director& director = engine::Director::instance();
    const engine::Size design = adaptedDesignSize(frame);
    const engine::Size shown = director.getWinSize();
    // Resizing from 1920 by 1080 to 1280 by 720 keeps the aspect, so the design size comes out the
    // same and nothing is laid out again. The half-unit tolerance absorbs float rounding.
    if (std::fabs(design.width - shown.width) < 0.5f && std::fabs(design.height - shown.height) < 0.5f) return;
    director.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
    // Without a home screen instance, just the resolution changes.
    if (GameIndex* home = GameIndex::getInstance()) home->relayout();
}

// Pairs with applicationWillEnterForeground, which starts the animation loop again.
void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::soundEngine().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    (void)AudioUtil::getMusicPlay();
}
