#pragma once
// Pieces shared by the computer players' answer search and the human's hint search. Both
// look for a play of the same type that beats the play on the table, and most of their rows
// are the same; they differ in how the hand is analysed and in the bomb fallback.
//
// Every function reads an analyser that has already analysed a sorted copy of the hand.

#include "ai/Person.h"
#include "ai/AIUtil.h"
#include "rules/AnalyzePoke.h"
#include "rules/Card.h"
#include "rules/HandType.h"

namespace ai {

// What an answer must beat: the hand type, the ranking value and the number of cards.
struct Target {
    int type = HandType::Invalid;
    int value = 0;
    int size = 0;
};
Target targetOf(const Card& play);

inline int valueOf(int code) { return AIUtil::getPokeValue(code); }
// True when the card `code` is strictly stronger than the value `v`.
inline bool beats(int code, int v) { return valueOf(code) > v; }

// The first (lowest) entry whose top card beats `v`; -1 when none.
int firstBeating(const ComboList& list, int v);
// `play` re-sorted into hand order.
PokeList inHandOrder(PokeList play);
// The first `count` cards of `from` appended to `to`.
void appendFirst(PokeList& to, const PokeList& from, int count);
// The first card of the sorted hand whose value differs from `v`; -1 when none.
int highestOtherThan(const PokeList& hand, int v);
// How many cards at the front of the sorted hand form the rocket and the bomb of twos.
int rocketAndTwosSkip(const AnalyzePoke& a);

// Same-type rows of both searches.
PokeList straightAnswer(const ComboList& straights, const Target& t);
PokeList pairStraightAnswer(const ComboList& pairStraights, const Target& t);
PokeList tripleStraightAnswer(const ComboList& tripleStraights, const Target& t);
PokeList bombAnswer(const ComboList& bombs, int v);
PokeList tripleWithPairAnswer(const AnalyzePoke& a, const Target& t, int handSize);

// The answer search of the computer players over a full analysis of `hand`, with urgency
// `urgency` (may draw from the random generator, seeded from the clock).
PokeList answerSearch(const Target& t, const AnalyzePoke& a, const PokeList& hand, int urgency);

// Where the bomb step's random draw comes from. By default it is the process-wide generator,
// freshly seeded from the clock. A thread may install its own source for the games it plays
// (playouts, the arena), so that they are reproducible and threads share no generator;
// `draw(state)` returns a non-negative number. A null draw restores the default. Returns the
// source that was installed before.
using BombDraw = long (*)(void* state);
struct BombSource {
    BombDraw draw = nullptr;
    void* state = nullptr;
};
BombSource setThreadBombDraw(BombSource source);

// A seat seen through a possibly null pointer: no seat has id -1 and no cards.
inline int seatId(const Person* p) { return p ? p->id : -1; }
inline int seatCount(const Person* p) { return p ? p->count() : 0; }

}  // namespace ai
