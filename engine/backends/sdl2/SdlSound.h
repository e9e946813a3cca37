#pragma once
// The sound engine on SDL2_mixer: one looping music track and effects mixed over it on their
// own channels, volumes applied at once. With no sound device (or no working driver) it keeps
// the observable state of the silent engine, plays nothing and says so once in the log.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/SoundEngine.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlSoundEngine final : public NullSoundEngine {
public:
    SdlSoundEngine();
    ~SdlSoundEngine() override;
    SdlSoundEngine(const SdlSoundEngine&) = delete;
    SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

    // True when a device is open and sounds are really played.
    bool audible() const { return m_open; }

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
    Mix_Chunk* chunk(const std::string& path);

    bool m_open = false;
    bool m_audioInit = false;
    Mix_Music* m_music = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;  // null: could not be loaded
    std::vector<EffectId> m_channelEffect;                  // the effect each channel plays
};

}  // namespace engine
