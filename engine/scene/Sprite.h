#pragma once
// A picture on the screen: a whole picture file, or a named frame of a loaded atlas. The frame
// can be changed at any time (card faces, talk bubbles, animations). A picture or frame that
// cannot be found gives an empty sprite of size 0 and a log line, so a screen still builds.

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

struct Texture;

class Sprite : public Node {
public:
    static Ptr<Sprite> create() { return createInit<Sprite>(); }
    static Ptr<Sprite> create(const std::string& file);
    static Ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static Ptr<Sprite> createWithSpriteFrame(const SpriteFrame& frame);

    bool init() override;

    // Shows a whole picture file; the content size becomes the picture's size.
    void setTexture(const std::string& file);
    // Shows a frame of the loaded atlases. An unknown name leaves the sprite as it was and
    // returns false.
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(const SpriteFrame& frame);

    const std::string& getTextureFile() const { return m_textureName; }
    // The frame shown, or empty for a whole picture.
    const std::string& getSpriteFrameName() const { return m_frameName; }
    Rect getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }

    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~Sprite() override = default;

private:
    const Texture* m_texture = nullptr;
    std::string m_textureName;
    std::string m_frameName;
    Rect m_rect;       // in the texture
    bool m_rotated = false;
    Rect m_quad;       // where the picture sits in the content rectangle (trimmed frames)
    bool m_flipX = false, m_flipY = false;
};

}  // namespace engine
