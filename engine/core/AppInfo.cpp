/*
 * Holds the one process-wide application name and accepts a new one only if it passes a plain file
 * name check.
 */
#include "engine/core/AppInfo.h"

namespace engine {
namespace {

std::string& name() {
    // Built on first use, so the order of static initialisation does not matter.
    static std::string value = "app";
    return value;
}

bool plainFileName(const std::string& s) {
    // Longer than 64 characters is refused too.
    if (s.empty() || s == "." || s == ".." || s.size() > 64) return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool setApplicationName(const std::string& value) {
    if (!plainFileName(value)) return false;
    name() = value;
    return true;
}

const std::string& applicationName() { return name(); }

}  // namespace engine
