#pragma once
// The games the review screens read: the profile's records of the games played
// (profile/GameRecords.h), each the game log's own lines (docs/selfplay.md: the deal, the
// bidding, every play and pass with its seat, the end) with the date it was dealt, the
// computer level and whether its deal was one dealt again. The screens read them through
// loadGames() alone.

#include <cstddef>

#include "profile/GameRecord.h"
#include "profile/GameRecords.h"

namespace review {

using record::Event;
using record::Game;
using record::Header;
using record::Kind;
using record::Statistics;
using record::playerWon;
using record::statistics;

// The number of games the review keeps and lists.
inline constexpr size_t kKept = record::kKept;

struct Loaded {
    std::vector<Game> games;           // oldest first, each one ended
    std::vector<std::string> skipped;  // the games that could not be read, named
};
// The last `last` games kept.
Loaded loadGames(size_t last = kKept);

}  // namespace review
