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

// Iterative: a deeply nested line cannot exhaust the call stack. Strings must be valid
// UTF-8, since ids are written back as they came.
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseFullPrecisionFlag;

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
    m_line.assign(line);
    doc.ParseInsitu<kParseFlags>(m_line.data());
    if (doc.HasParseError())
        return error(std::string("not valid JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                     " (at byte " + std::to_string(doc.GetErrorOffset()) + ")");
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
