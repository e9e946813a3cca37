// Putting back a stored game in progress, and dealing a stored deal again.
//
// A stored game is played through on the side first, event by event, with the table's own
// rules of turn: the hands from the deck, the bidding, the landlord and the bottom cards, each
// play leaving its seat's hand and becoming the play to beat, each pass, the circles. Only a
// game that plays through whole is put on the table; then the turn in progress starts again.

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "profile/GameRecords.h"
#include "profile/PlayerInfo.h"
#include "profile/Saturating.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"
#include "table/GameRecorder.h"
#include "table/HardSeats.h"
#include "table/TableGame.h"
#include "table/TimerKeys.h"

using namespace table_timers;

namespace {

// The table's state after the stored events, worked out apart from the table.
struct Replayed {
    int deck[54] = {};
    int bottom[3] = {};
    PokeList hands[3];
    PokeList onTable[3];  // each seat's last play, as the seat holds it (m_person[s].card)
    int state = -2;       // as TableGame::m_nGameState; 1: a hand is empty
    int current = 0;
    bool canCall[3] = {true, true, true};
    int base = 0;
    int pendingBoss = -1;  // the bidding has chosen a landlord the events do not name yet
    int boss = -1;
    int circle = 0;
    int toBeat = -1;  // the seat whose play is the one to beat, or -1
    int multiple = 1;
    int bombs = 0;
    int bossOut = 0;
    int talk[3] = {-1, -1, -1};  // the bubble a seat shows: 0..3 its bid, 4 its pass
    std::vector<std::pair<int, PokeList>> history;  // plays and passes since the landlord's lead
    bool counter = false;
    bool doubleScore = false;
    bool luckyArmed = false;
};

bool removeFrom(PokeList& hand, const std::vector<int>& cards) {
    PokeList rest = hand;
    for (int code : cards) {
        int at = -1;
        for (int i = 0; i < rest.size(); ++i)
            if (rest[i] == code) at = i;
        if (at < 0) return false;
        rest.erase(at);
    }
    hand = rest;
    return true;
}

// The turn passes to the next seat; its bubble and its play leave the table as its turn starts.
void nextTurn(Replayed& r) {
    r.current = (r.current + 1) % 3;
    r.talk[r.current] = -1;
}

std::string replay(const record::Game& game, Replayed& r) {
    using record::Kind;
    for (size_t i = 0; i < game.events.size(); ++i) {
        const record::Event& e = game.events[i];
        const std::string at = "event " + std::to_string(i + 1) + ": ";
        if (r.state == 1 && e.kind != Kind::Prop) return at + "the game went on after a hand was empty";
        switch (e.kind) {
        case Kind::Game:
            break;
        case Kind::Deck:
            std::copy(e.cards.begin(), e.cards.end(), r.deck);
            for (int k = 0; k < 51; ++k) r.hands[k % 3].push_back(r.deck[k]);
            for (PokeList& h : r.hands) std::sort(h.begin(), h.end(), [](int a, int b) { return a > b; });
            std::copy(r.deck + 51, r.deck + 54, r.bottom);
            break;
        case Kind::BidStart:
            r.state = -1;
            r.current = e.seat;
            break;
        case Kind::Bid: {
            if (r.pendingBoss >= 0) return at + "a bid after the landlord was chosen";
            if (e.seat != r.current || !r.canCall[e.seat]) return at + "a bid out of turn";
            const int effective = r.base < e.bid ? e.bid : 0;
            if (e.effective != effective) return at + "a bid that does not count as stored";
            if (effective > 0)
                r.base = effective;
            else
                r.canCall[e.seat] = false;
            r.talk[e.seat] = effective;
            int out = 0, remaining = 0;
            for (int s = 0; s < 3; ++s) {
                if (!r.canCall[s])
                    ++out;
                else
                    remaining = s;
            }
            if (effective == 3) {
                r.pendingBoss = e.seat;
            } else if (out == 2) {
                r.pendingBoss = remaining;
            } else {
                do nextTurn(r);
                while (!r.canCall[r.current]);
            }
            break;
        }
        case Kind::Boss:
            if (e.seat != r.pendingBoss || e.baseScore != r.base) return at + "a landlord the bidding did not choose";
            if (!std::equal(e.cards.begin(), e.cards.end(), r.bottom)) return at + "bottom cards that are not the deck's";
            r.boss = r.current = e.seat;
            r.pendingBoss = -1;
            r.hands[e.seat].append(r.bottom, r.bottom + 3);
            AIUtil::sort(r.hands[e.seat].begin(), r.hands[e.seat].end());
            r.state = 0;
            for (int& t : r.talk) t = -1;
            break;
        case Kind::Play: {
            if (r.state != 0 || e.seat != r.current) return at + "a play out of turn";
            if (!removeFrom(r.hands[e.seat], e.cards)) return at + "cards the seat does not hold";
            PokeList cards(e.cards.data(), e.cards.data() + e.cards.size());
            const int type = AIUtil::getPokeType(cards.begin(), cards.end());
            if (type == HandType::Invalid || type != e.type) return at + "cards that do not make the stored play";
            if (e.left != r.hands[e.seat].size()) return at + "a count of cards left that does not fit";
            if (e.seat == r.boss) r.bossOut = profile::addSaturating(r.bossOut, 1);
            if (type == HandType::Bomb || type == HandType::Rocket) {
                r.bombs = profile::addSaturating(r.bombs, 1);
                r.multiple = profile::mulSaturating(r.multiple, 2);
            }
            r.onTable[e.seat] = cards;
            r.toBeat = e.seat;
            r.history.emplace_back(e.seat, cards);
            ++r.circle;
            if (r.hands[e.seat].empty()) {
                r.state = 1;  // the seat that emptied its hand keeps the turn for the settlement
                break;
            }
            nextTurn(r);
            break;
        }
        case Kind::Pass:
            if (r.state != 0 || e.seat != r.current) return at + "a pass out of turn";
            r.onTable[e.seat].clear();
            r.talk[e.seat] = 4;
            r.history.emplace_back(e.seat, PokeList{});
            ++r.circle;
            nextTurn(r);
            if (r.toBeat == r.current) {  // the others passed: a new circle for the seat that led
                r.circle = 0;
                r.toBeat = -1;
                r.onTable[r.current].clear();
                for (int& t : r.talk) t = -1;  // the bubbles go a second later
            }
            break;
        case Kind::Prop:
            if (e.prop == TableGame::kPropCardCounter) r.counter = true;
            if (e.prop == TableGame::kPropDoubleScore) r.doubleScore = true;
            if (e.prop == TableGame::kPropLuckyCard) r.luckyArmed = true;
            break;
        case Kind::End:
            return at + "the game is settled already";
        }
    }
    return {};
}

}  // namespace

