// The hands and plays on the table, and the human's touch selection.
//
// Card sprites are kept in pools and put back into their areas at every repaint, so that a
// repaint costs no allocation: an area shows the first `n` sprites of its pool, each reset to
// a fresh card's state.

#include "scenes/TableHands.h"

#include <algorithm>

#include "engine/actions/BasicActions.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Timeline.h"
#include "rules/AIUtil.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::table;

namespace {

constexpr int kCardMoveTag = 0x4d4f;  // the raise or lower of a hand card
// Distance in units between neighbouring cards of a play or of a computer seat's row. The human
// hand works out its own step in measure() and paintHuman().
constexpr float kRowStep = 35;
constexpr float kSmall = 0.6f;
const std::string kBossMark = "spr_dz_log.png";
const std::string kPlayAnimation = "Animation1";

// Drops the fraction towards zero, so 12.7 becomes 12 and -12.7 becomes -12. Final card positions
// go through it and land on whole units.
float whole(float v) { return static_cast<float>(static_cast<int>(v)); }

// Position of card i of n in a computer seat's rows (hand at the end, and plays).
Vec2 seatRowPosition(int seat, int i, int n, const Vec2* m) {
    // The three markers are the seat's rows, with at most 8 cards in each of the first two. Seat
    // 1's rows end at their marker and grow to the left; the other seat's rows start at theirs and
    // grow to the right.
    const Vec2 a = m[0], b = m[1], c = m[2];
    if (seat == 1) {
        // With one row of 3, the cards stand at a.x - 70, a.x - 35 and a.x.
        if (n <= 8) return {a.x - static_cast<float>(n - i - 1) * kRowStep, a.y};
        if (n <= 16) {
            if (i < 8) return {a.x - static_cast<float>(7 - i) * kRowStep, a.y};
            // With n = 10, card 8 stands at b.x - 35 and card 9 at b.x, so the short second row
            // also ends at its marker.
            return {b.x - static_cast<float>(n - i - 1) * kRowStep, b.y};
        }
        // From 17 cards on, the first row keeps a's height but takes its x from b, which lines the
        // two full rows up; the rest end at c.
        if (i < 8) return {b.x - static_cast<float>(7 - i) * kRowStep, a.y};
        if (i < 16) return {b.x - static_cast<float>(15 - i) * kRowStep, b.y};
        return {c.x - static_cast<float>(n - i - 1) * kRowStep, c.y};
    }
    if (i < 8) return {b.x + static_cast<float>(i) * kRowStep, a.y};
    if (i < 16) return {b.x + static_cast<float>(i - 8) * kRowStep, b.y};
    return {c.x + static_cast<float>(i - 16) * kRowStep, c.y};
}

}  // namespace

// ---- The areas and the layout ------------------------------------------------------------------

TableHands::TableHands(GameMain& table) : TablePart(table) {}

TableHands::~TableHands() = default;

// Looks the layout's nodes up once and keeps plain pointers to them. The painting methods check an
// area for null before they put cards in it, so an area the layout lacks is passed over.
void TableHands::bind() {
    for (int s = 0; s < 3; ++s) {
        m_handArea[s] = node(T::handArea(s));
        m_playArea[s] = node(T::playArea(s));
        m_heads[s] = node(T::head(s));
        m_roleTimelines[s] = engine::Timeline::of(node(T::character(s)));
    }
}

void TableHands::listen() {
    auto listener = std::make_unique<engine::TouchListener>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch& t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch& t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch& t) { onTouchEnded(t); };
    engine::Director::instance().getEventDispatcher().addTouchListener(std::move(listener), &table());
}

// Works out the hand's anchors from the template card and the window width, so it has to run
// before the hand is painted and again when either changes. Without the template, the card size
// and the anchors keep their former values.
void TableHands::measure() {
    if (Node* card = node(T::handArea(0), T::TemplateCard)) {
        m_cardSize = card->getContentSize();
        const float y = card->getPositionY();
        const float W = table().winSize().width;
        const float w = m_cardSize.width;
        // The x values count from the middle of the screen and mean a card's left edge, as hand
        // cards are anchored at {0, 0.5}. That is why the right end also subtracts the card's
        // width.
        const float a0 = 20 - W / 2;
        const float a1 = W / 2 - 20 - w;
        // Half the step of a 12-card hand, which has 11 gaps over the full span. Anchors 2 and 3
        // lie one whole step apart around the centre: with W = 960 and w = 100 the span is 820, b
        // about 37.3 and the step about 74.5.
        const float b = (a1 - a0) * 0.5f / 11;
        m_handAnchors = {Vec2{a0, y}, Vec2{a1, y}, Vec2{-b - w / 2, y}, Vec2{b - w / 2, y}};
    }
    // A marker missing from the layout counts as {0, 0}.
    auto pos = [this](int a, int b, int c = -1) {
        Node* n = node(a, b, c);
        return n ? n->getPosition() : Vec2{};
    };
    m_humanMarkers[0] = pos(T::playArea(0), T::HumanPlayLeft);
    m_humanMarkers[1] = pos(T::playArea(0), T::HumanPlayRight);
    for (int i = 0; i < 3; ++i) {
        m_seat1Markers[i] = pos(T::playArea(1), T::Seat1Row0 + i);
        m_seat2Markers[i] = pos(T::playArea(2), T::Seat2Row0 + i);
    }
    m_extraMarker = pos(T::handArea(0), T::MarkGroup, T::MarkPlace);
}

