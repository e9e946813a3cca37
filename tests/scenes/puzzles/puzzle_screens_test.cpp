// The puzzle screens on the null backend: the list from the home screen and back, its pages
// and the day's puzzle, a puzzle played by the hint to two stars kept in the profile, the
// defence's replies after their delay, a wrong line lost and tried again from the start and
// from the last good position, the hand's gestures, and every shape of window.

#include "tests/scenes/puzzles/PuzzleFixture.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "ai/puzzle/Puzzle.h"
#include "ai/solver/Solver.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Events.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "profile/PuzzleProgress.h"
#include "rules/AIUtil.h"

namespace {

using namespace puzzletest;
namespace L = tags::puzzles::list;
using State = PuzzlePlay::State;

// Takes its list by value, so the caller's cards keep their order. Two hands put through it can be
// compared with == however their cards were arranged.
PokeList sorted(PokeList cards) {
    AIUtil::sort(cards.begin(), cards.end());
    return cards;
}

// Gives "?" for a node that is neither kind of text, and for null, since a dynamic_cast of null
// yields null. A wrong or absent node then fails the comparison instead of crashing the test.
std::string textOf(engine::Node* n) {
    if (auto* t = dynamic_cast<engine::Text*>(n)) return t->getString();
    if (auto* a = dynamic_cast<engine::TextAtlas*>(n)) return a->getString();
    return "?";
}

// The frames of a tile's (or the day's) two stars.
int litStars(engine::Node* holder) {
    int lit = 0;
    for (const auto& c : holder->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(c.get())) {
            const std::string& frame = s->getSpriteFrameName();
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // bool adds 1 for a name with both the prefix and the "_on.png" ending, and 0
            // otherwise.
            lit += frame.rfind("spr_puzzle_star", 0) == 0 && frame.ends_with("_on.png");
        }
    return lit;
}

// Sends the press and the release with no clock time between or after them, so the tests see what
// a key did as soon as this returns.
void key(engine::KeyCode k) {
    engine::EventDispatcher& events = engine::Director::instance().getEventDispatcher();
    events.keyPressed(k);
    events.keyReleased(k);
}

// Card order is ignored in the hands and in the last play, but the card codes must match, not just
// their values. The seat counts are compared first because the loop below indexes both hands by
// a's count.
bool samePosition(const solver::Position& a, const solver::Position& b) {
    if (a.seats != b.seats || a.turn != b.turn || sorted(a.last) != sorted(b.last)) return false;
    for (int s = 0; s < a.seats; ++s)
        if (sorted(a.hands[s]) != sorted(b.hands[s])) return false;
    return true;
}

// Checks the catalogue's order first, then reads the pages through their cells, since a cell's
// number is the puzzle's place in that order and not the puzzle's own number.
TEST(PuzzleList, OpensFromHomeInPagesEasiestFirstAndGoesBackHome) {
    Launched app;
    ASSERT_TRUE(app.launched);
    PuzzleList& list = app.openList();
    ASSERT_TRUE(list.ready());
    EXPECT_FALSE(app.home().button(1)->isEnabled()) << "the start button is off under the list";
    EXPECT_FALSE(app.home().button(1)->isVisible());

    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    ASSERT_EQ(all.size(), static_cast<size_t>(PuzzleCatalogue::kSize)) << "every number makes a puzzle";
    std::set<uint32_t> numbers;
    for (size_t i = 0; i < all.size(); ++i) {
        numbers.insert(all[i].number);
        if (i == 0) continue;
        const puzzle::Difficulty &a = all[i - 1].difficulty, &b = all[i].difficulty;
        // Equal scores must fall back to the puzzle number, ascending. That makes the order
        // strict, so a puzzle's place, and the level number shown for it, does not depend on how
        // ties happen to sort.
        EXPECT_TRUE(a.score < b.score || (a.score == b.score && all[i - 1].number < all[i].number)) << i;
    }
    // With the size check above, these two lines prove that the numbers are exactly 0 to kSize -
    // 1: kSize different unsigned values, the largest of them below kSize.
    EXPECT_EQ(numbers.size(), all.size());
    EXPECT_LT(*numbers.rbegin(), static_cast<uint32_t>(PuzzleCatalogue::kSize));

    EXPECT_EQ(list.pages(), 10);
    EXPECT_EQ(textOf(list.getChildByTag(L::PageText)), "1 / 10");
    // Looks the cell up again at each call, so it stays right after a page turn even if the cells
    // were rebuilt. The number is the cell's first TextAtlas child; a cell without one gives an
    // empty string.
    auto number = [&](int cell) {
        for (const auto& c : list.getChildByTag(L::cell(cell))->getChildren())
            if (auto* a = dynamic_cast<engine::TextAtlas*>(c.get())) return a->getString();
        return std::string();
    };
    EXPECT_EQ(number(0), "1");
    EXPECT_EQ(number(19), "20");
    EXPECT_FALSE(dynamic_cast<engine::Widget*>(list.getChildByTag(L::PrevPage))->isEnabled());
    // Page indexes count from 0 and the numbers shown from 1: twenty cells a page make cell 0 of
    // page index 1 show 21.
    engine::tapNode(*list.getChildByTag(L::NextPage));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(number(0), "21");
    key(engine::KeyCode::Left);
    EXPECT_EQ(list.page(), 0);
    // Nine presses reach the last page from the first, so three of the twelve are spare. Wrapping
    // round would end on page 2 rather than 9.
    for (int i = 0; i < 12; ++i) key(engine::KeyCode::Right);
    EXPECT_EQ(list.page(), 9) << "the last page stops the arrows";
    EXPECT_FALSE(dynamic_cast<engine::Widget*>(list.getChildByTag(L::NextPage))->isEnabled());

    // The list closes during the key press itself, so the checks after it read the home screen and
    // no longer use `list`.
    key(engine::KeyCode::Back);
    EXPECT_EQ(PuzzleList::instance(), nullptr);
    EXPECT_TRUE(app.home().button(1)->isEnabled());
    EXPECT_TRUE(app.home().button(1)->isVisible());
    EXPECT_TRUE(app.home().btnEnable()) << "the back key is the home screen's again";
}

// The expected dates are worked out from the fixture's start time, so the test gives the same
// result on whatever day it runs, provided the list reads the virtual clock.
TEST(PuzzleList, TheDayPuzzleFollowsTheGameClock) {
    Launched app;
    PuzzleList& list = app.openList();
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions. The date is the local
    // one: kStart is 14 November in UTC but already 15 November two hours east of it.
    auto dayOf = [](int64_t seconds) {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm local{};
        localtime_r(&t, &local);
        return PuzzleDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    };
    engine::Node* daily = list.getChildByTag(L::Daily);
    // Finds the text by its prefix among the direct children and returns a copy, so the number
    // read before the day changes can be compared with a fresh reading after it.
    auto shownNumber = [&] {
        for (const auto& c : daily->getChildren())
            if (auto* t = dynamic_cast<engine::Text*>(c.get()); t && t->getString().rfind("残局 No.", 0) == 0)
                return t->getString();
        return std::string();
    };
    const PuzzleDate d0 = dayOf(kStart);
    const uint32_t n0 = *puzzle::dailyNumber(d0.year, d0.month, d0.day);
    EXPECT_EQ(shownNumber(), "残局 No." + std::to_string(n0));
    // The next day, while the list is up.
    app.clock().advance(engine::Duration::seconds(86400));
    // The day's jump went to the clock alone. Stepping the director afterwards gives the open list
    // a chance to notice the new date.
    app.advance(0.2);
    const PuzzleDate d1 = dayOf(kStart + 86400);
    const uint32_t n1 = *puzzle::dailyNumber(d1.year, d1.month, d1.day);
    // Without two different numbers the next check would also pass on a list that had never
    // refreshed.
    EXPECT_NE(n0, n1);
    EXPECT_EQ(shownNumber(), "残局 No." + std::to_string(n1));

    engine::tapNode(*daily);
    PuzzlePlay* play = PuzzlePlay::instance();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->number(), n1);
    EXPECT_EQ(play->title(), "每日残局 · " + PuzzleList::dateText(d1));
    // The position is read only after this wait, because the puzzle's data has to be there before
    // it can be compared with the start.
    ASSERT_TRUE(play->waitUntilLoaded());
    EXPECT_EQ(play->state(), State::Player);
    EXPECT_TRUE(samePosition(play->position(), play->puzzle().start));
}

