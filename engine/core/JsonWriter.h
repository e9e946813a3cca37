#pragma once
// A small JSON writer that appends to a string: objects, arrays, keys and scalars, with the
// commas placed for the caller, compact or indented.
//
// Every string is written as valid UTF-8: bytes that are not UTF-8 become U+FFFD, control
// characters are escaped. Numbers that JSON cannot hold (infinities, NaN) are written as null.
// `raw` inserts text the caller vouches for as one complete JSON value.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
public:
    // With `indent` > 0 every member and element goes on its own line, indented that many
    // spaces per level, and keys are followed by ": ".
    explicit JsonWriter(std::string& out, int indent = 0) : m_out(out), m_indent(indent) {}

    // Forgets any containers left open, for writing a new value into the same string.
    void reset() {
        m_items.clear();
        m_afterKey = false;
    }

    void startObject() { open('{'); }
    void endObject() { close('}'); }
    void startArray() { open('['); }
    void endArray() { close(']'); }

    void key(std::string_view name) {
        beforeValue();
        quoted(name);
        m_out += m_indent > 0 ? ": " : ":";
        m_afterKey = true;
    }

    void string(std::string_view s) {
        beforeValue();
        quoted(s);
    }
    void integer(int64_t v) {
        beforeValue();
        char buf[24];
        m_out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    }
    void unsignedInteger(uint64_t v) {
        beforeValue();
        char buf[24];
        m_out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    }
    // The shortest text that reads back as the same double.
    void number(double v) {
        beforeValue();
        if (!std::isfinite(v)) {
            m_out += "null";
            return;
        }
        char buf[32];
        m_out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
    }
    void boolean(bool v) {
        beforeValue();
        m_out += v ? "true" : "false";
    }
    void null() {
        beforeValue();
        m_out += "null";
    }
    void raw(std::string_view json) {
        beforeValue();
        m_out += json;
    }

    // Appends `s` as a JSON string literal, quotes included.
    static void appendQuoted(std::string& out, std::string_view s) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += '"';
        std::size_t i = 0;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                out += static_cast<char>(c);
                ++i;
                continue;
            }
            if (c < 0x80) {
                out += '\\';
                switch (c) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '\b': out += 'b'; break;
                case '\f': out += 'f'; break;
                case '\n': out += 'n'; break;
                case '\r': out += 'r'; break;
                case '\t': out += 't'; break;
                default:
                    out += "u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                }
                ++i;
                continue;
            }
            const std::size_t n = utf8Length(s.substr(i));
            if (n == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no character
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
        }
        out += '"';
    }

    // The length of the well-formed UTF-8 character that `s` starts with (overlong forms,
    // surrogates and code points past U+10FFFF are not well formed); 0 if there is none.
    static std::size_t utf8Length(std::string_view s) {
        const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
        const auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
            return i < s.size() && at(i) >= lo && at(i) <= hi;
        };
        if (s.empty()) return 0;
        const unsigned c = at(0);
        if (c < 0x80) return 1;
        if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = c == 0xED ? 0x9F : 0xBF;
            return cont(1, lo, hi) && cont(2) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
            return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
        }
        return 0;
    }

private:
    void quoted(std::string_view s) { appendQuoted(m_out, s); }

    void newline() {
        m_out += '\n';
        m_out.append(m_items.size() * static_cast<std::size_t>(m_indent), ' ');
    }
    void beforeValue() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_items.empty()) return;
        if (m_items.back()++) m_out += ',';
        if (m_indent > 0) newline();
    }
    void open(char bracket) {
        beforeValue();
        m_out += bracket;
        m_items.push_back(0);
    }
    void close(char bracket) {
        const bool any = !m_items.empty() && m_items.back() > 0;
        if (!m_items.empty()) m_items.pop_back();
        if (any && m_indent > 0) newline();
        m_out += bracket;
    }

    std::string& m_out;
    int m_indent;
    bool m_afterKey = false;
    std::vector<uint32_t> m_items;  // per open container, how many values it holds so far
};

}  // namespace engine
