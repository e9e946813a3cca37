#include "ai/hard/HardPlayer.h"

#include <vector>

#include "ai/hard/Game.h"
#include "ai/hard/Moves.h"
#include "ai/hard/Rng.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace hard {

namespace {

// What an opponent's pass on a single tells: the normal way to answer a single is the lowest
// card that beats it, so a seat that passed held no card above that value, apart from the
// rocket and a bomb of twos, which a player keeps. Cards it laid later count as held then.
struct PassedSingle {
    int seat;
    int value;
    PokeList laidLater;
};

bool isTwoOrJoker(int code) { return code >= 48; }

std::vector<PassedSingle> passedSingles(const SeatView& v) {
    std::vector<PassedSingle> out;
    const std::vector<Event>& h = v.history();
    Card standing;
    bool onTable = false;
    for (size_t i = 0; i < h.size(); ++i) {
        const Event& e = h[i];
        if (onTable && standing.personID == e.seat) onTable = false;
        if (!e.cards.empty()) {
            standing.setPokes(e.cards);
            standing.setPersonID(e.seat);
            onTable = true;
            continue;
        }
        if (!onTable || e.seat == v.seat() || standing.pokes.size() != 1) continue;
        const bool passerIsLandlord = e.seat == v.landlord();
        const bool ownerIsLandlord = standing.personID == v.landlord();
        if (passerIsLandlord == ownerIsLandlord) continue;  // partners pass each other freely
        PassedSingle p{e.seat, AIUtil::getPokeValue(standing.pokes[0]), {}};
        bool holds = true;
        for (size_t j = i + 1; j < h.size(); ++j)
            if (h[j].seat == e.seat)
                for (int c : h[j].cards) {
                    p.laidLater.push_back(c);
                    // A higher plain card laid later: the pass was a choice, learn nothing.
                    if (AIUtil::getPokeValue(c) > p.value && !isTwoOrJoker(c)) holds = false;
                }
        if (holds) out.push_back(p);
    }
    return out;
}

bool consistent(const PassedSingle& p, const PokeList& hand) {
    PokeList then = hand;
    then.append(p.laidLater.begin(), p.laidLater.end());
    int twos = 0;
    bool small = false, big = false;
    for (int c : then) {
        if (c >= 48 && c < 52) ++twos;
        small = small || c == 52;
        big = big || c == 53;
    }
    for (int c : then) {
        if (AIUtil::getPokeValue(c) <= p.value) continue;
        if (c >= 52 && small && big) continue;
        if (c >= 48 && c < 52 && twos == 4) continue;
        return false;
    }
    return true;
}

// The full game as one possible deal of the unseen cards, seen from the view.
class Dealer {
public:
    explicit Dealer(const SeatView& v)
        : m_view(v), m_pool(v.unseen()), m_known(v.landlordKnown()), m_passes(passedSingles(v)) {}

    Game deal(Rng& rng) const {
        constexpr int kTries = 12;
        Game g;
        for (int t = 0; t < kTries; ++t) {
            g = dealOnce(rng);
            bool ok = true;
            for (const PassedSingle& p : m_passes) ok = ok && consistent(p, g.hands[p.seat]);
            if (ok) break;
        }
        return g;
    }

private:
    Game dealOnce(Rng& rng) const {
        const SeatView& v = m_view;
        Game g;
        g.landlord = v.landlord();
        g.toMove = v.seat();
        g.baseMultiple = v.multiple();
        g.landlordPlays = v.landlordPlays();
        g.farmersPlayed = v.farmersPlayed();
        if (const Card* beat = v.toBeat()) {
            g.last = *beat;
            g.onTable = true;
        }
        g.hands[v.seat()] = v.hand();
        CardSet pool = m_pool;
        for (int i = pool.size() - 1; i > 0; --i) {
            const int j = rng.below(i + 1);
            const int x = pool[i];
            pool[i] = pool[j];
            pool[j] = x;
        }
        const int a = (v.seat() + 1) % 3;
        const int b = (v.seat() + 2) % 3;
        int needA = v.count(a) - (a == v.landlord() ? m_known.size() : 0);
        if (needA < 0) needA = 0;
        if (needA > pool.size()) needA = pool.size();
        for (int i = 0; i < pool.size(); ++i) g.hands[i < needA ? a : b].push_back(pool[i]);
        if (a == v.landlord()) g.hands[a].append(m_known.begin(), m_known.end());
        if (b == v.landlord()) g.hands[b].append(m_known.begin(), m_known.end());
        for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
        return g;
    }

