// The SDL renderer off screen: where sprites, frames, texts and layers land in the pixels.

#include <SDL_image.h>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Timeline.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "tests/unit/engine_sdl2/RenderFixture.h"

using namespace engine;
using rendertest::kClear;
using rendertest::near;
using rendertest::Rgb;

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255},
    kBlue{0, 0, 255, 255};

class Render : public rendertest::RenderTest {};

// A 40 x 20 picture, white on its left half and black on its right, turned 90 degrees
// clockwise, scaled 1.5 and tinted red about its centre at (100, 50): 30 wide and 60 high, the
// picture's left (red) half on top.
TEST_F(Render, TintedRotatedScaledSpriteLandsWhereItsTransformSays) {
    writeBands("halves.png", 20, 20, {kWhite, kBlack});
    Ptr<Sprite> s = Sprite::create("halves.png");
    s->setPosition(100, 50);
    s->setRotation(90);
    s->setScale(1.5f);
    s->setColor({255, 0, 0});
    scene->addChild(s);
    render();

    EXPECT_TRUE(near(at(100, 70), {255, 0, 0})) << at(100, 70);   // upper half: the tinted white
    EXPECT_TRUE(near(at(90, 55), {255, 0, 0})) << at(90, 55);
    EXPECT_TRUE(near(at(100, 30), {0, 0, 0})) << at(100, 30);     // lower half: the black
    EXPECT_TRUE(near(at(110, 25), {0, 0, 0})) << at(110, 25);
    EXPECT_EQ(at(120, 50), kClear);  // inside the unturned picture, outside the turned one
    EXPECT_EQ(at(100, 85), kClear);
    EXPECT_EQ(at(83, 50), kClear);
}

TEST_F(Render, OpacityBlendsAndFlipsMirror) {
    writeBands("rb.png", 10, 10, {kRed, kBlue});
    Ptr<Sprite> faded = Sprite::create("rb.png");
    faded->setPosition(40, 50);
    faded->setOpacity(128);
    scene->addChild(faded);
    Ptr<Sprite> flipped = Sprite::create("rb.png");
    flipped->setPosition(140, 50);
    flipped->setFlippedX(true);
    scene->addChild(flipped);
    render();

    // Half red over the dark green background.
    EXPECT_TRUE(near(at(37, 50), {128, 32, 0}, 8)) << at(37, 50);
    // Flipped: blue on the left, red on the right.
    EXPECT_TRUE(near(at(137, 50), {0, 0, 255})) << at(137, 50);
    EXPECT_TRUE(near(at(143, 50), {255, 0, 0})) << at(143, 50);
}

