#pragma once
// ReplayGame: a recorded game step by step, as the table showed it. Step 0 is the deal (the
// three hands of 17, the bottom cards aside, the first bidder to bid); each bid, the choice of
// the landlord, each play and each pass is one step after it. For every step the replay knows
// what was on the table once it had happened: the hands, each seat's last play still lying in
// front of it or its bubble (a bid, a pass), whose turn it was, the landlord, the base score,
// the multiple and the bottom cards. The last step of a finished game shows its result.
//
// What the table leaves where is the table's own rule: a seat's play or bubble stays until its
// next turn begins, the bubbles go once the landlord is known and when a circle closes, and a
// bomb or a rocket doubles the multiple (a spring doubles it once more at the end).
//
// The views are worked out once, when the game is loaded; stepping back and forth only reads
// them.

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/ReviewRecords.h"

namespace review {

struct SeatView {
    std::vector<int> hand;    // in hand order (the table's: highest code first)
    std::vector<int> played;  // its last play still on the table, in the table's order
    int talk = -1;            // its bubble: 0 to 3 a bid as it counted, 4 a pass; -1 none
};

struct TableView {
    SeatView seats[3];
    int landlord = -1;
    int baseScore = 0;
    int multiple = 1;
    int bombs = 0;
    int turn = -1;  // whose turn it is; -1 once the game is over
    bool bottomShown = false;
    int bottom[3] = {};
    bool over = false;  // the game has ended: the result below is known
    bool landlordWon = false;
    bool spring = false;
    int64_t time = 0;  // the game clock when the step happened, in whole seconds
};

enum class StepKind { Deal, Bid, Boss, Play, Pass };

struct Step {
    StepKind kind = StepKind::Deal;
    int seat = -1;
    int event = -1;  // the index of its event in the game's events; -1 for the deal
    bool leading = false;          // a play that opened a circle
};

class ReplayGame {
public:
    // Reads `game` (which the replay copies). False, with the reason, when it cannot be
    // replayed: no deal, or a play of cards its seat did not hold.
    [[nodiscard]] bool load(const Game& game, std::string* why);

    const Game& game() const { return m_game; }
    // The number of steps, the deal included; 0 before a load.
    int steps() const { return static_cast<int>(m_steps.size()); }
    int last() const { return steps() - 1; }
    const Step& step(int i) const { return m_steps[static_cast<size_t>(i)]; }
    // The game's event of step `i`, or null (the deal).
    const Event* eventOf(int i) const {
        const int e = step(i).event;
        return e < 0 ? nullptr : &m_game.events[static_cast<size_t>(e)];
    }
    const TableView& view(int i) const { return m_views[static_cast<size_t>(i)]; }
    // The deal as dealt, and the seat that bid first (-1 when the game does not say).
    const std::vector<int>& deck() const { return m_deck; }
    int firstBidder() const { return m_firstBidder; }

private:
    Game m_game;
    std::vector<int> m_deck;
    int m_firstBidder = -1;
    std::vector<Step> m_steps;
    std::vector<TableView> m_views;
};

}  // namespace review
