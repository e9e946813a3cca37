// The timed pictures of a game: the deal, the bottom cards, the talk bubbles, the special
// plays, the floating score labels and the rating reward.

#include "scenes/TableEffects.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/BasicActions.h"
#include "engine/core/Log.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Skeleton.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Timeline.h"
#include "profile/PlayerInfo.h"
#include "rules/HandType.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMain.h"
#include "scenes/ShortNotice.h"
#include "scenes/GameMainSceneTags.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::table;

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
    engine::Leftover step(engine::Duration dt) override {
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
    static const std::string names[5] = {"ttf_call_score_0.png", "ttf_call_score_1.png",
                                         "ttf_call_score_2.png", "ttf_call_score_3.png", "ttf_pass_card.png"};
    return names[picture < 0 || picture > 4 ? 0 : picture];
}

void setFrame(Node* node, const std::string& frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) (void)sprite->setSpriteFrame(frame);
}

}  // namespace

TableEffects::TableEffects(GameMain& table) : TablePart(table) {}

TableEffects::~TableEffects() = default;

void TableEffects::bind() {
    m_topBar = node(T::TopBar);
    for (int i = 0; i < 3; ++i) {
        m_heads[i] = node(T::head(i));
        m_bottomSlots[i] = node(T::TopBar, T::BottomSmall0 + i);
        m_bubbles[i] = node(T::head(i), T::bubble(i));
        m_bubblePictures[i] =
            dynamic_cast<engine::Sprite*>(node(T::head(i), T::bubble(i), T::bubblePicture(i)));
    }
}

void TableEffects::makeSprites() {
    m_scoreFontFound = static_cast<bool>(engine::loadBitmapFont(kScoreFont));
    for (int k = 0; k < 54; ++k) m_deck[k] = engine::Sprite::createWithSpriteFrameName(kBack);
}

std::unique_ptr<engine::Action> TableEffects::decorative(std::unique_ptr<engine::Action> action) const {
    if (!action || !PlayerInfo::getReducedMotion()) return action;
    // A glimpse of the picture instead of the whole show.
    constexpr float kGlimpse = 0.5f;
    const float seconds = std::min(kGlimpse, static_cast<float>(action->duration().toSeconds()));
    return engine::DelayTime::create(seconds);
}

// ---- Deal ------------------------------------------------------------------------------------

void TableEffects::clearTableForDeal() {
    table().hands().clearAll();
    // A deal starts with nobody's turn and empty hands, also after a redeal that abandoned a
    // game on a computer's turn: its marker and its count go with that game.
    table().board().showTurnMarker(-1);
    table().board().updataPlayerCardCount(1, 0);
    table().board().updataPlayerCardCount(2, 0);
    // The flights of an unfinished deal, and the bottom cards' reveal.
    table().stopActionByTag(kDealTag);
    for (auto& card : m_deck) card->stopAllActions();
}

bool TableEffects::sendCardAction() {
    GameMain& t = table();
    clearTableForDeal();
    t.hands().lookUpFaces();
    const float W = t.winSize().width;
    const float H = t.winSize().height;
    const engine::SpriteFrame* back = engine::SpriteFrameCache::instance().getSpriteFrameByName(kBack);
    for (int k = 0; k < 54; ++k) {
        engine::Sprite* card = m_deck[k].get();
        if (back) card->setSpriteFrame(*back);
        card->setScale(1);
        card->setVisible(true);
        card->setPosition(W / 2 - static_cast<float>(27 - k) * 3, 0.75f * H);
        if (card->getParent() != &t) t.addChild(card, 2, GameMain::kTagDeck + k);
    }
    // The cards are children of the table, the heads of the layout, which sits at the layout
    // offset on a screen that is not 3:2.
    auto headOf = [this, &t](int seat) {
        Node* head = m_heads[seat];
        return head ? t.convertToNodeSpace(head->getParent()->convertToWorldSpace(head->getPosition()))
                    : Vec2{};
    };
    const Vec2 targets[3] = {{W / 2, t.hands().handAnchor(0).y + t.layoutOffset().y}, headOf(1), headOf(2)};
    DealFlights::Flight flights[DealFlights::kFlights];
    for (int k = 0; k < DealFlights::kFlights; ++k) {
        Node* card = m_deck[53 - k].get();
        flights[k] = {card, card->getPosition(), targets[k % 3], k % 3};
    }
    const int dealt = t.dealNumber();
    auto deal =
        DealFlights::create(flights, [this, dealt](int seat, Node* card) { cardArrived(seat, card, dealt); });
    deal->setTag(kDealTag);
    t.runAction(std::move(deal));
    return true;
}

