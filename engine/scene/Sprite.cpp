/*
 * Turns a picture file or an atlas frame into three things: a cached texture, a source rectangle
 * in it and a quad inside the node's content box. The setters do this work when the picture
 * changes, and draw passes the stored values to the renderer, adding just the flips. Both paths go
 * through TextureCache, so a picture that cannot be found still leaves a texture, of size 0, which
 * draw skips.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Texture.h"

namespace engine {

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Ptr<Sprite> Sprite::create(const std::string& file) {
    Ptr<Sprite> s = create();
    s->setTexture(file);
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Ptr<Sprite> s = create();
    if (!s->setSpriteFrame(frameName)) s->m_frameName = frameName;  // keeps the name for diagnostics
    return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    Ptr<Sprite> s = create();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    // TextureCache owns the texture and the sprite keeps a bare pointer, so the cache must not be
    // emptied while a sprite may still use it.
    m_texture = TextureCache::instance().get(file);
    m_textureName = file;
    m_frameName.clear();
    m_rotated = false;
    m_rect = {0, 0, m_texture->size.width, m_texture->size.height};
    m_quad = m_rect;
    setContentSize(m_texture->size);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    const SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) {
        log("sprite frame not found: %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(*frame);
    // Has to come after the call above, because the overload taking a frame clears m_frameName.
    m_frameName = frameName;
    return true;
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    m_texture = TextureCache::instance().get(frame.texture);
    m_textureName = frame.texture;
    m_frameName.clear();
    m_rect = frame.rect;
    m_rotated = frame.rotated;
    Size full = frame.originalSize;
    // A frame without a usable full size counts as untrimmed. Example: a 60x40 frame in a 100x80
    // box with offset (5,-10) gets the quad origin (20+5, 20-10) = (25,10).
    if (full.width <= 0 || full.height <= 0) full = frame.rect.size;
    // A trimmed frame sits off-centre in its untrimmed box by its offset.
    m_quad = {(full.width - frame.rect.size.width) / 2 + frame.offset.x,
              (full.height - frame.rect.size.height) / 2 + frame.offset.y, frame.rect.size.width,
              frame.rect.size.height};
    setContentSize(full);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    if (!m_texture || !m_texture->found() || m_quad.size.width <= 0 || m_quad.size.height <= 0) return;
    AffineTransform t = toWorld;
    if (m_flipX || m_flipY) {
        Size cs = getContentSize();
        // Mirrors within the whole content box, not within the quad, so trimmed margins change
        // sides too: in a box 100 wide, x becomes 100 - x and a quad from 25 to 85 lands on 15 to
        // 75.
        AffineTransform flip{m_flipX ? -1.0f : 1.0f, 0, 0, m_flipY ? -1.0f : 1.0f,
                             m_flipX ? cs.width : 0.0f, m_flipY ? cs.height : 0.0f};
        t = toWorld.concat(flip);
    }
    SpriteDraw d;
    d.texture = &m_texture->path;
    d.source = m_rect;
    d.rotated = m_rotated;
    d.size = m_quad.size;
    d.offset = m_quad.origin;
    d.transform = t;
    d.color = color;
    renderer.drawSprite(d);
}

}  // namespace engine
