/*
 * Checks how plist atlases become named sprite frames in the shared SpriteFrameCache. A test
 * writes an atlas into a temporary folder, loads it by a name relative to that folder, then looks
 * its frames up by key and compares their fields. The cache and the search paths outlive a single
 * test, so the fixture empties the cache before and after and puts the old paths back.
 */
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/unit/engine_store/TempDir.h"

using engine::SpriteFrameCache;

namespace {

// The metadata lands beside the frames dictionary, not inside it, so callers pass a complete key
// and dict pair, or an empty string for an atlas without metadata.
std::string atlas(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict>" + metadata + "</dict></plist>";
}

class Atlas : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the next line replaces the paths, since TearDown needs the old ones. The
        // temporary folder is then the sole search path, so a name can't resolve to a file
        // elsewhere.
        saved = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({dir.path()});
        SpriteFrameCache::instance().removeAll();
    }
    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths(saved);
        SpriteFrameCache::instance().removeAll();
    }
    // A member rather than a local of SetUp, so the folder exists from before SetUp until after
    // TearDown, as long as the search path points to it.
    TempDir dir;
    std::vector<std::string> saved;
};

TEST_F(Atlas, ReadsBothKeyStylesAndTheTextureName) {
    // The subfolder matters: it lets the test tell a texture path taken relative to the atlas from
    // one taken as written.
    std::filesystem::create_directories(dir.file("ui"));
    writeFile(dir.file("ui/cards.plist"), atlas(R"(
<key>card_3.png</key><dict>
  <key>frame</key><string>{{2,4},{100,140}}</string>
  <key>offset</key><string>{-1.5,2}</string>
  <key>rotated</key><true/>
  <key>sourceSize</key><string>{104,144}</string>
</dict>
<key>back.png</key><dict>
  <key>textureRect</key><string>{ {10, 20}, {30, 40} }</string>
  <key>spriteOffset</key><string>{0,0}</string>
  <key>textureRotated</key><false/>
  <key>spriteSourceSize</key><string>{30,40}</string>
</dict>
<key>bare.png</key><dict><key>frame</key><string>{{0,0},{5,6}}</string></dict>)",
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>cards.png</string></dict>"));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("ui/cards.plist"));

    const engine::SpriteFrame* card = cache.getSpriteFrameByName("card_3.png");
    ASSERT_NE(card, nullptr);
    // The metadata says just cards.png; the folder of ui/cards.plist is put in front, giving
    // ui/cards.png.
    EXPECT_EQ(card->texture, "ui/cards.png");
    EXPECT_EQ(card->rect, engine::Rect(2, 4, 100, 140));
    EXPECT_TRUE(card->rotated);
    EXPECT_EQ(card->offset, engine::Vec2(-1.5f, 2));
    EXPECT_EQ(card->originalSize, engine::Size(104, 144));

    // This entry uses the other set of keys (textureRect, spriteOffset and so on) and has spaces
    // inside the braces, which the rectangle parser must accept.
    const engine::SpriteFrame* back = cache.getSpriteFrameByName("back.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rect, engine::Rect(10, 20, 30, 40));
    EXPECT_FALSE(back->rotated);

    // Missing optional fields: no offset, the untrimmed size is the frame's own.
    const engine::SpriteFrame* bare = cache.getSpriteFrameByName("bare.png");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->offset, engine::Vec2());
    EXPECT_EQ(bare->originalSize, engine::Size(5, 6));
    EXPECT_EQ(cache.getSpriteFrameByName("nothing.png"), nullptr);

    cache.removeAll();
    EXPECT_EQ(cache.getSpriteFrameByName("card_3.png"), nullptr);
}

// With no metadata the texture name comes from the atlas itself, a.plist giving a.png. When both
// names are present, realTextureFileName beats textureFileName, so y gets real.png and not
// old.png.
TEST_F(Atlas, TextureDefaultsToTheAtlasNameAndRealNameWins) {
    writeFile(dir.file("a.plist"), atlas("<key>x</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", ""));
    writeFile(dir.file("b.plist"),
              atlas("<key>y</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>",
                    "<key>metadata</key><dict><key>textureFileName</key><string>old.png</string>"
                    "<key>realTextureFileName</key><string>real.png</string></dict>"));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("b.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("x")->texture, "a.png");
    EXPECT_EQ(cache.getSpriteFrameByName("y")->texture, "real.png");
}

TEST_F(Atlas, ABadFrameAddsNothingAndIsLogged) {
    writeFile(dir.file("ok.plist"), atlas("<key>keep</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", ""));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("ok.plist"));

    // The first case redefines keep with a valid 9 by 9 rectangle before b fails for its missing
    // height, so a loader that stored frames as it read them would be caught by the keep check
    // below. The others put a single defect in b: trailing text, a negative width, a string where
    // a boolean belongs, an offset that isn't numeric, a frame that isn't a dictionary, and no
    // rectangle.
    const char* bad[] = {
        "<key>keep</key><dict><key>frame</key><string>{{9,9},{9,9}}</string></dict>"
        "<key>b</key><dict><key>frame</key><string>{{0,0},{1}}</string></dict>",
        "<key>b</key><dict><key>frame</key><string>{{0,0},{1,1}}x</string></dict>",
        "<key>b</key><dict><key>frame</key><string>{{0,0},{-1,1}}</string></dict>",
        "<key>b</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>rotated</key><string>yes</string></dict>",
        "<key>b</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>offset</key><string>{a,b}</string></dict>",
        "<key>b</key><string>not a frame</string>",
        "<key>b</key><dict><key>offset</key><string>{0,0}</string></dict>",
    };
    for (const char* frames : bad) {
        SCOPED_TRACE(frames);
        writeFile(dir.file("bad.plist"), atlas(frames, ""));
        // Made anew for every case, so a message logged for an earlier one can't satisfy the
        // check.
        engine::LogCapture log;
        EXPECT_FALSE(cache.addSpriteFramesWithFile("bad.plist"));
        EXPECT_TRUE(log.contains("bad.plist"));
        EXPECT_EQ(cache.getSpriteFrameByName("b"), nullptr);
        EXPECT_EQ(cache.getSpriteFrameByName("keep")->rect, engine::Rect(0, 0, 1, 1));  // unchanged
    }
    // Well-formed XML is not enough: a plist without a frames dictionary is refused, and so is a
    // file that doesn't exist.
    writeFile(dir.file("noframes.plist"), "<plist><dict><key>metadata</key><dict/></dict></plist>");
    EXPECT_FALSE(cache.addSpriteFramesWithFile("noframes.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));
}

}  // namespace
