/*
 * Resolves a picture name to a texture region and draws it stretched to a box. load() fills the
 * fields from a whole file or an atlas frame and draw() only reads them, so load() must come
 * first; with an empty or missing picture draw() does nothing.
 */
#include "engine/scene/Picture.h"

#include "engine/core/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"

namespace engine {

bool Picture::load(const std::string& pictureName, TextureType type) {
    *this = Picture{};
    // Kept even when loading fails, so empty() means no picture was asked for, not that one is
    // missing.
    name = pictureName;
    if (pictureName.empty()) return true;
    if (type == TextureType::File) {
        texture = TextureCache::instance().get(pictureName);
        size = texture->size;
        rect = quad = {0, 0, size.width, size.height};
        return texture->found();
    }
    const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(pictureName);
    if (!f) {
        log("sprite frame not found: %s", pictureName.c_str());
        return false;
    }
    texture = TextureCache::instance().get(f->texture);
    rect = f->rect;
    rotated = f->rotated;
    size = f->originalSize.width > 0 && f->originalSize.height > 0 ? f->originalSize : f->rect.size;
    // The trimmed region is centred in the untrimmed box, then shifted by the frame's offset:
    // 60x40 in 100x80 with offset (5, -10) lands at (25, 10).
    quad = {(size.width - rect.size.width) / 2 + f->offset.x, (size.height - rect.size.height) / 2 + f->offset.y,
            rect.size.width, rect.size.height};
    return true;
}

void Picture::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color, Size box, float from,
                   float to) const {
    if (!texture || !texture->found() || size.width <= 0 || size.height <= 0 || to <= from) return;
    float sx = box.width / size.width, sy = box.height / size.height;
    SpriteDraw d;
    d.texture = &texture->path;
    d.rotated = rotated;
    d.source = rect;
    d.size = {quad.size.width * sx * (to - from), quad.size.height * sy};
    d.offset = {quad.origin.x * sx + box.width * from, quad.origin.y * sy};
    // The cut runs along the picture's width: across the atlas for an upright frame, down it
    // for one stored turned clockwise (the picture's left edge is the region's top).
    if (!rotated)
        d.source.origin.x += rect.size.width * from;
    else
        d.source.origin.y += rect.size.width * from;
    // The width is cut in both cases because the frame's size is kept unturned; 60 shown from 0.25
    // to 0.75 leaves 30.
    d.source.size.width = rect.size.width * (to - from);
    d.transform = toWorld;
    d.color = color;
    renderer.drawSprite(d);
}

}  // namespace engine
