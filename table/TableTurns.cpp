// Turns and circles: whose turn it is, the computer turns, the human's buttons, passes and
// the last-cards warnings.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "profile/Saturating.h"
#include "ai/hard/HardPlayer.h"
#include "profile/TimeUtil.h"
#include "rules/AIUtil.h"
#include "rules/AnalyzePoke.h"
#include "table/GameRecorder.h"
#include "table/HardSeats.h"
#include "table/TableGame.h"
#include "table/TimerKeys.h"

using namespace table_timers;

void TableGame::changePlayPerson(int seat) {
    engine::log("changePlayPerson is go,id is %d", seat);
    if (seat != 0) m_buttons->showNoBigger(false);
    m_board->showTurnMarker(seat);
    if (beforePlay(m_nGameState)) {
        if (m_bBossSelected) {
            m_nGameState = GameState::Playing;
            clearSelection();
            m_hands->displayPersonPokes();
            m_effects->displayTopThreeCards();
        } else if (!m_bCanCallScore[seat]) {
            nextPerson();
            return;
        }
    } else {
        m_effects->hideTalk(seat);
        m_hands->clearPlayedCards(seat);
    }
    if (seat != 0) {
        showPlayButtons(false);
        // The hard player thinks while the turn's 2.0 s run; the timer collects the play.
        if (m_nGameState == GameState::Playing && computerLevel() != kLevelNormal)
            m_hard->think(seat, m_hard->viewFor(seat, m_nBoss, m_vPersonPokes[seat], m_nTopThreeCards),
                          computerLevel() == kLevelExpert);
        if (seat == 1)
            arm<&TableGame::PersonAI1>(kPersonAI1, 2.0f);
        else
            arm<&TableGame::PersonAI2>(kPersonAI2, 2.0f);
        return;
    }
    humanTurn();
}

// Whether the human hand is one play for the one-play test: the analysis counts one
// combination, or two when one is a triple and the other its one kicker (a pair or a single,
// or a second triple), or the hand is the rocket.
bool TableGame::isOnePlayHand() {
    // The answer depends on the hand alone; a seat that passed asks again with the same hand.
    if (m_nOnePlayCount >= 0 && m_onePlayHand == m_vPersonPokes[0]) return m_nOnePlayCount == 1;
    m_onePlayHand = m_vPersonPokes[0];
    m_nOnePlayCount = mayBeOnePlay(m_onePlayHand) ? playsInHand(m_onePlayHand) : 2;
    return m_nOnePlayCount == 1;
}

// A cheap test that never says no to a one-play hand. A single combination of the analysis
// is one or two values (a single, pair, triple, bomb, the rocket) or a run with the same
// number of cards of every value, except that a pair run leaves the third card of a value in
// no combination (so its values hold two or three cards); the triple-and-kicker cases are two
// values.
bool TableGame::mayBeOnePlay(const PokeList& hand) {
    // The hand as a set of codes: rank r holds bits 4r..4r+3, the jokers bits 52 and 53.
    uint64_t cards = 0;
    for (int c : hand) cards |= uint64_t{1} << c;
    int values = 0;
    int fewest = 5;
    int most = 0;
    for (int v = 0; v < 15; ++v) {
        const uint64_t bits = v < 13 ? (cards >> (4 * v)) & 0xF : (cards >> (52 + v - 13)) & 1;
        constexpr unsigned char kCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        const int n = kCount[bits];
        if (n == 0) continue;
        ++values;
        fewest = n < fewest ? n : fewest;
        most = n > most ? n : most;
    }
    return values <= 2 || fewest == most || (fewest >= 2 && most <= 3);
}

int TableGame::playsInHand(const PokeList& hand) {
    PokeList copy = hand;
    AnalyzePoke analysis;
    analysis.setPokes(&copy);
    int n = analysis.remainCount();
    if (n == 2 && !analysis.sanzhang().empty()) {
        if (analysis.duipai().size() == 1 || analysis.danpai().size() == 1 ||
            analysis.sanzhang().size() == 2)
            n = 1;
    }
    if (copy.size() == 2 && !analysis.zhadan().empty()) n = 1;
    return n;
}

