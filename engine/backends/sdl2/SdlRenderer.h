#pragma once
// Draws the scene through an SDL_Renderer: every sprite, glyph and rectangle becomes two
// triangles, and consecutive triangles on the same texture go out in one SDL_RenderGeometry
// call. Pictures are decoded once and kept (SDL2_image); TrueType texts are rendered once per
// text, font and pixel size and kept while they are drawn (SDL2_ttf). Everything drawn at
// another size than its own is filtered linearly, so that thin strokes survive a scale below 1.
//
// Design units map to pixels through the director's show-all viewport, read at the start of
// each frame, so a resized window keeps the fit live. Works the same on a window's renderer and
// on a software renderer drawing into a surface (off screen).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/backends/sdl2/SdlText.h"
#include "engine/scene/Renderer.h"

namespace engine {

class SdlRenderer final : public Renderer {
public:
    struct Stats {
        size_t drawCalls = 0;  // SDL_RenderGeometry calls in the last frame
        size_t quads = 0;
    };

    // `renderer` stays the caller's; it must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, FontCache& fonts);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void drawSprite(const SpriteDraw& draw) override;
    void drawRect(const RectDraw& draw) override;
    void drawText(const TextDraw& draw) override;
    void endFrame() override;

    // Design units to pixels: `scale` pixels per unit, the design origin at `origin` pixels
    // from the bottom-left corner of an output `outputHeight` pixels high. beginFrame() sets it
    // from the director; tests may set it themselves after beginFrame().
    void setView(float scale, Vec2 origin, float outputHeight);
    void setClearColor(SDL_Color c) { m_clear = c; }
    // Pictures are converted to this format when loaded: the output's, so that copies need no
    // conversion.
    void setTextureFormat(uint32_t format) { m_textureFormat = format; }
    // On a software renderer, upright quads go out as single copies and stretched pictures are
    // kept at their drawn size (on by default there; the batches of SDL_RenderGeometry are what
    // an accelerated renderer gets).
    void setSoftwareCopies(bool on) { m_software = on && m_isSoftware; }

    // The pixels of the output as drawn so far, as a surface the caller frees; null on error.
    SDL_Surface* readPixels() const;
    // Writes the output as an 8-bit RGB PNG; false with a reason on error.
    bool savePng(const std::string& path, std::string* error) const;

    const Stats& stats() const { return m_lastStats; }
    size_t cachedTextures() const { return m_textures.size(); }
    size_t cachedTexts() const { return m_texts.size(); }
    SDL_Renderer* sdl() const { return m_renderer; }

private:
    struct Loaded {
        SDL_Texture* texture = nullptr;  // null: the picture could not be decoded
        float width = 0, height = 0;
        bool opaque = false;  // no alpha channel
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };

    struct PrescaleKey {
        SDL_Texture* texture = nullptr;
        int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
        friend bool operator==(const PrescaleKey&, const PrescaleKey&) = default;
    };
    struct PrescaleHash {
        size_t operator()(const PrescaleKey& k) const {
            size_t h = std::hash<const void*>()(k.texture);
            for (int x : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ static_cast<size_t>(x);
            return h;
        }
    };
    struct Prescaled {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
        int runFrames = 0;  // frames in a row it was drawn at this size
    };

    const Loaded& texture(const std::string& path);
    SDL_Texture* prescaled(SDL_Texture* texture, SDL_Vertex v[4]);
    SDL_Texture* stretch(SDL_Texture* source, const PrescaleKey& key);
    bool copyUpright(SDL_Texture* texture, const SDL_Vertex v[4], bool opaque, bool additive);
    // Corners in design space: bottom-left, bottom-right, top-right, top-left; texture
    // coordinates in the same order.
    void quad(SDL_Texture* texture, const Vec2 corners[4], const SDL_FPoint uv[4], Color4B color, bool opaque,
              bool additive);
    static SDL_BlendMode blendFor(bool opaque, bool translucent, bool additive);
    void flush();
    SDL_FPoint toPixels(Vec2 design) const;
    void evictTexts();

    SDL_Renderer* m_renderer;
    FontCache& m_fonts;
    std::unordered_map<std::string, Loaded> m_textures;
    std::unordered_map<std::string, CachedText> m_texts;
    std::string m_textKey;  // reused between calls
    std::unordered_map<PrescaleKey, Prescaled, PrescaleHash> m_prescaled;
    bool m_software = false;
    bool m_isSoftware = false;

    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    SDL_Texture* m_batchTexture = nullptr;
    bool m_batchOpen = false;
    bool m_batchOpaque = false;       // the run's texture has no alpha channel
    bool m_batchTranslucent = false;  // some quad of the run is faded
    bool m_batchAdditive = false;

    float m_scale = 1;
    Vec2 m_origin;
    float m_outputWidth = 0, m_outputHeight = 0;
    SDL_Color m_clear{0, 0, 0, 255};
    uint32_t m_textureFormat = SDL_PIXELFORMAT_ARGB8888;
    uint64_t m_frame = 0;
    Stats m_stats, m_lastStats;
};

}  // namespace engine
