// The end of a game: who won, spring and anti-spring, the score changes, the profile, the
// result dialog and what follows it; and the reward for rating the game.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"
#include "rules/HandType.h"
#include "table/GameRecorder.h"
#include "table/TableGame.h"
#include "table/TimerKeys.h"

using namespace table_timers;
using profile::addSaturating;
using profile::mulSaturating;

void TableGame::gameOver() {
    arm<&TableGame::delayShowAd>(kDelayShowAd, 4.0f);
    for (int s = 0; s < 3; ++s) m_effects->hideTalk(s);
    m_board->showTurnMarker(-1);  // nobody has the turn once a hand is empty
    m_nGameState = GameState::Over;
    settle(m_nCurrentPerson == m_nBoss);
}

void TableGame::settle(bool landlordWon) {
    int win = PlayerInfo::getWinCount();
    int lose = PlayerInfo::getLoseCount();

    bool farmersUntouched = true;
    for (int s = 0; s < 3; ++s)
        if (s != m_nBoss && m_vPersonPokes[s].size() != 17) farmersUntouched = false;
    const bool spring = landlordWon && farmersUntouched;
    const bool antiSpring = !landlordWon && m_nBossOutCount == 1;
    if (spring || antiSpring) {
        m_nMultiple = mulSaturating(m_nMultiple, 2);
        m_bSpring = true;
        m_effects->showSpecialTypeAnimation(HandType::Spring);
        updataMultiple(HandType::Spring);
    }

    // Base score at most 3 and a multiple that saturates: u and 2u stay inside int.
    const int u = mulSaturating(m_nBaseScore, m_nMultiple);
    const int landlordChange = landlordWon ? mulSaturating(u, 2) : -mulSaturating(u, 2);
    const int farmerChange = landlordWon ? -u : u;
    int change[3];
    for (int s = 0; s < 3; ++s) change[s] = s == m_nBoss ? landlordChange : farmerChange;

    const bool humanWon = (m_nBoss == 0) == landlordWon;
    if (humanWon)
        win = addSaturating(win, 1);
    else
        lose = addSaturating(lose, 1);
    m_board->drawWinLose(win, lose);

    const int k = change[0] > 0 && m_bDoubleScore ? 2 : 1;
    for (int s = 0; s < 3; ++s) m_effects->showScoreLabel(s, mulSaturating(change[s], k));

    showPlayButtons(false);
    arm<&TableGame::delayShowAllCard>(kDelayShowAllCard, 1.0f);

    const int gold = change[0] > 0 ? change[0] : 0;
    const int humanChange = mulSaturating(change[0], k);

    m_result = GameResult{};
    int* record = m_result.record;
    record[0] = m_nBaseScore;
    record[1] = m_nMultiple;
    record[2] = humanChange;
    record[3] = change[1];
    record[4] = change[2];
    record[6] = gold;
    m_result.landlordWon = landlordWon;
    m_result.humanWon = humanWon;
    m_result.boss = m_nBoss;
    m_result.bombs = m_nBombCount;
    m_result.spring = m_bSpring;
    m_bResultGoldDue = true;

    record[5] = addSaturating(PlayerInfo::getScore(), humanChange);

    // The counts, the score, the gold won (due until the dialog credits it), the lucky card that
    // arranged the deal, the game's record and the end of the game in progress are one group of
    // writes: a crash leaves the game either wholly settled and recorded or not at all, and then
    // still in progress. The figures above and the dialog do not wait for the file: a group it
    // cannot take now is kept and written later.
    const bool saved = PlayerInfo::transaction([&] {
        PlayerInfo::setWinCount(win);
        PlayerInfo::setLoseCount(lose);
        PlayerInfo::setScore(record[5]);
        if (gold > 0) PlayerInfo::setGoldDue(addSaturating(PlayerInfo::getGoldDue(), gold));
        chargeLuckyDeal();
        if (!m_dialogs->showResultDialog(m_result)) creditResultGold();
        m_recorder->settle(*this, m_result);
    });
    if (!saved) engine::log("settlement not saved: the profile keeps the previous game");
    PlayerInfo::flush();
    tell(&TableEvents::onEnd, *this, m_result);
}

int TableGame::creditResultGold() {
    if (!m_bResultGoldDue) return 0;
    m_bResultGoldDue = false;
    const int gold = m_result.record[6];
    PlayerInfo::transaction([&] {
        PlayerInfo::setGold(addSaturating(PlayerInfo::getGold(), gold));
        if (gold > 0) PlayerInfo::setGoldDue(PlayerInfo::getGoldDue() > gold ? PlayerInfo::getGoldDue() - gold : 0);
    });
    m_board->updataScoreLevel();
    m_board->updataGold();
    return gold;
}

void TableGame::delayShowAllCard() {
    clearSelection();
    m_hands->displayPersonPokes();
}

// Every second game ends with an advertisement, except the first time, which asks for a
// rating instead.
void TableGame::delayShowAd() {
    const int64_t played = static_cast<int64_t>(PlayerInfo::getWinCount()) + PlayerInfo::getLoseCount();
    if (played == 0 || played % 2 != 0) return;
    if (!PlayerInfo::getRateShown()) {
        PlayerInfo::setRateShown(true);
        m_calls->askChatForGame();
    } else {
        m_calls->askInterstitial();
    }
}

// Every report runs its own delay and reward: two reports close together pay twice.
void TableGame::receiveRateGold() {
    std::string key = kDelayGetRataGold + "#" + std::to_string(m_nRateReports++);
    m_rateKeys.push_back(key);
    m_timers.scheduleOnce(key, 2.0f, [this, key](float) {
        std::erase(m_rateKeys, key);
        delayGetRataGold();
    });
}

void TableGame::delayGetRataGold() {
    PlayerInfo::setGold(addSaturating(PlayerInfo::getGold(), kRateReward));
    m_effects->showRewardGold(kRateReward);
    m_calls->showCharReward();
}
