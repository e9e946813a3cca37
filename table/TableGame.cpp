// The start of a game: table creation, the ready button, the shuffle and its arrangement, the
// deal, the bidding and the landlord.

#include "table/TableGame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"
#include "profile/TimeUtil.h"
#include "rules/AIUtil.h"
#include "table/GameRecorder.h"
#include "table/HardSeats.h"
#include "table/Rand48.h"
#include "table/TimerKeys.h"

using namespace table_timers;

namespace {

// The groups of a table that shows nothing.
TableHandHooks g_noHands;
TableButtonHooks g_noButtons;
TableBoardHooks g_noBoard;
TableEffectHooks g_noEffects;
TableCallHooks g_noCalls;
TableDialogHooks g_noDialogs;

}  // namespace

TableGame::TableGame(engine::TimerHost& timers)
    : m_timers(timers),
      m_hands(&g_noHands),
      m_buttons(&g_noButtons),
      m_board(&g_noBoard),
      m_effects(&g_noEffects),
      m_calls(&g_noCalls),
      m_dialogs(&g_noDialogs),
      m_hard(std::make_unique<HardSeats>()),
      m_recorder(std::make_unique<GameRecorder>(*this)) {
    for (int s = 0; s < 3; ++s) {
        m_person[s].setId(s);
        m_person[s].setPosition(&m_person[(s + 2) % 3], &m_person[(s + 1) % 3]);
    }
    const int64_t t = now();
    m_bDoubleScore = t < PlayerInfo::getDoubleTime();
    m_bJPQ = t < PlayerInfo::getJPQTime();
    m_vibrate = PlayerInfo::getVibratorOn();
}

TableGame::~TableGame() {
    stopGameTimers();
    for (const std::string& key : m_rateKeys) m_timers.unschedule(key);
}

void TableGame::setScreen(const TableScreen& screen) {
    m_hands = screen.hands ? screen.hands : &g_noHands;
    m_buttons = screen.buttons ? screen.buttons : &g_noButtons;
    m_board = screen.board ? screen.board : &g_noBoard;
    m_effects = screen.effects ? screen.effects : &g_noEffects;
    m_calls = screen.calls ? screen.calls : &g_noCalls;
    m_dialogs = screen.dialogs ? screen.dialogs : &g_noDialogs;
}

void TableGame::addEvents(TableEvents* events) {
    if (!events || std::find(m_events.begin(), m_events.end(), events) != m_events.end()) return;
    m_events.push_back(events);
}

void TableGame::removeEvents(TableEvents* events) {
    const auto at = std::find(m_events.begin(), m_events.end(), events);
    if (at == m_events.end() || !events) return;
    if (m_nTelling > 0) {
        *at = nullptr;
        m_bRemoved = true;
    } else {
        m_events.erase(at);
    }
}

int64_t TableGame::now() const { return TimeUtil::millisecondNow(); }

int TableGame::computerLevel() const {
    if (m_nLevelOverride >= 0) return m_nLevelOverride;
    // A computer turn asks several times; the store is read only when the setting may differ.
    const uint64_t changes = PlayerInfo::computerLevelChanges();
    const engine::Store* store = &engine::Store::current();
    if (changes != m_levelChanges || store != m_levelStore) {
        m_nProfileLevel = PlayerInfo::getComputerLevel();
        m_levelStore = store;
        m_levelChanges = changes;
    }
    return m_nProfileLevel;
}

void TableGame::stopGameTimers() {
    for (const std::string* key : kGameTimers) m_timers.unschedule(*key);
    m_hard->cancel();
}

void TableGame::clearSelection() { std::memset(m_selectFlags, 0, sizeof m_selectFlags); }

void TableGame::showScoreButtons(int highest) {
    m_nScoreBtnHighest = highest;
    m_buttons->displayScoreBtn(highest);
}

void TableGame::showPlayButtons(bool shown) {
    m_bPlayBtnShown = shown;
    m_buttons->displayPlayBtn(shown);
}

void TableGame::showReadyBtn(bool shown) {
    m_bReadyShown = shown;
    m_buttons->drawReadyBtn(shown);
}

void TableGame::_GameReady() {
    if (!m_bReadyShown) return;
    m_nBoss = -1;
    showReadyBtn(false);
    getCardToPlay();
}