// paintHuman() puts each card back on the base line, so the selected ones are raised again
// afterwards, without animation.
void TableHands::relayout() {
    paintHuman();
    const int n = state().m_vPersonPokes[0].size();
    for (int i = 0; i < n && i < 20; ++i)
        if (state().m_selectFlags[i]) raiseCard(i, false);
}

// Fetches the frames of all 54 card codes in one go. sendCardAction() calls it before it lays out
// the fan, so before the first card of the deal is painted.
void TableHands::lookUpFaces() {
    for (int code = 0; code < 54; ++code)
        m_faceFrames[code] =
            engine::SpriteFrameCache::instance().getSpriteFrameByName(CardSprite::faceFrame(code));
}

void TableHands::clearAll() {
    for (int s = 0; s < 3; ++s) {
        clearArea(m_handArea[s]);
        clearArea(m_playArea[s]);
    }
}

// ---- Sprites and areas -----------------------------------------------------------------------

// Makes `area` show the first `n` sprites of `pool` in order, with tags `tag0` + i: the ones it
// holds already stay where they are (reset to a fresh card), the others are added. The human
// hand lets its further sprites go; the play areas and the computer hands keep them, hidden,
// so that a play moves no node in or out of the scene graph.
void TableHands::showCards(Node* area, Pool& pool, int n, int tag0, Vec2 anchor) {
    while (pool.size() < static_cast<size_t>(n)) pool.push_back(CardSprite::create());
    const bool keep = keepsSprites(area);
    for (size_t i = 0; i < pool.size(); ++i) {
        CardSprite* card = pool[i].get();
        const bool here = card->getParent() == area;
        if (static_cast<int>(i) >= n) {
            // Sprites enter an area in pool order and leave from the end, so the first one past n
            // that is not here means no later one is either. After a hand shrinks from 17 to 12,
            // the next repaint stops at sprite 12.
            if (!here) break;                  // the area holds a prefix of its pool
            if (!card->isVisible()) continue;  // hidden, and reset when it was hidden
            card->reset();
            if (keep)
                card->setVisible(false);
            else
                area->removeChild(card, false);
            continue;
        }
        // Sprites that stay are reset as well; otherwise a card could carry the raise, tint or
        // scale of the card it showed before.
        card->reset(anchor);
        if (here) {
            card->setTag(tag0 + static_cast<int>(i));
            continue;
        }
        if (Node* parent = card->getParent()) parent->removeChild(card, false);
        area->addChild(card, 0, tag0 + static_cast<int>(i));
    }
}

// False for the human hand and for null; true for other areas.
bool TableHands::keepsSprites(const Node* area) const { return area && area != m_handArea[0]; }

// Null for a missing area or one that is not a hand or play area; clearArea() then does nothing.
TableHands::Pool* TableHands::poolOf(const Node* area) {
    if (!area) return nullptr;
    if (area == m_handArea[0]) return &m_handPool;
    for (int s = 0; s < 3; ++s) {
        if (area == m_playArea[s]) return &m_playPool[s];
        if (s > 0 && area == m_handArea[s]) return &m_seatPool[s];
    }
    return nullptr;
}

// Empties an area of the cards the table put there: the human hand lets them go, the other
// areas hide them.
void TableHands::clearArea(Node* area) {
    Pool* pool = poolOf(area);
    if (!pool) return;
    const bool keep = keepsSprites(area);
    // Runs from the last sprite to the first, so that the sprites still in the area remain a
    // prefix of the pool, as showCards() expects.
    for (size_t i = pool->size(); i-- > 0;) {
        CardSprite* card = (*pool)[i].get();
        if (card->getParent() != area || !card->isVisible()) continue;
        card->reset();
        if (keep)
            card->setVisible(false);
        else
            area->removeChild(card, false);
    }
}

