// Props at the table: what using each prop does to the game (the props are described in
// table/Props.h), and the card counter panel.

#include "table/Props.h"
#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"
#include "rules/AIUtil.h"
#include "table/GameRecorder.h"
#include "table/TableGame.h"

bool TableGame::usePropsById(int id) {
    const bool used = useProp(id);
    // A prop used during a game is part of its record (the redeal's, of the new deal).
    if (used) {
        m_recorder->onProp(id, now());
        tell(&TableEvents::onProp, id, now());
    }
    return used;
}

bool TableGame::useProp(int id) {
    const PropInfo* prop = findProp(id);
    if (!prop) return false;
    if (prop->effect == PropEffect::Redeal) return redeal();
    if (prop->expiry) {
        prop->setExpiry(extendedExpiry(prop->expiry(), now(), prop->seconds));
        PlayerInfo::flush();
    }
    switch (prop->effect) {
    case PropEffect::CardCounter:
        setJPQPanelShown(true);
        updataJPQ(true);
        m_board->showPropBadge(id, true);
        m_bJPQ = true;
        break;
    case PropEffect::DoubleScore:
        m_board->showPropBadge(id, true);
        m_bDoubleScore = true;
        break;
    case PropEffect::LuckyCard:
        m_board->showPropBadge(id, true);
        m_bLucky = true;
        break;
    case PropEffect::Redeal: break;
    }
    return true;
}

int64_t TableGame::extendedExpiry(int64_t stored, int64_t now, int64_t seconds) {
    return profile::addSaturating64(stored > now ? stored : now, seconds);
}

bool TableGame::canRedeal() const { return !m_bReadyShown && m_nGameState != GameState::Over; }

// The abandoned game is not settled. Every callback it still has pending is disarmed, not
// only its turns: a late redraw, voice, bubble or automatic play would act on the new deal.
// The new game starts as the ready button starts one, with no landlord: the abandoned
// game's landlord goes back to the farmer picture, as the ready state puts it back.
bool TableGame::redeal() {
    if (!canRedeal()) {
        engine::log("redeal refused: no game in progress");
        return false;
    }
    stopGameTimers();
    chargeLuckyDeal();  // the lucky deal abandoned is spent, with the redeal's own count
    m_effects->clearAbandonedGame();
    showPlayButtons(false);
    showScoreButtons(-1);
    if (m_nBoss >= 0) m_board->drawHeadPictures(-1);
    m_nBoss = -1;
    m_bBossSelected = false;
    getCardToPlay();
    m_buttons->showNoBigger(false);
    return true;
}

// ---- Card counter ----------------------------------------------------------------------------

void TableGame::setJPQPanelShown(bool shown) {
    m_bJPQPanelShown = shown;
    m_board->showJPQPanel(shown);
}

bool TableGame::toggleJPQPanel() {
    if (!m_bJPQ) return false;
    setJPQPanelShown(!m_bJPQPanelShown);
    m_bJPQShow = !m_bJPQShow;
    return true;
}

void TableGame::updataJPQ(bool active) {
    if (!active) return;
    if (!m_bJPQShow && !m_bJPQPanelShown) setJPQPanelShown(true);
    // The cards the human cannot see: both opponents' hands, and the bottom cards until the
    // landlord has taken them.
    int unseen[2 * 20 + 3];
    int n = 0;
    for (int s = 1; s < 3; ++s)
        for (int c : m_vPersonPokes[s])
            if (n < 40) unseen[n++] = c;
    if (beforePlay(m_nGameState))
        for (int c : m_nTopThreeCards) unseen[n++] = c;
    for (int row = 0; row < 15; ++row) m_board->drawJPQCount(row, getCardCount(row, unseen, unseen + n));
}

int TableGame::getCardCount(int row, const int* begin, const int* end) {
    int count = 0;
    for (const int* c = begin; c != end; ++c) count += AIUtil::getPokeValue(*c) == 17 - row;
    return count;
}
