#pragma once
// TableGame: the game at one table, from the ready button to the settlement, without a screen.
//
// It holds the game state, runs the flow and arms its timed callbacks on the TimerHost it is
// given, by name, one pending at a time per name. Everything the player would see or hear goes
// to the screen's groups of hooks (table/TableHooks.h): the table screen's components
// implement them over its layout, self-play and tests leave them silent or record them. Every
// player decision enters through the button handlers (the underscore names); each acts only
// while its button is shown, so a press at the wrong moment changes nothing. Observers
// (TableEvents) hear the game's events.
//
// The game state (TableState) is the table's: everything else reads it through state(), and
// changes it only through the table's operations (the buttons, the touches, the props, the
// settings below).
//
// Ownership: the table owns the deck, the hands, the seats and the selection flags. The
// TimerHost, the hook groups and the observers must outlive the table (the destructor disarms
// its timers).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "rules/Card.h"
#include "rules/PokeList.h"
#include "table/HandView.h"
#include "table/Person.h"
#include "table/TableHooks.h"

class TableGame;
class HardSeats;
class GameRecorder;
class Rand48;

namespace hard {
class SeatView;
}

namespace testkit {
struct TableEditor;
}

namespace engine {
class Store;
}

namespace record {
struct Game;
}

// The settlement handed to the result dialog.
struct GameResult {
    // Base score, multiple, the human's change (doubled by the double-score prop when
    // positive), seat 1's change, seat 2's change, the human's new score, gold won.
    int record[7] = {};
    bool landlordWon = false;
    bool humanWon = false;
    int boss = 0;
    int bombs = 0;
    bool spring = false;
};

// Watches the game as it happens: the game log, the checks of the soak test. Not presentation:
// the same calls happen with and without a screen.
class TableEvents {
public:
    virtual ~TableEvents() = default;
    virtual void onGame(int64_t /*time*/) {}
    virtual void onDeck(const int* /*cards54*/) {}
    virtual void onBidStart(int /*seat*/, int64_t /*time*/) {}
    virtual void onBid(int /*seat*/, int /*bid*/, int /*effective*/, int64_t /*time*/) {}
    virtual void onBoss(int /*seat*/, int /*baseScore*/, const int* /*bottom3*/) {}
    // `card` is the play just laid; `toBeat` what it answered (null for a free lead).
    virtual void onPlay(int /*seat*/, const Card& /*card*/, const Card* /*toBeat*/, int /*left*/,
                        int64_t /*time*/) {}
    virtual void onPass(int /*seat*/, int64_t /*time*/) {}
    // A prop used while a game is in progress (TableGame::kProp*), once it has taken effect.
    virtual void onProp(int /*prop*/, int64_t /*time*/) {}
    // After the settlement is stored and the result dialog has credited the gold.
    virtual void onEnd(const TableGame& /*table*/, const GameResult& /*result*/) {}
    // The table puts back a stored game (TableGame::resumeGame): the game's events so far
    // follow at once, from onGame on, with the times they happened at; then it goes on as any
    // game. `gameIndex` is the game's number in the log that stored it.
    virtual void onResume(int /*gameIndex*/) {}
};

// The phases of a game at one table. The codes are the ones the game has always used.
enum class GameState : int {
    Dealing = -2,
    Bidding = -1,
    Playing = 0,
    Over = 1,
};

// The deal or the bidding: the landlord has not taken the bottom cards yet.
constexpr bool beforePlay(GameState state) {
    return state == GameState::Dealing || state == GameState::Bidding;
}

