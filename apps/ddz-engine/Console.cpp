#include "apps/ddz-engine/Console.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "apps/ddz-engine/Ops.h"
#include "apps/ddz-engine/Reply.h"
#include "apps/ddz-engine/Request.h"

namespace console {
namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The position just past the string literal that starts at `at` (its opening quote).
std::size_t skipString(std::string_view json, std::size_t at) {
    for (++at; at < json.size() && json[at] != '"'; ++at)
        if (json[at] == '\\') ++at;
    return at + 1;
}

// The position just past the JSON value that starts at `at`.
std::size_t skipValue(std::string_view json, std::size_t at) {
    if (at >= json.size()) return at;
    if (json[at] == '"') return skipString(json, at);
    if (json[at] != '{' && json[at] != '[') {
        while (at < json.size() && !isJsonSpace(json[at]) && json[at] != ',' && json[at] != '}' && json[at] != ']')
            ++at;
        return at;
    }
    std::size_t depth = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            at = skipString(json, at);
            continue;
        }
        ++at;
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']') && --depth == 0) break;
    }
    return at;
}

std::size_t skipSpace(std::string_view json, std::size_t at) {
    while (at < json.size() && isJsonSpace(json[at])) ++at;
    return at;
}

// The text of the value of the object's member number `index` (from 0). `json` must be an
// object that the parser has accepted.
std::string_view memberText(std::string_view json, std::size_t index) {
    std::size_t at = skipSpace(json, 0) + 1;  // past '{'
    for (std::size_t i = 0;; ++i) {
        at = skipSpace(json, skipString(json, skipSpace(json, at)));  // the name
        at = skipSpace(json, at + 1);                                  // past ':'
        const std::size_t end = skipValue(json, at);
        if (i == index || end >= json.size()) return json.substr(at, end - at);
        at = skipSpace(json, end) + 1;  // past ','
    }
}

// Appends a valid JSON value without the spaces between its tokens: the same value, the
// same spelling of every number and string, on one line.
void appendCompact(std::string& out, std::string_view json) {
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < json.size()) {
                out += json[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (!isJsonSpace(c)) {
            out += c;
            inString = c == '"';
        }
    }
}

std::string parseError(simdjson::error_code code) {
    switch (code) {
    case simdjson::UTF8_ERROR: return "the line is not valid UTF-8";
    case simdjson::NUMBER_ERROR:
        return "a number is malformed, or beyond what a double holds, or an integer beyond the 64-bit range";
    case simdjson::STRING_ERROR: return "a string holds a bad escape or a lone surrogate";
    case simdjson::UNESCAPED_CHARS: return "a string holds a control character that is not escaped";
    case simdjson::UNCLOSED_STRING: return "a string is not closed";
    case simdjson::CAPACITY: return "the line is too long";
    case simdjson::MEMALLOC: return "out of memory";
    case simdjson::EMPTY: return "no JSON value";
    case simdjson::TAPE_ERROR:
        return "not one well-formed JSON value (a bracket, brace, comma, colon or name is missing, or "
               "something follows the value)";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR: return "a word other than true, false or null";
    default: return simdjson::error_message(code);
    }
}

// White space as JSON has it: a vertical tab or a form feed is not, and such a line gets an
// error rather than silence.
bool isBlank(std::string_view line) { return std::all_of(line.begin(), line.end(), isJsonSpace); }

// White space as C has it, vertical tab and form feed included.
bool isCSpaceOnly(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return isJsonSpace(c) || c == '\v' || c == '\f'; });
}

const Op* findOp(std::string_view name) {
    for (const auto ops : {rulesOps(), playerOps(), hardOps(), expertOps(), solverOps(), puzzleOps()})
        for (const Op& op : ops)
            if (op.name == name) return &op;
    return nullptr;
}

}  // namespace

Console::Console() : m_writer(m_out) {}

bool Console::handle(std::string_view line, std::string& out) {
    if (isBlank(line)) return false;
    m_out.clear();
    m_writer.reset();
    respond(line);
    out += m_out;
    out.push_back('\n');
    return true;
}

void Console::respond(std::string_view line) {
    m_writer.startObject();
    const auto error = [&](const std::string& message) {
        m_writer.key("error");
        m_writer.string(message);
        m_writer.endObject();
    };
    // Named apart from the parser's own complaint, which would not say where the line broke.
    if (std::memchr(line.data(), '\0', line.size())) return error("the line holds a NUL byte");
    if (isCSpaceOnly(line)) return error("not valid JSON: a vertical tab or a form feed is not white space in JSON");
    simdjson::dom::element doc;
    if (const simdjson::error_code code = parse(line, doc); code != simdjson::SUCCESS)
        return error("not valid JSON: " + parseError(code));
    JsonObject request;
    if (doc.get_object().get(request) != simdjson::SUCCESS) return error("the request is not a JSON object");
    // The id goes back as it came, token for token: no number or string is re-spelled.
    std::size_t index = 0;
    for (const auto field : request) {
        if (field.key == "id") {
            m_writer.key("id");
            m_writer.raw({});  // the value itself is copied in below
            appendCompact(m_out, memberText(line, index));
            break;
        }
        ++index;
    }
    const std::string_view dup = duplicateKey(request);
    if (!dup.empty()) return error("field \"" + std::string(dup) + "\" appears twice");
    JsonValue op;
    if (request.at_key("op").get(op) != simdjson::SUCCESS) return error("missing field \"op\"");
    std::string_view name;
    if (op.get_string().get(name) != simdjson::SUCCESS) return error("field \"op\" must be a string");
    const Op* found = findOp(name);
    if (!found) return error("unknown op \"" + std::string(name) + "\"");
    Request req(request);
    Reply reply(m_writer);
    found->run(req, reply);
    if (req.failed()) return error(req.error());
    m_writer.endObject();
}

simdjson::error_code Console::parse(std::string_view line, simdjson::dom::element& doc) {
    m_line.assign(line);
    m_line.append(simdjson::SIMDJSON_PADDING, '\0');
    simdjson::error_code code = m_parser.parse(m_line.data(), line.size(), false).get(doc);
    // A line may nest as deep as it is long; the parser's depth grows to that only when a
    // line needs it (it costs a few bytes per level, not call stack).
    if (code == simdjson::DEPTH_ERROR && m_parser.max_depth() < line.size()) {
        code = m_parser.allocate(std::max(m_parser.capacity(), line.size()), line.size());
        if (code == simdjson::SUCCESS) code = m_parser.parse(m_line.data(), line.size(), false).get(doc);
    }
    return code;
}

std::string handleRequest(std::string_view line) {
    thread_local Console console;
    std::string out;
    if (console.handle(line, out)) out.pop_back();
    return out;
}

}  // namespace console
