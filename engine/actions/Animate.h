#pragma once
// Frame animation: a sprite shows a list of frames, each for the same time.

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

struct Animation {
    std::vector<SpriteFrame> frames;
    float delayPerUnit = 0.1f;      // seconds per frame
    unsigned loops = 1;
    bool restoreOriginalFrame = false;

    // Frames by name from the loaded atlases; unknown names are logged and left out.
    static Animation fromFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                    unsigned loops = 1);
};

// Runs on a Sprite; on any other node it just waits out its duration.
class Animate final : public IntervalAction {
public:
    static std::unique_ptr<Animate> create(Animation animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionPtr clone() const override { return create(m_animation); }

private:
    explicit Animate(Animation a);
    void update(float t) override;

    Animation m_animation;
    Duration m_frameTime;
    size_t m_shown = SIZE_MAX;
    bool m_haveOriginal = false;
    SpriteFrame m_original;
};

}  // namespace engine
