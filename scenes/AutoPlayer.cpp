/*
 * Plays seat 0 by looking at which controls the table shows and pressing them, checking after each
 * press that the table moved on. act() is the entry point, meant to be called once a frame: it
 * handles the result dialog, ready, bidding and playing in that order, and hands the last two to
 * the hint or the hard policy. The hint policy finishes its move within the call. The hard policy
 * goes through decided(), which starts a decision in one call and hands it over in a later one,
 * with m_thinking ending the loop in between. A refused move ends in fail(), whose text error()
 * returns.
 */
#include "scenes/AutoPlayer.h"

#include <chrono>
#include <utility>

#include "ai/hard/HardPlayer.h"
#include "ai/hard/SeatView.h"
#include "engine/input/TouchInjector.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"

// Codes below 52 come in fours per rank, so c / 4 is the rank index: 48 to 51 all count towards
// index 12. Codes 52 and 53 stand outside the ranks and count as strong only together. A strong
// hand answers 0 with 1 and 2 with 3; the result is capped at 3.
int autoPlayBid(const PokeList& hand, int highest) {
    int perRank[13] = {};
    bool small = false;
    bool big = false;
    for (int c : hand) {
        if (c < 52) ++perRank[c / 4];
        small = small || c == 52;
        big = big || c == 53;
    }
    bool strong = small && big;
    for (int n : perRank) strong = strong || n == 4;
    if (!strong) return 0;
    return highest + 1 > 3 ? 3 : highest + 1;
}

// The buttons are looked up once by tag and kept as plain pointers, so the table and these nodes
// must outlive this object. A tag that is not found gives a null that tap() and shown() accept.
AutoPlayer::AutoPlayer(GameMain& table, Policy policy)
    : m_table(table),
      m_policy(policy),
      m_ready(table.getNodeByCSB(10085)),
      m_noBid(table.getNodeByCSB(10018)),
      m_hint(table.getNodeByCSB(10024)),
      m_play(table.getNodeByCSB(10025)),
      m_decidePlay([](const hard::SeatView& view, uint64_t seed) { return hard::decidePlay(view, seed); }),
      m_decideBid([](const hard::BidView& view, uint64_t seed) { return hard::decideBid(view, seed); }) {}

// A decision still running is waited for here (the futures of std::async wait when they go):
// a hard decision takes well under a second.
AutoPlayer::~AutoPlayer() = default;

// A decision already running keeps the decider it was started with; the new ones serve decisions
// started afterwards.
void AutoPlayer::setDeciders(PlayDecider play, BidDecider bid) {
    m_decidePlay = std::move(play);
    m_decideBid = std::move(bid);
}

bool AutoPlayer::tap(engine::Node* node) {
    if (!node) return false;
    engine::tapNode(*node);
    return true;
}

bool AutoPlayer::shown(engine::Node* node) { return node && node->isVisibleInTree(); }

bool AutoPlayer::fail(const char* what) {
    m_error = what;
    return false;
}

// One press can bring up the next control, so the loop looks again after each one. Four presses is
// the limit for a call; whatever is still shown then waits for the next call.
bool AutoPlayer::act() {
    GameMain& t = m_table;
    m_thinking = false;
    for (int presses = 0; presses < 4 && !m_thinking; ++presses) {
        if (DialogSucceed* dialog = t.dialogs().resultDialog(); dialog && dialog->isShown()) {
            tap(dialog->continueButton());
            // Finding the same dialog again after the tap means continue had no effect; going on
            // would press it in every round.
            if (t.dialogs().resultDialog() == dialog) return fail("the result dialog refused its continue");
            continue;
        }
        if (m_startGames && t.state().m_bReadyShown) {
            tap(m_ready);
            continue;
        }
        if (shown(m_noBid) && t.state().m_nCurrentPerson == 0) {
            if (!(m_policy == Policy::Hard ? hardBid() : bid())) return false;
            continue;
        }
        if (shown(m_play) && t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Playing) {
            if (!(m_policy == Policy::Hard ? hardPlay() : play())) return false;
            continue;
        }
        return true;
    }
    return true;
}

bool AutoPlayer::bid() {
    GameMain& t = m_table;
    // The bid buttons have consecutive tags: 10018 is no bid and 10018 + 3 = 10021 is a bid of
    // three.
    tap(t.getNodeByCSB(10018 + autoPlayBid(t.state().m_vPersonPokes[0], t.scoreButtonsHighest())));
    if (shown(m_noBid) && t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Bidding)
        return fail("the table refused seat 0's bid");
    return true;
}

bool AutoPlayer::play() {
    GameMain& t = m_table;
    tap(m_hint);
    // The turn has to be checked before the raised cards, since a hint that passed raises none and
    // would look like a stall.
    if (t.state().m_nCurrentPerson != 0 || t.state().m_nGameState != GameState::Playing)
        return true;  // the hint passed
    bool raised = false;
    for (bool f : t.state().m_selectFlags) raised = raised || f;
    if (!raised) return fail("the hint neither raised cards nor passed");
    tap(m_play);
    if (t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Playing && shown(m_play))
        return fail("the table refused the play the hint raised");
    return true;
}

