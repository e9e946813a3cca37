#pragma once
// Named sprite frames loaded from atlas property lists. Each frame names the texture it lives in
// and the rectangle it occupies there; sprites are made from a frame name.

#include <string>
#include <unordered_map>

#include "engine/core/Geometry.h"

namespace engine {

struct SpriteFrame {
    std::string texture;  // picture file of the atlas, resolved beside the atlas file
    // Where the frame sits in the texture, in texture pixels: the origin is the top-left corner
    // of its region and the size is the frame's upright size. A rotated frame is stored turned
    // by 90 degrees clockwise, so its region in the texture is size.height wide.
    Rect rect;
    bool rotated = false;
    Vec2 offset;          // centre of the trimmed frame relative to the untrimmed centre
    Size originalSize;    // size before trimming
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads every frame of an atlas. On any error nothing is added, the cache is unchanged and
    // the reason goes to the log. A frame name already present is replaced.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plistPath);

    // The frame of that name, or null. The pointer stays valid until the frame is replaced or
    // removeAll() is called.
    const SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeAll();

private:
    std::unordered_map<std::string, SpriteFrame> m_frames;
};

}  // namespace engine
