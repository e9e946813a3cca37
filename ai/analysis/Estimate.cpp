/*
 * Estimates a chance by sampling: the public state is rebuilt once from the view, then each deal
 * shuffles the unseen cards into the other two hands and plays the game out. Each deal has its own
 * generator, derived from the seed, the history length and the deal number, so its cards do not
 * depend on the deals before it.
 */
#include "ai/analysis/Estimate.h"

#include <algorithm>

#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "rules/AIUtil.h"

namespace analysis {

namespace {

// The game as the view leaves it, the other seats' hands not dealt yet: who moves, and the
// play standing, from the public history (it starts with the landlord's first lead).
hard::Game publicState(const hard::SeatView& view) {
    hard::Game g;
    g.landlord = view.landlord();
    const std::vector<hard::Event>& h = view.history();
    // Each event is one turn, passes included: landlord 2 and 5 events give (2 + 5) % 3 = seat 1.
    g.toMove = (view.landlord() + static_cast<int>(h.size())) % 3;
    for (const hard::Event& e : h) {
        if (e.cards.empty()) continue;
        g.last.setPokes(e.cards);
        g.last.setPersonID(e.seat);
        g.onTable = true;
    }
    return g;
}

}  // namespace

double PlayoutEstimator::chance(const hard::SeatView& view) {
    const int seat = view.seat();
    const hard::CardSet unseen = view.unseen();
    const PokeList known = view.landlordKnown();
    const hard::Game start = publicState(view);
    const uint64_t seed = hard::mix(m_seed, view.history().size());
    hard::SeededBombDraw bombs(seed);
    int won = 0, played = 0;
    for (int d = 0; d < m_deals; ++d) {
        hard::Rng rng(hard::mix(seed, static_cast<uint64_t>(d)));
        hard::CardSet pool = unseen;
        for (int i = pool.size() - 1; i > 0; --i) {
            const int j = rng.below(i + 1);
            const int x = pool[i];
            pool[i] = pool[j];
            pool[j] = x;
        }
        hard::Game g = start;
        g.hands[seat] = view.hand();
        const int a = (seat + 1) % 3;
        const int b = (seat + 2) % 3;
        // The landlord's known bottom cards are appended after the shuffle, so they come off its
        // quota: 12 cards with 2 known take 10 from the pool.
        int needA = view.count(a) - (a == view.landlord() ? known.size() : 0);
        needA = std::max(0, std::min(needA, pool.size()));
        for (int i = 0; i < pool.size(); ++i) g.hands[i < needA ? a : b].push_back(pool[i]);
        if (seat != view.landlord()) g.hands[view.landlord()].append(known.begin(), known.end());
        for (PokeList& hand : g.hands) AIUtil::sort(hand.begin(), hand.end());
        bombs.reseed(rng.next());
        // An unfinished playout counts in neither total.
        if (!hard::playOutNormal(g)) continue;
        ++played;
        const bool landlordWon = g.winner == g.landlord;
        // For a seat other than the landlord, false == false counts the win, even when its partner
        // finished first.
        if (landlordWon == (seat == g.landlord)) ++won;
    }
    return played ? static_cast<double>(won) / played : 0.0;
}

}  // namespace analysis
