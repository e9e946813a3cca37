#include "apps/ddz/Startup.h"

#include "audio/AudioUtil.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameMain.h"

namespace {

// The table layer shown on its own, its buttons live at once: what the game opens on until it
// has a home screen.
engine::Ptr<engine::Scene> tableScene() {
    engine::Ptr<GameMain> table = GameMain::create();
    if (!table) return nullptr;
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(table, 0);
    table->setShowAll(true);
    return scene;
}

// The first and only scene of the run.
engine::Ptr<engine::Scene> firstScene() { return tableScene(); }

}  // namespace

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    // Landscape 1125 x 750, widened or heightened to the window's aspect so that the whole
    // window is covered without borders.
    engine::Size design = engine::Director::expandToAspect({1125, 750}, director.getFrameSize());
    director.setDesignResolutionSize(design.width, design.height);

    toolsAN::toolsInit();
    const float music = PlayerInfo::getMusicVolume();
    const float effects = PlayerInfo::getEffectVolume();

    engine::Ptr<engine::Scene> scene = firstScene();
    if (!scene) {
        engine::log("start-up: the first screen could not be built");
        return false;
    }

    engine::SoundEngine& sound = engine::soundEngine();
    sound.playBackgroundMusic(AudioUtil::kBackgroundMusic, true);
    sound.setBackgroundMusicVolume(music);
    sound.setEffectsVolume(effects);
    if (PlayerInfo::getMusicOn()) {
        PlayerInfo::setMusicOn(true);
        sound.resumeBackgroundMusic();
        sound.resumeAllEffects();
        PlayerInfo::setMusicVolume(music);
        PlayerInfo::setEffectVolume(effects);
    }
    director.runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::soundEngine().pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    (void)AudioUtil::getMusicPlay();
}
