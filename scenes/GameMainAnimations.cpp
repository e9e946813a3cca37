// The timed pictures of a game: the deal, the bottom cards, the talk bubbles, the special
// plays, the floating score labels, the rating reward and the reset for the next game.
//
// The deal drives the game: each flying card hands itself to its seat when it lands, at
// exactly the moments the table's own deal timer would (delivery k lands 0.05 × k + 0.1 s
// after the deal starts), so that a game plays the same with and without the screen.

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/BasicActions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Timeline.h"
#include "rules/HandType.h"
#include "scenes/CardSprite.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

using engine::Node;
using engine::Vec2;

namespace {

const std::string kBack = "backbig.png";
constexpr int kDealTag = 0xdea1;
constexpr const char* kScoreFont = "font/shuzi2.fnt";

// The frame names of an animation, built once per pattern (the patterns are literals).
const std::vector<std::string>& frameNames(const char* pattern, int count) {
    static std::vector<std::pair<const char*, std::vector<std::string>>> built;
    for (const auto& [p, names] : built)
        if (p == pattern) return names;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        names.push_back(name);
    }
    built.emplace_back(pattern, std::move(names));
    return built.back().second;
}

// "card<code>.png", the small pictures of the bottom cards.
const std::string& smallCardFrame(int code) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 54; ++i) out.push_back("card" + std::to_string(i) + ".png");
        return out;
    }();
    return names[static_cast<size_t>(code < 0 || code > 53 ? 0 : code)];
}

// The frames as an animation of `count` × `delay` seconds per pass; without the atlas (a
// headless run) a wait of the same length, so that the animation keeps its timing.
engine::ActionPtr framesOnce(const char* pattern, int count, float delay) {
    engine::Animation a = engine::Animation::fromFrameNames(frameNames(pattern, count), delay);
    if (static_cast<int>(a.frames.size()) == count) return engine::Animate::create(std::move(a));
    return engine::DelayTime::create(static_cast<float>(count) * delay);
}

engine::ActionPtr framesForever(const char* pattern, int count, float delay) {
    engine::Animation a = engine::Animation::fromFrameNames(frameNames(pattern, count), delay);
    if (static_cast<int>(a.frames.size()) != count) return nullptr;
    return engine::RepeatForever::create(engine::Animate::create(std::move(a)));
}

// The 51 flights of the deal as one action of the table (so that pausing the table stops the
// deal with its timers). Flight k leaves its place in the fan after 0.05 × k s, reaches its
// seat 0.1 s later (the computer seats' cards shrinking to nothing on the way) and hands
// itself to the table on arrival; the arrivals are the action's events, so the director stops
// at each one exactly.
class DealFlights final : public engine::Action {
public:
    struct Flight {
        Node* card;
        Vec2 from, to;
        int seat;
    };
    static constexpr int kFlights = 51;
    static constexpr int64_t kGapUs = 50000;
    static constexpr int64_t kFlightUs = 100000;
    using Arrival = std::function<void(int seat, Node* card)>;  // in the order the cards left

