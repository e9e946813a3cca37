#include "apps/ddz-engine/Console.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <rapidjson/error/en.h>

#include "apps/ddz-engine/Ops.h"
#include "apps/ddz-engine/Reply.h"
#include "apps/ddz-engine/Request.h"

namespace console {
namespace {

// Strings must be valid UTF-8, since ids are written back as they came.
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseFullPrecisionFlag;
// Requests nest a few levels; the recursive parser is the faster one up to this depth.
constexpr int kShallowDepth = 32;

using Allocator = rapidjson::MemoryPoolAllocator<>;
using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator, Allocator>;

// Passes the parser's events on to the document, and stops the parse (returns false) where
// the line nests deeper than kShallowDepth.
class ShallowHandler {
public:
    explicit ShallowHandler(Document& doc) : m_doc(doc) {}
    bool tooDeep() const { return m_depth > kShallowDepth; }

    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned i) { return m_doc.Uint(i); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t i) { return m_doc.Uint64(i); }
    bool Double(double d) { return m_doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.Key(s, n, copy); }
    bool StartObject() { return ++m_depth <= kShallowDepth && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --m_depth;
        return m_doc.EndObject(n);
    }
    bool StartArray() { return ++m_depth <= kShallowDepth && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --m_depth;
        return m_doc.EndArray(n);
    }

private:
    Document& m_doc;
    int m_depth = 0;
};

bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
}

const Op* findOp(std::string_view name) {
    for (const auto ops : {rulesOps(), playerOps()})
        for (const Op& op : ops)
            if (op.name == name) return &op;
    return nullptr;
}

}  // namespace

Console::Console()
    : m_values(m_valueBuffer, sizeof m_valueBuffer),
      m_stack(m_stackBuffer, sizeof m_stackBuffer),
      m_writer(m_out) {}

bool Console::handle(std::string_view line, std::string& out) {
    if (isBlank(line)) return false;
    m_out.Clear();
    m_writer.Reset(m_out);
    respond(line);
    out.append(m_out.GetString(), m_out.GetSize());
    out.push_back('\n');
    return true;
}

void Console::respond(std::string_view line) {
    m_values.Clear();
    m_stack.Clear();
    Document doc(&m_values, 1024, &m_stack);
    m_writer.StartObject();
    const auto error = [&](const std::string& message) {
        m_writer.Key("error");
        m_writer.String(message.data(), static_cast<rapidjson::SizeType>(message.size()));
        m_writer.EndObject();
    };
    // The parser stops at a NUL byte, which would hide whatever follows it.
    if (std::memchr(line.data(), '\0', line.size()))
        return error("the line holds a NUL byte");
    const rapidjson::ParseResult parsed = parse(line, doc);
    if (parsed.IsError())
        return error(std::string("not valid JSON: ") + rapidjson::GetParseError_En(parsed.Code()) +
                     " (at byte " + std::to_string(parsed.Offset()) + ")");
    if (!doc.IsObject()) return error("the request is not a JSON object");
    const rapidjson::Value& request = doc;
    const auto id = request.FindMember("id");
    if (id != request.MemberEnd()) {
        m_writer.Key("id");
        writeValue(id->value);
    }
    const std::string_view dup = duplicateKey(request);
    if (!dup.empty()) return error("field \"" + std::string(dup) + "\" appears twice");
    const auto op = request.FindMember("op");
    if (op == request.MemberEnd()) return error("missing field \"op\"");
    if (!op->value.IsString()) return error("field \"op\" must be a string");
    const std::string_view name(op->value.GetString(), op->value.GetStringLength());
    const Op* found = findOp(name);
    if (!found) return error("unknown op \"" + std::string(name) + "\"");
    Request req(request);
    Reply reply(m_writer);
    found->run(req, reply);
    if (req.failed()) return error(req.error());
    m_writer.EndObject();
}

rapidjson::ParseResult Console::parse(std::string_view line, Document& doc) {
    m_line.assign(line);
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Allocator> reader(&m_stack);
    rapidjson::InsituStringStream stream(m_line.data());
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto shallow = [&](Document& target) {
        ShallowHandler handler(target);
        result = reader.Parse<kParseFlags>(stream, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    doc.Populate(shallow);
    if (!tooDeep) return result;
    // A deeply nested line: the iterative parser, whose depth costs heap and not call stack.
    m_line.assign(line);
    doc.ParseInsitu<kParseFlags | rapidjson::kParseIterativeFlag>(m_line.data());
    return {doc.GetParseError(), doc.GetErrorOffset()};
}

void Console::writeValue(const rapidjson::Value& value) {
    if (!value.IsArray() && !value.IsObject()) {
        value.Accept(m_writer);
        return;
    }
    // Containers are walked with an explicit stack: an id may nest as deep as the line allows.
    m_frames.clear();
    const auto open = [&](const rapidjson::Value& v) {
        if (v.IsArray()) {
            m_writer.StartArray();
        } else if (v.IsObject()) {
            m_writer.StartObject();
        } else {
            v.Accept(m_writer);
            return;
        }
        m_frames.push_back({&v, 0});
    };
    open(value);
    while (!m_frames.empty()) {
        Frame& top = m_frames.back();
        const rapidjson::Value& v = *top.value;
        if (v.IsArray()) {
            if (top.next == v.Size()) {
                m_writer.EndArray();
                m_frames.pop_back();
                continue;
            }
            open(v[top.next++]);
        } else {
            if (top.next == v.MemberCount()) {
                m_writer.EndObject();
                m_frames.pop_back();
                continue;
            }
            const auto& member = *(v.MemberBegin() + top.next++);
            m_writer.Key(member.name.GetString(), member.name.GetStringLength());
            open(member.value);
        }
    }
}

std::string handleRequest(std::string_view line) {
    thread_local Console console;
    std::string out;
    if (console.handle(line, out)) out.pop_back();
    return out;
}

}  // namespace console
