// Fuzzes the console's request handling: any bytes, split into lines, must give exactly one
// well-formed JSON object line per non-blank line, and nothing may crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "apps/ddz-engine/Console.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static console::Console console;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string out;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        out.clear();
        const bool answered = console.handle(line, out);
        check(answered != blank(line));
        if (!answered) continue;
        // One line, one JSON object, carrying either an error or an answer.
        check(out.find('\n') == out.size() - 1);
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
            out.data(), out.size() - 1);
        check(!doc.HasParseError() && doc.IsObject() && doc.MemberCount() > 0);
        const rapidjson::Value& response = doc;
        const auto error = response.FindMember("error");
        check(error == response.MemberEnd() || error->value.IsString());
    }
    return 0;
}
