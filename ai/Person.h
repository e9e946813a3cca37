#pragma once
// Person: one seat at the table, as the computer players read it: its id, its neighbours in
// turn order and its hand. The table (table/) owns the seats and the hands; a Person only
// refers to its hand. The table's own seats carry the plays and selections on top of this
// (TablePerson, table/Person.h).

#include <string>

#include "rules/Card.h"
#include "rules/PokeList.h"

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
};