    static std::unique_ptr<DealFlights> create(const Flight (&flights)[kFlights], Arrival arrival) {
        return std::unique_ptr<DealFlights>(new DealFlights(flights, std::move(arrival)));
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        m_elapsed = 0;
        m_next = 0;
    }
    std::optional<engine::Duration> step(engine::Duration dt) override {
        if (m_done) return dt;
        m_elapsed += dt.us > 0 ? dt.us : 0;
        // Cards in the air: at most three at a time.
        for (int k = m_next; k < kFlights && departure(k) < m_elapsed; ++k) {
            const Flight& f = m_flights[k];
            const float t = static_cast<float>(m_elapsed - departure(k)) / static_cast<float>(kFlightUs);
            if (t >= 1) continue;
            f.card->setPosition(f.from + (f.to - f.from) * t);
            if (f.seat != 0) f.card->setScale(1 - t);
        }
        while (m_next < kFlights && departure(m_next) + kFlightUs <= m_elapsed) {
            const Flight& f = m_flights[m_next++];
            f.card->setPosition(f.to);
            if (f.seat != 0) f.card->setScale(0);
            m_arrival(f.seat, f.card);
            if (!m_target) return std::nullopt;  // stopped by the arrival (a new deal)
        }
        if (m_next < kFlights) return std::nullopt;
        m_done = true;
        return engine::Duration::micros(m_elapsed - (departure(kFlights - 1) + kFlightUs));
    }
    engine::ActionPtr clone() const override { return create(m_flights, m_arrival); }
    engine::Duration duration() const override {
        return engine::Duration::micros(departure(kFlights - 1) + kFlightUs);
    }
    engine::Duration timeToNextEvent() const override {
        if (m_next >= kFlights) return {};
        return engine::Duration::micros(departure(m_next) + kFlightUs - m_elapsed);
    }

private:
    DealFlights(const Flight (&flights)[kFlights], Arrival arrival) : m_arrival(std::move(arrival)) {
        for (int k = 0; k < kFlights; ++k) m_flights[k] = flights[k];
    }
    static int64_t departure(int k) { return kGapUs * k; }

    Flight m_flights[kFlights];
    Arrival m_arrival;
    int64_t m_elapsed = 0;
    int m_next = 0;
};

const std::string& talkFrame(int picture) {
    static const std::string names[5] = {"ttf_call_score_0.png", "ttf_call_score_1.png", "ttf_call_score_2.png",
                                         "ttf_call_score_3.png", "ttf_pass_card.png"};
    return names[picture < 0 || picture > 4 ? 0 : picture];
}

void setFrame(Node* node, const std::string& frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) (void)sprite->setSpriteFrame(frame);
}

}  // namespace

// ---- Deal ------------------------------------------------------------------------------------

void GameMain::clearTableForDeal() {
    for (int s = 0; s < 3; ++s) {
        clearArea(m_handArea[s]);
        clearArea(m_playArea[s]);
    }
    std::memset(m_selectFlags, 0, sizeof m_selectFlags);
    // The flights of an unfinished deal, and the bottom cards' reveal.
    stopActionByTag(kDealTag);
    for (auto& card : m_deck) card->stopAllActions();
}

// The 54 card backs stay children of the table from the first deal on; a card that has landed
// (or a bottom card that has reached the top bar) is hidden until the next deal lays the fan.
void GameMain::lookUpFaces() {
    for (int code = 0; code < 54; ++code)
        m_faceFrames[code] = engine::SpriteFrameCache::instance().getSpriteFrameByName(CardSprite::faceFrame(code));
}

void GameMain::sendCardAction() {
    clearTableForDeal();
    lookUpFaces();
    const float W = m_win.width;
    const float H = m_win.height;
    const engine::SpriteFrame* back = engine::SpriteFrameCache::instance().getSpriteFrameByName(kBack);
    for (int k = 0; k < 54; ++k) {
        engine::Sprite* card = m_deck[k].get();
        if (back) card->setSpriteFrame(*back);
        card->setScale(1);
        card->setVisible(true);
        card->setPosition(W / 2 - static_cast<float>(27 - k) * 3, 0.75f * H);
        if (card->getParent() != this) addChild(card, 2, kTagDeck + k);
    }
    const Vec2 targets[3] = {
        {W / 2, m_handAnchors[0].y + m_layoutOffset.y},
        m_heads[1] ? m_heads[1]->getPosition() : Vec2{},
        m_heads[2] ? m_heads[2]->getPosition() : Vec2{},
    };
    DealFlights::Flight flights[DealFlights::kFlights];
    for (int k = 0; k < DealFlights::kFlights; ++k) {
        Node* card = m_deck[53 - k].get();
        flights[k] = {card, card->getPosition(), targets[k % 3], k % 3};
    }
    const int dealt = dealNumber();
    auto deal = DealFlights::create(flights, [this, dealt](int seat, Node* card) { cardArrived(seat, card, dealt); });
    deal->setTag(kDealTag);
    runAction(std::move(deal));
}

