#pragma once
// What a table shows and says while its games run, in six groups: the hands, the buttons, the
// board (the top bar, the heads and the counters), the effects (animations and transient
// pictures), the calls out (voices and requests to the host) and the dialogs. A screen builds
// one component for each group (the table screen's are in scenes/); a test or a tool may
// implement several in one class. Every hook has an empty default, and a table that is given
// no group (self-play, the console) shows nothing of it.
//
// The hooks only show: they read the table through TableGame::state() and change it only
// through its operations. Ownership: the table holds the groups by pointer; they must outlive
// it or be replaced first (TableGame::setScreen).

class HandView;
struct GameResult;

// The hands of the three seats, their plays on the table and the human's selection.
class TableHandHooks {
public:
    virtual ~TableHandHooks() = default;
    // The human hand's display for the seat operations; null draws nothing.
    virtual HandView* handView() { return nullptr; }
    // Repaints after a change; the selection flags are already cleared.
    virtual void displayPersonPokes() {}
    virtual void displayPersonPokes(int /*seat*/) {}
    // A dealt card has reached `seat`'s hand: repaint that hand.
    virtual void paintDealtHand(int /*seat*/) {}
    // Empties the seat's played-cards area (its last play leaves the table).
    virtual void clearPlayedCards(int /*seat*/) {}
    // The human's play button was pressed: where the selected cards were, for the play's flight.
    virtual void recordPlayedFrom(const bool* /*selected*/) {}
};

// The human's buttons: bids, play, pass, reselect, hint, ready, and the no-bigger notice.
class TableButtonHooks {
public:
    virtual ~TableButtonHooks() = default;
    // Bid buttons: -1 hides them; otherwise shown for the highest bid so far.
    virtual void displayScoreBtn(int /*highest*/) {}
    // Pass, reselect, hint and play; pass is enabled only when m_nCurrentCircle is not 0.
    virtual void displayPlayBtn(bool /*shown*/) {}
    virtual void setBtnSendCardEnable(const bool* /*selected*/) {}
    virtual void setReselectEnable(const bool* /*selected*/) {}
    // The circle ended on the human: the pass button is disabled.
    virtual void setPassBtnEnable(bool /*enabled*/) {}
    virtual void showNoBigger(bool /*shown*/) {}
    // Whether the no-bigger notice can be seen at all; a table whose notice nobody sees skips
    // the search behind it (it has no other effect).
    virtual bool showsNoBigger() const { return true; }
    // Shown, the table waits for the next game and the last one leaves the table.
    virtual void drawReadyBtn(bool /*shown*/) {}
};

// The top bar, the heads and the counters.
class TableBoardHooks {
public:
    virtual ~TableBoardHooks() = default;
    // Head pictures once the landlord is known (-1: everyone a farmer again).
    virtual void drawHeadPictures(int /*boss*/) {}
    // Turn markers: seat 0 (or -1, nobody once the game is over) hides both, seat 1 or 2 shows
    // its own.
    virtual void showTurnMarker(int /*seat*/) {}
    virtual void drawMultiple(int /*shown*/) {}
    virtual void drawBaseScore(int /*value*/) {}
    virtual void drawWinLose(int /*win*/, int /*lose*/) {}
    virtual void updataGold() {}
    virtual void updataScoreLevel() {}
    // The badge of a prop (an id of table/Props.h): the timed props' once they run, the lucky
    // card's while it is armed.
    virtual void showPropBadge(int /*prop*/, bool /*shown*/) {}
    // The card counter panel (hidden when the table is created) and its row labels.
    virtual void showJPQPanel(bool /*shown*/) {}
    virtual void drawJPQCount(int /*row*/, int /*count*/) {}
};

// Animations and the pictures that come and go: the deal, the bottom cards, the talk bubbles,
// the special plays, the floating figures.
class TableEffectHooks {
public:
    virtual ~TableEffectHooks() = default;
    // Starts the deal's pictures. False (the default) lets the table deliver the cards on its
    // own timer: delivery k arrives 0.05 × k + 0.1 s after the call. A screen that animates
    // the deal returns true and calls TableGame::deliverCard at the arrival of each flying card
    // instead, at the same moments.
    virtual bool sendCardAction() { return false; }
    virtual void showTopThreeCard(bool /*shown*/) {}
    virtual void displayTopThreeCards() {}
    // The bottom cards a landlord has taken already (a game put back): their faces in their
    // slots at once, with no reveal.
    virtual void showTopThreeCardsTaken() {}
    // The bottom cards of a game put back during the bidding: face down where a deal leaves them.
    virtual void showBottomCardsDealt() {}
    virtual void showSpecialTypeAnimation(int /*handType*/) {}
    // Talk bubble of `seat`: picture 0..3 the bid as it counts, 4 the pass.
    virtual void drawTalk(int /*seat*/, int /*picture*/) {}
    virtual void hideTalk(int /*seat*/) {}
    // A redeal abandons the game in progress: the screen drops what that game still has under
    // way or on the table (cards in flight, played cards, animations), before the new deal.
    virtual void clearAbandonedGame() {}
    // The floating score label beside a seat's head; `amount` already includes the doubling.
    virtual void showScoreLabel(int /*seat*/, int /*amount*/) {}
    virtual void showRewardGold(int /*amount*/) {}
    // A stored game was put back (TableGame::resumeGame): the other hooks have drawn it anew;
    // the screen may say so to the player.
    virtual void showResumed() {}
};

// Voices, effects and the requests to the host.
class TableCallHooks {
public:
    virtual ~TableCallHooks() = default;
    virtual void soundCard(int /*type*/, int /*value*/, int /*voice*/, int /*left*/, bool /*leading*/) {}
    virtual void soundQDZ(int /*bid*/, int /*voice*/) {}
    virtual void soundBuYao(int /*voice*/) {}
    virtual void soundControl(int /*which*/) {}
    virtual void soundLast(int /*cards*/, int /*voice*/) {}
    virtual void goShockPhone() {}
    virtual void showCharReward() {}
    virtual void askChatForGame() {}
    virtual void askInterstitial() {}
};

// The result dialog.
class TableDialogHooks {
public:
    virtual ~TableDialogHooks() = default;
    // Shows the settled game; the dialog's show credits the gold won through
    // TableGame::creditResultGold(). False (the default) when no dialog shows it: the table
    // then credits the gold itself.
    virtual bool showResultDialog(const GameResult& /*result*/) { return false; }
};

// The groups a table talks to; a null group shows nothing.
struct TableScreen {
    TableHandHooks* hands = nullptr;
    TableButtonHooks* buttons = nullptr;
    TableBoardHooks* board = nullptr;
    TableEffectHooks* effects = nullptr;
    TableCallHooks* calls = nullptr;
    TableDialogHooks* dialogs = nullptr;
};
