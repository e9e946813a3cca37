// A kept deal dealt again: the next game's deck and first bidder instead of the shuffle's.

#include "table/TableGame.h"

#include <algorithm>

bool TableGame::dealAgain(const int* deck54, int firstBidder) {
    if (!m_bReadyShown || firstBidder < 0 || firstBidder > 2) return false;
    bool seen[54] = {};
    for (int i = 0; i < 54; ++i) {
        if (deck54[i] < 0 || deck54[i] > 53 || seen[deck54[i]]) return false;
        seen[deck54[i]] = true;
    }
    std::copy(deck54, deck54 + 54, m_fixedDeck);
    m_nFixedFirstBidder = firstBidder;
    m_bFixedDeal = true;
    _GameReady();
    return true;
}
