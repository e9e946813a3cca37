#pragma once
// A game as the profile keeps it: the lines of the game log (docs/selfplay.md), from the deal
// to the settlement, after one line of its own that says what the log lines do not:
//
//   {"event":"record","format":1,"date":1700000000,"level":0,"replay":false,"props":[6]}
//
// `date` is when the game was dealt (seconds since the epoch, from the game clock), `level` the
// computer seats' level at the deal (0 normal, 1 hard, 2 expert), `replay` whether the deal was a stored
// deal dealt again instead of a shuffle, `props` the props in effect at the deal (5 the card
// counter, 6 the double score, 7 the lucky card that arranged it). A prop used during the game
// is one more log line, {"event":"prop","prop":N,"time":T}, where it happened. The game in
// progress is the same text without its `end` line.
//
// Reading checks every line: its event and fields, their ranges and the order of the events.
// It does not play the game through: whether the plays fit the hands is for the table to judge
// when it puts a game back (table/TableGame.h, resumeGame).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// The format this game writes; a record of another is never read as this one.
inline constexpr int kFormat = 1;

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
    int baseScore = 0;       // boss
    int type = 0;            // play
    int value = 0;
    int left = 0;
    int prop = -1;           // prop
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
    int format = kFormat;
    int64_t date = 0;
    int level = 0;
    bool replay = false;
    std::vector<int> props;
};

// The header's line, with its newline; appendHeaderLine adds it to `out`.
std::string headerLine(const Header& header);
void appendHeaderLine(const Header& header, std::string& out);

struct Game {
    int64_t number = 0;  // the record's number in the profile; 0 for the game in progress
    Header header;
    std::vector<Event> events;  // from the `game` line on
    std::string text;           // the lines as stored

    bool ended() const { return !events.empty() && events.back().kind == Kind::End; }
    // The first event of the kind, or null.
    const Event* find(Kind kind) const;
    // The landlord's seat, or -1 before the bidding ends.
    int landlord() const;
};

enum class ReadProblem { None, Damaged, OtherFormat };

struct [[nodiscard]] ReadResult {
    ReadProblem problem = ReadProblem::None;
    std::string why;  // "line 4: ...", or the format it was written in
    explicit operator bool() const { return problem == ReadProblem::None; }
};

// Reads the text of a record or of a game in progress into `out`.
ReadResult read(std::string_view text, Game& out);

}  // namespace record