// What one table holds during a game, under the names the rest of the game knows it by. The
// screen, the props, the tools and the tests read it through TableGame::state(); only the
// table's own operations change it.
struct TableState {
    GameState m_nGameState = GameState::Playing;
    int m_nPokes[54] = {};         // the deck as dealt: entry 3 × k + seat is the seat's k-th card
    int m_nTopThreeCards[3] = {};  // the bottom cards (deck entries 51..53)
    PokeList m_vPersonPokes[3];    // the hands by seat, highest card first
    TablePerson m_person[3];
    int m_nCurrentPerson = 0;        // whose turn it is
    int m_nCurrentCircle = 0;        // turns since the last free lead; 0: the seat leads
    Card* m_cCurrentCard = nullptr;  // the play to beat, null for a free lead
    int m_nBoss = 0;                 // the landlord; -1 from the ready button until one is known
    bool m_bBossSelected = false;
    bool m_bCanCallScore[3] = {};  // the seats that may still bid
    int m_nBaseScore = 0;
    int m_nMultiple = 0;
    int m_nBombCount = 0;
    bool m_bSpring = false;       // spring or anti-spring
    int m_nBossOutCount = 0;      // the landlord's plays
    bool m_selectFlags[20] = {};  // the human hand's selection, by position
    bool m_bCanTouch = false;     // the hand answers touches (not while the human's play is laid)
    bool m_bAutoSend = false;     // the table plays the human's last play itself
    bool m_bReadyShown = true;
    bool m_bDoubleScore = false;  // the timed props running
    bool m_bJPQ = false;
    bool m_bLucky = false;  // the lucky card armed for the next deal
    // Flipped by every press of the card counter button; while set, updataJPQ leaves the
    // panel as the player put it.
    bool m_bJPQShow = false;
    bool m_vibrate = true;
};

class TableGame : private TableState {
public:
    // The human's two ways of giving up the cards raised: passing the turn, or putting them
    // back to choose again.
    enum class GiveUp { Pass, Reselect };
    static constexpr int kRateReward = 500;  // gold for rating the game
    // Prop ids: the digit at the end of the profile key of the owned count.
    static constexpr int kPropRedeal = 0;
    static constexpr int kPropCardCounter = 5;
    static constexpr int kPropDoubleScore = 6;
    static constexpr int kPropLuckyCard = 7;
    static constexpr int64_t kTimedPropSeconds = 172800;  // 48 hours

    explicit TableGame(engine::TimerHost& timers);
    virtual ~TableGame();
    TableGame(const TableGame&) = delete;
    TableGame& operator=(const TableGame&) = delete;

    // The observers of the game, told of each event in the order they were added. Each must
    // outlive the table or be removed first; one may be removed while it is being told.
    // Adding an observer twice adds it once.
    void addEvents(TableEvents* events);
    void removeEvents(TableEvents* events);

    // The table's state, read-only.
    const TableState& state() const { return *this; }

    // What the table shows and says, by group (table/TableHooks.h); a null group shows
    // nothing. The groups must outlive the table or be replaced first.
    void setScreen(const TableScreen& screen);

    // The level of the two computer seats: 0 normal (the game's own players), 1 hard and 2
    // expert (both decide from what the seat may know). The profile's level counts from the next
    // computer turn after the settings change it, unless a tool fixed it here (-1 goes back to
    // the profile). It is read from the profile once a deal and again after each change of the
    // setting.
    static constexpr int kLevelNormal = 0;
    static constexpr int kLevelHard = 1;
    static constexpr int kLevelExpert = 2;
    void setComputerLevel(int level) { m_nLevelOverride = level; }
    int computerLevel() const;
    // What `seat` may know now, as the hard player decides from it (its own hand, the bottom
    // cards, the public record of the deal, the landlord), and the seed the hard seats draw
    // from for that seat at this moment.
    hard::SeatView seatView(int seat) const;
    uint64_t hardSeed(int seat) const;

    // ---- Buttons -----------------------------------------------------------------------
    void _GameReady();
    void _CallScore(int value);  // 0 no bid, 1..3
    void _SendCard();
    void _GiveUpNowTurn(GiveUp how);
    void _PromptSendCard();

