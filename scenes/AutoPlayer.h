#pragma once
// Seat 0 played by the computer. Between two frames it looks at what the table shows to seat 0
// and presses the buttons a player would, with one of two policies:
//
// Hint, the policy of the self-play log (scripts' "autoplay", ddz-selfplay, the tests), through
// the same touches:
//  - bidding: one more than the highest bid when the hand holds the rocket or a bomb (four of
//    one rank, twos included), else no bid;
//  - playing: hint, then play when the hint raised cards (the hint passes by itself when
//    nothing beats);
//  - after a game: continue on the result dialog, then ready (the first ready too).
//
// Hard, the player's "let the computer play for me" switch: seat 0 bids and plays as the hard
// computer player decides from seat 0's own view (its hand, the bottom cards, the public record;
// never another seat's cards), so that it does not play over its partner's winning play as the
// hint would. The decision is taken on a worker thread as the turn comes (as the hard seats of
// the table think, table/HardSeats.h); act() never waits for it: while it runs, act() presses
// nothing and thinking() says so, and the frame after it is ready the decision goes in through
// the handlers the buttons call (the bid button, play, pass).
//
// A table that refuses what seat 0 presses and leaves it no other move is a stall, reported as
// an error rather than waited on.

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "rules/PokeList.h"

class GameMain;
struct GameResult;

namespace engine {
class Node;
}
namespace hard {
class SeatView;
struct BidView;
}  // namespace hard

// Seat 0's bid for a hand when `highest` is the highest bid so far.
int autoPlayBid(const PokeList& hand, int highest);

// Counts over the games a run played.
struct PlaySummary {
    int games = 0;
    int seat0Wins = 0;
    int landlordWins = 0;
    int springs = 0;
    int bombs = 0;

    // Adds one ended game.
    void count(const GameResult& result);
};

class AutoPlayer {
public:
    enum class Policy { Hint, Hard };
    // The hard policy's decisions; by default the hard computer player's (hard::decidePlay,
    // hard::decideBid). They run on a worker thread with their own copy of the view.
    using PlayDecider = std::function<PokeList(const hard::SeatView& view, uint64_t seed)>;
    using BidDecider = std::function<int(const hard::BidView& view, uint64_t seed)>;

    explicit AutoPlayer(GameMain& table, Policy policy = Policy::Hint);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    Policy policy() const { return m_policy; }
    void setDeciders(PlayDecider play, BidDecider bid);

    // Whether to press ready when the table offers it; a run that has played its games stops
    // there (continue on the result dialog is always pressed).
    void setStartGames(bool on) { m_startGames = on; }

    // Presses what is shown to seat 0 now, up to a few presses in a row. False on a stall,
    // with the reason in error().
    bool act();
    const std::string& error() const { return m_error; }
    // A hard decision for the turn shown is still being taken: call act() again next frame.
    bool thinking() const { return m_thinking; }

    // Taps the centre of a node as a finger would; false for a missing node.
    static bool tap(engine::Node* node);
    static bool shown(engine::Node* node);

private:
    // One decision of the hard policy: which turn it is for, and what it came to.
    struct Turn {
        int deal = -1;
        int state = 0;
        size_t moment = 0;  // the highest bid while bidding, the length of the record in play
        friend bool operator==(const Turn&, const Turn&) = default;
    };
    struct Decision {
        int bid = 0;
        PokeList play;
    };

    bool bid();
    bool play();
    bool hardBid();
    bool hardPlay();
    // The decision for `turn` when it is ready; starts it (dropping any other) when none is
    // running for that turn. False while it runs.
    bool decided(const Turn& turn, const std::function<Decision()>& decide, Decision* out);
    bool fail(const char* what);

    GameMain& m_table;
    Policy m_policy;
    engine::Node* m_ready;
    engine::Node* m_noBid;
    engine::Node* m_hint;
    engine::Node* m_play;
    bool m_startGames = true;
    std::string m_error;

    PlayDecider m_decidePlay;
    BidDecider m_decideBid;
    Turn m_turn;
    std::future<Decision> m_decision;
    // Decisions dropped while still running; released once done, so that dropping never waits.
    std::vector<std::future<Decision>> m_dropped;
    bool m_thinking = false;
};
