/*
 * Plays layout clips and skeleton animations on nodes and reports when they finish. A clip runs as
 * a tagged action on its node: the timeline looks it up by name and starts the action, which turns
 * elapsed time into a place between two keys and writes the result to the node. A clip played once
 * calls back into its timeline at the end. The skeleton node uses scheduled callbacks instead: one
 * advances the pose time that drawing reads, another fires after the animation's duration and
 * tells the listener. In both, the current name is cleared before a one-shot's callback runs, so
 * the callback can start the next animation.
 */
#include "engine/scene/Timeline.h"

#include <algorithm>
#include <cmath>

#include <simdjson.h>

#include "engine/actions/BasicActions.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace {

// Plays one clip's keys on the node; one played once tells its timeline when it ends (the
// director lands on that moment, as on any call).
class KeyframeAction final : public IntervalAction {
public:
    // The clip stays in its timeline, which the action keeps alive: playing copies nothing.
    KeyframeAction(Ptr<Timeline> owner, const Timeline::Clip& clip, bool reportsEnd = false)
        : IntervalAction(clip.duration), m_owner(std::move(owner)), m_clip(clip), m_reportsEnd(reportsEnd) {
        m_needsLanding = reportsEnd;
    }
    ActionPtr clone() const override { return std::make_unique<KeyframeAction>(m_owner, m_clip, m_reportsEnd); }
    // The done flag is read before the base step can change it, so a further step on a finished
    // action does not report the end again.
    Leftover step(Duration dt) override {
        const bool wasDone = m_done;
        const Leftover left = IntervalAction::step(dt);
        if (left && !wasDone && m_reportsEnd) m_owner->clipEnded();
        return left;
    }

private:
    // Finds the keys on either side of the moment and blends them. With keys at 1 s and 3 s and
    // now at 1.5 s, f is 0.25, so an x going from 100 to 200 becomes 125. Before the first key a
    // and b are both the first, after the last both are the last, and the node holds that key's
    // values. Of two keys at the same time, the later in the list wins.
    void update(float t) override {
        const auto& keys = m_clip.keys;
        if (keys.empty()) return;
        float now = t * m_clip.duration;
        size_t next = 0;
        while (next < keys.size() && keys[next].time <= now) ++next;
        const Timeline::Key* a = next > 0 ? &keys[next - 1] : &keys[0];
        const Timeline::Key* b = next < keys.size() ? &keys[next] : a;
        // Equal times or a single key give a span of 0; f is then set to 1 without dividing.
        float span = b->time - a->time;
        float f = span > 0 ? std::clamp((now - a->time) / span, 0.0f, 1.0f) : 1.0f;
        auto mix = [f](float x, float y) { return x + (y - x) * f; };
        // A property missing from key a is left untouched on the node; one missing from key b
        // holds a's value until b is reached.
        if (a->position) {
            Vec2 e = b->position.value_or(*a->position);
            m_target->setPosition(mix(a->position->x, e.x), mix(a->position->y, e.y));
        }
        if (a->scale) {
            Vec2 e = b->scale.value_or(*a->scale);
            m_target->setScale(mix(a->scale->x, e.x), mix(a->scale->y, e.y));
        }
        if (a->rotation) m_target->setRotation(mix(*a->rotation, b->rotation.value_or(*a->rotation)));
        if (a->opacity) {
            float o = mix(*a->opacity, b->opacity.value_or(*a->opacity));
            // Rounds to nearest, so halfway from 0 to 255 gives 128. With f within 0 to 1 the mix
            // stays between two uint8_t values and the cast cannot overflow.
            m_target->setOpacity(static_cast<uint8_t>(std::lround(o)));
        }
        if (a->visible) m_target->setVisible(*a->visible);
    }

    Ptr<Timeline> m_owner;
    // A reference into the owner's clip list, valid because m_owner holds the timeline and the
    // list is filled once, in attach().
    const Timeline::Clip& m_clip;
    bool m_reportsEnd;
};

// Largest "time" number anywhere in a JSON value.
double largestTime(simdjson::dom::element v, int depth = 0) {
    double best = 0;
    if (depth > 64) return best;
    simdjson::dom::object object;
    simdjson::dom::array array;
    if (v.get_object().get(object) == simdjson::SUCCESS) {
        for (const auto m : object) {
            double t = 0;
            if (m.key == "time" && m.value.get_double().get(t) == simdjson::SUCCESS) best = std::max(best, t);
            best = std::max(best, largestTime(m.value, depth + 1));
        }
    } else if (v.get_array().get(array) == simdjson::SUCCESS) {
        for (const auto e : array) best = std::max(best, largestTime(e, depth + 1));
    }
    return best;
}

}  // namespace

// --- Timeline ---

Timeline* Timeline::of(Node* node) { return node ? dynamic_cast<Timeline*>(node->getUserObject()) : nullptr; }

