/*
 * Packs each stored answer into the 20 bits of Key::hi above the 44 key bits: the win in bit 44,
 * the hint in bits 45 to 59, the effort in bits 60 to 63. Probing and storing hash a key to the
 * same bucket and compare the whole key there, so the hash only decides where to look.
 */
#include "ai/solver/Table.h"

#include <algorithm>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace solver {

namespace {

constexpr int kWays = 4;
constexpr int kWinBit = Table::kKeyBits;
constexpr int kHintShift = kWinBit + 1;  // 15 bits
constexpr int kEffortShift = kHintShift + 15;  // 4 bits

int effortOf(const Key& e) { return static_cast<int>(e.hi >> kEffortShift); }
bool emptyEntry(const Key& e) { return e.lo == 0 && e.hi == 0; }

}  // namespace

Table::Table(int bits) {
    bits = std::clamp(bits, 4, 30);
    m_size = std::size_t{1} << bits;
    // This is raw memory, so clear() below has to fill it before the first probe.
    m_entries.reset(static_cast<Key*>(::operator new[](m_size * sizeof(Key), std::align_val_t{kAlign})));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Every probe lands on a random page: with large pages the address translations stay
    // cached, which roughly halves the cost of a probe. Only a hint; refused, nothing changes.
    if (m_size * sizeof(Key) >= kAlign) (void)madvise(m_entries.get(), m_size * sizeof(Key), MADV_HUGEPAGE);
#endif
    // The mask works because the bucket count is a power of two: 2^22 entries make 2^20 buckets.
    m_bucketMask = (m_size / kWays) - 1;
    clear();
}

std::size_t Table::bucketOf(const Key& k) const {
    uint64_t h = k.lo * 0x9E3779B97F4A7C15ULL ^ (k.hi & kKeyMask) * 0xC2B2AE3D27D4EB4FULL;
    // The low bits of a product ignore the key's high bits; folding the upper half down lets them
    // choose the bucket too.
    h ^= h >> 29;
    return static_cast<std::size_t>(h & m_bucketMask) * kWays;
}

Table::Hit Table::probe(const Key& k) const {
    const Key* b = &m_entries[bucketOf(k)];
    for (int i = 0; i < kWays; ++i)
        if (b[i].lo == k.lo && (b[i].hi & kKeyMask) == k.hi)
            return Hit{true, ((b[i].hi >> kWinBit) & 1) != 0, static_cast<uint16_t>((b[i].hi >> kHintShift) & 0x7FFF)};
    return Hit{};
}

void Table::store(const Key& k, bool win, uint16_t hint, int effort) {
    Key* b = &m_entries[bucketOf(k)];
    Key* slot = nullptr;
    for (int i = 0; i < kWays && !slot; ++i)
        if ((b[i].lo == k.lo && (b[i].hi & kKeyMask) == k.hi) || emptyEntry(b[i])) slot = &b[i];
    if (!slot) {
        // On equal effort the earlier entry goes: efforts 5, 3, 3, 9 evict the second.
        slot = &b[0];
        for (int i = 1; i < kWays; ++i)
            if (effortOf(b[i]) < effortOf(*slot)) slot = &b[i];
    }
    // Without the clamp an effort of 16 would shift out of the word and be kept as 0, the first to
    // go.
    effort = std::clamp(effort, 0, 15);
    slot->lo = k.lo;
    // `k.hi` goes in unmasked, so it must have no bits set above the key's 44.
    slot->hi = k.hi | (uint64_t{win} << kWinBit) | (uint64_t{hint & 0x7FFFu} << kHintShift) |
               (static_cast<uint64_t>(effort) << kEffortShift);
}

void Table::clear() { std::fill(m_entries.get(), m_entries.get() + m_size, Key{}); }

}  // namespace solver
