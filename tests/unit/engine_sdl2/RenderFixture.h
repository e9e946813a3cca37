#pragma once
// An off-screen SDL platform with a running scene whose design size is the surface's size (one
// design unit per pixel), pictures made in the test, and pixel probes in design units.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/unit/engine_scene/TestFiles.h"

namespace rendertest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours within a few steps of each other (blending and filtering round).
inline bool near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline constexpr Rgb kClear{0, 64, 0};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200, kHeight = 100;

    void SetUp() override {
        std::string why;
        platform = engine::SdlPlatform::openOffscreen(kWidth, kHeight, &why);
        ASSERT_TRUE(platform) << why;
        std::string font = engine::findDefaultCjkFont();
        ASSERT_FALSE(font.empty()) << "the CJK font (fonts-wqy-microhei) is missing";
        platform->fonts().setDefaultFont(font);
        platform->sdlRenderer().setClearColor({static_cast<Uint8>(kClear.r), static_cast<Uint8>(kClear.g),
                                               static_cast<Uint8>(kClear.b), 255});
        director().reset();
        director().setFrameSize(platform->frameSize());
        director().setDesignResolutionSize(kWidth, kHeight);
        director().setVirtualClock(&clock);
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        director().reset();
        platform.reset();
    }
    static engine::Director& director() { return engine::Director::instance(); }

    // Draws the scene into the surface and keeps its pixels.
    void render() {
        director().setRenderer(&platform->renderer());
        director().drawScene();
        director().setRenderer(nullptr);
        frame.reset(platform->sdlRenderer().readPixels());
        ASSERT_TRUE(frame);
    }
    // The pixel at design point (x, y), origin at the bottom left.
    Rgb at(float x, float y) const {
        int px = static_cast<int>(x), py = kHeight - 1 - static_cast<int>(y);
        const auto* p = static_cast<const Uint8*>(frame->pixels) + py * frame->pitch + px * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the design rectangle that differ from the clear colour.
    int litPixels(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float y = y0; y < y1; ++y)
            for (float x = x0; x < x1; ++x) n += near(at(x, y), kClear, 10) ? 0 : 1;
        return n;
    }

    // Writes a PNG made of vertical bands of the given colours, each `band` pixels wide.
    void writeBands(const std::string& name, int band, int height, std::initializer_list<SDL_Color> colours) {
        int w = band * static_cast<int>(colours.size());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        int i = 0;
        for (SDL_Color c : colours) {
            SDL_Rect r{i++ * band, 0, band, height};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        }
        std::string path = files.path() + "/" + name;
        ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    enginetest::ResourceDir files;
    std::unique_ptr<engine::SdlPlatform> platform;
    engine::VirtualClock clock{engine::TimePoint::fromSeconds(1'700'000'000)};
    engine::Ptr<engine::Scene> scene;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> frame{nullptr, &SDL_FreeSurface};
};

}  // namespace rendertest
