#include "table/GameLog.h"

#include <cerrno>
#include <string>

#include <unistd.h>

#include "engine/core/JsonWriter.h"
#include "profile/PlayerInfo.h"

namespace gamelog {

void FileSink::line(const char* text, size_t length) {
    if (m_failed) return;
    m_pending.append(text, length);
    m_pending += '\n';
}

bool FileSink::flush() {
    if (m_failed) return false;
    // What the stream holds goes first; then the lines in one write of their own, never split
    // by a stream buffer, so that a reader (or a process stopped or killed between two writes)
    // never finds part of a game.
    errno = 0;
    bool ok = std::fflush(m_out) == 0;
    const int fd = ok ? ::fileno(m_out) : -1;
    for (size_t done = 0; ok && done < m_pending.size();) {
        const ssize_t n = ::write(fd, m_pending.data() + done, m_pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    m_pending.clear();
    if (!ok) {
        m_failed = true;
        m_error = errno;
    }
    return ok;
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

// One line: {"event":name, ...fields written by `body`}.
template <typename Body>
void emit(LineSink& sink, const char* name, Body body) {
    std::string buffer;
    Writer w(buffer);
    w.startObject();
    w.key("event");
    w.string(name);
    body(w);
    w.endObject();
    sink.line(buffer.data(), buffer.size());
}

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

void GameLog::onGame(int64_t time) {
    emit(m_sink, "game", [&](Writer& w) {
        field(w, "index", m_games++);
        field(w, "time", time);
    });
}

void GameLog::onDeck(const int* deck) {
    emit(m_sink, "deck", [&](Writer& w) { cards(w, "cards", deck, deck + 54); });
}

void GameLog::onBidStart(int seat, int64_t time) {
    emit(m_sink, "bidStart", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "time", time);
    });
}

void GameLog::onBid(int seat, int bid, int effective, int64_t time) {
    emit(m_sink, "bid", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "bid", bid);
        field(w, "effective", effective);
        field(w, "time", time);
    });
}

void GameLog::onBoss(int seat, int baseScore, const int* bottom) {
    emit(m_sink, "boss", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "baseScore", baseScore);
        cards(w, "bottom", bottom, bottom + 3);
    });
}

void GameLog::onPlay(int seat, const Card& card, const Card*, int left, int64_t time) {
    emit(m_sink, "play", [&](Writer& w) {
        field(w, "seat", seat);
        cards(w, "cards", card.pokes.begin(), card.pokes.end());
        field(w, "type", card.getPokeType());
        field(w, "value", card.getValue());
        field(w, "left", left);
        field(w, "time", time);
    });
}

void GameLog::onPass(int seat, int64_t time) {
    emit(m_sink, "pass", [&](Writer& w) {
        field(w, "seat", seat);
        field(w, "time", time);
    });
}

void GameLog::onEnd(const TableGame&, const GameResult& result) {
    emit(m_sink, "end", [&](Writer& w) {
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
