// The mixer sound engine through SDL's disk audio driver, which writes what it mixes to a file:
// a sound played is really heard, volumes apply, every sound started is logged, a file that
// cannot be loaded is named once, and with no device the game stays silent. Then the
// generated voice lines: every female line is read by the female voice.

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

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

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// The lines of the log that contain `text`.
int linesWith(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(DiskAudio, EverySoundThatStartsIsLoggedWithItsChannelAndVolume) {
    LogCapture log;
    auto sound = std::make_unique<SdlSoundEngine>();
    ASSERT_TRUE(sound->audible());
    sound->setEffectsVolume(0.5f);
    sound->setBackgroundMusicVolume(0.25f);
    sound->playBackgroundMusic("tone.wav");
    sound->playEffect("tone.wav");
    sound->playEffect("tone.wav");
    EXPECT_EQ(linesWith(log, "sound: music tone.wav channel music volume 0.25"), 1);
    // Two effects at once mix on two channels.
    EXPECT_EQ(linesWith(log, "sound: effect tone.wav channel 0 volume 0.50"), 1);
    EXPECT_EQ(linesWith(log, "sound: effect tone.wav channel 1 volume 0.50"), 1);
}

// A missing file and a damaged one: each is named once however often it is asked for, the
// game goes on, and the other sounds still play.
TEST_F(DiskAudio, ASoundFileThatCannotBeLoadedIsNamedOnceAndSkipped) {
    files.write("damaged.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00not an mp3 at all", 27));
    files.write("text.mp3", "not a sound");  // shorter than any sound file's header
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {{"missing.mp3", "no such file"}, {"damaged.mp3", ""}, {"text.mp3", ""}};
    LogCapture log;
    auto sound = std::make_unique<SdlSoundEngine>();
    ASSERT_TRUE(sound->audible());
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) EXPECT_NE(sound->playEffect(c.name), 0u) << c.name;
        sound->playBackgroundMusic(c.name);
        EXPECT_EQ(linesWith(log, std::string(SdlSoundEngine::kCannotLoad) + c.name + ": " + c.why), 1) << c.name;
        EXPECT_EQ(linesWith(log, std::string(" ") + c.name + " channel"), 0) << c.name << " never plays";
    }
    sound->playEffect("tone.wav");
    EXPECT_EQ(linesWith(log, "sound: effect tone.wav channel"), 1);
    mixFor(sound, kBytes);
    EXPECT_GT(loudest(out), 4000);
}

// A headless run that asks for no sound: SDL's audio is never started (no driver probed, none
// of its messages), yet every sound is looked up and logged as it would be heard.
TEST(NoDeviceAsked, NothingIsOpenedAndEverySoundIsStillNamed) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    enginetest::ResourceDir files;
    files.write("tone.wav", toneWav(0.1, 440));
    LogCapture log;
    {
        SdlSoundEngine sound(false);
        EXPECT_FALSE(sound.audible());
        EXPECT_EQ(sound.deviceError(), "") << "nothing was asked for, so nothing failed";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        sound.setEffectsVolume(0.75f);
        sound.playEffect("tone.wav");
        sound.playEffect("missing.mp3");
        sound.playEffect("missing.mp3");
        EXPECT_FLOAT_EQ(sound.effectsVolume(), 0.75f);
    }
    EXPECT_EQ(linesWith(log, "sound: effect tone.wav channel - volume 0.75"), 1);
    EXPECT_EQ(linesWith(log, std::string(SdlSoundEngine::kCannotLoad) + "missing.mp3: no such file"), 1);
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
    EXPECT_EQ(linesWith(log, "no audio device"), 1);
}

// ---- The generated voice lines -----------------------------------------------------------------

// The median pitch of the voiced parts of a decoded sound, in Hz (0 when none is found): the
// autocorrelation peak between 60 and 500 Hz of 46 ms windows, on a copy at a quarter of the
// rate, over the windows loud enough and periodic enough to be voiced.
double medianPitch(const Mix_Chunk& chunk, int rate, int channels) {
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk.abuf);
    const size_t frames = chunk.alen / (2 * static_cast<size_t>(channels));
    constexpr int kDown = 4;
    std::vector<float> x(frames / kDown);
    for (size_t i = 0; i < x.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < kDown; ++k)
            for (int c = 0; c < channels; ++c) sum += pcm[(i * kDown + k) * channels + c];
        x[i] = sum / (kDown * channels);
    }
    const double r = static_cast<double>(rate) / kDown;
    const int window = static_cast<int>(r * 0.046), minLag = static_cast<int>(r / 500), maxLag = static_cast<int>(r / 60);
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    std::vector<double> pitches;
    for (size_t start = 0; start + window + maxLag < x.size(); start += window / 4) {
        double energy = 0;
        for (int i = 0; i < window; ++i) energy += x[start + i] * x[start + i];
        if (std::sqrt(energy / window) < 0.1 * peak) continue;
        int best = 0;
        double bestScore = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double cross = 0, other = 0;
            for (int i = 0; i < window; ++i) {
                cross += x[start + i] * x[start + i + lag];
                other += x[start + i + lag] * x[start + i + lag];
            }
            const double score = cross / std::sqrt(energy * other + 1e-9);
            if (score > bestScore) bestScore = score, best = lag;
        }
        if (bestScore > 0.6) pitches.push_back(r / best);
    }
    if (pitches.empty()) return 0;
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    return pitches[pitches.size() / 2];
}

// Every female ("_W") voice file of the generated set has its male one ("_M", or "_M_0" where
// the male voice has several), and is read by the female voice: a pitch well above the male
// reading's (the two readers lie an octave apart).
TEST(GeneratedVoices, EveryFemaleLineIsReadByTheFemaleVoice) {
    const std::filesystem::path root = DDZ_BINARY_DIR "/res/sound";
    ASSERT_TRUE(std::filesystem::exists(root / "card/card_pass_W.mp3")) << root << " (the generated sounds)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    auto pitchOf = [&](const std::filesystem::path& file) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (!chunk) return 0.0;
        const double pitch = medianPitch(*chunk, rate, channels);
        Mix_FreeChunk(chunk);
        return pitch;
    };
    int pairs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        const size_t w = name.rfind("_W.mp3");
        if (w == std::string::npos || w + 6 != name.size()) continue;
        std::filesystem::path male = entry.path().parent_path() / (name.substr(0, w) + "_M.mp3");
        if (!std::filesystem::exists(male)) male = entry.path().parent_path() / (name.substr(0, w) + "_M_0.mp3");
        ASSERT_TRUE(std::filesystem::exists(male)) << name << " has no male file";
        EXPECT_NE(readBytes(entry.path()), readBytes(male)) << name << " is the male file";
        const double female = pitchOf(entry.path()), man = pitchOf(male);
        EXPECT_GT(female, 1.5 * man) << name << " reads at " << female << " Hz, " << male.filename() << " at " << man;
        ++pairs;
    }
    EXPECT_GE(pairs, 40);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
