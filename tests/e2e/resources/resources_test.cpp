// The generated resource set against what the game asks for. The names come from the code
// itself wherever it can be driven: the audio code is called with every input it takes, the
// real table plays whole games and every special animation, and the layouts are loaded;
// nothing the code asks for along the way may be missing. Every generated file must decode.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioUtil.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Store.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "engine/scene/Timeline.h"
#include "rules/HandType.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"

namespace fs = std::filesystem;

namespace {

std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

const std::string kBuild = envOr("DDZ_BINARY_DIR", DDZ_TEST_BUILD_DIR);
const std::string kSource = envOr("DDZ_SOURCE_DIR", DDZ_TEST_SOURCE_DIR);
const std::string kGenerated = kBuild + "/res";

// The game's search paths: generated files first, then the hand-written ones.
class GameSearchPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kGenerated + "/.art-stamp") && fs::exists(kGenerated + "/.sound-stamp"))
            << "the resources were not generated into " << kGenerated << " (build the ddz-art-resources and "
            << "ddz-sound-resources targets)";
        m_saved = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({kBuild, kGenerated, kSource, kSource + "/res"});
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
    }
    void TearDown() override {
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
        engine::FileUtils::instance().setSearchPaths(m_saved);
    }

private:
    std::vector<std::string> m_saved;
};