void TableGame::humanTurn() {
    // While bidding the hand holds 17 cards, which never make one play, so the one-play test
    // is only worth running in play.
    if (m_nGameState == GameState::Playing && isOnePlayHand()) {
        if (m_cCurrentCard && m_cCurrentCard->personID == 0) {
            m_nCurrentCircle = 0;
            m_cCurrentCard = nullptr;
            m_person[0].card.pokes.clear();
        }
        showPlayButtons(false);
        promptSendCard();
        if (m_nCurrentPerson != 0 || m_nGameState != GameState::Playing) return;
        const int size = m_vPersonPokes[0].size();
        bool all = size > 0;
        for (int i = 0; i < size; ++i) all = all && m_selectFlags[i];
        if (all) {
            m_bAutoSend = true;
            arm<&TableGame::delayAutoSendCard>(kDelayAutoSendCard, 0.3f);
        } else {
            showPlayButtons(true);
            m_buttons->setBtnSendCardEnable(m_selectFlags);
            m_buttons->setReselectEnable(m_selectFlags);
        }
        return;
    }
    if (beforePlay(m_nGameState)) {
        showScoreButtons(m_nBaseScore);
        showPlayButtons(false);
        return;
    }
    arm<&TableGame::delayShowPlayBtn>(kDelayShowPlayBtn, 0.5f);
    if (m_buttons->showsNoBigger() && m_person[0].noBigCard(m_cCurrentCard)) m_buttons->showNoBigger(true);
}

void TableGame::nextPerson() {
    if (m_nGameState == GameState::Playing) {
        ++m_nCurrentCircle;
        engine::log("m_nCurrentCircle is %d", m_nCurrentCircle);
    }
    for (const PokeList& hand : m_vPersonPokes)
        if (hand.empty()) {
            gameOver();
            return;
        }
    m_nCurrentPerson = (m_nCurrentPerson + 1) % 3;
    engine::log("m_nCurrentPerson is %d", m_nCurrentPerson);
    changePlayPerson(m_nCurrentPerson);
}

void TableGame::PassCard() {
    const int seat = m_nCurrentPerson;
    m_person[seat].card.pokes.clear();
    m_calls->soundBuYao(m_person[seat].voice);
    const int64_t at = now();  // the recorder and the observers hear one time
    m_recorder->onPass(seat, at);
    tell(&TableEvents::onPass, seat, at);
    m_hard->passed(seat);
    nextPerson();
    if (m_cCurrentCard && m_cCurrentCard->personID == m_nCurrentPerson) {
        engine::log("m_nCurrentPerson is %d,m_cCurrentCard->personID is %d", m_nCurrentPerson,
                    m_cCurrentCard->personID);
        m_nCurrentCircle = 0;
        arm<&TableGame::delayHideTalk>(kDelayHideTalk, 1.0f);
        m_cCurrentCard = nullptr;
        m_person[m_nCurrentPerson].card.pokes.clear();
        if (m_nCurrentPerson == 0 && m_nGameState == GameState::Playing) {
            m_buttons->setPassBtnEnable(false);
            m_buttons->setBtnSendCardEnable(m_selectFlags);
        }
    }
}

// ---- Computer turns --------------------------------------------------------------------------

void TableGame::PersonAI1() { personAI(1); }
void TableGame::PersonAI2() { personAI(2); }

void TableGame::personAI(int seat) {
    if (m_nGameState == GameState::Bidding)
        computerBid(seat);
    else if (m_nGameState == GameState::Playing)
        computerPlay(seat);
}

void TableGame::computerPlay(int seat) {
    Card* card = computerLevel() != kLevelNormal ? hardPlay(seat) : m_person[seat].chupaiAI(m_cCurrentCard, m_nBoss, m_person);
    if (!card) {
        showTalk(seat, 4);
        PassCard();
        return;
    }
    laid(seat, card);
    m_hands->displayPersonPokes(seat);
    nextPerson();
    statementLast(m_person[seat].count(), m_person[seat].voice);
    updataJPQ(m_bJPQ);
}

hard::SeatView TableGame::seatView(int seat) const {
    return m_hard->viewFor(seat, m_nBoss, m_vPersonPokes[seat], m_nTopThreeCards);
}

