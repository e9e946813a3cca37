/*
 * Builds games as lists of events, reads them back for the review screens and works out winners
 * and statistics from them. The keeper takes one game at a time: onGame() opens it, the calls that
 * follow each append an event in the order they arrive, and onEnd() numbers it and files it.
 * Events that come while no game is open are dropped. loadGames() prefers the profile's records
 * and turns to the current keeper only when the profile counts none.
 */
#include "scenes/ReviewRecords.h"

#include <algorithm>
#include <iterator>

#include "profile/GameRecords.h"
#include "profile/PlayerInfo.h"
#include "rules/Card.h"

namespace review {

// Returns the first match, so for a kind that repeats, such as Play, only the earliest event is
// found. The pointer refers into events and lasts only as long as that vector is unchanged.
const Event* Game::find(Kind kind) const {
    for (const Event& e : events)
        if (e.kind == kind) return &e;
    return nullptr;
}

int Game::landlord() const {
    const Event* boss = find(Kind::Boss);
    return boss ? boss->seat : -1;
}

bool playerWon(const Game& game) {
    const Event* end = game.find(Kind::End);
    // The player wins when his side matches the winning side: as a farmer with the landlord
    // beaten, false == false gives true. Without an End event the answer is false.
    return end && (game.landlord() == 0) == end->landlordWon;
}

// The games must come oldest first, or the streaks are wrong. A game with no End event is passed
// over and neither extends nor breaks a streak.
Statistics statistics(const std::vector<Game>& games) {
    Statistics s;
    for (const Game& game : games) {
        const Event* end = game.find(Kind::End);
        if (!end) continue;
        ++s.games;
        const bool landlord = game.landlord() == 0;
        const bool won = playerWon(game);
        (landlord ? s.landlordGames : s.farmerGames) += 1;
        if (won) {
            ++s.wins;
            (landlord ? s.landlordWins : s.farmerWins) += 1;
            // Win, win, loss, win leaves longestStreak at 2 and currentStreak at 1, the run still
            // going at the newest game.
            if (++s.currentStreak > s.longestStreak) s.longestStreak = s.currentStreak;
        } else {
            s.currentStreak = 0;
        }
        s.bombs += end->bombs;
        if (end->spring) ++s.springs;
        const int points = end->result[2];
        // Only a higher score replaces the best, so of two equal wins the older one stays.
        if (won && points > s.bestPoints) {
            s.bestPoints = points;
            s.bestGame = game.number;
            s.bestDate = game.header.date;
        }
    }
    return s;
}

// ---- The games of this run -------------------------------------------------------------------

namespace {

// Not owned: whoever sets a keeper must clear it with setCurrent(nullptr) before the keeper is
// destroyed.
ReviewKeeper* g_keeper = nullptr;

}  // namespace

void ReviewKeeper::setCurrent(ReviewKeeper* keeper) { g_keeper = keeper; }

ReviewKeeper* ReviewKeeper::current() { return g_keeper; }

namespace {

// A record of the profile in the review's terms (the same fields, the game log's own).
Game fromRecord(const record::Game& r) {
    Game g;
    g.number = r.number;
    g.header.date = r.header.date;
    g.header.level = r.header.level;
    g.header.replay = r.header.replay;
    g.events.reserve(r.events.size());
    for (const record::Event& e : r.events) {
        Event x;
        // Converted by number, so both enums must give each kind the same value.
        x.kind = static_cast<Kind>(static_cast<int>(e.kind));
        x.seat = e.seat;
        x.time = e.time;
        x.cards = e.cards;
        x.index = e.index;
        x.bid = e.bid;
        x.effective = e.effective;
        x.baseScore = e.baseScore;
        x.type = e.type;
        x.value = e.value;
        x.left = e.left;
        x.prop = e.prop;
        x.landlordWon = e.landlordWon;
        x.spring = e.spring;
        x.multiple = e.multiple;
        x.bombs = e.bombs;
        // The length comes from the source array, so x.result must be at least as long.
        std::copy(std::begin(e.result), std::end(e.result), std::begin(x.result));
        x.score = e.score;
        x.gold = e.gold;
        x.win = e.win;
        x.lose = e.lose;
        g.events.push_back(std::move(x));
    }
    return g;
}

}  // namespace

Loaded loadGames(size_t last) {
    Loaded out;
    // The profile's records when it keeps any (every game played on it, across runs); a record
    // that cannot be read is named and skipped.
    if (record::count() > 0) {
        // The limit applies before unfinished games are dropped, so fewer than `last` may come
        // back even when older ended games exist.
        record::Records kept = record::load(last);
        for (const record::Game& r : kept.games)
            if (r.ended()) out.games.push_back(fromRecord(r));
        out.skipped = std::move(kept.skipped);
        return out;
    }
    if (!g_keeper) return out;
    const std::vector<Game>& games = g_keeper->games();
    // Skips the oldest: 50 games with last = 20 start at 30. The comparison comes first because
    // the subtraction is unsigned and would wrap when fewer games are held.
    const size_t first = games.size() > last ? games.size() - last : 0;
    out.games.assign(games.begin() + static_cast<std::ptrdiff_t>(first), games.end());
    return out;
}

// Starting a new game discards one that never reached onEnd(); that one takes no number.
void ReviewKeeper::onGame(int64_t time) {
    m_game = Game{};
    m_game.header.date = time;
    m_game.header.replay = m_nextReplay;
    // The mark covers one game only, so it is cleared as soon as the header has it.
    m_nextReplay = false;
    Event e;
    e.kind = Kind::Game;
    e.index = static_cast<int>(m_numbers);
    e.time = time;
    m_game.events.push_back(std::move(e));
    m_open = true;
}

void ReviewKeeper::onDeck(const int* cards) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::Deck;
    // Copies exactly 54 codes, so the caller's array must hold at least that many.
    e.cards.assign(cards, cards + 54);
    m_game.events.push_back(std::move(e));
}

