#pragma once
// "Play this deal again": a new game at the table with a kept game's deal and first bidder,
// the shuffle bypassed and nothing else changed; it is played, settled and kept like any game,
// marked as a deal dealt again.

#include <string>
#include <vector>

namespace review {

// Brings the table in (from the home screen, creating it the first time) and deals `deck`
// (the 54 codes in dealing order) with `firstBidder` to bid first. False, with the reason,
// when the table cannot take a new deal now: a game is in progress or its result is shown, or
// the profile held a game in progress, which is put back instead.
[[nodiscard]] bool dealAgain(const std::vector<int>& deck, int firstBidder, std::string* why);

}  // namespace review
