#include "table/GameLog.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/TextCursor.h"
#include "profile/PlayerInfo.h"
#include "rules/AIUtil.h"

namespace gamelog {

void FileSink::line(const char* text, size_t length) {
    if (m_failed) return;
    m_pending.append(text, length + 1);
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
    // XOR comes before the multiply; swapping them gives a different hash. The product wraps
    // modulo 2^64 as the algorithm expects.
    auto mix = [this](unsigned char c) {
        m_hash ^= c;
        m_hash *= 1099511628211ULL;
    };
    for (size_t i = 0; i < length; ++i) mix(static_cast<unsigned char>(text[i]));
    // Hashing the newline keeps line boundaries in the value: "ab" then "c" differs from "a" then
    // "bc".
    mix('\n');
    ++m_lines;
}

void StringSink::line(const char* text, size_t length) { m_text.append(text, length + 1); }

// The lines are built by hand: every key is a fixed name that needs no escaping, and every
// value a number, a fixed word or a list of numbers, so each line is the compact JSON a
// JSON writer would give, for a fraction of the work.

// A time whose hundreds differ from the last one's: written out whole.
void Lines::newTime(int64_t time) {
    engine::TextCursor t(m_timeText);
    t.number(time);
    m_timeLength = t.size(m_timeText);
    m_timeHundreds = time >= 100 ? time / 100 : -1;  // two digits to rewrite, or none
}

inline void Lines::time(engine::TextCursor& w, int64_t time) {
    if (time >= 0 && time / 100 == m_timeHundreds)
        std::memcpy(m_timeText + m_timeLength - 2, engine::text_cursor::kPairs + 2 * (time % 100), 2);
    else
        newTime(time);
    // Sixteen bytes copied whatever the length (a line has the room): one move, no call.
    if (m_timeLength <= 16) {
        std::memcpy(w.at(), m_timeText, 16);
        w.advance(m_timeLength);
    } else {
        w.text(m_timeText, m_timeLength);
    }
}

// A line of one whole-number field and the time: `head` opens it up to the field's value.
template <size_t N>
char* Lines::fieldAndTime(char* at, const char (&head)[N], int value, int64_t time) {
    engine::TextCursor w(at);
    w.text(head);
    w.number(value);
    w.text(R"(,"time":)");
    this->time(w, time);
    w.text("}\n");
    return w.at();
}

char* Lines::game(char* at, int64_t time) {
    engine::TextCursor w(at);
    w.text(R"({"event":"game","index":)");
    w.number(m_games++);
    w.text(R"(,"time":)");
    this->time(w, time);
    w.text("}\n");
    return w.at();
}

char* Lines::deck(char* at, const int* cards) {
    engine::TextCursor w(at);
    w.text(R"({"event":"deck","cards":)");
    w.numbers(cards, cards + 54);
    w.text("}\n");
    return w.at();
}

char* Lines::bidStart(char* at, int seat, int64_t time) {
    return fieldAndTime(at, R"({"event":"bidStart","seat":)", seat, time);
}

char* Lines::bid(char* at, int seat, int bid, int effective, int64_t time) {
    engine::TextCursor w(at);
    w.text(R"({"event":"bid","seat":)");
    w.number(seat);
    w.text(R"(,"bid":)");
    w.number(bid);
    w.text(R"(,"effective":)");
    w.number(effective);
    w.text(R"(,"time":)");
    this->time(w, time);
    w.text("}\n");
    return w.at();
}

char* Lines::boss(char* at, int seat, int baseScore, const int* bottom) {
    engine::TextCursor w(at);
    w.text(R"({"event":"boss","seat":)");
    w.number(seat);
    w.text(R"(,"baseScore":)");
    w.number(baseScore);
    w.text(R"(,"bottom":)");
    w.numbers(bottom, bottom + 3);
    w.text("}\n");
    return w.at();
}

char* Lines::play(char* at, int seat, const Card& card, int type, int value, int left, int64_t time) {
    engine::TextCursor w(at);
    w.text(R"({"event":"play","seat":)");
    w.number(seat);
    w.text(R"(,"cards":)");
    w.numbers(card.pokes.begin(), card.pokes.end());
    w.text(R"(,"type":)");
    w.number(type);
    w.text(R"(,"value":)");
    w.number(value);
    w.text(R"(,"left":)");
    w.number(left);
    w.text(R"(,"time":)");
    this->time(w, time);
    w.text("}\n");
    return w.at();
}

char* Lines::pass(char* at, int seat, int64_t time) {
    return fieldAndTime(at, R"({"event":"pass","seat":)", seat, time);
}

char* Lines::prop(char* at, int prop, int64_t time) {
    return fieldAndTime(at, R"({"event":"prop","prop":)", prop, time);
}

char* Lines::end(char* at, const GameResult& result) {
    engine::TextCursor w(at);
    if (result.landlordWon) w.text(R"({"event":"end","winner":"landlord")");
    else w.text(R"({"event":"end","winner":"farmers")");
    if (result.spring) w.text(R"(,"spring":true)");
    else w.text(R"(,"spring":false)");
    w.text(R"(,"multiple":)");
    w.number(result.record[1]);
    w.text(R"(,"bombs":)");
    w.number(result.bombs);
    w.text(R"(,"record":)");
    w.numbers(result.record, result.record + 7);
    w.text(R"(,"profile":{"score":)");
    w.number(PlayerInfo::getScore());
    w.text(R"(,"gold":)");
    w.number(PlayerInfo::getGold());
    w.text(R"(,"win":)");
    w.number(PlayerInfo::getWinCount());
    w.text(R"(,"lose":)");
    w.number(PlayerInfo::getLoseCount());
    w.text("}}\n");
    return w.at();
}

// One line into the buffer, then to the sink without its newline (which follows it there).
template <typename Write>
void GameLog::emit(Write write) {
    const char* end = write(m_line);
    m_sink.line(m_line, static_cast<size_t>(end - m_line) - 1);
}

void GameLog::onGame(int64_t time) {
    emit([&](char* at) { return m_lines.game(at, time); });
}

void GameLog::onDeck(const int* deck) {
    emit([&](char* at) { return m_lines.deck(at, deck); });
}

void GameLog::onBidStart(int seat, int64_t time) {
    emit([&](char* at) { return m_lines.bidStart(at, seat, time); });
}

void GameLog::onBid(int seat, int bid, int effective, int64_t time) {
    emit([&](char* at) { return m_lines.bid(at, seat, bid, effective, time); });
}

void GameLog::onBoss(int seat, int baseScore, const int* bottom) {
    emit([&](char* at) { return m_lines.boss(at, seat, baseScore, bottom); });
}

void GameLog::onPlay(int seat, const Card& card, const Card*, int left, int64_t time) {
    const int type = card.getPokeType();
    play(seat, card, type, AIUtil::getPokeTypeValue(card.pokes, type), left, time);
}

void GameLog::play(int seat, const Card& card, int type, int value, int left, int64_t time) {
    emit([&](char* at) { return m_lines.play(at, seat, card, type, value, left, time); });
}

void GameLog::onPass(int seat, int64_t time) {
    emit([&](char* at) { return m_lines.pass(at, seat, time); });
}

void GameLog::onProp(int prop, int64_t time) {
    emit([&](char* at) { return m_lines.prop(at, prop, time); });
}

void GameLog::onEnd(const TableGame&, const GameResult& result) {
    emit([&](char* at) { return m_lines.end(at, result); });
}

}  // namespace gamelog
