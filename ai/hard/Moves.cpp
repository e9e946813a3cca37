#include "ai/hard/Moves.h"

#include <algorithm>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace hard {

namespace {

// Ranks 0..12 are three..two, 13 the small joker, 14 the big joker.
constexpr int kRanks = 15;
int rankOf(int code) { return code == 52 ? 13 : code == 53 ? 14 : code / 4; }

struct ByRank {
    PokeList codes[kRanks];
    explicit ByRank(const PokeList& hand) {
        for (int c : hand)
            if (c >= 0 && c < 54) codes[rankOf(c)].push_back(c);
    }
    int n(int r) const { return codes[r].size(); }
    void take(PokeList& out, int r, int k) const {
        for (int i = 0; i < k && i < codes[r].size(); ++i) out.push_back(codes[r][i]);
    }
};

constexpr int kKickerChoices = 3;

// The lowest ranks outside [lo, hi] holding at least `need` cards, preferring ranks that
// hold exactly `need` (a kicker that breaks nothing), at most `limit` of them.
std::vector<int> kickerRanks(const ByRank& h, int lo, int hi, int need, int limit) {
    std::vector<int> exact, other;
    for (int r = 0; r < kRanks; ++r) {
        if (r >= lo && r <= hi) continue;
        if (need == 2 && r >= 13) continue;  // the jokers are no pair
        if (h.n(r) == need)
            exact.push_back(r);
        else if (h.n(r) > need)
            other.push_back(r);
    }
    std::vector<int> out;
    for (int r : exact)
        if (static_cast<int>(out.size()) < limit) out.push_back(r);
    for (int r : other)
        if (static_cast<int>(out.size()) < limit) out.push_back(r);
    std::sort(out.begin(), out.end());
    return out;
}

// `base` with `each` cards of every rank of `ranks` added: a play and its kickers.
PokeList withEach(const ByRank& h, PokeList base, const std::vector<int>& ranks, int each) {
    for (int r : ranks) h.take(base, r, each);
    return base;
}

void add(std::vector<PokeList>& out, PokeList play) {
    AIUtil::sort(play.begin(), play.end());
    for (const PokeList& p : out)
        if (p == play) return;
    out.push_back(play);
}

}  // namespace

void removeCards(PokeList& hand, const PokeList& play) {
    for (int code : play)
        for (int i = 0; i < hand.size(); ++i)
            if (hand[i] == code) {
                hand.erase(i);
                break;
            }
}

std::vector<PokeList> legalPlays(const PokeList& hand, const Card* toBeat) {
    const ByRank h(hand);
    std::vector<PokeList> all;
    for (int r = 0; r < kRanks; ++r) {
        const int n = h.n(r);
        if (n == 0) continue;
        PokeList p;
        h.take(p, r, 1);
        add(all, p);
        if (n >= 2 && r < 13) {
            p.clear();
            h.take(p, r, 2);
            add(all, p);
        }
        if (n >= 3) {
            PokeList t;
            h.take(t, r, 3);
            add(all, t);
            for (int k : kickerRanks(h, r, r, 1, kKickerChoices)) add(all, withEach(h, t, {k}, 1));
            for (int k : kickerRanks(h, r, r, 2, kKickerChoices)) add(all, withEach(h, t, {k}, 2));
        }
        if (n == 4) {
            PokeList b;
            h.take(b, r, 4);
            add(all, b);
            // Four with two singles, or with two pairs.
            for (int each = 1; each <= 2; ++each) {
                const std::vector<int> kickers = kickerRanks(h, r, r, each, 2);
                if (kickers.size() == 2) add(all, withEach(h, b, kickers, each));
            }
        }
    }
    if (h.n(13) && h.n(14)) add(all, PokeList{53, 52});
    // Runs: straights of 5+, pair straights of 3+ pairs, triple straights of 2+ triples, each
    // with every start and length, up to the ace.
    for (int lo = 0; lo <= 11; ++lo) {
        for (int hi = lo; hi <= 11; ++hi) {
            const int len = hi - lo + 1;
            bool ones = true, twos = true, threes = true;
            for (int r = lo; r <= hi; ++r) {
                ones = ones && h.n(r) >= 1;
                twos = twos && h.n(r) >= 2;
                threes = threes && h.n(r) >= 3;
            }
            if (!ones) break;
            if (len >= 5) {
                PokeList p;
                for (int r = lo; r <= hi; ++r) h.take(p, r, 1);
                add(all, p);
            }
            if (twos && len >= 3 && 2 * len <= kMaxHand) {
                PokeList p;
                for (int r = lo; r <= hi; ++r) h.take(p, r, 2);
                add(all, p);
            }
            if (threes && len >= 2 && 3 * len <= kMaxHand) {
                PokeList t;
                for (int r = lo; r <= hi; ++r) h.take(t, r, 3);
                add(all, t);
                // Single wings: the lowest `len` cards outside the plane's values.
                if (4 * len <= kMaxHand) {
                    PokeList q = t;
                    int need = len;
                    for (int pass = 1; pass <= 2 && need > 0; ++pass)
                        for (int r = 0; r < kRanks && need > 0; ++r) {
                            if (r >= lo && r <= hi) continue;
                            const bool exact = h.n(r) == 1;
                            if ((pass == 1) != exact || h.n(r) == 0) continue;
                            const int k = std::min(need, h.n(r));
                            h.take(q, r, k);
                            need -= k;
                        }
                    if (need == 0) add(all, q);
                }
                // Pair wings: the lowest `len` pairs outside the plane's values.
                if (5 * len <= kMaxHand) {
                    const std::vector<int> pairs = kickerRanks(h, lo, hi, 2, len);
                    if (static_cast<int>(pairs.size()) == len) add(all, withEach(h, t, pairs, 2));
                }
            }
        }
    }
    // Keep what the rules accept and what beats the play on the table.
    std::vector<PokeList> out;
    for (PokeList& p : all) {
        if (AIUtil::getPokeType(p.begin(), p.end()) == HandType::Invalid) continue;
        if (toBeat) {
            Card c;
            c.setPokes(p);
            if (!AIUtil::compare(&c, toBeat)) continue;
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace hard
