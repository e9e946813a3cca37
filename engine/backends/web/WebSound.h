#pragma once
// The sound engine on the browser's Web Audio: one looping music track and effects over it,
// each file decoded once by the browser (mp3 included) from the resources' file system, two
// volumes applied at once. Browsers keep audio silent until the player first touches the page;
// the page resumes the audio then (web/page.js), the music starts where it would be by then,
// and effects asked for while silent are dropped rather than heard late. Without Web Audio it
// keeps the observable state of the silent engine and says so once in the log.

#include <string>

#include "engine/audio/SoundEngine.h"

namespace engine {

class WebSoundEngine final : public NullSoundEngine {
public:
    WebSoundEngine();
    ~WebSoundEngine() override;
    WebSoundEngine(const WebSoundEngine&) = delete;
    WebSoundEngine& operator=(const WebSoundEngine&) = delete;

    // True when the browser gave an audio context (it may still be waiting for the first touch).
    bool available() const { return m_available; }

    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;

    EffectId playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(EffectId id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    bool m_available = false;
};

}  // namespace engine
