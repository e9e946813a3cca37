#pragma once
// A cursor that writes compact text (fixed words, whole numbers, lists of small numbers) into a
// buffer the caller has sized for the longest text it writes: no check of room and no growth
// per character, which is what appending to a std::string costs. For lines written by the
// thousand, such as the game log's; everything else writes through JsonWriter.
//
//   char line[256];
//   engine::TextCursor out(line);
//   out.text("{\"seat\":");
//   out.number(seat);
//   ... out.size(line) is the length written

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

namespace text_cursor {

inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// "N," for N from 0 to 99, four bytes each (the fourth is never counted).
struct Items {
    char item[100][4];
    constexpr Items() : item{} {
        for (int v = 0; v < 100; ++v) {
            int i = 0;
            if (v >= 10) item[v][i++] = static_cast<char>('0' + v / 10);
            item[v][i++] = static_cast<char>('0' + v % 10);
            item[v][i++] = ',';
        }
    }
    const char* operator[](int v) const { return item[v]; }
};
inline constexpr Items kItems{};

}  // namespace text_cursor

class TextCursor {
public:
    explicit TextCursor(char* at) : m_at(at) {}

    char* at() const { return m_at; }
    size_t size(const char* begin) const { return static_cast<size_t>(m_at - begin); }

    // A fixed text: a literal's length is known when this is compiled, so the copy is a few
    // moves.
    template <size_t N>
    void text(const char (&literal)[N]) {
        std::memcpy(m_at, literal, N - 1);
        m_at += N - 1;
    }
    void text(const char* from, size_t length) {
        std::memcpy(m_at, from, length);
        m_at += length;
    }
    void put(char c) { *m_at++ = c; }
    // Takes `n` bytes the caller has written at at().
    void advance(size_t n) { m_at += n; }

    // At most 20 characters (21 with the sign). Seats, cards and counts, one or two digits,
    // are written inline; the rest by longNumber.
    void number(int64_t value) {
        if (static_cast<uint64_t>(value) < 100) {
            small(static_cast<unsigned>(value));
            return;
        }
        longNumber(value);
    }

    void longNumber(int64_t value) {
        uint64_t v = static_cast<uint64_t>(value);
        if (value < 0) {
            *m_at++ = '-';
            v = 0 - v;
        }
        if (v < 100) {
            small(static_cast<unsigned>(v));
            return;
        }
        // Written from its last digit back, two digits at a time.
        const int n = digits(v);
        char* p = m_at + n;
        while (v >= 100) {
            p -= 2;
            std::memcpy(p, text_cursor::kPairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            p -= 2;
            std::memcpy(p, text_cursor::kPairs + 2 * v, 2);
        } else {
            *--p = static_cast<char>('0' + v);
        }
        m_at += n;
    }

    // "[a,b,c]": numbers from 0 to 99 take a copy of four bytes from a table each, so the list
    // may write up to two bytes past its end (room the buffer has, and what follows overwrites).
    void numbers(const int* begin, const int* end) {
        *m_at++ = '[';
        for (const int* v = begin; v != end; ++v) {
            if (static_cast<unsigned>(*v) < 100) {
                std::memcpy(m_at, text_cursor::kItems[*v], 4);
                m_at += *v < 10 ? 2 : 3;
            } else {
                longNumber(*v);
                *m_at++ = ',';
            }
        }
        // The last comma becomes the list's end; an empty list has none to replace.
        if (begin == end) *m_at++ = ']';
        else m_at[-1] = ']';
    }

private:
    void small(unsigned v) {
        if (v < 10) {
            *m_at++ = static_cast<char>('0' + v);
        } else {
            std::memcpy(m_at, text_cursor::kPairs + 2 * v, 2);
            m_at += 2;
        }
    }

    static int digits(uint64_t v) {
        int n = 1;
        for (; v >= 10000; v /= 10000) n += 4;
        if (v >= 1000) return n + 3;
        if (v >= 100) return n + 2;
        if (v >= 10) return n + 1;
        return n;
    }

    char* m_at;
};

}  // namespace engine
