/*
 * Looks up display texts in one property list shared by the whole process. getString goes through
 * texts(), which loads the file on first use and hands out a pointer into the table. setFile and
 * reload drop that table, so the pointer must not be kept across them.
 */
#include "profile/StringUtil.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"

namespace {

struct Table {
    std::string file = StringUtil::kDefaultFile;
    bool loaded = false;           // tried to load since the last reset
    std::optional<engine::PlistDict> texts;  // set when the load worked
};

Table& table() {
    static Table t;
    return t;
}

const engine::PlistDict* texts() {
    Table& t = table();
    if (!t.loaded) {
        // Set before the attempt, so that an unusable file is logged once and not read again on
        // every lookup until a reload.
        t.loaded = true;
        engine::PlistResult r = engine::loadPropertyList(t.file);
        if (r && r.value->asDict()) {
            t.texts = *r.value->asDict();
        } else {
            engine::log("text table %s unusable: %s", t.file.c_str(),
                        r ? "the root is not a dictionary" : r.error.c_str());
        }
    }
    return t.texts ? &*t.texts : nullptr;
}

}  // namespace

std::string StringUtil::getString(const char* key) {
    const engine::PlistDict* d = texts();
    if (!d || !key) return {};
    const engine::PlistValue* v = d->find(key);
    if (!v) {
        engine::log("text table has no key %s", key);
        return {};
    }
    if (const std::string* s = v->asString()) return *s;
    // An entry stored as an integer is still served, as its decimal text.
    if (std::optional<int64_t> i = v->asInteger()) return std::to_string(*i);
    engine::log("text table key %s is not a text", key);
    return {};
}

std::string StringUtil::replaceNumber(std::string_view text, int64_t value) {
    size_t at = text.find("%d");
    if (at == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, at));
    out += std::to_string(value);
    // Copied without another search: with value 5, "%d/%d" becomes "5/%d".
    out += text.substr(at + 2);
    return out;
}

void StringUtil::setFile(const std::string& resource) {
    table().file = resource;
    reload();
}

void StringUtil::reload() {
    table().loaded = false;
    table().texts.reset();
}
