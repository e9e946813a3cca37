/*
 * Thin bridge from C++ to the page's storage script: each function makes one call into JavaScript
 * and converts strings on the way.
 */
#include "engine/backends/web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(int, ddz_storage_available, (), { return Module.ddzStorage && Module.ddzStorage.available ? 1 : 0; });
// Returns a heap string that the caller must free.
EM_JS(char*, ddz_storage_refusal, (), {
    var why = (Module.ddzStorage && Module.ddzStorage.refusal) || 'the browser gave no storage';
    return Module.ddzNewString(String(why));
});
// Does nothing when the page has no storage object.
EM_JS(void, ddz_storage_sync, (), { if (Module.ddzStorage) Module.ddzStorage.sync(); });
EM_JS(void, ddz_notice, (const char* text), { Module.ddzShowNotice(UTF8ToString(text)); });
// clang-format on

namespace engine::webstorage {

bool available() { return ddz_storage_available() != 0; }

std::string refusal() {
    char* why = ddz_storage_refusal();
    // Copied before the buffer is freed.
    std::string out = why ? why : "";
    std::free(why);
    return out;
}

void sync() { ddz_storage_sync(); }

void notice(const std::string& text) { ddz_notice(text.c_str()); }

}  // namespace engine::webstorage
