#pragma once
// The computer players' half of AIUtil: the leads, the answers and the hint searches, defined in
// ai/ over the card rules of rules/AIUtil.h (the same namespace, reopened).

#include "rules/AIUtil.h"
#include "rules/AnalyzePoke.h"
#include "rules/Card.h"
#include "rules/PokeList.h"

class Person;

namespace AIUtil {

// ---- Leading play --------------------------------------------------------------------

// The computer lead of a seat; `up` plays just before it, `down` just after, `boss` is
// the landlord's seat id.
PokeList outCardByItsself(const int* begin, const int* end, const Person* up, const Person* down, int boss);
// The lead the hint suggests to the human.
PokeList outCardByItsself(const int* begin, const int* end);
// The lead picked for the human's slide selection.
PokeList outCardByItsselect(const int* begin, const int* end);

// ---- Following play ------------------------------------------------------------------

// The computer answer to `last`; empty means pass. `seats` holds the three seats by id.
PokeList findTheRightCard(const Card* last, const int* begin, const int* end,
                          const Person* up, const Person* down, int boss, const Person* seats);
// The answer search with an urgency (may bomb at random, reading the clock).
PokeList findBigThanCardSimple2(const Card* last, const int* begin, const int* end, int urgency);
// The highest single or pair of the hand with its runs broken, if it beats `last`.
PokeList findPairsOrSingle(const Card* last, const int* begin, const int* end);

// ---- Hint search ---------------------------------------------------------------------

PokeList findBigThanCardSimple2(const Card* toBeat, const int* begin, const int* end);
PokeList findStraightSimple(const Card* toBeat, const int* begin, const int* end);
PokeList findThreePlusTwo(const Card* toBeat, const int* begin, const int* end);
bool noBigCard(const Card* toBeat, const int* begin, const int* end);
// Completes one tapped card while following (`toBeat` not null).
PokeList getTiShiPoker(const Card* toBeat, const int* begin, const int* end, int tapped);
// Completes two tapped cards into a straight; `toBeat` null when leading.
PokeList getDanShunPoker(const Card* toBeat, const int* begin, const int* end, int a, int b);

}  // namespace AIUtil

// The lead choice of a computer seat over the lists of `analysis` (a full analysis of its
// hand): [type, index] or [type, index, 1].
FixedList<int, 3> getMinType(const AnalyzePoke& analysis, const Person* up, const Person* down, int boss);
