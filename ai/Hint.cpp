// The human's hint while following: a play of the same type that beats the play on the
// table, else the lowest bomb. No urgency and no randomness. The hand is analysed by the kind
// of the play to beat, so that a run is matched only by runs of its kind and any other play
// sees the hand's runs broken into triples, pairs and singles.

#include "ai/Search.h"

namespace {

using ai::Target;

PokeList singleHint(const AnalyzePoke& a, const PokeList& hand, int v) {
    const int i = ai::firstBeating(a.danpai(), v);
    if (i >= 0) return a.danpai()[i];
    if (!a.zhadan().empty() && a.remainCount() == 1) return a.zhadan()[0];
    const int at = ai::rocketAndTwosSkip(a);
    if (at >= hand.size()) return a.zhadan().empty() ? PokeList{} : a.zhadan().back();
    if (ai::beats(hand[at], v)) return PokeList{hand[at]};
    return {};
}

PokeList pairHint(const AnalyzePoke& a, int v) {
    const int i = ai::firstBeating(a.duipai(), v);
    if (i >= 0) return a.duipai()[i];
    const int t = ai::firstBeating(a.sanzhang(), v);
    if (t >= 0) return PokeList(a.sanzhang()[t].begin(), a.sanzhang()[t].begin() + 2);
    return {};
}

PokeList tripleWithSingleHint(const AnalyzePoke& a, const PokeList& hand, int v) {
    if (hand.size() <= 3) return {};
    const int i = ai::firstBeating(a.sanzhang(), v);
    if (i < 0) return {};
    const PokeList& triple = a.sanzhang()[i];
    const int kicker = !a.danpai().empty() ? a.danpai()[0][0]
                                           : ai::highestOtherThan(hand, ai::valueOf(triple[0]));
    if (kicker < 0) return {};
    PokeList play = triple;
    play.push_back(kicker);
    return ai::inHandOrder(play);
}

PokeList sameTypeHint(const Target& t, const AnalyzePoke& a, const PokeList& hand) {
    switch (t.type) {
    case HandType::Single: return singleHint(a, hand, t.value);
    case HandType::Pair: return pairHint(a, t.value);
    case HandType::Triple: {
        const int i = ai::firstBeating(a.sanzhang(), t.value);
        return i >= 0 ? a.sanzhang()[i] : PokeList{};
    }
    case HandType::TripleWithSingle: return tripleWithSingleHint(a, hand, t.value);
    case HandType::TripleWithPair: return ai::tripleWithPairAnswer(a, t, hand.size());
    case HandType::Straight: return ai::straightAnswer(a.danshun(), t);
    case HandType::PairStraight: return ai::pairStraightAnswer(a.shuangshun(), t);
    case HandType::TripleStraight: return ai::tripleStraightAnswer(a.sanshun(), t);
    case HandType::Bomb: return ai::bombAnswer(a.zhadan(), t.value);
    default: return {};
    }
}

}  // namespace

PokeList AIUtil::findBigThanCardSimple2(const Card* toBeat, const int* begin, const int* end) {
    if (!toBeat) return {};
    const Target t = ai::targetOf(*toBeat);
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand, t.type);
    PokeList found = sameTypeHint(t, a, hand);
    if (!found.empty() || t.type == HandType::Bomb || t.type == HandType::Rocket) return found;
    return a.zhadan().empty() ? PokeList{} : a.zhadan()[0];
}

PokeList AIUtil::findStraightSimple(const Card* toBeat, const int* begin, const int* end) {
    if (!toBeat) return {};
    const Target t = ai::targetOf(*toBeat);
    if (t.type != HandType::Straight) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand, HandType::Straight);
    for (const PokeList& s : a.danshun())
        if (s.size() == t.size && ai::beats(s[0], t.value)) return s;
    for (const PokeList& s : a.danshun()) {
        if (s.size() <= t.size || !ai::beats(s[0], t.value)) continue;
        // The lowest window whose top card beats; the bottom window is never offered.
        int from = 0;
        for (int p = 0; p <= s.size() - t.size - 1; ++p)
            if (ai::beats(s[p], t.value)) from = p;
        return PokeList(s.begin() + from, s.begin() + from + t.size);
    }
    return {};
}

PokeList AIUtil::findThreePlusTwo(const Card* toBeat, const int* begin, const int* end) {
    if (!toBeat) return {};
    const Target t = ai::targetOf(*toBeat);
    if (t.type != HandType::TripleWithPair) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand, t.type);
    return ai::tripleWithPairAnswer(a, t, hand.size());
}

bool AIUtil::noBigCard(const Card* toBeat, const int* begin, const int* end) {
    return findBigThanCardSimple2(toBeat, begin, end).empty() &&
           findStraightSimple(toBeat, begin, end).empty() &&
           findThreePlusTwo(toBeat, begin, end).empty();
}
