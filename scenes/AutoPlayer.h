#pragma once
// Seat 0 played by the computer ("let the computer play for me"): between two frames it looks
// at what the table shows to seat 0 and presses the buttons a player would, through the same
// touches, with the policy of the self-play log:
//  - bidding: one more than the highest bid when the hand holds the rocket or a bomb (four of
//    one rank, twos included), else no bid;
//  - playing: hint, then play when the hint raised cards (the hint passes by itself when
//    nothing beats);
//  - after a game: continue on the result dialog, then ready (the first ready too).
// A table that refuses what seat 0 presses and leaves it no other move is a stall, reported as
// an error rather than waited on.

#include <string>

#include "rules/PokeList.h"

class GameMain;
struct GameResult;

namespace engine {
class Node;
}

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
    explicit AutoPlayer(GameMain& table);

    // Whether to press ready when the table offers it; a run that has played its games stops
    // there (continue on the result dialog is always pressed).
    void setStartGames(bool on) { m_startGames = on; }

    // Presses what is shown to seat 0 now, up to a few presses in a row. False on a stall,
    // with the reason in error().
    bool act();
    const std::string& error() const { return m_error; }

    // Taps the centre of a node as a finger would; false for a missing node.
    static bool tap(engine::Node* node);
    static bool shown(engine::Node* node);

private:
    bool bid();
    bool play();
    bool fail(const char* what);

    GameMain& m_table;
    engine::Node* m_ready;
    engine::Node* m_noBid;
    engine::Node* m_hint;
    engine::Node* m_play;
    bool m_startGames = true;
    std::string m_error;
};
