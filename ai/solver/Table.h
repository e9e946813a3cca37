#pragma once
// The solver's transposition table: a fixed number of 16-byte entries in buckets of four (one
// cache line), each keyed by the whole position, so a hit is always the position's own value.
// When a bucket is full the entry that cost the least search to find makes room.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace solver {

// A position's key: 108 bits, the rest of the two words are the stored answer.
struct Key {
    uint64_t lo = 0;
    uint64_t hi = 0;  // only the low kKeyBits are the key
};

class Table {
public:
    static constexpr int kKeyBits = 44;  // of Key::hi
    static constexpr uint64_t kKeyMask = (uint64_t{1} << kKeyBits) - 1;

    struct Hit {
        bool found = false;
        bool win = false;
        uint16_t hint = 0;  // the best play's class and value (see Search), or kNoHint
    };
    static constexpr uint16_t kNoHint = 0x7FFF;

    explicit Table(int bits);

    [[nodiscard]] Hit probe(const Key& k) const;
    // `effort`: about log2 of the positions the answer cost, 0..15.
    void store(const Key& k, bool win, uint16_t hint, int effort);
    void clear();
    [[nodiscard]] std::size_t bytes() const { return m_size * sizeof(Key); }
    // Asks the processor to bring the key's bucket in, for a probe soon after.
    void prefetch(const Key& k) const { __builtin_prefetch(&m_entries[bucketOf(k)]); }

private:
    std::size_t bucketOf(const Key& k) const;

    // A bucket is one cache line; the whole table starts on a large-page boundary.
    static constexpr std::size_t kAlign = std::size_t{2} << 20;
    struct Free {
        void operator()(Key* p) const { ::operator delete[](p, std::align_val_t{kAlign}); }
    };
    std::unique_ptr<Key[], Free> m_entries;
    std::size_t m_size = 0;
    std::size_t m_bucketMask = 0;
};

}  // namespace solver
