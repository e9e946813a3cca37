// The puzzle being played: the deal on the felt, the turns, the result and its retries.

#include "scenes/PuzzlePlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "audio/AudioUtil.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "profile/PuzzleProgress.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"
#include "scenes/GameIndex.h"
#include "scenes/PuzzleCatalogue.h"
#include "scenes/PuzzleHand.h"
#include "scenes/PuzzleList.h"
#include "scenes/PuzzleTags.h"
#include "scenes/PuzzleWidgets.h"
#include "scenes/StoreNotice.h"

using engine::Vec2;
namespace T = tags::puzzles::play;

namespace {

// Borrowed pointer to the screen now up; the node tree holds the layer itself. init() sets it and
// the destructor clears it, so instance() returns null once the screen is gone.
PuzzlePlay* g_play = nullptr;

// Names of the layer's two timers, kept as constants because scheduling and unscheduling must use
// the same key.
const std::string kPollKey = "puzzleLoad";
const std::string kReplyKey = "puzzleReply";
constexpr engine::Size kPlayButton{136, 64};
// The widths also set the spacing of the button rows, while the full size is only a fallback for a
// button whose picture yields no size.
constexpr engine::Size kResultButton{190, 70};
constexpr float kSmall = 0.6f;  // the computer seats' cards and every play, as at the table
const engine::Color3B kDimGold{230, 205, 150};

// A zero timeout turns wait_for into a plain poll that returns at once. valid() has to be asked
// first, since waiting on a future with no shared state is undefined.
bool ready(const std::future<std::optional<puzzle::Puzzle>>& f) {
    return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Takes its argument by value, so the caller's hand or play keeps its own order and only the copy
// for display is sorted.
PokeList sorted(PokeList cards) {
    AIUtil::sort(cards.begin(), cards.end());
    return cards;
}

}  // namespace

PuzzlePlay* PuzzlePlay::instance() { return g_play; }

// A replacement's init() may already have claimed g_play while something still holds the old
// layer. The check keeps the old screen's end from wiping the new pointer.
PuzzlePlay::~PuzzlePlay() {
    if (g_play == this) g_play = nullptr;
}

// Fills in number, title and place before init(), because build() reads the title at once. A
// puzzle handed in is dealt before this returns; otherwise the layer is returned in State::Loading
// and poll() deals it later.
PuzzlePlay* PuzzlePlay::open(GameIndex& home, uint32_t number, std::string title, std::optional<int> place,
                             const puzzle::Puzzle* made) {
    if (GameIndex::getInstance() != &home) return nullptr;
    if (g_play) g_play->removeFromParent();
    engine::Ptr<PuzzlePlay> play = engine::make<PuzzlePlay>();
    play->m_home = &home;
    play->m_number = number;
    play->m_titleText = std::move(title);
    play->m_place = place;
    // The home screen is covered and its buttons disabled only after init() has succeeded, so a
    // failed init leaves the home screen usable.
    if (!play->init()) return nullptr;
    home.setBtnEnable(false);
    home.setCovered(true);
    if (PuzzleList* list = PuzzleList::instance()) list->setVisible(false);
    home.addChild(play, kZ);
    // A puzzle with a different number is ignored and the requested one is made on the worker
    // instead, so m_number and m_puzzle cannot disagree.
    if (made && made->number == number) {
        play->loaded(*made);
    } else {
        play->m_making = play->m_worker.make(number);
        play->setStatus("正在生成残局…");
        play->schedule(kPollKey, 0.05f, [p = play.get()](float) { p->poll(); });
    }
    // The local Ptr ends here, but the home layer now holds the node as a child, which keeps the
    // returned raw pointer alive.
    return play.get();
}

// The order matters: the atlases must be there before build() asks for frames by name, and build()
// must have made the nodes before relayout() places them without null checks.
bool PuzzlePlay::init() {
    if (!Layer::init()) return false;
    g_play = this;
    puzzleui::loadAtlases();
    build();
    relayout();
    puzzleui::takeScreen(*this, [this](engine::KeyCode key) { onKey(key); });
    return true;
}

// ---- Building and placing ------------------------------------------------------------------------

void PuzzlePlay::build() {
    // Creates the nodes once and leaves most positions to placeAll(), so a change of window size
    // moves them without rebuilding. The raw member pointers only borrow nodes that the layer owns
    // as children.
    engine::Ptr<engine::Sprite> bg = engine::Sprite::create("spr_bg_game_scene.jpg");
    m_background = bg.get();
    addChild(bg, 0);

    engine::Ptr<engine::LayerColor> bar = engine::LayerColor::create({20, 10, 0, 150}, 1, 64);
    m_bar = bar.get();
    addChild(bar, 1);
    engine::Ptr<engine::Button> back = puzzleui::button("btn_puzzle_back.png", {72, 72}, [this] { close(); });
    back->setScale(0.8f);
    m_back = back.get();
    addChild(back, 3, T::Back);
    engine::Ptr<engine::Button> again = puzzleui::button("btn_puzzle_restart.png", {120, 60}, [this] { restart(); });
    again->setScale(0.85f);
    m_restart = again.get();
    addChild(again, 3, T::Restart);
    engine::Ptr<engine::Text> title = puzzleui::text(m_titleText, 28);
    title->setAnchorPoint({0, 0.5f});
    m_title = title.get();
    addChild(title, 3, T::Title);
    engine::Ptr<engine::Text> goal = puzzleui::text("", 20, kDimGold);
    m_goal = goal.get();
    addChild(goal, 3, T::Goal);
    engine::Ptr<engine::Node> stars = engine::Node::create();
    for (int k = 0; k < 2; ++k) {
        engine::Ptr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName("spr_puzzle_star_off.png");
        s->setPosition(static_cast<float>(k) * 40, 0);
        m_starSprites[k] = s.get();
        stars->addChild(s);
    }
    // Anchored at its right edge 26 left of the first star's centre, so a longer text grows
    // leftwards and not over the stars.
    engine::Ptr<engine::Text> starsText = puzzleui::text("", 18, kDimGold);
    starsText->setAnchorPoint({1, 0.5f});
    starsText->setPosition(-26, 0);
    m_starsText = starsText.get();
    stars->addChild(starsText);
    m_stars = stars.get();
    addChild(stars, 3, T::Stars);
    engine::Ptr<engine::Text> status = puzzleui::text("", 24);
    m_status = status.get();
    addChild(status, 3, T::Status);

    // All three seats are built whatever the puzzle needs; loaded() shows heads and names for the
    // seats in use. The player's hand has z 6, above the plays and pass marks at 5, with the
    // buttons above it at 7.
    for (int s = 0; s < 3; ++s) {
        engine::Ptr<engine::Sprite> head = engine::Sprite::createWithSpriteFrameName("spr_head_FR.png");
        head->setScale(0.8f);
        head->setVisible(false);
        m_heads[s] = head.get();
        addChild(head, 2, T::head(s));
        engine::Ptr<engine::Text> name = puzzleui::text("", 20);
        name->setVisible(false);
        m_names[s] = name.get();
        addChild(name, 3, T::seatName(s));
        engine::Ptr<PuzzleHand> hand = PuzzleHand::create();
        m_hands[s] = hand.get();
        addChild(hand, s == 0 ? 6 : 4, T::hand(s));
        engine::Ptr<PuzzleHand> play = PuzzleHand::create();
        m_plays[s] = play.get();
        addChild(play, 5, T::played(s));
        engine::Ptr<engine::Sprite> pass = engine::Sprite::createWithSpriteFrameName("ttf_pass_card.png");
        pass->setVisible(false);
        m_passes[s] = pass.get();
        addChild(pass, 5, T::passBubble(s));
    }
    // Raising or lowering a card changes which buttons may be pressed, so every selection change
    // goes through refreshButtons().
    m_hands[0]->onSelectionChanged = [this] { refreshButtons(); };
    m_hands[0]->onTouched = [] { AudioUtil::soundControl(0); };
    engine::Ptr<engine::Sprite> mark = engine::Sprite::createWithSpriteFrameName("spr_turn_mark.png");
    mark->setVisible(false);
    m_turnMark = mark.get();
    addChild(mark, 3);

    // Takes the handler as a member function pointer, so a click runs the same press method as the
    // key bound to it in onKey(). The buttons start hidden because no turn has begun.
    auto playButton = [this](const char* frame, int tag, void (PuzzlePlay::*press)()) {
        engine::Ptr<engine::Button> b = puzzleui::button(frame, kPlayButton, [this, press] { (this->*press)(); });
        b->setVisible(false);
        addChild(b, 7, tag);
        return b.get();
    };
    m_passBtn = playButton("btn_pass.png", T::Pass, &PuzzlePlay::pressPass);
    m_reselectBtn = playButton("btn_reselect.png", T::Reselect, &PuzzlePlay::pressReselect);
    m_hintBtn = playButton("btn_hint.png", T::Hint, &PuzzlePlay::pressHint);
    m_playBtn = playButton("btn_play.png", T::Play, &PuzzlePlay::pressPlay);
}

// Computes every position from m_win and touches no game state, so it can run at any moment, even
// with the result panel or a store notice up.
void PuzzlePlay::placeAll() {
    const float W = m_win.width, H = m_win.height;
    if (m_background) puzzleui::cover(*m_background, m_win);
    m_bar->setContentSize({W, 64});
    m_bar->setPosition(0, H - 64);
    const float barY = H - 32;
    m_back->setPosition(44, barY);
    m_title->setPosition(90, barY);
    m_goal->setPosition(W / 2, H - 88);
    m_restart->setPosition(W - 70, barY);
    m_stars->setPosition(W - 220, barY);
    m_status->setPosition(W / 2, H - 122);

    // Seat 0 at the bottom, seat 1 on the right, seat 2 on the left, as at the table.
    const float headY = H * 0.70f;
    const Vec2 heads[3] = {{76, 300}, {W - 76, headY}, {76, headY}};
    for (int s = 0; s < 3; ++s) {
        m_heads[s]->setPosition(heads[s]);
        m_names[s]->setPosition(heads[s].x, heads[s].y - 66);
    }
    const float side = 150;  // from the window's edge to the near end of a seat's cards
    using Align = PuzzleHand::Align;
    // The room for a computer seat's cards is half the window less its side margin and a gap of 60
    // before the middle, so left and right rows cannot meet. A window 1280 wide gives 640 - 150 -
    // 60 = 430.
    const float rowWidth = W / 2 - side - 60;
    auto aligned = [](PuzzleHand::Style style, Align align) {
        style.align = align;
        return style;
    };
    // The row leaves both side margins free but stops growing at 1000: a window 1280 wide gives
    // 980, one 1600 wide gives 1000.
    m_hands[0]->setStyle({.scale = 1, .step = 86, .width = std::min(W - 2 * side, 1000.0f)});
    m_hands[0]->setPosition(W / 2, 20 + 84);
    const PuzzleHand::Style theirs{.scale = kSmall, .step = 38, .width = rowWidth, .perRow = 8, .rowStep = 58};
    m_hands[1]->setStyle(aligned(theirs, Align::Right));
    m_hands[1]->setPosition(W - side, headY + 30);
    m_hands[2]->setStyle(aligned(theirs, Align::Left));
    m_hands[2]->setPosition(side, headY + 30);
    // The plays: in the middle for the player, in front of its hand for a computer seat.
    const PuzzleHand::Style laid{.scale = kSmall, .step = 36, .width = rowWidth, .perRow = 10, .rowStep = 58};
    const Vec2 playAt[3] = {{W / 2, 350}, {W - side - 40, H * 0.46f}, {side + 40, H * 0.46f}};
    const Align playAlign[3] = {Align::Centre, Align::Right, Align::Left};
    for (int s = 0; s < 3; ++s) {
        m_plays[s]->setStyle(aligned(laid, playAlign[s]));
        m_plays[s]->setPosition(playAt[s]);
    }
    const Vec2 passAt[3] = {{W / 2, 350}, {W - side - 110, H * 0.46f}, {side + 110, H * 0.46f}};
    for (int s = 0; s < 3; ++s) m_passes[s]->setPosition(passAt[s]);

    // Four buttons centred on the window with a pitch of 136 + 24 = 160, so their centres lie at
    // -240, -80, 80 and 240 from the middle.
    engine::Button* buttons[4] = {m_passBtn, m_reselectBtn, m_hintBtn, m_playBtn};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setPosition(W / 2 + (static_cast<float>(i) - 1.5f) * (kPlayButton.width + 24), 276);

    // The panel's children are placed relative to its centre, so moving the node moves them all.
    // Only the dimming layer, tag 1, depends on the window's size and has to be stretched again.
    if (m_result) {
        m_result->setPosition(W / 2, H / 2);
        if (engine::Node* dim = m_result->getChildByTag(1)) {
            dim->setContentSize(m_win);
            dim->setPosition(-W / 2, -H / 2);
        }
    }
    if (auto* notice = dynamic_cast<StoreNotice*>(getChildByTag(StoreNotice::kTag))) notice->relayout();
}

void PuzzlePlay::relayout() {
    m_win = engine::Director::instance().getWinSize();
    setContentSize(m_win);
    placeAll();  // the hands keep their cards, raised ones raised
    refreshButtons();
}

// ---- The puzzle ------------------------------------------------------------------------------------

void PuzzlePlay::poll() {
    // Runs every 0.05 s while the puzzle is being made. get() leaves m_making invalid, and
    // loaded() stops the timer.
    if (!ready(m_making)) return;
    loaded(m_making.get());
}

// get() blocks here until the worker has finished. If the puzzle was given or already polled,
// m_making is not valid and only the state is checked.
bool PuzzlePlay::waitUntilLoaded() {
    if (m_making.valid()) loaded(m_making.get());
    return m_state != State::Missing;
}

// Common end of the three ways a puzzle arrives: given to open(), polled, or waited for. Without a
// puzzle the screen stays in State::Missing, where restart() does nothing and the play buttons
// remain hidden.
void PuzzlePlay::loaded(std::optional<puzzle::Puzzle> made) {
    unschedule(kPollKey);
    if (!made) {
        m_state = State::Missing;
        setStatus("这个编号没有残局");
        return;
    }
    // Has to be stored before the names are set, because seatName() reads seats, landlord and
    // sides from m_puzzle.start.
    m_puzzle = *made;
    const solver::Position& p = m_puzzle.start;
    // Who is who: the heads of the table, the landlord's where there is one.
    for (int s = 0; s < 3; ++s) {
        const bool shown = s < p.seats;
        m_heads[s]->setVisible(shown);
        m_names[s]->setVisible(shown);
        if (!shown) continue;
        const bool landlord = p.seats == 3 && s == p.landlord;
        const char* frame = landlord ? (s == 1 ? "spr_head_LL_1.png" : "spr_head_LL.png")
                                     : (s == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png");
        (void)m_heads[s]->setSpriteFrame(frame);
        m_names[s]->setString(seatName(s));
    }
    // With the landlord at seat 1, on the right, the player's teammate is seat 2, so the text says
    // left; with the landlord at seat 2 it says right.
    std::string goal;
    if (p.seats == 2)
        goal = "一对一：先出完手牌者胜";
    else if (p.landlord == 0)
        goal = "你是地主，对阵两位农民：先出完手牌即胜";
    else
        goal = std::string("你和") + (p.landlord == 1 ? "左边" : "右边") + "的队友是农民：你方一人出完即胜";
    m_goal->setString(goal);
    char fewest[48];
    std::snprintf(fewest, sizeof fewest, "%d手内获胜得两星", m_puzzle.difficulty.depth);
    m_starsText->setString(fewest);
    puzzleui::showStars(m_starSprites, PuzzleProgress::stars(m_number));
    begin(p, {});
}

// Joins the relation to the player with the role. A two-seat puzzle has no landlord, so the role
// stays empty and the names are plain; with three seats a teammate gets both parts and an opponent
// only the role.
std::string PuzzlePlay::seatName(int seat) const {
    const solver::Position& p = m_puzzle.start;
    std::string role;
    if (p.seats == 3) role = seat == p.landlord ? "地主" : "农民";
    if (seat == 0) return role.empty() ? "你" : "你·" + role;
    if (p.seats == 2) return "对手";
    if (solver::sameSide(p, 0, seat)) return "队友·" + role;
    return role;
}

std::string PuzzlePlay::shortName(int seat) const {
    const solver::Position& p = m_puzzle.start;
    if (seat == m_puzzle.human) return "你";
    if (p.seats == 2) return "对手";
    if (solver::sameSide(p, m_puzzle.human, seat)) return "队友";
    return seat == p.landlord ? "地主" : "农民";
}

// Walks the line, stepping the seat round the table, since the line does not record who played.
// With three seats and the player first, seven entries give the player indices 0, 3 and 6, so 3
// moves; with two seats 0, 2, 4 and 6 give 4.
int PuzzlePlay::playerMoves() const {
    // The line starts with the puzzle's first mover, the player.
    int seat = m_puzzle.start.turn, moves = 0;
    for (size_t i = 0; i < m_line.size(); ++i, seat = (seat + 1) % m_puzzle.start.seats)
        if (seat == m_puzzle.human) ++moves;
    return moves;
}

// An index outside 0 to 2 gives null. Seat 2 of a two-seat puzzle still returns its node, which
// holds no cards.
PuzzleHand* PuzzlePlay::hand(int seat) const { return seat >= 0 && seat < 3 ? m_hands[seat] : nullptr; }
PuzzleHand* PuzzlePlay::played(int seat) const { return seat >= 0 && seat < 3 ? m_plays[seat] : nullptr; }

// Drops everything that belonged to the previous attempt before the new position is set: the
// timer, the pending futures, the stars and the result panel. The raised attempt number makes a
// timer callback from before harmless.
void PuzzlePlay::begin(const solver::Position& from, std::vector<PokeList> line) {
    ++m_attempt;
    unschedule(kReplyKey);
    m_reply = {};
    m_hint = {};
    m_lastGood = {};
    m_starsWon = 0;
    if (m_result) {
        m_result->removeFromParent();
        m_result = nullptr;
    }
    m_pos = from;
    m_line = std::move(line);
    for (int s = 0; s < 3; ++s) {
        // Seats the puzzle does not use get an empty hand, so every hand node is set on every
        // start.
        m_hands[s]->setCards(s < m_pos.seats ? sorted(m_pos.hands[s]) : PokeList{});
        m_plays[s]->setCards({});
        m_passes[s]->setVisible(false);
    }
    // The play standing, when the attempt starts in the middle of a round.
    if (!m_pos.last.empty() && m_pos.lastOwner >= 0) m_plays[m_pos.lastOwner]->setCards(m_pos.last);
    // Comes last because it may end the attempt or ask the worker about m_pos. It clears the play
    // of the seat to move only, so a standing play of another seat stays visible.
    nextTurn();
}

// Moves the state machine on after a deal or a play: to finish() when a hand is empty, otherwise
// to Player or Computer according to m_pos.turn. The end is tested first, so no seat is asked to
// move in a finished position.
void PuzzlePlay::nextTurn() {
    if (puzzle::finishedBy(m_pos) >= 0) {
        finish();
        return;
    }
    const int seat = m_pos.turn;
    // A seat's last play stays in front of it until its turn comes round again.
    m_plays[seat]->setCards({});
    m_passes[seat]->setVisible(false);
    // The old hint was worked out for an earlier position and must not be raised in this one.
    m_hint = {};
    if (seat == m_puzzle.human) {
        m_state = State::Player;
        m_turnMark->setVisible(false);
        m_hands[0]->setSelectable(true);
        m_hint = m_worker.hint(m_pos);  // ready by the time the player asks
        setStatus(m_pos.last.empty() ? "轮到你出牌" : "轮到你：压过它，或者不出");
    } else {
        m_state = State::Computer;
        m_hands[0]->setSelectable(false);
        // The mark sits on the side of the head facing the middle: to the left for seat 1 at the
        // right edge, to the right otherwise.
        m_turnMark->setPosition(m_heads[seat]->getPosition() + Vec2{seat == 1 ? -44.0f : 44.0f, 40});
        m_turnMark->setVisible(true);
        setStatus(shortName(seat) + "思考中…");
        // The search starts now and is collected when the delay ends, so thinking and waiting
        // overlap instead of adding up.
        m_reply = m_worker.reply(m_pos, m_puzzle.human);
        // Captured by value, so the callback compares the attempt it was made for with the current
        // one. If this was attempt 3 and a restart made it 4, the callback does nothing.
        const int attempt = m_attempt;
        scheduleOnce(kReplyKey, kReplyDelay, [this, attempt](float) {
            if (attempt == m_attempt) computerPlays();
        });
    }
    refreshButtons();
}

// get() empties m_reply, so a second call for the same turn would stop at the valid() test instead
// of playing twice.
void PuzzlePlay::computerPlays() {
    if (m_state != State::Computer || !m_reply.valid()) return;
    lay(m_reply.get());
}

// The one path by which a play or pass of any seat enters the game; an empty list is a pass. It
// does not test legality: for the player, refreshButtons() has done so by enabling the button.
void PuzzlePlay::lay(const PokeList& play) {
    const int seat = m_pos.turn;
    // Must be read before the position moves on, because solver::after() replaces m_pos and with
    // it the play to beat.
    const bool leading = m_pos.last.empty();
    const int voice = PlayerInfo::getVoiceSet();
    // The cards fly from where they lay in the hand.
    Vec2 from = m_hands[seat]->convertToWorldSpace({});
    int found = 0;
    Vec2 sum;
    for (int i = 0; i < m_hands[seat]->count(); ++i)
        if (std::find(play.begin(), play.end(), m_hands[seat]->cards()[i]) != play.end()) {
            sum = sum + m_hands[seat]->cardCentre(i);
            ++found;
        }
    if (found > 0) from = sum * (1.0f / static_cast<float>(found));

    // The line and the position advance together: m_line is what playerMoves() counts and what the
    // worker gets to find the last good position.
    m_line.push_back(play);
    m_pos = solver::after(m_pos, play);
    m_hands[seat]->setCards(sorted(m_pos.hands[seat]));
    if (play.empty()) {
        m_passes[seat]->setVisible(true);
        AudioUtil::soundBuYao(voice);
    } else {
        m_plays[seat]->setCards(sorted(play), from);
        const int type = AIUtil::getPokeType(play.begin(), play.end());
        // The hand size is taken from the new m_pos, so both sound calls get the number of cards
        // left after this play.
        AudioUtil::soundCard(type, AIUtil::getPokeTypeValue(play, type), voice, m_pos.hands[seat].size(), leading);
        AudioUtil::soundLast(m_pos.hands[seat].size(), voice);
    }
    // Locks the hand after every play; nextTurn() unlocks it again only if the player is to move.
    m_hands[0]->setSelectable(false);
    nextTurn();
}

// Sets m_state first, because refreshButtons() and showResult() both read it to decide what to
// show.
void PuzzlePlay::finish() {
    unschedule(kReplyKey);
    m_turnMark->setVisible(false);
    m_hands[0]->setSelectable(false);
    const bool won = puzzle::wonBy(m_pos, m_puzzle.human);
    if (won) {
        m_state = State::Won;
        // Passes count as moves, and so do the plays kept by a retry from the last good position.
        // With a depth of 5, winning in 5 moves gives two stars and in 6 gives one.
        m_starsWon = playerMoves() <= m_puzzle.difficulty.depth ? 2 : 1;
        (void)PuzzleProgress::record(m_number, m_starsWon);
        // Follows record() because the stars in the bar are read back from the profile, whereas
        // the result panel shows m_starsWon for this attempt alone.
        puzzleui::showStars(m_starSprites, PuzzleProgress::stars(m_number));
        setStatus("");
    } else {
        m_state = State::Lost;
        m_starsWon = 0;
        // Asked for as soon as the attempt is lost, so the worker can search while the player
        // reads the panel. It needs the whole line from the start position.
        m_lastGood = m_worker.lastGood(m_puzzle.start, m_puzzle.human, m_line);
        setStatus("");
    }
    AudioUtil::soundWin(won);
    refreshButtons();
    showResult();
}

// Builds the panel around its own origin and then puts that at the window's centre. The node
// becomes m_result, which blocks pressable() until begin() removes it.
void PuzzlePlay::showResult() {
    const bool won = m_state == State::Won;
    engine::Ptr<engine::Node> result = engine::Node::create();
    engine::Ptr<engine::LayerColor> dim = engine::LayerColor::create({0, 0, 0, 110}, m_win.width, m_win.height);
    dim->setPosition(-m_win.width / 2, -m_win.height / 2);
    result->addChild(dim, 0, 1);
    engine::Ptr<engine::Sprite> panel = engine::Sprite::create(won ? "puzzle/panel_win.png" : "puzzle/panel_lose.png");
    result->addChild(panel, 1);
    for (int k = 0; k < 2; ++k) {
        engine::Ptr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName("spr_puzzle_star_big_off.png");
        star->setPosition(k == 0 ? -60.0f : 60.0f, 70);
        result->addChild(star, 2, T::ResultStar0 + k);
    }
    // showStars() wants an array of exactly two sprites, so the pair is fetched back by tag.
    engine::Sprite* big[2] = {dynamic_cast<engine::Sprite*>(result->getChildByTag(T::ResultStar0)),
                              dynamic_cast<engine::Sprite*>(result->getChildByTag(T::ResultStar0 + 1))};
    puzzleui::showStars(big, m_starsWon, true);
    char text[96];
    if (won)
        std::snprintf(text, sizeof text, "用了 %d 手 · 最少 %d 手", playerMoves(), m_puzzle.difficulty.depth);
    else
        std::snprintf(text, sizeof text, "%s先出完了。再想想哪一手走错了", shortName(puzzle::finishedBy(m_pos)).c_str());
    engine::Ptr<engine::Text> line = puzzleui::text(text, 26, puzzleui::kBrown);
    line->setPosition(0, -15);
    result->addChild(line, 2, T::ResultText);

    std::vector<std::pair<engine::Ptr<engine::Button>, int>> buttons;
    // Collects the buttons before placing them, since their positions depend on how many there
    // are.
    auto add = [&](const char* frame, int tag, std::function<void()> fn) {
        buttons.emplace_back(puzzleui::button(frame, kResultButton, std::move(fn)), tag);
    };
    if (won) {
        add("btn_puzzle_again.png", T::Retry, [this] { restart(); });
        // Places count from 0, so the last of 20 puzzles has place 19 and gets no next button, as
        // 19 + 1 is not below 20. A puzzle opened without a place gets none either.
        if (m_place && *m_place + 1 < static_cast<int>(PuzzleCatalogue::shared().ordered().size()))
            add("btn_puzzle_next.png", T::Next, [this] { nextPuzzle(); });
    } else {
        add("btn_puzzle_retry.png", T::Retry, [this] { restart(); });
        add("btn_puzzle_lastgood.png", T::LastGood, [this] { retryFromLastGood(); });
    }
    add("btn_puzzle_list.png", T::ToList, [this] { close(); });
    // The pitch is 190 + 14 = 204, and the row is centred: three buttons lie at -204, 0 and 204,
    // two at -102 and 102.
    const float pitch = kResultButton.width + 14;
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i].first->setPosition((static_cast<float>(i) - static_cast<float>(buttons.size() - 1) / 2) * pitch, -110);
        result->addChild(buttons[i].first, 2, buttons[i].second);
    }
    result->setPosition(m_win.width / 2, m_win.height / 2);
    m_result = result.get();
    addChild(result, 50, T::Result);
}

