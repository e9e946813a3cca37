/*
 * Turns the scene's sprites, rectangles and texts into textured quads and sends them to WebGL in
 * batches. The constructor builds the program and the buffers and leaves the buffers bound, which
 * later drawing relies on. beginFrame derives the scale and origin that quad uses to place corners
 * in pixels, so drawing belongs between beginFrame and endFrame. The three draw methods end in
 * quad, which gathers vertices in order, and flush sends them when the texture or blending
 * changes, the batch is full or the frame ends. Picture textures stay until the renderer is
 * destroyed, while text textures can be dropped at the end of a frame.
 */
#include "engine/backends/web/WebRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

namespace engine {
namespace {

// Texts not drawn for this many frames give their texture back.
constexpr uint64_t kTextKeepFrames = 120;
// Up to this many entries nothing is evicted, however old. The cache may also grow past it, since
// recently drawn texts are kept regardless.
constexpr size_t kTextCacheSoftLimit = 256;
// Quads in one draw call: the index buffer is made once for this many.
constexpr size_t kMaxQuads = 4096;

// Positions arrive in pixels from the output's top-left corner; colours multiply the picture.
const char* const kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aUV;
attribute vec4 aColor;
uniform vec2 uOutput;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uOutput.x * 2.0 - 1.0, 1.0 - aPosition.y / uOutput.y * 2.0, 0.0, 1.0);
}
)";

// The precision line is required: GLSL ES gives fragment shaders no default precision for floats.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vUV) * vColor;
}
)";

// Returns 0 on failure, which the constructor takes as a reason to stop.
GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log("webgl: a shader does not compile: %s", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The caller owns the returned texture. It is left bound, which does not disturb a waiting batch
// because flush binds its own texture before drawing. The first row of `rgba` lands at v = 0, so
// for pictures stored from the top down v grows downwards.
GLuint makeTexture(int width, int height, const unsigned char* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Pictures of any size: no mipmaps, edges clamped (what WebGL 1 allows for them).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return t;
}

}  // namespace

WebRenderer::WebRenderer(WebFonts& fonts) : m_fonts(fonts) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect only at linking, so they are bound first. They must match the indices
    // given to glVertexAttribPointer below.
    glBindAttribLocation(p, 0, "aPosition");
    glBindAttribLocation(p, 1, "aUV");
    glBindAttribLocation(p, 2, "aColor");
    glLinkProgram(p);
    // The program still holds both shaders, so they are only marked here and go away with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("webgl: the shaders do not link");
        glDeleteProgram(p);
        return;
    }
    // Set only after a successful link. After any earlier return it stays 0, ready() is false and
    // quad adds nothing.
    m_program = p;
    glUseProgram(p);
    m_outputLocation = glGetUniformLocation(p, "uOutput");
    glUniform1i(glGetUniformLocation(p, "uTexture"), 0);

    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        // Quad 1 gets the indices 4, 5, 6, 4, 6, 7. The last of 4096 quads ends at index 16383,
        // which fits 16 bits; kMaxQuads could not go above 16384 with this index type.
        const auto b = static_cast<uint16_t>(q * 4);
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(b + i));
    }
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Only reserves storage. flush overwrites its start, so a batch must never hold more than
    // kMaxQuads quads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer refers to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the
    // vertex buffer has to be bound before this.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // GL_TRUE scales the colour bytes from 0-255 to 0-1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    const unsigned char white[4] = {255, 255, 255, 255};
    m_white = makeTexture(1, 1, white);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m_vertices.reserve(kMaxQuads * 4);
}

// The GL calls act on the current context, so the renderer's context must still be current here.
WebRenderer::~WebRenderer() {
    for (auto& [path, t] : m_textures)
        if (t.texture) glDeleteTextures(1, &t.texture);
    for (auto& [key, t] : m_texts)
        if (t.texture) glDeleteTextures(1, &t.texture);
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
    if (m_program) glDeleteProgram(m_program);
}

// The shader divides by this size, hence the minimum of 1. Call it between frames: the viewport
// and the uniform follow only at the next beginFrame, while quad uses the new height at once.
void WebRenderer::setOutputSize(int width, int height) {
    m_outputWidth = std::max(width, 1);
    m_outputHeight = std::max(height, 1);
}