void TableEffects::cardArrived(int seat, Node* sprite, int deal) {
    if (sprite) sprite->setVisible(false);
    table().deliverCard(seat, deal);
    if (seat == 1 && state().m_vPersonPokes[1].size() == 17) {
        const engine::Size win = table().winSize();
        const float W = win.width;
        for (int j = 0; j < 3; ++j) {
            engine::Sprite* bottom = m_deck[j].get();
            const float w = bottom->getContentSize().width;
            bottom->runAction(engine::MoveTo::create(
                0.1f, {W / 2 - static_cast<float>(1 - j) * 1.1f * w, 0.75f * win.height}));
        }
    }
}

// A redeal: the abandoned game's flights, cards and animations leave the table at once.
void TableEffects::clearAbandonedGame() {
    clearTableForDeal();
    for (auto& card : m_deck) card->setVisible(false);
    while (Node* special = table().getChildByTag(GameMain::kTagSpecial)) table().removeChild(special, true);
    for (int s = 0; s < 3; ++s) hideTalk(s);
}

// ---- Bottom cards ------------------------------------------------------------------------------

void TableEffects::showTopThreeCard(bool shown) {
    for (Node* slot : m_bottomSlots)
        if (slot) slot->setVisible(shown);
}

void TableEffects::displayTopThreeCards() {
    // A game put back with no deal before it on this table: the bottom cards start where a
    // deal leaves them.
    GameMain& t = table();
    for (int j = 0; j < 3; ++j) {
        engine::Sprite* card = m_deck[j].get();
        if (card->getParent() == &t) continue;
        const float w = card->getContentSize().width;
        card->setPosition(t.winSize().width / 2 - static_cast<float>(1 - j) * 1.1f * w, 0.75f * t.winSize().height);
        card->setVisible(true);
        t.addChild(card, 2, GameMain::kTagDeck + j);
    }
    if (state().m_nBoss >= 0 && state().m_nBoss < 3 && m_heads[state().m_nBoss])
        m_heads[state().m_nBoss]->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.5f),
                                                                     engine::ScaleTo::create(0.5f, 1.0f)));
    for (int j = 0; j < 3; ++j) {
        Node* slot = m_bottomSlots[j];
        const Vec2 target = (m_topBar ? m_topBar->getPosition() : Vec2{}) +
                            (slot ? slot->getPosition() : Vec2{}) + table().layoutOffset();
        engine::Sprite* card = m_deck[j].get();
        card->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 0, 1), engine::ScaleTo::create(0.5f, 1, 1),
                                     engine::ScaleTo::create(0.5f, 0.3f),
                                     engine::CallFunc::create([this](Node*) { showBottomSmall(); })));
        card->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::CallFunc::create([this](Node*) { showBottomFaces(); }),
            engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, target),
            engine::CallFunc::create([](Node* n) { n->setVisible(false); })));
    }
    if (state().m_nBoss == 0) table().updataJPQ(state().m_bJPQ);
}

void TableEffects::showTopThreeCardsTaken() {
    // The large cards of the reveal stay hidden: the slots show the cards the landlord took.
    for (int j = 0; j < 3; ++j) {
        m_deck[j]->stopAllActions();
        m_deck[j]->setVisible(false);
    }
    showBottomSmall();
}

void TableEffects::showBottomCardsDealt() {
    GameMain& t = table();
    const engine::SpriteFrame* back = engine::SpriteFrameCache::instance().getSpriteFrameByName(kBack);
    for (int j = 0; j < 3; ++j) {
        engine::Sprite* card = m_deck[j].get();
        card->stopAllActions();
        if (back) card->setSpriteFrame(*back);
        card->setScale(1);
        card->setVisible(true);
        const float w = card->getContentSize().width;
        card->setPosition(t.winSize().width / 2 - static_cast<float>(1 - j) * 1.1f * w, 0.75f * t.winSize().height);
        if (card->getParent() != &t) t.addChild(card, 2, GameMain::kTagDeck + j);
    }
}

void TableEffects::showBottomFaces() {
    for (int j = 0; j < 3; ++j)
        (void)m_deck[j]->setSpriteFrame(CardSprite::faceFrame(state().m_nTopThreeCards[j]));
}

void TableEffects::showBottomSmall() {
    for (int j = 0; j < 3; ++j) {
        Node* slot = m_bottomSlots[j];
        if (!slot) continue;
        setFrame(slot, smallCardFrame(state().m_nTopThreeCards[j]));
        slot->setVisible(true);
    }
}

// ---- Talk bubbles ------------------------------------------------------------------------------

Node* TableEffects::talkBubble(int seat) const { return seat < 0 || seat > 2 ? nullptr : m_bubbles[seat]; }

void TableEffects::drawTalk(int seat, int picture) {
    Node* bubble = talkBubble(seat);
    if (!bubble) return;
    bubble->setVisible(true);
    if (m_bubblePictures[seat]) (void)m_bubblePictures[seat]->setSpriteFrame(talkFrame(picture));
}