// ---- The hard policy ---------------------------------------------------------------------------

namespace {

// A page in the browser has no threads: there the decision is taken on the engine thread when
// the switch collects it, as the hard seats do (table/HardSeats.cpp).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kThinking = std::launch::deferred;
#else
// The policy is named explicitly because std::async left to its default may defer the work, which
// would then run on the engine thread inside get().
constexpr std::launch kThinking = std::launch::async;
#endif

// Done, or deferred (then get() takes the decision now).
template <class T>
bool collectable(const std::future<T>& f) {
    // A zero wait returns at once: ready for a finished decision, deferred for one not yet begun,
    // timeout for one still running.
    return f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

}  // namespace

// Called again each frame with the same turn until it returns true. The first call for a turn
// starts the work and returns false, even when the work is deferred. get() empties the future, so
// a further call for the same turn would start a new decision.
bool AutoPlayer::decided(const Turn& turn, const std::function<Decision()>& decide, Decision* out) {
    if (!m_decision.valid() || !(m_turn == turn)) {
        // A new turn: whatever was being decided is for a turn that has gone.
        if (m_decision.valid()) m_dropped.push_back(std::move(m_decision));
        // Destroying an unfinished std::async future blocks until its thread is done, so dropped
        // ones are kept here and erased once collectable. The index advances only when nothing was
        // erased, as erasing moves the next item into the same place.
        for (size_t i = 0; i < m_dropped.size();) {
            if (collectable(m_dropped[i]))
                m_dropped.erase(m_dropped.begin() + static_cast<long>(i));
            else
                ++i;
        }
        m_turn = turn;
        m_decision = std::async(kThinking, decide);
        m_thinking = true;
        return false;
    }
    if (!collectable(m_decision)) {
        m_thinking = true;
        return false;
    }
    *out = m_decision.get();
    return true;
}

bool AutoPlayer::hardBid() {
    GameMain& t = m_table;
    hard::BidView view;
    view.seat = 0;
    view.hand = t.state().m_vPersonPokes[0];
    view.highestBid = t.scoreButtonsHighest();
    const uint64_t seed = t.hardSeed(0);
    Decision d;
    // State -1 marks bidding and 0 marks play. Without it, a bid over a highest of 0 and a play
    // with an empty record would be the same turn within one deal.
    const Turn turn{t.dealNumber(), -1, static_cast<size_t>(view.highestBid)};
    // The view, seed and decider are captured by value, so the worker reads nothing that the table
    // may change meanwhile.
    if (!decided(turn, [view, seed, decide = m_decideBid] { return Decision{decide(view, seed), {}}; }, &d))
        return true;
    // Checked before use because the bid is added to a tag to choose the button.
    if (d.bid < 0 || d.bid > 3) return fail("the hard player's bid is out of range");
    tap(t.getNodeByCSB(10018 + d.bid));
    if (shown(m_noBid) && t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Bidding)
        return fail("the table refused the hard player's bid");
    return true;
}

bool AutoPlayer::hardPlay() {
    GameMain& t = m_table;
    const hard::SeatView view = t.seatView(0);
    const uint64_t seed = t.hardSeed(0);
    Decision d;
    const Turn turn{t.dealNumber(), 0, view.history().size()};
    if (!decided(turn, [view, seed, decide = m_decidePlay] { return Decision{0, decide(view, seed)}; }, &d))
        return true;
    // An empty list is a pass, so it must not reach the card selection below.
    if (d.play.empty()) {
        t._GiveUpNowTurn(TableGame::GiveUp::Pass);
        if (t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Playing) return fail("the table refused the hard player's pass");
        return true;
    }
    const PokeList& hand = t.state().m_vPersonPokes[0];
    bool chosen[20] = {};
    // Turns card codes into positions in the hand. A position already chosen is skipped, so a code
    // listed twice needs two matching cards, or the play is rejected before any card is raised.
    for (int code : d.play) {
        int at = -1;
        for (int i = 0; i < hand.size() && i < 20; ++i)
            if (hand[i] == code && !chosen[i]) at = i;
        if (at < 0) return fail("the hard player's play is not in seat 0's hand");
        chosen[at] = true;
    }
    // Cards the player raised before the switch went on come down first, as reselect does.
    bool raised = false;
    for (bool f : t.state().m_selectFlags) raised = raised || f;
    if (raised) t._GiveUpNowTurn(TableGame::GiveUp::Reselect);
    // Goes over all 20 positions, so cards outside the play are explicitly set to unselected.
    for (int i = 0; i < 20; ++i) t.setSelected(i, chosen[i]);
    t._SendCard();
    if (t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Playing) return fail("the table refused the hard player's play");
    return true;
}

void PlaySummary::count(const GameResult& result) {
    ++games;
    if (result.humanWon) ++seat0Wins;
    if (result.landlordWon) ++landlordWins;
    if (result.spring) ++springs;
    bombs += result.bombs;
}
