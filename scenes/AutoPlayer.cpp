#include "scenes/AutoPlayer.h"

#include "engine/input/TouchInjector.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"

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

AutoPlayer::AutoPlayer(GameMain& table)
    : m_table(table),
      m_ready(table.getNodeByCSB(10085)),
      m_noBid(table.getNodeByCSB(10018)),
      m_hint(table.getNodeByCSB(10024)),
      m_play(table.getNodeByCSB(10025)) {}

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

bool AutoPlayer::act() {
    GameMain& t = m_table;
    for (int presses = 0; presses < 4; ++presses) {
        if (DialogSucceed* dialog = t.resultDialog(); dialog && dialog->isShown()) {
            tap(dialog->continueButton());
            if (t.resultDialog() == dialog) return fail("the result dialog refused its continue");
            continue;
        }
        if (m_startGames && t.state().m_bReadyShown) {
            tap(m_ready);
            continue;
        }
        if (shown(m_noBid) && t.state().m_nCurrentPerson == 0) {
            if (!bid()) return false;
            continue;
        }
        if (shown(m_play) && t.state().m_nCurrentPerson == 0 &&
            t.state().m_nGameState == GameState::Playing) {
            if (!play()) return false;
            continue;
        }
        return true;
    }
    return true;
}

bool AutoPlayer::bid() {
    GameMain& t = m_table;
    tap(t.getNodeByCSB(10018 + autoPlayBid(t.state().m_vPersonPokes[0], t.scoreButtonsHighest())));
    if (shown(m_noBid) && t.state().m_nCurrentPerson == 0 && t.state().m_nGameState == GameState::Bidding)
        return fail("the table refused seat 0's bid");
    return true;
}

bool AutoPlayer::play() {
    GameMain& t = m_table;
    tap(m_hint);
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

void PlaySummary::count(const GameResult& result) {
    ++games;
    if (result.humanWon) ++seat0Wins;
    if (result.landlordWon) ++landlordWins;
    if (result.spring) ++springs;
    bombs += result.bombs;
}
