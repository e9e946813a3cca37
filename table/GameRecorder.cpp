#include "table/GameRecorder.h"

#include <string_view>

#include "profile/GameRecords.h"
#include "table/TableGame.h"

GameRecorder::GameRecorder(const TableGame& table) : m_table(table) {}

void GameRecorder::store() {
    if (m_stored >= m_text.size()) return;
    record::addToGame(std::string_view(m_text).substr(m_stored));
    m_stored = m_text.size();
}

void GameRecorder::onGame(int64_t time) {
    // The game in progress before, if any, was abandoned (a redeal): it is never settled.
    record::startGame();
    m_recording = true;
    m_text.clear();
    m_stored = 0;
    m_dealtAt = time;
    m_log.onGame(time);
}

// The deal is known once the deck is: the record's first line goes before the game's, and the
// three are the game's first step.
void GameRecorder::onDeck(const int* cards) {
    if (!m_recording) return;
    record::Header header;
    header.date = m_dealtAt;
    header.level = m_table.computerLevel();
    header.replay = m_table.replayDeal();
    if (m_table.state().m_bJPQ) header.props.push_back(TableGame::kPropCardCounter);
    if (m_table.state().m_bDoubleScore) header.props.push_back(TableGame::kPropDoubleScore);
    if (m_table.luckyDeal()) header.props.push_back(TableGame::kPropLuckyCard);
    m_text.insert(0, record::headerLine(header));
    m_log.onDeck(cards);
    store();
}

void GameRecorder::onBidStart(int seat, int64_t time) {
    if (!m_recording) return;
    m_log.onBidStart(seat, time);
    store();
}

void GameRecorder::onBid(int seat, int bid, int effective, int64_t time) {
    if (!m_recording) return;
    m_log.onBid(seat, bid, effective, time);
    store();
}

void GameRecorder::onBoss(int seat, int baseScore, const int* bottom) {
    if (!m_recording) return;
    m_log.onBoss(seat, baseScore, bottom);
    store();
}

void GameRecorder::onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) {
    if (!m_recording) return;
    m_log.onPlay(seat, card, toBeat, left, time);
    store();
}

void GameRecorder::play(int seat, const Card& card, int type, int value, int left, int64_t time) {
    if (!m_recording) return;
    m_log.play(seat, card, type, value, left, time);
    store();
}

void GameRecorder::onPass(int seat, int64_t time) {
    if (!m_recording) return;
    m_log.onPass(seat, time);
    store();
}

void GameRecorder::onProp(int prop, int64_t time) {
    if (!m_recording) return;
    m_log.onProp(prop, time);
    store();
}

void GameRecorder::settle(const TableGame& table, const GameResult& result) {
    if (!m_recording) return;
    m_recording = false;
    m_log.onEnd(table, result);
    // A copy: the text keeps its room for the next game.
    record::storeGame(m_text);
    m_text.clear();
    m_stored = 0;
}

void GameRecorder::resume(const std::string& text, int gameIndex) {
    m_text = text;
    m_stored = m_text.size();
    m_recording = true;
    m_log.onResume(gameIndex + 1);
}
