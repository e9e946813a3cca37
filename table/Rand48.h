#pragma once
// The C library's 48-bit sequence, as srand48() seeds it and lrand48() draws it (the steps are
// fixed by POSIX: X = 0x5DEECE66D * X + 0xB modulo 2^48, a draw is the top 31 bits), drawn
// inline: the shuffle draws some sixty times in a row, and a call into the library costs
// several times the step itself. handBack() leaves the library where this sequence stopped,
// so that its next lrand48() continues the sequence as if the library had drawn it all.

#include <cstdint>
#include <cstdlib>

class Rand48 {
public:
    // As srand48(seed): the low 32 bits of the seed above 0x330E.
    explicit Rand48(long seed) : m_x((static_cast<uint64_t>(seed) & 0xffffffffu) << 16 | 0x330Eu) {}

    // As lrand48().
    long next() {
        m_x = (m_x * 0x5DEECE66Dull + 0xBu) & ((uint64_t{1} << 48) - 1);
        return static_cast<long>(m_x >> 17);
    }

    // As seed48() with this sequence's state: the library's lrand48() draws on from here.
    void handBack() const {
        unsigned short words[3] = {static_cast<unsigned short>(m_x), static_cast<unsigned short>(m_x >> 16),
                                   static_cast<unsigned short>(m_x >> 32)};
        seed48(words);
    }

private:
    uint64_t m_x;
};
