#pragma once
// What the seat operations ask of the human hand's display. The table's screen implements it
// over the hand's card sprites; without a screen the seat operations are given null and only
// the selection flags change.

class HandView {
public:
    virtual ~HandView() = default;

    // Moves card `pos` of the human hand to the raised height (40 units above the baseline) or
    // back to the baseline; `animated` moves in 0.1 s, otherwise at once.
    virtual void raiseCard(int pos, bool animated) = 0;
    virtual void lowerCard(int pos, bool animated) = 0;
    // The human's play was accepted; `selected` still marks the cards that leave the hand.
    virtual void painChuPai(const bool* selected) = 0;
};
