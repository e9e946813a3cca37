// The hand analysis: one fixed decomposition of a hand into bombs, runs, triples, pairs and
// singles, each list in ascending order of value.

#include "rules/AnalyzePoke.h"

#include <bit>
#include <cstdint>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

std::unique_ptr<AnalyzePoke> AnalyzePoke::getInstance() { return std::make_unique<AnalyzePoke>(); }

void AnalyzePoke::init() {
    m_count2 = 0;
    m_countWang = 0;
    m_zhadan.clear();
    m_sanshun.clear();
    m_shuangshun.clear();
    m_sanzhang.clear();
    m_danshun.clear();
    m_duipai.clear();
    m_danpai.clear();
}

void AnalyzePoke::setPokes(PokeList* hand) {
    m_hand = hand;
    AIUtil::sort(hand->begin(), hand->end());
    analyse(0, true);
}

void AnalyzePoke::setPokes(PokeList* hand, int kind) {
    m_hand = hand;
    AIUtil::sort(hand->begin(), hand->end());
    analyse(kind, false);
}

int AnalyzePoke::remainCount() const {
    return m_zhadan.size() + m_sanshun.size() + m_shuangshun.size() + m_sanzhang.size() +
           m_danshun.size() + m_duipai.size() + m_danpai.size();
}

bool AnalyzePoke::lastCardTypeEq(int type) const {
    if (remainCount() > 1) return false;
    switch (type) {
    case HandType::Single: return m_danpai.size() == 1;
    case HandType::Pair: return m_duipai.size() == 1;
    case HandType::Triple: return m_sanzhang.size() == 1;
    default: return false;
    }
}

