#include "table/GameLog.h"

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/JsonWriter.h"
#include "profile/PlayerInfo.h"
#include "rules/AIUtil.h"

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

// The lines are built by hand: every key is a fixed name that needs no escaping, and every
// value a number, a fixed word or a list of numbers, so each line is the compact JSON a
// JSON writer would give, for a fraction of the work.
namespace {

void number(std::string& out, int64_t value) {
    // Most values are seats, cards, counts: one or two digits.
    if (value >= 0 && value < 10) {
        out += static_cast<char>('0' + value);
        return;
    }
    if (value >= 10 && value < 100) {
        const char two[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        out.append(two, 2);
        return;
    }
    char buf[24];
    out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

// `key` is the whole ,"name": text of a member.
void field(std::string& out, std::string_view key, int64_t value) {
    out += key;
    number(out, value);
}

void cards(std::string& out, std::string_view key, const int* begin, const int* end) {
    out += key;
    out += '[';
    for (const int* c = begin; c != end; ++c) {
        if (c != begin) out += ',';
        number(out, *c);
    }
    out += ']';
}

}  // namespace

// One line: {"event":"name", ...members appended by `body`}; `head` is its {"event":"name" text.
template <typename Body>
void GameLog::emit(std::string_view head, Body body) {
    m_buffer.assign(head);
    body(m_buffer);
    m_buffer += '}';
    m_sink.line(m_buffer.data(), m_buffer.size());
}

void GameLog::onGame(int64_t time) {
    emit(R"({"event":"game")", [&](std::string& w) {
        field(w, R"(,"index":)", m_games++);
        field(w, R"(,"time":)", time);
    });
}

void GameLog::onDeck(const int* deck) {
    emit(R"({"event":"deck")", [&](std::string& w) { cards(w, R"(,"cards":)", deck, deck + 54); });
}

void GameLog::onBidStart(int seat, int64_t time) {
    emit(R"({"event":"bidStart")", [&](std::string& w) {
        field(w, R"(,"seat":)", seat);
        field(w, R"(,"time":)", time);
    });
}

void GameLog::onBid(int seat, int bid, int effective, int64_t time) {
    emit(R"({"event":"bid")", [&](std::string& w) {
        field(w, R"(,"seat":)", seat);
        field(w, R"(,"bid":)", bid);
        field(w, R"(,"effective":)", effective);
        field(w, R"(,"time":)", time);
    });
}

void GameLog::onBoss(int seat, int baseScore, const int* bottom) {
    emit(R"({"event":"boss")", [&](std::string& w) {
        field(w, R"(,"seat":)", seat);
        field(w, R"(,"baseScore":)", baseScore);
        cards(w, R"(,"bottom":)", bottom, bottom + 3);
    });
}

void GameLog::onPlay(int seat, const Card& card, const Card*, int left, int64_t time) {
    const int type = card.getPokeType();
    play(seat, card, type, AIUtil::getPokeTypeValue(card.pokes, type), left, time);
}

void GameLog::play(int seat, const Card& card, int type, int value, int left, int64_t time) {
    emit(R"({"event":"play")", [&](std::string& w) {
        field(w, R"(,"seat":)", seat);
        cards(w, R"(,"cards":)", card.pokes.begin(), card.pokes.end());
        field(w, R"(,"type":)", type);
        field(w, R"(,"value":)", value);
        field(w, R"(,"left":)", left);
        field(w, R"(,"time":)", time);
    });
}

void GameLog::onPass(int seat, int64_t time) {
    emit(R"({"event":"pass")", [&](std::string& w) {
        field(w, R"(,"seat":)", seat);
        field(w, R"(,"time":)", time);
    });
}

void GameLog::onProp(int prop, int64_t time) {
    emit(R"({"event":"prop")", [&](std::string& w) {
        field(w, R"(,"prop":)", prop);
        field(w, R"(,"time":)", time);
    });
}

void GameLog::onEnd(const TableGame&, const GameResult& result) {
    emit(R"({"event":"end")", [&](std::string& w) {
        w += result.landlordWon ? R"(,"winner":"landlord")" : R"(,"winner":"farmers")";
        w += result.spring ? R"(,"spring":true)" : R"(,"spring":false)";
        field(w, R"(,"multiple":)", result.record[1]);
        field(w, R"(,"bombs":)", result.bombs);
        cards(w, R"(,"record":)", result.record, result.record + 7);
        field(w, R"(,"profile":{"score":)", PlayerInfo::getScore());
        field(w, R"(,"gold":)", PlayerInfo::getGold());
        field(w, R"(,"win":)", PlayerInfo::getWinCount());
        field(w, R"(,"lose":)", PlayerInfo::getLoseCount());
        w += '}';
    });
}

}  // namespace gamelog
