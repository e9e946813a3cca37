/*
 * Reads atlas property lists into SpriteFrame values and keeps them by name in one shared map.
 * Loading goes in stages: the list is parsed, textureOf settles the picture path shared by its
 * frames, readFrame converts each entry, and the map is written last. Geometry arrives as brace
 * strings, which BraceReader checks strictly. Lookups hand out pointers into the map, so sprites
 * must be made after their atlas is loaded.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"

namespace engine {
namespace {

// Reads "{a,b}" or "{{a,b},{c,d}}" (spaces allowed) into its numbers; the brace shape must match.
class BraceReader {
public:
    // Keeps a view and no copy, so the text must outlive the reader. A failed read does not move
    // the position back; a reader is done after its first failure.
    explicit BraceReader(std::string_view s) : m_s(s) {}

    std::optional<Vec2> pair() {
        float a = 0, b = 0;
        if (!open() || !number(a) || !comma() || !number(b) || !close()) return std::nullopt;
        return Vec2(a, b);
    }
    // Two pairs inside an outer pair of braces: "{{2,4},{30,40}}" gives origin (2,4) and size
    // 30x40.
    std::optional<Rect> rect() {
        if (!open()) return std::nullopt;
        std::optional<Vec2> o = pair();
        if (!o || !comma()) return std::nullopt;
        std::optional<Vec2> s = pair();
        if (!s || !close()) return std::nullopt;
        return Rect(o->x, o->y, s->x, s->y);
    }
    // Trailing spaces are accepted, but anything else after the closing brace is not; the callers
    // use this to refuse text such as "{1,2}x".
    bool atEnd() {
        skip();
        return m_pos == m_s.size();
    }

private:
    void skip() {
        while (m_pos < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_pos]))) ++m_pos;
    }
    bool expect(char c) {
        skip();
        if (m_pos >= m_s.size() || m_s[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    bool open() { return expect('{'); }
    bool close() { return expect('}'); }
    bool comma() { return expect(','); }
    bool number(float& out) {
        skip();
        // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
        if (m_pos < m_s.size() && m_s[m_pos] == '+') ++m_pos;
        const char* begin = m_s.data() + m_pos;
        auto [end, ec] = std::from_chars(begin, m_s.data() + m_s.size(), out);
        // from_chars also accepts "inf" and "nan", which would spoil later geometry; a number out
        // of float range is refused through ec.
        if (ec != std::errc() || end == begin || !std::isfinite(out)) return false;
        m_pos += static_cast<size_t>(end - begin);
        return true;
    }

    std::string_view m_s;
    size_t m_pos = 0;
};

// A missing value, a value that is not a string and a malformed string all give nullopt, so a
// caller that must tell "absent" from "bad" checks the pointer first.
std::optional<Vec2> readPair(const PlistValue* v) {
    const std::string* s = v ? v->asString() : nullptr;
    if (!s) return std::nullopt;
    BraceReader r(*s);
    std::optional<Vec2> p = r.pair();
    return p && r.atEnd() ? p : std::nullopt;
}

std::optional<Rect> readRect(const PlistValue* v) {
    const std::string* s = v ? v->asString() : nullptr;
    if (!s) return std::nullopt;
    BraceReader r(*s);
    std::optional<Rect> rect = r.rect();
    return rect && r.atEnd() ? rect : std::nullopt;
}

// The first of two keys present: older atlases and newer ones name the same field differently.
const PlistValue* either(const PlistDict& d, std::string_view a, std::string_view b) {
    // The first key wins if both are present, even when its value later proves unreadable; the
    // second is not tried then.
    const PlistValue* v = d.find(a);
    return v ? v : d.find(b);
}

// One frame, or the reason it cannot be read.
std::optional<SpriteFrame> readFrame(const PlistDict& d, const std::string& texture, std::string& why) {
    SpriteFrame f;
    f.texture = texture;
    std::optional<Rect> rect = readRect(either(d, "frame", "textureRect"));
    // The rectangle is the one required field. A size of 0 passes, a negative one does not.
    if (!rect || rect->size.width < 0 || rect->size.height < 0) {
        why = "missing or bad frame rectangle";
        return std::nullopt;
    }
    f.rect = *rect;
    // Here and for the next two fields, an absent key keeps the default, while a key that is
    // present but unreadable rejects the frame.
    if (const PlistValue* rot = either(d, "rotated", "textureRotated")) {
        std::optional<bool> b = rot->asBool();
        if (!b) {
            why = "rotated is not a boolean";
            return std::nullopt;
        }
        f.rotated = *b;
    }
    if (const PlistValue* off = either(d, "offset", "spriteOffset")) {
        std::optional<Vec2> p = readPair(off);
        if (!p) {
            why = "bad offset";
            return std::nullopt;
        }
        f.offset = *p;
    }
    // Untrimmed unless the atlas says otherwise. A source size of 0 is let through here, and
    // Sprite then falls back to the rectangle's size.
    f.originalSize = rect->size;
    if (const PlistValue* src = either(d, "sourceSize", "spriteSourceSize")) {
        std::optional<Vec2> p = readPair(src);
        if (!p || p->x < 0 || p->y < 0) {
            why = "bad source size";
            return std::nullopt;
        }
        f.originalSize = Size(p->x, p->y);
    }
    return f;
}

// The atlas picture: named by the metadata, else the atlas's own name with ".png". A bare name
// is beside the atlas file.
std::string textureOf(const PlistDict& root, const std::string& plistPath) {
    std::string name;
    if (const PlistValue* meta = root.find("metadata"); meta && meta->asDict()) {
        const PlistValue* t = either(*meta->asDict(), "realTextureFileName", "textureFileName");
        if (t && t->asString()) name = *t->asString();
    }
    // A dot counts as an extension only after the last slash: "ui/cards.plist" gives
    // "ui/cards.png", while "v1.2/cards" keeps its dot and gives "v1.2/cards.png".
    if (name.empty()) {
        size_t dot = plistPath.rfind('.');
        size_t slash = plistPath.rfind('/');
        std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                               ? plistPath.substr(0, dot)
                               : plistPath;
        return stem + ".png";
    }
    if (name.front() == '/') return name;
    return FileUtils::directoryOf(plistPath) + name;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    PlistResult loaded = loadPropertyList(plistPath);
    if (!loaded) return false;  // already logged
    const PlistDict* root = loaded.value->asDict();
    const PlistValue* frames = root ? root->find("frames") : nullptr;
    if (!frames || !frames->asDict()) {
        log("atlas %s: no \"frames\" dictionary", plistPath.c_str());
        return false;
    }
    std::string texture = textureOf(*root, plistPath);
    // Frames wait here until the whole atlas has been read. Writing them to m_frames inside the
    // loop would leave half an atlas behind when a later frame is bad.
    std::vector<std::pair<std::string, SpriteFrame>> parsed;
    const PlistDict& all = *frames->asDict();
    for (size_t i = 0; i < all.size(); ++i) {
        const PlistDict* d = all.valueAt(i).asDict();
        // Reason for an entry that never reaches readFrame, which puts its own in place when it
        // fails.
        std::string why = "not a dictionary";
        std::optional<SpriteFrame> f = d ? readFrame(*d, texture, why) : std::nullopt;
        if (!f) {
            log("atlas %s: frame \"%s\": %s", plistPath.c_str(), all.keyAt(i).c_str(), why.c_str());
            return false;
        }
        parsed.emplace_back(all.keyAt(i), std::move(*f));
    }
    // A growing unordered_map does not move its elements, so pointers already given out for other
    // names stay valid. If a name occurs twice in the list, the later entry wins.
    for (auto& [name, frame] : parsed) m_frames[name] = std::move(frame);
    return true;
}

const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeAll() { m_frames.clear(); }

}  // namespace engine
