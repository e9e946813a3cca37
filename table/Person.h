#pragma once
// TablePerson: a seat of the table with its plays and selections, the operations the game
// flow and the human hand's display call (`m_person[0].chupai(...)`). The seat's data, which
// the computer players read, is Person's (ai/Person.h); this adds no data, so that an array of
// the table's seats can be handed to the computer players as seats.

#include "ai/Person.h"
#include "rules/Card.h"

class HandView;

class TablePerson : public Person {
public:
    // `toBeat` is the play on the table, null for a free lead. `selected` points at the 20
    // selection flags of the human hand. `hand` is the hand's display, or null without one.

    // Plays the selected cards: this seat's `card`, or null when the selection is not a legal
    // play or does not beat `toBeat` (hand and flags then unchanged).
    Card* chupai(const Card* toBeat, bool* selected, HandView* hand);
    // Whether chupai would succeed now; changes nothing.
    bool enableChupai(const Card* toBeat, const bool* selected) const;
    // The computer play of this seat: its `card`, or null for a pass. `seats` holds the
    // table's three seats by id.
    Card* chupaiAI(const Card* toBeat, int boss, const Person* seats);
    // True when this seat must answer `toBeat` and nothing in the hand beats it.
    bool noBigCard(const Card* toBeat) const;
    // The hint: selects a suggested play over the whole hand (or the range of card codes);
    // false when there is none. `boss` is accepted and not used.
    bool tiShiAI(HandView* hand, bool* selected, const Card* toBeat, int boss);
    bool tiShiAI(HandView* hand, bool* selected, const Card* toBeat, int boss, const int* begin,
                 const int* end);
    // Completes a slide over the card codes [begin, end).
    bool tiShiAI2(HandView* hand, bool* selected, const Card* toBeat, int boss, const int* begin,
                  const int* end);
    // Completes a tap that has just selected one card.
    void tiShiPoker(HandView* hand, bool* selected, const Card* toBeat);
    // Deselects every selected card.
    void chongChu(HandView* hand, bool* selected);
    // The accepted play leaves the hand's display; the play itself is drawn later.
    void painChuPai(HandView* hand, bool* selected);

private:
    void select(HandView* hand, bool* selected, int pos);
    void deselect(HandView* hand, bool* selected, int pos, bool animated);
    // Sets and raises every listed code found in the hand, skipping `skipA` and `skipB`.
    void selectCodes(HandView* hand, bool* selected, const PokeList& codes, int skipA = -1,
                     int skipB = -1);
};

static_assert(sizeof(TablePerson) == sizeof(Person), "the table's seats add operations, never data");
