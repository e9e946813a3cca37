#pragma once
// Whole games played by the computer players alone, over a reproducible deal: the leads and
// answers of ai/ with none of the table around them. For property tests, golden signatures
// and benchmarks of the computer players; the real game flow lives in table/.

#include <cstdint>

#include "ai/AIUtil.h"
#include "testkit/Hands.h"

namespace testkit {

// One decision of a playout: the seat, the play it had to beat (null when it led), its hand
// before the decision and what it laid (empty for a pass).
struct AiTurn {
    int seat;
    const Card* toBeat;
    const PokeList& hand;
    const PokeList& laid;
    const Seats& seats;
    int boss;
};

inline void removeCards(PokeList& hand, const PokeList& cards) {
    for (int code : cards)
        for (int i = 0; i < hand.size(); ++i)
            if (hand[i] == code) {
                hand.erase(i);
                break;
            }
}

// Deals `seed`, gives the bottom cards to the landlord `boss` and plays until a hand is
// empty. `beforeTurn(seat)` runs before each decision (to move a clock, say) and
// `onTurn(AiTurn)` after it. Returns the winning seat, or -1 if the game ran past
// `maxTurns` (which only a fault in the players can cause).
template <typename Before, typename After>
int playOut(uint64_t seed, int boss, Before beforeTurn, After onTurn, int maxTurns = 400) {
    Seats seats;
    const Deck deck(seed);
    for (int s = 0; s < 3; ++s) seats.hands[s] = deck.seatHand(s);
    const PokeList bottom = deck.bottom();
    seats.hands[boss].append(bottom.begin(), bottom.end());
    seats.hands[boss] = Deck::sorted(seats.hands[boss]);

    Card last;
    bool onTable = false;
    int seat = boss;
    for (int turn = 0; turn < maxTurns; ++turn) {
        if (onTable && last.personID == seat) onTable = false;  // both others passed
        beforeTurn(seat);
        const PokeList& hand = seats.hands[seat];
        const PokeList before = hand;
        const PokeList laid =
            onTable ? AIUtil::findTheRightCard(&last, hand.begin(), hand.end(), seats.up(seat),
                                               seats.down(seat), boss, seats.seat)
                    : AIUtil::outCardByItsself(hand.begin(), hand.end(), seats.up(seat),
                                               seats.down(seat), boss);
        onTurn(AiTurn{seat, onTable ? &last : nullptr, before, laid, seats, boss});
        if (!laid.empty()) {
            removeCards(seats.hands[seat], laid);
            last.setPokes(laid);
            last.setPersonID(seat);
            onTable = true;
            if (seats.hands[seat].empty()) return seat;
        } else if (!onTable) {
            return -1;  // a lead must never be empty
        }
        seat = (seat + 1) % 3;
    }
    return -1;
}

}  // namespace testkit
