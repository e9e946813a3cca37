// The mixer sound engine through SDL's disk audio driver, which writes what it mixes to a file:
// a sound played is really heard, volumes apply, and with no device the game stays silent.

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/sdl2/SdlSound.h"
#include "engine/core/Log.h"
#include "tests/unit/engine_scene/TestFiles.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of a sine tone.
std::string toneWav(double seconds, double hz) {
    const int rate = 22050;
    const int n = static_cast<int>(seconds * rate);
    std::string wav;
    auto le = [&wav](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    le(36 + static_cast<uint32_t>(n) * 2, 4);
    wav += "WAVEfmt ";
    le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(rate * 2, 4), le(2, 2), le(16, 2);
    wav += "data";
    le(static_cast<uint32_t>(n) * 2, 4);
    for (int i = 0; i < n; ++i) {
        auto s = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * hz * i / rate));
        le(static_cast<uint16_t>(s), 2);
    }
    return wav;
}

// The loudest sample the disk driver wrote (signed 16-bit, as the mixer opens the device).
int loudest(const std::string& path, size_t fromByte = 0) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (size_t i = fromByte; i + 1 < bytes.size(); i += 2) {
        int s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

size_t fileSize(const std::string& path) {
    std::error_code ec;
    auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<size_t>(n);
}

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        out = files.path() + "/mixed.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        files.write("tone.wav", toneWav(0.4, 440));
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Lets the device write at least `bytes` (it runs at the pace of real time), then closes it.
    void mixFor(std::unique_ptr<SdlSoundEngine>& sound, size_t bytes) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fileSize(out) < bytes && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sound.reset();
    }

    enginetest::ResourceDir files;
    std::string out;
};

// 0.3 s of 44.1 kHz stereo 16-bit audio.
constexpr size_t kBytes = 44100 * 4 * 3 / 10;
// The mixer's thread may have mixed a buffer (1,024 frames) of a sound before a pause or stop
// on the test's thread took effect, however busy the machine is, and writes it to the file
// after that: two buffers past the file's size at the pause, everything must be silent.
constexpr size_t kInFlightBytes = 2 * 1024 * 4;

TEST_F(DiskAudio, AnEffectPlayedIsHeard) {
    auto sound = std::make_unique<SdlSoundEngine>();
    ASSERT_TRUE(sound->audible());
    EXPECT_NE(sound->playEffect("tone.wav"), 0u);
    mixFor(sound, kBytes);
    EXPECT_GT(loudest(out), 4000);
}

TEST_F(DiskAudio, MusicLoopsAndPausedMusicIsSilent) {
    {
        auto sound = std::make_unique<SdlSoundEngine>();
        ASSERT_TRUE(sound->audible());
        sound->playBackgroundMusic("tone.wav", true);
        mixFor(sound, kBytes * 3);  // 0.9 s of the 0.4 s tone
        EXPECT_GT(loudest(out, kBytes * 2), 4000);  // still sounding after 0.6 s: it looped
    }
    std::filesystem::remove(out);
    auto sound = std::make_unique<SdlSoundEngine>();
    sound->playBackgroundMusic("tone.wav", true);
    sound->pauseBackgroundMusic();
    const size_t paused = fileSize(out);
    mixFor(sound, paused + kBytes);
    EXPECT_EQ(loudest(out, paused + kInFlightBytes), 0);
}

TEST_F(DiskAudio, VolumeZeroIsSilentAndNothingPlayedIsSilent) {
    auto sound = std::make_unique<SdlSoundEngine>();
    ASSERT_TRUE(sound->audible());
    sound->setEffectsVolume(0);
    sound->playEffect("tone.wav");
    mixFor(sound, kBytes);
    EXPECT_GT(fileSize(out), 0u);
    EXPECT_EQ(loudest(out), 0);
}

TEST_F(DiskAudio, StoppedEffectStopsSounding) {
    auto sound = std::make_unique<SdlSoundEngine>();
    ASSERT_TRUE(sound->audible());
    EffectId id = sound->playEffect("tone.wav", true);
    sound->stopEffect(id);
    const size_t stopped = fileSize(out);
    mixFor(sound, stopped + kBytes);
    EXPECT_EQ(loudest(out, stopped + kInFlightBytes), 0);
}

// A voice line of the generated set, as the game plays it: an mp3 decoded and mixed.
TEST_F(DiskAudio, AVoiceLineOfTheGameSounds) {
    const std::string voice = DDZ_BINARY_DIR "/res/sound/card/card_bomb_W.mp3";
    ASSERT_TRUE(std::filesystem::exists(voice)) << voice << " (the generated sounds)";
    auto sound = std::make_unique<SdlSoundEngine>();
    ASSERT_TRUE(sound->audible());
    sound->playEffect(voice);
    mixFor(sound, kBytes * 2);
    EXPECT_GT(loudest(out), 2000);
}

TEST(NoAudioDevice, TheEngineKeepsItsStatePlaysNothingAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    {
        SdlSoundEngine sound;
        EXPECT_FALSE(sound.audible());
        sound.playBackgroundMusic("sound/music/game_music.mp3");
        sound.setBackgroundMusicVolume(0.25f);
        EXPECT_TRUE(sound.isBackgroundMusicPlaying());
        EXPECT_FLOAT_EQ(sound.backgroundMusicVolume(), 0.25f);
        EXPECT_NE(sound.playEffect("a.mp3"), 0u);
        sound.pauseBackgroundMusic();
        EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    }
    unsetenv("SDL_AUDIODRIVER");
    int said = 0;
    for (const std::string& line : log.lines()) said += line.find("no audio device") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
