// Ops over the expert computer player: its play from a seat's view, and its bid. The fields
// are the hard player's (see ViewRequest.h).

#include <cstdint>
#include <optional>

#include "ai/expert/ExpertPlayer.h"
#include "apps/ddz-engine/Ops.h"
#include "apps/ddz-engine/ViewRequest.h"

namespace console {
namespace {

void expertPlay(Request& req, Reply& reply) {
    const std::optional<hard::SeatView> view = readSeatView(req);
    uint64_t seed = 0;
    expert::Budget budget;
    if (!view || !readSeed(req, seed) || !readPlayouts(req, budget.playouts)) return;
    reply.cards("play", expert::decidePlay(*view, seed, budget));
}

void expertBid(Request& req, Reply& reply) {
    hard::BidView view;
    uint64_t seed = 0;
    expert::Budget budget;
    if (!readBidView(req, view) || !readSeed(req, seed) || !readPlayouts(req, budget.bidDeals)) return;
    reply.integer("bid", expert::decideBid(view, seed, budget));
}

constexpr Op kOps[] = {
    {"expertPlay", expertPlay},
    {"expertBid", expertBid},
};

}  // namespace

std::span<const Op> expertOps() { return kOps; }

}  // namespace console
