// Sprites from pictures and atlas frames, frame animation, bitmap fonts and labels.

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "TestFiles.h"
#include "engine/actions/Animate.h"
#include "engine/backends/null/NullBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Feeds a hand-written atlas, a hand-written font and small PNG files through the engine's
// loaders, then checks the sprites, animations and labels built from them. The fixture writes the
// files and loads the atlas before each test, so tests can ask for frames by name. What reaches
// the screen is read from a NullRenderer that records the sprites of the last frame instead of
// showing them. The font reader and the UTF-8 decoder are tested directly on strings, without a
// scene.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>poke1.png</key><dict><key>frame</key><string>{{0,0},{30,40}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{30,40}</string></dict>
  <key>poke2.png</key><dict><key>frame</key><string>{{30,0},{20,20}}</string><key>offset</key><string>{2,-1}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{26,30}</string></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>cards.png</string></dict>
</dict></plist>)";

// Three glyphs, "1", "2" and "+", with advances 12, 15 and 9, and one kerning pair that pulls a
// "2" after a "1" back by 2. The label widths expected below are sums of these numbers.
const char* kFont = "info face=\"Digits Bold\" size=32 bold=1\n"
                    "common lineHeight=36 base=29 scaleW=128 scaleH=64 pages=1 packed=0\n"
                    "page id=0 file=\"digits.png\"\n"
                    "chars count=3\n"
                    "char id=49 x=0 y=0 width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0 chnl=15\n"
                    "char id=50 x=10 y=0 width=14 height=20 xoffset=0 yoffset=4 xadvance=15 page=0 chnl=15\n"
                    "char id=43 x=24 y=0 width=8 height=8 xoffset=0 yoffset=10 xadvance=9 page=0 chnl=15\n"
                    "kernings count=1\n"
                    "kerning first=49 second=50 amount=-2\n";

class SpritesAndText : public enginetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        files.writePng("cards.png", 64, 64);
        // The font names its page "digits.png" relative to its own folder, so the picture has to
        // lie beside the .fnt file.
        files.writePng("font/digits.png", 128, 64);
        files.writePng("num.png", 110, 20);  // 11 cells of 10 x 20: "/0123456789"
        files.write("cards.plist", kAtlas);
        files.write("font/digits.fnt", kFont);
        // An atlas that fails to load stops the test here, before missing frames can cause
        // confusing failures later.
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("cards.plist"));
    }
    enginetest::ResourceDir files;
};

TEST_F(SpritesAndText, SpriteTakesItsSizeFromThePictureOrTheFrame) {
    EXPECT_EQ(Sprite::create("cards.png")->getContentSize(), Size(64, 64));
    Ptr<Sprite> s = Sprite::createWithSpriteFrameName("poke1.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 40));
    // This frame is trimmed and rotated: 20 x 20 in the atlas, cut from a 26 x 30 picture.
    ASSERT_TRUE(s->setSpriteFrame("poke2.png"));
    EXPECT_EQ(s->getContentSize(), Size(26, 30));  // the untrimmed size
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getSpriteFrameName(), "poke2.png");
}

TEST_F(SpritesAndText, MissingPicturesGiveEmptySpritesAndALogLine) {
    // Has to exist before the sprites are created, since the messages are logged during creation.
    LogCapture logged;
    Ptr<Sprite> a = Sprite::create("nope.png");
    Ptr<Sprite> b = Sprite::createWithSpriteFrameName("nope-frame.png");
    EXPECT_EQ(a->getContentSize(), Size(0, 0));
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logged.contains("nope.png"));
    EXPECT_TRUE(logged.contains("nope-frame.png"));
    Ptr<Sprite> c = Sprite::createWithSpriteFrameName("poke1.png");
    // A failed change reports false and leaves the current frame showing, unlike a failed
    // creation, which still returns a sprite, only an empty one.
    EXPECT_FALSE(c->setSpriteFrame("missing.png"));
    EXPECT_EQ(c->getSpriteFrameName(), "poke1.png");  // unchanged
}

