#pragma once
// One play on the table: the cards laid and the seat that laid them.

#include "rules/PokeList.h"

class Card {
public:
    int personID = -1;  // the seat that laid the play; set by its creator before use
    PokeList pokes;     // the card codes of the play

    Card() = default;

    void setPokes(const PokeList& cards) { pokes = cards; }
    void setPokes(const int* begin, const int* end) { pokes = PokeList(begin, end); }
    void setPersonID(int id) { personID = id; }

    int getPokeType() const;  // AIUtil::getPokeType over pokes
    int getValue() const;     // AIUtil::getPokeTypeValue(pokes, getPokeType())
};