// The mark is made on first use and then moved from card to card. It has to leave its old card
// first, because a node has one parent at a time.
void TableHands::addBossMark(Node* card, engine::Ptr<engine::Sprite>& mark) {
    if (!mark) mark = engine::Sprite::createWithSpriteFrameName(kBossMark);
    if (Node* parent = mark->getParent()) parent->removeChild(mark.get(), false);
    mark->setPosition(m_extraMarker);
    card->addChild(mark);
}

// ---- The human hand --------------------------------------------------------------------------

void TableHands::paintHuman() {
    Node* area = m_handArea[0];
    if (!area) return;
    const PokeList& hand = state().m_vPersonPokes[0];
    const int n = hand.size();
    showCards(area, m_handPool, n, GameMain::kTagHandCard, {0, 0.5f});
    // From 12 cards on, the hand fills the span between the outer anchors and the cards close up
    // as n grows. Below 12, it keeps the 12-card step and is centred instead.
    const bool compact = n < 12;
    const Vec2 A0 = m_handAnchors[0], A1 = m_handAnchors[1], A2 = m_handAnchors[2], A3 = m_handAnchors[3];
    const Vec2 a = compact ? Vec2{(A2.x + A3.x) / 2, A2.y} : A0;
    const Vec2 b = compact ? A2 : A1;
    const Vec2 c = compact ? A3 : Vec2{};
    const float y = whole(a.y);
    // Used in the compact layout alone; in the wide one c is {0, 0} and s has no meaning.
    const float s = c.x - b.x;
    for (int i = 0; i < n; ++i) {
        float x;
        if (!compact) {
            // The division is sound because this branch has n of at least 12: 17 cards are spaced
            // at 1/16 of the span.
            x = a.x + static_cast<float>(i) * (b.x - a.x) / static_cast<float>(n - 1);
        } else if (n % 2 == 1) {
            // An odd hand has its middle card on the centre: for n = 5, h is 2 and the offsets
            // from a.x are -2s, -s, 0, s and 2s.
            const int h = (n - 1) / 2;
            x = i < h ? a.x - static_cast<float>(h - i) * s : a.x + static_cast<float>(i - h) * s;
        } else {
            // An even hand has its middle pair on anchors 2 and 3: for n = 4 the cards stand at
            // b.x - s, b.x, c.x and c.x + s.
            const int h = n / 2;
            x = i < h ? b.x - static_cast<float>(h - i - 1) * s : c.x + static_cast<float>(i - h) * s;
        }
        CardSprite* card = m_handPool[static_cast<size_t>(i)].get();
        card->setCard(hand[i], faceOf(hand[i]), m_cardSize);
        card->setPosition(whole(x), y);
        // The mark goes on the last card, the one no neighbour covers.
        if (state().m_nBoss == 0 && i == n - 1) addBossMark(card, m_handMark);
    }
}

void TableHands::paintComputer(int seat) {
    Node* area = m_handArea[seat];
    const int n = state().m_vPersonPokes[seat].size();
    // Until the game is over a computer seat shows just its card count; the faces are laid out at
    // the end. The count is updated before the area is checked, so it works without one.
    if (state().m_nGameState != GameState::Over) {
        table().board().updataPlayerCardCount(seat, n);
        return;
    }
    if (!area) return;
    const Vec2* markers = seat == 1 ? m_seat1Markers : m_seat2Markers;
    showCards(area, m_seatPool[seat], n, 0);
    for (int i = 0; i < n; ++i) {
        CardSprite* card = m_seatPool[seat][static_cast<size_t>(i)].get();
        card->setCard(state().m_vPersonPokes[seat][i], faceOf(state().m_vPersonPokes[seat][i]), m_cardSize);
        const Vec2 p = seatRowPosition(seat, i, n, markers);
        card->setPosition(whole(p.x), whole(p.y));
        card->setScale(kSmall);
    }
}

