#pragma once
// The sound engine on SDL2_mixer: one looping music track and effects mixed over it on their
// own channels, volumes applied at once. With no sound device (or no working driver), or when
// asked to open none, it keeps the observable state of the silent engine and plays nothing.
//
// The log gets one line per sound started ("sound: effect NAME channel C volume V", channel "-"
// when nothing is mixed), so that what a player hears can be followed in `--verbose`; a sound
// file that cannot be found or decoded is logged once ("sound: cannot load ...") and skipped.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/SoundEngine.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlSoundEngine final : public NullSoundEngine {
public:
    // Opens the sound device unless `openDevice` is false (a headless run that asked for no
    // sound): then nothing is mixed, but every sound is still looked up and logged.
    explicit SdlSoundEngine(bool openDevice = true);
    ~SdlSoundEngine() override;
    SdlSoundEngine(const SdlSoundEngine&) = delete;
    SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

    // True when a device is open and sounds are really played.
    bool audible() const { return m_open; }
    // Why no device is open (SDL's reason); empty when one is, or when none was asked for.
    const std::string& deviceError() const { return m_deviceError; }
    // The prefix of the log lines that name a sound file that cannot be loaded.
    static constexpr const char* kCannotLoad = "sound: cannot load ";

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
    // The file behind a sound's name; empty (and said once) when there is none.
    const std::string& resolve(const std::string& path);
    void cannotLoad(const std::string& path, const char* why);

    bool m_open = false;
    std::string m_deviceError;
    bool m_audioInit = false;
    Mix_Music* m_music = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;  // null: could not be loaded
    std::unordered_map<std::string, std::string> m_paths;   // name to file; empty: not found
    std::unordered_set<std::string> m_unloadable;           // names already said to fail
    std::vector<EffectId> m_channelEffect;                  // the effect each channel plays
};

}  // namespace engine
