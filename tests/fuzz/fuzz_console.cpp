// Fuzzes the console's request handling: any bytes, split into lines, must give exactly one
// well-formed JSON object line (valid UTF-8 throughout) per non-blank line, and nothing may
// crash or hang. An id must come back as a value equal to the one sent.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "apps/ddz-engine/Console.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;  // JSON white space; \v and \f are answered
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
        static simdjson::dom::parser parser;
        static simdjson::dom::parser requestParser;
        for (simdjson::dom::parser* p : {&parser, &requestParser})
            if (p->max_depth() < out.size() + line.size()) check(p->allocate(out.size() + line.size(), out.size() + line.size()) == simdjson::SUCCESS);
        simdjson::dom::object response;
        check(parser.parse(out.data(), out.size() - 1).get(response) == simdjson::SUCCESS);
        check(response.size() > 0);
        simdjson::dom::element error;
        if (response.at_key("error").get(error) == simdjson::SUCCESS) check(error.is_string());
        // An id that came back is the request's first "id", as the same value.
        simdjson::dom::element id;
        if (response.at_key("id").get(id) == simdjson::SUCCESS) {
            simdjson::dom::object request;
            check(requestParser.parse(std::string(line)).get(request) == simdjson::SUCCESS);
            simdjson::dom::element sent;
            check(request.at_key("id").get(sent) == simdjson::SUCCESS);
            check(simdjson::to_string(sent) == simdjson::to_string(id));
        }
    }
    return 0;
}