void TableEffects::hideTalk(int seat) {
    if (Node* bubble = talkBubble(seat)) bubble->setVisible(false);
}

// ---- Special plays ------------------------------------------------------------------------------

void TableEffects::runSpecial(engine::Ptr<Node> node, engine::ActionPtr action, int z) {
    table().addChild(node, z, GameMain::kTagSpecial);
    node->runAction(
        engine::Sequence::create(decorative(std::move(action)), engine::CallFunc::create([](Node* n) {
                                     if (n && n->getParent()) n->getParent()->removeChild(n, true);
                                 })));
}

void TableEffects::showSpecialTypeAnimation(int handType) {
    const float W = table().winSize().width;
    const float H = table().winSize().height;
    const float d = state().m_nCurrentPerson == 0 ? 0.5f : 0.0f;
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
        // Played just before the human's turn, the straight's banner runs over the play buttons
        // and the no-bigger-card notice for its 1.2 s: it is drawn over the felt and under the
        // whole layout (the layout is the layer's child at z 1, the felt's picture at z 0).
        runSpecial(straight,
                   Sequence::create(DelayTime::create(d), engine::CallFunc::create([raw] {
                                        (void)raw->setAnimation(0, "animation", false);
                                    }),
                                    DelayTime::create(1.2f)),
                   0);
        break;
    }
    case HandType::PairStraight: {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_dbLine_0.png");
        s->setPosition(W / 2, H / 2);
        runSpecial(s,
                   Sequence::create(DelayTime::create(d), framesOnce("spr_action_dbLine_%i.png", 13, 0.1f)));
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
        const float wait = table().getChildByTag(GameMain::kTagSpecial) ? 2.0f : 0.5f;
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_action_spring_0.png");
        s->setPosition(W / 2, H / 2);
        runSpecial(
            s, Sequence::create(DelayTime::create(wait), framesOnce("spr_action_spring_%i.png", 12, 0.1f)));
        break;
    }
    default: break;
    }
}

// ---- Settlement pictures --------------------------------------------------------------------------

void TableEffects::showScoreLabel(int seat, int amount) {
    if (seat < 0 || seat > 2 || !m_heads[seat]) return;
    char text[24];
    std::snprintf(text, sizeof text, "%s%d", amount > 0 ? "+" : "", amount);
    // One label per seat, reused from game to game.
    engine::Ptr<engine::TextBMFont>& label = m_scoreLabels[seat];
    if (!label)
        label =
            m_scoreFontFound ? engine::TextBMFont::create(text, kScoreFont) : engine::TextBMFont::create();
    if (label->getParent()) label->getParent()->removeChild(label.get(), true);
    label->setString(text);
    const Vec2 head = m_heads[seat]->getPosition() + table().layoutOffset();
    const engine::Size size = m_heads[seat]->getContentSize();
    // Each label rises through open table: the human's right of its head, below the play
    // area; the right seat's under its card count; the left seat's over its head (under its
    // count lies the human's head). None of them crosses a head or the hands shown face up.
    const Vec2 at = seat == 0   ? Vec2{head.x + 3.0f * size.width, head.y - 0.9f * size.height}
                    : seat == 1 ? Vec2{head.x, head.y - 1.6f * size.height}
                                : Vec2{head.x, head.y + 0.8f * size.height};
    label->setPosition(at);
    label->setScale(0);
    table().addChild(label, 20);
    label->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.5f), engine::ScaleTo::create(0.01f, 1),
                                 engine::MoveBy::create(2.0f, {0, 50}), engine::RemoveSelf::create()));
}

void TableEffects::showRewardGold(int amount) {
    char text[24];
    std::snprintf(text, sizeof text, "+%d", amount);
    engine::Ptr<engine::TextBMFont> label =
        m_scoreFontFound ? engine::TextBMFont::create(text, kScoreFont) : engine::TextBMFont::create();
    if (!m_scoreFontFound) label->setString(text);
    label->setAnchorPoint({0, 0.5f});
    GameMain& t = table();
    Vec2 at = t.layoutOffset();
    if (Node* gold = node(T::TopBar, T::Gold)) at = t.convertToNodeSpace(gold->convertToWorldSpaceAR({}));
    at.y -= 1.2f * label->getContentSize().height;
    label->setPosition(at);
    t.addChild(label, 20);
    label->runAction(engine::Sequence::create(engine::Blink::create(1.2f, 4),
                                              engine::CallFunc::create([&t] { t.board().updataGold(); }),
                                              engine::RemoveSelf::create()));
}

void TableEffects::showResumed() {
    // Over the table's dialogs, as the store notice is; it goes by itself.
    ShortNotice::show(table(), "已恢复上次未打完的牌局", 100);
}
