#include "ai/hard/Choice.h"

#include <algorithm>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace hard {

bool isBombOrRocket(const PokeList& play) {
    if (play.size() != 2 && play.size() != 4) return false;
    const int type = AIUtil::getPokeType(play.begin(), play.end());
    return type == HandType::Bomb || type == HandType::Rocket;
}

namespace {

// Lower is better among plays that win as often.
int controlRank(const SeatView& view, const PokeList& play) {
    const Card* toBeat = view.toBeat();
    const bool bomb = isBombOrRocket(play);
    if (!toBeat) {
        // A lead: keep the bombs; otherwise the more cards the better, since every card laid
        // on a lead is a card that need not win a circle of its own later.
        return bomb ? 100 : 20 - play.size();
    }
    const bool partner = toBeat->personID != view.landlord() && view.seat() != view.landlord();
    if (partner) return play.empty() ? 0 : bomb ? 100 : 1;
    // Over an opponent: an answer takes the lead, a pass keeps the cards, a bomb comes last.
    if (play.empty()) return 1;
    return bomb ? 100 : 0;
}

}  // namespace

std::vector<int> ranked(const SeatView& view, const std::vector<PokeList>& candidates,
                        const std::vector<Tally>& tallies) {
    const int n = static_cast<int>(candidates.size());
    std::vector<int> order(n), rank(n);
    for (int c = 0; c < n; ++c) {
        order[c] = c;
        rank[c] = controlRank(view, candidates[c]);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (tallies[a].wins != tallies[b].wins) return tallies[a].wins > tallies[b].wins;
        if (rank[a] != rank[b]) return rank[a] < rank[b];
        return tallies[a].points > tallies[b].points;
    });
    return order;
}

int choose(const SeatView& view, const std::vector<PokeList>& candidates, const std::vector<Tally>& tallies) {
    if (candidates.empty()) return -1;
    return ranked(view, candidates, tallies)[0];
}

}  // namespace hard