    const SeatView& m_view;
    CardSet m_pool;
    PokeList m_known;
    std::vector<PassedSingle> m_passes;
};

// Points for the side of `seat` at the end of `g`.
int sidePoints(const Game& g, int seat) {
    const int p = g.landlordPoints(true);
    return seat == g.landlord ? p : -p;
}

}  // namespace

PokeList decidePlay(const SeatView& view, uint64_t seed, const Budget& budget) {
    const Card* toBeat = view.toBeat();
    std::vector<PokeList> candidates = legalPlays(view.hand(), toBeat);
    if (toBeat) candidates.push_back({});  // a pass
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return candidates[0];
    for (const PokeList& c : candidates)
        if (!c.empty() && c.size() == view.hand().size()) return c;  // goes out at once

    const int n = static_cast<int>(candidates.size());
    int deals = budget.playouts / n;
    if (deals < budget.minDeals) deals = budget.minDeals;
    if (deals > budget.maxDeals) deals = budget.maxDeals;

    const Dealer dealer(view);
    SeededBombDraw bombs(seed);
    std::vector<long> total(candidates.size(), 0);
    for (int d = 0; d < deals; ++d) {
        Rng rng(mix(seed, static_cast<uint64_t>(d)));
        const Game dealt = dealer.deal(rng);
        const uint64_t playoutSeed = rng.next();
        for (int c = 0; c < n; ++c) {
            // Every candidate meets the same deal and the same bomb draws: the comparison is
            // between plays, not between lucky deals.
            bombs.reseed(playoutSeed);
            Game g = dealt;
            g.apply(candidates[c]);
            if (!g.over()) playOutNormal(g);
            total[c] += sidePoints(g, view.seat());
        }
    }
    int best = 0;
    for (int c = 1; c < n; ++c)
        if (total[c] > total[best]) best = c;
    return candidates[best];
}

double landlordEstimate(const PokeList& hand, uint64_t seed, int deals) {
    if (hand.size() != 17) return 0;  // an estimate is of the 17 dealt cards
    bool mine[54] = {};
    for (int c : hand)
        if (c >= 0 && c < 54) mine[c] = true;
    if (deals <= 0) return 0;
    SeededBombDraw bombs(seed);
    long total = 0;
    int played = 0;
    int rest[37];
    int restSize = 0;
    for (int c = 0; c < 54; ++c)
        if (!mine[c] && restSize < 37) rest[restSize++] = c;
    for (int d = 0; d < deals; ++d) {
        Rng rng(mix(seed, static_cast<uint64_t>(d)));
        bombs.reseed(rng.next());
        for (int i = restSize - 1; i > 0; --i) {
            const int j = rng.below(i + 1);
            const int x = rest[i];
            rest[i] = rest[j];
            rest[j] = x;
        }
        Game g;
        g.landlord = 0;
        g.toMove = 0;
        g.hands[0] = hand;
        for (int i = 0; i < restSize; ++i) {
            if (i < 3)
                g.hands[0].push_back(rest[i]);
            else
                g.hands[1 + (i - 3) % 2].push_back(rest[i]);
        }
        for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
        if (!playOutNormal(g)) continue;
        total += g.landlordPoints(true);
        ++played;
    }
    return played ? static_cast<double>(total) / played / 2.0 : 0.0;
}

int decideBid(const BidView& view, uint64_t seed, const Budget& budget) {
    // The playouts play the landlord with the normal player, which the hard player outplays
    // as landlord by about 0.75 points per unit of base score over the normal farmers (the
    // arena's figures); part of that edge is counted, so that the bid stays careful against
    // farmers stronger than the normal player.
    constexpr double kOwnEdge = 0.4;
    const double e = landlordEstimate(view.hand, seed, budget.bidDeals) + kOwnEdge;
    // The points as landlord grow with the bid, for better or worse: bid high with a hand
    // that wins on the whole, not at all with one that loses.
    int want = 0;
    if (e > 0.6)
        want = 3;
    else if (e > 0.25)
        want = 2;
    else if (e > 0.0)
        want = 1;
    return want > view.highestBid ? want : 0;
}

}  // namespace hard