// Follows one solve through everything it should change: the result panel, the profile, the list's
// cell and total, and the stars on the puzzle's own bar when it is opened again.
TEST(PuzzlePlay, TheHintLineWinsTwoStarsThatTheProfileAndTheListKeep) {
    Launched app;
    PuzzleList& list = app.openList();
    // Place 3 counted from 0, which the title below shows as level 4.
    const puzzle::Puzzle& chosen = PuzzleCatalogue::shared().ordered()[3];
    engine::tapNode(*list.getChildByTag(L::cell(3)));
    PuzzlePlay* play = PuzzlePlay::instance();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(play->number(), chosen.number);
    EXPECT_EQ(play->title(), "第 4 关");
    ASSERT_EQ(play->state(), State::Player);
    // Every hand face up, as dealt.
    for (int s = 0; s < chosen.start.seats; ++s) EXPECT_EQ(play->hand(s)->cards(), sorted(chosen.start.hands[s])) << s;

    playHints(app, *play);
    ASSERT_EQ(play->state(), State::Won);
    EXPECT_EQ(play->playerMoves(), chosen.difficulty.depth) << "the hint's line is the main line";
    EXPECT_EQ(play->starsWon(), 2);
    EXPECT_EQ(PuzzleProgress::stars(chosen.number), 2);
    engine::Node* result = play->getChildByTag(P::Result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(litStars(result), 2);
    EXPECT_NE(result->getChildByTag(P::Next), nullptr);

    ASSERT_TRUE(press(*play, P::Result, P::ToList));
    EXPECT_EQ(PuzzlePlay::instance(), nullptr);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(litStars(list.getChildByTag(L::cell(3))), 2);
    // The neighbouring cell must stay dark, which catches stars drawn one place off.
    EXPECT_EQ(litStars(list.getChildByTag(L::cell(2))), 0);
    engine::Node* total = list.getChildByTag(L::TotalStars);
    std::string shown;
    // Keeps the last Text child's string, so this relies on the count being the last text added to
    // the node.
    for (const auto& c : total->getChildren())
        if (auto* t = dynamic_cast<engine::Text*>(c.get())) shown = t->getString();
    // At two stars a puzzle, 400 stands for 200 puzzles: ten pages of twenty.
    EXPECT_EQ(shown, "2 / 400");

    // The next puzzle from the result, and the first one's stars on its bar when opened again.
    engine::tapNode(*list.getChildByTag(L::cell(3)));
    // Fetched anew because the earlier pointer belonged to the screen that the list button closed.
    play = PuzzlePlay::instance();
    EXPECT_EQ(litStars(play->getChildByTag(P::Stars)), 2);
    playHints(app, *play);
    // The press fails unless a result with a next button is showing, so it also checks that the
    // second run through the hints was won.
    ASSERT_TRUE(press(*play, P::Result, P::Next));
    play = PuzzlePlay::instance();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->number(), PuzzleCatalogue::shared().ordered()[4].number);
    EXPECT_EQ(play->title(), "第 5 关");
}