namespace {

constexpr unsigned char kBitCount4[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// For each set of suits of one rank (4 bits), the suits from the highest down: the order in
// which the rank's cards stand in a hand. Unused slots repeat the last suit.
struct SuitOrder {
    unsigned char suit[4];
};
constexpr auto kSuitOrder = [] {
    struct Table {
        SuitOrder of[16];
    } t{};
    for (int bits = 0; bits < 16; ++bits) {
        int n = 0;
        for (int s = 3; s >= 0; --s)
            if (bits >> s & 1) t.of[bits].suit[n++] = static_cast<unsigned char>(s);
        for (int k = n; k < 4; ++k) t.of[bits].suit[k] = n ? t.of[bits].suit[n - 1] : 0;
    }
    return t;
}();

// Calls emit(low, high) for every maximal run of set bits in `ranks` at least `minLength`
// long, from the lowest rank up.
// Gathers the flags at bits 0, 4, 8, ... 44 of `nibbleFlags` into bits 0 to 11.
constexpr unsigned gatherNibbleFlags(uint64_t nibbleFlags) {
    uint64_t x = nibbleFlags & 0x111111111111ull;
    x = (x | x >> 3) & 0x0303030303030303ull;
    x = (x | x >> 6) & 0x000F000F000F000Full;
    x = (x | x >> 12) & 0x000000FF000000FFull;
    x = (x | x >> 24) & 0xFFFFull;
    return static_cast<unsigned>(x);
}

template <typename Emit>
inline void forEachRun(unsigned ranks, int minLength, Emit emit) {
    while (ranks) {
        const int low = std::countr_zero(ranks);
        const int length = std::countr_one(ranks >> low);
        if (length >= minLength) emit(low, low + length - 1);
        ranks &= ~(((1u << length) - 1u) << low);
    }
}

}  // namespace

void AnalyzePoke::analyse(int kind, bool full) {
    init();
    const PokeList& hand = *m_hand;

    // The hand as a set of codes: rank r holds bits 4r..4r+3, so the cards of a rank in hand
    // order are its set bits from the highest down. A hand holds each card once.
    uint64_t cards = 0;
    for (int code : hand) cards |= uint64_t{1} << code;

    auto rankBits = [](uint64_t set, int r) { return static_cast<unsigned>(set >> (4 * r)) & 0xFu; };
    auto highestOf = [](unsigned bits) { return 31 - std::countl_zero(bits); };
    // Appends the given cards of rank r in hand order. Where the list has room, all four
    // slots are written whatever the count (those past it stay outside the list): the count
    // of a rank is the hand's to say, and a loop of that length mispredicts its end.
    auto pushRank = [](PokeList& into, int r, unsigned bits) {
        const SuitOrder& order = kSuitOrder.of[bits];
        const int n = kBitCount4[bits];
        const bool room = into.size() + 4 <= PokeList::capacity();
        int* out = into.grow(n);
        if (room) {
            for (int k = 0; k < 4; ++k) out[k] = 4 * r + order.suit[k];
        } else {
            for (int k = 0; k < n; ++k) out[k] = 4 * r + order.suit[k];
        }
    };

    // Per-rank counts, all ranks at once: each 4-bit field of `counts` holds how many cards of
    // that rank the hand has (0..4). Then the ranks holding one or more, exactly two, three
    // and four cards, as 12-bit sets.
    const uint64_t pairsOfBits = cards - (cards >> 1 & 0x5555555555555555ull);
    const uint64_t counts =
        ((pairsOfBits & 0x3333333333333333ull) + (pairsOfBits >> 2 & 0x3333333333333333ull));
    const uint64_t ranks = counts & 0xFFFFFFFFFFFFull;
    const unsigned some = gatherNibbleFlags(ranks | ranks >> 1 | ranks >> 2);
    const unsigned two = gatherNibbleFlags(ranks >> 1 & ~ranks);
    const unsigned three = gatherNibbleFlags(ranks & ranks >> 1);
    const unsigned four = gatherNibbleFlags(ranks >> 2);
    m_count2 = static_cast<int>(counts >> 48 & 0xF);
    m_countWang = static_cast<int>(counts >> 52 & 0xF);

    unsigned used = 0;      // ranks whose cards are all assigned
    unsigned lessOne = 0;   // ranks that gave their highest card to a straight
    auto markUsed = [&](int r) { used |= 1u << r; };

    // Bombs first: a four of a kind never joins a run.
    for (unsigned m = four; m; m &= m - 1) {
        const int r = std::countr_zero(m);
        pushRank(m_zhadan.push_empty(), r, 0xFu);
        markUsed(r);
    }

    if (full || kind == HandType::TripleStraight) {
        forEachRun(three, 2, [&](int low, int high) {
            PokeList& run = m_sanshun.push_empty();
            for (int r = high; r >= low; --r) {
                pushRank(run, r, rankBits(cards, r));
                markUsed(r);
            }
        });
    }

    if (full || kind == HandType::PairStraight) {
        forEachRun((two | three) & ~used, 3, [&](int low, int high) {
            PokeList& run = m_shuangshun.push_empty();
            for (int r = high; r >= low; --r) {
                // The first two cards of the rank; a third card stands in no list.
                unsigned bits = rankBits(cards, r);
                const int first = highestOf(bits);
                bits &= ~(1u << first);
                run.push_back(4 * r + first);
                run.push_back(4 * r + highestOf(bits));
                markUsed(r);
            }
        });
    }

    if (full || kind == HandType::Straight) {
        forEachRun(some & ~used, 5, [&](int low, int high) {
            PokeList& run = m_danshun.push_empty();
            for (int r = high; r >= low; --r) {
                run.push_back(4 * r + highestOf(rankBits(cards, r)));
                lessOne |= 1u << r;
            }
        });
    }

    // What is left of each rank: three cards a triple, two a pair, one a single.
    // A rank whose only card a straight took has nothing left; it is left out of the loop, and a
    // rank that gave its highest card loses it without a branch the cards decide.
    ComboList* const byCount[4] = {nullptr, &m_danpai, &m_duipai, &m_sanzhang};
    const unsigned ones = some & ~(two | three | four);
    for (unsigned m = some & ~used & ~(lessOne & ones); m; m &= m - 1) {
        const int r = std::countr_zero(m);
        unsigned bits = rankBits(cards, r);
        bits &= ~((lessOne >> r & 1u) << highestOf(bits));
        const int n = kBitCount4[bits];
        pushRank(byCount[n]->push_empty(), r, bits);
    }

    // Twos, all together in hand order.
    const unsigned twos = rankBits(cards, 12);
    switch (m_count2) {
    case 1: pushRank(m_danpai.push_empty(), 12, twos); break;
    case 2: pushRank(m_duipai.push_empty(), 12, twos); break;
    case 3: pushRank(m_sanzhang.push_empty(), 12, twos); break;
    case 4: pushRank(m_zhadan.push_empty(), 12, twos); break;
    default: break;
    }

    // Jokers: one is a single, both are the rocket.
    if (m_countWang == 1) {
        m_danpai.push_empty().push_back(cards >> 53 & 1 ? 53 : 52);
    } else if (m_countWang == 2) {
        m_zhadan.push_empty() = PokeList{53, 52};
    }
}
