#pragma once
// A hash map keyed by address, for the engine's bookkeeping of nodes and timer targets (which
// node has actions, which targets are paused). Nodes join and leave the scene many times a
// game; this map keeps its cells in one array (open addressing, linear probing, deletion by
// shifting back), so that once it has grown nothing it does allocates.
//
// Values must be cheap to copy. Pointers handed out by find() and operator[] stay valid only
// until the next insertion or erasure.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class V>
class PointerMap {
public:
    [[nodiscard]] V* find(const void* key) {
        if (!key) return m_hasNull ? &m_nullValue : nullptr;
        if (m_cells.empty()) return nullptr;
        for (size_t i = home(key);; i = next(i)) {
            if (m_cells[i].key == key) return &m_cells[i].value;
            if (!m_cells[i].key) return nullptr;
        }
    }
    [[nodiscard]] const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }
    [[nodiscard]] bool contains(const void* key) const { return find(key) != nullptr; }

    // The value for `key`, value-initialised when the key was missing.
    V& operator[](const void* key) {
        if (!key) {
            if (!m_hasNull) {
                m_hasNull = true;
                m_nullValue = V{};
                ++m_size;
            }
            return m_nullValue;
        }
        if (V* v = find(key)) return *v;
        if (2 * (m_stored + 1) > m_cells.size()) grow();
        size_t i = home(key);
        while (m_cells[i].key) i = next(i);
        m_cells[i].key = key;
        m_cells[i].value = V{};
        ++m_stored;
        ++m_size;
        return m_cells[i].value;
    }

    // False when the key was not there.
    bool erase(const void* key) {
        if (!key) {
            if (!m_hasNull) return false;
            m_hasNull = false;
            --m_size;
            return true;
        }
        if (m_cells.empty()) return false;
        size_t hole = home(key);
        for (;; hole = next(hole)) {
            if (m_cells[hole].key == key) break;
            if (!m_cells[hole].key) return false;
        }
        // Shift back the cells of the same run that would no longer be found past the hole.
        for (size_t j = next(hole); m_cells[j].key; j = next(j)) {
            const size_t want = home(m_cells[j].key);
            const bool reachable = hole <= j ? (hole < want && want <= j) : (hole < want || want <= j);
            if (reachable) continue;
            m_cells[hole] = m_cells[j];
            hole = j;
        }
        m_cells[hole] = Cell{};
        --m_stored;
        --m_size;
        return true;
    }

    [[nodiscard]] size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    void clear() {
        for (Cell& c : m_cells) c = Cell{};
        m_stored = 0;
        m_size = 0;
        m_hasNull = false;
    }

private:
    struct Cell {
        const void* key = nullptr;  // null: empty
        V value{};
    };

    size_t home(const void* key) const {
        // Fibonacci hashing: the top bits of the address times 2^64 / phi, which spreads
        // addresses that differ in any bits (nodes lie a few dozen bytes apart).
        const uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(x >> m_shift);
    }
    size_t next(size_t i) const { return (i + 1) & (m_cells.size() - 1); }

    void grow() {
        std::vector<Cell> old = std::move(m_cells);
        m_cells.assign(old.empty() ? 16 : 2 * old.size(), Cell{});
        m_shift = 64;
        for (size_t n = m_cells.size(); n > 1; n >>= 1) --m_shift;
        for (const Cell& c : old) {
            if (!c.key) continue;
            size_t i = home(c.key);
            while (m_cells[i].key) i = next(i);
            m_cells[i] = c;
        }
    }

    std::vector<Cell> m_cells;  // a power of two long, at most half full
    int m_shift = 64;           // 64 - log2 of its length
    size_t m_stored = 0;        // keys in m_cells
    size_t m_size = 0;          // with the null key
    bool m_hasNull = false;
    V m_nullValue{};
};

}  // namespace engine