// The first puzzle of the list where, after the hint's first play and the defence's answers,
// the player faces a choice with a losing play in it: the start, where that choice is, and the
// losing play.
struct Blunder {
    // Points into the shared catalogue, so it outlives the search that found it. It stays null
    // when no puzzle fits.
    const puzzle::Puzzle* puzzle = nullptr;
    solver::Position before;  // the player to move, still winning
    // Counts the plays of all seats, passes included: the hint's first play and two computer
    // answers make 3. It must equal the length of the screen's line after going back.
    int kept = 0;             // plays of the line up to `before`
    PokeList losing;
};

// Needs the whole catalogue, so call it after openList(), which waits for that. It plays the
// opening with the same oracle calls the test expects of the screen, so the position found here is
// one the screen can be brought to.
Blunder findBlunder() {
    puzzle::Oracle oracle;
    for (const puzzle::Puzzle& p : PuzzleCatalogue::shared().ordered()) {
        solver::Position pos = solver::after(p.start, *oracle.hint(p.start));
        int kept = 1;
        // A negative finishedBy means that no seat has run out yet. Both conditions matter: an
        // answer may end the game before the turn comes back to the player.
        while (puzzle::finishedBy(pos) < 0 && pos.turn != p.human) {
            pos = solver::after(pos, oracle.reply(pos, p.human));
            ++kept;
        }
        if (puzzle::finishedBy(pos) >= 0) continue;
        const std::vector<PokeList> good = oracle.winningPlays(pos);
        for (const PokeList& play : solver::legalPlays(pos)) {
            // Compared with sameValues and not by card codes, so a winning play made with other
            // cards of the same values is not mistaken for a losing one.
            const bool wins = std::any_of(good.begin(), good.end(), [&](const PokeList& g) { return puzzle::sameValues(g, play); });
            if (!wins) return {&p, pos, kept, play};
        }
    }
    return {};
}

