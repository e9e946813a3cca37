#pragma once
// TableEffects: the timed pictures of a game on the table screen. It owns the 54 card backs of
// the deal (children of the table layer), the bottom cards' small pictures in the top bar, the
// talk bubbles, the special plays' animations and the floating figures (score labels, the
// rating reward).
//
// The deal drives the game: each flying card hands itself to its seat when it lands, at
// exactly the moments the table's own deal timer would (delivery k lands 0.05 × k + 0.1 s
// after the deal starts), so that a game plays the same with and without the screen.

#include <memory>

#include "engine/scene/Ref.h"
#include "scenes/TablePart.h"
#include "table/TableHooks.h"

namespace engine {
class Action;
class SkeletonAnimation;
class Sprite;
class TextBMFont;
}  // namespace engine

class TableEffects final : public TablePart, public TableEffectHooks {
public:
    explicit TableEffects(GameMain& table);
    ~TableEffects();

    void bind();
    // The deck's card backs and the score font, made when the layer is built.
    void makeSprites();
    // A decorative animation as the profile wants it: as it is, or cut short with reduced
    // motion (the game's timers do not depend on it).
    std::unique_ptr<engine::Action> decorative(std::unique_ptr<engine::Action> action) const;

    // TableEffectHooks.
    bool sendCardAction() override;
    void showTopThreeCard(bool shown) override;
    void displayTopThreeCards() override;
    void showTopThreeCardsTaken() override;
    void showBottomCardsDealt() override;
    void showSpecialTypeAnimation(int handType) override;
    void drawTalk(int seat, int picture) override;
    void hideTalk(int seat) override;
    void clearAbandonedGame() override;
    void showScoreLabel(int seat, int amount) override;
    void showRewardGold(int amount) override;
    // A game put back after the game was killed: a short notice says so.
    void showResumed() override;

private:
    void cardArrived(int seat, engine::Node* sprite, int deal);
    void clearTableForDeal();
    void showBottomFaces();
    void showBottomSmall();
    // Adds a special play's picture to the layer (over the whole layout unless `z` says
    // otherwise) and removes it when its action ends.
    void runSpecial(engine::Ptr<engine::Node> node, std::unique_ptr<engine::Action> action, int z = 99);
    engine::Node* talkBubble(int seat) const;

    engine::Node* m_topBar = nullptr;
    engine::Node* m_heads[3] = {};
    engine::Node* m_bottomSlots[3] = {};
    engine::Node* m_bubbles[3] = {};
    engine::Sprite* m_bubblePictures[3] = {};
    // The 54 card backs stay children of the table from the first deal on; a card that has
    // landed (or a bottom card that has reached the top bar) is hidden until the next deal lays
    // the fan.
    engine::Ptr<engine::Sprite> m_deck[54];
    engine::Ptr<engine::SkeletonAnimation> m_straight;
    engine::Ptr<engine::TextBMFont> m_scoreLabels[3];
    bool m_scoreFontFound = false;
};
