#pragma once
// TableGame: the game at one table, from the ready button to the settlement, without a screen.
//
// It holds the game state, runs the flow and arms its timed callbacks on the TimerHost it is
// given, by name, one pending at a time per name. Everything the player would see or hear is
// a virtual presentation hook with an empty default: the table layer of the game implements
// them over its layout, self-play and tests leave them empty or record them. Every player
// decision enters through the button handlers (the underscore names); each acts only while
// its button is shown, so a press at the wrong moment changes nothing.
//
// The state members carry the names the rest of the game knows them by and are public so
// that the screen, the props and the tests can read them; only the table's own operations
// should change them during a game.
//
// Ownership: the table owns the deck, the hands, the seats and the selection flags. The
// TimerHost and the observer must outlive the table (the destructor disarms its timers).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/Person.h"
#include "engine/core/Scheduler.h"
#include "rules/Card.h"
#include "rules/PokeList.h"
#include "table/HandView.h"

class TableGame;
class HardSeats;
class GameRecorder;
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

class TableGame {
public:
    // Layout tags of the buttons that share a handler.
    static constexpr int kTagNoBid = 10018;  // bid buttons 10018..10021: no bid, 1, 2, 3
    static constexpr int kTagPass = 10022;
    static constexpr int kTagReselect = 10023;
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

    void setEvents(TableEvents* events) { m_events = events; }

    // The level of the two computer seats: 0 normal (the game's own players), 1 hard (decides
    // from what the seat may know). Read from the profile at every computer turn, unless a
    // tool fixed it here (-1 goes back to the profile).
    static constexpr int kLevelNormal = 0;
    static constexpr int kLevelHard = 1;
    void setComputerLevel(int level) { m_nLevelOverride = level; }
    int computerLevel() const;

    // ---- Buttons -----------------------------------------------------------------------
    void _GameReady();
    void _CallScore(int value);  // 0 no bid, 1..3
    void _SendCard();
    void _GiveUpNowTurn(int tag);  // kTagPass or kTagReselect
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

    // ---- The game in progress, stored ------------------------------------------------------
    // Every game is recorded as it goes into the profile's game in progress, and stored as a
    // record with its settlement (table/GameRecorder.h, profile/GameRecords.h). A table that
    // waits for its first game (the ready button shown, nothing dealt) can be put back at the
    // stored moment of a game a killed run left: the same hands, the cards on the table and who
    // laid them, whose turn, the circle, the multiple, the bombs, the landlord, the base score
    // and the bottom cards, or the bidding so far; the props in effect; the hard seats' record.
    // The turn then starts again: a computer seat's timer runs anew, the human's buttons show.
    // A game stored with a hand already empty is settled at once. The screen is told through
    // its hooks: everything is drawn anew through the usual hooks, then showResumed().
    //
    // Puts back the profile's game in progress. False when there is none, or when it cannot be
    // put back (it cannot be read, or its plays do not fit the deal): that one is then dropped
    // and named in the log, and the table is left as it was.
    bool resumeStoredGame();
    // Puts back `game` (a game in progress as read from the profile). False, with the reason,
    // when the table is not waiting for its first game or the game does not play through.
    bool resumeGame(const record::Game& game, std::string& why);
    // The next game at this table deals `deck54` (in dealing order) instead of a shuffle, and
    // its bidding starts with `firstBidder`; nothing else changes (an armed lucky card waits for
    // the next shuffle). Starts that game at once, as the ready button does; false while a game
    // is in progress or for a deck that is not the 54 cards once each.
    bool dealAgain(const int* deck54, int firstBidder);
    // The deal in progress was arranged by the lucky card, or dealt again by dealAgain.
    bool luckyDeal() const { return m_bLuckyDeal; }
    bool replayDeal() const { return m_bReplayDeal; }

