// The computer seat's answer to a play on the table: beat it, bomb it, or pass.
//
// The seats see the whole table: the decision reads the card counts of both neighbours, the
// bombs in their hands and the decomposition of the landlord's hand.

#include "ai/Search.h"

namespace {

using ai::Target;

int opponentUrgency(int cards) { return cards <= 2 ? 100 : cards * 100 / 17; }
int partnerUrgency(int cards) { return cards <= 4 ? 0 : 100 - cards * 100 / 17; }

// The first bomb (lowest, rocket last) of a seat's whole hand; -1 without a bomb.
int lowestBombCode(const Person* seat, AnalyzePoke& scratch) {
    if (!seat || !seat->pokes) return -1;
    PokeList hand = *seat->pokes;  // analysed on a copy: the table owns the hand
    scratch.setPokes(&hand);
    return scratch.zhadan().empty() ? -1 : scratch.zhadan()[0][0];
}

// Whether a seat about to go out lays its lowest bomb now. It holds back when a neighbour
// holds a higher lowest bomb, and cannot beat the rocket or a higher bomb.
bool bombRuleSaysBomb(const AnalyzePoke& a, const Target& t, const Person* up, const Person* down) {
    const int mine = a.zhadan()[0][0];
    if (t.type == HandType::Rocket) return false;
    if (t.type == HandType::Bomb && t.value > ai::valueOf(mine)) return false;
    AnalyzePoke other;
    if (lowestBombCode(up, other) > mine) return false;
    if (lowestBombCode(down, other) > mine) return false;
    return true;
}

PokeList firstBombThatBeats(const AnalyzePoke& a, const Card& last) {
    for (const PokeList& b : a.zhadan()) {
        Card candidate;
        candidate.setPokes(b);
        if (AIUtil::compare(&candidate, &last)) return b;
    }
    return {};
}

// The highest single, when it beats the single on the table.
bool highestSingleBeats(const AnalyzePoke& a, int v) {
    return !a.danpai().empty() && ai::beats(a.danpai().back()[0], v);
}

// Only the big joker of a rocket found against a single, while the hand still has a long
// way to go: the small joker stays for later.
PokeList keepSmallJoker(PokeList r, const Target& t, int combos, int limit) {
    if (t.type == HandType::Single && r.size() == 2 && combos > limit) return PokeList{r[0]};
    return r;
}

struct Decision {
    const Card& last;
    Target t;
    const PokeList& hand;
    const AnalyzePoke& a;
    int combos;
    const Person* up;
    const Person* down;

    PokeList search(int urgency) const { return ai::answerSearch(t, a, hand, urgency); }

    // Close to going out: bomb now when no neighbour could answer with a higher bomb.
    // Returns true when the decision is made (`out` holds the play or a pass).
    bool bombEnding(PokeList& out) const {
        if (a.zhadan().empty()) return false;
        if (bombRuleSaysBomb(a, t, up, down)) {
            out = a.zhadan()[0];
            return true;
        }
        if (t.type == HandType::Rocket) {
            out = {};
            return true;
        }
        return false;
    }

    PokeList asLandlord(int ownerCards) const {
        PokeList out;
        if (combos <= 2) {
            if (a.getCountWang() == 2) return firstBombThatBeats(a, last);
            if (bombEnding(out)) return out;
        }
        if (ai::seatCount(down) < 2 && t.type == HandType::Single && highestSingleBeats(a, t.value))
            return a.danpai().back();
        return keepSmallJoker(search(opponentUrgency(ownerCards)), t, combos, 3);
    }

    PokeList againstLandlord(int landlordCards) const {
        const int urgency = opponentUrgency(landlordCards);
        PokeList r = keepSmallJoker(search(urgency), t, combos, 2);
        if (r.empty() && urgency == 100 &&
            (t.type == HandType::Single || t.type == HandType::Pair))
            r = AIUtil::findPairsOrSingle(&last, hand.begin(), hand.end());
        return r;
    }

    // The partner played and the landlord, playing before us, passed.
    PokeList afterLandlordPassed() const {
        if (ai::seatCount(down) == 1) return {};
        if (combos > 3) return {};
        return search(100);
    }

    // The partner played and the landlord plays next.
    PokeList beforeLandlord() const {
        PokeList out;
        if (combos <= 2) {
            if (a.getCountWang() == 2) return search(100);
            if (bombEnding(out)) return out;
        }
        const int landlordCards = ai::seatCount(down);
        if (landlordCards < t.size) return {};
        if (landlordCards < 2 && t.type == HandType::Single)
            return highestSingleBeats(a, t.value) ? a.danpai().back() : search(100);
        if (t.value > 11 || t.type == HandType::Bomb) return {};

        PokeList landlordHand;
        if (down && down->pokes) landlordHand = *down->pokes;
        AnalyzePoke landlord;
        landlord.setPokes(&landlordHand);
        if (landlord.remainCount() > 1) {
            // Help the partner out only with a modest card: no bomb, nothing above a queen.
            PokeList r = search(partnerUrgency(ai::seatCount(up)));
            if (r.empty()) return r;
            const int type = AIUtil::getPokeType(r.begin(), r.end());
            if (type == HandType::Bomb || type == HandType::Rocket ||
                AIUtil::getPokeTypeValue(r, type) > 12)
                return {};
            return r;
        }
        // The landlord is down to one combination: stop it if it could follow this play.
        return landlord.lastCardTypeEq(t.type) ? search(100) : PokeList{};
    }
};

}  // namespace

// `seats` is not needed: the owner of the play is always one of the neighbours, or the
// seat itself when a console caller hands a seat its own play.
PokeList AIUtil::findTheRightCard(const Card* last, const int* begin, const int* end,
                                  const Person* up, const Person* down, int boss,
                                  const Person* /*seats*/) {
    if (!last) return {};
    PokeList hand(begin, end);
    AnalyzePoke a;
    a.setPokes(&hand);
    const Decision d{*last, ai::targetOf(*last), hand, a, a.remainCount(), up, down};

    if (d.combos == 1) return d.search(100);

    const int owner = last->personID;
    const int upId = ai::seatId(up);
    const int downId = ai::seatId(down);
    if (boss != upId && boss != downId) {
        const int ownerCards = owner == upId     ? ai::seatCount(up)
                               : owner == downId ? ai::seatCount(down)
                                                 : hand.size();
        return d.asLandlord(ownerCards);
    }
    if (owner == boss) return d.againstLandlord(owner == upId ? ai::seatCount(up) : ai::seatCount(down));
    if (owner == downId) return d.afterLandlordPassed();
    if (owner == upId) return d.beforeLandlord();
    return {};  // a farmer never answers its own play
}
