#pragma once
// The bones, pictures and keyframes of a skeleton file (docs/skeleton-format.md), and the pose
// of an animation at a moment: what a skeleton node draws.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace simdjson::dom {
class element;
}

namespace engine {

class Renderer;

struct SkeletonData {
    struct Bone {
        std::string name;
        int parent = -1;  // index of an earlier bone, or -1
        Vec2 position;
        float rotation = 0;  // degrees clockwise
        Vec2 scale{1, 1};
        float opacity = 255;
    };
    struct Part {
        int bone = 0;
        std::string region;  // a frame of the skeleton's atlas
        Vec2 position;
        bool additive = false;
    };
    struct Key {
        float time = 0;
        std::optional<Vec2> position, scale;
        std::optional<float> rotation, opacity;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<std::vector<Key>> bones;  // keys by bone index, in time order
    };

    std::vector<Bone> bones;
    std::vector<Part> parts;
    std::vector<Animation> animations;

    // Bones, parts and keys from a parsed skeleton file; what cannot be read is left out (a
    // part on an unknown bone, a key without a time).
    static std::shared_ptr<SkeletonData> read(const simdjson::dom::element& doc);
    const Animation* animation(const std::string& name) const;

    // Draws the parts in the pose of `animation` at `time` seconds.
    void draw(Renderer& renderer, const Animation& animation, float time, const AffineTransform& toWorld,
              Color4B color) const;
};

}  // namespace engine
