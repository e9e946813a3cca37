#pragma once
// The tags of the puzzle screens' nodes: children of the list layer (PuzzleList) and of the
// puzzle layer (PuzzlePlay), for the screens, their tests and the scripts' tap paths
// (docs/script-format.md). A path is written as its tags in order, e.g. tap 20/21.

namespace tags::puzzles {

// The puzzle list.
namespace list {
inline constexpr int Back = 1;
inline constexpr int Daily = 2;       // the day's puzzle; its date, number and stars are on it
inline constexpr int PrevPage = 3;
inline constexpr int NextPage = 4;
inline constexpr int PageText = 5;
inline constexpr int TotalStars = 6;  // "★ 12 / 400"
inline constexpr int Progress = 7;    // the bar and the count while the puzzles are made
inline constexpr int Title = 8;
inline constexpr int Cell0 = 100;     // 100 ... 119: the page's puzzles, in order
inline constexpr int kCellsPerPage = 20;
constexpr int cell(int i) { return Cell0 + i; }
}  // namespace list

// The puzzle being played.
namespace play {
inline constexpr int Back = 1;
inline constexpr int Restart = 2;
inline constexpr int Title = 3;
inline constexpr int Goal = 4;     // who plays for whom, and the fewest plays for two stars
inline constexpr int Status = 5;   // whose turn it is, or what the hint found
inline constexpr int Stars = 6;    // the stars already won on this puzzle
inline constexpr int Pass = 10;
inline constexpr int Reselect = 11;
inline constexpr int Hint = 12;
inline constexpr int Play = 13;
// The result: a panel with its buttons (a path 20/21 ...).
inline constexpr int Result = 20;
inline constexpr int Retry = 21;     // from the start
inline constexpr int LastGood = 22;  // from the last position that was still won
inline constexpr int Next = 23;      // the next puzzle of the list
inline constexpr int ToList = 24;
inline constexpr int ResultStar0 = 25;  // 25, 26
inline constexpr int ResultText = 27;
constexpr int hand(int seat) { return 30 + seat; }
constexpr int played(int seat) { return 40 + seat; }
constexpr int head(int seat) { return 50 + seat; }
constexpr int passBubble(int seat) { return 60 + seat; }
constexpr int seatName(int seat) { return 70 + seat; }
}  // namespace play

}  // namespace tags::puzzles
