#pragma once
// The records of the games played on the profile, the game in progress, and the statistics the
// records give, in the current settings store (engine::Store::current()).
//
// A game is written as it goes into the store's draft (engine/core/Store.h): every call of
// addToGame is safe from a kill of the process once it returns (not from a crash of the
// system, which may lose the latest lines). At its settlement the whole game becomes a record
// (profile/GameRecord.h) in the settlement's own group of writes, which also ends the draft:
// at any kill the profile holds either the settled game and its record, or neither and the
// game in progress, which the table can put back (TableGame::resumeStoredGame).
//
// At least the last kKept records are kept: once kDroppedAtOnce more have come, the oldest are
// dropped whole down to kKept, in the group that stores the newest (fifty at a time: dropping
// one each game would cost a page of the file at every settlement). A record that cannot be
// read is skipped and named, never a reason to lose the rest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/GameRecord.h"

namespace record {

inline constexpr size_t kKept = 500;
inline constexpr size_t kDroppedAtOnce = 50;

// ---- The game in progress (the table's recorder writes it) -------------------------------------

// A new game: the game in progress before, if any, is dropped (it is never settled).
void startGame();
// Whole lines of the game in progress, each ending in '\n'.
void addToGame(std::string_view lines);
// Stores the finished game's text as the newest record and ends the game in progress with it,
// dropping the oldest records as above, all in one group of writes (the caller's, when called
// inside one). Returns the record's number, 0 when the group refused it.
int64_t storeGame(std::string text);

// The game in progress as stored (its lines), empty when none.
const std::string& gameInProgressText();
bool hasGameInProgress();
// The game in progress, read; false when there is none or it cannot be read (`problem` says
// why, and is empty when there is none).
bool readGameInProgress(Game& out, std::string& problem);
// Drops the game in progress (one that cannot be put back).
void dropGameInProgress();

// ---- The records -----------------------------------------------------------------------------

struct Records {
    std::vector<Game> games;           // oldest first
    std::vector<std::string> skipped;  // "record 17: line 4: ..." for each one that cannot be read
};
// The last `last` records; each one skipped is also named in the log.
Records load(size_t last = kKept);
// How many records are kept.
size_t count();

// ---- Statistics ------------------------------------------------------------------------------

// Seat 0 (the player) over the kept records.
struct Statistics {
    int games = 0;
    int wins = 0;
    int landlordGames = 0;  // games the player was the landlord in
    int landlordWins = 0;
    int farmerGames = 0;
    int farmerWins = 0;
    int bombs = 0;           // bombs and rockets laid, by any seat
    int springs = 0;         // games that ended in a spring or an anti-spring
    int longestStreak = 0;   // most games won in a row
    int currentStreak = 0;   // games won in a row up to the latest
    // The game in which the player won the most points (0 when no game was won).
    int64_t bestGame = 0;
    int64_t bestDate = 0;
    int bestPoints = 0;

    // 0 to 1; 0 when there is no such game.
    double landlordWinRate() const { return landlordGames ? double(landlordWins) / landlordGames : 0.0; }
    double farmerWinRate() const { return farmerGames ? double(farmerWins) / farmerGames : 0.0; }
};
// The statistics of `games` (oldest first; games without their end count nothing).
Statistics statistics(const std::vector<Game>& games);

// Whether seat 0 won the finished game.
bool playerWon(const Game& game);

}  // namespace record