TEST_F(SpritesAndText, DrawPassesTransformColourAndOpacityDownTheTree) {
    NullRenderer r;
    // Recording must be on before the scene is drawn, or there would be no sprites to look at.
    r.setRecording(true);
    director().setRenderer(&r);
    Ptr<Node> panel = Node::create();
    panel->setPosition(100, 0);
    panel->setOpacity(128);
    Ptr<Sprite> s = Sprite::createWithSpriteFrameName("poke1.png");
    s->setPosition(10, 20);  // anchor at the centre: the quad starts at (-5, 0) in the panel
    s->setColor({100, 100, 100});
    panel->addChild(s);
    Ptr<Sprite> hidden = Sprite::create("cards.png");
    hidden->setVisible(false);
    panel->addChild(hidden);
    scene->addChild(panel);
    director().drawScene();
    // The hidden sprite is not drawn at all, so a single entry remains.
    ASSERT_EQ(r.lastFrameSprites().size(), 1u);
    const SpriteDraw& d = r.lastFrameSprites()[0];
    // The offset is the quad's corner in the sprite's own space and the transform takes it to the
    // world: 100 + 10 - 15 = 95 across and 0 + 20 - 20 = 0 up.
    Vec2 corner = d.transform.apply(d.offset);
    EXPECT_EQ(corner, Vec2(95, 0));
    // The colour is the sprite's own, while the alpha of 128 comes down from the panel.
    EXPECT_EQ(d.color, Color4B(100, 100, 100, 128));
    EXPECT_EQ(d.source, Rect(0, 0, 30, 40));
}