    // ---- Props -----------------------------------------------------------------------------
    // The table side of using a prop (the caller counts it): the redeal deals a new game at
    // once, the timed props extend their expiry by 48 hours from a still-running one, the
    // lucky card arms the next deal. False when nothing happened: an unknown id, or a redeal
    // while no game is in progress.
    bool usePropsById(int prop);
    // A game is in progress that a redeal may abandon: dealt and not over. Not while the
    // ready button waits, nor between the end of a game and the next ready.
    bool canRedeal() const;
    // The expiry of a timed prop used now: from the stored one while it runs, else from now.
    static int64_t extendedExpiry(int64_t stored, int64_t now);
    // The card counter panel: while `active`, shows the panel (unless the player hid it) and
    // counts the cards the human cannot see, one row per value from the big joker (row 0) to
    // the threes (row 14).
    virtual void updataJPQ(bool active);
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

    // ---- Game state --------------------------------------------------------------------------
    int m_nGameState = 0;  // -2 dealing, -1 bidding, 0 playing, 1 game over
    int m_nPokes[54] = {};
    int m_nTopThreeCards[3] = {};
    PokeList m_vPersonPokes[3];
    TablePerson m_person[3];
    int m_nCurrentPerson = 0;
    int m_nCurrentCircle = 0;
    Card* m_cCurrentCard = nullptr;
    int m_nBoss = 0;
    bool m_bBossSelected = false;
    bool m_bCanCallScore[3] = {};
    int m_nBaseScore = 0;
    int m_nMultiple = 0;
    int m_nBombCount = 0;
    bool m_bSpring = false;
    int m_nBossOutCount = 0;
    bool m_selectFlags[20] = {};
    bool m_bCanTouch = false;
    bool m_bAutoSend = false;
    bool m_bReadyShown = true;
    bool m_bDoubleScore = false;
    bool m_bJPQ = false;
    bool m_bLucky = false;
    // Flipped by every press of the card counter button; while set, updataJPQ leaves the
    // panel as the player put it.
    bool m_bJPQShow = false;
    bool m_vibrate = true;

protected:
    // ---- Presentation hooks (empty by default) -------------------------------------------------
    // The human hand's display for the seat operations; null draws nothing.
    virtual HandView* handView() { return nullptr; }
    // Bid buttons: -1 hides them; otherwise shown for the highest bid so far.
    virtual void displayScoreBtn(int /*highest*/) {}
    // Pass, reselect, hint and play; pass is enabled only when m_nCurrentCircle is not 0.
    virtual void displayPlayBtn(bool /*shown*/) {}
    virtual void setBtnSendCardEnable(const bool* /*selected*/) {}
    virtual void setReselectEnable(const bool* /*selected*/) {}
    // The circle ended on the human: the pass button is disabled.
    virtual void setPassBtnEnable(bool /*enabled*/) {}
    virtual void showNoBigger(bool /*shown*/) {}
    // Whether the no-bigger notice can be seen at all; without a screen the table skips the
    // search behind it (it has no other effect).
    virtual bool showsNoBigger() const { return true; }
    // Starts the deal. The default runs the deal on a timer: delivery k arrives 0.05 × k + 0.1 s
    // after the call. A screen that animates the deal overrides it and calls deliverCard at
    // the arrival of each flying card instead, at the same moments.
    virtual void sendCardAction() { startDealTimer(); }
    // A dealt card has reached `seat`'s hand: repaint that hand.
    virtual void paintDealtHand(int /*seat*/) {}
    virtual void showTopThreeCard(bool /*shown*/) {}
    virtual void displayTopThreeCards() {}
    // Repaints after a change; the selection flags are already cleared.
    virtual void displayPersonPokes() {}
    virtual void displayPersonPokes(int /*seat*/) {}
    virtual void showSpecialTypeAnimation(int /*handType*/) {}
    virtual void drawReadyBtn(bool /*shown*/) {}
    // Talk bubble of `seat`: picture 0..3 the bid as it counts, 4 the pass.
    virtual void drawTalk(int /*seat*/, int /*picture*/) {}
    virtual void hideTalk(int /*seat*/) {}
    // Head pictures once the landlord is known.
    virtual void drawHeadPictures(int /*boss*/) {}
    // Turn markers: seat 0 (or -1, nobody once the game is over) hides both, seat 1 or 2 shows its own.
    virtual void showTurnMarker(int /*seat*/) {}
    // Empties the seat's played-cards area (its last play leaves the table).
    virtual void clearPlayedCards(int /*seat*/) {}
    // The human's play button was pressed: where the selected cards were, for the play's flight.
    virtual void recordPlayedFrom(const bool* /*selected*/) {}
    virtual void drawMultiple(int /*shown*/) {}
    virtual void drawBaseScore(int /*value*/) {}
    virtual void drawWinLose(int /*win*/, int /*lose*/) {}
    virtual void updataGold() {}
    virtual void updataScoreLevel() {}
    // Prop badges: the double score and the card counter are shown once active; the lucky
    // card while armed.
    virtual void showDoubleState() {}
    virtual void showJPQState() {}
    virtual void showLuckyState(bool /*shown*/) {}
    // The card counter panel (hidden when the table is created) and its row labels.
    virtual void showJPQPanel(bool /*shown*/) {}
    virtual void drawJPQCount(int /*row*/, int /*count*/) {}
    // A redeal abandons the game in progress: the screen drops what that game still has under
    // way or on the table (cards in flight, played cards, animations), before the new deal.
    virtual void clearAbandonedGame() {}
    // The floating score label beside a seat's head; `amount` already includes the doubling.
    virtual void showScoreLabel(int /*seat*/, int /*amount*/) {}
    // A stored game was put back (resumeGame): the hooks above have drawn it anew; the screen
    // may say so to the player.
    virtual void showResumed() {}
    // The result dialog. Its show credits the gold won through creditResultGold(); the default
    // (no screen) does just that.
    virtual void showResultDialog(const GameResult& /*result*/) { creditResultGold(); }
    virtual void showRewardGold(int /*amount*/) {}
    // Voices and effects.
    virtual void soundCard(int /*type*/, int /*value*/, int /*voice*/, int /*left*/, bool /*leading*/) {}
    virtual void soundQDZ(int /*bid*/, int /*voice*/) {}
    virtual void soundBuYao(int /*voice*/) {}
    virtual void soundControl(int /*which*/) {}
    virtual void soundLast(int /*cards*/, int /*voice*/) {}
    // Requests to the host.
    virtual void goShockPhone() {}
    virtual void showCharReward() {}
    virtual void askChatForGame() {}
    virtual void askInterstitial() {}

    // The default deal driver, for screens that want it too.
    void startDealTimer();

    engine::TimerHost& timers() { return m_timers; }

private:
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
    void arrangeLucky();
    bool useProp(int prop);
    bool redeal();
    void setJPQPanelShown(bool shown);
    void arrangeSpread();
    void moveValueToFront(int value, int step);
    void dealTick();
    void settle(bool landlordWon);
    int64_t now() const;
    void redrawResumed(const int* talk);

    engine::TimerHost& m_timers;
    TableEvents* m_events = nullptr;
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
    std::unique_ptr<HardSeats> m_hard;  // the public record and the hard decisions
    std::unique_ptr<GameRecorder> m_recorder;
    bool m_bLuckyDeal = false;
    bool m_bReplayDeal = false;
    // The deal dealAgain asked for, used by the next shuffle.
    bool m_bFixedDeal = false;
    int m_fixedDeck[54] = {};
    int m_nFixedFirstBidder = 0;
};

template <void (TableGame::*Fn)()>
void TableGame::arm(const std::string& key, float delay) {
    // The callback holds only `this`, so arming a timer allocates nothing for it.
    m_timers.scheduleOnce(key, delay, [this](float) { (this->*Fn)(); });
}