void GameMain::cardArrived(int seat, Node* sprite, int deal) {
    if (sprite) sprite->setVisible(false);
    deliverCard(seat, deal);
    if (seat == 1 && m_vPersonPokes[1].size() == 17) {
        const float W = m_win.width;
        for (int j = 0; j < 3; ++j) {
            engine::Sprite* bottom = m_deck[j].get();
            const float w = bottom->getContentSize().width;
            bottom->runAction(engine::MoveTo::create(0.1f, {W / 2 - static_cast<float>(1 - j) * 1.1f * w, 0.75f * m_win.height}));
        }
    }
}

// A redeal: the abandoned game's flights, cards and animations leave the table at once.
void GameMain::clearAbandonedGame() {
    clearTableForDeal();
    for (auto& card : m_deck) card->setVisible(false);
    while (Node* special = getChildByTag(kTagSpecial)) removeChild(special, true);
    for (int s = 0; s < 3; ++s) hideTalk(s);
}

// ---- Bottom cards ------------------------------------------------------------------------------

void GameMain::showTopThreeCard(bool shown) {
    for (Node* slot : m_bottomSlots)
        if (slot) slot->setVisible(shown);
}

void GameMain::displayTopThreeCards() {
    // A game put back with no deal before it on this table: the bottom cards start where a
    // deal leaves them.
    for (int j = 0; j < 3; ++j) {
        engine::Sprite* card = m_deck[j].get();
        if (card->getParent() == this) continue;
        const float w = card->getContentSize().width;
        card->setPosition(m_win.width / 2 - static_cast<float>(1 - j) * 1.1f * w, 0.75f * m_win.height);
        card->setVisible(true);
        addChild(card, 2, kTagDeck + j);
    }
    if (m_nBoss >= 0 && m_nBoss < 3 && m_heads[m_nBoss])
        m_heads[m_nBoss]->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.5f),
                                                              engine::ScaleTo::create(0.5f, 1.0f)));
    for (int j = 0; j < 3; ++j) {
        Node* slot = m_bottomSlots[j];
        const Vec2 target = (m_topBar ? m_topBar->getPosition() : Vec2{}) + (slot ? slot->getPosition() : Vec2{}) +
                            m_layoutOffset;
        engine::Sprite* card = m_deck[j].get();
        card->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.5f, 0, 1), engine::ScaleTo::create(0.5f, 1, 1), engine::ScaleTo::create(0.5f, 0.3f),
            engine::CallFunc::create([this](Node* n) { delayShowThreeSmall(n); })));
        card->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::CallFunc::create([this](Node* n) { delayShowThreeCard(n); }),
            engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, target),
            engine::CallFunc::create([](Node* n) { n->setVisible(false); })));
    }
    if (m_nBoss == 0) updataJPQ(m_bJPQ);
}

void GameMain::delayShowThreeCard(Node*) {
    for (int j = 0; j < 3; ++j) (void)m_deck[j]->setSpriteFrame(CardSprite::faceFrame(m_nTopThreeCards[j]));
}

void GameMain::delayShowThreeSmall(Node*) {
    for (int j = 0; j < 3; ++j) {
        Node* slot = m_bottomSlots[j];
        if (!slot) continue;
        setFrame(slot, smallCardFrame(m_nTopThreeCards[j]));
        slot->setVisible(true);
    }
}

void GameMain::delayRemoveAnimationSpr(Node* node) {
    if (node && node->getParent()) node->getParent()->removeChild(node, true);
}

// ---- Talk bubbles ------------------------------------------------------------------------------

Node* GameMain::talkBubble(int seat) const { return seat < 0 || seat > 2 ? nullptr : m_bubbles[seat]; }

