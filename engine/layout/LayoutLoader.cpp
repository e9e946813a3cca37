/*
 * Turns layout JSON into a tree of scene nodes in one recursive pass. The text is parsed whole and
 * its version and root are checked; Builder then makes each node, applies the shared fields,
 * attaches its animations and descends into its children. Typed readers check a field before
 * storing it and leave the caller's value alone when the field is absent. The first failure is
 * kept with the path to the spot and unwinds through false or null returns, so the caller gets a
 * message and no partial tree.
 */
#include "engine/layout/LayoutLoader.h"

#include <cmath>
#include <optional>
#include <vector>

#include <simdjson.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Timeline.h"
#include "engine/scene/Widget.h"

namespace engine {
namespace {

using Json = simdjson::dom::element;
using simdjson::dom::element_type;

// simdjson types a number by how it is written: 5 is INT64, 5.0 is DOUBLE, and a whole number too
// big for int64_t is UINT64. Accepting all three lets a float field be written either way.
bool isNumber(const Json& v) {
    return v.type() == element_type::INT64 || v.type() == element_type::UINT64 || v.type() == element_type::DOUBLE;
}
// Any JSON number as a double (the parser reads each one correctly rounded).
double toDouble(const Json& v) { return v.get_double().value_unsafe(); }
// True for a whole number that fits an int. 3.0 fails because the parser types it DOUBLE; UINT64
// can be left out because simdjson uses it only above the int64_t range.
bool isInt(const Json& v) {
    int64_t i = 0;
    return v.type() == element_type::INT64 && v.get_int64().get(i) == simdjson::SUCCESS && i >= INT32_MIN &&
           i <= INT32_MAX;
}
int toInt(const Json& v) { return static_cast<int>(v.get_int64().value_unsafe()); }
// The array or object a value holds (by value, so that a range-for over it owns it).
simdjson::dom::array arrayOf(const Json& v) { return v.get_array().value_unsafe(); }
simdjson::dom::object objectOf(const Json& v) { return v.get_object().value_unsafe(); }
std::size_t sizeOf(const Json& v) { return arrayOf(v).size(); }
// Element i of an array; arrays here are short, read a few times each.
Json at(const Json& v, std::size_t i) { return arrayOf(v).at(i).value_unsafe(); }

// Bounds the recursion in Builder::node, and with it the stack a file can use. The root is depth
// 0, so a node at depth 64 is still built and one at 65 is an error.
constexpr int kMaxDepth = 64;
// The one version accepted when a file states it; a file without a version is read as this format.
constexpr int kFormatVersion = 1;

// Builds nodes from JSON objects; the first error stops the build.
class Builder {
public:
    Ptr<Node> node(const Json& v, const std::string& path, int depth);
    const std::string& error() const { return m_error; }

private:
    // Keeps the first message and returns false, so a reader can end with `return fail(...)`.
    // Functions that return a node add `, nullptr` to record the error and give null in one
    // statement.
    bool fail(const std::string& path, const std::string& what) {
        if (m_error.empty()) m_error = path + ": " + what;
        return false;
    }