void TableGame::getCardToPlay() {
    m_effects->showTopThreeCard(false);
    m_nGameState = GameState::Dealing;
    m_nCurrentCircle = 0;
    m_nBossOutCount = 0;
    m_nMultiple = 1;
    m_bCanTouch = true;
    m_cCurrentCard = nullptr;
    m_bAutoSend = false;
    m_nBombCount = 0;
    m_bSpring = false;

    updataMultiple(-1);
    updataScore(0);
    for (int s = 0; s < 3; ++s) m_effects->hideTalk(s);
    m_board->updataGold();

    const int64_t at = now();  // the recorder and the observers hear one time
    m_recorder->onGame(at);
    tell(&TableEvents::onGame, at);
    m_levelStore = nullptr;  // the level is read from the profile again for this deal
    for (int i = 0; i < 54; ++i) m_nPokes[i] = i;
    clearSelection();
    for (PokeList& hand : m_vPersonPokes) hand.clear();
    // The last game's counts leave the card counter with its cards; the deal's end counts anew.
    if (m_bJPQ)
        for (int row = 0; row < 15; ++row) m_board->drawJPQCount(row, 0);
    ++m_nDealNumber;
    m_hard->newDeal(m_nDealNumber);
    shuffle();
    m_recorder->onDeck(m_nPokes);
    tell(&TableEvents::onDeck, m_nPokes);

    // The seats as the deal leaves them: no name, fixed ids and neighbours, no play.
    for (int s = 0; s < 3; ++s) {
        m_person[s].name.clear();
        m_person[s].setId(s);
        m_person[s].setPosition(&m_person[(s + 2) % 3], &m_person[(s + 1) % 3]);
        m_person[s].setPokes(&m_vPersonPokes[s]);
        m_person[s].card.pokes.clear();
        m_person[s].card.personID = s;
    }
    if (m_bDealtDeck) std::memcpy(m_nPokes, m_nDealtDeck, sizeof m_nPokes);
    if (!m_effects->sendCardAction()) startDealTimer();
    for (int j = 0; j < 3; ++j) m_nTopThreeCards[j] = m_nPokes[51 + j];
    arm<&TableGame::getCardSound>(kGetCardSound, 0.5f);
}

void TableGame::setVoiceSet(int voice) {
    for (TablePerson& seat : m_person) seat.voice = voice;
}

void TableGame::setDealtDeck(const int* deck) {
    m_bDealtDeck = deck != nullptr;
    if (deck) std::memcpy(m_nDealtDeck, deck, sizeof m_nDealtDeck);
}

void TableGame::arrangeGame(int boss, const PokeList& h0, const PokeList& h1, const PokeList& h2,
                            int baseScore) {
    stopGameTimers();
    const PokeList* hands[3] = {&h0, &h1, &h2};
    for (int s = 0; s < 3; ++s) {
        m_vPersonPokes[s] = *hands[s];
        AIUtil::sort(m_vPersonPokes[s].begin(), m_vPersonPokes[s].end());
        m_person[s].setPokes(&m_vPersonPokes[s]);
        m_person[s].card.pokes.clear();
    }
    m_nGameState = GameState::Bidding;
    m_nBaseScore = baseScore;
    clearSelection();
    setBoss(boss);
}

// ---- Shuffle and arrangement -----------------------------------------------------------------

namespace {

long clockSeed() { return static_cast<long>(TimeUtil::millisecondNow() & 0xffffffff); }

void seedFromClock() { srand48(clockSeed()); }

int draw(int n) { return static_cast<int>(lrand48() % n); }

int draw(Rand48& rand, int n) { return static_cast<int>(rand.next() % n); }

}  // namespace

// The draws are the C library's sequence seeded from the clock (see Rand48), which the
// library then continues.
void TableGame::shuffle() {
    m_bLuckyDeal = false;
    // A deal dealt again is this deal only: a redeal before its bidding shuffles anew.
    m_bReplayDeal = m_bFixedBidder = m_bFixedDeal;
    if (m_bFixedDeal) {
        m_bFixedDeal = false;
        std::copy(m_fixedDeck, m_fixedDeck + 54, m_nPokes);
        return;
    }
    Rand48 rand(clockSeed());
    for (int i = 0; i < 54; ++i) {
        const int j = draw(rand, 54);
        std::swap(m_nPokes[i], m_nPokes[j]);
    }
    // Seeded again from the same second: the first draw below repeats the shuffle's first.
    rand = Rand48(clockSeed());
    if (m_bLucky) {
        arrangeLucky(rand);
    } else if (draw(rand, 10) < 7) {
        arrangeSpread(rand);
    }
    rand.handBack();
}

