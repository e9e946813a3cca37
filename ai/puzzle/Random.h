#pragma once
// The puzzles' own seeded generator: a puzzle number gives the same cards on every machine,
// compiler and standard library, so nothing here goes through <random>'s distributions.
//
// The state steps as a Weyl sequence and each output is a mix of it (the "moremur" finaliser),
// which gives well spread numbers even from neighbouring seeds such as 0, 1, 2, ...

#include <cstdint>

namespace puzzle {

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed * 0x9fb21c651e98df25ULL + 0x2545f4914f6cdd1dULL) {}

    uint64_t next() {
        m_state += 0xda942042e4dd58b5ULL;
        uint64_t z = m_state;
        z ^= z >> 27;
        z *= 0x3c79ac492ba7b653ULL;
        z ^= z >> 33;
        z *= 0x1c69b3f74ac4ae35ULL;
        z ^= z >> 27;
        return z;
    }

    // A number in [0, n), n > 0: the high half of a 32 x 32-bit product, free of the bias a
    // remainder has towards small values only by less than n / 2^32.
    int below(int n) { return static_cast<int>(((next() >> 32) * static_cast<uint64_t>(n)) >> 32); }

    // A number in [lo, hi].
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    uint64_t m_state;
};

}  // namespace puzzle
