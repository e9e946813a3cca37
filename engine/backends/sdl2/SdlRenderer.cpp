#include "engine/backends/sdl2/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

// Every picture and text is filtered linearly when drawn at another size than its own: the
// nearest texel would drop whole rows and columns on a screen that scales the design down
// (0.91 on 4:3), and one-pixel strokes would vanish from letters and digits.
SDL_Texture* filtered(SDL_Texture* texture) {
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

// Texts not drawn for this many frames give their texture back.
constexpr uint64_t kTextKeepFrames = 120;
constexpr size_t kTextCacheSoftLimit = 256;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontCache& fonts) : m_renderer(renderer), m_fonts(fonts) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_outputWidth = static_cast<float>(w);
    m_outputHeight = static_cast<float>(h);
    SDL_RendererInfo info;
    m_isSoftware = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    m_software = m_isSoftware;
    m_vertices.reserve(4096);
    m_indices.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [path, t] : m_textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : m_texts)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, p] : m_prescaled)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

void SdlRenderer::setView(float scale, Vec2 origin, float outputHeight) {
    m_scale = scale;
    m_origin = origin;
    m_outputHeight = outputHeight;
}

void SdlRenderer::beginFrame() {
    ++m_frame;
    m_stats = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    // The director's viewport is in its frame size; the output may differ (high-DPI).
    Director& d = Director::instance();
    Size frame = d.getFrameSize();
    float k = frame.width > 0 ? static_cast<float>(w) / frame.width : 1.0f;
    Rect vp = d.getViewport();
    setView(d.getContentScale() * k, {vp.origin.x * k, vp.origin.y * k}, static_cast<float>(h));
    m_outputWidth = static_cast<float>(w);
    SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
    // Nothing is drawn outside the design area: a screen's backing wider than the design
    // leaves the letterbox bars black. (The clip rectangle is from the output's top left.)
    const int left = static_cast<int>(std::lround(vp.origin.x * k));
    const int right = static_cast<int>(std::lround((vp.origin.x + vp.size.width) * k));
    const int bottom = static_cast<int>(std::lround(static_cast<float>(h) - vp.origin.y * k));
    const int top = static_cast<int>(std::lround(static_cast<float>(h) - (vp.origin.y + vp.size.height) * k));
    const SDL_Rect clip{left, top, right - left, bottom - top};
    if (clip.w > 0 && clip.h > 0 && (clip.w < w || clip.h < h)) SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::endFrame() {
    flush();
    m_lastStats = m_stats;
    evictTexts();
    for (auto it = m_prescaled.begin(); it != m_prescaled.end();) {
        if (m_frame - it->second.lastFrame > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_prescaled.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_FPoint SdlRenderer::toPixels(Vec2 p) const {
    return {m_origin.x + p.x * m_scale, m_outputHeight - (m_origin.y + p.y * m_scale)};
}

const SdlRenderer::Loaded& SdlRenderer::texture(const std::string& path) {
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    Loaded l;
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        // In the output's own format: the software renderer stretches a picture of another
        // format pixel by pixel, many times slower.
        l.opaque = s->format->Amask == 0 && !SDL_HasColorKey(s);
        if (SDL_Surface* native = SDL_ConvertSurfaceFormat(s, m_textureFormat, 0)) {
            SDL_FreeSurface(s);
            s = native;
        }
        l.texture = filtered(SDL_CreateTextureFromSurface(m_renderer, s));
        l.width = static_cast<float>(s->w);
        l.height = static_cast<float>(s->h);
        SDL_FreeSurface(s);
        if (!l.texture) {
            log("picture %s: %s", path.c_str(), SDL_GetError());
        } else {
            SDL_SetTextureBlendMode(l.texture, l.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
    } else {
        log("cannot decode picture %s: %s", path.c_str(), IMG_GetError());
    }
    return m_textures.emplace(path, l).first->second;
}

namespace {

bool same(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Cuts an upright quad (corners and texture coordinates in the same order, edges upright in
// both) to the output rectangle. SDL's software renderer draws a quad that reaches outside the
// output many times slower than one inside it. False when nothing is left.
bool clipUpright(SDL_Vertex v[4], float width, float height) {
    const bool upright = same(v[0].position.y, v[1].position.y) && same(v[1].position.x, v[2].position.x) &&
                         same(v[2].position.y, v[3].position.y) && same(v[3].position.x, v[0].position.x) &&
                         same(v[0].tex_coord.y, v[1].tex_coord.y) && same(v[1].tex_coord.x, v[2].tex_coord.x);
    if (!upright) return true;
    float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[2].position.y;
    float u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x, t0 = v[0].tex_coord.y, t1 = v[2].tex_coord.y;
    float lo = std::min(x0, x1), hi = std::max(x0, x1), bottom = std::min(y0, y1), top = std::max(y0, y1);
    if (hi <= 0 || lo >= width || top <= 0 || bottom >= height) return false;
    if (lo >= 0 && hi <= width && bottom >= 0 && top <= height) return true;
    auto cut = [](float p, float p0, float p1, float q0, float q1, float lo2, float hi2, float& outP, float& outQ) {
        float c = std::clamp(p, lo2, hi2);
        outP = c;
        outQ = p1 != p0 ? q0 + (c - p0) * (q1 - q0) / (p1 - p0) : q0;
    };
    float nx0, nu0, nx1, nu1, ny0, nt0, ny1, nt1;
    cut(x0, x0, x1, u0, u1, 0, width, nx0, nu0);
    cut(x1, x0, x1, u0, u1, 0, width, nx1, nu1);
    cut(y0, y0, y1, t0, t1, 0, height, ny0, nt0);
    cut(y1, y0, y1, t0, t1, 0, height, ny1, nt1);
    // Corner order: 0 (x0, y0), 1 (x1, y0), 2 (x1, y1), 3 (x0, y1).
    v[0].position = {nx0, ny0}, v[0].tex_coord = {nu0, nt0};
    v[1].position = {nx1, ny0}, v[1].tex_coord = {nu1, nt0};
    v[2].position = {nx1, ny1}, v[2].tex_coord = {nu1, nt1};
    v[3].position = {nx0, ny1}, v[3].tex_coord = {nu0, nt1};
    return true;
}

}  // namespace

// The software renderer stretches a picture several times slower than it copies one. A part of
// a picture drawn at the same size on two frames running is stretched once into a picture of
// its own, which later frames copy.
SDL_Texture* SdlRenderer::prescaled(SDL_Texture* tex, SDL_Vertex v[4]) {
    if (!m_software || !tex) return tex;
    if (!same(v[0].position.y, v[1].position.y) || !same(v[1].position.x, v[2].position.x) ||
        !same(v[0].tex_coord.y, v[1].tex_coord.y) || !same(v[1].tex_coord.x, v[2].tex_coord.x))
        return tex;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return tex;
    float u0 = std::min(v[0].tex_coord.x, v[1].tex_coord.x), u1 = std::max(v[0].tex_coord.x, v[1].tex_coord.x);
    float t0 = std::min(v[1].tex_coord.y, v[2].tex_coord.y), t1 = std::max(v[1].tex_coord.y, v[2].tex_coord.y);
    PrescaleKey key;
    key.texture = tex;
    key.sx = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
    key.sy = static_cast<int>(std::lround(t0 * static_cast<float>(th)));
    key.sw = static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw)));
    key.sh = static_cast<int>(std::lround((t1 - t0) * static_cast<float>(th)));
    key.dw = static_cast<int>(std::lround(std::fabs(v[1].position.x - v[0].position.x)));
    key.dh = static_cast<int>(std::lround(std::fabs(v[2].position.y - v[1].position.y)));
    if (key.sw <= 0 || key.sh <= 0 || key.dw <= 0 || key.dh <= 0) return tex;
    if (std::abs(key.sw - key.dw) <= 1 && std::abs(key.sh - key.dh) <= 1) return tex;  // not stretched
    if (static_cast<int64_t>(key.dw) * key.dh > 2048 * 2048) return tex;
    Prescaled& p = m_prescaled[key];
    if (p.lastFrame != m_frame) {
        p.runFrames = p.lastFrame + 1 == m_frame ? p.runFrames + 1 : 1;
        p.lastFrame = m_frame;
    }
    if (!p.texture && p.runFrames >= 2) p.texture = stretch(tex, key);
    if (!p.texture) return tex;
    // The new picture is exactly the part drawn: its coordinates run 0..1 the way the old ones
    // ran, so flips are kept.
    for (int i = 0; i < 4; ++i) {
        v[i].tex_coord.x = u1 > u0 ? (v[i].tex_coord.x - u0) / (u1 - u0) : 0;
        v[i].tex_coord.y = t1 > t0 ? (v[i].tex_coord.y - t0) / (t1 - t0) : 0;
    }
    return p.texture;
}

SDL_Texture* SdlRenderer::stretch(SDL_Texture* source, const PrescaleKey& key) {
    flush();  // the target changes
    SDL_Texture* t = filtered(SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_TARGET, key.dw, key.dh));
    if (!t) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_SetRenderTarget(m_renderer, t);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_Rect from{key.sx, key.sy, key.sw, key.sh};
    SDL_RenderCopy(m_renderer, source, &from, nullptr);
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetRenderTarget(m_renderer, previous);
    SDL_SetTextureBlendMode(t, mode);
    return t;
}

// The software renderer turns triangles into copies only when their texture coordinates fall
// exactly on texels; anything else goes through its per-pixel triangle filler, several times
// slower. An upright quad is therefore handed to it as the copy it is, flips included.
// An opaque picture is copied, unless something fades it; light adds.
SDL_BlendMode SdlRenderer::blendFor(bool opaque, bool translucent, bool additive) {
    if (additive) return SDL_BLENDMODE_ADD;
    return opaque && !translucent ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

bool SdlRenderer::copyUpright(SDL_Texture* tex, const SDL_Vertex v[4], bool opaque, bool additive) {
    if (!same(v[0].position.y, v[1].position.y) || !same(v[1].position.x, v[2].position.x) ||
        !same(v[2].position.y, v[3].position.y) || !same(v[3].position.x, v[0].position.x))
        return false;
    const SDL_Color c = v[0].color;
    float x0 = v[0].position.x, x1 = v[1].position.x, y0 = v[0].position.y, y1 = v[2].position.y;
    SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    if (dst.w <= 0 || dst.h <= 0) return true;
    if (dst.x >= m_outputWidth || dst.y >= m_outputHeight || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return true;
    flush();
    ++m_stats.quads;
    ++m_stats.drawCalls;
    if (!tex) {
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &dst);
        return true;
    }
    if (!same(v[0].tex_coord.y, v[1].tex_coord.y) || !same(v[1].tex_coord.x, v[2].tex_coord.x)) {
        --m_stats.quads;
        --m_stats.drawCalls;
        return false;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x, t0 = v[1].tex_coord.y, t1 = v[2].tex_coord.y;
    SDL_Rect src;
    src.x = static_cast<int>(std::lround(std::min(u0, u1) * static_cast<float>(tw)));
    src.y = static_cast<int>(std::lround(std::min(t0, t1) * static_cast<float>(th)));
    src.w = static_cast<int>(std::lround(std::fabs(u1 - u0) * static_cast<float>(tw)));
    src.h = static_cast<int>(std::lround(std::fabs(t1 - t0) * static_cast<float>(th)));
    // The picture's left edge is at the quad's left unless the two orders disagree; the same
    // for top and bottom (pixel rows grow downwards, texture rows too).
    int flip = SDL_FLIP_NONE;
    if ((x1 > x0) != (u1 > u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 > y0) != (t1 > t0)) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, blendFor(opaque, c.a < 255, additive));
    SDL_RenderCopyExF(m_renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRenderer::quad(SDL_Texture* tex, const Vec2 corners[4], const SDL_FPoint uv[4], Color4B color, bool opaque,
                       bool additive) {
    SDL_Color c = sdlColor(color);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {toPixels(corners[i]), c, uv[i]};
    tex = prescaled(tex, v);
    if (m_software && copyUpright(tex, v, opaque, additive)) return;
    if (!clipUpright(v, m_outputWidth, m_outputHeight)) return;
    if (m_batchOpen && (tex != m_batchTexture || additive != m_batchAdditive)) flush();
    if (!m_batchOpen) m_batchTranslucent = false;
    m_batchTexture = tex;
    m_batchOpen = true;
    m_batchOpaque = opaque;
    m_batchAdditive = additive;
    m_batchTranslucent = m_batchTranslucent || color.a < 255;
    int base = static_cast<int>(m_vertices.size());
    for (const SDL_Vertex& x : v) m_vertices.push_back(x);
    // SDL's software renderer draws a pair of triangles that makes an upright rectangle as a
    // plain copy, which loses a quarter turn of the picture inside it. A quad whose edges are
    // not upright in both spaces alike goes out as four triangles around its centre instead,
    // which no renderer takes for a rectangle.
    bool sidesSwap = std::fabs(corners[1].x - corners[0].x) < std::fabs(corners[1].y - corners[0].y);
    bool uvSwap = std::fabs(uv[1].x - uv[0].x) < std::fabs(uv[1].y - uv[0].y);
    if (sidesSwap != uvSwap && tex) {
        SDL_Vertex centre;
        centre.position = {(v[0].position.x + v[2].position.x) / 2, (v[0].position.y + v[2].position.y) / 2};
        centre.color = c;
        centre.tex_coord = {(v[0].tex_coord.x + v[2].tex_coord.x) / 2, (v[0].tex_coord.y + v[2].tex_coord.y) / 2};
        m_vertices.push_back(centre);
        for (int i : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) m_indices.push_back(base + i);
    } else {
        for (int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + i);
    }
    ++m_stats.quads;
}

void SdlRenderer::flush() {
    if (!m_batchOpen) return;
    if (!m_vertices.empty()) {
        if (m_batchTexture) SDL_SetTextureBlendMode(m_batchTexture, blendFor(m_batchOpaque, m_batchTranslucent, m_batchAdditive));
        SDL_RenderGeometry(m_renderer, m_batchTexture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                           m_indices.data(), static_cast<int>(m_indices.size()));
        ++m_stats.drawCalls;
    }
    m_vertices.clear();
    m_indices.clear();
    m_batchOpen = false;
    m_batchTexture = nullptr;
}

void SdlRenderer::drawSprite(const SpriteDraw& d) {
    if (!d.texture || d.size.width <= 0 || d.size.height <= 0 || d.color.a == 0) return;
    const Loaded& t = texture(*d.texture);
    if (!t.texture || t.width <= 0 || t.height <= 0) return;
    const AffineTransform& m = d.transform;
    float x0 = d.offset.x, y0 = d.offset.y, x1 = x0 + d.size.width, y1 = y0 + d.size.height;
    Vec2 corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})};
    // Source rectangles are in pixels from the picture's top-left corner.
    float sx = d.source.origin.x, sy = d.source.origin.y;
    float w = d.source.size.width, h = d.source.size.height;
    auto uv = [&](float x, float y) { return SDL_FPoint{x / t.width, y / t.height}; };
    SDL_FPoint coords[4];
    if (!d.rotated) {
        coords[0] = uv(sx, sy + h);
        coords[1] = uv(sx + w, sy + h);
        coords[2] = uv(sx + w, sy);
        coords[3] = uv(sx, sy);
    } else {
        // Stored turned 90 degrees clockwise in a region h wide and w high: the picture's
        // top-left corner is the region's top-right corner.
        coords[0] = uv(sx, sy);          // bottom-left
        coords[1] = uv(sx, sy + w);      // bottom-right
        coords[2] = uv(sx + h, sy + w);  // top-right
        coords[3] = uv(sx + h, sy);      // top-left
    }
    quad(t.texture, corners, coords, d.color, t.opaque, d.additive);
}

void SdlRenderer::drawRect(const RectDraw& d) {
    if (d.size.width <= 0 || d.size.height <= 0 || d.color.a == 0) return;
    const AffineTransform& m = d.transform;
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({d.size.width, 0}), m.apply({d.size.width, d.size.height}),
                       m.apply({0, d.size.height})};
    SDL_FPoint none[4] = {};
    quad(nullptr, corners, none, d.color, false, false);
}

void SdlRenderer::drawText(const TextDraw& d) {
    if (!d.text || d.text->empty() || d.color.a == 0 || d.fontSize <= 0) return;
    // Rendered at the size it covers on screen, so that text stays sharp at any window size.
    float onScreen = d.fontSize * m_scale * std::sqrt(std::fabs(d.transform.a * d.transform.d -
                                                                d.transform.b * d.transform.c));
    int px = std::clamp(static_cast<int>(std::lround(onScreen)), 1, 512);
    const std::string& font = d.font ? *d.font : std::string();
    m_textKey.assign(font);
    m_textKey += '\x1f';
    m_textKey += std::to_string(px);
    m_textKey += '\x1f';
    m_textKey += *d.text;
    auto it = m_texts.find(m_textKey);
    if (it == m_texts.end()) {
        CachedText ct;
        if (TTF_Font* f = m_fonts.get(font, px)) {
            SDL_Surface* s = d.text->find('\n') == std::string::npos
                                 ? TTF_RenderUTF8_Blended(f, d.text->c_str(), SDL_Color{255, 255, 255, 255})
                                 : TTF_RenderUTF8_Blended_Wrapped(f, d.text->c_str(), SDL_Color{255, 255, 255, 255}, 0);
            if (s) {
                ct.texture = filtered(SDL_CreateTextureFromSurface(m_renderer, s));
                ct.width = s->w;
                ct.height = s->h;
                SDL_FreeSurface(s);
                if (ct.texture) SDL_SetTextureBlendMode(ct.texture, SDL_BLENDMODE_BLEND);
            }
        }
        it = m_texts.emplace(m_textKey, ct).first;
    }
    CachedText& ct = it->second;
    ct.lastFrame = m_frame;
    if (!ct.texture) return;
    // The picture in design units of the text's own space, centred on the measured box.
    float k = d.fontSize / static_cast<float>(px);
    float w = static_cast<float>(ct.width) * k, h = static_cast<float>(ct.height) * k;
    float x0 = (d.size.width - w) / 2, y0 = (d.size.height - h) / 2;
    const AffineTransform& m = d.transform;
    Vec2 corners[4] = {m.apply({x0, y0}), m.apply({x0 + w, y0}), m.apply({x0 + w, y0 + h}), m.apply({x0, y0 + h})};
    SDL_FPoint coords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    quad(ct.texture, corners, coords, d.color, false, false);
}

void SdlRenderer::evictTexts() {
    if (m_texts.size() <= kTextCacheSoftLimit) return;
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        if (m_frame - it->second.lastFrame > kTextKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Surface* SdlRenderer::readPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

namespace {

// The PNG is made in memory and written whole by the checked writer: the image library's own
// file writing neither refuses the profile's files nor reports a disk that fills up.
bool encodePng(SDL_Surface* surface, std::string& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops* ops) -> Sint64 { return static_cast<std::string*>(ops->hidden.unknown.data1)->size(); };
    rw->seek = [](SDL_RWops* ops, Sint64, int whence) -> Sint64 {
        // Writing goes forward only; a position is asked for, never moved to.
        if (whence != RW_SEEK_CUR && whence != RW_SEEK_END) return -1;
        return static_cast<std::string*>(ops->hidden.unknown.data1)->size();
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(ops->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* ops) -> int {
        SDL_FreeRW(ops);
        return 0;
    };
    return IMG_SavePNG_RW(surface, rw, 1) == 0;
}

}  // namespace

bool SdlRenderer::savePng(const std::string& path, std::string* error) const {
    SDL_Surface* s = readPixels();
    if (!s) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    std::string png;
    const bool encoded = encodePng(s, png);
    SDL_FreeSurface(s);
    if (!encoded) {
        if (error) *error = std::string("cannot encode the frame: ") + IMG_GetError();
        return false;
    }
    std::string why;
    if (writeWholeFile(path, png, why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace engine
