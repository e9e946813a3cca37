#pragma once
// Writing one response object: the members an op answers with, in the protocol's order.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "rules/PokeList.h"

namespace console {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class Reply {
public:
    explicit Reply(JsonWriter& writer) : m_w(writer) {}

    void key(const char* name) { m_w.Key(name); }
    void integer(const char* name, int v) {
        key(name);
        m_w.Int(v);
    }
    void boolean(const char* name, bool v) {
        key(name);
        m_w.Bool(v);
    }
    void list(const PokeList& cards) {
        m_w.StartArray();
        for (int c : cards) m_w.Int(c);
        m_w.EndArray();
    }
    void cards(const char* name, const PokeList& cards) {
        key(name);
        list(cards);
    }
    void combos(const char* name, const ComboList& combos) {
        key(name);
        m_w.StartArray();
        for (const PokeList& c : combos) list(c);
        m_w.EndArray();
    }
    template <typename T, int N>
    void ints(const char* name, const FixedList<T, N>& values) {
        key(name);
        m_w.StartArray();
        for (T v : values) m_w.Int(v);
        m_w.EndArray();
    }

private:
    JsonWriter& m_w;
};

}  // namespace console
