/*
 * Runs a game with all hands open, from the deal through each turn to the points. The normal
 * player picks a play from the hands, apply() lays it and moves the turn, and this repeats until a
 * hand is empty or few enough cards are left. The points come from counters that apply() keeps on
 * the way.
 */
#include "ai/hard/Game.h"

#include "ai/Person.h"
#include "ai/hard/Moves.h"
#include "ai/AIUtil.h"
#include "rules/HandType.h"

namespace hard {

// A pass leaves the last play standing; once the turn is back with its owner, toBeat() gives null.
// A winning play returns early, so toMove stays on the winner.
void Game::apply(const PokeList& play) {
    const int seat = toMove;
    if (record) history.push_back(Event{seat, play});
    if (!play.empty()) {
        removeCards(hands[seat], play);
        last.setPokes(play);
        last.setPersonID(seat);
        onTable = true;
        const int type = AIUtil::getPokeType(play.begin(), play.end());
        if (type == HandType::Bomb || type == HandType::Rocket) ++bombs;
        if (seat == landlord)
            ++landlordPlays;
        else
            farmersPlayed = true;
        if (hands[seat].empty()) {
            winner = seat;
            return;
        }
    }
    toMove = (seat + 1) % 3;
}

int Game::multiple() const {
    int m = baseMultiple;
    // Doubling stops at 2^20, which leaves room in the int for the further factors in
    // landlordPoints().
    for (int i = 0; i < bombs && m < (1 << 20); ++i) m *= 2;
    return m;
}

int Game::landlordPoints(bool springs) const {
    if (winner < 0) return 0;
    const bool landlordWon = winner == landlord;
    int m = multiple();
    // The landlord wins before the farmers lay a card, or loses after a single play of its own. At
    // multiple 3 such a win gives 12, a plain loss -6.
    if (springs && ((landlordWon && !farmersPlayed) || (!landlordWon && landlordPlays == 1))) m *= 2;
    return (landlordWon ? 2 : -2) * m;
}

SeatView Game::viewFor(int seat, const PokeList& bottom) const {
    SeatView v(seat, landlord, hands[seat]);
    if (bottom.size() == 3) v.showBottom(bottom.data());
    v.setBaseMultiple(baseMultiple);
    // history fills only while record is set; without it the view gets none of the earlier plays.
    for (const Event& e : history) {
        if (e.cards.empty())
            v.addPass(e.seat);
        else
            v.addPlay(e.seat, e.cards);
    }
    return v;
}

Game dealGame(const int* deck, int landlord, PokeList* bottom) {
    Game g;
    for (int i = 0; i < 51; ++i) g.hands[i % 3].push_back(deck[i]);
    g.hands[landlord].append(deck + 51, deck + 54);
    if (bottom) *bottom = PokeList(deck + 51, deck + 54);
    for (PokeList& h : g.hands) AIUtil::sort(h.begin(), h.end());
    g.landlord = landlord;
    g.toMove = landlord;
    return g;
}

namespace {

// The three seats wired as at the table over the game's hands (the normal player reads them).
struct Seats {
    Person seat[3];
    explicit Seats(const Game& g) {
        for (int s = 0; s < 3; ++s) {
            seat[s].setId(s);
            seat[s].setPokes(const_cast<PokeList*>(&g.hands[s]));  // read only: the players copy
            seat[s].setPosition(&seat[(s + 2) % 3], &seat[(s + 1) % 3]);
        }
    }
};

PokeList normalPlayWith(const Game& g, const Seats& seats) {
    const int s = g.toMove;
    const PokeList& hand = g.hands[s];
    const Card* toBeat = g.toBeat();
    const Person* up = &seats.seat[(s + 2) % 3];
    const Person* down = &seats.seat[(s + 1) % 3];
    if (!toBeat) return AIUtil::outCardByItsself(hand.begin(), hand.end(), up, down, g.landlord);
    return AIUtil::findTheRightCard(toBeat, hand.begin(), hand.end(), up, down, g.landlord, seats.seat);
}

}  // namespace

PokeList normalPlay(const Game& g) {
    const Seats seats(g);
    return normalPlayWith(g, seats);
}

bool playOutNormal(Game& g) { return playOutNormalUntil(g, 0); }

bool playOutNormalUntil(Game& g, int cardsLeft) {
    // One wiring serves the whole playout because apply() edits the hands in place.
    const Seats seats(g);
    for (int turn = 0; turn < 400 && !g.over(); ++turn) {
        // A play can overshoot: with a limit of 10, a run of 5 from 12 cards stops at 7.
        if (g.cardsLeft() <= cardsLeft) return true;
        PokeList play = normalPlayWith(g, seats);
        if (play.empty() && !g.toBeat()) return false;  // a lead is never empty
        g.apply(play);
    }
    return g.over();
}

SeededBombDraw::SeededBombDraw(uint64_t seed) : m_rng(seed) {
    m_previous = ai::setThreadBombDraw(ai::BombSource{&SeededBombDraw::draw, this});
}

// Nested draws must end in reverse order on their own thread, or an ended one could be
// reinstalled.
SeededBombDraw::~SeededBombDraw() { ai::setThreadBombDraw(m_previous); }

long SeededBombDraw::draw(void* self) {
    // The shift leaves 31 bits, so the result is not negative even where long has 32.
    return static_cast<long>(static_cast<SeededBombDraw*>(self)->m_rng.next() >> 33);
}

}  // namespace hard
