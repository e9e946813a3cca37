#pragma once
// TableHands: the hands and plays on the table screen and the human's touch selection. It owns
// the hand and play areas of the three seats, the card sprites shown in them (kept in pools
// and reused from game to game) and the landlord marks, and it is the human hand's HandView for
// the seat operations. A tap or a slide on the hand goes to the table's touch operations.

#include <array>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Ref.h"
#include "scenes/TablePart.h"
#include "table/HandView.h"
#include "table/TableHooks.h"

class CardSprite;

namespace engine {
class Sprite;
class Timeline;
class Touch;
struct SpriteFrame;
}  // namespace engine

class TableHands final : public TablePart, public TableHandHooks, private HandView {
public:
    // A raised card sits this much above the baseline.
    static constexpr float kRaise = 40;

    explicit TableHands(GameMain& table);
    ~TableHands();

    // Finds the areas and the characters.
    void bind();
    // Takes the touches on the hand (a listener of the table layer that swallows what it takes).
    void listen();
    // Where the hand's cards and the plays go, read from the fitted layout.
    void measure();
    // The hand again at the anchors of a new layout fit, its raised cards still raised.
    void relayout();
    // The card faces of the loaded atlas, looked up again (at start-up and at each deal).
    void lookUpFaces();
    // Empties every hand and play area.
    void clearAll();

    float cardWidth() const { return m_cardSize.width; }
    engine::Vec2 handAnchor(int i) const { return m_handAnchors[static_cast<size_t>(i)]; }

    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);

    // TableHandHooks.
    HandView* handView() override { return this; }
    void displayPersonPokes() override;
    void displayPersonPokes(int seat) override;
    void paintDealtHand(int seat) override;
    void clearPlayedCards(int seat) override;
    void recordPlayedFrom(const bool* selected) override;

private:
    using Pool = std::vector<engine::Ptr<CardSprite>>;

    // HandView: the seat operations raise and lower the human's cards through these.
    void raiseCard(int pos, bool animated) override;
    void lowerCard(int pos, bool animated) override;
    void painChuPai(const bool* selected) override;

    void clearArea(engine::Node* area);
    bool keepsSprites(const engine::Node* area) const;
    Pool* poolOf(const engine::Node* area);
    void showCards(engine::Node* area, Pool& pool, int n, int tag0, engine::Vec2 anchor = {0.5f, 0.5f});
    void paintHuman();
    void paintComputer(int seat);
    void paintPlay(int seat);
    CardSprite* handCard(int pos) const;
    void moveCardTo(int pos, float y, bool animated);
    int cardAt(engine::Vec2 inHand) const;
    void tintCard(int pos, bool highlighted);
    void addBossMark(engine::Node* card, engine::Ptr<engine::Sprite>& mark);
    const engine::SpriteFrame* faceOf(int code) const {
        return code >= 0 && code < 54 ? m_faceFrames[code] : nullptr;
    }

    engine::Node* m_handArea[3] = {};
    engine::Node* m_playArea[3] = {};
    engine::Node* m_heads[3] = {};              // where a computer's play flies from
    engine::Timeline* m_roleTimelines[3] = {};  // the characters' "Animation1", owned by their nodes

    engine::Size m_cardSize;
    std::array<engine::Vec2, 4> m_handAnchors{};
    engine::Vec2 m_humanMarkers[2];
    engine::Vec2 m_seat1Markers[3];
    engine::Vec2 m_seat2Markers[3];
    engine::Vec2 m_extraMarker;

    // Selection by touch.
    std::vector<int> m_slideIndices;
    int m_touchStartIndex = -1;
    std::vector<engine::Vec2> m_playedFrom;

    // Reused sprites: the human hand, and per seat its face-up hand and its last play.
    Pool m_handPool;
    Pool m_seatPool[3];
    Pool m_playPool[3];
    // The card faces of the loaded atlas by code (null where it lacks one), looked up at each
    // deal: a repaint names every card it draws.
    const engine::SpriteFrame* m_faceFrames[54] = {};
    engine::Ptr<engine::Sprite> m_handMark;  // the landlord mark on the hand's last card
    engine::Ptr<engine::Sprite> m_playMark[3];
};
