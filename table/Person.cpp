// The seat operations: the human's play and its validation, the computer play, and the
// selection helpers behind the hint, slide and tap gestures.

#include "table/Person.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "ai/AIUtil.h"
#include "table/HandView.h"

namespace {

// The length of the caller's selection array: 17 dealt cards plus the 3 bottom cards. Every loop
// or lookup that indexes the flags must stay below it.
constexpr int kFlags = 20;

// The selected cards, in hand order.
PokeList selectedCards(const PokeList& hand, const bool* selected) {
    PokeList out;
    // Stops at the shorter of hand and flags, so stale flags past the end of the hand select
    // nothing.
    for (int i = 0; i < hand.size() && i < kFlags; ++i)
        if (selected[i]) out.push_back(hand[i]);
    return out;
}

}  // namespace

// Does not check `pos`; callers must pass 0 to 19.
void TablePerson::select(HandView* hand, bool* selected, int pos) {
    selected[pos] = true;
    if (hand) hand->raiseCard(pos, true);
}

void TablePerson::deselect(HandView* hand, bool* selected, int pos, bool animated) {
    selected[pos] = false;
    if (hand) hand->lowerCard(pos, animated);
}

void TablePerson::selectCodes(HandView* hand, bool* selected, const PokeList& codes, int skipA, int skipB) {
    for (int code : codes) {
        if (code == skipA || code == skipB) continue;
        // The lookup turns a card code into a hand position. A result outside 0 to 19 is ignored,
        // so a code without a usable position cannot write past the flags.
        const int pos = cardIndexFromeValue(code);
        if (pos >= 0 && pos < kFlags) select(hand, selected, pos);
    }
}

void TablePerson::painChuPai(HandView* hand, bool* selected) {
    if (hand) hand->painChuPai(selected);
}

// Validates a copy of the selection first and touches the hand only after both checks pass. The
// result points at this seat's own `card`, so the next play overwrites it. A refusal leaves
// card.pokes empty.
Card* TablePerson::chupai(const Card* toBeat, bool* selected, HandView* hand) {
    card.personID = id;
    if (!pokes) {
        card.pokes.clear();
        return nullptr;
    }
    const PokeList chosen = selectedCards(*pokes, selected);
    if (AIUtil::getPokeType(chosen.begin(), chosen.end()) == HandType::Invalid) {
        card.pokes.clear();
        return nullptr;
    }
    // compare reads the play through `card`, so the cards must be stored before the call and
    // cleared again if it fails.
    card.pokes = chosen;
    if (toBeat && !AIUtil::compare(&card, toBeat)) {
        card.pokes.clear();
        return nullptr;
    }
    // The display must hear of the play before the hand is compacted, because the flags refer to
    // the old positions.
    painChuPai(hand, selected);
    PokeList& cards = *pokes;
    // Compacts in place, keeping the order: with five cards and flags on positions 1 and 3, cards
    // 0, 2 and 4 move to 0, 1 and 2, kept ends at 3 and two cards are popped. The flags are not
    // cleared here.
    int kept = 0;
    for (int i = 0; i < cards.size(); ++i)
        if (i >= kFlags || !selected[i]) cards[kept++] = cards[i];
    while (cards.size() > kept) cards.pop_back();
    return &card;
}

// Works on a local Card so that the seat's last play survives. Its checks mirror those in chupai
// and must change together with them.
bool TablePerson::enableChupai(const Card* toBeat, const bool* selected) const {
    if (!pokes) return false;
    Card trial;
    trial.pokes = selectedCards(*pokes, selected);
    trial.personID = id;
    if (AIUtil::getPokeType(trial.pokes.begin(), trial.pokes.end()) == HandType::Invalid) return false;
    return !toBeat || AIUtil::compare(&trial, toBeat);
}

Card* TablePerson::chupaiAI(const Card* toBeat, int boss, const Person* seats) {
    card.personID = id;
    if (!pokes) {
        card.pokes.clear();
        return nullptr;
    }
    PokeList wanted;
    if (!toBeat) {
        // A free lead is chosen from the hand, the neighbouring seats and the landlord; an answer
        // also takes the play to beat and all the seats.
        wanted = AIUtil::outCardByItsself(pokes->begin(), pokes->end(), up, down, boss);
        for (int i = 0; i < wanted.size(); ++i) engine::log("pokeWanted %d:%d", i, wanted[i]);
    } else {
        wanted = AIUtil::findTheRightCard(toBeat, pokes->begin(), pokes->end(), up, down, boss, seats);
    }
    if (wanted.empty()) {
        card.pokes.clear();
        return nullptr;
    }
    // A hand holds each code once, so marking the wanted codes marks their first positions.
    uint64_t wantedCodes = 0;
    // Builds a set of codes as bits: codes 5 and 9 give 32 + 512 = 544. The range check keeps the
    // shift below 64, where it would be undefined.
    for (int code : wanted)
        if (code >= 0 && code < 64) wantedCodes |= uint64_t{1} << code;
    PokeList& hand = *pokes;
    int kept = 0;
    for (int i = 0; i < hand.size(); ++i) {
        const int code = hand[i];
        if (code >= 0 && code < 64 && (wantedCodes >> code & 1)) {
            // Clearing the bit makes each wanted code remove at most one card.
            wantedCodes &= ~(uint64_t{1} << code);
            continue;
        }
        hand[kept++] = code;
    }
    while (hand.size() > kept) hand.pop_back();
    // The play keeps the order the search returned, which need not be the order in the hand.
    card.pokes = wanted;
    for (int i = 0; i < card.pokes.size(); ++i) engine::log("personCard %d:%d", i, card.pokes[i]);
    return &card;
}