    // Optional fields: absent is fine, present with the wrong type is an error.
    // The member `key` of the object `v`, if it has one (the first, if it has several).
    std::optional<Json> field(const Json& v, const char* key) {
        // A JSON null counts as present, so "tag": null reaches the type check and is an error,
        // not a missing field.
        Json f;
        if (v.at_key(key).get(f) != simdjson::SUCCESS) return std::nullopt;
        return f;
    }
    // The readers from here on share one contract: true means go on, with `out` set only if the
    // field was there; false means an error was recorded. An optional `out` lets the caller tell
    // absent from zero.
    bool number(const Json& v, const char* key, const std::string& path, std::optional<float>& out) {
        std::optional<Json> f = field(v, key);
        if (!f) return true;
        if (!isNumber(*f) || !std::isfinite(toDouble(*f))) return fail(path, std::string(key) + " must be a number");
        out = static_cast<float>(toDouble(*f));
        return true;
    }
    // Both bounds are allowed values. isInt must be tested first, because toInt does not check
    // what it is given.
    bool integer(const Json& v, const char* key, const std::string& path, std::optional<int>& out, int lo, int hi) {
        std::optional<Json> f = field(v, key);
        if (!f) return true;
        if (!isInt(*f) || toInt(*f) < lo || toInt(*f) > hi)
            return fail(path, std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
                                  std::to_string(hi));
        out = toInt(*f);
        return true;
    }
    bool boolean(const Json& v, const char* key, const std::string& path, std::optional<bool>& out) {
        std::optional<Json> f = field(v, key);
        if (!f) return true;
        if (!f->is_bool()) return fail(path, std::string(key) + " must be true or false");
        out = f->get_bool().value_unsafe();
        return true;
    }
    // An absent field leaves `out` as it came, so callers set a default by initialising the
    // string, as textureType does with "file". The text is copied, since the parser's view of it
    // ends with the parser.
    bool string(const Json& v, const char* key, const std::string& path, std::string& out) {
        std::optional<Json> f = field(v, key);
        if (!f) return true;
        if (!f->is_string()) return fail(path, std::string(key) + " must be a string");
        out.assign(f->get_string().value_unsafe());
        return true;
    }
    // With allowScalar a single number fills both parts, so "scale": 2 means (2, 2). Otherwise the
    // value must be an array of exactly two numbers.
    bool pair(const Json& v, const char* key, const std::string& path, std::optional<Vec2>& out,
              bool allowScalar = false) {
        std::optional<Json> f = field(v, key);
        if (!f) return true;
        if (allowScalar && isNumber(*f) && std::isfinite(toDouble(*f))) {
            float s = static_cast<float>(toDouble(*f));
            out = Vec2(s, s);
            return true;
        }
        if (!f->is_array() || sizeOf(*f) != 2 || !isNumber(at(*f, 0)) || !isNumber(at(*f, 1)) ||
            !std::isfinite(toDouble(at(*f, 0))) || !std::isfinite(toDouble(at(*f, 1))))
            return fail(path, std::string(key) + " must be [number, number]");
        out = Vec2(static_cast<float>(toDouble(at(*f, 0))), static_cast<float>(toDouble(at(*f, 1))));
        return true;
    }
    bool color(const Json& v, const char* key, const std::string& path, std::optional<Color4B>& out, size_t minCount) {
        std::optional<Json> f = field(v, key);
        if (!f) return true;
        std::string why = std::string(key) + " must be [r, g, b" + (minCount == 4 ? ", a]" : "] or [r, g, b, a]") +
                          " with values from 0 to 255";
        if (!f->is_array() || sizeOf(*f) < minCount || sizeOf(*f) > 4) return fail(path, why);
        // Starts opaque: [10, 20, 30] overwrites three entries and leaves alpha at 255. The limit
        // of 4 items above keeps i inside the array.
        int c[4] = {255, 255, 255, 255};
        std::size_t i = 0;
        for (const Json item : arrayOf(*f)) {
            if (!isInt(item) || toInt(item) < 0 || toInt(item) > 255) return fail(path, why);
            c[i++] = toInt(item);
        }
        out = Color4B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                      static_cast<uint8_t>(c[3]));
        return true;
    }
    // Absent means "file". The match is exact, so "File" is an error.
    bool textureType(const Json& v, const std::string& path, TextureType& out) {
        std::string t = "file";
        if (!string(v, "imageType", path, t)) return false;
        if (t == "file") out = TextureType::File;
        else if (t == "frame") out = TextureType::Frame;
        else return fail(path, "imageType must be \"file\" or \"frame\"");
        return true;
    }

    Ptr<Node> make(const std::string& type, const Json& v, const std::string& path, bool& hasPicture);
    bool common(Node& n, const Json& v, const std::string& path, bool hasPicture);
    bool timeline(Node& n, const Json& v, const std::string& path);
    bool key(const Json& k, const std::string& path, Timeline::Key& out);

