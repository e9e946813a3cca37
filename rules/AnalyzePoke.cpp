// The hand analysis: one fixed decomposition of a hand into bombs, runs, triples, pairs and
// singles, each list in ascending order of value.

#include "rules/AnalyzePoke.h"

#include <cstdint>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace {

constexpr int kRanks = 12;  // three .. ace; twos and jokers never join a run
constexpr int kUsed = -1;   // a rank whose cards are all assigned

}  // namespace

std::unique_ptr<AnalyzePoke> AnalyzePoke::getInstance() { return std::make_unique<AnalyzePoke>(); }

void AnalyzePoke::init() {
    for (int& c : m_rankCount) c = 0;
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

void AnalyzePoke::analyse(int kind, bool full) {
    init();
    const PokeList& hand = *m_hand;

    // Cards taken into a combination, by code, so that later steps take the cards that are
    // left of a rank (a straight takes the highest card of each of its ranks).
    uint64_t taken = 0;
    // The cards of each rank in hand order: positions in the hand.
    int rankCards[kRanks][4];
    int rankSize[kRanks] = {};

    for (int i = 0; i < hand.size(); ++i) {
        const int code = hand[i];
        if (code >= 52) {
            ++m_countWang;
        } else if (code >= 48) {
            ++m_count2;
        } else {
            const int r = code / 4;
            ++m_rankCount[r];
            if (rankSize[r] < 4) rankCards[r][rankSize[r]++] = code;
        }
    }

    auto takeRemaining = [&](PokeList& into, int r) {
        for (int k = 0; k < rankSize[r]; ++k) {
            const int code = rankCards[r][k];
            if (!(taken >> code & 1)) {
                into.push_back(code);
                taken |= uint64_t{1} << code;
            }
        }
    };

    // Bombs first: a four of a kind never joins a run.
    for (int r = 0; r < kRanks; ++r) {
        if (m_rankCount[r] == 4) {
            m_zhadan.push_back(PokeList{4 * r + 3, 4 * r + 2, 4 * r + 1, 4 * r});
            m_rankCount[r] = kUsed;
        }
    }

    // Calls `emit(low, high)` for every maximal run of ranks meeting `cond`, from rank 0 up;
    // rank 12 closes the last run.
    auto forEachRun = [&](auto cond, int minLength, auto emit) {
        int start = -1;
        for (int r = 0; r <= kRanks; ++r) {
            const bool in = r < kRanks && cond(m_rankCount[r]);
            if (in && start < 0) start = r;
            if (!in && start >= 0) {
                if (r - start >= minLength) emit(start, r - 1);
                start = -1;
            }
        }
    };

    if (full || kind == HandType::TripleStraight) {
        forEachRun([](int c) { return c == 3; }, 2, [&](int low, int high) {
            m_sanshun.push_back(PokeList{});
            PokeList& run = m_sanshun.back();
            for (int r = high; r >= low; --r) {
                takeRemaining(run, r);
                m_rankCount[r] = kUsed;
            }
        });
    }

    if (full || kind == HandType::PairStraight) {
        forEachRun([](int c) { return c == 2 || c == 3; }, 3, [&](int low, int high) {
            m_shuangshun.push_back(PokeList{});
            PokeList& run = m_shuangshun.back();
            for (int r = high; r >= low; --r) {
                // The first two cards of the rank; a third card stands in no list.
                for (int k = 0; k < rankSize[r]; ++k) {
                    taken |= uint64_t{1} << rankCards[r][k];
                    if (k < 2) run.push_back(rankCards[r][k]);
                }
                m_rankCount[r] = kUsed;
            }
        });
    }

    if (full || kind == HandType::Straight) {
        forEachRun([](int c) { return c >= 1; }, 5, [&](int low, int high) {
            m_danshun.push_back(PokeList{});
            PokeList& run = m_danshun.back();
            for (int r = high; r >= low; --r) {
                const int code = rankCards[r][0];  // the rank's first card in hand order
                run.push_back(code);
                taken |= uint64_t{1} << code;
                --m_rankCount[r];
            }
        });
    }

    auto byCount = [&](ComboList& into, int count) {
        for (int r = 0; r < kRanks; ++r) {
            if (m_rankCount[r] == count) {
                into.push_back(PokeList{});
                takeRemaining(into.back(), r);
                m_rankCount[r] = kUsed;
            }
        }
    };
    byCount(m_sanzhang, 3);
    byCount(m_duipai, 2);
    byCount(m_danpai, 1);

    // Twos, all together in hand order.
    if (m_count2 > 0) {
        PokeList twos;
        for (int i = 0; i < hand.size(); ++i)
            if (hand[i] >= 48 && hand[i] < 52) twos.push_back(hand[i]);
        switch (twos.size()) {
        case 1: m_danpai.push_back(twos); break;
        case 2: m_duipai.push_back(twos); break;
        case 3: m_sanzhang.push_back(twos); break;
        default: m_zhadan.push_back(twos); break;
        }
    }

    // Jokers: one is a single, both are the rocket.
    if (m_countWang == 1) {
        m_danpai.push_back(PokeList{hand[0]});
    } else if (m_countWang == 2) {
        m_zhadan.push_back(PokeList{53, 52});
    }
}
