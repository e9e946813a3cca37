#pragma once
// The console's ops. Each op reads its fields through the Request and, only when every field
// is good, runs the game function and writes its answer members; on a bad field it writes
// nothing and the console answers with the request's error.

#include <span>
#include <string_view>

#include "apps/ddz-engine/Reply.h"
#include "apps/ddz-engine/Request.h"

namespace console {

using OpFunction = void (*)(Request&, Reply&);

struct Op {
    std::string_view name;
    OpFunction run;
};

// value, sort, classify, compare, analyze, lastTypeEq: the card rules.
std::span<const Op> rulesOps();
// minType, lead, hintLead, selectLead, follow, answer, breakRuns, hint, hintStraight,
// hintThreePlusTwo, cannotBeat, tapOne, tapTwo: the computer players and hint searches.
std::span<const Op> playerOps();
// hardPlay, hardBid: the hard computer player, from what one seat may know.
std::span<const Op> hardOps();
// expertPlay, expertBid: the expert computer player, from the same view.
std::span<const Op> expertOps();
// solve: the exact solver, over positions with every hand known.
std::span<const Op> solverOps();
// puzzle, dailyPuzzle, analyse: the endgame puzzles and the review of a finished game.
std::span<const Op> puzzleOps();

}  // namespace console
