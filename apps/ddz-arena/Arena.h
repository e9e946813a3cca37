#pragma once
// The arena: two players (normal, hard, expert or random) over duplicate deals. Each deal is played
// twice with the roles swapped: A as the landlord against B in both farmer seats, then B as
// the landlord against A. There is no bidding: the landlord is dealt the 20 cards.
//
// Every deal is reproducible from the seed and its number alone, so the figures do not depend
// on how many threads play them.

#include <cstdint>
#include <string>
#include <vector>

namespace arena {

enum class Kind { Normal, Hard, Expert, Random };
// "normal", "hard", "expert" or "random"; false for anything else.
bool parseKind(const std::string& text, Kind* kind);
const char* kindName(Kind kind);

// A player and, for hard and expert, its playouts per decision (0: the player's default).
struct Player {
    Player(Kind k, int n = 0) : kind(k), playouts(n) {}  // NOLINT: a kind alone is a player
    Kind kind;
    int playouts;
};

// One game as A saw it.
struct GameOutcome {
    bool won = false;
    int points = 0;  // A's side: +2 or -2, doubled per bomb and rocket
};

struct DealOutcome {
    GameOutcome asLandlord;  // A held the 20 cards
    GameOutcome asFarmers;   // A held both farmer seats
    bool ok = true;          // false if a player made an illegal play or a game never ended
};

// Plays deal `index` of `seed` both ways.
DealOutcome playDeal(const Player& a, const Player& b, uint64_t seed, uint64_t index);

// Mean and 95 % half-interval.
struct Estimate {
    double mean = 0;
    double half = 0;
};
Estimate estimate(const std::vector<double>& xs);

// The report lines for A: per role, then the closing line
// "A vs B: WP 0.573 ± 0.010, ADP +0.41 ± 0.05 over 10000 deals".
std::vector<std::string> report(Kind a, Kind b, const std::vector<DealOutcome>& deals);

}  // namespace arena
