/*
 * Turns the text of an XML property list into a tree of PlistValue. pugixml parses the markup into
 * a document, and Parser walks that document recursively: parseValue() picks a branch by element
 * name, and parseArray() and parseDict() call it again for what they hold. A failure travels back
 * as false while its message stays in Parser::error, from which run() builds the PlistResult. The
 * values copy their text, so they outlive both the document and the input. loadPropertyList() adds
 * file reading and logging to parsePropertyList(), which itself logs nothing.
 */
#include "engine/core/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

const PlistValue* PlistDict::find(std::string_view key) const {
    // A linear scan over two parallel vectors: m_keys[i] belongs to m_values[i], so both must grow
    // together. The returned pointer goes stale when a later set() makes m_values reallocate.
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return &m_values[i];
    return nullptr;
}

void PlistDict::set(std::string key, PlistValue value) {
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // Replacing in place keeps the key's position: setting a, b and then a again leaves the
        // order a, b with the new value for a.
        if (m_keys[i] == key) {
            m_values[i] = std::move(value);
            return;
        }
    }
    m_keys.push_back(std::move(key));
    m_values.push_back(std::move(value));
}

const PlistValue& PlistDict::valueAt(size_t i) const { return m_values[i]; }

std::optional<int64_t> PlistValue::asInteger() const {
    if (const int64_t* i = std::get_if<int64_t>(&m_v)) return *i;
    return std::nullopt;
}

