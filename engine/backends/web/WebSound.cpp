/*
 * Turns the engine's sound calls into calls on the page's audio player. The constructor asks once
 * whether that player exists and keeps the answer in m_available, which guards each later call to
 * it. Music, volume and play requests go to the silent base class first, so its state and the
 * effect ids stay right without audio. File names are resolved to full paths before they cross to
 * JavaScript.
 */
#include "engine/backends/web/WebSound.h"

#include <emscripten.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

// The player itself is the backend's script (backend.js, Module.ddzAudio); these calls hand it
// resolved file paths, ids and volumes.
// clang-format off
EM_JS(int, ddz_audio_available, (), { return Module.ddzAudio && Module.ddzAudio.available() ? 1 : 0; });
// UTF8ToString copies the path into a JavaScript string during the call, so the caller's
// std::string may die as soon as this returns.
EM_JS(void, ddz_audio_music, (const char* path, int loop, double volume), {
    Module.ddzAudio.playMusic(UTF8ToString(path), !!loop, volume);
});
EM_JS(void, ddz_audio_music_state, (int state), { Module.ddzAudio.musicState(state); });
EM_JS(void, ddz_audio_volumes, (double music, double effects), { Module.ddzAudio.setVolumes(music, effects); });
EM_JS(void, ddz_audio_effect, (const char* path, int loop, int id), {
    Module.ddzAudio.playEffect(UTF8ToString(path), !!loop, id);
});
EM_JS(void, ddz_audio_effects, (int op, int id), { Module.ddzAudio.effects(op, id); });
// clang-format on

namespace engine {
namespace {

// What ddz_audio_music_state and ddz_audio_effects are asked to do (backend.js uses the same).
enum MusicState { kMusicPause = 0, kMusicResume = 1, kMusicStop = 2 };
// The id counts for kStopOne alone; the other operations are sent with 0.
enum EffectsOp { kStopOne = 0, kPauseAll = 1, kResumeAll = 2, kStopAll = 3 };

}  // namespace

WebSoundEngine::WebSoundEngine() {
    // The calls other than this one use Module.ddzAudio without testing it, so m_available must be
    // false when it is absent.
    m_available = ddz_audio_available() != 0;
    if (!m_available) log("sound: this browser has no Web Audio; the game plays silently");
}

WebSoundEngine::~WebSoundEngine() {
    if (!m_available) return;
    // The player belongs to the page and outlives this object, so its sounds have to be stopped
    // explicitly.
    ddz_audio_music_state(kMusicStop);
    ddz_audio_effects(kStopAll, 0);
}

void WebSoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    NullSoundEngine::playBackgroundMusic(path, loop);
    if (!m_available) return;
    const std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) {
        // The base already holds the new request, so the previous track must not play on when the
        // new file is missing.
        ddz_audio_music_state(kMusicStop);
        log("sound: music not found: %s", path.c_str());
        return;
    }
    ddz_audio_music(full.c_str(), loop ? 1 : 0, backgroundMusicVolume());
}

void WebSoundEngine::pauseBackgroundMusic() {
    NullSoundEngine::pauseBackgroundMusic();
    if (m_available) ddz_audio_music_state(kMusicPause);
}

void WebSoundEngine::resumeBackgroundMusic() {
    NullSoundEngine::resumeBackgroundMusic();
    if (m_available) ddz_audio_music_state(kMusicResume);
}

void WebSoundEngine::stopBackgroundMusic() {
    NullSoundEngine::stopBackgroundMusic();
    if (m_available) ddz_audio_music_state(kMusicStop);
}

void WebSoundEngine::setBackgroundMusicVolume(float volume) {
    NullSoundEngine::setBackgroundMusicVolume(volume);
    // The script takes both volumes together. They are read back from the base, so what is heard
    // matches what the getters report.
    if (m_available) ddz_audio_volumes(backgroundMusicVolume(), effectsVolume());
}

EffectId WebSoundEngine::playEffect(const std::string& path, bool loop) {
    // The base hands out the id, so the caller gets one even when nothing will be heard: no audio,
    // or no such file.
    const EffectId id = NullSoundEngine::playEffect(path, loop);
    if (!m_available) return id;
    const std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) {
        log("sound: effect not found: %s", path.c_str());
        return id;
    }
    ddz_audio_effect(full.c_str(), loop ? 1 : 0, static_cast<int>(id));
    return id;
}

void WebSoundEngine::stopEffect(EffectId id) {
    // Id 0 is taken as no effect and is not passed on.
    if (m_available && id != 0) ddz_audio_effects(kStopOne, static_cast<int>(id));
}

void WebSoundEngine::pauseAllEffects() {
    if (m_available) ddz_audio_effects(kPauseAll, 0);
}

void WebSoundEngine::resumeAllEffects() {
    if (m_available) ddz_audio_effects(kResumeAll, 0);
}

void WebSoundEngine::stopAllEffects() {
    if (m_available) ddz_audio_effects(kStopAll, 0);
}

void WebSoundEngine::setEffectsVolume(float volume) {
    NullSoundEngine::setEffectsVolume(volume);
    if (m_available) ddz_audio_volumes(backgroundMusicVolume(), effectsVolume());
}

}  // namespace engine