void GameMain::drawTalk(int seat, int picture) {
    Node* bubble = talkBubble(seat);
    if (!bubble) return;
    bubble->setVisible(true);
    if (m_bubblePictures[seat]) (void)m_bubblePictures[seat]->setSpriteFrame(talkFrame(picture));
}

void GameMain::hideTalk(int seat) {
    if (Node* bubble = talkBubble(seat)) bubble->setVisible(false);
}

// ---- Special plays ------------------------------------------------------------------------------

void GameMain::runSpecial(engine::Ptr<Node> node, engine::ActionPtr action) {
    addChild(node, 99, kTagSpecial);
    node->runAction(engine::Sequence::create(
        decorative(std::move(action)), engine::CallFunc::create([this](Node* n) { delayRemoveAnimationSpr(n); })));
}

void GameMain::showSpecialTypeAnimation(int handType) {
    const float W = m_win.width;
    const float H = m_win.height;
    const float d = m_nCurrentPerson == 0 ? 0.5f : 0.0f;
    using engine::DelayTime;
    using engine::Sequence;
    switch (handType) {
    case HandType::Straight: {
        // Read once: the same skeleton node plays every straight.
        if (!m_straight)
            m_straight = engine::SkeletonAnimation::create("action_straight/skeleton.json",
                                                           "action_straight/skeleton.atlas", 1.0f);
        engine::Ptr<engine::SkeletonAnimation> straight = m_straight;
        if (straight->getParent()) straight->getParent()->removeChild(straight.get(), true);
        straight->setPosition(W / 2, H / 2);
        engine::SkeletonAnimation* raw = straight.get();
        runSpecial(straight, Sequence::create(DelayTime::create(d), engine::CallFunc::create([this, raw] {
                                                  (void)raw->setAnimation(0, "animation", false);
                                                  delayToShowAction();
                                              }),
                                              DelayTime::create(1.2f)));
        break;
    }
    case HandType::PairStraight: {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_dbLine_0.png");
        s->setPosition(W / 2, H / 2);
        runSpecial(s, Sequence::create(DelayTime::create(d), framesOnce("spr_action_dbLine_%i.png", 13, 0.1f)));
        break;
    }
    case HandType::TripleStraight:
    case HandType::PlaneWithSingles:
    case HandType::PlaneWithPairs: {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_plane_0.png");
        const float w = s->getContentSize().width;
        s->setPosition(W + w, H / 2);
        runSpecial(s, Sequence::create(DelayTime::create(d), engine::MoveTo::create(3.0f, {-w, H / 2})));
        if (engine::ActionPtr frames = framesForever("spr_action_plane_%i.png", 4, 0.05f))
            s->runAction(std::move(frames));
        break;
    }
    case HandType::Bomb: {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_bomb_0.png");
        s->setAnchorPoint({0.5f, 0.1f});
        s->setPosition(W / 2, H / 2);
        runSpecial(s, Sequence::create(DelayTime::create(d), framesOnce("spr_action_bomb_%i.png", 26, 0.1f)));
        break;
    }
    case HandType::Rocket: {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_rocket_0.png");
        s->setPosition(W / 2, -0.3f * H);
        runSpecial(s, Sequence::create(DelayTime::create(d), engine::MoveBy::create(2.0f, {0, 1.6f * H})));
        if (engine::ActionPtr frames = framesForever("spr_action_rocket_%i.png", 3, 0.1f))
            s->runAction(std::move(frames));
        break;
    }
    case HandType::Spring: {
        const float wait = getChildByTag(kTagSpecial) ? 2.0f : 0.5f;
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_spring_0.png");
        s->setPosition(W / 2, H / 2);
        runSpecial(s, Sequence::create(DelayTime::create(wait), framesOnce("spr_action_spring_%i.png", 12, 0.1f)));
        break;
    }
    default:
        break;
    }
}

void GameMain::delayToShowAction() {}

// ---- Ready for the next game ----------------------------------------------------------------------