TEST(PuzzlePlay, AWrongPlayLosesAndIsTriedAgainFromTheLastGoodPositionOrTheStart) {
    Launched app;
    PuzzleList& list = app.openList();
    // Searched for only now that openList() has waited for the catalogue to be complete.
    const Blunder b = findBlunder();
    ASSERT_NE(b.puzzle, nullptr);
    const int place = *PuzzleCatalogue::shared().placeOf(b.puzzle->number);
    // Integer division gives the page index: with twenty to a page, place 27 is on page 1.
    list.showPage(place / PuzzleList::kPerPage);
    PuzzlePlay* play = list.openPlace(place);
    ASSERT_NE(play, nullptr);

    puzzle::Oracle oracle;
    ASSERT_TRUE(move(*play, *oracle.hint(play->position())));
    untilPlayer(app, *play);
    // Holds only if the screen's computer seats answered as the oracle did during the search. If
    // they differ, b.losing might not be a losing play here, so the test stops.
    ASSERT_TRUE(samePosition(play->position(), b.before));
    ASSERT_TRUE(move(*play, b.losing));
    // Whatever the player does from here, the defence keeps its win.
    for (int turn = 0; turn < 40 && play->state() != State::Lost; ++turn) {
        untilPlayer(app, *play);
        if (play->state() != State::Player) break;
        // The first legal play will do, as the position is already lost. The limit of 40 turns
        // keeps a game that never ends from hanging the test.
        ASSERT_TRUE(move(*play, solver::legalPlays(play->position()).front()));
    }
    ASSERT_EQ(play->state(), State::Lost);
    EXPECT_EQ(play->starsWon(), 0);
    EXPECT_EQ(PuzzleProgress::stars(b.puzzle->number), 0);
    engine::Node* result = play->getChildByTag(P::Result);
    ASSERT_NE(result, nullptr);
    // A lost attempt offers no way on to the next puzzle.
    EXPECT_EQ(result->getChildByTag(P::Next), nullptr);

    ASSERT_TRUE(press(*play, P::Result, P::LastGood));
    EXPECT_EQ(play->getChildByTag(P::Result), nullptr);
    EXPECT_EQ(play->state(), State::Player);
    EXPECT_TRUE(samePosition(play->position(), b.before));
    // The line is cut back to just before the losing play, keeping the good opening and the
    // defence's answers to it.
    EXPECT_EQ(static_cast<int>(play->line().size()), b.kept);
    for (int s = 0; s < b.before.seats; ++s) EXPECT_EQ(play->hand(s)->cards(), sorted(b.before.hands[s])) << s;
    playHints(app, *play);
    ASSERT_EQ(play->state(), State::Won);
    // The number of stars after going back is left open between one and two; what matters is that
    // the profile holds what the screen awarded.
    EXPECT_EQ(PuzzleProgress::stars(b.puzzle->number), play->starsWon());
    EXPECT_GE(play->starsWon(), 1);

    // Again from the start, then lost on the spot and retried from the start.
    ASSERT_TRUE(press(*play, P::Result, P::Retry));
    EXPECT_TRUE(samePosition(play->position(), b.puzzle->start));
    EXPECT_TRUE(play->line().empty());
    // Pressed with nothing played yet. As press() refuses a disabled button, this also shows that
    // restart is available at the very start.
    ASSERT_TRUE(press(*play, P::Restart));
    EXPECT_EQ(play->state(), State::Player);
    EXPECT_TRUE(play->line().empty());
}