std::optional<double> PlistValue::asReal() const {
    if (const double* d = std::get_if<double>(&m_v)) return *d;
    // An integer widens, so integer 3 reads as 3.0 here; asInteger() has no such conversion and
    // gives nothing for a real.
    if (const int64_t* i = std::get_if<int64_t>(&m_v)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<bool> PlistValue::asBool() const {
    if (const bool* b = std::get_if<bool>(&m_v)) return *b;
    return std::nullopt;
}

namespace {

// Deeper nesting than any real file has; the limit keeps hostile files from exhausting the stack.
constexpr int kMaxDepth = 200;

struct Parser {
    std::string_view text;
    std::string_view origin;
    std::string error;

    int lineOf(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        size_t end = std::min(static_cast<size_t>(offset), text.size());
        int line = 1;
        for (size_t i = 0; i < end; ++i)
            if (text[i] == '\n') ++line;
        return line;
    }

    bool fail(pugi::xml_node at, const std::string& why) {
        // The first failure is the one reported; a later call leaves it alone. The result is false
        // so that callers can return it directly.
        if (error.empty()) {
            error = std::string(origin) + ":" + std::to_string(lineOf(at.offset_debug())) + ": " + why;
        }
        return false;
    }

    static bool isValueElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

    // Text content of a leaf element; child elements are an error.
    bool leafText(pugi::xml_node n, std::string& out) {
        out.clear();
        // Text and CDATA pieces are joined in order, because a CDATA section splits the content of
        // one element into several nodes.
        for (pugi::xml_node c : n.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                out += c.value();
            else if (c.type() == pugi::node_element)
                return fail(c, std::string("unexpected <") + c.name() + "> inside <" + n.name() + ">");
        }
        return true;
    }

    static std::string_view trim(std::string_view s) {
        const char* ws = " \t\r\n";
        size_t b = s.find_first_not_of(ws);
        if (b == std::string_view::npos) return {};
        return s.substr(b, s.find_last_not_of(ws) - b + 1);
    }

    bool parseInteger(pugi::xml_node n, const std::string& raw, PlistValue& out) {
        std::string_view s = trim(raw);
        // std::from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        int64_t v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Demanding that parsing stops at the very end rejects "12px", which from_chars would
        // otherwise read as 12; a number beyond 64 bits fails through ec.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
            return fail(n, "not an integer: \"" + raw + "\"");
        out = PlistValue(v);
        return true;
    }

    bool parseReal(pugi::xml_node n, const std::string& raw, PlistValue& out) {
        std::string_view s = trim(raw);
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size())
            return fail(n, "not a real number: \"" + raw + "\"");
        out = PlistValue(v);
        return true;
    }

    bool parseArray(pugi::xml_node n, int depth, PlistValue& out) {
        PlistArray items;
        for (pugi::xml_node c : n.children()) {
            if (!isValueElement(c)) continue;
            PlistValue item;
            if (!parseValue(c, depth + 1, item)) return false;
            items.push_back(std::move(item));
        }
        out = PlistValue(std::move(items));
        return true;
    }

    bool parseDict(pugi::xml_node n, int depth, PlistValue& out) {
        PlistDict dict;
        pugi::xml_node c = n.first_child();
        auto nextElement = [](pugi::xml_node x) {
            while (x && !isValueElement(x)) x = x.next_sibling();
            return x;
        };
        // A round handles one pair: c stands on the key and v on the element after it. Setting c
        // to v then lets the loop's step move past the value, so key, value, key, value is read as
        // two pairs.
        for (c = nextElement(c); c; c = nextElement(c.next_sibling())) {
            if (std::string_view(c.name()) != "key")
                return fail(c, std::string("expected <key> in <dict>, found <") + c.name() + ">");
            std::string key;
            if (!leafText(c, key)) return false;
            pugi::xml_node v = nextElement(c.next_sibling());
            if (!v) return fail(c, "key \"" + key + "\" has no value");
            PlistValue value;
            if (!parseValue(v, depth + 1, value)) return false;
            dict.set(std::move(key), std::move(value));
            c = v;
        }
        out = PlistValue(std::move(dict));
        return true;
    }

    bool parseValue(pugi::xml_node n, int depth, PlistValue& out) {
        // The top value has depth 0 and each array or dict adds one, so depth 200 still parses and
        // 201 fails before recursing further.
        if (depth > kMaxDepth) return fail(n, "nesting too deep");
        std::string_view name = n.name();
        if (name == "dict") return parseDict(n, depth, out);
        if (name == "array") return parseArray(n, depth, out);
        if (name == "true" || name == "false") {
            if (n.first_child()) return fail(n, std::string(name) + " must be an empty element");
            out = PlistValue(name == "true");
            return true;
        }
        std::string content;
        if (name == "string" || name == "integer" || name == "real" || name == "date" || name == "data") {
            if (!leafText(n, content)) return false;
        } else {
            return fail(n, "unknown element <" + std::string(name) + ">");
        }
        if (name == "string") {
            out = PlistValue(std::move(content));
            return true;
        }
        if (name == "integer") return parseInteger(n, content, out);
        if (name == "real") return parseReal(n, content, out);
        if (name == "date") {
            out = PlistValue(PlistValue::Date{std::string(trim(content))});
            return true;
        }
        std::string packed;  // base64 is wrapped over lines in files; drop the whitespace
        for (char ch : content)
            if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') packed += ch;
        out = PlistValue(PlistValue::Data{std::move(packed)});
        return true;
    }

    PlistResult run() {
        pugi::xml_document doc;
        // parse_ws_pcdata_single keeps whitespace that is an element's sole content; with the
        // default options a string holding one blank would come back empty.
        unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options);
        if (!parsed) {
            error = std::string(origin) + ":" + std::to_string(lineOf(parsed.offset)) +
                    ": malformed XML: " + parsed.description();
            return {std::nullopt, error};
        }
        pugi::xml_node root = doc.document_element();
        if (!root) return {std::nullopt, std::string(origin) + ": no root element"};
        pugi::xml_node top = root;
        if (std::string_view(root.name()) == "plist") {
            // Cleared so that the loop can tell the first value element from a second one. A root
            // with another name than plist skips this and is itself taken as the value.
            top = pugi::xml_node();
            for (pugi::xml_node c : root.children()) {
                if (!isValueElement(c)) continue;
                if (top) {
                    fail(c, "<plist> holds more than one value");
                    return {std::nullopt, error};
                }
                top = c;
            }
            if (!top) {
                fail(root, "<plist> holds no value");
                return {std::nullopt, error};
            }
        }
        PlistValue value;
        if (!parseValue(top, 0, value)) return {std::nullopt, error};
        return {std::move(value), {}};
    }
};

}  // namespace

PlistResult parsePropertyList(std::string_view text, std::string_view origin) {
    Parser parser{text, origin, {}};
    return parser.run();
}

PlistResult loadPropertyList(const std::string& path) {
    std::optional<std::string> bytes = FileUtils::instance().readFile(path);
    if (!bytes) {
        std::string why = path + ": cannot read property list";
        // The text goes through "%s" because a path may contain a percent sign, which log() would
        // read as a format.
        log("%s", why.c_str());
        return {std::nullopt, why};
    }
    PlistResult result = parsePropertyList(*bytes, path);
    if (!result) log("property list error: %s", result.error.c_str());
    return result;
}

}  // namespace engine