void GameMain::drawReadyBtn(bool shown) {
    if (m_readyBtn) m_readyBtn->setVisible(shown);
    if (!shown) return;
    if (m_nBoss >= 0 && m_nBoss < 3)
        if (auto* head = dynamic_cast<engine::Sprite*>(m_heads[m_nBoss]))
            changeSpriteImg(*head, m_nBoss == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png");
    for (int s = 0; s < 3; ++s) {
        clearArea(m_handArea[s]);
        clearArea(m_playArea[s]);
    }
    updataPlayerCardCount(1, 0);
    updataPlayerCardCount(2, 0);
}

// ---- Settlement pictures --------------------------------------------------------------------------

void GameMain::showScoreLabel(int seat, int amount) {
    if (seat < 0 || seat > 2 || !m_heads[seat]) return;
    char text[24];
    std::snprintf(text, sizeof text, "%s%d", amount > 0 ? "+" : "", amount);
    // One label per seat, reused from game to game.
    engine::Ptr<engine::TextBMFont>& label = m_scoreLabels[seat];
    if (!label) label = m_scoreFontFound ? engine::TextBMFont::create(text, kScoreFont) : engine::TextBMFont::create();
    if (label->getParent()) label->getParent()->removeChild(label.get(), true);
    label->setString(text);
    const Vec2 head = m_heads[seat]->getPosition() + m_layoutOffset;
    const engine::Size size = m_heads[seat]->getContentSize();
    // Each label rises through open table: the human's right of its head, below the play
    // area; the right seat's under its card count; the left seat's over its head (under its
    // count lies the human's head). None of them crosses a head or the hands shown face up.
    const Vec2 at = seat == 0   ? Vec2{head.x + 3.0f * size.width, head.y - 0.9f * size.height}
                    : seat == 1 ? Vec2{head.x, head.y - 1.6f * size.height}
                                : Vec2{head.x, head.y + 0.8f * size.height};
    label->setPosition(at);
    label->setScale(0);
    addChild(label, 20);
    label->runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::ScaleTo::create(0.01f, 1),
                                              engine::MoveBy::create(2.0f, {0, 50}), engine::RemoveSelf::create()));
}

void GameMain::showRewardGold(int amount) {
    char text[24];
    std::snprintf(text, sizeof text, "+%d", amount);
    engine::Ptr<engine::TextBMFont> label = m_scoreFontFound ? engine::TextBMFont::create(text, kScoreFont)
                                                             : engine::TextBMFont::create();
    if (!m_scoreFontFound) label->setString(text);
    label->setAnchorPoint({0, 0.5f});
    Vec2 at = m_layoutOffset;
    if (Node* gold = getNodeByCSB(tags::table::TopBar, tags::table::Gold)) at = convertToNodeSpace(gold->convertToWorldSpaceAR({}));
    at.y -= 1.2f * label->getContentSize().height;
    label->setPosition(at);
    addChild(label, 20);
    label->runAction(engine::Sequence::create(engine::Blink::create(1.2f, 4),
                                              engine::CallFunc::create([this] { updataGold(); }),
                                              engine::RemoveSelf::create()));
}

void GameMain::showResultDialog(const GameResult& result) {
    if (m_dialog) {
        DialogSucceed* old = m_dialog;
        m_dialog = nullptr;
        old->removeFromParent(false);
    }
    // One dialog serves every game; it is built the first time.
    if (!m_dialogKept) m_dialogKept = DialogSucceed::create(*this);
    m_dialog = m_dialogKept.get();
    addChild(m_dialogKept, 99);
    const int spring = result.spring ? 1 : 0;
    int record[7];
    for (int i = 0; i < 7; ++i) record[i] = result.record[i];
    m_dialog->show(result.landlordWon, record, result.boss, result.bombs, spring, m_person[0].name.c_str(),
                   m_person[1].name.c_str(), m_person[2].name.c_str());
}

void GameMain::dialogClosed(DialogSucceed* dialog) {
    if (m_dialog == dialog) m_dialog = nullptr;
}
