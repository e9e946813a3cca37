/*
 * Estimates text size without a font engine and lets a backend replace the estimator through a
 * pointer that is not owned, so an installed measurer must outlive its use.
 */
#include "engine/scene/Renderer.h"

namespace engine {
namespace {

TextMeasurer* g_measurer = nullptr;

}  // namespace

Size TextMeasurer::measure(const std::string& utf8, const std::string&, float fontSize) const {
    float line = 0, widest = 0;
    int lines = 1;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(utf8[i]);
        if ((ch & 0xC0) == 0x80) continue;  // continuation byte
        if (ch == '\n') {
            widest = line > widest ? line : widest;
            line = 0;
            ++lines;
            continue;
        }
        line += ch < 0x80 ? fontSize * 0.5f : fontSize;
    }
    widest = line > widest ? line : widest;
    // "Hi" and "abc" on two lines at size 20 give 30 by 50; an empty string still gets one line's
    // height.
    return {widest, fontSize * 1.25f * static_cast<float>(lines)};
}

TextMeasurer& textMeasurer() {
    static TextMeasurer estimate;
    return g_measurer ? *g_measurer : estimate;
}

void setTextMeasurer(TextMeasurer* measurer) { g_measurer = measurer; }

}  // namespace engine