TableGame::ResumeResult TableGame::resumeStoredGame() {
    // Mid-game the stored game in progress is the one being played: it stays as it is.
    if (!m_bReadyShown) return {ResumeResult::TableBusy};
    record::Game game;
    std::string problem;
    if (!record::readGameInProgress(game, problem)) {
        if (problem.empty()) return {ResumeResult::NoGame};
        engine::log("the game in progress cannot be read (%s); it is dropped", problem.c_str());
        record::dropGameInProgress();
        return {ResumeResult::Dropped};
    }
    if (!resumeGame(game, problem)) {
        engine::log("the game in progress cannot be put back (%s); it is dropped", problem.c_str());
        record::dropGameInProgress();
        return {ResumeResult::Dropped};
    }
    return {ResumeResult::Resumed};
}

bool TableGame::resumeGame(const record::Game& game, std::string& why) {
    if (!m_bReadyShown) {
        why = "a game is in progress at the table";
        return false;
    }
    Replayed r;
    why = replay(game, r);
    if (!why.empty()) return false;

    // The table takes the replayed state.
    stopGameTimers();
    m_nGameState = static_cast<GameState>(r.state);
    std::copy(r.deck, r.deck + 54, m_nPokes);
    std::copy(r.bottom, r.bottom + 3, m_nTopThreeCards);
    for (int s = 0; s < 3; ++s) {
        m_vPersonPokes[s] = r.state == static_cast<int>(GameState::Dealing) ? PokeList{} : r.hands[s];
        m_person[s].name.clear();
        m_person[s].setId(s);
        m_person[s].setPosition(&m_person[(s + 2) % 3], &m_person[(s + 1) % 3]);
        m_person[s].setPokes(&m_vPersonPokes[s]);
        m_person[s].card.pokes = r.onTable[s];
        m_person[s].card.personID = s;
        m_bCanCallScore[s] = r.canCall[s];
    }
    m_nCurrentPerson = r.current;
    m_nCurrentCircle = r.circle;
    m_cCurrentCard = r.toBeat >= 0 ? &m_person[r.toBeat].card : nullptr;
    m_nBoss = r.boss;
    m_bBossSelected = r.boss >= 0;
    m_nBaseScore = r.base;
    m_nMultiple = r.multiple;
    m_nBombCount = r.bombs;
    m_nBossOutCount = r.bossOut;
    m_bSpring = false;
    m_bCanTouch = true;
    m_bAutoSend = false;
    m_bResultGoldDue = false;
    m_nOnePlayCount = -1;
    clearSelection();
    m_bDoubleScore = m_bDoubleScore || r.doubleScore ||
                     std::count(game.header.props.begin(), game.header.props.end(), kPropDoubleScore) > 0;
    m_bJPQ = m_bJPQ || r.counter || std::count(game.header.props.begin(), game.header.props.end(), kPropCardCounter) > 0;
    m_bLucky = m_bLucky || r.luckyArmed;
    m_bLuckyDeal = m_bLuckyDue = std::count(game.header.props.begin(), game.header.props.end(), kPropLuckyCard) > 0;
    m_bReplayDeal = game.header.replay;
    ++m_nDealNumber;
    m_hard->newDeal(m_nDealNumber);
    for (const auto& [seat, cards] : r.history) {
        if (cards.empty())
            m_hard->passed(seat);
        else
            m_hard->played(seat, cards);
    }

    // The recorder goes on with the stored game; an observer hears it from the start.
    const int index = game.events.front().index;
    m_recorder->resume(game.text, index);
    if (!m_events.empty()) {
        tell(&TableEvents::onResume, index);
        Card played[3];
        const Card* toBeat = nullptr;
        for (const record::Event& e : game.events) {
            switch (e.kind) {
            case record::Kind::Game: tell(&TableEvents::onGame, e.time); break;
            case record::Kind::Deck: tell(&TableEvents::onDeck, e.cards.data()); break;
            case record::Kind::BidStart: tell(&TableEvents::onBidStart, e.seat, e.time); break;
            case record::Kind::Bid: tell(&TableEvents::onBid, e.seat, e.bid, e.effective, e.time); break;
            case record::Kind::Boss: tell(&TableEvents::onBoss, e.seat, e.baseScore, e.cards.data()); break;
            case record::Kind::Play: {
                Card& card = played[e.seat];
                card.setPokes(e.cards.data(), e.cards.data() + e.cards.size());
                card.setPersonID(e.seat);
                tell(&TableEvents::onPlay, e.seat, card, toBeat, e.left, e.time);
                toBeat = &card;
                break;
            }
            case record::Kind::Pass: tell(&TableEvents::onPass, e.seat, e.time); break;
            case record::Kind::Prop: tell(&TableEvents::onProp, e.prop, e.time); break;
            case record::Kind::End: break;
            }
        }
    }

    m_bReadyShown = false;
    redrawResumed(r.talk);

    // The moment the game was stored at goes on.
    if (r.state == -2) {
        for (PokeList& hand : m_vPersonPokes) hand.clear();
        if (!m_effects->sendCardAction()) startDealTimer();
        arm<&TableGame::getCardSound>(kGetCardSound, 0.5f);
    } else if (r.state == 1) {
        gameOver();
    } else if (r.pendingBoss >= 0) {
        setBoss(r.pendingBoss);
    } else {
        changePlayPerson(m_nCurrentPerson);
    }
    return true;
}