    std::string m_error;
};

// Creates the node for `type` and reads only the fields particular to it; common() handles the
// shared ones. `hasPicture` comes back true when the node's own content is to decide its size,
// which makes common() ignore the layout's "size".
Ptr<Node> Builder::make(const std::string& type, const Json& v, const std::string& path, bool& hasPicture) {
    hasPicture = false;
    if (type == "Node") return Node::create();
    if (type == "Layer") return Layer::create();
    if (type == "LayerColor") {
        std::optional<Color4B> fill;
        if (!color(v, "fill", path, fill, 3)) return nullptr;
        return LayerColor::create(fill.value_or(Color4B(0, 0, 0, 255)));
    }
    if (type == "Sprite" || type == "ImageView") {
        std::string image, frame;
        if (!string(v, "image", path, image) || !string(v, "frame", path, frame)) return nullptr;
        // An empty string counts as absent, so "image": "" beside a frame is accepted.
        if (!image.empty() && !frame.empty()) return fail(path, "a sprite takes an image or a frame, not both"), nullptr;
        Ptr<Sprite> s = Sprite::create();
        if (!image.empty()) s->setTexture(image);
        if (!frame.empty()) (void)s->setSpriteFrame(frame);
        // Read after the picture is set: a size still at zero here means none arrived, and the
        // layout's own size may then apply.
        hasPicture = s->getContentSize().width > 0 || s->getContentSize().height > 0;
        std::optional<bool> fx, fy;
        if (!boolean(v, "flipX", path, fx) || !boolean(v, "flipY", path, fy)) return nullptr;
        s->setFlippedX(fx.value_or(false));
        s->setFlippedY(fy.value_or(false));
        return s;
    }
    TextureType tt = TextureType::File;
    if (type == "Button") {
        std::string normal, pressed, disabled, title, font;
        std::optional<float> titleSize;
        if (!textureType(v, path, tt) || !string(v, "normal", path, normal) || !string(v, "pressed", path, pressed) ||
            !string(v, "disabled", path, disabled) || !string(v, "title", path, title) ||
            !string(v, "titleFont", path, font) || !number(v, "titleSize", path, titleSize))
            return nullptr;
        Ptr<Button> b = Button::create(normal, pressed, disabled, tt);
        b->setTitleText(title);
        b->setTitleFontName(font);
        if (titleSize) b->setTitleFontSize(*titleSize);
        hasPicture = b->getContentSize().width > 0;
        return b;
    }
    if (type == "Slider") {
        std::string bar, ball, progress;
        std::optional<int> percent;
        if (!textureType(v, path, tt) || !string(v, "bar", path, bar) || !string(v, "ball", path, ball) ||
            !string(v, "progress", path, progress) || !integer(v, "percent", path, percent, 0, 100))
            return nullptr;
        Ptr<Slider> s = Slider::create(bar, ball, progress, tt);
        s->setPercent(percent.value_or(0));
        hasPicture = s->getContentSize().width > 0;
        return s;
    }
    if (type == "LoadingBar") {
        std::string image, direction = "left";
        std::optional<float> percent;
        if (!textureType(v, path, tt) || !string(v, "image", path, image) || !number(v, "percent", path, percent) ||
            !string(v, "direction", path, direction))
            return nullptr;
        // Checked before the bar is made, because the choice below treats anything but "left" as
        // right.
        if (direction != "left" && direction != "right") return fail(path, "direction must be \"left\" or \"right\""), nullptr;
        Ptr<LoadingBar> b = LoadingBar::create(image, percent.value_or(0), tt);
        b->setDirection(direction == "left" ? LoadingBar::Direction::LEFT : LoadingBar::Direction::RIGHT);
        hasPicture = b->getContentSize().width > 0;
        return b;
    }
    if (type == "Text") {
        std::string text, font;
        std::optional<float> size;
        if (!string(v, "text", path, text) || !string(v, "font", path, font) || !number(v, "fontSize", path, size))
            return nullptr;
        hasPicture = true;  // sized by its text
        return Text::create(text, font, size.value_or(20));
    }
    if (type == "TextAtlas") {
        std::string text, charMap, start = "0";
        std::optional<int> w, h;
        if (!string(v, "text", path, text) || !string(v, "charMap", path, charMap) ||
            !integer(v, "itemWidth", path, w, 1, 4096) || !integer(v, "itemHeight", path, h, 1, 4096) ||
            !string(v, "startChar", path, start))
            return nullptr;
        // integer() accepts an absent field, so the required ones are checked here; w and h are
        // dereferenced just below.
        if (charMap.empty() || !w || !h) return fail(path, "a TextAtlas needs charMap, itemWidth and itemHeight"), nullptr;
        // Counts bytes, so a single character outside ASCII, which takes two or more bytes in
        // UTF-8, is refused as well.
        if (start.size() != 1) return fail(path, "startChar must be one character"), nullptr;
        hasPicture = true;
        return TextAtlas::create(text, charMap, *w, *h, start);
    }
    if (type == "TextBMFont") {
        std::string text, fnt;
        if (!string(v, "text", path, text) || !string(v, "fnt", path, fnt)) return nullptr;
        if (fnt.empty()) return fail(path, "a TextBMFont needs fnt"), nullptr;
        Ptr<TextBMFont> t = TextBMFont::create(text, fnt);
        hasPicture = t->getContentSize().width > 0;
        return t;
    }
    if (type == "Skeleton") {
        std::string skeleton, atlas;
        if (!string(v, "skeleton", path, skeleton) || !string(v, "atlas", path, atlas)) return nullptr;
        if (skeleton.empty()) return fail(path, "a Skeleton needs skeleton"), nullptr;
        // hasPicture stays false, so a size in the layout is applied to a skeleton.
        return SkeletonAnimation::create(skeleton, atlas, 1.0f);
    }
    // The type comes from the file and may be of any length, so the message quotes at most 40
    // bytes of it.
    fail(path, "unknown node type \"" + type.substr(0, 40) + "\"");
    return nullptr;
}

// Applies the fields all node types share. They are all read and checked before the first setter
// runs. A setter is skipped when its field is absent, so the node keeps what it was created with;
// the name is the exception and is then set to empty.
bool Builder::common(Node& n, const Json& v, const std::string& path, bool hasPicture) {
    std::optional<int> tag, opacity;
    std::optional<float> rotation;
    std::optional<Vec2> position, anchor, size, scale;
    std::optional<bool> visible, enabled, touch;
    std::optional<Color4B> tint;
    std::string name;
    if (!integer(v, "tag", path, tag, INT32_MIN, INT32_MAX) || !string(v, "name", path, name) ||
        !pair(v, "position", path, position) || !pair(v, "anchor", path, anchor) || !pair(v, "size", path, size) ||
        !pair(v, "scale", path, scale, true) || !number(v, "rotation", path, rotation) ||
        !boolean(v, "visible", path, visible) || !integer(v, "opacity", path, opacity, 0, 255) ||
        !color(v, "color", path, tint, 3) || !boolean(v, "enabled", path, enabled) ||
        !boolean(v, "touchEnabled", path, touch))
        return false;
    if (size && (size->x < 0 || size->y < 0)) return fail(path, "size must not be negative");
    if (tag) n.setTag(*tag);
    n.setName(name);
    // The content's own size wins; the layout's size stands in when the picture was not found or
    // the type has none.
    if (size && !hasPicture) n.setContentSize({size->x, size->y});
    if (anchor) n.setAnchorPoint(*anchor);
    if (position) n.setPosition(*position);
    if (scale) n.setScale(scale->x, scale->y);
    if (rotation) n.setRotation(*rotation);
    if (visible) n.setVisible(*visible);
    if (opacity) n.setOpacity(static_cast<uint8_t>(*opacity));
    // An alpha given in "color" is range-checked but not applied here; "opacity" is the field for
    // that.
    if (tint) n.setColor({tint->r, tint->g, tint->b});
    // These two switches are type-checked on every node but act on widgets alone.
    if (auto* w = dynamic_cast<Widget*>(&n)) {
        if (enabled) w->setEnabled(*enabled);
        if (touch) w->setTouchEnabled(*touch);
    }
    return true;
}

// Reads one keyframe. Only the time is required; a property left out stays an empty optional, so a
// key tells just what it sets. `out` is written after all the checks have passed.
bool Builder::key(const Json& k, const std::string& path, Timeline::Key& out) {
    if (!k.is_object()) return fail(path, "a key must be an object");
    std::optional<float> time, rotation;
    std::optional<Vec2> position, scale;
    std::optional<int> opacity;
    std::optional<bool> visible;
    if (!number(k, "time", path, time) || !pair(k, "position", path, position) ||
        !pair(k, "scale", path, scale, true) || !number(k, "rotation", path, rotation) ||
        !integer(k, "opacity", path, opacity, 0, 255) || !boolean(k, "visible", path, visible))
        return false;
    if (!time || *time < 0) return fail(path, "a key needs a time of 0 or more");
    out.time = *time;
    out.position = position;
    out.scale = scale;
    out.rotation = rotation;
    if (opacity) out.opacity = static_cast<uint8_t>(*opacity);
    out.visible = visible;
    return true;
}

// Builds one clip for each member of "timeline", named by the member's key. The clips gather in a
// local list and are attached only when all are good. Without the field nothing is attached; an
// empty object attaches an empty list.
bool Builder::timeline(Node& n, const Json& v, const std::string& path) {
    std::optional<Json> t = field(v, "timeline");
    if (!t) return true;
    if (!t->is_object()) return fail(path, "timeline must be an object of named animations");
    std::vector<Timeline::Clip> clips;
    for (const auto member : objectOf(*t)) {
        std::string cpath = path + "/timeline/" + std::string(member.key);
        if (!member.value.is_object()) return fail(cpath, "an animation must be an object");
        Timeline::Clip clip;
        clip.name = std::string(member.key);
        std::optional<float> duration;
        if (!number(member.value, "duration", cpath, duration)) return false;
        std::optional<Json> keys = field(member.value, "keys");
        if (keys && !keys->is_array()) return fail(cpath, "keys must be an array");
        if (keys) {
            std::size_t i = 0;
            for (const Json item : arrayOf(*keys)) {
                Timeline::Key k;
                if (!key(item, cpath + "/keys[" + std::to_string(i++) + "]", k)) return false;
                clip.keys.push_back(k);
            }
        }
        // Keys stay in file order, so the latest time has to be searched for: 0, 1.5 and 0.5 give
        // 1.5. It becomes the duration when none is given, and is 0 for a clip without keys.
        float last = 0;
        for (const Timeline::Key& k : clip.keys) last = std::max(last, k.time);
        if (duration && *duration < 0) return fail(cpath, "duration must not be negative");
        clip.duration = duration.value_or(last);
        clips.push_back(std::move(clip));
    }
    Timeline::attach(&n, std::move(clips));
    return true;
}

// Builds the node at `path` and everything under it. make() must run before common(), which needs
// hasPicture. Children come after the node's own fields, so a parent's error is reported before
// one in its children. Paths grow on the way down, as in `layout:root/children[2]/children[0]`,
// counting from 0.
Ptr<Node> Builder::node(const Json& v, const std::string& path, int depth) {
    if (depth > kMaxDepth) return fail(path, "nodes nested too deeply"), nullptr;
    if (!v.is_object()) return fail(path, "a node must be an object"), nullptr;
    std::string type = "Node";
    if (!string(v, "type", path, type)) return nullptr;
    bool hasPicture = false;
    Ptr<Node> n = make(type, v, path, hasPicture);
    if (!n || !common(*n, v, path, hasPicture) || !timeline(*n, v, path)) return nullptr;
    std::optional<Json> children = field(v, "children");
    if (!children) return n;
    if (!children->is_array()) return fail(path, "children must be an array"), nullptr;
    std::size_t i = 0;
    for (const Json child : arrayOf(*children)) {
        std::string cpath = path + "/children[" + std::to_string(i++) + "]";
        Ptr<Node> c = node(child, cpath, depth + 1);
        if (!c) return nullptr;
        // z concerns the child's place in its parent, so it is read here and not in node(); absent
        // means 0, and a z on the root is not read.
        std::optional<int> z;
        if (!integer(child, "z", cpath, z, INT32_MIN, INT32_MAX)) return nullptr;
        n->addChild(c, z.value_or(0));
    }
    return n;
}

// The common exit for errors, so a failed load is logged once, with the same text the caller gets.
LayoutResult failed(const std::string& error) {
    log("layout: %s", error.c_str());
    return {nullptr, error};
}

}  // namespace

