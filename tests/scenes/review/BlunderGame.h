#pragma once
// A game the review knows to hold one blunder: the normal players in every seat until the
// hands hold `reach` cards or fewer, then the solver's best play everywhere but at one decision
// of the player (seat 0), who throws a won endgame away. Given as the review keeps games.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "ai/analysis/Record.h"
#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "ai/puzzle/Oracle.h"
#include "scenes/ReviewRecords.h"

namespace reviewtest {

struct BlunderGame {
    analysis::Record record;
    std::size_t blunder = 0;  // the index in record.plays of the player's losing play
    review::Game game;
};

inline int cardsIn(const solver::Position& p) { return p.hands[0].size() + p.hands[1].size() + p.hands[2].size(); }

// The record as the review keeps a game: the deal, a bid of 3 by the landlord, the plays.
inline review::Game keptGame(const analysis::Record& r) {
    review::Game g;
    g.number = 1;
    auto event = [&](review::Kind kind, int seat) -> review::Event& {
        review::Event& e = g.events.emplace_back();
        e.kind = kind;
        e.seat = seat;
        e.time = 1700000000 + static_cast<int64_t>(g.events.size());
        return e;
    };
    event(review::Kind::Game, -1);
    event(review::Kind::Deck, -1).cards.assign(r.deck, r.deck + 54);
    event(review::Kind::BidStart, r.landlord);
    review::Event& bid = event(review::Kind::Bid, r.landlord);
    bid.bid = bid.effective = 3;
    review::Event& boss = event(review::Kind::Boss, r.landlord);
    boss.baseScore = 3;
    boss.cards.assign(r.deck + 51, r.deck + 54);
    const std::vector<solver::Position> at = analysis::replay(r);
    for (std::size_t k = 0; k < r.plays.size(); ++k) {
        const PokeList& play = r.plays[k];
        review::Event& e = event(play.size() == 0 ? review::Kind::Pass : review::Kind::Play, at[k].turn);
        e.cards.assign(play.begin(), play.end());
        e.left = at[k + 1].hands[at[k].turn].size();
    }
    review::Event& end = event(review::Kind::End, -1);
    end.landlordWon = at.back().hands[r.landlord].size() == 0;
    return g;
}

// The first seed from `seed` on whose game takes a blunder.
inline std::optional<BlunderGame> blunderGame(uint64_t seed, int reach) {
    puzzle::Oracle oracle(16);
    for (const uint64_t last = seed + 60; seed < last; ++seed) {
        BlunderGame b;
        b.blunder = SIZE_MAX;
        analysis::Record& r = b.record;
        hard::Rng rng(seed);
        std::iota(r.deck, r.deck + 54, 0);
        for (int i = 53; i > 0; --i) std::swap(r.deck[i], r.deck[rng.below(i + 1)]);
        r.landlord = static_cast<int>(seed % 3);
        hard::Game g = hard::dealGame(r.deck, r.landlord);
        solver::Position p = analysis::replay(r).back();
        while (!g.over() && r.plays.size() < 300) {
            PokeList play;
            if (cardsIn(p) > reach) {
                play = hard::normalPlay(g);
            } else {
                const std::vector<PokeList> winning = oracle.winningPlays(p);
                std::vector<PokeList> losing;
                for (const PokeList& l : solver::legalPlays(p)) {
                    bool wins = false;
                    for (const PokeList& w : winning) wins = wins || puzzle::sameValues(w, l);
                    if (!wins) losing.push_back(l);
                }
                if (p.turn == 0 && !winning.empty() && !losing.empty() && b.blunder == SIZE_MAX) {
                    b.blunder = r.plays.size();
                    play = losing.front();
                } else {
                    play = winning.empty() ? solver::legalPlays(p).front() : winning.front();
                }
            }
            r.plays.push_back(play);
            g.apply(play);
            p = solver::after(p, play);
        }
        if (b.blunder == SIZE_MAX) continue;
        b.game = keptGame(r);
        return b;
    }
    return std::nullopt;
}

}  // namespace reviewtest
