#pragma once
// The games the review screens read: a game as the game log tells it (docs/selfplay.md: the
// deal, the bidding, every play and pass with its seat, the end), with the date it was dealt,
// the computer level and whether its deal was one dealt again, and where the review finds them.
//
// The events keep the game log's own fields, so that a game can be compared with its log line
// by line. Until the profile keeps its games, the review keeps those played in this run
// (ReviewKeeper); the screens only ever read them through loadGames().

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "table/TableGame.h"

namespace review {

// The number of games the review keeps and lists.
inline constexpr size_t kKept = 500;

enum class Kind { Game, Deck, BidStart, Bid, Boss, Play, Pass, Prop, End };

// One line of the game log, with the fields of its kind (the others stay at their defaults).
struct Event {
    Kind kind = Kind::Game;
    int seat = -1;
    int64_t time = 0;
    std::vector<int> cards;  // deck: the 54 codes; boss: the three bottom cards; play: as laid
    int index = 0;           // game
    int bid = 0;             // bid: as asked, and as it counts
    int effective = 0;
    int baseScore = 0;  // boss
    int type = 0;       // play
    int value = 0;
    int left = 0;
    int prop = -1;             // prop
    bool landlordWon = false;  // end
    bool spring = false;
    int multiple = 0;
    int bombs = 0;
    int result[7] = {};
    int64_t score = 0;  // the profile after the game
    int64_t gold = 0;
    int64_t win = 0;
    int64_t lose = 0;
};

struct Header {
    int64_t date = 0;  // when the game was dealt, seconds since the epoch
    int level = 0;     // the computer seats' level at the deal
    bool replay = false;
};

struct Game {
    int64_t number = 0;  // the game's number among those kept
    Header header;
    std::vector<Event> events;  // from the `game` line on

    bool ended() const { return !events.empty() && events.back().kind == Kind::End; }
    // The first event of the kind, or null.
    const Event* find(Kind kind) const;
    // The landlord's seat, or -1 before the bidding ends.
    int landlord() const;
};

struct Loaded {
    std::vector<Game> games;           // oldest first, each one ended
    std::vector<std::string> skipped;  // the games that could not be read, named
};
// The last `last` games kept.
Loaded loadGames(size_t last = kKept);

// Whether seat 0 won the finished game.
bool playerWon(const Game& game);

// Seat 0 (the player) over the games.
struct Statistics {
    int games = 0;
    int wins = 0;
    int landlordGames = 0;
    int landlordWins = 0;
    int farmerGames = 0;
    int farmerWins = 0;
    int bombs = 0;          // bombs and rockets laid, by any seat
    int springs = 0;        // games that ended in a spring or an anti-spring
    int longestStreak = 0;  // most games won in a row
    int currentStreak = 0;
    int64_t bestGame = 0;  // the game that won the most points (0 when none was won)
    int64_t bestDate = 0;
    int bestPoints = 0;

    double landlordWinRate() const { return landlordGames ? double(landlordWins) / landlordGames : 0.0; }
    double farmerWinRate() const { return farmerGames ? double(farmerWins) / farmerGames : 0.0; }
};
Statistics statistics(const std::vector<Game>& games);

// Keeps the games of one table as they are played, the last kKept of them, for the review of
// this run. Set it as (or chain it from) the table's event observer.
class ReviewKeeper final : public TableEvents {
public:
    // The keeper the review reads, or null; the caller owns it and clears it before it goes.
    static void setCurrent(ReviewKeeper* keeper);
    static ReviewKeeper* current();

    void onGame(int64_t time) override;
    void onDeck(const int* cards) override;
    void onBidStart(int seat, int64_t time) override;
    void onBid(int seat, int bid, int effective, int64_t time) override;
    void onBoss(int seat, int baseScore, const int* bottom) override;
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override;
    void onPass(int seat, int64_t time) override;
    void onEnd(const TableGame& table, const GameResult& result) override;

    const std::vector<Game>& games() const { return m_games; }

private:
    Game m_game;
    bool m_open = false;
    int64_t m_numbers = 0;
    std::vector<Game> m_games;
};

}  // namespace review
