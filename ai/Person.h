#pragma once
// Person: one seat at the table, as the computer players read it: its id, its neighbours in
// turn order and its hand. The table (table/) owns the seats and the hands; a Person only
// refers to its hand.

#include <string>

#include "rules/Card.h"
#include "rules/PokeList.h"

class HandView;

class Person {
public:
    Person* up = nullptr;        // the seat that plays before this one
    Person* down = nullptr;      // the seat that plays after this one
    PokeList* pokes = nullptr;   // the seat's hand, owned by the table; null until dealt
    int id = 0;                  // 0 the human at the bottom, 1 right, 2 left
    int voice = 0;               // voice set: 0 male, other female
    std::string name;            // display name, cleared at every deal
    Card card;                   // the seat's last play; empty pokes: nothing on the table

    void setId(int seatId) { id = seatId; }
    void setPokes(PokeList* hand) { pokes = hand; }
    void setPosition(Person* before, Person* after) {
        up = before;
        down = after;
    }

    // Number of cards held (0 before the deal).
    int count() const { return pokes ? pokes->size() : 0; }

    // Position of the card code in the hand, searching from the front; -1 when absent.
    int cardIndexFromeValue(int code) const {
        if (!pokes) return -1;
        for (int i = 0; i < pokes->size(); ++i)
            if ((*pokes)[i] == code) return i;
        return -1;
    }

    // ---- Plays and selections (defined in table/Person.cpp) --------------------------------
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