void WebRenderer::beginFrame() {
    ++m_frame;
    m_stats = {};
    m_frameStart = emscripten_get_now();
    if (!m_program) return;
    // The director's viewport is in CSS pixels; the drawing buffer has the device's pixels.
    Director& d = Director::instance();
    const Size frame = d.getFrameSize();
    // Device pixels per CSS pixel, taken from the width and used for both axes. An output 1600
    // wide over a frame 800 wide gives 2; a content scale of 0.5 then makes m_scale 1, and a
    // viewport origin at x = 100 becomes 200.
    const float k = frame.width > 0 ? static_cast<float>(m_outputWidth) / frame.width : 1.0f;
    const Rect vp = d.getViewport();
    m_scale = d.getContentScale() * k;
    m_origin = {vp.origin.x * k, vp.origin.y * k};
    glViewport(0, 0, m_outputWidth, m_outputHeight);
    glUseProgram(m_program);
    glUniform2f(m_outputLocation, static_cast<float>(m_outputWidth), static_cast<float>(m_outputHeight));
    // glClear respects the scissor box, so the one left on by the previous frame must be off or
    // the bars would not be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Nothing is drawn outside the design area: the letterbox bars stay black. (The scissor
    // box is from the buffer's bottom left, as the viewport is.)
    const int left = static_cast<int>(std::lround(vp.origin.x * k));
    const int bottom = static_cast<int>(std::lround(vp.origin.y * k));
    // Edges are rounded, not the width. With k = 1, an origin of 10.4 and a width of 20.4 give 10
    // and 31, so the box is 21 wide and reaches the rounded right edge.
    const int right = static_cast<int>(std::lround((vp.origin.x + vp.size.width) * k));
    const int top = static_cast<int>(std::lround((vp.origin.y + vp.size.height) * k));
    if (right > left && top > bottom) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(left, bottom, right - left, top - bottom);
    }
}

// The last batch goes out before the figures are copied, so its draw call and time are counted.
// drawMs is the time spent issuing the work; the GPU may finish later.
void WebRenderer::endFrame() {
    flush();
    m_stats.drawMs = emscripten_get_now() - m_frameStart;
    m_lastStats = m_stats;
    evictTexts();
}

// A failed read or decode is stored too, with texture 0, so the file is not tried again on each
// frame. The returned reference survives later insertions, as unordered_map does not move its
// elements.
const WebRenderer::Loaded& WebRenderer::texture(const std::string& path) {
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    Loaded l;
    ++m_stats.picturesDecoded;
    if (std::optional<std::string> bytes = FileUtils::instance().readFile(path)) {
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for RGBA whatever the file holds, which is the layout makeTexture
        // uploads.
        unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                    static_cast<int>(bytes->size()), &w, &h, &channels, 4);
        if (rgba && w > 0 && h > 0) {
            l.texture = makeTexture(w, h, rgba);
            l.width = static_cast<float>(w);
            l.height = static_cast<float>(h);
        } else {
            log("cannot decode picture %s: %s", path.c_str(), stbi_failure_reason());
        }
        stbi_image_free(rgba);
    }
    return m_textures.emplace(path, l).first->second;
}

// Corners come in design units as bottom left, bottom right, top right, top left, with `uv` in the
// same order; the index pattern splits them along the first and third.
void WebRenderer::quad(unsigned tex, const Vec2 corners[4], const UV uv[4], Color4B c, bool additive) {
    if (!m_program) return;
    // The waiting quads must be flushed before the batch state below changes, because flush draws
    // with that state.
    if (!m_vertices.empty() && (tex != m_batchTexture || additive != m_batchAdditive || m_vertices.size() >= kMaxQuads * 4))
        flush();
    m_batchTexture = tex;
    m_batchAdditive = additive;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = corners[i];
        // Design y grows upwards, the shader's y downwards from the top. With an output height of
        // 600, an origin of 50 and a scale of 2, y = 100 becomes 600 - 250 = 350.
        m_vertices.push_back({m_origin.x + p.x * m_scale, static_cast<float>(m_outputHeight) - (m_origin.y + p.y * m_scale),
                              uv[i].u, uv[i].v, c.r, c.g, c.b, c.a});
    }
    ++m_stats.quads;
}

void WebRenderer::flush() {
    if (m_vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, m_batchTexture);
    // Straight alpha, as the pictures are decoded; light adds. The buffer's own alpha is never
    // shown (the canvas is opaque), but is kept as the desktop keeps it.
    if (m_batchAdditive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data());
    // Two waiting quads are 8 vertices, so 12 indices are drawn, starting at offset 0 of the bound
    // index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++m_stats.drawCalls;
    m_vertices.clear();
}