uint64_t TableGame::hardSeed(int seat) const { return m_hard->seed(seat); }

// The hard player's play for the seat, laid as the seat's computer play is: the cards leave
// the hand and become the seat's `card`; null for a pass. A play that is not legal here (which
// would be a fault) or a missing decision falls back on the normal player.
Card* TableGame::hardPlay(int seat) {
    TablePerson& p = m_person[seat];
    PokeList play;
    if (!m_hard->collect(seat, &play))
        play = hard::decidePlay(m_hard->viewFor(seat, m_nBoss, m_vPersonPokes[seat], m_nTopThreeCards), 0);
    p.card.personID = seat;
    if (play.empty()) {
        if (m_cCurrentCard) {
            p.card.pokes.clear();
            return nullptr;
        }
        return p.chupaiAI(m_cCurrentCard, m_nBoss, m_person);
    }
    PokeList rest = m_vPersonPokes[seat];
    for (int code : play) {
        const int at = [&] {
            for (int i = 0; i < rest.size(); ++i)
                if (rest[i] == code) return i;
            return -1;
        }();
        if (at < 0) return p.chupaiAI(m_cCurrentCard, m_nBoss, m_person);
        rest.erase(at);
    }
    Card trial;
    trial.setPokes(play);
    trial.setPersonID(seat);
    if (AIUtil::getPokeType(play.begin(), play.end()) == HandType::Invalid ||
        (m_cCurrentCard && !AIUtil::compare(&trial, m_cCurrentCard)))
        return p.chupaiAI(m_cCurrentCard, m_nBoss, m_person);
    m_vPersonPokes[seat] = rest;
    p.card = trial;
    for (int i = 0; i < p.card.pokes.size(); ++i) engine::log("personCard %d:%d", i, p.card.pokes[i]);
    return &p.card;
}

// What every accepted play does before the turn moves on: count it, voice it, show it, raise
// the multiple and put it on the table as the play to beat.
void TableGame::laid(int seat, Card* card) {
    if (seat == m_nBoss) m_nBossOutCount = profile::addSaturating(m_nBossOutCount, 1);
    const int type = card->getPokeType();
    const int value = AIUtil::getPokeTypeValue(card->pokes, type);
    const bool leading = m_cCurrentCard == nullptr;
    m_calls->soundCard(type, value, m_person[seat].voice, m_person[seat].count(), leading);
    m_effects->showSpecialTypeAnimation(type);
    updataMultiple(type);
    const int64_t at = now();  // the recorder and the observers hear one time
    m_recorder->play(seat, *card, type, value, m_person[seat].count(), at);
    tell(&TableEvents::onPlay, seat, *card, m_cCurrentCard, m_person[seat].count(), at);
    m_hard->played(seat, card->pokes);
    m_cCurrentCard = card;
}

void TableGame::updataMultiple(int type) {
    if (type == HandType::Bomb || type == HandType::Rocket) {
        m_nBombCount = profile::addSaturating(m_nBombCount, 1);
        m_nMultiple = profile::mulSaturating(m_nMultiple, 2);
        m_board->drawMultiple(m_nMultiple);
    } else if (type == -1) {
        m_board->drawMultiple(1);
    } else if (type == HandType::Spring) {
        m_board->drawMultiple(m_nMultiple);
    }
}

// ---- The human's buttons ---------------------------------------------------------------------

void TableGame::_SendCard() {
    if (m_nGameState != GameState::Playing || m_nCurrentPerson != 0 || !(m_bPlayBtnShown || m_bAutoSend))
        return;
    m_hands->recordPlayedFrom(m_selectFlags);
    Card* card = m_person[0].chupai(m_cCurrentCard, m_selectFlags, m_hands->handView());
    if (!card) return;
    laid(0, card);
    m_bCanTouch = false;
    arm<&TableGame::updataPoker>(kUpdataPoker, 0.05f);
    nextPerson();
    statementLast(m_person[0].count(), m_person[0].voice);
    updataJPQ(m_bJPQ);
}

