/*
 * Implements the two silent engines and the process-wide engine pointer. NullSoundEngine keeps a
 * small state machine for the music and hands out effect ids; RecordingSoundEngine runs that same
 * logic first and then appends the request to its log. Callers reach the current engine through
 * soundEngine(), which falls back to a silent one when none is installed.
 */
#include "engine/audio/SoundEngine.h"

#include <cmath>

namespace engine {

float clampVolume(float volume) {
    // The negated test catches NaN because every comparison with NaN is false; a plain volume <= 0
    // would let it through.
    if (!(volume > 0)) return 0;  // also NaN
    return volume > 1 ? 1.0f : volume;
}

void NullSoundEngine::playBackgroundMusic(const std::string& path, bool) {
    m_music = path;
    m_musicState = Music::Playing;
}

void NullSoundEngine::pauseBackgroundMusic() {
    // Only playing music can be paused, so a pause after a stop leaves it stopped and a later
    // resume cannot restart it.
    if (m_musicState == Music::Playing) m_musicState = Music::Paused;
}

void NullSoundEngine::resumeBackgroundMusic() {
    if (m_musicState == Music::Paused) m_musicState = Music::Playing;
}

void NullSoundEngine::stopBackgroundMusic() { m_musicState = Music::Stopped; }

EffectId NullSoundEngine::playEffect(const std::string&, bool) {
    // After 4294967295 the unsigned counter wraps to 0 and is stepped again to 1.
    if (++m_lastId == 0) ++m_lastId;  // skip 0 when the counter wraps
    return m_lastId;
}

void RecordingSoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    NullSoundEngine::playBackgroundMusic(path, loop);
    m_requests.push_back({Op::PlayMusic, path, loop, 0, 0});
}

void RecordingSoundEngine::pauseBackgroundMusic() {
    NullSoundEngine::pauseBackgroundMusic();
    // Logged even when the call changed nothing, since the log holds requests and not their
    // effects.
    m_requests.push_back({Op::PauseMusic, {}, false, 0, 0});
}

void RecordingSoundEngine::resumeBackgroundMusic() {
    NullSoundEngine::resumeBackgroundMusic();
    m_requests.push_back({Op::ResumeMusic, {}, false, 0, 0});
}

void RecordingSoundEngine::stopBackgroundMusic() {
    NullSoundEngine::stopBackgroundMusic();
    m_requests.push_back({Op::StopMusic, {}, false, 0, 0});
}

void RecordingSoundEngine::setBackgroundMusicVolume(float volume) {
    NullSoundEngine::setBackgroundMusicVolume(volume);
    // The log keeps the raw value: a request for 1.5 is recorded as 1.5 while the base stores 1.
    m_requests.push_back({Op::MusicVolume, {}, false, volume, 0});
}

EffectId RecordingSoundEngine::playEffect(const std::string& path, bool loop) {
    EffectId id = NullSoundEngine::playEffect(path, loop);
    m_requests.push_back({Op::PlayEffect, path, loop, 0, id});
    return id;
}

void RecordingSoundEngine::stopEffect(EffectId id) { m_requests.push_back({Op::StopEffect, {}, false, 0, id}); }
void RecordingSoundEngine::pauseAllEffects() { m_requests.push_back({Op::PauseEffects, {}, false, 0, 0}); }
void RecordingSoundEngine::resumeAllEffects() { m_requests.push_back({Op::ResumeEffects, {}, false, 0, 0}); }
void RecordingSoundEngine::stopAllEffects() { m_requests.push_back({Op::StopEffects, {}, false, 0, 0}); }

void RecordingSoundEngine::setEffectsVolume(float volume) {
    NullSoundEngine::setEffectsVolume(volume);
    m_requests.push_back({Op::EffectsVolume, {}, false, volume, 0});
}

std::vector<std::string> RecordingSoundEngine::effectsPlayed() const {
    std::vector<std::string> out;
    for (const Request& r : m_requests)
        if (r.op == Op::PlayEffect) out.push_back(r.path);
    return out;
}

namespace {
SoundEngine* g_engine = nullptr;
}

SoundEngine& soundEngine() {
    if (g_engine) return *g_engine;
    // Built on first need and kept, so its volumes and music state persist between calls.
    static NullSoundEngine silent;
    return silent;
}

void setSoundEngine(SoundEngine* engine) { g_engine = engine; }

// The saved pointer may be null, which brings the default back. Nested scopes must end in reverse
// order.
ScopedSoundEngine::ScopedSoundEngine(SoundEngine& engine) : m_previous(g_engine) { g_engine = &engine; }
ScopedSoundEngine::~ScopedSoundEngine() { g_engine = m_previous; }

}  // namespace engine
