#include "ai/hard/Choice.h"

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

int choose(const SeatView& view, const std::vector<PokeList>& candidates, const std::vector<Tally>& tallies,
           long tolerance) {
    const int n = static_cast<int>(candidates.size());
    if (n == 0) return -1;
    long most = tallies[0].wins;
    for (int c = 1; c < n; ++c)
        if (tallies[c].wins > most) most = tallies[c].wins;
    int best = -1, bestRank = 0;
    for (int c = 0; c < n; ++c) {
        if (tallies[c].wins < most - tolerance) continue;
        const int rank = controlRank(view, candidates[c]);
        if (best < 0 || rank < bestRank || (rank == bestRank && tallies[c].points > tallies[best].points)) {
            best = c;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace hard