// Lines of the log that say something could not be loaded.
std::vector<std::string> loadFailures(const engine::LogCapture& log) {
    static const char* const marks[] = {"not found", "cannot ", "not a picture", "bitmap font:", "atlas ",
                                        "skeleton:", "layout", "error reading"};
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
        for (const char* m : marks)
            if (line.find(m) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

// --- decoding ------------------------------------------------------------------------------

struct Picture {
    int width = 0, height = 0;
    bool ok = false;
};

Picture decodePicture(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    p.ok = data != nullptr && p.width > 0 && p.height > 0;
    stbi_image_free(data);
    return p;
}

// An mp3 is valid when it is a run of MPEG audio frames from its first frame to its end (an
// ID3v2 tag before and an ID3v1 tag after are allowed). Returns the length in seconds, or a
// negative number with `why` set.
double mp3Seconds(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    size_t pos = 0;
    if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0)
        pos = 10 + ((byte(6) & 0x7f) << 21 | (byte(7) & 0x7f) << 14 | (byte(8) & 0x7f) << 7 | (byte(9) & 0x7f));
    size_t end = b.size();
    if (end >= 128 && b.compare(end - 128, 3, "TAG") == 0) end -= 128;
    static const int bitrates1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int bitrates2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    double seconds = 0;
    int frames = 0;
    while (pos + 4 <= end) {
        if (byte(pos) != 0xff || (byte(pos + 1) & 0xe0) != 0xe0) {
            why = "no frame header at byte " + std::to_string(pos);
            return -1;
        }
        int version = (byte(pos + 1) >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        int layer = (byte(pos + 1) >> 1) & 3;    // 1 = layer III
        int bitIndex = byte(pos + 2) >> 4, rateIndex = (byte(pos + 2) >> 2) & 3, padding = (byte(pos + 2) >> 1) & 1;
        if (version == 1 || layer != 1 || rates[rateIndex] == 0) {
            why = "not an MPEG layer III frame at byte " + std::to_string(pos);
            return -1;
        }
        int rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        int kbps = version == 3 ? bitrates1[bitIndex] : bitrates2[bitIndex];
        if (kbps == 0) {
            why = "bad bit rate at byte " + std::to_string(pos);
            return -1;
        }
        int samples = version == 3 ? 1152 : 576;
        size_t length = static_cast<size_t>(samples / 8 * kbps * 1000 / rate + padding);
        pos += length;
        seconds += static_cast<double>(samples) / rate;
        ++frames;
    }
    if (pos != end) {
        why = "the last frame runs past the end of the file";
        return -1;
    }
    if (frames < 2) {
        why = "no audio frames";
        return -1;
    }
    return seconds;
}

// Checks an atlas as the engine loads it; every frame must lie inside its picture.
void expectAtlas(const std::string& plist) {
    SCOPED_TRACE(plist);
    engine::PlistResult doc = engine::loadPropertyList(plist);
    ASSERT_TRUE(doc) << doc.error;
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile(plist));
    const engine::PlistDict* frames = doc.value->asDict()->find("frames")->asDict();
    ASSERT_NE(frames, nullptr);
    ASSERT_GT(frames->size(), 0u);
    const engine::SpriteFrame* first = engine::SpriteFrameCache::instance().getSpriteFrameByName(frames->keyAt(0));
    ASSERT_NE(first, nullptr);
    std::string texture = engine::FileUtils::instance().fullPathForFilename(first->texture);
    ASSERT_FALSE(texture.empty()) << "the atlas picture " << first->texture << " is missing";
    Picture pic = decodePicture(texture);
    ASSERT_TRUE(pic.ok) << texture << " does not decode";
    for (size_t i = 0; i < frames->size(); ++i) {
        const engine::SpriteFrame* f = engine::SpriteFrameCache::instance().getSpriteFrameByName(frames->keyAt(i));
        ASSERT_NE(f, nullptr) << frames->keyAt(i);
        float w = f->rotated ? f->rect.size.height : f->rect.size.width;
        float h = f->rotated ? f->rect.size.width : f->rect.size.height;
        EXPECT_TRUE(f->rect.origin.x >= 0 && f->rect.origin.y >= 0 && w > 0 && h > 0 &&
                    f->rect.origin.x + w <= static_cast<float>(pic.width) &&
                    f->rect.origin.y + h <= static_cast<float>(pic.height))
            << frames->keyAt(i) << " lies outside its " << pic.width << "x" << pic.height << " picture";
    }
}

void expectBitmapFont(const std::string& fnt) {
    SCOPED_TRACE(fnt);
    engine::BitmapFontResult font = engine::loadBitmapFont(fnt);
    ASSERT_TRUE(font) << font.error;
    ASSERT_EQ(font.font->pages.size(), 1u);
    std::string page = engine::FileUtils::instance().fullPathForFilename(font.font->pages[0]);
    Picture pic = decodePicture(page);
    ASSERT_TRUE(pic.ok) << "page " << font.font->pages[0] << " does not decode";
    for (const auto& [cp, g] : font.font->glyphs)
        EXPECT_LE(g.rect.origin.x + g.rect.size.width, static_cast<float>(pic.width)) << "glyph " << cp;
    for (char c : std::string("+-0123456789")) EXPECT_NE(font.font->glyph(static_cast<uint32_t>(c)), nullptr) << c;
}

// --- the tests -----------------------------------------------------------------------------

using Resources = GameSearchPaths;

// Every file the generators made decodes as its kind says.
TEST_F(Resources, EveryGeneratedFileDecodes) {
    int pictures = 0, atlases = 0, sounds = 0, fonts = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kGenerated)) {
        if (!e.is_regular_file() && !e.is_symlink()) continue;
        std::string rel = fs::relative(e.path(), kGenerated).string();
        std::string ext = e.path().extension().string();
        SCOPED_TRACE(rel);
        if (ext == ".png" || ext == ".jpg") {
            EXPECT_TRUE(decodePicture(e.path().string()).ok);
            ++pictures;
        } else if (ext == ".plist" || ext == ".atlas") {
            expectAtlas(rel);
            ++atlases;
        } else if (ext == ".fnt") {
            expectBitmapFont(rel);
            ++fonts;
        } else if (ext == ".mp3") {
            std::string why;
            EXPECT_GT(mp3Seconds(e.path().string(), why), 0.02) << why;
            ++sounds;
        } else if (ext == ".ttc" || ext == ".ttf") {
            std::ifstream in(e.path(), std::ios::binary);
            char magic[4] = {};
            in.read(magic, 4);
            EXPECT_TRUE(std::string(magic, 4) == "ttcf" || std::string(magic, 4) == std::string("\0\1\0\0", 4))
                << "not a TrueType font";
            ++fonts;
        }
    }
    EXPECT_GT(pictures, 0);
    EXPECT_GT(atlases, 0);
    EXPECT_GT(sounds, 0);
    EXPECT_GT(fonts, 1);
}

