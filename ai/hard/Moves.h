#pragma once
// The plays a hand can make, for the hard player's candidates and the random player.
//
// Cards of one value are interchangeable, so each play is listed once per choice of values.
// Kickers and wings are limited to the lowest few choices (a high kicker wastes a card that
// could win a circle), which keeps a 20-card lead at a few dozen candidates.

#include <vector>

#include "rules/Card.h"
#include "rules/PokeList.h"

namespace hard {

// Every listed play of `hand` (in hand order) that may be laid on `toBeat` (null: a free
// lead), each in hand order. A pass is not listed.
std::vector<PokeList> legalPlays(const PokeList& hand, const Card* toBeat);

// `hand` less the cards of `play` (each code once).
void removeCards(PokeList& hand, const PokeList& play);

}  // namespace hard