// The human gets the four cards of one value.
void TableGame::arrangeLucky(Rand48& rand) {
    m_bLucky = false;
    m_bLuckyDeal = m_bLuckyDue = true;
    m_board->showPropBadge(kPropLuckyCard, false);
    arrangeLuckyCards(m_nPokes, draw(rand, 13) + 3);
}

// The lucky card is spent in the group of writes that stores the deal it arranged, settled,
// or abandoned by a redeal: until then it is the player's, whatever kill comes first (a lucky
// deal killed in progress is put back as one, and charged when it settles).
void TableGame::chargeLuckyDeal() {
    if (!m_bLuckyDue) return;
    m_bLuckyDue = false;
    const int owned = PlayerInfo::getLuckyProp();
    PlayerInfo::setLuckyProp(owned > 0 ? owned - 1 : 0);
}

void TableGame::arrangeLuckyCards(int* deck, int value) {
    int codes[4];
    int found = 0;
    for (int i = 0; i < 54 && found < 4; ++i)
        if (AIUtil::getPokeValue(deck[i]) == value) codes[found++] = deck[i];
    // Each card is looked up where it is now: an earlier swap may have moved it.
    for (int k = 0; k < found; ++k) {
        int at = 0;
        while (deck[at] != codes[k]) ++at;
        std::swap(deck[at], deck[3 * k]);
    }
}

// Scanning from entry 0, the k-th card of `value` is swapped into entry k; then entries 0..3
// are swapped with the block that starts at `block`.
void TableGame::moveValueToFront(int value, int block) {
    int k = 0;
    for (int i = 0; i < 54 && k < 4; ++i)
        if (AIUtil::getPokeValue(m_nPokes[i]) == value) std::swap(m_nPokes[i], m_nPokes[k++]);
    for (int j = 0; j < 4; ++j) std::swap(m_nPokes[j], m_nPokes[block + j]);
}

// Gathers two values into blocks of four at 17 × hi and 17 × lo, which the deal spreads
// over the seats by entry modulo 3.
void TableGame::arrangeSpread(Rand48& rand) {
    const int a = draw(rand, 3);
    int b = draw(rand, 3);
    while (b == a) b = draw(rand, 3);
    const int hi = a > b ? a : b;
    const int lo = a > b ? b : a;
    const int x = draw(rand, 13) + 3;
    int y = draw(rand, 13) + 3;
    while (y == x) y = draw(rand, 13) + 3;
    moveValueToFront(x, 17 * hi);
    moveValueToFront(y, 17 * lo);
}

// ---- Deal ------------------------------------------------------------------------------------

void TableGame::startDealTimer() {
    // One tick every 0.05 s; the first tick only waits, so delivery k lands at 0.05 × k + 0.1.
    m_nDealTicks = 0;
    m_timers.schedule(kSendCard, 0.05f, [this](float) { dealTick(); });
}

void TableGame::dealTick() {
    const int k = m_nDealTicks++ - 1;
    if (k < 0) return;
    if (k >= 50) m_timers.unschedule(kSendCard);
    if (k <= 50) deliverCard(k % 3);
}

void TableGame::deliverCard(int seat, int deal) {
    if (deal == m_nDealNumber) deliverCard(seat);
}

void TableGame::deliverCard(int seat) {
    if (seat < 0 || seat > 2 || m_nGameState != GameState::Dealing) return;
    PokeList& hand = m_vPersonPokes[seat];
    const int held = hand.size();
    if (held >= 17) return;
    // The hand is in hand order already: putting the new card in its place is the full sort.
    // Its place is the number of higher cards (counted without a branch per card).
    const int code = m_nPokes[3 * held + seat];
    int at = 0;
    for (int i = 0; i < held; ++i) at += hand[i] > code;
    hand.push_back(code);
    for (int i = held; i > at; --i) hand[i] = hand[i - 1];
    hand[at] = code;
    m_person[seat].setPokes(&hand);
    m_person[seat].card.pokes.clear();
    if (seat == 0) clearSelection();
    m_hands->paintDealtHand(seat);
    if (seat == 2 && held == 16) {
        updataJPQ(m_bJPQ);
        selectBoss();
    }
}

