#pragma once
// The sound interface the game talks to: one background music track and any number of short
// effects. Backends play them; the headless engines here keep the state (and, for tests, a log
// of every request) without making a sound.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using EffectId = uint32_t;  // 0 is never a valid id

class SoundEngine {
public:
    virtual ~SoundEngine() = default;

    // Starts `path`, replacing any music already playing. The volume is kept across tracks.
    virtual void playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;  // started, not paused or stopped
    // Volumes run from 0 to 1; values outside are clamped, NaN is taken as 0.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;

    // Plays a short sound and returns its id (never 0).
    virtual EffectId playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(EffectId id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

// Clamps a requested volume into 0..1.
float clampVolume(float volume);

// Keeps the state a caller can observe and plays nothing. The default engine of the process.
class NullSoundEngine : public SoundEngine {
public:
    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicState == Music::Playing; }
    void setBackgroundMusicVolume(float volume) override { m_musicVolume = clampVolume(volume); }
    float backgroundMusicVolume() const override { return m_musicVolume; }

    EffectId playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(EffectId) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float volume) override { m_effectsVolume = clampVolume(volume); }
    float effectsVolume() const override { return m_effectsVolume; }

    const std::string& backgroundMusic() const { return m_music; }  // the last track started

private:
    enum class Music { Stopped, Playing, Paused };
    std::string m_music;
    Music m_musicState = Music::Stopped;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    EffectId m_lastId = 0;
};

// A headless engine that also records every request in order, for tests to check what was
// asked for.
class RecordingSoundEngine final : public NullSoundEngine {
public:
    enum class Op {
        PlayMusic, PauseMusic, ResumeMusic, StopMusic, MusicVolume,
        PlayEffect, StopEffect, PauseEffects, ResumeEffects, StopEffects, EffectsVolume,
    };
    struct Request {
        Op op;
        std::string path;   // PlayMusic, PlayEffect
        bool loop = false;  // PlayMusic, PlayEffect
        float volume = 0;   // the volume as asked, before clamping
        EffectId id = 0;    // PlayEffect (the id returned), StopEffect
    };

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

    const std::vector<Request>& requests() const { return m_requests; }
    // The paths of every effect played, in order.
    std::vector<std::string> effectsPlayed() const;
    void clear() { m_requests.clear(); }

private:
    std::vector<Request> m_requests;
};

// The process-wide sound engine. Starts as a NullSoundEngine; the app installs its backend's.
// The caller keeps the engine it installs alive while it is installed; null restores the
// default.
SoundEngine& soundEngine();
void setSoundEngine(SoundEngine* engine);

// Installs an engine for a scope and restores the previous one.
class ScopedSoundEngine {
public:
    explicit ScopedSoundEngine(SoundEngine& engine);
    ~ScopedSoundEngine();
    ScopedSoundEngine(const ScopedSoundEngine&) = delete;
    ScopedSoundEngine& operator=(const ScopedSoundEngine&) = delete;

private:
    SoundEngine* m_previous;
};

}  // namespace engine