// ---- The player's buttons ----------------------------------------------------------------------

bool PuzzlePlay::pressable(const engine::Button* button) const {
    // Guards the keys as well as the clicks: a key calls the same press method, and without this
    // test it could play out of turn, with an illegal selection or behind the result panel.
    return m_state == State::Player && !m_result && button && button->isVisible() && button->isEnabled();
}

// Derives all four buttons from the state, the raised cards and the play to beat, so it has to run
// after any of these changes.
void PuzzlePlay::refreshButtons() {
    const bool mine = m_state == State::Player;
    for (engine::Button* b : {m_passBtn, m_reselectBtn, m_hintBtn, m_playBtn}) b->setVisible(mine);
    if (!mine) return;
    const PokeList up = m_hands[0]->raised();
    // A pass needs a play to pass on, so a seat that leads a round has to lay cards.
    m_passBtn->setEnabled(!m_pos.last.empty());
    m_reselectBtn->setEnabled(!up.empty());
    // puzzle::illegal() gives an empty result for a legal play. The test for raised cards comes
    // first because an empty selection means a pass, which has its own button.
    m_playBtn->setEnabled(!up.empty() && puzzle::illegal(m_pos, up).empty());
}

void PuzzlePlay::pressPlay() {
    if (!pressable(m_playBtn)) return;
    lay(m_hands[0]->raised());
}

