// Completing a tap selection: one or two tapped cards grow into a whole combination. The
// completions do not check that the result beats the play on the table; the play goes
// through the normal checks when the player lays it.

#include "ai/Search.h"

namespace {

constexpr int kAce = 14;

PokeList sortedCopy(const int* begin, const int* end) { return ai::inHandOrder(PokeList(begin, end)); }

PokeList allOfValue(const PokeList& hand, int v) {
    PokeList out;
    for (int code : hand)
        if (ai::valueOf(code) == v) out.push_back(code);
    return out;
}

int indexOf(const PokeList& hand, int code) {
    for (int i = 0; i < hand.size(); ++i)
        if (hand[i] == code) return i;
    return -1;
}

PokeList pairAround(const PokeList& hand, int tapped) {
    const int i = indexOf(hand, tapped);
    if (i < 0) return {};
    const int v = ai::valueOf(tapped);
    if (i + 1 < hand.size() && ai::valueOf(hand[i + 1]) == v) return PokeList{tapped, hand[i + 1]};
    if (i > 0 && ai::valueOf(hand[i - 1]) == v) return PokeList{hand[i - 1], tapped};
    return {};
}

// `pairs` pairs of consecutive values from the tapped card's value up, lowest pair first and
// the lower code of each pair first.
PokeList pairRunFrom(const PokeList& hand, int v, int pairs) {
    PokeList out;
    int k = 0;
    for (int i = hand.size() - 1; i >= 0 && k < pairs; --i) {
        const int want = v + k;
        if (want > kAce) break;
        if (ai::valueOf(hand[i]) != want) continue;
        if (i == 0 || ai::valueOf(hand[i - 1]) != want) return {};  // one card of that value
        out.push_back(hand[i]);
        out.push_back(hand[i - 1]);
        ++k;
        --i;  // skip the card just taken
    }
    return k == pairs ? out : PokeList{};
}

}  // namespace

PokeList AIUtil::getTiShiPoker(const Card* toBeat, const int* begin, const int* end, int tapped) {
    if (!toBeat) return {};
    const PokeList hand = sortedCopy(begin, end);
    if (tapped >= 52 && hand.size() >= 2 && hand[0] == 53 && hand[1] == 52) return PokeList{53, 52};
    const int v = ai::valueOf(tapped);
    const PokeList same = allOfValue(hand, v);
    if (same.size() == 4) return same;

    const int type = toBeat->getPokeType();
    switch (type) {
    case HandType::Pair: return pairAround(hand, tapped);
    case HandType::Triple:
    case HandType::TripleWithSingle:
    case HandType::TripleWithPair: return same.size() == 3 ? same : PokeList{};
    case HandType::PairStraight: return pairRunFrom(hand, v, toBeat->pokes.size() / 2);
    default: return {};
    }
}

PokeList AIUtil::getDanShunPoker(const Card* toBeat, const int* begin, const int* end, int a, int b) {
    if (a > b) {
        const int t = a;
        a = b;
        b = t;
    }
    const int va = ai::valueOf(a);
    const int vb = ai::valueOf(b);
    if (va == vb) return {};

    const bool leading = toBeat == nullptr;
    int want = 0;  // cards the chain must reach when following
    if (!leading) {
        if (toBeat->getPokeType() != HandType::Straight || vb != va + 1) return {};
        want = toBeat->pokes.size();
    }

    const PokeList hand = sortedCopy(begin, end);
    PokeList chain;
    bool reachedB = false;
    bool tookB = false;
    for (int i = hand.size() - 1; i >= 0; --i) {
        const int code = hand[i];
        const int next = va + chain.size();
        if (ai::valueOf(code) != next || next > kAce) continue;
        if (next == va && code != a) continue;
        if (next == vb) {
            reachedB = true;
            if (code != b) continue;
            tookB = true;
        }
        chain.push_back(code);
        if (leading ? tookB && chain.size() > 4 : chain.size() == want) break;
    }
    if (!reachedB) return {};
    if (leading) return chain.size() >= 5 ? chain : PokeList{};
    return chain.size() == want ? chain : PokeList{};
}
