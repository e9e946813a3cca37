// Ops over the hard computer player: its play from a seat's view, and its bid.

#include <cstdint>
#include <string>
#include <vector>

#include "ai/hard/HardPlayer.h"
#include "ai/hard/SeatView.h"
#include "apps/ddz-engine/Ops.h"

namespace console {
namespace {

// The most events a game can have: every play is followed by at most two passes.
constexpr std::size_t kMaxEvents = 3 * 54;

bool seedOf(Request& req, uint64_t& seed) {
    int64_t value = 0;
    bool present = false;
    if (!req.optionalInt64("seed", value, present)) return false;
    seed = present ? static_cast<uint64_t>(value) : 0;
    return true;
}

// {"seat", "landlord", "hand", "bottom", "history", "multiple"?, "seed"?}: the history lists
// every play and pass since the landlord's first lead, in turn order from the landlord, a
// pass as an empty list.
void hardPlay(Request& req, Reply& reply) {
    int seat = 0, landlord = 0, multiple = 1;
    bool hasMultiple = false;
    PokeList hand, bottom;
    std::vector<PokeList> history;
    uint64_t seed = 0;
    if (!req.int32("seat", seat) || !req.int32("landlord", landlord) || !req.hand("hand", hand) ||
        !req.cards("bottom", bottom) || !req.cardLists("history", history, kMaxEvents) ||
        !req.optionalInt32("multiple", multiple, hasMultiple) || !seedOf(req, seed))
        return;
    if (bottom.size() != 3) {
        req.fail("field \"bottom\" must hold exactly three cards, not " + std::to_string(bottom.size()));
        return;
    }
    if (seat < 0 || seat > 2 || landlord < 0 || landlord > 2) {
        req.fail(seat < 0 || seat > 2 ? "field \"seat\" must be 0, 1 or 2" : "field \"landlord\" must be 0, 1 or 2");
        return;
    }
    hard::SeatView view(seat, landlord, hand);
    view.showBottom(bottom.data());
    if (hasMultiple) view.setBaseMultiple(multiple);
    int mover = landlord;
    for (const PokeList& cards : history) {
        if (cards.empty())
            view.addPass(mover);
        else
            view.addPlay(mover, cards);
        mover = (mover + 1) % 3;
    }
    const std::string wrong = view.check();
    if (!wrong.empty()) {
        req.fail("bad view: " + wrong);
        return;
    }
    reply.cards("play", hard::decidePlay(view, seed));
}

// {"hand" (17 cards), "highest" (0..3), "seed"?}
void hardBid(Request& req, Reply& reply) {
    hard::BidView view;
    uint64_t seed = 0;
    if (!req.hand("hand", view.hand) || !req.int32("highest", view.highestBid) || !seedOf(req, seed)) return;
    if (view.hand.size() != 17) {
        req.fail("field \"hand\" must hold the 17 dealt cards, not " + std::to_string(view.hand.size()));
        return;
    }
    if (view.highestBid < 0 || view.highestBid > 3) {
        req.fail("field \"highest\" must be 0..3");
        return;
    }
    reply.integer("bid", hard::decideBid(view, seed));
}

constexpr Op kOps[] = {
    {"hardPlay", hardPlay},
    {"hardBid", hardBid},
};

}  // namespace

std::span<const Op> hardOps() { return kOps; }

}  // namespace console