// ---- Bidding -------------------------------------------------------------------------------

void TableGame::selectBoss() {
    m_bBossSelected = false;
    for (bool& can : m_bCanCallScore) can = true;
    m_nGameState = GameState::Bidding;
    seedFromClock();
    m_nCurrentPerson = draw(3);
    if (m_bFixedBidder) m_nCurrentPerson = m_nFixedFirstBidder;
    m_bFixedBidder = false;
    const int64_t at = now();  // the recorder and the observers hear one time
    m_recorder->onBidStart(m_nCurrentPerson, at);
    tell(&TableEvents::onBidStart, m_nCurrentPerson, at);
    changePlayPerson(m_nCurrentPerson);
}

void TableGame::_CallScore(int value) {
    if (m_nGameState != GameState::Bidding || m_nCurrentPerson != 0 || m_nScoreBtnHighest < 0) return;
    if (value < 0 || value > 3) return;
    // Bids 1 and 2 are disabled once they cannot raise the highest bid.
    if ((value == 1 && m_nScoreBtnHighest > 0) || (value == 2 && m_nScoreBtnHighest >= 2)) return;
    showTalk(0, value);
    showScoreButtons(-1);
}

void TableGame::computerBid(int seat) {
    int bid = 0;
    if (computerLevel() != kLevelNormal) {
        bid = m_hard->bid(seat, m_vPersonPokes[seat], m_nBaseScore, computerLevel() == kLevelExpert);
    } else {
        seedFromClock();
        bid = static_cast<int>((lrand48() % 21685) % 3 + 1);
    }
    engine::log(seat == 1 ? "AI1 score %d" : "AI2 score %d", bid);
    showTalk(seat, bid);
}

void TableGame::showTalk(int seat, int value) {
    if (value == 4) {
        m_effects->drawTalk(seat, 4);
        return;
    }
    int effective = 0;
    if (m_nBaseScore < value) {
        updataScore(value);
        effective = value;
    } else {
        m_bCanCallScore[seat] = false;
    }
    m_calls->soundQDZ(effective, m_person[seat].voice);
    m_effects->drawTalk(seat, effective);
    const int64_t at = now();  // the recorder and the observers hear one time
    m_recorder->onBid(seat, value, effective, at);
    tell(&TableEvents::onBid, seat, value, effective, at);
    if (effective == 3) {
        setBoss(seat);
        return;
    }
    int out = 0;
    int remaining = 0;
    for (int s = 0; s < 3; ++s) {
        if (!m_bCanCallScore[s])
            ++out;
        else
            remaining = s;
    }
    if (out == 2)
        setBoss(remaining);
    else
        nextPerson();
}

void TableGame::updataScore(int value) {
    if (value == 0 || value > m_nBaseScore) {
        m_nBaseScore = value;
        m_board->drawBaseScore(value);
    }
}

void TableGame::setBoss(int seat) {
    arm<&TableGame::delayHideTalk>(kDelayHideTalk, 1.0f);
    m_bBossSelected = true;
    m_nBoss = seat;
    m_nCurrentPerson = seat;
    PokeList& hand = m_vPersonPokes[seat];
    if (hand.size() == 17) {
        hand.append(m_nTopThreeCards, m_nTopThreeCards + 3);
        AIUtil::sort(hand.begin(), hand.end());
    }
    m_board->drawHeadPictures(seat);
    m_recorder->onBoss(seat, m_nBaseScore, m_nTopThreeCards);
    tell(&TableEvents::onBoss, seat, m_nBaseScore, m_nTopThreeCards);
    changePlayPerson(seat);
}

void TableGame::delayHideTalk() {
    for (int s = 0; s < 3; ++s) m_effects->hideTalk(s);
}

void TableGame::getCardSound() { m_calls->soundControl(1); }