    // ---- Flow ----------------------------------------------------------------------------
    void getCardToPlay();
    // The arrival of the next dealt card at `seat` (deck entry 3 × held + seat). The deal
    // driver, or the screen's deal animation, calls it for deliveries 0..50 in turn.
    void deliverCard(int seat);
    // The same for a delivery of deal number `deal` (dealNumber() when its flight started):
    // a card still flying from a deal that a redeal abandoned is ignored.
    void deliverCard(int seat, int deal);
    int dealNumber() const { return m_nDealNumber; }
    void selectBoss();
    void showTalk(int seat, int value);  // 0..3 a bid, 4 a pass in play
    void setBoss(int seat);
    void changePlayPerson(int seat);
    void nextPerson();
    void PassCard();
    void statementLast(int cardsLeft, int voice);
    void gameOver();
    void updataMultiple(int type);
    void updataScore(int value);
    // Shows or hides the ready button; shown, the table waits for the next game.
    void showReadyBtn(bool shown);
    // The result dialog's gold credit: adds the gold won (record index 6) to the profile once
    // per game, later calls do nothing. Returns the amount credited.
    int creditResultGold();
    // The host reports that the player rated the game: 500 gold, 2.0 s later, for every report.
    void receiveRateGold();

    // ---- Settings and arrangements -------------------------------------------------------------
    // The seats speak with this voice set (0 or 1).
    void setVoiceSet(int voice);
    // Whether the last-cards warning also shakes the phone.
    void setVibrate(bool on) { m_vibrate = on; }
    // Every deal from now on deals `deck` (entry 3 × k + seat is the k-th card of the seat,
    // 51..53 the bottom cards) instead of the shuffled deck, which is still shuffled (and
    // reported) first; null goes back to the shuffle.
    void setDealtDeck(const int* deck54);
    // Ends the deal and the bidding at once: stops the game's timers, gives the seats these
    // hands (in any order) and makes `boss` the landlord at `baseScore`; the landlord leads.
    void arrangeGame(int boss, const PokeList& h0, const PokeList& h1, const PokeList& h2, int baseScore = 1);

    // ---- The human's touches on the hand -------------------------------------------------------
    // A tap on card `pos` of the hand: it is selected (raised, and the selection completed
    // around it) or deselected. A slide over the card codes [begin, end) completes the play they
    // begin. Either refreshes the play and reselect buttons on the human's turn.
    void touchCard(int pos);
    void slideOverCards(const int* begin, const int* end);
    // Selects or deselects card `pos` as it is, with no completion and no move of its picture:
    // for a tool or a test that picks the cards itself.
    void setSelected(int pos, bool selected) {
        if (pos >= 0 && pos < 20) m_selectFlags[pos] = selected;
    }

    // ---- The game in progress, stored ------------------------------------------------------
    // Every game is recorded as it goes into the profile's game in progress, and stored as a
    // record with its settlement (table/GameRecorder.h, profile/GameRecords.h). A table that
    // waits for its first game (the ready button shown, nothing dealt) can be put back at the
    // stored moment of a game a killed run left: the same hands, the cards on the table and who
    // laid them, whose turn, the circle, the multiple, the bombs, the landlord, the base score
    // and the bottom cards, or the bidding so far; the props in effect; the hard seats' record.
    // The turn then starts again: a computer seat's timer runs anew, the human's buttons show.
    // A game stored with a hand already empty is settled at once. The screen is told through
    // its hooks: everything is drawn anew through the usual hooks, then the effects' showResumed().
    //
    // Puts back the profile's game in progress. False when there is none, or when it cannot be
    // put back (it cannot be read, or its plays do not fit the deal): that one is then dropped
    // and named in the log, and the table is left as it was. A call while a game is being
    // played (or its result shown) changes nothing, the stored game, which is then that game,
    // included, and says so (TableBusy).
    struct ResumeResult {
        enum Outcome { Resumed, NoGame, Dropped, TableBusy } outcome = NoGame;
        explicit operator bool() const { return outcome == Resumed; }
    };
    [[nodiscard]] ResumeResult resumeStoredGame();
    // Puts back `game` (a game in progress as read from the profile). False, with the reason,
    // when the table is not waiting for its first game or the game does not play through.
    bool resumeGame(const record::Game& game, std::string& why);
    // The next game at this table deals `deck54` (in dealing order) instead of a shuffle, and
    // its bidding starts with `firstBidder`; nothing else changes (an armed lucky card waits for
    // the next shuffle). Starts that game at once, as the ready button does; false while a game
    // is in progress, while the profile holds a game in progress not yet put back (the new deal
    // would drop it: it comes first), or for a deck that is not the 54 cards once each.
    bool dealAgain(const int* deck54, int firstBidder);
    // The deal in progress was arranged by the lucky card, or dealt again by dealAgain.
    bool luckyDeal() const { return m_bLuckyDeal; }
    // Lucky cards owned but taken already: the one armed for the next deal, and the one of a
    // lucky deal not yet settled or abandoned. The profile's count is spent only in the group
    // of writes that stores the lucky deal's settlement (or the redeal that abandons it), so a
    // kill before then loses no card (an armed one is owned again, a lucky deal in progress is
    // put back as one).
    int luckyCardsTaken() const { return (m_bLucky ? 1 : 0) + (m_bLuckyDue ? 1 : 0); }
    bool replayDeal() const { return m_bReplayDeal; }

