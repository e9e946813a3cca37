// Same-type rows shared by the answer search and the hint search.

#include "ai/Search.h"

namespace ai {

Target targetOf(const Card& play) {
    Target t;
    t.type = play.getPokeType();
    t.value = AIUtil::getPokeTypeValue(play.pokes, t.type);
    t.size = play.pokes.size();
    return t;
}

int firstBeating(const ComboList& list, int v) {
    for (int i = 0; i < list.size(); ++i)
        if (beats(list[i][0], v)) return i;
    return -1;
}

PokeList inHandOrder(PokeList play) {
    AIUtil::sort(play.begin(), play.end());
    return play;
}

void appendFirst(PokeList& to, const PokeList& from, int count) {
    for (int i = 0; i < count && i < from.size(); ++i) to.push_back(from[i]);
}

int highestOtherThan(const PokeList& hand, int v) {
    for (int code : hand)
        if (valueOf(code) != v) return code;
    return -1;
}

int rocketAndTwosSkip(const AnalyzePoke& a) {
    return (a.getCountWang() == 2 ? 2 : 0) + (a.getCount2() == 4 ? 4 : 0);
}

namespace {

PokeList window(const PokeList& run, int from, int count) {
    return PokeList(run.begin() + from, run.begin() + from + count);
}

// A straight one or two cards longer than wanted, cut to `n` cards keeping as low a top card
// as still beats: the longer straight stays useful for a later lead.
PokeList cutStraight(const PokeList& s, int n, int v) {
    if (s.size() == n + 1) return beats(s[1], v) ? window(s, 1, n) : window(s, 0, n);
    if (beats(s[2], v)) return window(s, 2, n);
    if (beats(s[1], v)) return window(s, 1, n);
    return window(s, 0, n);
}

}  // namespace

PokeList straightAnswer(const ComboList& straights, const Target& t) {
    for (const PokeList& s : straights)
        if (s.size() == t.size && beats(s[0], t.value)) return s;
    // One scan: the first straight of n + 1 or n + 2 cards, whichever comes first.
    for (const PokeList& s : straights) {
        const int extra = s.size() - t.size;
        if ((extra == 1 || extra == 2) && beats(s[0], t.value)) return cutStraight(s, t.size, t.value);
    }
    return {};
}

PokeList pairStraightAnswer(const ComboList& pairStraights, const Target& t) {
    for (int i = pairStraights.size() - 1; i >= 0; --i) {
        const PokeList& s = pairStraights[i];
        if (s.size() < t.size || !beats(s[0], t.value)) continue;
        if (s.size() == t.size) return s;
        int lowest = 0;  // position of the lowest pair that still beats
        for (int p = 0; p < s.size(); p += 2)
            if (beats(s[p], t.value)) lowest = p;
        const int from = s.size() - lowest >= t.size ? lowest : s.size() - t.size;
        return window(s, from, t.size);
    }
    return {};
}

PokeList tripleStraightAnswer(const ComboList& tripleStraights, const Target& t) {
    for (int i = tripleStraights.size() - 1; i >= 0; --i) {
        const PokeList& s = tripleStraights[i];
        if (s.size() < t.size || !beats(s[0], t.value)) continue;
        return s.size() == t.size ? s : window(s, 0, t.size);
    }
    return {};
}

PokeList bombAnswer(const ComboList& bombs, int v) {
    for (const PokeList& b : bombs)
        if (b.size() == 2 || beats(b[0], v)) return b;  // the rocket beats every bomb
    return {};
}

PokeList tripleWithPairAnswer(const AnalyzePoke& a, const Target& t, int handSize) {
    if (handSize <= 4) return {};
    const ComboList& triples = a.sanzhang();
    const int i = firstBeating(triples, t.value);
    if (i < 0) return {};
    PokeList play;
    if (!a.duipai().empty()) {
        play = triples[i];
        play.append(a.duipai()[0].begin(), a.duipai()[0].end());
    } else if (triples.size() >= 2) {
        // No pair: two cards of the lowest triple stand in for one.
        play = i != 0 ? triples[i] : triples[1];
        appendFirst(play, triples[0], 2);
    } else {
        return {};
    }
    return inHandOrder(play);
}

}  // namespace ai