// The same picture stored upright and stored turned (clockwise, in a region as wide as the
// picture is high) draws the same.
TEST_F(Render, RotatedAtlasFrameDrawsUpright) {
    // Upright: 20 x 10, red left half, blue right half. Turned clockwise the left half goes to
    // the top: a 10 x 20 region, red above blue.
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(atlas);
    auto fill = [&](int x, int y, int w, int h, SDL_Color c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(atlas, &r, SDL_MapRGBA(atlas->format, c.r, c.g, c.b, c.a));
    };
    fill(0, 0, 10, 10, kRed);    // upright frame at (0, 0)
    fill(10, 0, 10, 10, kBlue);
    fill(25, 0, 10, 10, kRed);   // turned frame at (25, 0): 10 wide, 20 high
    fill(25, 10, 10, 10, kBlue);
    ASSERT_EQ(IMG_SavePNG(atlas, (files.path() + "/atlas.png").c_str()), 0);
    SDL_FreeSurface(atlas);
    files.write("atlas.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
  <key>up.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
  <key>turned.png</key><dict><key>frame</key><string>{{25,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string></dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist"));
    Ptr<Sprite> up = Sprite::createWithSpriteFrameName("up.png");
    Ptr<Sprite> turned = Sprite::createWithSpriteFrameName("turned.png");
    up->setPosition(50, 50);
    turned->setPosition(150, 50);
    scene->addChild(up);
    scene->addChild(turned);
    render();

    EXPECT_EQ(turned->getContentSize(), Size(20, 10));
    for (float dx : {-7.0f, -3.0f, 3.0f, 7.0f})
        for (float dy : {-3.0f, 3.0f}) {
            EXPECT_EQ(at(150 + dx, 50 + dy), at(50 + dx, 50 + dy)) << dx << ", " << dy;
            EXPECT_NE(at(150 + dx, 50 + dy), kClear) << dx << ", " << dy;
        }
    EXPECT_TRUE(near(at(44, 50), {255, 0, 0}));
    EXPECT_TRUE(near(at(56, 50), {0, 0, 255}));
}

// A bar at 50 % shows the half of its picture on the side it fills from, cut where the picture
// is cut, whether its atlas frame is stored upright or turned.
TEST_F(Render, LoadingBarFromATurnedFrameShowsTheSameHalfAsFromAnUprightOne) {
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(atlas);
    auto fill = [&](int x, int y, int w, int h, SDL_Color c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(atlas, &r, SDL_MapRGBA(atlas->format, c.r, c.g, c.b, c.a));
    };
    fill(0, 0, 10, 10, kRed);  // upright 20 x 10: red left half, blue right half
    fill(10, 0, 10, 10, kBlue);
    fill(25, 0, 10, 10, kRed);  // the same turned clockwise: red above blue
    fill(25, 10, 10, 10, kBlue);
    ASSERT_EQ(IMG_SavePNG(atlas, (files.path() + "/bars.png").c_str()), 0);
    SDL_FreeSurface(atlas);
    files.write("bars.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
  <key>bar_up.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
  <key>bar_turned.png</key><dict><key>frame</key><string>{{25,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>bars.png</string></dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("bars.plist"));

    struct Case {
        LoadingBar::Direction from;
        float shownX, hiddenX;  // centres of the shown and the hidden half, from the bar's centre
        Rgb shown;
    };
    for (const Case& c : {Case{LoadingBar::Direction::LEFT, -5, 5, {255, 0, 0}},
                          Case{LoadingBar::Direction::RIGHT, 5, -5, {0, 0, 255}}}) {
        scene->removeAllChildren();
        Ptr<LoadingBar> up = LoadingBar::create("bar_up.png", 50, TextureType::Frame);
        Ptr<LoadingBar> turned = LoadingBar::create("bar_turned.png", 50, TextureType::Frame);
        up->setDirection(c.from);
        turned->setDirection(c.from);
        up->setPosition(50, 50);
        turned->setPosition(150, 50);
        scene->addChild(up);
        scene->addChild(turned);
        render();
        for (float x0 : {50.0f, 150.0f})
            for (float d : {-3.0f, 0.0f, 3.0f}) {
                SCOPED_TRACE(::testing::Message() << "bar at " << x0 << ", offset " << d);
                EXPECT_TRUE(near(at(x0 + c.shownX + d, 50 + d), c.shown)) << at(x0 + c.shownX + d, 50 + d);
                EXPECT_TRUE(near(at(x0 + c.hiddenX + d, 50 + d), kClear)) << at(x0 + c.hiddenX + d, 50 + d);
            }
    }
}

TEST_F(Render, ZOrderDecidesWhatIsOnTop) {
    writeBands("red.png", 40, 40, {kRed});
    writeBands("blue.png", 40, 40, {kBlue});
    // Added first but with the higher z: drawn last.
    Ptr<Sprite> red = Sprite::create("red.png");
    red->setPosition(90, 50);
    scene->addChild(red, 2);
    Ptr<Sprite> blue = Sprite::create("blue.png");
    blue->setPosition(110, 50);
    scene->addChild(blue, 1);
    // A child with a negative z draws behind its parent.
    Ptr<Sprite> behind = Sprite::create("blue.png");
    behind->setPosition(0, -10);  // in the red sprite's space: under its lower left corner and beyond
    red->addChild(behind, -1);
    render();

    EXPECT_TRUE(near(at(100, 50), {255, 0, 0})) << at(100, 50);   // red over blue
    EXPECT_TRUE(near(at(125, 50), {0, 0, 255})) << at(125, 50);   // blue alone
    EXPECT_TRUE(near(at(80, 35), {255, 0, 0})) << at(80, 35);     // red over its own child
    EXPECT_TRUE(near(at(60, 10), {0, 0, 255})) << at(60, 10);     // the child beyond the parent
}

// A bone that slides from 50 units left of the node to 50 right over a second, carrying a red
// square, under a root turned a quarter clockwise after half a second: the square is drawn
// where the pose puts it at each moment, and nothing once the animation is over.
TEST_F(Render, SkeletonDrawsThePoseOfItsAnimation) {
    writeBands("skel.png", 10, 10, {kRed});
    files.write("skel.atlas", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
  <key>square.png</key><dict><key>frame</key><string>{{0,0},{10,10}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{10,10}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>skel.png</string></dict></dict></plist>)");
    files.write("skel.json", R"({"format": "ddz-skeleton", "version": 1,
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "position": [-50, 0]}],
  "parts": [{"bone": "arm", "region": "square.png"}],
  "animations": {"slide": {"duration": 1.0, "bones": {
    "arm": [{"time": 0, "position": [-50, 0]}, {"time": 1, "position": [50, 0]}],
    "root": [{"time": 0.5, "rotation": 0}, {"time": 0.75, "rotation": 90}]}}}})");
    Ptr<SkeletonAnimation> s = SkeletonAnimation::create("skel.json", "skel.atlas");
    ASSERT_TRUE(s->loaded());
    s->setPosition(100, 50);
    scene->addChild(s);
    render();
    EXPECT_EQ(litPixels(0, 0, kWidth, kHeight), 0);  // not playing: nothing drawn

    ASSERT_TRUE(s->setAnimation(0, "slide", false));
    render();
    EXPECT_TRUE(near(at(50, 50), {255, 0, 0})) << at(50, 50);
    director().advance(0.25f);
    render();
    EXPECT_TRUE(near(at(75, 50), {255, 0, 0})) << at(75, 50);
    EXPECT_EQ(at(50, 50), kClear);
    // At 0.75 s the arm is 25 right of the root, which has turned a quarter clockwise: 25 below.
    director().advance(0.5f);
    render();
    EXPECT_TRUE(near(at(100, 25), {255, 0, 0})) << at(100, 25);
    EXPECT_EQ(at(125, 50), kClear);
    director().advance(0.5f);
    render();
    EXPECT_EQ(litPixels(0, 0, kWidth, kHeight), 0);
}

TEST_F(Render, ChineseTextDrawsItsOwnGlyphs) {
    Ptr<Label> a = Label::createWithTTF("出牌", "", 32);
    Ptr<Label> b = Label::createWithTTF("不出", "", 32);
    a->setPosition(50, 50);
    b->setPosition(150, 50);
    scene->addChild(a);
    scene->addChild(b);
    render();

    // Measured by the real font: two full-width characters of 32 pixels.
    EXPECT_NEAR(a->getContentSize().width, 64, 4);
    Rect box = a->getBoundingBox();
    int left = litPixels(box.minX(), box.minY(), box.midX(), box.maxY());
    int right = litPixels(box.midX(), box.minY(), box.maxX(), box.maxY());
    EXPECT_GT(left, 60);
    EXPECT_GT(right, 60);
    // Different characters draw differently: not the same missing-glyph box.
    int differ = 0;
    for (float y = box.minY(); y < box.maxY(); ++y)
        for (float x = box.minX(); x < box.maxX(); ++x) differ += at(x, y) == at(x + 100, y) ? 0 : 1;
    EXPECT_GT(differ, 40);
}

TEST_F(Render, ColourLayerFillsTheShowAllViewport) {
    // A frame twice as wide as the design: the design area is centred, the sides stay clear.
    platform = nullptr;
    std::string why;
    platform = SdlPlatform::openOffscreen(400, 100, &why);
    ASSERT_TRUE(platform) << why;
    platform->sdlRenderer().setClearColor({0, 64, 0, 255});
    director().setFrameSize(platform->frameSize());
    scene->addChild(LayerColor::create({255, 255, 255, 255}, kWidth, kHeight));
    director().setRenderer(&platform->renderer());
    director().drawScene();
    director().setRenderer(nullptr);
    SDL_Surface* s = platform->sdlRenderer().readPixels();
    ASSERT_TRUE(s);
    auto px = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(50, 50), kClear);
    EXPECT_EQ(px(101, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(px(298, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(px(350, 50), kClear);
    SDL_FreeSurface(s);
}

// As an accelerated renderer draws: the software renderer's copies turned off.
TEST_F(Render, SpritesOfOnePictureGoOutInOneDrawCall) {
    platform->sdlRenderer().setSoftwareCopies(false);
    writeBands("a.png", 4, 4, {kRed});
    writeBands("b.png", 4, 4, {kBlue});
    for (int i = 0; i < 10; ++i) {
        Ptr<Sprite> s = Sprite::create("a.png");
        s->setPosition(10.0f + 10 * i, 50);
        scene->addChild(s);
    }
    render();
    EXPECT_EQ(platform->sdlRenderer().stats().drawCalls, 1u);
    EXPECT_EQ(platform->sdlRenderer().stats().quads, 10u);

    // Alternating pictures break the runs.
    for (int i = 0; i < 4; ++i) {
        Ptr<Sprite> s = Sprite::create(i % 2 ? "a.png" : "b.png");
        s->setPosition(10.0f + 10 * i, 20);
        scene->addChild(s);
    }
    render();
    EXPECT_EQ(platform->sdlRenderer().stats().drawCalls, 5u);
}

// The software renderer's own path draws the same pictures: each transform case again with
// the copies off and on.
TEST_F(Render, SoftwareCopiesDrawWhatTheTrianglesDraw) {
    writeBands("rb.png", 10, 10, {kRed, kBlue});
    struct Case {
        float scale, rotation;
        bool flipX, flipY;
        uint8_t opacity;
        Vec2 at;
    };
    const Case cases[] = {
        {1, 0, false, false, 255, {20, 50}},  {2.5f, 0, false, false, 255, {70, 50}},
        {1.5f, 0, true, false, 200, {120, 50}}, {1, 0, false, true, 255, {160, 30}},
        {0.6f, 0, true, true, 255, {185, 80}}, {1, 0, false, false, 255, {-5, 90}},  // half off screen
    };
    for (const Case& c : cases) {
        Ptr<Sprite> s = Sprite::create("rb.png");
        s->setPosition(c.at);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        s->setOpacity(c.opacity);
        scene->addChild(s);
    }
    scene->addChild(LayerColor::create({255, 255, 0, 128}, 30, 30));
    platform->sdlRenderer().setSoftwareCopies(false);
    render();
    std::vector<Rgb> triangles;
    for (float y = 0; y < kHeight; ++y)
        for (float x = 0; x < kWidth; ++x) triangles.push_back(at(x, y));
    platform->sdlRenderer().setSoftwareCopies(true);
    for (int n = 0; n < 3; ++n) render();  // the stretched pictures kept from frame 2
    int differ = 0, i = 0;
    for (float y = 0; y < kHeight; ++y)
        for (float x = 0; x < kWidth; ++x) differ += near(at(x, y), triangles[static_cast<size_t>(i++)], 40) ? 0 : 1;
    // Edges may fall a pixel apart where the two paths round differently.
    EXPECT_LT(differ, 120) << differ;
    EXPECT_TRUE(near(at(65, 50), {255, 0, 0}));
    EXPECT_TRUE(near(at(75, 50), {0, 0, 255}));
    EXPECT_TRUE(near(at(2, 90), {0, 0, 255}));  // the right half of the one half off screen
}

TEST_F(Render, ScreenshotIsThePictureShown) {
    writeBands("red.png", 40, 40, {kRed});
    Ptr<Sprite> s = Sprite::create("red.png");
    s->setPosition(30, 30);
    scene->addChild(s);
    std::string path = files.path() + "/shot.png";
    std::string why;
    ASSERT_TRUE(platform->screenshot(path, &why)) << why;
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, kWidth);
    EXPECT_EQ(shot->h, kHeight);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB24, 0);
    auto px = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(30, kHeight - 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(px(150, 50), kClear);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);

    EXPECT_FALSE(platform->screenshot(files.path() + "/no/such/folder/shot.png", &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace

// ---- Drawing below one pixel per texel -------------------------------------------------------

// A picture of one-pixel black lines on white, every 4 pixels, drawn at 0.91 (the 4:3 screen's
// scale): every line is still there, whether the picture goes out as a direct copy or as the
// stretched copy the software renderer keeps. The nearest texel drops every eleventh column,
// and with it some of the lines. (SDL's software renderer fills turned triangles with the
// nearest texel whatever is asked; accelerated renderers filter them too.)
TEST_F(Render, OnePixelStrokesSurviveAScaleBelowOne) {
    SDL_Surface* lines = SDL_CreateRGBSurfaceWithFormat(0, 120, 12, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(lines);
    SDL_FillRect(lines, nullptr, SDL_MapRGBA(lines->format, 255, 255, 255, 255));
    constexpr int kLines = 30;
    for (int i = 0; i < kLines; ++i) {
        SDL_Rect r{4 * i + 1, 0, 1, 12};
        SDL_FillRect(lines, &r, SDL_MapRGBA(lines->format, 0, 0, 0, 255));
    }
    ASSERT_EQ(IMG_SavePNG(lines, (files.path() + "/lines.png").c_str()), 0);
    SDL_FreeSurface(lines);
    Ptr<Sprite> s = Sprite::create("lines.png");
    s->setAnchorPoint({0, 0.5f});
    s->setPosition(10.3f, 50.4f);
    s->setScale(0.91f);
    scene->addChild(s);
    // The dark dips along the middle row: a column darker than both its neighbours' brighter
    // side and clearly darker than the white.
    auto dips = [&] {
        int n = 0;
        for (float x = 11; x < 10 + 120 * 0.91f - 1; ++x) {
            const int c = at(x, 50).r, left = at(x - 1, 50).r, right = at(x + 1, 50).r;
            n += c < 200 && c <= left && c < right ? 1 : 0;
        }
        return n;
    };
    // A direct copy on the first frame, the stretched copy kept from the second on.
    for (int n = 0; n < 3; ++n) {
        render();
        EXPECT_EQ(dips(), kLines) << "frame " << n;
    }
}

// Text at the scale of each screen shape the game adapts to (the design of 1125 x 750 widened
// or heightened to the screen's aspect, as at start-up): a capital H in the help line's font at
// the sizes the screens use and at many fractions of a pixel keeps the bar between its stems.
// Nearest texels drop the bar's row when the design is scaled below one (1024 x 768).
TEST(TextAtScreenScales, EveryHKeepsItsBar) {
    const std::string font = findDefaultCjkFont();
    ASSERT_FALSE(font.empty()) << "the CJK font (fonts-wqy-microhei) is missing";
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{1125, 750}, Shape{1624, 750}, Shape{1024, 768}, Shape{2340, 1080}}) {
        std::string why;
        std::unique_ptr<SdlPlatform> platform = SdlPlatform::openOffscreen(shape.w, shape.h, &why);
        ASSERT_TRUE(platform) << why;
        platform->fonts().setDefaultFont(font);
        platform->sdlRenderer().setClearColor({0, 64, 0, 255});
        Director& d = Director::instance();
        d.reset();
        d.setFrameSize(platform->frameSize());
        const Size design = Director::expandToAspect({1125, 750}, platform->frameSize());
        d.setDesignResolutionSize(design.width, design.height);
        Ptr<Scene> scene = Scene::create();
        d.runWithScene(scene);
        struct Placed {
            Vec2 at;
            float size;
        };
        std::vector<Placed> placed;
        int i = 0;
        for (float size : {12.0f, 13.0f, 14.0f, 16.0f, 18.0f, 20.0f})
            for (int k = 0; k < 16; ++k, ++i) {
                const Vec2 at{40.0f + 60.0f * static_cast<float>(i % 16) + 0.13f * static_cast<float>(k),
                              60.0f + 50.0f * static_cast<float>(i / 16) + 0.07f * static_cast<float>(k)};
                Ptr<Text> h = Text::create("H", "", size);
                h->setColor({255, 240, 200});
                h->setPosition(at);
                scene->addChild(h);
                placed.push_back({at, size});
            }
        d.setRenderer(&platform->renderer());
        d.drawScene();
        d.setRenderer(nullptr);
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> frame(platform->sdlRenderer().readPixels(),
                                                                        &SDL_FreeSurface);
        ASSERT_TRUE(frame);
        auto ink = [&](int x, int y) {  // how far the pixel is from the green ground, 0..255
            const auto* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 3;
            return std::max({std::abs(p[0] - 0), std::abs(p[1] - 64), std::abs(p[2] - 0)});
        };
        const Rect vp = d.getViewport();
        const float scale = d.getContentScale();
        int broken = 0;
        for (const Placed& p : placed) {
            // The glyph's box in pixels: the lit pixels around the label's centre.
            const int cx = static_cast<int>(vp.origin.x + p.at.x * scale);
            const int cy = shape.h - static_cast<int>(vp.origin.y + p.at.y * scale);
            const int reach = static_cast<int>(p.size * scale);
            int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
            for (int y = cy - reach; y <= cy + reach; ++y)
                for (int x = cx - reach; x <= cx + reach; ++x)
                    if (ink(x, y) > 100) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            ASSERT_GT(x1, x0) << shape.w << "x" << shape.h << " size " << p.size << ": no H drawn";
            // Between the stems, in the middle half of the height: the bar.
            int bar = 0;
            const int mid = (x0 + x1) / 2;
            for (int y = y0 + (y1 - y0) / 4; y <= y1 - (y1 - y0) / 4; ++y) bar = std::max(bar, ink(mid, y));
            if (bar < 100) {
                ++broken;
                ADD_FAILURE() << shape.w << "x" << shape.h << " (scale " << scale << "): the H of size " << p.size
                              << " at (" << p.at.x << ", " << p.at.y << ") has no bar";
            }
        }
        EXPECT_EQ(broken, 0);
        d.reset();
    }
}