// Works out each computer answer with a separate oracle before letting time run, then checks both
// the cards laid and the time they took.
TEST(PuzzlePlay, TheComputerSeatsAnswerWithTheSolversReplyAfterADelay) {
    Launched app;
    PuzzleList& list = app.openList();
    // A puzzle with three seats, so that both computer seats answer.
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    const auto it = std::find_if(all.begin(), all.end(), [](const puzzle::Puzzle& p) { return p.start.seats == 3; });
    ASSERT_NE(it, all.end());
    const int place = static_cast<int>(it - all.begin());
    list.showPage(place / PuzzleList::kPerPage);
    PuzzlePlay* play = list.openPlace(place);
    ASSERT_NE(play, nullptr);
    puzzle::Oracle oracle;
    int answers = 0;
    for (int turn = 0; turn < 60 && (play->state() == State::Player || play->state() == State::Computer); ++turn) {
        if (play->state() == State::Player) {
            ASSERT_TRUE(move(*play, *oracle.hint(play->position())));
            continue;
        }
        const solver::Position before = play->position();
        const size_t laid = play->line().size();
        const int seat = before.turn;
        // Must be asked before the clock moves, while the position is still the one the seat is
        // about to answer. The 0 is the player's seat.
        const PokeList expected = oracle.reply(before, 0);
        // The turn began on a step: the seat lays its play a delay later.
        double waited = 0;
        // Steps finely so that the play is noticed at most about one step late; the 0.06 tolerance
        // below is just over one 0.05 step. The five-second limit turns a seat that never answers
        // into a failure instead of an endless loop.
        while (play->line().size() == laid && waited < 5) {
            app.advance(0.05);
            waited += 0.05;
        }
        EXPECT_NEAR(waited, PuzzlePlay::kReplyDelay, 0.06) << "seat " << seat;
        // Exactly one play more: had the next seat answered within the same step, the checks on
        // this seat would read the wrong play.
        ASSERT_EQ(play->line().size(), laid + 1);
        ASSERT_EQ(play->line().back(), expected) << "seat " << seat;
        if (expected.empty()) {
            EXPECT_TRUE(play->getChildByTag(P::passBubble(seat))->isVisible());
        } else if (play->state() != State::Won && play->state() != State::Lost) {
            EXPECT_EQ(play->played(seat)->cards(), sorted(expected));
        }
        ++answers;
    }
    EXPECT_EQ(play->state(), State::Won);
    // Guards against a game won without a single computer turn, where the checks above would never
    // have run.
    EXPECT_GT(answers, 0);
}

