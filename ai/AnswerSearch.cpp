// The computer players' answer search: a play of the same type that beats the play on the
// table, else, with a probability that rises with the urgency, the lowest bomb.

#include <cstdint>
#include <cstdlib>

#include "ai/Search.h"
#include "profile/TimeUtil.h"

namespace ai {
namespace {

PokeList singleAnswer(const AnalyzePoke& a, const PokeList& hand, int v) {
    const int i = firstBeating(a.danpai(), v);
    if (i >= 0) return a.danpai()[i];
    // Break a pair or a triple: the highest card that is not part of the rocket or the
    // bomb of twos.
    const int at = rocketAndTwosSkip(a);
    if (at < hand.size() && beats(hand[at], v)) return PokeList{hand[at]};
    return {};
}

PokeList pairAnswer(const AnalyzePoke& a, int v) {
    const int i = firstBeating(a.duipai(), v);
    if (i >= 0) return a.duipai()[i];
    for (const PokeList& run : a.shuangshun())
        for (int p = run.size() - 2; p >= 0; p -= 2)
            if (beats(run[p], v)) return PokeList(run.begin() + p, run.begin() + p + 2);
    const int t = firstBeating(a.sanzhang(), v);
    if (t >= 0) return PokeList(a.sanzhang()[t].begin(), a.sanzhang()[t].begin() + 2);
    return {};
}

PokeList tripleAnswer(const AnalyzePoke& a, int v, int urgency) {
    const int i = firstBeating(a.sanzhang(), v);
    if (i >= 0) return a.sanzhang()[i];
    if (urgency != 100 || !a.sanzhang().empty()) return {};
    const int s = firstBeating(a.sanshun(), v);
    if (s >= 0) return PokeList(a.sanshun()[s].begin(), a.sanshun()[s].begin() + 3);
    return {};
}

PokeList tripleWithSingleAnswer(const AnalyzePoke& a, const PokeList& hand, int v) {
    if (hand.size() <= 3) return {};
    const int i = firstBeating(a.sanzhang(), v);
    if (i < 0) return {};
    const PokeList& triple = a.sanzhang()[i];
    int kicker = -1;
    if (!a.danpai().empty() && a.danpai()[0][0] <= 47) {
        kicker = a.danpai()[0][0];  // the lowest single, when it is not a two or a joker
    } else {
        // A straight of six or more cards can spare its top card and stay a straight.
        for (const PokeList& s : a.danshun())
            if (s.size() > 5) kicker = s[0];
        if (kicker < 0) kicker = highestOtherThan(hand, valueOf(triple[0]));
    }
    if (kicker < 0) return {};
    PokeList play = triple;
    play.push_back(kicker);
    return inHandOrder(play);
}

PokeList sameType(const Target& t, const AnalyzePoke& a, const PokeList& hand, int urgency) {
    switch (t.type) {
    case HandType::Single: return singleAnswer(a, hand, t.value);
    case HandType::Pair: return pairAnswer(a, t.value);
    case HandType::Triple: return tripleAnswer(a, t.value, urgency);
    case HandType::TripleWithSingle: return tripleWithSingleAnswer(a, hand, t.value);
    case HandType::TripleWithPair: return tripleWithPairAnswer(a, t, hand.size());
    case HandType::Straight: return straightAnswer(a.danshun(), t);
    case HandType::PairStraight: return pairStraightAnswer(a.shuangshun(), t);
    case HandType::TripleStraight: return tripleStraightAnswer(a.sanshun(), t);
    case HandType::Bomb: return bombAnswer(a.zhadan(), t.value);
    default: return {};  // planes, fours with two and unknown plays have no same-type answer
    }
}

thread_local BombSource t_source;

// At 90 or above always; below, one draw of the generator freshly seeded from the clock in
// whole seconds, so two draws in the same second agree.
bool drawBomb(int urgency) {
    if (urgency >= 90) return true;
    if (t_source.draw) return t_source.draw(t_source.state) % 100 < static_cast<int>(urgency * 0.2);
    const int64_t now = TimeUtil::millisecondNow();
    srand48(static_cast<long>(now & 0xffffffff));
    const long draw = lrand48();
    return draw % 100 < static_cast<int>(urgency * 0.2);
}

}  // namespace

BombSource setThreadBombDraw(BombSource source) {
    const BombSource previous = t_source;
    t_source = source;
    return previous;
}

PokeList answerSearch(const Target& t, const AnalyzePoke& a, const PokeList& hand, int urgency) {
    PokeList found = sameType(t, a, hand, urgency);
    if (!found.empty() || t.type == HandType::Rocket) return found;
    const bool bomb = drawBomb(urgency);
    if (bomb && t.type != HandType::Bomb && !a.zhadan().empty()) return a.zhadan()[0];
    return {};
}

}  // namespace ai

PokeList AIUtil::findBigThanCardSimple2(const Card* last, const int* begin, const int* end,
                                        int urgency) {
    if (!last) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand);
    return ai::answerSearch(ai::targetOf(*last), a, hand, urgency);
}

PokeList AIUtil::findPairsOrSingle(const Card* last, const int* begin, const int* end) {
    if (!last) return {};
    const ai::Target t = ai::targetOf(*last);
    if (t.type != HandType::Single && t.type != HandType::Pair) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand, t.type);  // no runs: straights and pair straights fall apart
    const ComboList& list = t.type == HandType::Single ? a.danpai() : a.duipai();
    if (!list.empty() && ai::beats(list.back()[0], t.value)) return list.back();
    return {};
}