void PuzzlePlay::pressPass() {
    if (!pressable(m_passBtn)) return;
    lay({});
}

void PuzzlePlay::pressReselect() {
    if (!pressable(m_reselectBtn)) return;
    m_hands[0]->lowerAll();
    refreshButtons();
}

// Tells three answers apart: no value means no winning play is left, an empty list means passing
// keeps the win, and a filled list is the play to raise.
void PuzzlePlay::pressHint() {
    if (!pressable(m_hintBtn)) return;
    if (!m_hint.valid()) m_hint = m_worker.hint(m_pos);
    // Collected once a turn and kept: a second press raises the same play.
    const std::optional<PokeList> hint = m_hint.get();
    m_hint = {};
    // get() can be called only once on a std::future. The answer goes into a new promise that is
    // already fulfilled, so m_hint is valid again and the next press gets it without another
    // search.
    std::promise<std::optional<PokeList>> again;
    again.set_value(hint);
    m_hint = again.get_future();
    if (!hint) {
        setStatus("这里已没有必胜的走法：点「重来」，或打完后回到失误前");
        return;
    }
    if (hint->empty()) {
        m_hands[0]->lowerAll();
        setStatus("提示：这一手不出");
    } else {
        // Cards are only raised, not played; the player still has to press play, and the refresh
        // below enables that button if the raised play is legal.
        m_hands[0]->raiseOnly(*hint);
        setStatus("提示：出这一手");
    }
    refreshButtons();
}