TEST(PuzzlePlay, TheHandTakesTheTablesGestures) {
    Launched app;
    PuzzleList& list = app.openList();
    // A hand of five cards or more, of two values at least.
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    const auto it = std::find_if(all.begin(), all.end(), [](const puzzle::Puzzle& p) {
        const PokeList& h = p.start.hands[0];
        // Different values at the two ends are enough to prove that the hand holds at least two
        // values, which the search for an unlike card further down needs.
        return h.size() >= 5 && AIUtil::getPokeValue(h[0]) != AIUtil::getPokeValue(h[h.size() - 1]);
    });
    ASSERT_NE(it, all.end());
    PuzzlePlay* play = list.openPlace(static_cast<int>(it - all.begin()));
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->state(), State::Player);
    ASSERT_TRUE(play->position().last.empty()) << "a puzzle starts on a lead";
    PuzzleHand* hand = play->hand(0);
    ASSERT_GE(hand->count(), 3);
    auto enabled = [&](int tag) { return dynamic_cast<engine::Widget*>(play->getChildByTag(tag))->isEnabled(); };
    EXPECT_FALSE(enabled(P::Pass)) << "no pass on a lead";
    EXPECT_FALSE(enabled(P::Play));
    EXPECT_FALSE(enabled(P::Reselect));

    const float raisedBy = PuzzleHand::kRaise;
    // Read before the tap, since raising the card moves it.
    const float y0 = hand->card(0)->getPositionY();
    ASSERT_TRUE(tapCard(*play, hand->cards()[0]));
    // The raise needs time to finish before the height is compared. The raised flag itself changes
    // at once, which is why the second tap is checked without a wait.
    app.advance(0.2);
    EXPECT_TRUE(hand->isRaised(0));
    EXPECT_FLOAT_EQ(hand->card(0)->getPositionY(), y0 + raisedBy);
    EXPECT_TRUE(enabled(P::Play)) << "one card leads";
    EXPECT_TRUE(enabled(P::Reselect));
    ASSERT_TRUE(tapCard(*play, hand->cards()[0]));
    EXPECT_FALSE(hand->isRaised(0));

    // A slide over the first three cards raises them; another over them lowers them.
    auto strip = [&](int i) {
        // A card's box is in the hand's coordinates while injected touches are in world ones,
        // hence the conversion. The point lies near the left edge because the next card covers the
        // rest.
        const engine::Rect box = hand->card(i)->getBoundingBox();
        return hand->convertToWorldSpace({box.origin.x + 12, box.origin.y + box.size.height / 2});
    };
    engine::injectSwipe(strip(0), strip(2));
    EXPECT_EQ(hand->raised().size(), 3);
    // A copy, so the second slide cannot change it.
    const PokeList three = hand->raised();
    // Whether these three cards form a play depends on the puzzle picked, so the button is
    // compared with the rules' own answer: an empty result from illegal() means the play is
    // allowed.
    EXPECT_EQ(enabled(P::Play), puzzle::illegal(play->position(), three).empty());
    engine::injectSwipe(strip(0), strip(2));
    EXPECT_TRUE(hand->raised().empty());

    // The keys: H raises the hint, R lowers it again.
    key(engine::KeyCode::H);
    const PokeList hinted = hand->raised();
    EXPECT_FALSE(hinted.empty());
    EXPECT_TRUE(puzzle::illegal(play->position(), hinted).empty());
    key(engine::KeyCode::R);
    EXPECT_TRUE(hand->raised().empty());
    // Two cards of different values are no play.
    const PokeList& cards = hand->cards();
    // Finds the first card whose value differs from that of card 0. The bounds check in the loop
    // comes first so that a hand of one value would stop at the assertion, not read past the end.
    int other = 1;
    while (other < cards.size() && AIUtil::getPokeValue(cards[other]) == AIUtil::getPokeValue(cards[0])) ++other;
    ASSERT_LT(other, cards.size());
    ASSERT_TRUE(tapCard(*play, cards[0]));
    ASSERT_TRUE(tapCard(*play, cards[other]));
    EXPECT_FALSE(enabled(P::Play));
    key(engine::KeyCode::Space);
    EXPECT_EQ(play->state(), State::Player) << "the play key lays nothing the rules refuse";
    EXPECT_TRUE(play->line().empty());
}