void TableGame::_GiveUpNowTurn(GiveUp how) {
    if (m_nGameState != GameState::Playing || m_nCurrentPerson != 0 || !m_bPlayBtnShown) return;
    if (how == GiveUp::Pass) {
        if (m_nCurrentCircle == 0) return;  // the seat that opens a circle cannot pass
        showTalk(0, 4);
        PassCard();
        m_buttons->showNoBigger(false);
    }
    m_calls->soundControl(0);
    m_person[0].chongChu(m_hands->handView(), m_selectFlags);
    m_buttons->setBtnSendCardEnable(m_selectFlags);
    m_buttons->setReselectEnable(m_selectFlags);
}

void TableGame::_PromptSendCard() {
    if (m_nGameState != GameState::Playing || m_nCurrentPerson != 0 || !m_bPlayBtnShown) return;
    promptSendCard();
}

void TableGame::promptSendCard() {
    const bool found = m_person[0].tiShiAI(m_hands->handView(), m_selectFlags, m_cCurrentCard, m_nBoss);
    if (found) {
        m_calls->soundControl(0);
        m_buttons->setReselectEnable(m_selectFlags);
        m_buttons->setBtnSendCardEnable(m_selectFlags);
    } else {
        m_buttons->setReselectEnable(m_selectFlags);
        m_buttons->setBtnSendCardEnable(m_selectFlags);
        showTalk(0, 4);
        PassCard();
    }
    m_buttons->showNoBigger(false);
}

// ---- The human's touches ----------------------------------------------------------------------

void TableGame::touchCard(int pos) {
    if (pos < 0 || pos >= 20) return;
    HandView* hand = m_hands->handView();
    if (m_selectFlags[pos]) {
        m_selectFlags[pos] = false;
        if (hand) hand->lowerCard(pos, true);
    } else {
        m_selectFlags[pos] = true;
        if (hand) hand->raiseCard(pos, true);
        m_person[0].tiShiPoker(hand, m_selectFlags, m_cCurrentCard);
    }
    if (m_nCurrentPerson != 0) return;
    m_buttons->setReselectEnable(m_selectFlags);
    m_buttons->setBtnSendCardEnable(m_selectFlags);
}

void TableGame::slideOverCards(const int* begin, const int* end) {
    if (!m_person[0].tiShiAI2(m_hands->handView(), m_selectFlags, m_cCurrentCard, m_nBoss, begin, end))
        return;
    m_buttons->setReselectEnable(m_selectFlags);
    m_buttons->setBtnSendCardEnable(m_selectFlags);
}

// ---- Timed steps of the human's turn ----------------------------------------------------------

void TableGame::delayShowPlayBtn() {
    showPlayButtons(true);
    m_buttons->setBtnSendCardEnable(m_selectFlags);
    m_buttons->setReselectEnable(m_selectFlags);
}

void TableGame::delayAutoSendCard() {
    const int size = m_vPersonPokes[0].size();
    for (int i = 0; i < size && i < 20; ++i) m_selectFlags[i] = true;
    _SendCard();
}

void TableGame::updataPoker() {
    m_bCanTouch = true;
    clearSelection();
    m_hands->displayPersonPokes(0);
}

// ---- Last cards ------------------------------------------------------------------------------

void TableGame::statementLast(int cardsLeft, int voice) {
    if (cardsLeft != 1 && cardsLeft != 2) return;
    if (cardsLeft == 1) {
        if (voice == 0)
            arm<&TableGame::pokerLast1M>(kPokerLast1M, 0.8f);
        else
            arm<&TableGame::pokerLast1W>(kPokerLast1W, 0.8f);
    } else {
        if (voice == 0)
            arm<&TableGame::pokerLast2M>(kPokerLast2M, 0.8f);
        else
            arm<&TableGame::pokerLast2W>(kPokerLast2W, 0.8f);
    }
    if (m_vibrate) m_calls->goShockPhone();
}

void TableGame::pokerLast1M() { m_calls->soundLast(1, 0); }
void TableGame::pokerLast1W() { m_calls->soundLast(1, 1); }
void TableGame::pokerLast2M() { m_calls->soundLast(2, 0); }
void TableGame::pokerLast2W() { m_calls->soundLast(2, 1); }
