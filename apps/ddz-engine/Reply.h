#pragma once
// Writing one response object: the members an op answers with, in the protocol's order.

#include "engine/core/JsonWriter.h"
#include "rules/PokeList.h"

namespace console {

class Reply {
public:
    explicit Reply(engine::JsonWriter& writer) : m_w(writer) {}

    // For answers with nested objects and numbers: the writer itself.
    engine::JsonWriter& writer() { return m_w; }

    void key(const char* name) { m_w.key(name); }
    void integer(const char* name, int v) {
        key(name);
        m_w.integer(v);
    }
    void boolean(const char* name, bool v) {
        key(name);
        m_w.boolean(v);
    }
    void list(const PokeList& cards) {
        m_w.startArray();
        for (int c : cards) m_w.integer(c);
        m_w.endArray();
    }
    void cards(const char* name, const PokeList& cards) {
        key(name);
        list(cards);
    }
    void combos(const char* name, const ComboList& combos) {
        key(name);
        m_w.startArray();
        for (const PokeList& c : combos) list(c);
        m_w.endArray();
    }
    template <typename T, int N>
    void ints(const char* name, const FixedList<T, N>& values) {
        key(name);
        m_w.startArray();
        for (T v : values) m_w.integer(v);
        m_w.endArray();
    }

private:
    // Not owned: the writer is the console's and must outlive this object.
    engine::JsonWriter& m_w;
};

}  // namespace console