// Every sound path the audio code builds, for every input it takes, exists and is audio.
TEST_F(Resources, EverySoundTheAudioCodeCanAskForExists) {
    engine::RecordingSoundEngine recorder;
    engine::ScopedSoundEngine use(recorder);
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    engine::LogCapture quiet;
    // Several seeds so that every random branch (taunts, the four passes) is taken.
    for (long seed = 1; seed <= 40; ++seed) {
        srand48(seed);
        for (int voice = 0; voice <= 1; ++voice) {
            for (int bid = 0; bid <= 3; ++bid) AudioUtil::soundQDZ(bid, voice);
            for (int type = HandType::Single; type <= HandType::FourWithTwoPairs; ++type) {
                if (type == 12 || type == HandType::Spring) continue;
                int low = 3, high = type == HandType::Single ? 17 : type == HandType::Pair ? 15 : 3;
                for (int value = low; value <= high; ++value)
                    for (bool lead : {true, false}) AudioUtil::soundCard(type, value, voice, 5, lead);
            }
            AudioUtil::soundBuYao(voice);
            AudioUtil::soundLast(1, voice);
            AudioUtil::soundLast(2, voice);
        }
        AudioUtil::soundWin(true);
        AudioUtil::soundWin(false);
        AudioUtil::soundControl(0);
        AudioUtil::soundControl(1);
    }
    engine::Store::setCurrent(nullptr);
    std::vector<std::string> played = recorder.effectsPlayed();
    std::set<std::string> paths(played.begin(), played.end());
    paths.insert(AudioUtil::kBackgroundMusic);
    // the taunts, the four passes and both voices of every line were reached
    EXPECT_TRUE(paths.count("sound/card/card_dani_M_3.mp3") && paths.count("sound/card/card_pass_M_3.mp3") &&
                paths.count("sound/card/card_single_17_W.mp3"));
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        std::string full = engine::FileUtils::instance().fullPathForFilename(p);
        ASSERT_FALSE(full.empty()) << "missing";
        std::string why;
        EXPECT_GT(mp3Seconds(full, why), 0.1) << why;
    }
    std::string why;
    EXPECT_GT(mp3Seconds(engine::FileUtils::instance().fullPathForFilename(AudioUtil::kBackgroundMusic), why), 10.0)
        << "the music is a loop of some length";
}

// The layouts of the source tree load with every picture, frame and font they name, once the
// atlases their screens load are loaded.
TEST_F(Resources, LayoutsFindEveryPictureTheyName) {
    // Every atlas made, whichever screen loads it.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kGenerated))
        if (e.path().extension() == ".plist") {
            std::string name = fs::relative(e.path(), kGenerated).string();
            if (name.rfind("Resources/", 0) == 0) name = "res/" + name;
            ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile(name)) << name;
        }
    int layouts = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(kSource + "/res")) {
        if (e.path().extension() != ".csb") continue;
        std::string name = "res/" + e.path().filename().string();
        SCOPED_TRACE(name);
        engine::LogCapture log;
        engine::LayoutResult layout = engine::loadLayout(name);
        ASSERT_TRUE(layout) << layout.error;
        EXPECT_TRUE(loadFailures(log).empty()) << joined(loadFailures(log));
        ++layouts;
    }
    EXPECT_GE(layouts, 3);
}