LayoutResult parseLayout(std::string_view json, const std::string& name) {
    // The parser reads a little past the end of its input: give it a padded copy.
    const simdjson::padded_string text(json);
    // doc, root and every Json handed to the Builder point into this parser's memory, so it must
    // live until the build is over.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (const simdjson::error_code code = parser.parse(text).get(doc); code != simdjson::SUCCESS)
        return failed(name + ": not valid JSON: " + simdjson::error_message(code));
    if (!doc.is_object()) return failed(name + ": the top level must be an object");
    Json version;
    // A missing version passes; a present one must be a whole number equal to kFormatVersion, so
    // 1.0 and "1" are refused.
    if (doc.at_key("version").get(version) == simdjson::SUCCESS && (!isInt(version) || toInt(version) != kFormatVersion))
        return failed(name + ": unsupported layout version (this build reads version " +
                      std::to_string(kFormatVersion) + ")");
    Json root;
    if (doc.at_key("root").get(root) != simdjson::SUCCESS) return failed(name + ": no root node");
    Builder b;
    Ptr<Node> n = b.node(root, name + ":root", 0);
    if (!n) return failed(b.error());
    return {n, {}};
}

// The path doubles as the name, so messages begin with the file.
LayoutResult loadLayout(const std::string& path) {
    std::optional<std::string> text = FileUtils::instance().readFile(path);
    if (!text) return failed(path + ": file not found or unreadable");
    return parseLayout(*text, path);
}

// A b of -1 turns c off too: (root, 5, -1, 7) returns the child tagged 5. Once a tag is not found
// n is null and the later steps are skipped.
Node* findByTags(Node* root, int a, int b, int c) {
    if (!root) return nullptr;
    Node* n = root->getChildByTag(a);
    if (n && b != -1) n = n->getChildByTag(b);
    if (n && b != -1 && c != -1) n = n->getChildByTag(c);
    return n;
}

}  // namespace engine