TEST_F(SpritesAndText, AnimateShowsEachFrameForItsTime) {
    Ptr<Sprite> s = Sprite::createWithSpriteFrameName("poke1.png");
    scene->addChild(s);
    s->runAction(Animate::create(Animation::fromFrameNames({"poke1.png", "poke2.png", "poke1.png"}, 0.1f)));
    director().advance(0.05f);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 40));
    director().advance(0.05f);  // 0.1 s: the second frame
    EXPECT_EQ(s->getTextureRect(), Rect(30, 0, 20, 20));
    director().advance(0.1f);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 30, 40));
    // The third frame appeared at 0.2 s and also gets its full 0.1 s, so the action ends at 0.3 s
    // and not when the last frame is first shown.
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    director().advance(0.1f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST(BitmapFontReader, ReadsGlyphsPagesAndKerning) {
    // The second argument is put in front of the page file names, which gives "font/digits.png".
    BitmapFontResult r = parseBitmapFont(kFont, "font/");
    ASSERT_TRUE(r) << r.error;
    const BitmapFont& f = *r.font;
    EXPECT_EQ(f.face, "Digits Bold");
    EXPECT_EQ(f.lineHeight, 36);
    EXPECT_EQ(f.base, 29);
    EXPECT_EQ(f.pages, (std::vector<std::string>{"font/digits.png"}));
    ASSERT_NE(f.glyph('2'), nullptr);
    EXPECT_EQ(f.glyph('2')->rect, Rect(10, 0, 14, 20));
    EXPECT_EQ(f.glyph('1')->offset, Vec2(1, 4));
    EXPECT_EQ(f.glyph('1')->advance, 12);
    EXPECT_EQ(f.kern('1', '2'), -2);
    // Kerning depends on the order of the pair; the reverse pair has none and gives 0.
    EXPECT_EQ(f.kern('2', '1'), 0);
    EXPECT_EQ(f.glyph('9'), nullptr);
}

TEST(BitmapFontReader, RejectsMalformedFontsWithTheLine) {
    struct Case {
        // A view with its own length, so that one row can hold a zero byte in the middle of its
        // text.
        std::string_view text;
        const char* expected;
    };
    // Faults found in a record name its line; those that show only once the whole text is read,
    // such as a page without a file, do not. Backslash and quote are escaped too, so the quoted
    // word stays unambiguous, and a word of 43 characters is cut to 40 and three dots.
    const Case cases[] = {
        {"info size=3\n", "no common record"},
        {"common lineHeight=0 pages=1\npage id=0 file=\"a.png\"\n", "line 1: lineHeight must be positive"},
        {"common lineHeight=10 pages=1\npage id=0 file=\"a.png\n", "line 2: unterminated quote"},
        {"common lineHeight=10 pages=1\npage id=3 file=\"a.png\"\n", "line 2: page id out of range"},
        {"common lineHeight=10 pages=2\npage id=0 file=\"a.png\"\n", "page 1 has no file"},
        {"common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=x x=0 y=0 width=1 height=1 xadvance=1\n",
         "line 3: bad number for id"},
        {"common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1\n",
         "line 3: missing xadvance"},
        {"common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=-1 height=1 xadvance=1\n",
         "line 3: negative glyph rectangle"},
        {"common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1 page=1\n",
         "line 3: char on an unknown page"},
        {"common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\nchar id=99999999 x=0 y=0 width=1 height=1 xadvance=1\n",
         "line 3: char id out of range"},
        {"common lineHeight=10 pages=99999\n", "line 1: bad page count"},
        {"glyph id=1\n", "line 1: unknown record \"glyph\""},
        // The word of a damaged file is shown without its control and non-ASCII bytes.
        {"\x1b[2J\x07\x0b\\\"x id=1\n", "line 1: unknown record \"\\x1b[2J\\x07\\x0b\\x5c\\x22x\""},
        {"common lineHeight=10 pages=1\n\xe4\xb8\xad\xff\n", "line 2: unknown record \"\\xe4\\xb8\\xad\\xff\""},
        {std::string_view("a\0b\n", 4), "line 1: unknown record \"a\\x00b\""},
        {"0123456789012345678901234567890123456789ABC\n",
         "line 1: unknown record \"0123456789012345678901234567890123456789...\""},
    };
    for (const Case& c : cases) {
        BitmapFontResult r = parseBitmapFont(c.text);
        EXPECT_FALSE(r) << c.text;
        EXPECT_EQ(r.error, c.expected) << c.text;
    }
}

TEST_F(SpritesAndText, BitmapLabelLaysOutWithKerningAndLines) {
    Ptr<Label> l = Label::createWithBMFont("font/digits.fnt", "12+");
    ASSERT_TRUE(l);
    // 12 + (-2 kerning) + 15 + 9
    EXPECT_EQ(l->getContentSize(), Size(34, 36));
    l->setString("1\n22");
    // The second line is the wider one, 15 + 15 = 30, and two lines of 36 make 72.
    EXPECT_EQ(l->getContentSize(), Size(30, 72));
    LogCapture logged;
    // A missing font gives a null label, where a missing picture gives an empty sprite.
    EXPECT_FALSE(Label::createWithBMFont("font/none.fnt", "1"));
    EXPECT_TRUE(logged.contains("none.fnt"));
}

TEST_F(SpritesAndText, CharMapLabelUsesCellsFromTheStartCharacter) {
    NullRenderer r;
    r.setRecording(true);
    director().setRenderer(&r);
    // A character's cell is its code less that of "/", times the cell width: "0" is cell 1 at x 10
    // and "3" is cell 4 at x 40.
    Ptr<Label> l = Label::createWithCharMap("num.png", 10, 20, '/');
    l->setString("/30");  // minus three zero
    EXPECT_EQ(l->getContentSize(), Size(30, 20));
    scene->addChild(l);
    director().drawScene();
    ASSERT_EQ(r.lastFrameSprites().size(), 3u);
    EXPECT_EQ(r.lastFrameSprites()[0].source, Rect(0, 0, 10, 20));   // "/": the minus cell
    EXPECT_EQ(r.lastFrameSprites()[1].source, Rect(40, 0, 10, 20));  // "3"
    EXPECT_EQ(r.lastFrameSprites()[2].source, Rect(10, 0, 10, 20));  // "0"
    l->setString("5x");  // a character the map lacks is skipped
    // Only the "5" takes up room; the skipped "x" leaves no gap.
    EXPECT_EQ(l->getContentSize(), Size(10, 20));
}

TEST(Utf8, DecodesAndReplacesInvalidBytes) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE4\xB8\xAD"), (std::vector<uint32_t>{'a', 0xE9, 0x4E2D}));
    // The literal is split because "a" is a hex digit and would otherwise join the \xFF escape.
    // The cut-off three-byte sequence at the end gives one replacement for each of its two bytes,
    // not one for the whole.
    EXPECT_EQ(decodeUtf8("\xFF" "a\xE4\xB8"), (std::vector<uint32_t>{0xFFFD, 'a', 0xFFFD, 0xFFFD}));
}

}  // namespace
