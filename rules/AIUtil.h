#pragma once
// AIUtil: the card rules and the computer players, as static functions over card ranges.
//
// A range is a begin and end pointer into a list of card codes. The rule half of the class
// (values, order, classification, comparison) is defined in rules/ and depends on nothing;
// the player half (leads, answers, hints) is defined in ai/, which links the rules. Code that
// links only the rules library may call only the rule half.

#include "rules/Card.h"
#include "rules/HandType.h"
#include "rules/PokeList.h"

class Person;

class AIUtil {
public:
    AIUtil() = delete;

    // ---- Card rules (rules/AIUtil.cpp) -------------------------------------------------

    // Poke value of one card: three..ace 3..14, two 15, small joker 16, big joker 17.
    static int getPokeValue(int code) { return code == 52 ? 16 : code == 53 ? 17 : code / 4 + 3; }
    // Sorts the range in place into hand order (descending card code).
    static void sort(int* begin, int* end);
    // True when the range is a descending run of consecutive values below the two.
    static bool shunzi(const int* begin, const int* end);
    // Number of cards in the range with the same poke value as the card `code`.
    static int getPokeCount(const int* begin, const int* end, int code);
    // Hand type code of a range in hand order.
    static int getPokeType(const int* begin, const int* end);
    // Ranking value of a play whose type is known; 0 for a type that is not ranked.
    static int getPokeTypeValue(const int* begin, const int* end, int type);
    static int getPokeTypeValue(const PokeList& cards, int type) {
        return getPokeTypeValue(cards.begin(), cards.end(), type);
    }
    // True when the play `lhs` beats the play `rhs` standing on the table.
    static bool compare(const Card* lhs, const Card* rhs);

    // ---- Leading play (ai/) -----------------------------------------------------------

    // The computer lead of a seat; `up` plays just before it, `down` just after, `boss` is
    // the landlord's seat id.
    static PokeList outCardByItsself(const int* begin, const int* end, const Person* up,
                                     const Person* down, int boss);
    // The lead the hint suggests to the human.
    static PokeList outCardByItsself(const int* begin, const int* end);
    // The lead picked for the human's slide selection.
    static PokeList outCardByItsselect(const int* begin, const int* end);

    // ---- Following play (ai/) ---------------------------------------------------------

    // The computer answer to `last`; empty means pass. `seats` holds the three seats by id.
    static PokeList findTheRightCard(const Card* last, const int* begin, const int* end,
                                     const Person* up, const Person* down, int boss,
                                     const Person* seats);
    // The answer search with an urgency (may bomb at random, reading the clock).
    static PokeList findBigThanCardSimple2(const Card* last, const int* begin, const int* end,
                                           int urgency);
    // The highest single or pair of the hand with its runs broken, if it beats `last`.
    static PokeList findPairsOrSingle(const Card* last, const int* begin, const int* end);

    // ---- Hint search (ai/) ------------------------------------------------------------

    static PokeList findBigThanCardSimple2(const Card* toBeat, const int* begin, const int* end);
    static PokeList findStraightSimple(const Card* toBeat, const int* begin, const int* end);
    static PokeList findThreePlusTwo(const Card* toBeat, const int* begin, const int* end);
    static bool noBigCard(const Card* toBeat, const int* begin, const int* end);
    // Completes one tapped card while following (`toBeat` not null).
    static PokeList getTiShiPoker(const Card* toBeat, const int* begin, const int* end, int tapped);
    // Completes two tapped cards into a straight; `toBeat` null when leading.
    static PokeList getDanShunPoker(const Card* toBeat, const int* begin, const int* end, int a,
                                    int b);
};
