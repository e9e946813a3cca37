/*
 * Plays one music track and up to 16 overlapping effects through SDL_mixer. Music calls, volume
 * calls and playEffect() go to the base class first, then reach the mixer only if m_open is set,
 * so the requested state is recorded even without a device. Music is loaded anew for each request,
 * while effects stay loaded until destruction. m_channelEffect ties the ids given to callers to
 * mixer channels, so one effect can be stopped.
 */
#include "engine/backends/sdl2/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 16;

// Mixer volumes are integers up to MIX_MAX_VOLUME, 128: a clamped 0.3 gives 38.4, rounded to 38.
int mixVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

}  // namespace

SdlSoundEngine::SdlSoundEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("sound: no audio device (%s); the game plays silently", SDL_GetError());
        return;
    }
    m_audioInit = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("sound: no audio device (%s); the game plays silently", Mix_GetError());
        return;
    }
    m_open = true;
    Mix_AllocateChannels(kChannels);
    // Zero marks a channel with no effect recorded, so stopEffect() must ignore id 0.
    m_channelEffect.assign(kChannels, 0);
    Mix_VolumeMusic(mixVolume(backgroundMusicVolume()));
    Mix_Volume(-1, mixVolume(effectsVolume()));
}

// Playback stops before music and chunks are freed, and they are freed before the mixer closes.
// m_audioInit is separate from m_open because SDL audio can start and the mixer still fail to
// open.
SdlSoundEngine::~SdlSoundEngine() {
    if (m_open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        for (auto& [path, c] : m_chunks)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (m_audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    NullSoundEngine::playBackgroundMusic(path, loop);
    if (!m_open) return;
    // The old track goes before the new one is looked up, so a missing file leaves silence.
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = nullptr;
    std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) {
        log("sound: music not found: %s", path.c_str());
        return;
    }
    m_music = Mix_LoadMUS(full.c_str());
    if (!m_music) {
        log("sound: cannot load the music %s: %s", full.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(backgroundMusicVolume()));
    // 1 means a single play here, whereas Mix_PlayChannel counts extra repeats and takes 0 for one
    // play.
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) log("sound: cannot play %s: %s", full.c_str(), Mix_GetError());
}

void SdlSoundEngine::pauseBackgroundMusic() {
    NullSoundEngine::pauseBackgroundMusic();
    if (m_open) Mix_PauseMusic();
}

void SdlSoundEngine::resumeBackgroundMusic() {
    NullSoundEngine::resumeBackgroundMusic();
    if (m_open) Mix_ResumeMusic();
}

void SdlSoundEngine::stopBackgroundMusic() {
    NullSoundEngine::stopBackgroundMusic();
    if (m_open) Mix_HaltMusic();
}

void SdlSoundEngine::setBackgroundMusicVolume(float volume) {
    NullSoundEngine::setBackgroundMusicVolume(volume);
    if (m_open) Mix_VolumeMusic(mixVolume(backgroundMusicVolume()));
}

// A failed load is cached as null too, so a bad path is searched for and logged once.
Mix_Chunk* SdlSoundEngine::chunk(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) log("sound: effect not found: %s", path.c_str());
    else if (!(c = Mix_LoadWAV(full.c_str()))) log("sound: cannot load %s: %s", full.c_str(), Mix_GetError());
    m_chunks.emplace(path, c);
    return c;
}

EffectId SdlSoundEngine::playEffect(const std::string& path, bool loop) {
    EffectId id = NullSoundEngine::playEffect(path, loop);
    if (!m_open) return id;
    Mix_Chunk* c = chunk(path);
    if (!c) return id;
    // With -1 the mixer picks a free channel; if all are busy it returns -1 and the effect is
    // dropped, though the caller still gets an id.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel >= 0 && channel < static_cast<int>(m_channelEffect.size())) {
        Mix_Volume(channel, mixVolume(effectsVolume()));
        m_channelEffect[static_cast<size_t>(channel)] = id;
    }
    return id;
}

// An effect that ends by itself leaves its id here until the channel is reused, so this may halt
// an idle channel, which does nothing.
void SdlSoundEngine::stopEffect(EffectId id) {
    if (!m_open || id == 0) return;
    for (size_t ch = 0; ch < m_channelEffect.size(); ++ch)
        if (m_channelEffect[ch] == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            m_channelEffect[ch] = 0;
        }
}

void SdlSoundEngine::pauseAllEffects() {
    if (m_open) Mix_Pause(-1);
}

void SdlSoundEngine::resumeAllEffects() {
    if (m_open) Mix_Resume(-1);
}

void SdlSoundEngine::stopAllEffects() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    m_channelEffect.assign(m_channelEffect.size(), 0);
}

void SdlSoundEngine::setEffectsVolume(float volume) {
    NullSoundEngine::setEffectsVolume(volume);
    if (m_open) Mix_Volume(-1, mixVolume(effectsVolume()));
}

}  // namespace engine
