/*
 * Plays a list of sprite frames as an interval action, working out the frame to show from the
 * elapsed time on each step. The total length is fixed at construction from the frame count, the
 * delay and the loops. The sprite's own frame is saved on start and put back on stop if the
 * animation asks for it.
 */
#include "engine/actions/Animate.h"

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animation Animation::fromFrameNames(const std::vector<std::string>& names, float delayPerUnit, unsigned loops) {
    Animation a;
    a.delayPerUnit = delayPerUnit;
    a.loops = loops == 0 ? 1 : loops;
    for (const std::string& n : names) {
        if (const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(n))
            a.frames.push_back(*f);
        else
            log("animation frame not found: %s", n.c_str());
    }
    return a;
}

namespace {

float animationSeconds(const Animation& a) {
    return a.delayPerUnit * static_cast<float>(a.frames.size()) * static_cast<float>(a.loops == 0 ? 1 : a.loops);
}

}  // namespace

// The base is initialised first, so the length is read from the parameter before it is moved into
// m_animation.
Animate::Animate(Animation a)
    : IntervalAction(animationSeconds(a)),
      m_animation(std::move(a)),
      m_frameTime(Duration::seconds(static_cast<double>(m_animation.delayPerUnit))) {}

std::unique_ptr<Animate> Animate::create(Animation animation) {
    return std::unique_ptr<Animate>(new Animate(std::move(animation)));
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // SIZE_MAX matches no index, so the first update sets a frame even when that is frame 0.
    m_shown = SIZE_MAX;
    m_haveOriginal = false;
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && m_animation.restoreOriginalFrame) {
        m_original = {sprite->getTextureFile(), sprite->getTextureRect(), sprite->isTextureRectRotated(), {},
                      sprite->getContentSize()};
        m_haveOriginal = true;
    }
}

// The frame index comes from whole microseconds so that frames change exactly on their times.
void Animate::update(float) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    size_t n = m_animation.frames.size();
    if (!sprite || n == 0 || m_frameTime.us <= 0) return;
    int64_t slot = m_elapsed.us / m_frameTime.us;
    size_t total = n * (m_animation.loops == 0 ? 1 : m_animation.loops);
    // With 4 frames of 100000 us and 2 loops, 450000 us is slot 4 and shows frame 0 again. At
    // 800000 us slot 8 reaches the total, so the last frame stays instead of wrapping to the
    // first.
    size_t index = static_cast<size_t>(slot) >= total ? n - 1 : static_cast<size_t>(slot) % n;
    if (index == m_shown) return;
    m_shown = index;
    sprite->setSpriteFrame(m_animation.frames[index]);
}

void Animate::stop() {
    // Must come before the base stop(), which clears m_target. It also covers an animation cut
    // short.
    if (m_haveOriginal)
        if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setSpriteFrame(m_original);
    IntervalAction::stop();
}

}  // namespace engine