// The node must not be null. It owns the timeline through its user object, while m_node points
// back without a count, so the two do not keep each other alive.
Ptr<Timeline> Timeline::attach(Node* node, std::vector<Clip> clips) {
    Ptr<Timeline> t = make<Timeline>();
    t->m_node = node;
    t->m_clips = std::move(clips);
    // update() relies on keys in time order; the stable sort keeps keys of equal time in the order
    // they were given.
    for (Clip& c : t->m_clips)
        std::stable_sort(c.keys.begin(), c.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    node->setUserObject(t);
    return t;
}

const Timeline::Clip* Timeline::clip(const std::string& name) const {
    for (const Clip& c : m_clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Timeline::play(const std::string& name, bool loop) {
    const Clip* c = clip(name);
    if (!c) {
        log("timeline: no animation named %s", name.c_str());
        return false;
    }
    // Comes after the lookup, so an unknown name leaves the running clip alone, and before
    // m_current is set, because stop() clears it.
    stop();
    m_current = name;
    ActionPtr action;
    if (loop) {
        // A looping clip does not report its end, so the last-frame callback stays silent and
        // m_current keeps the name until stop() or another play().
        action = RepeatForever::create(std::make_unique<KeyframeAction>(Ptr<Timeline>(this), *c));
    } else {
        action = std::make_unique<KeyframeAction>(Ptr<Timeline>(this), *c, true);
    }
    action->setTag(kActionTag);
    m_node->runAction(std::move(action));
    return true;
}

void Timeline::clipEnded() {
    m_current.clear();
    if (m_onEnd) {
        auto cb = m_onEnd;  // the callback may set another
        cb();
    }
}

// Stopping early does not call the last-frame callback.
void Timeline::stop() {
    m_node->stopActionByTag(kActionTag);
    m_current.clear();
}

bool Timeline::isPlaying() const { return m_node->getActionByTag(kActionTag) != nullptr; }

// --- SkeletonAnimation ---

Ptr<SkeletonAnimation> SkeletonAnimation::create(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale) {
    Ptr<SkeletonAnimation> s = make<SkeletonAnimation>();
    s->setScale(scale);
    if (!FileUtils::instance().isFileExist(atlasFile)) log("skeleton atlas not found: %s", atlasFile.c_str());
    else (void)SpriteFrameCache::instance().addSpriteFramesWithFile(atlasFile);  // logs its own errors
    std::optional<std::string> text = FileUtils::instance().readFile(skeletonFile);
    // This and the later early returns leave m_loaded false and no animations, so setAnimation()
    // refuses and draw() does nothing.
    if (!text) return s;
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(simdjson::padded_string(*text)).get(doc) != simdjson::SUCCESS || !doc.is_object()) {
        log("skeleton: %s is not valid JSON", skeletonFile.c_str());
        return s;
    }
    simdjson::dom::object animations;
    if (doc["animations"].get(animations) != simdjson::SUCCESS) {
        log("skeleton: %s has no animations", skeletonFile.c_str());
        return s;
    }
    for (const auto anim : animations) {
        double d = 0;
        // A "duration" number wins over the key times; an animation that is not an object keeps 0.
        if (anim.value.is_object() && anim.value["duration"].get(d) != simdjson::SUCCESS) d = largestTime(anim.value);
        if (!std::isfinite(d) || d < 0) d = 0;
        // The key is copied because it views memory of the parser, which is gone when this
        // function returns.
        s->m_animations.emplace_back(std::string(anim.key), static_cast<float>(d));
    }
    s->m_data = SkeletonData::read(doc);
    s->m_loaded = true;
    return s;
}

std::optional<float> SkeletonAnimation::animationDuration(const std::string& name) const {
    for (const auto& [n, d] : m_animations)
        if (n == name) return d;
    return std::nullopt;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    std::optional<float> d = animationDuration(name);
    if (!d) {
        log("skeleton: no animation named %s", name.c_str());
        return false;
    }
    // Set after the name is known to exist, so a refused call leaves the running animation as it
    // was.
    m_current = name;
    m_loop = loop;
    m_time = 0;
    // The pose follows the node's own time, so it stands still while the node is paused.
    schedule("skeleton.pose", 0.0f, [this](float dt) {
        m_time += dt;
        // finished() clears the name of a one-shot but leaves this callback scheduled; it removes
        // itself here on its next run, unless the listener has started another animation by then.
        if (m_current.empty()) unschedule("skeleton.pose");
    });
    std::string key = "skeleton.track" + std::to_string(track);
    if (loop)
        schedule(key, std::max(*d, 1e-3f), [this, track](float) { finished(track); });
    else
        scheduleOnce(key, *d, [this, track](float) { finished(track); });
    return true;
}

void SkeletonAnimation::finished(int track) {
    // Copied because the name is cleared below, and the listener may start another animation while
    // still using it.
    std::string name = m_current;
    if (m_loop) m_time = 0;
    else m_current.clear();
    if (m_onComplete) {
        auto cb = m_onComplete;
        cb(track, name);
    }
}

// The completion listener is not called for an animation cut short here.
void SkeletonAnimation::clearTracks() {
    unschedule("skeleton.track0");
    unschedule("skeleton.pose");
    m_current.clear();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& toWorld, Color4B color) {
    // With no current name nothing is drawn, so a one-shot disappears once it has finished.
    if (!m_data || m_current.empty()) return;
    if (const SkeletonData::Animation* a = m_data->animation(m_current)) m_data->draw(renderer, *a, m_time, toWorld, color);
}

// Asks for the track's end timer, not the current name, so the answer is per track.
bool SkeletonAnimation::isPlaying(int track) const { return isScheduled("skeleton.track" + std::to_string(track)); }

}  // namespace engine
