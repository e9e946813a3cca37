#pragma once
// Draws the scene through WebGL (OpenGL ES 2): every sprite, text and rectangle becomes a quad
// of two triangles, and consecutive quads on the same picture with the same blending go out in
// one draw call. Pictures are decoded once (stb_image) and kept as textures; texts are drawn
// by the browser's canvas (WebText.h) at the size they cover on screen and kept while they are
// drawn.
//
// Design units map to pixels through the director's show-all viewport, read at the start of
// each frame, and nothing is drawn outside the design area, as on the desktop.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/web/WebText.h"
#include "engine/scene/Renderer.h"

namespace engine {

class WebRenderer final : public Renderer {
public:
    struct Stats {
        size_t drawCalls = 0;
        size_t quads = 0;
        size_t picturesDecoded = 0;  // pictures drawn for the first time
        size_t textsDrawn = 0;       // texts laid out and drawn for the first time at their size
        double drawMs = 0;           // from the start of the frame's drawing to its end
    };

    // Needs the WebGL context current; `fonts` must outlive the renderer.
    explicit WebRenderer(WebFonts& fonts);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // False when the shaders could not be built (the reason is in the log).
    bool ready() const { return m_program != 0; }

    // The size of the drawing buffer in pixels; the platform sets it when the canvas changes.
    void setOutputSize(int width, int height);

    void beginFrame() override;
    void drawSprite(const SpriteDraw& draw) override;
    void drawRect(const RectDraw& draw) override;
    void drawText(const TextDraw& draw) override;
    void endFrame() override;

    const Stats& stats() const { return m_lastStats; }
    size_t cachedTextures() const { return m_textures.size(); }
    size_t cachedTexts() const { return m_texts.size(); }

private:
    struct Loaded {
        unsigned texture = 0;  // 0: the picture could not be decoded
        float width = 0, height = 0;
    };
    struct CachedText {
        unsigned texture = 0;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct UV {
        float u, v;
    };

    const Loaded& texture(const std::string& path);
    void quad(unsigned texture, const Vec2 corners[4], const UV uv[4], Color4B color, bool additive);
    void flush();
    void evictTexts();

    WebFonts& m_fonts;
    unsigned m_program = 0;
    unsigned m_vertexBuffer = 0, m_indexBuffer = 0;
    unsigned m_white = 0;  // a one-pixel white picture: rectangles are quads on it
    int m_outputLocation = -1;
    std::unordered_map<std::string, Loaded> m_textures;
    std::unordered_map<std::string, CachedText> m_texts;
    std::string m_textKey;

    std::vector<Vertex> m_vertices;
    unsigned m_batchTexture = 0;
    bool m_batchAdditive = false;

    float m_scale = 1;
    Vec2 m_origin;
    int m_outputWidth = 1, m_outputHeight = 1;
    uint64_t m_frame = 0;
    double m_frameStart = 0;
    Stats m_stats, m_lastStats;
};

}  // namespace engine