bool TablePerson::noBigCard(const Card* toBeat) const {
    // A play with this seat's own id has come back round unbeaten, so there is nothing to answer.
    if (!toBeat || toBeat->personID == id || !pokes) return false;
    return AIUtil::noBigCard(toBeat, pokes->begin(), pokes->end());
}

bool TablePerson::tiShiAI(HandView* hand, bool* selected, const Card* toBeat, int boss) {
    if (!pokes) return false;
    // The searches only read the range and the selection changes only the flags.
    return tiShiAI(hand, selected, toBeat, boss, pokes->begin(), pokes->end());
}

bool TablePerson::tiShiAI(HandView* hand, bool* selected, const Card* toBeat, int /*boss*/,
                     const int* begin, const int* end) {
    // The old selection goes before the search, so a false result leaves nothing selected.
    for (int i = 0; i < kFlags; ++i)
        if (selected[i]) deselect(hand, selected, i, false);
    PokeList hint;
    if (!toBeat) {
        hint = AIUtil::outCardByItsself(begin, end);
    } else {
        hint = AIUtil::findBigThanCardSimple2(toBeat, begin, end);
        // Each further search runs only when the ones before it found nothing, so their order is
        // their priority.
        if (hint.empty()) hint = AIUtil::findStraightSimple(toBeat, begin, end);
        if (hint.empty()) hint = AIUtil::findThreePlusTwo(toBeat, begin, end);
    }
    if (hint.empty()) return false;
    selectCodes(hand, selected, hint);
    return true;
}

// A slide that touches a selected card inverts the whole range. Otherwise it looks for a play
// among the slid and already selected cards, and raises the whole range if there is none. False
// therefore means no play was found, not that nothing changed.
bool TablePerson::tiShiAI2(HandView* hand, bool* selected, const Card* toBeat, int /*boss*/,
                      const int* begin, const int* end) {
    if (!pokes) return false;
    bool anySelected = false;
    for (const int* c = begin; c != end; ++c) {
        const int pos = cardIndexFromeValue(*c);
        if (pos >= 0 && pos < kFlags && selected[pos]) anySelected = true;
    }
    if (anySelected) {
        // With positions 3, 4 and 5 slid and only 4 selected, 3 and 5 rise and 4 drops.
        for (const int* c = begin; c != end; ++c) {
            const int pos = cardIndexFromeValue(*c);
            if (pos < 0 || pos >= kFlags) continue;
            if (selected[pos])
                deselect(hand, selected, pos, true);
            else
                select(hand, selected, pos);
        }
        return true;
    }
    PokeList pool;
    for (const int* c = begin; c != end && pool.size() < kMaxHand; ++c) pool.push_back(*c);
    // No slid card is selected on this path, so adding the selected cards does not duplicate one.
    for (int i = 0; i < pokes->size() && i < kFlags && pool.size() < kMaxHand; ++i)
        if (selected[i]) pool.push_back((*pokes)[i]);
    PokeList hint;
    if (!toBeat) {
        hint = AIUtil::outCardByItsselect(pool.begin(), pool.end());
        // A single card is no useful completion of a slide on a free lead; dropping it leads to
        // raising the whole range below.
        if (hint.size() <= 1) hint.clear();
    } else {
        hint = AIUtil::findBigThanCardSimple2(toBeat, pool.begin(), pool.end());
    }
    if (!hint.empty()) {
        selectCodes(hand, selected, hint);
        return true;
    }
    for (const int* c = begin; c != end; ++c) {
        const int pos = cardIndexFromeValue(*c);
        if (pos >= 0 && pos < kFlags && !selected[pos]) select(hand, selected, pos);
    }
    return false;
}

// Looks for a completion with exactly two cards selected, or with one when there is a play to
// beat; any other count leaves the selection alone.
void TablePerson::tiShiPoker(HandView* hand, bool* selected, const Card* toBeat) {
    if (!pokes) return;
    int count = 0;
    int first = -1;
    int second = -1;
    for (int i = 0; i < kFlags; ++i) {
        if (!selected[i]) continue;
        if (count == 0) first = i;
        if (count == 1) second = i;
        ++count;
    }
    const int size = pokes->size();
    // A flag past the end of the hand would index outside it below.
    if ((first >= 0 && first >= size) || (second >= 0 && second >= size)) return;
    const int a = first >= 0 ? (*pokes)[first] : -1;
    const int b = second >= 0 ? (*pokes)[second] : -1;
    PokeList hint;
    if (count == 2)
        hint = AIUtil::getDanShunPoker(toBeat, pokes->begin(), pokes->end(), a, b);
    else if (count == 1 && toBeat)
        hint = AIUtil::getTiShiPoker(toBeat, pokes->begin(), pokes->end(), a);
    // The tapped cards are already up, so they are skipped rather than raised again.
    selectCodes(hand, selected, hint, a, b);
}

void TablePerson::chongChu(HandView* hand, bool* selected) {
    // Runs over all the flags, not the hand's size, so flags left beyond a shortened hand are
    // cleared too.
    for (int i = 0; i < kFlags; ++i)
        if (selected[i]) deselect(hand, selected, i, true);
}
