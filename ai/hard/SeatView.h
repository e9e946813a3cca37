#pragma once
// What one seat may know of a game in progress, and nothing more: its own hand, the bottom
// cards once they are shown, every play and pass so far in order, the landlord and the
// multiple. The other seats' card counts follow from the history. There is no way in or out
// for another seat's cards: a view is built from the seat's own hand and public events only,
// and it has no accessor that takes a seat and returns cards.
//
// The hard player decides from a view alone, so it is fair by construction.

#include <string>
#include <vector>

#include "rules/Card.h"
#include "rules/PokeList.h"

namespace hard {

// Any number of card codes up to the whole deck: the unseen cards, say.
using CardSet = FixedList<int, 54>;

// One public event of the play: a seat laid `cards`, or passed (empty).
struct Event {
    int seat = 0;
    PokeList cards;
};

class SeatView {
public:
    // `seat` decides and holds `ownHand` now; `landlord` took the bottom cards.
    SeatView(int seat, int landlord, const PokeList& ownHand);

    // The three bottom cards, shown to every seat when the landlord took them.
    void showBottom(const int* bottom3);
    void addPlay(int seat, const PokeList& cards);
    void addPass(int seat);
    // The multiple before this game's bombs (1 for a plain game; the counter may start higher).
    void setBaseMultiple(int multiple) { m_baseMultiple = multiple; }

    int seat() const { return m_seat; }
    int landlord() const { return m_landlord; }
    const PokeList& hand() const { return m_hand; }  // the deciding seat's own cards
    bool bottomShown() const { return m_bottomShown; }
    const PokeList& bottom() const { return m_bottom; }
    const std::vector<Event>& history() const { return m_history; }

    // Cards a seat holds now: dealt (17, the landlord 20) less what it has laid.
    int count(int seat) const;
    // The multiple now: the base doubled per bomb and rocket laid.
    int multiple() const;
    int bombs() const;
    // The play to beat, or null when the deciding seat leads freely.
    const Card* toBeat() const;
    // Plays the landlord has laid, and whether a farmer has laid any card (for springs).
    int landlordPlays() const;
    bool farmersPlayed() const;
    // Cards the deciding seat cannot place: not in its hand, not laid, not a bottom card the
    // landlord still holds. In hand order.
    CardSet unseen() const;
    // Bottom cards the landlord (another seat) has not laid yet: known to be in its hand.
    PokeList landlordKnown() const;

    // Empty when the view is consistent; else what is wrong with it, in one line: a seat or a
    // card out of range, a card seen twice, a count below zero or not matching the own hand,
    // an illegal play, a play that does not beat the one it answers, a turn out of order, a
    // view whose seat is not the one to move, or a finished game.
    std::string check() const;

private:
    void refresh();

    int m_seat;
    int m_landlord;
    PokeList m_hand;
    bool m_bottomShown = false;
    PokeList m_bottom;
    std::vector<Event> m_history;
    int m_baseMultiple = 1;
    // Derived from the history, kept up to date by every change.
    int m_laid[3] = {};
    int m_bombs = 0;
    int m_landlordPlays = 0;
    bool m_farmersPlayed = false;
    Card m_toBeat;
    bool m_onTable = false;
};

// What a seat may know while the bidding runs: its 17 cards and the highest bid so far.
struct BidView {
    int seat = 0;
    PokeList hand;
    int highestBid = 0;
};

}  // namespace hard