    // ---- Props -----------------------------------------------------------------------------
    // The table side of using a prop (table/Props.h; the caller counts it): the redeal deals
    // a new game at once, the timed props extend their expiry by their run (48 hours) from a
    // still-running one, the lucky card arms the next deal (see luckyCardsTaken()). False when nothing happened: an
    // unknown id, or a redeal while no game is in progress.
    bool usePropsById(int prop);
    // A game is in progress that a redeal may abandon: dealt and not over. Not while the
    // ready button waits, nor between the end of a game and the next ready.
    bool canRedeal() const;
    // The expiry of a timed prop used now: from the stored one while it runs, else from now.
    static int64_t extendedExpiry(int64_t stored, int64_t now, int64_t seconds = kTimedPropSeconds);
    // The card counter panel: while `active`, shows the panel (unless the player hid it) and
    // counts the cards the human cannot see, one row per value from the big joker (row 0) to
    // the threes (row 14).
    void updataJPQ(bool active);
    // How many of the cards in [begin, end) have the poke value 17 - row.
    static int getCardCount(int row, const int* begin, const int* end);
    // The table's card counter button: while the card counter is active it shows or hides the
    // panel and returns true; otherwise it returns false and the screen opens the props dialog.
    bool toggleJPQPanel();
    bool jpqPanelShown() const { return m_bJPQPanelShown; }
    // The lucky card's arrangement: the four cards of `value` (3..15), in deck order, are
    // swapped one by one into entries 0, 3, 6 and 9, which the deal gives to seat 0.
    static void arrangeLuckyCards(int* deck54, int value);

    // ---- Timed callbacks -------------------------------------------------------------------
    void getCardSound();
    void PersonAI1();
    void PersonAI2();
    void delayShowPlayBtn();
    void delayAutoSendCard();
    void updataPoker();
    void delayHideTalk();
    void pokerLast1M();
    void pokerLast1W();
    void pokerLast2M();
    void pokerLast2W();
    void delayShowAllCard();
    void delayShowAd();
    void delayGetRataGold();

    // Disarms every pending callback of the game in progress (the deal, the turns, the
    // redraws, the voices, the bubbles and the after-game sequence).
    void stopGameTimers();

    // The one-play test of the human hand: how many plays the hand counts as (1: the table
    // plays it for the human), and a quick test that is false only when that count is not 1.
    static int playsInHand(const PokeList& hand);
    static bool mayBeOnePlay(const PokeList& hand);

    // ---- Button states as the table last set them --------------------------------------------
    bool scoreButtonsShown() const { return m_nScoreBtnHighest >= 0; }
    int scoreButtonsHighest() const { return m_nScoreBtnHighest; }
    bool playButtonsShown() const { return m_bPlayBtnShown; }
    const GameResult& lastResult() const { return m_result; }

protected:
    engine::TimerHost& timers() { return m_timers; }