// Allowed in a computer seat's turn too, as begin() drops the pending reply. Before the deal and
// without a puzzle there is no start position to return to.
void PuzzlePlay::restart() {
    if (m_state == State::Loading || m_state == State::Missing) return;
    begin(m_puzzle.start, {});
}

// A negative count means there is no position to go back to within the line, so the attempt starts
// from the beginning.
void PuzzlePlay::retryFromLastGood() {
    if (m_state != State::Lost || !m_lastGood.valid()) return;
    const puzzle::LastGood good = m_lastGood.get();
    if (good.kept < 0) {
        begin(m_puzzle.start, {});
        return;
    }
    // kept counts the plays of all seats, not only the player's: with 4, entries 0 to 3 stay. They
    // are copied out because begin() replaces m_line.
    std::vector<PokeList> kept(m_line.begin(), m_line.begin() + good.kept);
    begin(good.position, std::move(kept));
}

// Goes through the list when there is one and otherwise opens the puzzle from the catalogue.
// Either way this screen is replaced, so no member may be used afterwards.
void PuzzlePlay::nextPuzzle() {
    PuzzleList* list = PuzzleList::instance();
    if (!m_place) return;
    const int next = *m_place + 1;
    if (list) {
        (void)list->openPlace(next);  // replaces this screen
        return;
    }
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    if (next < static_cast<int>(all.size()) && m_home) {
        // The place counts from 0 and the title from 1: from place 4 the next is place 5, titled
        // as level 6.
        const puzzle::Puzzle& p = all[static_cast<size_t>(next)];
        (void)open(*m_home, p.number, "第 " + std::to_string(next + 1) + " 关", next, &p);
    }
}

void PuzzlePlay::close() {
    // Copied to a local because the members may be gone after removeFromParent().
    GameIndex* home = m_home;
    unschedule(kReplyKey);
    unschedule(kPollKey);
    removeFromParent();  // may destroy this
    if (!home) return;
    // Back to the list, which a puzzle opened straight from the home screen makes first.
    if (PuzzleList* list = PuzzleList::instance()) {
        list->setVisible(true);
        list->comeBack();
    } else {
        (void)PuzzleList::open(*home);
    }
}

void PuzzlePlay::setStatus(const std::string& text) { m_status->setString(text); }

// Called on key release, as takeScreen() sets it up. The play keys need no check of their own,
// since each press method tests its button.
void PuzzlePlay::onKey(engine::KeyCode key) {
    using engine::KeyCode;
    switch (key) {
        case KeyCode::Back: close(); break;
        case KeyCode::H: pressHint(); break;
        case KeyCode::Space:
        case KeyCode::Enter: pressPlay(); break;
        case KeyCode::P: pressPass(); break;
        case KeyCode::R: pressReselect(); break;
        default: break;
    }
}
