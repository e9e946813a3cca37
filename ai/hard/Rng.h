#pragma once
// A small seeded generator for the hard player and the arena: the same seed gives the same
// numbers with every compiler and standard library, and each user owns its own state.

#include <cstdint>

namespace hard {

class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}

    // splitmix64: one 64-bit number per call.
    uint64_t next() {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A number in [0, n), n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_state;
};

// Mixes a seed with a number into a new seed, so that sub-streams (one per sample, per deal,
// per turn) do not overlap.
inline uint64_t mix(uint64_t seed, uint64_t n) {
    Rng r(seed ^ (n * 0xd1b54a32d192ed03ULL + 0x632be59bd9b4e019ULL));
    return r.next();
}

}  // namespace hard