void WebRenderer::drawSprite(const SpriteDraw& d) {
    if (!d.texture || d.size.width <= 0 || d.size.height <= 0 || d.color.a == 0) return;
    const Loaded& t = texture(*d.texture);
    if (!t.texture || t.width <= 0 || t.height <= 0) return;
    const AffineTransform& m = d.transform;
    const float x0 = d.offset.x, y0 = d.offset.y, x1 = x0 + d.size.width, y1 = y0 + d.size.height;
    const Vec2 corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
    // Source rectangles are in pixels from the picture's top-left corner.
    const float sx = d.source.origin.x, sy = d.source.origin.y;
    // For a rotated sprite these are still the upright picture's size, not that of the stored
    // region.
    const float w = d.source.size.width, h = d.source.size.height;
    auto uv = [&](float x, float y) { return UV{x / t.width, y / t.height}; };
    UV coords[4];
    if (!d.rotated) {
        coords[0] = uv(sx, sy + h);
        coords[1] = uv(sx + w, sy + h);
        coords[2] = uv(sx + w, sy);
        coords[3] = uv(sx, sy);
    } else {
        // Stored turned 90 degrees clockwise in a region h wide and w high: the picture's
        // top-left corner is the region's top-right corner.
        coords[0] = uv(sx, sy);
        // With w = 40, h = 20 and the region at (100, 50), the bottom-left corner reads (100, 50),
        // bottom right (100, 90), top right (120, 90) and top left (120, 50).
        coords[1] = uv(sx, sy + w);
        coords[2] = uv(sx + h, sy + w);
        coords[3] = uv(sx + h, sy);
    }
    quad(t.texture, corners, coords, d.color, d.additive);
}

void WebRenderer::drawRect(const RectDraw& d) {
    if (d.size.width <= 0 || d.size.height <= 0 || d.color.a == 0) return;
    const AffineTransform& m = d.transform;
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({d.size.width, 0}), m.apply({d.size.width, d.size.height}),
                             m.apply({0, d.size.height})};
    // All corners sample the middle of the white pixel, so the result is the rectangle's colour
    // alone. Consecutive rectangles share a batch.
    const UV centre[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    quad(m_white, corners, centre, d.color, false);
}

void WebRenderer::drawText(const TextDraw& d) {
    if (!d.text || d.text->empty() || d.color.a == 0 || d.fontSize <= 0) return;
    // Drawn at the size it covers on screen, so that text stays sharp at any canvas size.
    const float onScreen =
        d.fontSize * m_scale * std::sqrt(std::fabs(d.transform.a * d.transform.d - d.transform.b * d.transform.c));
    // The root of the determinant is the transform's mean scale: 2 across and 8 up give 4, and
    // rotation changes nothing. A font size of 20 at m_scale 2 and a transform scale of 1.5 gives
    // 60 pixels. Beyond 512 the texture is stretched instead.
    const int px = std::clamp(static_cast<int>(std::lround(onScreen)), 1, 512);
    const std::string& font = d.font ? *d.font : std::string();
    // The colour is not part of the key, as it is applied per vertex: one texture serves a text in
    // all its colours.
    m_textKey.assign(font);
    m_textKey += '\x1f';
    m_textKey += std::to_string(px);
    m_textKey += '\x1f';
    m_textKey += *d.text;
    auto it = m_texts.find(m_textKey);
    if (it == m_texts.end()) {
        CachedText ct;
        ++m_stats.textsDrawn;
        WebFonts::Raster r = m_fonts.render(*d.text, font, px);
        // An empty raster is cached with texture 0, so it is not rendered again while its entry
        // lives.
        if (r.width > 0 && r.height > 0) {
            ct.texture = makeTexture(r.width, r.height, r.pixels.data());
            ct.width = r.width;
            ct.height = r.height;
        }
        it = m_texts.emplace(m_textKey, ct).first;
    }
    CachedText& ct = it->second;
    // Marks the entry as used, which keeps evictTexts from removing it.
    ct.lastFrame = m_frame;
    if (!ct.texture) return;
    // The picture in design units of the text's own space, centred on the measured box.
    const float k = d.fontSize / static_cast<float>(px);
    // A font size of 24 drawn at 48 pixels gives k = 0.5, so a 200 pixel wide raster covers 100
    // units. In a box 90 wide x0 is -5: the overhang is equal on both sides.
    const float w = static_cast<float>(ct.width) * k, h = static_cast<float>(ct.height) * k;
    const float x0 = (d.size.width - w) / 2, y0 = (d.size.height - h) / 2;
    const AffineTransform& m = d.transform;
    const Vec2 corners[4] = {m.apply({x0, y0}), m.apply({x0 + w, y0}), m.apply({x0 + w, y0 + h}), m.apply({x0, y0 + h})};
    const UV coords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    quad(ct.texture, corners, coords, d.color, false);
}

// Once over the limit, every stale entry goes, even if that leaves fewer than the limit. A text
// last drawn in frame 100 can go at the end of frame 221 at the earliest.
void WebRenderer::evictTexts() {
    if (m_texts.size() <= kTextCacheSoftLimit) return;
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        if (m_frame - it->second.lastFrame > kTextKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
