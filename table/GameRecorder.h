#pragma once
// GameRecorder: the record of the game at one table. It writes the game log's lines
// (table/GameLog.h) of the game being played into the profile's game in progress as each event
// happens, and stores the whole game as a record of the profile with the settlement
// (profile/GameRecords.h), after a first line that says when it was dealt, at which level,
// with which props and whether the deal was one dealt again (profile/GameRecord.h).
//
// The table owns it and tells it every event of the game before its own observer; the
// settlement calls settle() inside its group of writes.

#include <cstdint>
#include <memory>
#include <string>

#include "profile/GameRecord.h"
#include "table/GameLog.h"

class TableGame;

class GameRecorder final : public TableEvents {
public:
    explicit GameRecorder(const TableGame& table);

    void onGame(int64_t time) override;
    void onDeck(const int* cards) override;
    void onBidStart(int seat, int64_t time) override;
    void onBid(int seat, int bid, int effective, int64_t time) override;
    void onBoss(int seat, int baseScore, const int* bottom) override;
    void onPlay(int seat, const Card& card, const Card* toBeat, int left, int64_t time) override;
    // The same with the play's type and value, which the table has worked out already.
    void play(int seat, const Card& card, int type, int value, int left, int64_t time);
    void onPass(int seat, int64_t time) override;
    void onProp(int prop, int64_t time) override;

    // Inside the settlement's group of writes: the end line, then the game as a record, which
    // ends the game in progress with it.
    void settle(const TableGame& table, const GameResult& result);
    // The table put back the stored game whose lines are `text` and whose log number is
    // `gameIndex`: its next events continue that game, and the next game is numbered after it.
    void resume(const std::string& text, int gameIndex);
    // A game is being recorded: dealt and not settled.
    bool recording() const { return m_recording; }

private:
    // Room for `size` bytes in all, the text kept.
    void reserve(size_t size);
    // The end of the text, with room for a line after it.
    char* room() {
        if (m_capacity - m_size < gamelog::Lines::kLineRoom) reserve(m_size + gamelog::Lines::kLineRoom);
        return m_text.get() + m_size;
    }
    // The line written up to `end` belongs to the text.
    void wrote(const char* end) { m_size = static_cast<size_t>(end - m_text.get()); }
    // What the game in progress lacks of the text goes to it.
    void store();

    const TableGame& m_table;
    // The game so far: its first line and its log lines. A buffer of its own, which keeps its
    // room from game to game and takes each line as it is written.
    std::unique_ptr<char[]> m_text;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_stored = 0;
    int64_t m_dealtAt = 0;
    bool m_recording = false;
    record::Header m_header;
    std::string m_headerText;
    gamelog::Lines m_lines;
};
