#include "ai/solver/Plays.h"

#include <algorithm>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace solver {

namespace {

constexpr int kTwo = 12;  // runs end at the ace, below the two
constexpr int kSmallJoker = 13;

// Candidate shapes: every set of counts that could be a play. Over-proposing costs only a
// classification; leaving one out would make the solver blind to a play, so the shapes are
// generous (a plane's wings may take the fourth card of a plane value, a four with two may
// take the two jokers) and the rules sort them out.
class Proposer {
public:
    explicit Proposer(Counts hand) : m_hand(hand) {
        for (int r = 0; r < kRanks; ++r) m_n[r] = countOf(hand, r);
    }

    std::vector<Counts> run() {
        for (int r = 0; r < kRanks; ++r) {
            const int n = m_n[r];
            for (int k = 1; k <= n; ++k) add(unitOf(r) * k);  // single, pair, triple, bomb
            if (n >= 3) {
                const Counts triple = unitOf(r) * 3;
                for (int k = 0; k < kRanks; ++k) {
                    if (k == r || m_n[k] == 0) continue;
                    add(triple + unitOf(k));
                    if (m_n[k] >= 2) add(triple + unitOf(k) * 2);
                }
            }
            if (n == 4) fourWith(r);
        }
        if (m_n[kSmallJoker] && m_n[kSmallJoker + 1]) add(unitOf(kSmallJoker) + unitOf(kSmallJoker + 1));
        runs();
        std::sort(m_out.begin(), m_out.end());
        m_out.erase(std::unique(m_out.begin(), m_out.end()), m_out.end());
        return m_out;
    }

private:
    void add(Counts c) { m_out.push_back(c); }

    // Four of a kind with two singles (two values, or one pair) or with two pairs.
    void fourWith(int r) {
        const Counts four = unitOf(r) * 4;
        for (int a = 0; a < kRanks; ++a) {
            if (a == r || m_n[a] == 0) continue;
            if (m_n[a] >= 2) add(four + unitOf(a) * 2);
            for (int b = a + 1; b < kRanks; ++b) {
                if (b == r || m_n[b] == 0) continue;
                add(four + unitOf(a) + unitOf(b));
                if (m_n[a] >= 2 && m_n[b] >= 2) add(four + unitOf(a) * 2 + unitOf(b) * 2);
            }
        }
    }

    void runs() {
        for (int lo = 0; lo < kTwo; ++lo) {
            for (int hi = lo; hi < kTwo && m_n[hi] >= 1; ++hi) {
                const int len = hi - lo + 1;
                int minCount = 4;
                for (int r = lo; r <= hi; ++r) minCount = std::min(minCount, m_n[r]);
                Counts one = 0;
                for (int r = lo; r <= hi; ++r) one += unitOf(r);
                if (len >= 5) add(one);
                if (len >= 3 && minCount >= 2 && 2 * len <= kMaxHand) add(one * 2);
                if (len >= 2 && minCount >= 3 && 3 * len <= kMaxHand) {
                    add(one * 3);
                    m_planeLo = lo;
                    m_planeHi = hi;
                    if (4 * len <= kMaxHand) singleWings(one * 3, 0, len);
                    if (5 * len <= kMaxHand) pairWings(one * 3, 0, len);
                }
            }
        }
    }

    // Wings of single cards: `need` more cards from ranks `from` on, at most one more card of
    // a plane value and at most two of any other (three would be a triple of its own).
    void singleWings(Counts play, int from, int need) {
        if (need == 0) {
            add(play);
            return;
        }
        for (int r = from; r < kRanks; ++r) {
            const bool inPlane = r >= m_planeLo && r <= m_planeHi;
            const int room = inPlane ? m_n[r] - 3 : m_n[r];
            const int most = std::min({room, inPlane ? 1 : 2, need});
            for (int k = 1; k <= most; ++k) singleWings(play + unitOf(r) * k, r + 1, need - k);
        }
    }

    // Wings of pairs: `need` pairs of distinct values outside the plane.
    void pairWings(Counts play, int from, int need) {
        if (need == 0) {
            add(play);
            return;
        }
        for (int r = from; r < kSmallJoker; ++r) {
            if ((r >= m_planeLo && r <= m_planeHi) || m_n[r] < 2) continue;
            pairWings(play + unitOf(r) * 2, r + 1, need - 1);
        }
    }

    Counts m_hand;
    int m_n[kRanks] = {};
    int m_planeLo = 0;
    int m_planeHi = -1;
    std::vector<Counts> m_out;
};

Play classified(Counts counts) {
    const PokeList codes = codesOf(counts);
    Play p;
    p.counts = counts;
    p.size = static_cast<uint8_t>(codes.size());
    const int type = AIUtil::getPokeType(codes.begin(), codes.end());
    p.type = static_cast<uint8_t>(type);
    p.value = static_cast<uint8_t>(type == HandType::Invalid ? 0 : AIUtil::getPokeTypeValue(codes, type));
    return p;
}

}  // namespace

Counts countsOf(const PokeList& cards) {
    Counts h = 0;
    for (int c : cards) h += unitOf(rankOf(c));
    return h;
}

int cardCount(Counts h) {
    int n = 0;
    for (int r = 0; r < kRanks; ++r) n += countOf(h, r);
    return n;
}

PokeList codesOf(Counts play) {
    PokeList out;
    for (int r = kRanks - 1; r >= 0; --r) {
        const int k = countOf(play, r);
        if (r >= kSmallJoker) {
            if (k) out.push_back(52 + (r - kSmallJoker));
            continue;
        }
        for (int i = 0; i < k && i < 4; ++i) out.push_back(4 * r + 3 - i);
    }
    return out;
}

PokeList takeFrom(const PokeList& hand, Counts play) {
    PokeList out;
    for (int c : hand) {
        const int r = rankOf(c);
        if (countOf(play, r) == 0) continue;
        out.push_back(c);
        play -= unitOf(r);
    }
    AIUtil::sort(out.begin(), out.end());
    return out;
}

bool beats(const Play& a, const Play& b) {
    if (a.type == b.type) return a.size == b.size && a.value > b.value;
    if (a.type == HandType::Rocket) return true;
    if (b.type == HandType::Rocket) return false;
    return a.type == HandType::Bomb;
}

std::vector<Play> allPlays(Counts hand) {
    std::vector<Play> out;
    for (Counts c : Proposer(hand).run()) {
        const Play p = classified(c);
        if (p.type != HandType::Invalid) out.push_back(p);
    }
    return out;
}

Play classify(const PokeList& cards) {
    PokeList sorted = cards;
    AIUtil::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i)
        if (sorted[i] < 0 || sorted[i] > 53 || (i > 0 && sorted[i] == sorted[i - 1])) return Play{};
    const int type = AIUtil::getPokeType(sorted.begin(), sorted.end());
    if (type == HandType::Invalid) return Play{};
    Play p;
    p.counts = countsOf(sorted);
    p.type = static_cast<uint8_t>(type);
    p.size = static_cast<uint8_t>(sorted.size());
    p.value = static_cast<uint8_t>(AIUtil::getPokeTypeValue(sorted, type));
    return p;
}

}  // namespace solver