// The real table, playing whole games and every special animation, asks for nothing that is
// missing: faces, small cards, backs, heads, bubbles, badges, titles, fonts, animation frames
// and the straight's skeleton.
TEST_F(Resources, TableGamesAskForNothingMissing) {
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    engine::RecordingSoundEngine sound;
    engine::ScopedSoundEngine use(sound);
    for (const char* atlas : {"res/Resources/game_scene_btn/game_scene_btn0.plist",
                              "res/Resources/game_scene_spr/game_scene_spr0.plist"})
        ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas));
    engine::LogCapture log;
    {
        TableRunner runner(1700000000);
        ASSERT_TRUE(runner.ok());
        ASSERT_TRUE(runner.play(12)) << runner.error();
        for (int type : {HandType::Straight, HandType::PairStraight, HandType::TripleStraight, HandType::Bomb,
                         HandType::Rocket, HandType::Spring}) {
            runner.table().effects().showSpecialTypeAnimation(type);
            for (int k = 0; k < 400 && runner.table().getChildByTag(8); ++k) runner.step();
        }
        // The dialogs the table opens, one at a time, each closed again by removing it.
        const int dialogButtons[][2] = {{10015, -1}, {10026, -1}, {10030, 10033}, {10027, 10079}};
        for (const auto& path : dialogButtons) {
            std::vector<engine::Node*> before;
            for (const auto& c : runner.table().getChildren()) before.push_back(c.get());
            engine::Node* button = runner.table().getNodeByCSB(path[0], path[1]);
            ASSERT_NE(button, nullptr) << path[0] << "/" << path[1];
            if (!TableRunner::shown(button) || !TableRunner::tap(button)) continue;
            for (int k = 0; k < 20; ++k) runner.step();
            std::vector<engine::Ptr<engine::Node>> opened;
            for (const auto& c : runner.table().getChildren())
                if (std::find(before.begin(), before.end(), c.get()) == before.end()) opened.push_back(c);
            for (const auto& d : opened) d->removeFromParent();
            runner.table().resume();
        }
        // Every face and small card frame the code names.
        for (int code = 0; code < 54; ++code) {
            EXPECT_NE(engine::SpriteFrameCache::instance().getSpriteFrameByName(CardSprite::faceFrame(code)), nullptr)
                << CardSprite::faceFrame(code);
            std::string small = "card" + std::to_string(code) + ".png";
            EXPECT_NE(engine::SpriteFrameCache::instance().getSpriteFrameByName(small), nullptr) << small;
        }
    }
    engine::Store::setCurrent(nullptr);
    EXPECT_TRUE(loadFailures(log).empty()) << joined(loadFailures(log));
    // the sounds the games played exist too
    for (const std::string& p : sound.effectsPlayed())
        EXPECT_TRUE(engine::FileUtils::instance().isFileExist(p)) << p;
}

// The straight's skeleton: its animation lasts as long as the table keeps it (1.2 s) and every
// part's picture is in its atlas.
TEST_F(Resources, StraightSkeletonHasItsAnimationAndPictures) {
    engine::Ptr<engine::SkeletonAnimation> s =
        engine::SkeletonAnimation::create("action_straight/skeleton.json", "action_straight/skeleton.atlas", 1.0f);
    ASSERT_TRUE(s->loaded());
    std::optional<float> d = s->animationDuration("animation");
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(*d, 1.2f, 0.01f);
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("action_straight/skeleton.atlas"));
    std::optional<std::string> json = engine::FileUtils::instance().readFile("action_straight/skeleton.json");
    ASSERT_TRUE(json);
    size_t at = 0;
    int parts = 0;
    while ((at = json->find("\"region\": \"", at)) != std::string::npos) {
        at += 11;
        std::string region = json->substr(at, json->find('"', at) - at);
        EXPECT_NE(engine::SpriteFrameCache::instance().getSpriteFrameByName(region), nullptr) << region;
        ++parts;
    }
    EXPECT_GE(parts, 5);
}

}  // namespace
