#pragma once
// Possible deals of the cards a seat cannot see, for the hard and the expert players.
//
// A deal gives the other two seats their card counts from the unseen cards, the landlord the
// bottom cards it still holds, and keeps to what the passes showed: the normal way to answer
// a single is the lowest card that beats it, so an opponent that passed on a single held no
// higher card then (apart from the rocket and a bomb of twos, which a player keeps). A deal
// that breaks that is drawn again, a few times at most.

#include <vector>

#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "ai/hard/SeatView.h"

namespace hard {

// One opponent's pass on a single: the single's value and the cards the seat laid after it.
struct PassedSingle {
    int seat;
    int value;
    PokeList laidLater;
};

// The passes of the view that tell something of a hand.
[[nodiscard]] std::vector<PassedSingle> passedSingles(const SeatView& v);
// True when `hand` (a seat's cards now) could have passed as `p` says.
[[nodiscard]] bool consistent(const PassedSingle& p, const PokeList& hand);

class Dealer {
public:
    // The view must outlive the dealer. Without `readPasses` every deal of the counts is as
    // likely as any other.
    explicit Dealer(const SeatView& v, bool readPasses = true);

    // The game as one possible deal, the view's seat to move, every hand sorted.
    [[nodiscard]] Game deal(Rng& rng) const;

private:
    [[nodiscard]] Game dealOnce(Rng& rng) const;

    const SeatView& m_view;
    CardSet m_pool;
    PokeList m_known;
    std::vector<PassedSingle> m_passes;
};

// Deals for the estimate of a hand as landlord, before the bidding: the 37 cards the bidder
// cannot see, the first 3 to it (the bottom) and the others to seats 1 and 2 in turn. Each
// deal shuffles on from the one before.
class BidDealer {
public:
    // `hand`: the 17 dealt cards.
    explicit BidDealer(const PokeList& hand);

    // The next deal: seat 0 the landlord and to lead, every hand sorted.
    [[nodiscard]] Game deal(Rng& rng);

private:
    PokeList m_hand;
    int m_rest[37];
    int m_size = 0;
};

}  // namespace hard
