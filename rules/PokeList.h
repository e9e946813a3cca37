#pragma once
// Fixed-capacity lists for cards and combinations.
//
// A hand never holds more than 20 cards (17 dealt plus the 3 bottom cards), and a hand never
// splits into more than 20 combinations, so every card list of the rules and the computer
// players fits in a small inline array. Nothing on the decision path touches the heap.

#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <type_traits>

template <typename T, int Capacity>
class FixedList {
    static_assert(std::is_trivially_destructible_v<T>, "items are never destroyed one by one");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr int capacity() { return Capacity; }

    constexpr FixedList() {}  // NOLINT: the storage is raw on purpose
    // Copies only the items in use: a list is cheap to copy however large its capacity.
    constexpr FixedList(const FixedList& other) { copyFrom(other); }
    constexpr FixedList& operator=(const FixedList& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    constexpr FixedList(std::initializer_list<T> items) {
        for (const T& item : items) push_back(item);
    }
    constexpr FixedList(const T* first, const T* last) {
        for (; first != last; ++first) push_back(*first);
    }

    // Appends; beyond the capacity the item is dropped (asserts in debug builds).
    constexpr void push_back(const T& item) {
        assert(m_size < Capacity && "FixedList capacity exceeded");
        if (m_size < Capacity) ::new (&m_items[m_size++]) T(item);
    }
    // Appends an empty item and returns it, to be filled in place.
    constexpr T& push_empty() {
        assert(m_size < Capacity && "FixedList capacity exceeded");
        return *::new (&m_items[m_size < Capacity ? m_size++ : Capacity - 1]) T();
    }
    // Makes room for n more items at the end and returns the first of them, to be written in
    // place. Asks for no more than the room left (asserts in debug builds; clamped otherwise).
    constexpr T* grow(int n) {
        assert(n >= 0 && m_size + n <= Capacity && "FixedList capacity exceeded");
        if (n > Capacity - m_size) n = Capacity - m_size;
        T* first = m_items + m_size;
        m_size += n;
        return first;
    }
    constexpr void pop_back() {
        assert(m_size > 0);
        if (m_size > 0) --m_size;
    }
    constexpr void clear() { m_size = 0; }
    // Removes the item at `pos`, keeping the order of the rest.
    constexpr void erase(int pos) {
        assert(pos >= 0 && pos < m_size);
        for (int i = pos; i + 1 < m_size; ++i) m_items[i] = m_items[i + 1];
        --m_size;
    }
    constexpr void append(const T* first, const T* last) {
        for (; first != last; ++first) push_back(*first);
    }

    constexpr int size() const { return m_size; }
    constexpr bool empty() const { return m_size == 0; }

    constexpr T& operator[](int i) { assert(i >= 0 && i < m_size); return m_items[i]; }
    constexpr const T& operator[](int i) const { assert(i >= 0 && i < m_size); return m_items[i]; }
    constexpr T& front() { return (*this)[0]; }
    constexpr const T& front() const { return (*this)[0]; }
    constexpr T& back() { return (*this)[m_size - 1]; }
    constexpr const T& back() const { return (*this)[m_size - 1]; }

    constexpr T* begin() { return m_items; }
    constexpr T* end() { return m_items + m_size; }
    constexpr const T* begin() const { return m_items; }
    constexpr const T* end() const { return m_items + m_size; }
    constexpr T* data() { return m_items; }
    constexpr const T* data() const { return m_items; }

    friend constexpr bool operator==(const FixedList& a, const FixedList& b) {
        if (a.m_size != b.m_size) return false;
        for (int i = 0; i < a.m_size; ++i)
            if (!(a.m_items[i] == b.m_items[i])) return false;
        return true;
    }

private:
    constexpr void copyFrom(const FixedList& other) {
        m_size = other.m_size;
        for (int i = 0; i < m_size; ++i) ::new (&m_items[i]) T(other.m_items[i]);
    }

    // Items past m_size are raw storage: a list of lists costs nothing to create, and only the
    // first m_size items are ever read.
    union {
        T m_items[Capacity];
    };
    int m_size = 0;
};

// The most cards one seat can hold.
inline constexpr int kMaxHand = 20;

// A list of card codes: a hand, a play, a suggestion. Empty means pass / no suggestion.
using PokeList = FixedList<int, kMaxHand>;

// A list of combinations, each a list of card codes in hand order.
using ComboList = FixedList<PokeList, kMaxHand>;