void ReviewKeeper::onBidStart(int seat, int64_t time) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::BidStart;
    e.seat = seat;
    e.time = time;
    m_game.events.push_back(std::move(e));
}

void ReviewKeeper::onBid(int seat, int bid, int effective, int64_t time) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::Bid;
    e.seat = seat;
    e.bid = bid;
    e.effective = effective;
    e.time = time;
    m_game.events.push_back(std::move(e));
}

void ReviewKeeper::onBoss(int seat, int baseScore, const int* bottom) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::Boss;
    e.seat = seat;
    e.baseScore = baseScore;
    e.cards.assign(bottom, bottom + 3);
    m_game.events.push_back(std::move(e));
}

void ReviewKeeper::onPlay(int seat, const Card& card, const Card*, int left, int64_t time) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::Play;
    e.seat = seat;
    e.cards.assign(card.pokes.begin(), card.pokes.end());
    e.type = card.getPokeType();
    e.value = card.getValue();
    e.left = left;
    e.time = time;
    m_game.events.push_back(std::move(e));
}

void ReviewKeeper::onPass(int seat, int64_t time) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::Pass;
    e.seat = seat;
    e.time = time;
    m_game.events.push_back(std::move(e));
}

void ReviewKeeper::onEnd(const TableGame& table, const GameResult& result) {
    if (!m_open) return;
    Event e;
    e.kind = Kind::End;
    e.landlordWon = result.landlordWon;
    e.spring = result.spring;
    e.multiple = result.record[1];
    e.bombs = result.bombs;
    for (int i = 0; i < 7; ++i) e.result[i] = result.record[i];
    // Read from the profile at this moment, so these totals are whatever PlayerInfo holds when
    // onEnd() is called.
    e.score = PlayerInfo::getScore();
    e.gold = PlayerInfo::getGold();
    e.win = PlayerInfo::getWinCount();
    e.lose = PlayerInfo::getLoseCount();
    m_game.events.push_back(std::move(e));
    m_game.header.level = table.computerLevel();
    // Numbers go to ended games only. The Game event stored the count before this step, so index 4
    // there belongs to game number 5.
    m_game.number = ++m_numbers;
    m_games.push_back(std::move(m_game));
    // Dropping the oldest after each addition keeps the list at kKept games or fewer.
    if (m_games.size() > kKept) m_games.erase(m_games.begin());
    // The move left m_game in an unspecified state, so it is reset before the next use.
    m_game = Game{};
    m_open = false;
}

}  // namespace review
