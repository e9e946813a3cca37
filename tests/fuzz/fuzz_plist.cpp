// Any bytes given to the property-list reader give a value or an error, never a crash, and a
// value reads back through every accessor.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/PropertyList.h"

namespace {

size_t walk(const engine::PlistValue& v, int depth) {
    size_t n = 1;
    if (const engine::PlistArray* a = v.asArray())
        for (const engine::PlistValue& item : *a) n += walk(item, depth + 1);
    if (const engine::PlistDict* d = v.asDict()) {
        for (size_t i = 0; i < d->size(); ++i) {
            if (d->find(d->keyAt(i)) != &d->valueAt(i)) __builtin_trap();  // lookup must agree with order
            n += walk(d->valueAt(i), depth + 1);
        }
    }
    (void)v.asInteger();
    (void)v.asReal();
    (void)v.asBool();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistResult r = engine::parsePropertyList(text, "fuzz");
    if (r) {
        walk(*r.value, 0);
    } else if (r.error.empty()) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
