#pragma once
// Named keyframe animations of a layout node ("Animation1" on a seat's character). A clip
// moves the node through its keys, interpolating position, scale, rotation and opacity linearly
// and switching visibility at each key; play() runs it once (or looping) as an action on the
// node, so pausing the node pauses it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"

namespace engine {

class Timeline : public RefCounted {
public:
    struct Key {
        float time = 0;  // seconds from the clip's start
        std::optional<Vec2> position;
        std::optional<Vec2> scale;
        std::optional<float> rotation;
        std::optional<uint8_t> opacity;
        std::optional<bool> visible;
    };
    struct Clip {
        std::string name;
        float duration = 0;
        std::vector<Key> keys;  // by time
    };

    static constexpr int kActionTag = 0x71e11e;

    // The timeline a layout gave the node, or null.
    static Timeline* of(Node* node);
    static Ptr<Timeline> attach(Node* node, std::vector<Clip> clips);

    // Starts a clip from its beginning; false for an unknown name (logged).
    bool play(const std::string& name, bool loop = false);
    void stop();
    bool isPlaying() const;
    const std::string& current() const { return m_current; }
    const Clip* clip(const std::string& name) const;
    // Called each time a clip that is not looping reaches its end.
    void setLastFrameCallback(std::function<void()> callback) { m_onEnd = std::move(callback); }
    // The clip played once has reached its end (its action tells).
    void clipEnded();

protected:
    ~Timeline() override = default;

private:
    Node* m_node = nullptr;  // the owner: the node keeps the timeline alive
    std::vector<Clip> m_clips;
    std::string m_current;
    std::function<void()> m_onEnd;
};

// A skeletal animation: a skeleton file and its atlas, animations played on track 0. Headless
// it keeps the animation's timing exactly (it ends after its duration and reports completion);
// drawing the bones belongs to a backend.
//
// The skeleton file is JSON with an "animations" object; an animation's duration is its
// "duration" number, or else the largest "time" found inside it.
struct SkeletonData;

class SkeletonAnimation : public Node {
public:
    using CompleteCallback = std::function<void(int track, const std::string& animation)>;

    // Never null: a skeleton that cannot be read gives a node without animations (logged).
    static Ptr<SkeletonAnimation> create(const std::string& skeletonFile, const std::string& atlasFile,
                                         float scale = 1.0f);

    bool setAnimation(int track, const std::string& name, bool loop);
    void clearTracks();
    bool isPlaying(int track = 0) const;
    const std::string& currentAnimation() const { return m_current; }
    std::optional<float> animationDuration(const std::string& name) const;
    bool loaded() const { return m_loaded; }
    void setCompleteListener(CompleteCallback callback) { m_onComplete = std::move(callback); }
    // Seconds into the animation playing on track 0.
    float animationTime() const { return m_time; }

    // The pose of the animation playing, its parts from the skeleton's atlas.
    void draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) override;

protected:
    ~SkeletonAnimation() override = default;

private:
    void finished(int track);

    std::shared_ptr<const SkeletonData> m_data;
    float m_time = 0;
    std::vector<std::pair<std::string, float>> m_animations;
    std::string m_current;
    bool m_loop = false;
    bool m_loaded = false;
    CompleteCallback m_onComplete;
};

}  // namespace engine
