/*
 * Connects the layout's sliders and buttons to the sound engine and the stored profile. The two
 * kinds of setting take different paths: a slider changes the sound engine at once and is stored
 * only in onExit(), while a switch or level press is stored immediately. drawSwitches() then
 * repaints the buttons from the stored values, so what is lit or written on them follows the
 * profile and not a copy held here.
 */
#include "scenes/DialogSetting.h"

#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Widget.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameMain.h"

engine::Ptr<DialogSetting> DialogSetting::create(GameMain& table) {
    engine::Ptr<DialogSetting> dialog(new DialogSetting(table));
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool DialogSetting::init() {
    // Called before the layout is loaded, so it happens even when init() then fails.
    toolsAN::ShowAd();
    Options options;
    options.layoutFile = kLayoutFile;
    options.closesOnTouchOutside = true;
    options.pausesParent = true;
    if (!initDialog(options)) return false;
    drawButton();
    return true;
}

// Each node is looked up by tag, and a slider absent from the layout is skipped. The start values
// come from the sound engine, which holds the volumes in use, not from the profile.
void DialogSetting::drawButton() {
    engine::SoundEngine& sound = engine::soundEngine();
    const struct {
        int tag;
        float volume;
        void (DialogSetting::*handler)(engine::Widget*, engine::TouchEventType);
    } sliders[] = {{kTagMusic, sound.backgroundMusicVolume(), &DialogSetting::_SliderMusic},
                   {kTagSound, sound.effectsVolume(), &DialogSetting::_SliderSound}};
    for (const auto& s : sliders) {
        auto* slider = dynamic_cast<engine::Slider*>(getNodeByCSB(kTagPanel, s.tag));
        if (!slider) continue;
        // The handler is copied into the callback, because the array it comes from ends with this
        // function.
        slider->addTouchEventListener(
            [this, h = s.handler](engine::Widget* w, engine::TouchEventType t) { (this->*h)(w, t); });
        // Volumes run from 0 to 1 and the slider from 0 to 100, the fraction being dropped: 0.75
        // gives 75.
        slider->setPercent(static_cast<int>(s.volume * 100));
        if (s.tag == kTagMusic) engine::log("volume set is %f", static_cast<double>(s.volume));
        moveBy(slider, {0, -10});
    }
    for (int tag : {kTagMoreGames, kTagCommunity}) {
        setShown(getNodeByCSB(kTagPanel, tag), false);
        // Disabled as well as hidden, here and for the vibration switch below.
        setEnabled(getNodeByCSB(kTagPanel, tag), false);
    }
    engine::Node* closeBtn = getNodeByCSB(kTagPanel, kTagClose);
    wire(closeBtn, [this] { _closeSetUp(); });
    moveBy(closeBtn, {20, 10});
    // Nothing in the game turns vibration off: its switch is never on screen.
    for (int tag : {kTagVibrateOn, kTagVibrateOff}) {
        setShown(getNodeByCSB(kTagPanel, tag), false);
        setEnabled(getNodeByCSB(kTagPanel, tag), false);
    }
    wire(getNodeByCSB(kTagPanel, kTagVoiceSet), [this] { _VoiceSet(); });
    wire(getNodeByCSB(kTagPanel, kTagReducedMotion), [this] { _ReducedMotion(); });
    for (int level = 0; level < 3; ++level)
        wire(getNodeByCSB(kTagPanel, kLevelTags[level]), [this, level] { _ComputerLevel(level); });
    // Gives the buttons their first captions and textures; later calls come from the press
    // handlers.
    drawSwitches();
}

void DialogSetting::drawSwitches() {
    // The captions are the state in force, not what a press would change to.
    if (auto* b = dynamic_cast<engine::Button*>(getNodeByCSB(kTagPanel, kTagVoiceSet)))
        b->setTitleText(PlayerInfo::getVoiceSet() == 0 ? "男声" : "女声");
    if (auto* b = dynamic_cast<engine::Button*>(getNodeByCSB(kTagPanel, kTagReducedMotion)))
        b->setTitleText(PlayerInfo::getReducedMotion() ? "开" : "关");
    const int chosen = PlayerInfo::getComputerLevel();
    for (int level = 0; level < 3; ++level)
        if (auto* b = dynamic_cast<engine::Button*>(getNodeByCSB(kTagPanel, kLevelTags[level]))) {
            // At most one level matches, so lighting the new one also puts the old one back to its
            // plain textures.
            const bool lit = level == chosen;
            b->loadTextures(lit ? kLevelLit : "dialog/btn_level.png",
                            lit ? "dialog/btn_level_on_p.png" : "dialog/btn_level_p.png",
                            lit ? "dialog/btn_level_on_d.png" : "dialog/btn_level_d.png");
        }
}

// The event type is ignored: whichever touch event arrives, the slider's present percent is
// applied, so the music follows the finger. 40 percent becomes 0.4. A sender that is not a slider
// changes nothing.
void DialogSetting::_SliderMusic(engine::Widget* sender, engine::TouchEventType) {
    auto* slider = dynamic_cast<engine::Slider*>(sender);
    if (!slider) return;
    const int p = slider->getPercent();
    engine::log("%d", p);
    engine::soundEngine().setBackgroundMusicVolume(static_cast<float>(p) * 0.01f);
}

// Works as _SliderMusic() does, for the effects volume.
void DialogSetting::_SliderSound(engine::Widget* sender, engine::TouchEventType) {
    auto* slider = dynamic_cast<engine::Slider*>(sender);
    if (!slider) return;
    const int p = slider->getPercent();
    engine::log("%d", p);
    engine::soundEngine().setEffectsVolume(static_cast<float>(p) * 0.01f);
}

void DialogSetting::_VoiceSet() {
    // Any value other than 0 counts as the second voice set and goes back to 0.
    PlayerInfo::setVoiceSet(PlayerInfo::getVoiceSet() == 0 ? 1 : 0);
    // Comes after the store, so that the table can pick up the new value.
    m_table.applyVoiceSet();
    drawSwitches();
}

void DialogSetting::_ReducedMotion() {
    // Only stored here; unlike the voice set, the table is not told.
    PlayerInfo::setReducedMotion(!PlayerInfo::getReducedMotion());
    drawSwitches();
}

void DialogSetting::_ComputerLevel(int level) {
    // The button's index is stored as the level itself, so the order of kLevelTags must match
    // TableGame's numbers; renumbering them there stops the build here.
    static_assert(TableGame::kLevelNormal == 0 && TableGame::kLevelHard == 1 && TableGame::kLevelExpert == 2);
    PlayerInfo::setComputerLevel(level);
    drawSwitches();
}

// Storing here covers every way the dialog can leave the scene: close button, outside touch or
// back key. The volumes are read back from the sound engine, which the sliders have kept up to
// date.
void DialogSetting::onExit() {
    engine::SoundEngine& sound = engine::soundEngine();
    // Both volumes go into one group of profile writes.
    PlayerInfo::transaction([&] {
        PlayerInfo::setMusicVolume(sound.backgroundMusicVolume());
        PlayerInfo::setEffectVolume(sound.effectsVolume());
    });
    engine::log("Sound effect is %f", static_cast<double>(sound.effectsVolume()));
    // The base class must still do its part of leaving, which includes letting the paused table go
    // on.
    DialogLayer::onExit();
}