// The list and a puzzle under way on every shape of window, and across a resize: everything
// inside the window, nothing under the hand, the game going on.
TEST(PuzzleScreens, EveryShapeShowsTheWholeScreenAndAResizeKeepsTheGame) {
    const engine::Size shapes[] = {{1125, 750}, {1624, 750}, {1024, 768}, {2340, 1080}};
    for (const engine::Size shape : shapes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(shape.width)) + "x" + std::to_string(static_cast<int>(shape.height)));
        Launched app({1125, 750});
        // Opened at the first shape and only then resized, so for the other shapes it is the new
        // layout of an open list that gets checked.
        PuzzleList& list = app.openList();
        app.resize(shape);
        // Read after the resize, because the nodes are laid out in the director's window size and
        // not in the frame's pixels.
        const engine::Size win = engine::Director::instance().getWinSize();
        // A bounding box is in its parent's coordinates, so both corners go through the parent.
        // The half unit of slack absorbs rounding at the edges.
        auto inside = [&](engine::Node* n) {
            const engine::Rect box = n->getBoundingBox();
            const engine::Vec2 a = n->getParent()->convertToWorldSpace(box.origin);
            const engine::Vec2 b = n->getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
            return a.x >= -0.5f && a.y >= -0.5f && b.x <= win.width + 0.5f && b.y <= win.height + 0.5f;
        };
        for (int tag : {L::Back, L::Daily, L::PrevPage, L::NextPage, L::TotalStars, L::cell(0), L::cell(19)})
            EXPECT_TRUE(inside(list.getChildByTag(tag))) << "list node " << tag;

        PuzzlePlay* play = list.openPlace(7);
        ASSERT_NE(play, nullptr);
        puzzle::Oracle oracle;
        // Leaves at least one play in the line, so the comparison after the resizes has something
        // to lose.
        ASSERT_TRUE(move(*play, *oracle.hint(play->position())));
        const std::vector<PokeList> line = play->line();
        // Picks a shape unlike the current one: 1624 and 2340 wide go to 1024x768, while 1125 and
        // 1024 go to 2340x1080. The screen is thus laid out anew twice, ending where it began.
        app.resize(shape.width > 1200 ? engine::Size{1024, 768} : engine::Size{2340, 1080});
        app.resize(shape);
        EXPECT_EQ(play->line(), line);
        untilPlayer(app, *play);
        if (play->state() != State::Player) continue;  // won already
        // Raises the hinted cards, so the checks below cover a hand with some cards up.
        key(engine::KeyCode::H);
        for (int s = 0; s < play->position().seats; ++s)
            for (int i = 0; i < play->hand(s)->count(); ++i)
                EXPECT_TRUE(inside(play->hand(s)->card(i))) << "seat " << s << " card " << i;
        for (int tag : {P::Back, P::Restart, P::Pass, P::Reselect, P::Hint, P::Play, P::Stars}) {
            engine::Node* n = play->getChildByTag(tag);
            // For the stars, the holder's last child is measured in place of the holder itself.
            if (tag == P::Stars) n = n->getChildren().back().get();
            EXPECT_TRUE(inside(n)) << "node " << tag;
            // Relies on the numeric order of the tags: the buttons facing the hand must lie
            // between Pass and Play. A button numbered outside that range would skip the check
            // below.
            if (tag < P::Pass || tag > P::Play) continue;
            // A raised card stays clear of the buttons.
            const engine::Rect button = n->getBoundingBox();
            for (int i = 0; i < play->hand(0)->count(); ++i) {
                const engine::Rect card = play->hand(0)->card(i)->getBoundingBox();
                // Adds the raise to a lowered card to get the height it would reach. Cards the
                // hint has raised are measured with the raise on top, which only makes the check
                // stricter.
                const engine::Vec2 top = play->hand(0)->convertToWorldSpace({card.maxX(), card.maxY() + PuzzleHand::kRaise});
                EXPECT_LT(top.y, button.origin.y) << "card " << i << " reaches button " << tag;
            }
        }
    }
}

// Needs no launched game: PuzzleProgress works on whichever store is current, so a bare in-memory
// one is enough.
TEST(PuzzleProgressStore, KeepsTheBestStarsPerNumberAndReadsBadValuesSafely) {
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    EXPECT_EQ(PuzzleProgress::stars(5), 0);
    EXPECT_TRUE(PuzzleProgress::record(5, 1));
    // record() returns true only when it improves what is stored, so an equal result counts as no
    // change.
    EXPECT_FALSE(PuzzleProgress::record(5, 1));
    EXPECT_TRUE(PuzzleProgress::record(5, 2));
    EXPECT_FALSE(PuzzleProgress::record(5, 1)) << "a worse solve keeps the stars";
    EXPECT_EQ(PuzzleProgress::stars(5), 2);
    EXPECT_TRUE(PuzzleProgress::record(999999, 7));
    EXPECT_EQ(PuzzleProgress::stars(999999), 2) << "stars beyond the most are the most";
    // Written straight to the store, past record() and its limits, to show that reading brings a
    // value into range by itself: -3 becomes 0 and 40 becomes 2.
    ASSERT_TRUE(store->setInt(PuzzleProgress::key(6), -3));
    ASSERT_TRUE(store->setInt(PuzzleProgress::key(7), 40));
    EXPECT_EQ(PuzzleProgress::stars(6), 0);
    EXPECT_EQ(PuzzleProgress::stars(7), 2);
    const uint32_t some[] = {5, 6, 7, 8};
    // Number 5 gives 2, 6 gives 0, 7 gives 2 and 8, never stored, gives 0. The total therefore
    // adds up the limited values and not the raw ones.
    EXPECT_EQ(PuzzleProgress::total(some), 4);
    // Pins the format of the key: under a changed one, stars already saved would no longer be
    // found.
    EXPECT_EQ(PuzzleProgress::key(12), "key_puzzle_12");
    // The current store is a plain pointer to one owned by this test, so it has to be cleared
    // before `store` is destroyed.
    engine::Store::setCurrent(nullptr);
}

}  // namespace
