/*
 * Fills in the hidden hands so that a game can be played out from one seat's view or from a bare
 * hand before the bidding. For a play, the history is read once for telling passes; each deal then
 * shuffles the unseen cards, shares them out and is checked against those passes. For a bid, the
 * cards outside the hand are just shuffled and split.
 */
#include "ai/hard/Dealer.h"

#include "rules/AIUtil.h"

namespace hard {

namespace {

bool isTwoOrJoker(int code) { return code >= 48; }

}  // namespace

std::vector<PassedSingle> passedSingles(const SeatView& v) {
    std::vector<PassedSingle> out;
    const std::vector<Event>& h = v.history();
    Card standing;
    bool onTable = false;
    for (size_t i = 0; i < h.size(); ++i) {
        const Event& e = h[i];
        // The turn is back with the owner of the standing play, so what follows is a lead.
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
        // The passer still held these later cards when it passed, so consistent() puts them back
        // into its hand.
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
    // Each card above the single needs an excuse: a joker the other joker, a two all four twos.
    // Over an ace, three twos fail and four fit.
    for (int c : then) {
        if (AIUtil::getPokeValue(c) <= p.value) continue;
        if (c >= 52 && small && big) continue;
        if (c >= 48 && c < 52 && twos == 4) continue;
        return false;
    }
    return true;
}

Dealer::Dealer(const SeatView& v, bool readPasses)
    : m_view(v), m_pool(v.unseen()), m_known(v.landlordKnown()) {
    if (readPasses) m_passes = passedSingles(v);
}

Game Dealer::deal(Rng& rng) const {
    constexpr int kTries = 12;
    Game g;
    // After twelve misses the last deal is returned although it breaks a pass, so the caller still
    // gets a game.
    for (int t = 0; t < kTries; ++t) {
        g = dealOnce(rng);
        bool ok = true;
        for (const PassedSingle& p : m_passes) ok = ok && consistent(p, g.hands[p.seat]);
        if (ok) break;
    }
    return g;
}

Game Dealer::dealOnce(Rng& rng) const {
    const SeatView& v = m_view;
    Game g;
    g.landlord = v.landlord();
    g.toMove = v.seat();
    // bombs starts at 0, so just the bombs laid from here on double the view's multiple.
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
    // The landlord's known cards are appended below, so they come off its share first: 18 cards
    // with 2 known take 16 from the pool. Seat b gets the rest.
    int needA = v.count(a) - (a == v.landlord() ? m_known.size() : 0);
    if (needA < 0) needA = 0;
    if (needA > pool.size()) needA = pool.size();
    for (int i = 0; i < pool.size(); ++i) g.hands[i < needA ? a : b].push_back(pool[i]);
    if (a == v.landlord()) g.hands[a].append(m_known.begin(), m_known.end());
    if (b == v.landlord()) g.hands[b].append(m_known.begin(), m_known.end());
    for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
    return g;
}

BidDealer::BidDealer(const PokeList& hand) : m_hand(hand) {
    bool mine[54] = {};
    for (int c : hand)
        if (c >= 0 && c < 54) mine[c] = true;
    // 54 less 17 leaves 37; the bound keeps a shorter hand from writing past m_rest.
    for (int c = 0; c < 54; ++c)
        if (!mine[c] && m_size < 37) m_rest[m_size++] = c;
}

Game BidDealer::deal(Rng& rng) {
    for (int i = m_size - 1; i > 0; --i) {
        const int j = rng.below(i + 1);
        const int x = m_rest[i];
        m_rest[i] = m_rest[j];
        m_rest[j] = x;
    }
    Game g;
    g.landlord = 0;
    g.toMove = 0;
    g.hands[0] = m_hand;
    // The first three make the landlord's 20 cards; then 3 goes to seat 1, 4 to seat 2, and so on.
    for (int i = 0; i < m_size; ++i) g.hands[i < 3 ? 0 : 1 + (i - 3) % 2].push_back(m_rest[i]);
    for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
    return g;
}

}  // namespace hard
