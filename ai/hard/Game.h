#pragma once
// One game with every hand known, for the playouts of the hard player and for the arena:
// the hands, whose turn it is, the play to beat and what the settlement needs. No timers, no
// screen, no bidding: the landlord holds its 20 cards from the start.

#include <cstdint>
#include <vector>

#include "ai/Search.h"
#include "ai/hard/Rng.h"
#include "ai/hard/SeatView.h"
#include "rules/Card.h"
#include "rules/PokeList.h"

namespace hard {

struct Game {
    PokeList hands[3];
    int landlord = 0;
    int toMove = 0;
    Card last;             // the last play laid; stands while onTable
    bool onTable = false;  // a play stands (a free lead when its owner is to move)
    int baseMultiple = 1;
    int bombs = 0;
    int landlordPlays = 0;
    bool farmersPlayed = false;
    int winner = -1;       // the seat that emptied its hand, -1 while the game runs
    bool record = false;   // keep `history` (the arena does; playouts do not)
    std::vector<Event> history;

    // The play the seat to move must beat, or null for a free lead.
    const Card* toBeat() const { return onTable && last.personID != toMove ? &last : nullptr; }
    bool over() const { return winner >= 0; }
    // Cards in all three hands together.
    int cardsLeft() const { return hands[0].size() + hands[1].size() + hands[2].size(); }
    // Lays `play` for the seat to move (empty: a pass) and moves the turn on.
    void apply(const PokeList& play);
    // The multiple as it stands: the base doubled per bomb and rocket.
    int multiple() const;
    // After the game: the landlord's side's points, +2 or -2 times the multiple, doubled
    // again for a spring or anti-spring when `springs`.
    int landlordPoints(bool springs) const;
    // What `seat` may know now.
    SeatView viewFor(int seat, const PokeList& bottom) const;
};

// Deals a game from `deck` (54 codes): seat s gets entries s, s + 3, ..., the landlord the
// last three too. `bottom` receives those three.
Game dealGame(const int* deck, int landlord, PokeList* bottom = nullptr);

// The game's own computer player (the normal level) for the seat to move in `g`: it reads
// every hand, as it does at the table.
PokeList normalPlay(const Game& g);

// Plays `g` to its end with the normal player in every seat. Returns false if it ran past
// a sane number of turns (only a fault in a player can cause that).
bool playOutNormal(Game& g);
// The same, stopping early once the hands together hold `cardsLeft` cards or fewer: true
// when the game ended or stopped so.
bool playOutNormalUntil(Game& g, int cardsLeft);

// Installs a seeded bomb draw for the normal player on this thread while it lives, so that
// games played here are reproducible; restores what was installed before.
class SeededBombDraw {
public:
    explicit SeededBombDraw(uint64_t seed);
    ~SeededBombDraw();
    SeededBombDraw(const SeededBombDraw&) = delete;
    SeededBombDraw& operator=(const SeededBombDraw&) = delete;
    void reseed(uint64_t seed) { m_rng = Rng(seed); }

private:
    static long draw(void* self);
    Rng m_rng;
    ai::BombSource m_previous;
};

}  // namespace hard
