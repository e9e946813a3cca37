/*
 * Lays out a hand of cards as sprites and turns taps and slides on them into a set of raised
 * cards. setCards() stores the cards and clears the selection; slot() computes where a card rests,
 * and place() sends a sprite there, lifted if its flag in m_raised is set. Touches are resolved to
 * indices by cardAt(), tracked as a range in m_touchFrom and m_touchTo, and written to m_raised
 * only when the finger lifts. m_sprites can be longer than the hand, so loops over the shown cards
 * stop at count().
 */
#include "scenes/PuzzleHand.h"

#include <algorithm>
#include <memory>

#include "engine/input/EventDispatcher.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scenes/CardSprite.h"

using engine::Vec2;

namespace {

constexpr int kMoveTag = 0x5048;  // a card's raise or lower
// The face's size without the card atlas (a headless run): the atlas's own.
constexpr engine::Size kFaceSize{124, 168};
const engine::Color3B kShaded{100, 100, 100};

}  // namespace

PuzzleHand::~PuzzleHand() {
    // A card's flight holds on to its card until it ends: it must end while the card is whole,
    // not in the middle of the card's own destruction.
    for (const engine::Ptr<CardSprite>& c : m_sprites) c->stopAllActions();
}

engine::Ptr<PuzzleHand> PuzzleHand::create() { return engine::createInit<PuzzleHand>(); }

bool PuzzleHand::init() {
    if (!Node::init()) return false;
    const engine::SpriteFrame* face = engine::SpriteFrameCache::instance().getSpriteFrameByName(CardSprite::faceFrame(0));
    m_cardSize = face ? face->originalSize : kFaceSize;
    // A frame without a usable size would collapse the layout, since slot() derives the row's
    // width from m_cardSize.
    if (m_cardSize.width <= 0 || m_cardSize.height <= 0) m_cardSize = kFaceSize;
    auto touches = std::make_unique<engine::TouchListener>();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch& t) { return touchBegan(t); };
    touches->onTouchMoved = [this](engine::Touch& t) { touchMoved(t); };
    touches->onTouchEnded = [this](engine::Touch& t) { touchEnded(t); };
    // A cancelled touch drops the range and the shading but leaves m_raised alone, so the
    // selection stays as it was and onSelectionChanged is not called.
    touches->onTouchCancelled = [this](engine::Touch&) {
        m_touchFrom = m_touchTo = -1;
        shade(0, -1);
    };
    engine::Director::instance().getEventDispatcher().addTouchListener(std::move(touches), this);
    return true;
}

// Raised cards stay raised: place() adds the lift again at the new position. Spare sprites beyond
// count() are left out, as setCards() scales them when they are used again.
void PuzzleHand::setStyle(const Style& style) {
    m_style = style;
    for (int i = 0; i < count(); ++i) {
        m_sprites[static_cast<size_t>(i)]->setScale(m_style.scale);
        place(i, false);
    }
}

CardSprite* PuzzleHand::card(int i) const {
    return i >= 0 && i < count() ? m_sprites[static_cast<size_t>(i)].get() : nullptr;
}

// Follows the sprite itself, so it includes the lift and any movement under way. An index outside
// the hand gives the hand's own origin.
Vec2 PuzzleHand::cardCentre(int i) const {
    const CardSprite* c = card(i);
    return c ? convertToWorldSpace(c->getPosition()) : convertToWorldSpace({});
}

// Where card i rests, lowered: rows of perRow from the top row down; within a row the step
// shrinks so that the longest row spans no more than the style's width.
Vec2 PuzzleHand::slot(int i) const {
    const int n = count();
    // At least 1, because the row and column are found by dividing by it.
    const int perRow = std::max(1, m_style.perRow);
    const int row = i / perRow, col = i % perRow;
    // The last row may be short and is aligned by its own count: 25 cards at 20 per row leave 5 in
    // the second row.
    const int inRow = std::min(perRow, n - row * perRow);
    const int widest = std::min(perRow, n);
    const float w = m_cardSize.width * m_style.scale;
    float step = m_style.step;
    // With 17 cards 124 wide, a width of 900 and a step of 60, the step becomes (900 - 124) / 16 =
    // 48.5. Centred, the first card sits at -8 * 48.5 = -388, its left edge at -450. A card wider
    // than the whole row gives step 0 rather than a negative one.
    if (widest > 1) step = std::min(step, std::max(0.0f, (m_style.width - w) / static_cast<float>(widest - 1)));
    float x = 0;
    switch (m_style.align) {
        case Align::Centre: x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * step; break;
        case Align::Left: x = w / 2 + static_cast<float>(col) * step; break;
        case Align::Right: x = -w / 2 - static_cast<float>(inRow - 1 - col) * step; break;
    }
    // Whole units: a card edge on a pixel boundary draws crisply.
    return {static_cast<float>(static_cast<int>(x)), -static_cast<float>(row) * m_style.rowStep};
}

