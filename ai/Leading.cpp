// Leads: the computer seat's lead, and the two leads suggested to the human (the hint while
// leading and the pick for a slide selection).

#include "ai/Search.h"

namespace {

// The lowest bomb (the rocket only when it is the only one), else the highest card.
PokeList fallback(const AnalyzePoke& a, const PokeList& hand) {
    if (!a.zhadan().empty()) return a.zhadan()[0];
    return PokeList{hand[0]};
}

PokeList plus(PokeList play, const PokeList& more) {
    play.append(more.begin(), more.end());
    return play;
}

// The computer lead's kicker: the lowest pair when it is a queen or lower, else a single,
// else whatever pair there is.
PokeList tripleWithKicker(const PokeList& triple, const AnalyzePoke& a) {
    const ComboList& pairs = a.duipai();
    const ComboList& singles = a.danpai();
    if (!pairs.empty() && ai::valueOf(pairs[0][0]) <= 12) return ai::inHandOrder(plus(triple, pairs[0]));
    if (!singles.empty()) return ai::inHandOrder(plus(triple, singles[0]));
    if (!pairs.empty()) return plus(triple, pairs[0]);  // triple first, then the pair
    return triple;
}

// Twelve cards: three triples and three wing cards taken from a single and pairs.
PokeList mixedPlane(const PokeList& run, const AnalyzePoke& a) {
    PokeList play = run;
    const ComboList& singles = a.danpai();
    const ComboList& pairs = a.duipai();
    if (!singles.empty()) play.push_back(singles[0][0]);
    play.append(pairs[0].begin(), pairs[0].end());
    if (singles.empty()) play.push_back(pairs[1][0]);
    return play;
}

PokeList withLowest(const PokeList& run, const ComboList& wings, int count) {
    PokeList play = run;
    for (int i = 0; i < count; ++i) play.append(wings[i].begin(), wings[i].end());
    return ai::inHandOrder(play);
}

bool canMixWings(int t, const AnalyzePoke& a) {
    return t == 3 && 2 * a.duipai().size() + a.danpai().size() >= 3;
}

// The computer lead prefers single wings, the human's leads pair wings.
PokeList planeWithWings(const PokeList& run, const AnalyzePoke& a, bool pairsFirst) {
    const int t = run.size() / 3;
    const int s = a.danpai().size();
    const int p = a.duipai().size();
    if (pairsFirst && p >= t) return withLowest(run, a.duipai(), t);
    if (s >= t) return withLowest(run, a.danpai(), t);
    if (!pairsFirst && p >= t) return withLowest(run, a.duipai(), t);
    if (canMixWings(t, a)) return mixedPlane(run, a);
    return run;
}

// The human's leads: a triple with the lowest pair, else the lowest single, else alone.
PokeList tripleWithAnyKicker(const PokeList& triple, const AnalyzePoke& a) {
    if (!a.duipai().empty()) return ai::inHandOrder(plus(triple, a.duipai()[0]));
    if (!a.danpai().empty()) return ai::inHandOrder(plus(triple, a.danpai()[0]));
    return triple;
}

// The hint and selection leads once the small-hand rule is past: fours with two, then the
// lowest run, triple, pair or single, then the plane.
PokeList humanLead(const AnalyzePoke& a, const PokeList& hand) {
    const ComboList& bombs = a.zhadan();
    const bool realBomb = !bombs.empty() && bombs[0][0] != 53;
    if (realBomb && hand.size() == 6 && a.danpai().size() == 2)
        return plus(plus(bombs[0], a.danpai()[0]), a.danpai()[1]);
    if (realBomb && hand.size() == 8 && a.duipai().size() >= 2)
        return plus(plus(bombs[0], a.duipai()[0]), a.duipai()[1]);
    if (!a.sanshun().empty()) return planeWithWings(a.sanshun()[0], a, true);
    if (!a.shuangshun().empty()) return a.shuangshun()[0];
    if (!a.danshun().empty()) return a.danshun()[0];
    if (!a.sanzhang().empty()) return tripleWithAnyKicker(a.sanzhang()[0], a);
    if (!a.duipai().empty()) return a.duipai()[0];
    if (!a.danpai().empty()) return a.danpai()[0];
    return fallback(a, hand);
}

}  // namespace

PokeList AIUtil::outCardByItsself(const int* begin, const int* end, const Person* up,
                                  const Person* down, int boss) {
    if (begin == end) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand);
    const FixedList<int, 3> choice = getMinType(a, up, down, boss);
    const int i = choice[1];
    auto at = [i](const ComboList& list) -> const PokeList* {
        return i >= 0 && i < list.size() ? &list[i] : nullptr;
    };

    const PokeList* picked = nullptr;
    switch (choice[0]) {
    case HandType::Single:
        if (choice.size() == 3 && i >= a.danpai().size()) return PokeList{a.duipai()[0][0]};
        picked = at(a.danpai());
        break;
    case HandType::Pair: picked = at(a.duipai()); break;
    case HandType::Triple:
        if (const PokeList* triple = at(a.sanzhang())) return tripleWithKicker(*triple, a);
        break;
    case HandType::Straight: picked = at(a.danshun()); break;
    case HandType::PairStraight: picked = at(a.shuangshun()); break;
    case HandType::TripleStraight:
        if (const PokeList* run = at(a.sanshun())) return planeWithWings(*run, a, false);
        break;
    default: break;
    }
    return picked ? *picked : fallback(a, hand);
}

PokeList AIUtil::outCardByItsself(const int* begin, const int* end) {
    if (begin == end) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand);
    // A small hand of several plays gets rid of its lowest triple or card first.
    if (hand.size() <= 7 && a.remainCount() >= 3) {
        if (!a.sanzhang().empty()) return tripleWithAnyKicker(a.sanzhang()[0], a);
        if (!a.danpai().empty()) return a.danpai()[0];
        if (!a.duipai().empty()) return a.duipai()[0];
    }
    return humanLead(a, hand);
}

PokeList AIUtil::outCardByItsselect(const int* begin, const int* end) {
    if (begin == end) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand);
    return humanLead(a, hand);
}
