#include "engine/backends/sdl2/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

// Texts not drawn for this many frames give their texture back.
constexpr uint64_t kTextKeepFrames = 120;
constexpr size_t kTextCacheSoftLimit = 256;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontCache& fonts) : m_renderer(renderer), m_fonts(fonts) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_outputHeight = static_cast<float>(h);
    m_vertices.reserve(4096);
    m_indices.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [path, t] : m_textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : m_texts)
        if (t.texture) SDL_DestroyTexture(t.texture);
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
    SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::endFrame() {
    flush();
    m_lastStats = m_stats;
    evictTexts();
}

SDL_FPoint SdlRenderer::toPixels(Vec2 p) const {
    return {m_origin.x + p.x * m_scale, m_outputHeight - (m_origin.y + p.y * m_scale)};
}

const SdlRenderer::Loaded& SdlRenderer::texture(const std::string& path) {
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    Loaded l;
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        l.texture = SDL_CreateTextureFromSurface(m_renderer, s);
        l.width = static_cast<float>(s->w);
        l.height = static_cast<float>(s->h);
        SDL_FreeSurface(s);
        if (l.texture) SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_BLEND);
        else log("picture %s: %s", path.c_str(), SDL_GetError());
    } else {
        log("cannot decode picture %s: %s", path.c_str(), IMG_GetError());
    }
    return m_textures.emplace(path, l).first->second;
}

void SdlRenderer::quad(SDL_Texture* tex, const Vec2 corners[4], const SDL_FPoint uv[4], Color4B color) {
    if (m_batchOpen && tex != m_batchTexture) flush();
    m_batchTexture = tex;
    m_batchOpen = true;
    int base = static_cast<int>(m_vertices.size());
    SDL_Color c = sdlColor(color);
    for (int i = 0; i < 4; ++i) m_vertices.push_back({toPixels(corners[i]), c, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + i);
    ++m_stats.quads;
}

void SdlRenderer::flush() {
    if (!m_batchOpen) return;
    if (!m_vertices.empty()) {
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
    quad(t.texture, corners, coords, d.color);
}

void SdlRenderer::drawRect(const RectDraw& d) {
    if (d.size.width <= 0 || d.size.height <= 0 || d.color.a == 0) return;
    const AffineTransform& m = d.transform;
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({d.size.width, 0}), m.apply({d.size.width, d.size.height}),
                       m.apply({0, d.size.height})};
    SDL_FPoint none[4] = {};
    quad(nullptr, corners, none, d.color);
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
                ct.texture = SDL_CreateTextureFromSurface(m_renderer, s);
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
    quad(ct.texture, corners, coords, d.color);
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

bool SdlRenderer::savePng(const std::string& path, std::string* error) const {
    SDL_Surface* s = readPixels();
    if (!s) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
