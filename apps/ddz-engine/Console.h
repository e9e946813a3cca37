#pragma once
// The card engine console: one JSON request line in, one JSON response line out.
//
// A Console keeps its parse and write buffers between requests, so that a request costs
// about what the rules it runs cost. The whole line is validated as JSON (numbers, UTF-8,
// escapes) before any field is read, and the time it takes grows with the line's length only.
// It never throws and never stops on a bad request: every fault becomes an {"error": ...}
// response.

#include <cstddef>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "engine/core/JsonWriter.h"

namespace console {

class Console {
public:
    Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Answers one request line (without its line end). Appends the response and a '\n' to
    // `out` and returns true; a blank line appends nothing and returns false.
    bool handle(std::string_view line, std::string& out);

private:
    void respond(std::string_view line);
    simdjson::error_code parse(std::string_view line, simdjson::dom::element& doc);

    // The request, copied with the zero padding the parser reads past the end.
    std::string m_line;
    simdjson::dom::parser m_parser;
    std::string m_out;
    engine::JsonWriter m_writer;
};

// The response line to one request line, without its '\n'; empty for a blank line.
std::string handleRequest(std::string_view line);

// Answers every line of `inFd` on `outFd` until the end of input. The responses are written
// out whenever no further complete line is already read, so a peer that waits for each answer
// gets it at once, and a stream of requests is answered in large writes. Returns the exit
// status: 0 at the end of input, 1 when reading or writing fails.
int serve(int inFd, int outFd);

}  // namespace console