// Everything the screen shows of a game, drawn from the state through the usual hooks.
void TableGame::redrawResumed(const int* talk) {
    m_effects->clearAbandonedGame();
    m_buttons->drawReadyBtn(false);
    showScoreButtons(-1);
    showPlayButtons(false);
    m_buttons->showNoBigger(false);
    m_board->drawBaseScore(m_nBaseScore);
    m_board->drawMultiple(m_nMultiple);
    m_board->drawHeadPictures(m_nBoss);
    m_board->drawWinLose(PlayerInfo::getWinCount(), PlayerInfo::getLoseCount());
    m_board->updataGold();
    m_board->updataScoreLevel();
    if (m_bDoubleScore) m_board->showPropBadge(kPropDoubleScore, true);
    if (m_bJPQ) m_board->showPropBadge(kPropCardCounter, true);
    m_board->showPropBadge(kPropLuckyCard, m_bLucky);
    if (m_nGameState != GameState::Dealing) {
        m_hands->displayPersonPokes();
        // The plays on the table, but the one of the seat whose turn it is: it left as the turn
        // started.
        for (int s = 0; s < 3; ++s)
            if ((m_nGameState == GameState::Playing || m_nGameState == GameState::Over) && !m_person[s].card.pokes.empty() &&
                (s != m_nCurrentPerson || m_nGameState == GameState::Over))
                m_hands->displayPersonPokes(s);
        for (int s = 0; s < 3; ++s) {
            if (talk[s] >= 0)
                m_effects->drawTalk(s, talk[s]);
            else
                m_effects->hideTalk(s);
        }
    }
    m_effects->showTopThreeCard(m_nBoss >= 0);
    if (m_nBoss >= 0) m_effects->showTopThreeCardsTaken();
    if (m_nGameState == GameState::Bidding) m_effects->showBottomCardsDealt();
    updataJPQ(m_bJPQ);
    m_effects->showResumed();
}

bool TableGame::dealAgain(const int* deck54, int firstBidder) {
    if (!m_bReadyShown || firstBidder < 0 || firstBidder > 2) return false;
    if (record::hasGameInProgress()) {
        engine::log("deal again refused: the game in progress of the profile is put back first");
        return false;
    }
    bool seen[54] = {};
    for (int i = 0; i < 54; ++i) {
        if (deck54[i] < 0 || deck54[i] > 53 || seen[deck54[i]]) return false;
        seen[deck54[i]] = true;
    }
    std::copy(deck54, deck54 + 54, m_fixedDeck);
    m_nFixedFirstBidder = firstBidder;
    m_bFixedDeal = true;
    _GameReady();
    return true;
}