// The seat's last play, flying in from where its cards were (the human) or from the seat's
// head (the computers, growing from nothing).
void TableHands::paintPlay(int seat) {
    Node* area = m_playArea[seat];
    if (!area) return;
    // Sorts a copy, so the play held in the game state keeps its own order.
    PokeList cards = state().m_person[seat].card.pokes;
    AIUtil::sort(cards.begin(), cards.end());
    const int n = cards.size();
    showCards(area, m_playPool[seat], n, 0);
    Vec2 from;
    const Vec2* m = seat == 1 ? m_seat1Markers : m_seat2Markers;
    // Cards are placed within the play area, so the head's position is taken relative to it.
    if (seat != 0 && m_heads[seat]) from = m_heads[seat]->getPosition() - area->getPosition();
    const int count = static_cast<int>(m_playedFrom.size());
    for (int i = 0; i < n; ++i) {
        Vec2 target;
        Vec2 start = from;
        if (seat == 0) {
            // The row is centred like the compact hand, but with the fixed step of 35. Six cards
            // stand at b.x - 70, b.x - 35, b.x, c.x, c.x + 35 and c.x + 70.
            const Vec2 a{0, m_humanMarkers[0].y}, b = m_humanMarkers[0], c = m_humanMarkers[1];
            if (n % 2 == 1) {
                const int h = (n - 1) / 2;
                target = {i < h ? a.x - static_cast<float>(h - i) * kRowStep
                                : a.x + static_cast<float>(i - h) * kRowStep,
                          a.y};
            } else {
                const int h = n / 2;
                target = {i < h ? b.x - static_cast<float>(h - i - 1) * kRowStep
                                : c.x + static_cast<float>(i - h) * kRowStep,
                          a.y};
            }
            // Each card starts where recordPlayedFrom() saw one leave the hand. With nothing
            // recorded, all start at the middle of the hand's line; with 2 recorded for 4 cards,
            // the third and fourth start 35 and 70 to the right of the last one.
            if (i < count)
                start = m_playedFrom[static_cast<size_t>(i)];
            else if (count == 0)
                start = {0, m_handAnchors[0].y};
            else
                start = m_playedFrom.back() + Vec2{static_cast<float>(i - count + 1) * kRowStep, 0};
        } else {
            target = seatRowPosition(seat, i, n, m);
        }
        CardSprite* card = m_playPool[seat][static_cast<size_t>(i)].get();
        card->setCard(cards[i], faceOf(cards[i]), m_cardSize);
        card->setPosition(start);
        if (seat != 0) card->setScale(0);
        card->fly(0.2f, {whole(target.x), whole(target.y)}, kSmall);
        if (seat == state().m_nBoss && i == n - 1) addBossMark(card, m_playMark[seat]);
    }
}

// Shows one seat's new play and what it has left. For the human, recordPlayedFrom() must have run
// before this, since repainting the hand moves the remaining cards.
void TableHands::displayPersonPokes(int seat) {
    if (seat < 0 || seat > 2) return;
    if (seat != 0) clearArea(m_handArea[seat]);
    paintPlay(seat);
    if (m_roleTimelines[seat]) m_roleTimelines[seat]->play(kPlayAnimation, false);
    if (seat == 0)
        paintHuman();
    else
        paintComputer(seat);
}

// Repaints the whole table without plays, except that once the game is over the current player's
// last play stays where it is.
void TableHands::displayPersonPokes() {
    for (int s = 0; s < 3; ++s) {
        if (s != 0) clearArea(m_handArea[s]);
        if (state().m_nGameState != GameState::Over || s != state().m_nCurrentPerson)
            clearArea(m_playArea[s]);
    }
    paintHuman();
    paintComputer(1);
    paintComputer(2);
}

void TableHands::paintDealtHand(int seat) {
    if (seat == 0)
        paintHuman();
    else
        paintComputer(seat);
}

void TableHands::clearPlayedCards(int seat) {
    if (seat >= 0 && seat < 3) clearArea(m_playArea[seat]);
}

// ---- Raising and lowering (the seat operations' HandView) --------------------------------------

// Card `pos` of the human hand as shown: the hand area shows its pool in order.
CardSprite* TableHands::handCard(int pos) const {
    if (pos < 0 || static_cast<size_t>(pos) >= m_handPool.size()) return nullptr;
    CardSprite* card = m_handPool[static_cast<size_t>(pos)].get();
    // The second test matters when the layout has no hand area: a sprite without a parent would
    // otherwise match null with null.
    return card->getParent() == m_handArea[0] && m_handArea[0] ? card : nullptr;
}

void TableHands::moveCardTo(int pos, float y, bool animated) {
    CardSprite* card = handCard(pos);
    if (!card) return;
    // A move still under way is stopped first, or it would go on pulling the card towards its old
    // height.
    card->stopActionByTag(kCardMoveTag);
    if (!animated) {
        card->setPositionY(y);
        return;
    }
    if (engine::Action* move = card->fly(0.1f, {card->getPositionX(), y})) move->setTag(kCardMoveTag);
}

void TableHands::raiseCard(int pos, bool animated) {
    // The target is counted from the base line and not from the card's present height, so raising
    // a card twice, or in mid-move, ends at the same place.
    moveCardTo(pos, whole(m_handAnchors[0].y) + kRaise, animated);
}

