#pragma once
// PuzzleHand: a row of face-up cards (CardSprite, the table's card faces) on a node of its own,
// for the puzzle screen's hands and plays. It lays its cards out from its position (centred on
// it, or running left or right from it, in rows of at most `perRow` cards), and for the
// player's hand it takes the table's selection gestures: a tap raises or lowers one card, a
// slide across several raises them all (or lowers them, when all were up already); the cards
// under the finger are shaded while it moves.
//
// Cards are in the order set (the screen sorts them as the table does); a card is named by its
// code. A new set of cards may fly in from a point, as a play does from the hand it left.

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/Node.h"
#include "rules/PokeList.h"

class CardSprite;
namespace engine {
class Touch;
}

class PuzzleHand final : public engine::Node {
public:
    enum class Align { Centre, Left, Right };
    struct Style {
        float scale = 1;       // of the card face
        float step = 60;       // at most this far from one card to the next
        float width = 900;     // the row spans at most this (the step shrinks to fit)
        int perRow = 20;       // cards in a row; further cards go to rows below
        float rowStep = 56;    // from one row down to the next
        Align align = Align::Centre;
    };
    // A raised card stands this much above the row.
    static constexpr float kRaise = 40;

    static engine::Ptr<PuzzleHand> create();
    bool init() override;

    void setStyle(const Style& style);
    const Style& style() const { return m_style; }
    // Shows these cards, none raised. With `from` (a point in world space), each new card flies
    // there-to-its place, growing from nothing.
    void setCards(const PokeList& cards, std::optional<engine::Vec2> from = std::nullopt);
    const PokeList& cards() const { return m_cards; }
    int count() const { return m_cards.size(); }
    // The sprite of card i, in order.
    CardSprite* card(int i) const;
    // The world-space centre of card i.
    engine::Vec2 cardCentre(int i) const;
    // The card under a world-space point (the uncovered part of a card, or the last card), or
    // -1.
    int cardAt(engine::Vec2 world) const;

    // ---- Selection (the player's hand) ----------------------------------------------------------
    // Touches select while on; off, the hand takes no touches and nothing is raised.
    void setSelectable(bool on);
    bool selectable() const { return m_selectable; }
    bool isRaised(int i) const;
    PokeList raised() const;
    // Raises exactly these cards (by code; codes not held are skipped), lowers the rest.
    void raiseOnly(const PokeList& codes);
    void lowerAll();
    // Called after every change of the raised cards by a touch.
    std::function<void()> onSelectionChanged;
    // Called when a touch on the hand begins (for the click sound).
    std::function<void()> onTouched;

protected:
    ~PuzzleHand() override;

private:
    engine::Vec2 slot(int i) const;
    void place(int i, bool animated);
    void shade(int first, int last);
    bool touchBegan(engine::Touch& t);
    void touchMoved(engine::Touch& t);
    void touchEnded(engine::Touch& t);

    Style m_style;
    PokeList m_cards;
    std::vector<engine::Ptr<CardSprite>> m_sprites;  // one per card, in order; reused
    std::vector<bool> m_raised;
    engine::Size m_cardSize;
    bool m_selectable = false;
    int m_touchFrom = -1;  // the card a touch began on
    int m_touchTo = -1;    // the card it is over now
};
