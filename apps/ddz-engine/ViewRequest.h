#pragma once
// The fields the hard and the expert players' ops share: a seat's view of a game in progress,
// the bidding view, the seed and the playout budget.

#include <cstdint>
#include <optional>

#include "ai/hard/SeatView.h"
#include "apps/ddz-engine/Request.h"

namespace console {

// {"seat", "landlord", "hand", "bottom", "history", "multiple"?}: the history lists every play
// and pass since the landlord's first lead, in turn order from the landlord, a pass as an
// empty list. Empty, with the request's error recorded, unless a game could give the view.
[[nodiscard]] std::optional<hard::SeatView> readSeatView(Request& req);
// {"hand" (the 17 dealt cards), "highest" (0..3)}.
[[nodiscard]] bool readBidView(Request& req, hard::BidView& view);
// "seed"?: any 64-bit integer, 0 when absent.
[[nodiscard]] bool readSeed(Request& req, uint64_t& seed);
// "playouts"?: 1..kMaxPlayouts; `out` is left alone when absent.
inline constexpr int kMaxPlayouts = 1000000;
[[nodiscard]] bool readPlayouts(Request& req, int& out);

}  // namespace console
