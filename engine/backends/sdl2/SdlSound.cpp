/*
 * Plays music and effects through SDL_mixer on top of the silent engine, whose recorded volumes
 * and effect ids remain the source of truth. A sound's name is resolved to a file once, then
 * decoded: effects are kept by name, while music is loaded afresh on each play. The constructor
 * decides whether a device is open, and the playback methods check that flag before they touch the
 * mixer. Volume setters store the value in the base class first, then read it back for the mixer.
 */
#include "engine/backends/sdl2/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kChannels = 16;

// Rounds to the nearest mixer step, with MIX_MAX_VOLUME being 128: a clamped volume of 0.3 gives
// 38.4, so 38.
int mixVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

// ALSA's library prints its own errors on standard error while SDL looks for a device (eight
// lines on a machine with no sound card), whatever the program wants. SDL loads it by name at
// run time; loading the same library first and giving it a handler that says nothing keeps
// those lines off the player's terminal. The game says itself that it plays silently.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
    // The static's initialiser runs once per process, so further engines do not load the library
    // or set the handler again.
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;  // no ALSA on this machine: nothing to silence
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&quietAlsa);
        // Kept loaded for the life of the process: the handler must stay where ALSA points.
        return true;
    }();
    (void)done;
}

}  // namespace

SdlSoundEngine::SdlSoundEngine(bool openDevice) {
    if (!openDevice) {
        log("sound: no device opened (a headless run plays silently unless SDL_AUDIODRIVER names one)");
        return;
    }
    silenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_deviceError = SDL_GetError();
        log("sound: no audio device (%s); the game plays silently", m_deviceError.c_str());
        return;
    }
    // Tracked apart from m_open, because when Mix_OpenAudio fails the audio subsystem is still up
    // and the destructor has to shut it down.
    m_audioInit = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        m_deviceError = Mix_GetError();
        log("sound: no audio device (%s); the game plays silently", m_deviceError.c_str());
        return;
    }
    m_open = true;
    Mix_AllocateChannels(kChannels);
    // Indexed by mixer channel; 0 means no effect has been assigned, which is why stopEffect
    // ignores id 0.
    m_channelEffect.assign(kChannels, 0);
    Mix_VolumeMusic(mixVolume(backgroundMusicVolume()));
    Mix_Volume(-1, mixVolume(effectsVolume()));
}

SdlSoundEngine::~SdlSoundEngine() {
    if (m_open) {
        // Playback stops before the music and chunks are freed, and both are freed while the mixer
        // is still open.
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

void SdlSoundEngine::cannotLoad(const std::string& path, const char* why) {
    // One set serves lookup and decoding failures alike, so a name is logged once, with the first
    // reason met.
    if (!m_unloadable.insert(path).second) return;
    log("%s%s: %s", kCannotLoad, path.c_str(), why);
}

// Misses are remembered as empty strings, so a file that appears later is not picked up. The
// returned reference stays valid as m_paths grows, since unordered_map does not move its elements.
const std::string& SdlSoundEngine::resolve(const std::string& path) {
    auto it = m_paths.find(path);
    if (it == m_paths.end()) {
        it = m_paths.emplace(path, FileUtils::instance().fullPathForFilename(path)).first;
        if (it->second.empty()) cannotLoad(path, "no such file");
    }
    return it->second;
}

void SdlSoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    NullSoundEngine::playBackgroundMusic(path, loop);
    const std::string& full = resolve(path);
    if (!m_open) {
        if (!full.empty()) log("sound: music %s channel - volume %.2f", path.c_str(), backgroundMusicVolume());
        return;
    }
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    // Cleared so that an early return below leaves no dangling pointer for the destructor or the
    // next call to free. The previous track is gone even when the new one cannot be found.
    m_music = nullptr;
    if (full.empty()) return;
    m_music = Mix_LoadMUS(full.c_str());
    if (!m_music) {
        cannotLoad(path, Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(backgroundMusicVolume()));
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
        log("sound: cannot play %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    log("sound: music %s channel music volume %.2f", path.c_str(), backgroundMusicVolume());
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

// Decodes on first use and caches the result, null included, so a bad file is not read again at
// every play.
Mix_Chunk* SdlSoundEngine::chunk(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* c = nullptr;
    const std::string& full = resolve(path);
    if (!full.empty()) {
        // The file is opened and closed here: the mixer's own opening leaks its handle on a
        // file too short to be a sound.
        if (SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb")) {
            // The 0 leaves the file open for the close below; the error text is read before that
            // close can replace it.
            c = Mix_LoadWAV_RW(file, 0);
            if (!c) cannotLoad(path, Mix_GetError());
            SDL_RWclose(file);
        } else {
            cannotLoad(path, SDL_GetError());
        }
    }
    m_chunks.emplace(path, c);
    return c;
}

// The id comes from the base class and is returned even when nothing is mixed, so callers cannot
// tell from it whether the sound was heard.
EffectId SdlSoundEngine::playEffect(const std::string& path, bool loop) {
    EffectId id = NullSoundEngine::playEffect(path, loop);
    if (!m_open) {
        if (!resolve(path).empty()) log("sound: effect %s channel - volume %.2f", path.c_str(), effectsVolume());
        return id;
    }
    Mix_Chunk* c = chunk(path);
    if (!c) return id;
    // Channels count extra repeats, so 0 plays once, whereas Mix_PlayMusic above counts plays and
    // takes 1.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        log("sound: effect %s not played: %s", path.c_str(), Mix_GetError());
        return id;
    }
    if (channel < static_cast<int>(m_channelEffect.size())) {
        Mix_Volume(channel, mixVolume(effectsVolume()));
        // Overwrites the id of the channel's earlier effect, so a late stopEffect for that one
        // cannot cut off the new sound. Ids of effects that ended by themselves stay here until
        // the channel is reused.
        m_channelEffect[static_cast<size_t>(channel)] = id;
    }
    log("sound: effect %s channel %d volume %.2f", path.c_str(), channel, effectsVolume());
    return id;
}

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
    // Forgets the ids but keeps the size, which playEffect uses as its bound.
    m_channelEffect.assign(m_channelEffect.size(), 0);
}

void SdlSoundEngine::setEffectsVolume(float volume) {
    NullSoundEngine::setEffectsVolume(volume);
    if (m_open) Mix_Volume(-1, mixVolume(effectsVolume()));
}

}  // namespace engine