void TableHands::lowerCard(int pos, bool animated) { moveCardTo(pos, whole(m_handAnchors[0].y), animated); }

void TableHands::painChuPai(const bool*) {}

// Must run while the hand still holds the played cards, as `selected` goes by hand position. The
// list is emptied even when there is no hand area, so positions of an earlier play are not used
// again.
void TableHands::recordPlayedFrom(const bool* selected) {
    m_playedFrom.clear();
    if (!m_handArea[0]) return;
    const int n = state().m_vPersonPokes[0].size();
    for (int i = 0; i < n && i < 20; ++i) {
        if (!selected[i]) continue;
        if (Node* card = handCard(i)) m_playedFrom.push_back(card->getPosition());
    }
}

// ---- Touch selection ----------------------------------------------------------------------------

// The card whose uncovered strip holds the point (in the hand area's space), or -1.
int TableHands::cardAt(Vec2 p) const {
    // Cards overlap, so a point can lie in several boxes; the card whose left edge is the nearest
    // one to the left wins. With left edges at 0, 50 and 100 and a width of 120, x = 60 gives card
    // 1 and x = 130 gives card 2.
    Node* area = m_handArea[0];
    if (!area) return -1;
    const int n = state().m_vPersonPokes[0].size();
    for (int i = 0; i < n && i < 20; ++i) {
        Node* card = handCard(i);
        if (!card) continue;
        const float x = card->getPositionX();
        bool inStrip;
        if (i == n - 1) {
            inStrip = p.x > x;
        } else {
            Node* next = handCard(i + 1);
            inStrip = p.x >= x && (!next || p.x < next->getPositionX());
        }
        // The box check turns down points above or below the card, and those past its right edge
        // when the cards stand further apart than their width. It follows a raised card.
        if (inStrip && card->getBoundingBox().containsPoint(p)) return i;
    }
    return -1;
}

void TableHands::tintCard(int pos, bool highlighted) {
    if (Node* card = handCard(pos))
        card->setColor(highlighted ? engine::Color3B(100, 100, 100) : engine::Color3B(255, 255, 255));
}

// Takes the touch only when it lands on a card that may be selected, and remembers that card as
// the fixed end of a slide.
bool TableHands::onTouchBegan(engine::Touch& touch) {
    engine::log("touch is go");
    if (state().m_bAutoSend) return false;
    if (state().m_nGameState == GameState::Playing && state().m_bCanTouch && m_handArea[0]) {
        const int i = cardAt(m_handArea[0]->convertToNodeSpace(touch.getLocation()));
        if (i >= 0) {
            table().calls().soundControl(0);
            tintCard(i, true);
            m_touchStartIndex = i;
            return true;
        }
    }
    m_touchStartIndex = -1;
    return false;
}

void TableHands::onTouchMoved(engine::Touch& touch) {
    if (state().m_nGameState != GameState::Playing || !state().m_bCanTouch || !m_handArea[0]) return;
    // The range is rebuilt from nothing at each move, so sliding back shrinks it: from card 5 to
    // card 3 gives 3, 4, 5, and back to card 4 gives 4, 5. Off the cards, it is empty.
    for (int i : m_slideIndices) tintCard(i, false);
    m_slideIndices.clear();
    const int i = cardAt(m_handArea[0]->convertToNodeSpace(touch.getLocation()));
    if (i < 0 || m_touchStartIndex < 0) return;
    for (int k = std::min(i, m_touchStartIndex); k <= std::max(i, m_touchStartIndex); ++k) {
        m_slideIndices.push_back(k);
        tintCard(k, true);
    }
}

void TableHands::onTouchEnded(engine::Touch& touch) {
    if (state().m_nGameState != GameState::Playing || !state().m_bCanTouch || !m_handArea[0]) return;
    // Fewer than two cards make a tap, which counts for the card under the finger as it lifts and
    // not for the one first touched.
    if (m_slideIndices.size() < 2) {
        const int i = cardAt(m_handArea[0]->convertToNodeSpace(touch.getLocation()));
        if (i >= 0 && i < 20) table().touchCard(i);
    } else {
        // The slide hands on card codes instead of positions. Positions past the end are skipped,
        // in case the hand has become shorter since the last move.
        PokeList codes;
        for (int i : m_slideIndices)
            if (i < state().m_vPersonPokes[0].size()) codes.push_back(state().m_vPersonPokes[0][i]);
        table().slideOverCards(codes.begin(), codes.end());
    }
    // The size is read again here because the calls above may have changed the hand.
    const int n = state().m_vPersonPokes[0].size();
    for (int i = 0; i < n && i < 20; ++i) tintCard(i, false);
    m_slideIndices.clear();
}