    // The default deal driver (TableEffectHooks::sendCardAction).
    void startDealTimer();

private:
    // Tests set up states that no quick game reaches (testkit/RecordingTable.h).
    friend struct testkit::TableEditor;

    template <void (TableGame::*Fn)()>
    void arm(const std::string& key, float delay);
    void showScoreButtons(int highest);
    void showPlayButtons(bool shown);
    void clearSelection();
    void personAI(int seat);
    void computerBid(int seat);
    void computerPlay(int seat);
    Card* hardPlay(int seat);
    void humanTurn();
    bool isOnePlayHand();
    void promptSendCard();
    void laid(int seat, Card* card);
    void shuffle();
    void arrangeLucky(Rand48& rand);
    void chargeLuckyDeal();
    bool useProp(int prop);
    bool redeal();
    void setJPQPanelShown(bool shown);
    void arrangeSpread(Rand48& rand);
    void moveValueToFront(int value, int step);
    void dealTick();
    void settle(bool landlordWon);
    int64_t now() const;
    void redrawResumed(const int* talk);

    // Tells every observer of an event.
    template <typename... Params, typename... Args>
    void tell(void (TableEvents::*event)(Params...), const Args&... args);

    engine::TimerHost& m_timers;
    // The screen's groups, each a silent one when the screen has none.
    TableHandHooks* m_hands;
    TableButtonHooks* m_buttons;
    TableBoardHooks* m_board;
    TableEffectHooks* m_effects;
    TableCallHooks* m_calls;
    TableDialogHooks* m_dialogs;
    std::vector<TableEvents*> m_events;
    int m_nTelling = 0;       // nested tell() calls under way
    bool m_bRemoved = false;  // an observer removed while being told: its slot is empty
    int m_nScoreBtnHighest = -1;
    bool m_bPlayBtnShown = false;
    int m_nDealTicks = 0;
    bool m_bResultGoldDue = false;
    bool m_bJPQPanelShown = false;
    int m_nDealNumber = 0;  // counts the deals of this table
    PokeList m_onePlayHand;  // the hand the last one-play count was made for
    int m_nOnePlayCount = -1;
    GameResult m_result;
    // The rating rewards still waiting for their delay, by timer key.
    std::vector<std::string> m_rateKeys;
    int m_nRateReports = 0;
    int m_nLevelOverride = -1;
    bool m_bDealtDeck = false;
    int m_nDealtDeck[54] = {};
    // The profile's level as last read, and what it was read under: the store, and the count
    // of changes of the setting. A new deal reads it again.
    mutable int m_nProfileLevel = 0;
    mutable const engine::Store* m_levelStore = nullptr;
    mutable uint64_t m_levelChanges = 0;
    std::unique_ptr<HardSeats> m_hard;  // the public record and the hard decisions
    std::unique_ptr<GameRecorder> m_recorder;
    bool m_bLuckyDeal = false;
    bool m_bLuckyDue = false;  // the lucky deal in progress has not spent its card yet
    bool m_bReplayDeal = false;
    // The deal dealAgain asked for, used by the next shuffle, and its first bidder, used by
    // that deal's bidding (a redeal before it shuffles anew).
    bool m_bFixedDeal = false;
    bool m_bFixedBidder = false;
    int m_fixedDeck[54] = {};
    int m_nFixedFirstBidder = 0;
};

template <typename... Params, typename... Args>
void TableGame::tell(void (TableEvents::*event)(Params...), const Args&... args) {
    ++m_nTelling;
    for (size_t i = 0; i < m_events.size(); ++i)
        if (TableEvents* observer = m_events[i]) (observer->*event)(args...);
    if (--m_nTelling == 0 && m_bRemoved) {
        m_bRemoved = false;
        std::erase(m_events, nullptr);
    }
}

template <void (TableGame::*Fn)()>
void TableGame::arm(const std::string& key, float delay) {
    // A plain function and `this`: arming a timer makes no callable object. The keys are the
    // constants of TimerKeys.h.
    m_timers.armOnce(key, delay, {[](void* self, float) { (static_cast<TableGame*>(self)->*Fn)(); }, this});
}
