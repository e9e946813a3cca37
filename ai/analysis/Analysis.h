#pragma once
// The review of a finished game: for each decision of one seat (the human's, seat 0), how the
// game stood for its side after it, and where it threw a win away.
//
// Once every hand together holds few enough cards (Options::solveCards), the exact solver
// judges each decision: the position before it and after it are won or lost for the seat's
// side under best play by everyone. A decision that turns a won position into a lost one is
// marked, with a play that would have kept the win:
//  - a blunder, when the side already stood won at the seat's previous judged decision (or
//    this is the first one judged);
//  - a missed win, when the side stood lost after its previous judged decision and an
//    opponent's mistake since had handed it a win, which this decision gave back.
// Before that point an Estimator gives the side's chance to win after each decision (the
// hard player's playout estimate by default), for the graph across the game.
//
// Everything is deterministic: the same record, estimator seed and options give the same
// analysis on every machine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/analysis/Estimate.h"
#include "ai/analysis/Record.h"
#include "rules/PokeList.h"

namespace analysis {

enum class Mark { None, Blunder, MissedWin };

// One decision of the seat: a play or a pass.
struct Step {
    std::size_t at = 0;     // its index in Record::plays
    PokeList play;          // as recorded; empty for a pass
    int cardsLeft = 0;      // in all three hands before it
    bool exact = false;     // the solver judged the positions before and after it
    bool wonBefore = false; // with exact: the side won under best play before the decision
    bool wonAfter = false;  // with exact: ... and after it
    Mark mark = Mark::None;
    PokeList better;        // with a mark: a play that kept the win (the solver's)
    // The side's chance to win after the decision: 0 or 1 when exact or when the decision
    // ended the game, else the estimator's.
    double chance = 0;
};

struct Options {
    int seat = 0;                     // whose decisions are reviewed
    int solveCards = 30;              // judge exactly once the hands hold this many cards or fewer
    uint64_t maxNodes = 2'000'000;    // positions one exact judgement may search; beyond, estimate
    int tableBits = 18;               // the solver's table, 2^bits entries of 16 bytes (4 MiB)
};

struct Analysis {
    std::string error;        // empty, or why the record was refused (check())
    std::vector<Step> steps;  // the seat's decisions in the order played
    std::string estimator;    // the name of the estimate behind the chances before the solver's reach
    uint64_t nodes = 0;       // positions the solver searched
};

// `estimator` gives the chances before the solver's reach; it is asked only there.
[[nodiscard]] Analysis analyse(const Record& record, Estimator& estimator, const Options& options = {});

}  // namespace analysis
