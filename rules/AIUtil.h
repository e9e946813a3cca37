#pragma once
// AIUtil: the card rules, as functions over card ranges.
//
// A range is a begin and end pointer into a list of card codes. This half of AIUtil (values,
// order, classification, comparison) is the rules library's and depends on nothing. The
// computer players (leads, answers, hints) add their half to the same namespace in
// ai/AIUtil.h, so that both are called AIUtil::... wherever they are used.

#include "rules/Card.h"
#include "rules/HandType.h"
#include "rules/PokeList.h"

namespace AIUtil {

// Poke value of one card: three..ace 3..14, two 15, small joker 16, big joker 17.
inline int getPokeValue(int code) { return code == 52 ? 16 : code == 53 ? 17 : code / 4 + 3; }
// Sorts the range in place into hand order (descending card code).
void sort(int* begin, int* end);
// True when the range is a descending run of consecutive values below the two.
bool shunzi(const int* begin, const int* end);
// Number of cards in the range with the same poke value as the card `code`.
int getPokeCount(const int* begin, const int* end, int code);
// Hand type code of a range in hand order.
int getPokeType(const int* begin, const int* end);
// Ranking value of a play whose type is known; 0 for a type that is not ranked.
int getPokeTypeValue(const int* begin, const int* end, int type);
inline int getPokeTypeValue(const PokeList& cards, int type) {
    return getPokeTypeValue(cards.begin(), cards.end(), type);
}
// True when the play `lhs` beats the play `rhs` standing on the table.
bool compare(const Card* lhs, const Card* rhs);

}  // namespace AIUtil
