/*
 * Turns a parsed skeleton document into bones, parts and keyed animations, then poses and draws it
 * at a given time. read() resolves names to bone indices, and those indices tie parts, parents and
 * key lists together, so the bone order must not change afterwards. draw() samples each bone's
 * keys, builds transforms from parent to child, then draws the parts in list order; it keeps no
 * state between calls, so the caller supplies the time.
 */
#include "engine/scene/Skeleton.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"

namespace engine {
namespace {

// Only a two-element array of finite numbers counts; otherwise the result is empty, which lets a
// bone fall back to its default and leaves a key silent about that property.
std::optional<Vec2> pair(simdjson::dom::element e, const char* key) {
    simdjson::dom::array a;
    if (e[key].get(a) != simdjson::SUCCESS || a.size() != 2) return std::nullopt;
    double x = 0, y = 0;
    if (a.at(0).get(x) != simdjson::SUCCESS || a.at(1).get(y) != simdjson::SUCCESS) return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

std::optional<float> number(simdjson::dom::element e, const char* key) {
    double v = 0;
    if (e[key].get(v) != simdjson::SUCCESS || !std::isfinite(v)) return std::nullopt;
    return static_cast<float>(v);
}

// The value of one property at `t`: linear between the keys that have it, the nearest key's
// value outside them, `setup` when no key has it.
template <class T, class Get>
T sample(const std::vector<SkeletonData::Key>& keys, float t, T setup, Get get) {
    // The last key at or before `t` that has the property; this relies on keys sorted by time.
    // Where two keys share a time, the later in the list wins once `t` reaches it.
    const SkeletonData::Key* before = nullptr;
    for (const SkeletonData::Key& k : keys) {
        const auto& v = get(k);
        if (!v) continue;
        if (k.time > t) {
            if (!before) return *v;
            float span = k.time - before->time;
            // Keys of 10 at time 1 and 30 at time 3, sampled at 1.5: f is 0.25 and the result 15.
            float f = span > 0 ? (t - before->time) / span : 1.0f;
            return *get(*before) + (*v - *get(*before)) * f;
        }
        before = &k;
    }
    return before ? *get(*before) : setup;
}

}  // namespace

// Bones are read first because parts and animations look them up by name. Malformed entries are
// skipped or defaulted rather than failing the load, so the result is never null.
std::shared_ptr<SkeletonData> SkeletonData::read(const simdjson::dom::element& doc) {
    auto data = std::make_shared<SkeletonData>();
    auto boneIndex = [&](std::string_view name) {
        for (size_t i = 0; i < data->bones.size(); ++i)
            if (data->bones[i].name == name) return static_cast<int>(i);
        return -1;
    };
    simdjson::dom::array bones;
    if (doc["bones"].get(bones) == simdjson::SUCCESS) {
        for (simdjson::dom::element b : bones) {
            std::string_view name, parent;
            if (b["name"].get(name) != simdjson::SUCCESS) continue;
            Bone bone;
            bone.name = std::string(name);
            // The bone itself is not in the list yet, so a parent is found only among earlier
            // bones; a later or unknown name gives -1 and the bone becomes a root.
            if (b["parent"].get(parent) == simdjson::SUCCESS) bone.parent = boneIndex(parent);
            bone.position = pair(b, "position").value_or(Vec2());
            bone.scale = pair(b, "scale").value_or(Vec2(1, 1));
            bone.rotation = number(b, "rotation").value_or(0);
            bone.opacity = number(b, "opacity").value_or(255);
            data->bones.push_back(std::move(bone));
        }
    }
    simdjson::dom::array parts;
    if (doc["parts"].get(parts) == simdjson::SUCCESS) {
        for (simdjson::dom::element p : parts) {
            std::string_view bone, region, blend;
            if (p["bone"].get(bone) != simdjson::SUCCESS || p["region"].get(region) != simdjson::SUCCESS) continue;
            Part part;
            part.bone = boneIndex(bone);
            // A part without a known bone would have no transform to follow, and draw() indexes
            // with this value unchecked.
            if (part.bone < 0) continue;
            part.region = std::string(region);
            part.position = pair(p, "position").value_or(Vec2());
            part.additive = p["blend"].get(blend) == simdjson::SUCCESS && blend == "add";
            data->parts.push_back(std::move(part));
        }
    }
    simdjson::dom::object animations;
    if (doc["animations"].get(animations) == simdjson::SUCCESS) {
        for (auto anim : animations) {
            Animation a;
            a.name = std::string(anim.key);
            a.duration = number(anim.value, "duration").value_or(0);
            // One key list per bone, at the bone's index; bones the animation does not mention
            // keep an empty list and hold their setup pose.
            a.bones.resize(data->bones.size());
            simdjson::dom::object keyed;
            if (anim.value["bones"].get(keyed) == simdjson::SUCCESS) {
                for (auto bone : keyed) {
                    int i = boneIndex(bone.key);
                    simdjson::dom::array keys;
                    if (i < 0 || bone.value.get(keys) != simdjson::SUCCESS) continue;
                    for (simdjson::dom::element k : keys) {
                        Key key;
                        std::optional<float> t = number(k, "time");
                        if (!t) continue;
                        key.time = *t;
                        key.position = pair(k, "position");
                        key.scale = pair(k, "scale");
                        key.rotation = number(k, "rotation");
                        key.opacity = number(k, "opacity");
                        a.bones[static_cast<size_t>(i)].push_back(key);
                    }
                    // sample() needs rising times; the stable sort keeps file order for keys at
                    // equal times, which decides the one that wins.
                    std::stable_sort(a.bones[static_cast<size_t>(i)].begin(), a.bones[static_cast<size_t>(i)].end(),
                                     [](const Key& x, const Key& y) { return x.time < y.time; });
                }
            }
            data->animations.push_back(std::move(a));
        }
    }
    return data;
}

const SkeletonData::Animation* SkeletonData::animation(const std::string& name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// `time` is used as given, without wrapping at the animation's duration: past the last key a
// property holds that key's value, so looping is up to the caller.
void SkeletonData::draw(Renderer& renderer, const Animation& anim, float time, const AffineTransform& toWorld,
                        Color4B color) const {
    std::vector<AffineTransform> world(bones.size());
    std::vector<float> opacity(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        const auto& keys = anim.bones.size() > i ? anim.bones[i] : std::vector<Key>{};
        Vec2 p = sample(keys, time, b.position, [](const Key& k) -> const std::optional<Vec2>& { return k.position; });
        Vec2 s = sample(keys, time, b.scale, [](const Key& k) -> const std::optional<Vec2>& { return k.scale; });
        float r = sample(keys, time, b.rotation, [](const Key& k) -> const std::optional<float>& { return k.rotation; });
        float o = sample(keys, time, b.opacity, [](const Key& k) -> const std::optional<float>& { return k.opacity; });
        float rad = -r * 3.14159265358979f / 180.0f;  // clockwise degrees
        float c = std::cos(rad), sn = std::sin(rad);
        AffineTransform local{c * s.x, sn * s.x, -sn * s.y, c * s.y, p.x, p.y};
        // A single forward pass is enough because a parent has a lower index, so its entry is
        // already computed.
        bool rooted = b.parent >= 0 && static_cast<size_t>(b.parent) < i;
        world[i] = rooted ? world[static_cast<size_t>(b.parent)].concat(local) : local;
        // Opacity multiplies down the chain: 127.5 under a parent at 0.5 gives 0.25, which turns a
        // colour alpha of 200 into 50.
        opacity[i] = std::clamp(o, 0.0f, 255.0f) / 255.0f * (rooted ? opacity[static_cast<size_t>(b.parent)] : 1.0f);
    }
    for (const Part& part : parts) {
        const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(part.region);
        if (!f) continue;
        const Texture* tex = TextureCache::instance().get(f->texture);
        if (!tex->found()) continue;
        auto bone = static_cast<size_t>(part.bone);
        Size full = f->originalSize.width > 0 && f->originalSize.height > 0 ? f->originalSize : f->rect.size;
        SpriteDraw d;
        d.texture = &tex->path;
        d.source = f->rect;
        d.rotated = f->rotated;
        d.size = f->rect.size;
        // The part's position is the centre of its untrimmed picture: at (0, 0), a 60x40 region of
        // a 100x80 picture with offset (5, -10) starts at (-25, -30).
        d.offset = {part.position.x - full.width / 2 + (full.width - f->rect.size.width) / 2 + f->offset.x,
                    part.position.y - full.height / 2 + (full.height - f->rect.size.height) / 2 + f->offset.y};
        d.transform = toWorld.concat(world[bone]);
        d.color = color;
        d.color.a = static_cast<uint8_t>(std::lround(color.a * opacity[bone]));
        d.additive = part.additive;
        if (d.color.a > 0) renderer.drawSprite(d);
    }
}

}  // namespace engine
