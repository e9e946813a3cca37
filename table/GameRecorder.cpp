/*
 * Builds the text of one game in a single growing buffer and passes it on piece by piece as events
 * arrive. Each handler has its line written at room(), moves the end of the text with wrote(), and
 * calls store() to send the part not yet sent. Handlers ignore events until onGame() or resume()
 * starts recording, and again after settle() has stored the whole text.
 */
#include "table/GameRecorder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "profile/GameRecords.h"
#include "rules/AIUtil.h"
#include "table/TableGame.h"

GameRecorder::GameRecorder(const TableGame& table) : m_table(table) {}

void GameRecorder::reserve(size_t size) {
    if (size <= m_capacity) return;
    // Doubling keeps copies rare: with 8192 bytes full up to 7200, room() asks for 8224 and gets
    // 16384. Growth moves the text, so a pointer from room() must not be kept across it.
    const size_t capacity = std::max<size_t>({2 * m_capacity, size, 8 * 1024});
    auto grown = std::make_unique<char[]>(capacity);
    if (m_size) std::memcpy(grown.get(), m_text.get(), m_size);
    m_text = std::move(grown);
    m_capacity = capacity;
}

// Bytes before m_stored have been sent already; only the tail up to m_size is added, so no line
// goes twice.
void GameRecorder::store() {
    if (m_stored >= m_size) return;
    record::addToGame(std::string_view(m_text.get() + m_stored, m_size - m_stored));
    m_stored = m_size;
}

void GameRecorder::onGame(int64_t time) {
    // The game in progress before, if any, was abandoned (a redeal): it is never settled.
    record::startGame();
    m_recording = true;
    m_size = 0;
    m_stored = 0;
    m_dealtAt = time;
    // Not stored yet: onDeck() still has to put the header in front of this line.
    wrote(m_lines.game(room(), time));
}

// The deal is known once the deck is: the record's first line goes before the game's, and the
// three are the game's first step.
void GameRecorder::onDeck(const int* cards) {
    if (!m_recording) return;
    record::Header& header = m_header;  // its list keeps its room from game to game
    header.date = m_dealtAt;
    header.level = m_table.computerLevel();
    header.replay = m_table.replayDeal();
    header.props.clear();
    if (m_table.state().m_bJPQ) header.props.push_back(TableGame::kPropCardCounter);
    if (m_table.state().m_bDoubleScore) header.props.push_back(TableGame::kPropDoubleScore);
    if (m_table.luckyDeal()) header.props.push_back(TableGame::kPropLuckyCard);
    m_headerText.clear();
    record::appendHeaderLine(header, m_headerText);
    const size_t n = m_headerText.size();
    reserve(m_size + n + gamelog::Lines::kLineRoom);
    // The regions can overlap, hence memmove. Shifting the text is sound only because m_stored is
    // still 0 here.
    std::memmove(m_text.get() + n, m_text.get(), m_size);
    std::memcpy(m_text.get(), m_headerText.data(), n);
    m_size += n;
    wrote(m_lines.deck(room(), cards));
    store();
}

void GameRecorder::onBidStart(int seat, int64_t time) {
    if (!m_recording) return;
    wrote(m_lines.bidStart(room(), seat, time));
    store();
}

void GameRecorder::onBid(int seat, int bid, int effective, int64_t time) {
    if (!m_recording) return;
    wrote(m_lines.bid(room(), seat, bid, effective, time));
    store();
}

void GameRecorder::onBoss(int seat, int baseScore, const int* bottom) {
    if (!m_recording) return;
    wrote(m_lines.boss(room(), seat, baseScore, bottom));
    store();
}

void GameRecorder::onPlay(int seat, const Card& card, const Card*, int left, int64_t time) {
    const int type = card.getPokeType();
    play(seat, card, type, AIUtil::getPokeTypeValue(card.pokes, type), left, time);
}

void GameRecorder::play(int seat, const Card& card, int type, int value, int left, int64_t time) {
    if (!m_recording) return;
    wrote(m_lines.play(room(), seat, card, type, value, left, time));
    store();
}

void GameRecorder::onPass(int seat, int64_t time) {
    if (!m_recording) return;
    wrote(m_lines.pass(room(), seat, time));
    store();
}

void GameRecorder::onProp(int prop, int64_t time) {
    if (!m_recording) return;
    wrote(m_lines.prop(room(), prop, time));
    store();
}

void GameRecorder::settle(const TableGame&, const GameResult& result) {
    if (!m_recording) return;
    // Cleared first, so a second call stores nothing. The end line skips store() and goes out with
    // the whole text.
    m_recording = false;
    wrote(m_lines.end(room(), result));
    record::storeGame(std::string(m_text.get(), m_size));
    m_size = 0;
    m_stored = 0;
}

void GameRecorder::resume(const std::string& text, int gameIndex) {
    // Emptied first so that reserve() doesn't copy text about to be overwritten.
    m_size = 0;
    reserve(text.size() + gamelog::Lines::kLineRoom);
    std::memcpy(m_text.get(), text.data(), text.size());
    m_size = text.size();
    // Counts the restored text as sent; otherwise the next event would add it all again.
    m_stored = m_size;
    m_recording = true;
    m_lines.setNextGame(gameIndex + 1);
}
