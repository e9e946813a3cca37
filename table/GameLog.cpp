#include "table/GameLog.h"

#include <string>

#include "engine/core/JsonWriter.h"
#include "profile/PlayerInfo.h"

namespace gamelog {

void FileSink::line(const char* text, size_t length) {
    if (std::fwrite(text, 1, length, m_out) != length || std::fputc('\n', m_out) == EOF) m_failed = true;
}

void HashSink::line(const char* text, size_t length) {
    auto mix = [this](unsigned char c) {
        m_hash ^= c;
        m_hash *= 1099511628211ULL;
    };
    for (size_t i = 0; i < length; ++i) mix(static_cast<unsigned char>(text[i]));
    mix('\n');
    ++m_lines;
}

void StringSink::line(const char* text, size_t length) {
    m_text.append(text, length);
    m_text += '\n';
}

namespace {

using Writer = engine::JsonWriter;

void cards(Writer& w, const char* key, const int* begin, const int* end) {
    w.key(key);
    w.startArray();
    for (const int* c = begin; c != end; ++c) w.integer(*c);
    w.endArray();
}

void field(Writer& w, const char* key, int64_t value) {
    w.key(key);
    w.integer(value);
}

}  // namespace

// One line: {"event":name, ...fields written by `body`}.
template <typename Body>
void GameLog::emit(const char* name, Body body) {
    m_buffer.clear();
    m_writer.reset();
    Writer& w = m_writer;
    w.startObject();
    w.key("event");
    w.string(name);
    body(w);
    w.endObject();
    m_sink.line(m_buffer.data(), m_buffer.size());
}

void GameLog::onGame(int64_t time) {
    emit("game", [&](Writer& w) {
        field(w, "index", m_games++);
        field(w, "time", time);
    });
}

void GameLog::onDeck(const int* deck) {
    emit("deck", [&](Writer& w) { cards(w, "cards", deck, deck + 54); });
}

void GameLog::onBidStart(int seat, int64_t time) {
    emit("bidStart", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "time", time);
    });
}

void GameLog::onBid(int seat, int bid, int effective, int64_t time) {
    emit("bid", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "bid", bid);
        field(w, "effective", effective);
        field(w, "time", time);
    });
}

void GameLog::onBoss(int seat, int baseScore, const int* bottom) {
    emit("boss", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "baseScore", baseScore);
        cards(w, "bottom", bottom, bottom + 3);
    });
}

void GameLog::onPlay(int seat, const Card& card, const Card*, int left, int64_t time) {
    emit("play", [&](Writer& w) {
        field(w, "seat", seat);
        cards(w, "cards", card.pokes.begin(), card.pokes.end());
        field(w, "type", card.getPokeType());
        field(w, "value", card.getValue());
        field(w, "left", left);
        field(w, "time", time);
    });
}

void GameLog::onPass(int seat, int64_t time) {
    emit("pass", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "time", time);
    });
}

void GameLog::onProp(int prop, int64_t time) {
    emit("prop", [&](Writer& w) {
        field(w, "prop", prop);
        field(w, "time", time);
    });
}

void GameLog::onEnd(const TableGame&, const GameResult& result) {
    emit("end", [&](Writer& w) {
        w.key("winner");
        w.string(result.landlordWon ? "landlord" : "farmers");
        w.key("spring");
        w.boolean(result.spring);
        field(w, "multiple", result.record[1]);
        field(w, "bombs", result.bombs);
        cards(w, "record", result.record, result.record + 7);
        w.key("profile");
        w.startObject();
        field(w, "score", PlayerInfo::getScore());
        field(w, "gold", PlayerInfo::getGold());
        field(w, "win", PlayerInfo::getWinCount());
        field(w, "lose", PlayerInfo::getLoseCount());
        w.endObject();
    });
}

}  // namespace gamelog
