#pragma once
// The card engine console: one JSON request line in, one JSON response line out.
//
// A Console keeps its parse and write buffers between requests, so that a request costs
// about what the rules it runs cost. It never throws and never stops on a bad request: every
// fault becomes an {"error": ...} response.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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
    using Allocator = rapidjson::MemoryPoolAllocator<>;
    using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator, Allocator>;

    void respond(std::string_view line);
    rapidjson::ParseResult parse(std::string_view line, Document& doc);
    void writeValue(const rapidjson::Value& value);

    std::string m_line;  // the request, copied: the parser works in place
    // Parsed values and the parser's stack live in these buffers; they only reach the heap
    // for unusually large requests, and are cleared before each request.
    alignas(8) char m_valueBuffer[16384];
    alignas(8) char m_stackBuffer[4096];
    Allocator m_values;
    Allocator m_stack;
    rapidjson::StringBuffer m_out;
    rapidjson::Writer<rapidjson::StringBuffer> m_writer;
    struct Frame {
        const rapidjson::Value* value;
        unsigned next;
    };
    std::vector<Frame> m_frames;  // for echoing nested ids without recursion
};

// The response line to one request line, without its '\n'; empty for a blank line.
std::string handleRequest(std::string_view line);

// Answers every line of `inFd` on `outFd` until the end of input. The responses are written
// out whenever no further complete line is already read, so a peer that waits for each answer
// gets it at once, and a stream of requests is answered in large writes. Returns the exit
// status: 0 at the end of input, 1 when reading or writing fails.
int serve(int inFd, int outFd);

}  // namespace console