void PuzzleHand::place(int i, bool animated) {
    CardSprite* c = card(i);
    if (!c) return;
    Vec2 to = slot(i);
    if (isRaised(i)) to.y += kRaise;
    // Ends an unfinished raise or lower first, so that two moves never pull the same card to
    // different places.
    c->stopActionByTag(kMoveTag);
    if (!animated) {
        c->setPosition(to);
        return;
    }
    if (engine::Action* move = c->fly(0.1f, to)) move->setTag(kMoveTag);
}

void PuzzleHand::setCards(const PokeList& cards, std::optional<Vec2> from) {
    // Must come before the calls to slot(), which reads the number of cards from m_cards.
    m_cards = cards;
    const int n = cards.size();
    m_raised.assign(static_cast<size_t>(n), false);
    m_touchFrom = m_touchTo = -1;
    while (m_sprites.size() < static_cast<size_t>(n)) m_sprites.push_back(CardSprite::create());
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        CardSprite* c = m_sprites[i].get();
        if (static_cast<int>(i) >= n) {
            // Surplus sprites leave the node but stay in m_sprites, ready for a larger hand.
            if (c->getParent() == this) removeChild(c, false);
            continue;
        }
        c->reset();
        c->setCard(cards[static_cast<int>(i)], m_cardSize);
        // The index is the z order, so each card covers the one before it; cardAt() searches
        // backwards to match.
        if (c->getParent() != this) addChild(c, static_cast<int>(i));
        const Vec2 to = slot(static_cast<int>(i));
        if (from) {
            c->setPosition(convertToNodeSpace(*from));
            c->setScale(0);
            c->fly(0.2f, to, m_style.scale);
        } else {
            c->setPosition(to);
            c->setScale(m_style.scale);
        }
    }
}

int PuzzleHand::cardAt(Vec2 world) const {
    const Vec2 p = convertToNodeSpace(world);
    // The later card lies on top.
    for (int i = count() - 1; i >= 0; --i)
        if (card(i)->getBoundingBox().containsPoint(p)) return i;
    return -1;
}

// ---- Selection -------------------------------------------------------------------------------

void PuzzleHand::setSelectable(bool on) {
    m_selectable = on;
    if (!on) {
        lowerAll();
        // Ends a gesture in progress: touchMoved() and touchEnded() return at once while
        // m_touchFrom is negative.
        m_touchFrom = m_touchTo = -1;
        shade(0, -1);
    }
}

bool PuzzleHand::isRaised(int i) const { return i >= 0 && i < count() && m_raised[static_cast<size_t>(i)]; }

PokeList PuzzleHand::raised() const {
    PokeList out;
    for (int i = 0; i < count(); ++i)
        if (m_raised[static_cast<size_t>(i)]) out.push_back(m_cards[i]);
    return out;
}

// Matches by code, so one code in the list raises every held card that has it. Cards already in
// the right state are not moved, and onSelectionChanged is not called.
void PuzzleHand::raiseOnly(const PokeList& codes) {
    for (int i = 0; i < count(); ++i) {
        const bool up = std::find(codes.begin(), codes.end(), m_cards[i]) != codes.end();
        if (up == m_raised[static_cast<size_t>(i)]) continue;
        m_raised[static_cast<size_t>(i)] = up;
        place(i, true);
    }
}

void PuzzleHand::lowerAll() { raiseOnly({}); }

// Both ends are included. An empty range such as (0, -1) matches no card and so clears all the
// shading.
void PuzzleHand::shade(int first, int last) {
    for (int i = 0; i < count(); ++i)
        card(i)->setColor(i >= first && i <= last ? kShaded : engine::Color3B::white());
}

bool PuzzleHand::touchBegan(engine::Touch& t) {
    if (!m_selectable) return false;
    const int i = cardAt(t.getLocation());
    if (i < 0) return false;
    m_touchFrom = m_touchTo = i;
    shade(i, i);
    if (onTouched) onTouched();
    return true;
}

void PuzzleHand::touchMoved(engine::Touch& t) {
    if (m_touchFrom < 0) return;
    const int i = cardAt(t.getLocation());
    // Off the cards, the range keeps the last card the finger crossed.
    if (i >= 0) m_touchTo = i;
    shade(std::min(m_touchFrom, m_touchTo), std::max(m_touchFrom, m_touchTo));
}

void PuzzleHand::touchEnded(engine::Touch& t) {
    if (m_touchFrom < 0) return;
    touchMoved(t);
    // A slide may run either way: from card 5 back to card 2 gives a = 2, b = 5.
    const int a = std::min(m_touchFrom, m_touchTo), b = std::max(m_touchFrom, m_touchTo);
    m_touchFrom = m_touchTo = -1;
    shade(0, -1);
    bool allUp = true;
    for (int i = a; i <= b; ++i) allUp = allUp && m_raised[static_cast<size_t>(i)];
    // One card turns over; a slide raises the cards it crossed, or lowers them when all were up.
    for (int i = a; i <= b; ++i) {
        // A slide over three cards with only the middle one up raises all three; a second slide
        // over them finds all up and lowers them.
        m_raised[static_cast<size_t>(i)] = a == b ? !m_raised[static_cast<size_t>(i)] : !allUp;
        place(i, true);
    }
    // Called last, when m_raised is settled and the touch range cleared, so the callback can read
    // raised() or set new cards.
    if (onSelectionChanged) onSelectionChanged();
}
