#pragma once
// The game log: one JSON object per table event, one per line (docs: the self-play log), written
// by ddz-selfplay and by the game with --log.
// Lines go to a LineSink; sinks write a file, keep a hash, or keep the text for tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/TextCursor.h"
#include "table/TableGame.h"

namespace gamelog {

class LineSink {
public:
    virtual ~LineSink() = default;
    // One event, `length` bytes without the newline; text[length] is the newline, so that a
    // sink that keeps the text takes both in one copy.
    virtual void line(const char* text, size_t length) = 0;
};

// Writes lines to a stream it does not own, a game at a time: the lines are kept until
// flush() (called at each game's end and at the end of the run), then written together in one
// write, so that the file holds whole games and a run that is killed loses at most the game in
// progress.
class FileSink final : public LineSink {
public:
    explicit FileSink(std::FILE* out) : m_out(out) {}
    void line(const char* text, size_t length) override;
    // Writes the lines kept so far; false once the stream has refused anything (error() is
    // the reason, an errno value, 0 when unknown). Lines after a refusal are dropped.
    bool flush();
    bool failed() const { return m_failed; }
    int error() const { return m_error; }

private:
    std::FILE* m_out;
    std::string m_pending;
    bool m_failed = false;
    int m_error = 0;
};

// FNV-1a over every byte of every line and its newline: the behaviour signature.
class HashSink final : public LineSink {
public:
    void line(const char* text, size_t length) override;
    uint64_t value() const { return m_hash; }
    uint64_t lines() const { return m_lines; }

private:
    uint64_t m_hash = 14695981039346656037ULL;
    uint64_t m_lines = 0;
};

// Keeps the whole log as text.
class StringSink final : public LineSink {
public:
    void line(const char* text, size_t length) override;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// Writes the log's lines, one event each with its newline, at a place in a buffer that has room
// for kLineRoom bytes, and returns the end of the line. It numbers the games and keeps the last time's digits, so that
// the times of a game, a few seconds apart, cost two digits each.
class Lines {
public:
    // The longest line with its newline (the end line, under 400 bytes; a play holds at most 20
    // cards) and the few bytes a list may write past its end.
    static constexpr size_t kLineRoom = 1024;

    char* game(char* at, int64_t time);
    char* deck(char* at, const int* cards);
    char* bidStart(char* at, int seat, int64_t time);
    char* bid(char* at, int seat, int bid, int effective, int64_t time);
    char* boss(char* at, int seat, int baseScore, const int* bottom);
    char* play(char* at, int seat, const Card& card, int type, int value, int left, int64_t time);
    char* pass(char* at, int seat, int64_t time);
    char* prop(char* at, int prop, int64_t time);
    // With the profile's figures as they stand now.
    char* end(char* at, const GameResult& result);
    // The next game's number.
    void setNextGame(int gameIndex) { m_games = gameIndex; }

private:
    void time(engine::TextCursor& w, int64_t time);
    template <size_t N>
    char* fieldAndTime(char* at, const char (&head)[N], int value, int64_t time);
    [[gnu::noinline]] void newTime(int64_t time);

    int m_games = 0;
    // The last time written: its text, and its value over 100 (-1 when none).
    int64_t m_timeHundreds = -1;
    char m_timeText[24] = {};
    size_t m_timeLength = 0;
};

// Turns table events into log lines.
class GameLog final : public TableEvents {
public:
    explicit GameLog(LineSink& sink) : m_sink(sink) {}
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    void onGame(int64_t time) override;
    void onDeck(const int* cards) override;
    void onBidStart(int seat, int64_t time) override;
    void onBid(int seat, int bid, int effective, int64_t time) override;
    void onBoss(int seat, int baseScore, const int* bottom) override;
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override;
    void onPass(int seat, int64_t time) override;
    void onProp(int prop, int64_t time) override;
    void onEnd(const TableGame& table, const GameResult& result) override;
    // onPlay for a caller that knows the play's type and value already.
    void play(int seat, const Card& card, int type, int value, int left, int64_t time);
    // A resumed game keeps its number, and the games after it follow on from it.
    void onResume(int gameIndex) override { m_lines.setNextGame(gameIndex); }

private:
    template <typename Write>
    void emit(Write write);

    LineSink& m_sink;
    Lines m_lines;
    // One line at a time.
    char m_line[Lines::kLineRoom];
};

}  // namespace gamelog
