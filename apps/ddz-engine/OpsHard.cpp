// Ops over the hard computer player: its play from a seat's view, and its bid.

#include <cstdint>
#include <string>
#include <vector>

#include "ai/hard/HardPlayer.h"
#include "ai/hard/SeatView.h"
#include "apps/ddz-engine/Ops.h"
#include "apps/ddz-engine/ViewRequest.h"

namespace console {

namespace {

// The most events a game can have: every play is followed by at most two passes.
constexpr std::size_t kMaxEvents = 3 * 54;

}  // namespace

// An absent seed counts as 0, so such requests all share one seed. A negative one wraps to the
// unsigned range: -1 becomes 2^64 - 1.
bool readSeed(Request& req, uint64_t& seed) {
    int64_t value = 0;
    bool present = false;
    if (!req.optionalInt64("seed", value, present)) return false;
    seed = present ? static_cast<uint64_t>(value) : 0;
    return true;
}

// Leaves `out` untouched when the field is absent, so the caller's budget keeps its default. An
// explicit 0 is refused rather than read as the default.
bool readPlayouts(Request& req, int& out) {
    int value = 0;
    bool present = false;
    if (!req.optionalInt32("playouts", value, present)) return false;
    if (!present) return true;
    if (value < 1 || value > kMaxPlayouts)
        return req.fail("field \"playouts\" must be 1.." + std::to_string(kMaxPlayouts));
    out = value;
    return true;
}

// Builds the view by replaying the history. Empty means a field was bad and the request already
// holds the error, so callers just return.
std::optional<hard::SeatView> readSeatView(Request& req) {
    int seat = 0, landlord = 0, multiple = 1;
    bool hasMultiple = false;
    PokeList hand, bottom;
    std::vector<PokeList> history;
    if (!req.int32("seat", seat) || !req.int32("landlord", landlord) || !req.hand("hand", hand) ||
        !req.cards("bottom", bottom) || !req.cardLists("history", history, kMaxEvents) ||
        !req.optionalInt32("multiple", multiple, hasMultiple))
        return std::nullopt;
    // Must come before showBottom, which gets a bare pointer and no length.
    if (bottom.size() != 3) {
        req.fail("field \"bottom\" must hold exactly three cards, not " + std::to_string(bottom.size()));
        return std::nullopt;
    }
    if (seat < 0 || seat > 2 || landlord < 0 || landlord > 2) {
        req.fail(seat < 0 || seat > 2 ? "field \"seat\" must be 0, 1 or 2" : "field \"landlord\" must be 0, 1 or 2");
        return std::nullopt;
    }
    hard::SeatView view(seat, landlord, hand);
    view.showBottom(bottom.data());
    // Without the field the view keeps its own base multiple.
    if (hasMultiple) view.setBaseMultiple(multiple);
    // The history names no seats, so they are counted from the landlord, who leads. With landlord
    // 2 the events belong to seats 2, 0, 1, 2 and so on.
    int mover = landlord;
    for (const PokeList& cards : history) {
        if (cards.empty())
            view.addPass(mover);
        else
            view.addPlay(mover, cards);
        mover = (mover + 1) % 3;
    }
    // Runs last because it judges the whole view, with the bottom cards and every event in place.
    const std::string wrong = view.check();
    if (!wrong.empty()) {
        req.fail("bad view: " + wrong);
        return std::nullopt;
    }
    return view;
}

// Fills the caller's view in place; after false it may be partly filled and must not be used.
bool readBidView(Request& req, hard::BidView& view) {
    if (!req.hand("hand", view.hand) || !req.int32("highest", view.highestBid)) return false;
    if (view.hand.size() != 17)
        return req.fail("field \"hand\" must hold the 17 dealt cards, not " + std::to_string(view.hand.size()));
    if (view.highestBid < 0 || view.highestBid > 3) return req.fail("field \"highest\" must be 0..3");
    return true;
}

namespace {

// The view's fields, "seed"? and "playouts"? (playouts per decision).
void hardPlay(Request& req, Reply& reply) {
    const std::optional<hard::SeatView> view = readSeatView(req);
    uint64_t seed = 0;
    hard::Budget budget;
    // The order matters: `view` is tested before it is dereferenced, and the first bad field ends
    // the reading, so its error is the one answered.
    if (!view || !readSeed(req, seed) || !readPlayouts(req, budget.playouts)) return;
    reply.cards("play", hard::decidePlay(*view, seed, budget));
}

// {"hand" (17 cards), "highest" (0..3), "seed"?, "playouts"? (deals of the estimate)}
void hardBid(Request& req, Reply& reply) {
    hard::BidView view;
    uint64_t seed = 0;
    hard::Budget budget;
    // The same "playouts" field sets the number of deals here, not the playouts of a play.
    if (!readBidView(req, view) || !readSeed(req, seed) || !readPlayouts(req, budget.bidDeals)) return;
    reply.integer("bid", hard::decideBid(view, seed, budget));
}

constexpr Op kOps[] = {
    {"hardPlay", hardPlay},
    {"hardBid", hardBid},
};

}  // namespace

std::span<const Op> hardOps() { return kOps; }

}  // namespace console
