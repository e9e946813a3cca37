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

}  // namespace hard
