#pragma once
// The profile's records as the end-to-end tests read them: `ddz-profile games` split into its
// games, a game log split into its games, the figures of an end line and of the profile, and
// the check that every record follows from the one before. Used by the kill soaks of
// ddz-selfplay and of the game; needs DDZ_PROFILE_PATH.

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tools/Run.h"

namespace e2e::records {

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool isHeader(const std::string& line) { return line.rfind("{\"event\":\"record\"", 0) == 0; }
inline bool isEnd(const std::string& line) { return line.rfind("{\"event\":\"end\"", 0) == 0; }

// `ddz-profile games` split into its games: each one's lines, its first line included.
struct Printed {
    std::vector<std::vector<std::string>> games;
    bool lastInProgress() const { return !games.empty() && !isEnd(games.back().back()); }
};

inline Printed printedGames(const std::string& out) {
    Printed p;
    for (const std::string& line : linesOf(out)) {
        if (isHeader(line)) p.games.emplace_back();
        if (!p.games.empty()) p.games.back().push_back(line);
    }
    return p;
}

// The log lines of a game, its first line left out.
inline std::vector<std::string> logLines(const std::vector<std::string>& game) {
    return std::vector<std::string>(game.begin() + 1, game.end());
}

struct Figures {
    int64_t score = 0, gold = 0, win = 0, lose = 0;
    bool operator==(const Figures& o) const {
        return score == o.score && gold == o.gold && win == o.win && lose == o.lose;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Figures& f) {
    return out << "score " << f.score << " gold " << f.gold << " win " << f.win << " lose " << f.lose;
}

inline Figures figuresOfEnd(const std::string& endLine) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc = parser.parse(endLine);
    Figures f;
    f.score = int64_t(doc["profile"]["score"]);
    f.gold = int64_t(doc["profile"]["gold"]);
    f.win = int64_t(doc["profile"]["win"]);
    f.lose = int64_t(doc["profile"]["lose"]);
    return f;
}

inline Figures figuresOfProfile(const std::string& folder) {
    const e2e::Result r = e2e::run(std::string(DDZ_PROFILE_PATH) + " show --profile " + folder);
    EXPECT_EQ(r.status, 0) << r.err;
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(r.out).get(doc) != simdjson::SUCCESS) return {};
    return {int64_t(doc["key_score"]), int64_t(doc["key_coin"]), int64_t(doc["key_win"]), int64_t(doc["key_lose"])};
}

// The record figures, seven numbers: seat 0's change is the third, the gold won the last.
inline std::vector<int64_t> resultOf(const std::string& endLine) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc = parser.parse(endLine);
    std::vector<int64_t> out;
    for (simdjson::dom::element v : doc["record"].get_array()) out.push_back(int64_t(v));
    return out;
}

// Each game of the log as its lines; a last line the kill cut short is left out.
inline std::vector<std::vector<std::string>> gamesOfLog(std::string log) {
    log.resize(log.rfind('\n') == std::string::npos ? 0 : log.rfind('\n') + 1);
    std::vector<std::vector<std::string>> games;
    for (const std::string& line : linesOf(log)) {
        if (line.rfind("{\"event\":\"game\"", 0) == 0) games.emplace_back();
        if (!games.empty()) games.back().push_back(line);
    }
    return games;
}

// Every record follows from the one before: one more game counted, the score and the gold
// changed by what it says.
inline void expectChained(const Printed& printed) {
    for (size_t i = 1; i < printed.games.size(); ++i) {
        if (isEnd(printed.games[i].back()) && isEnd(printed.games[i - 1].back())) {
            const Figures before = figuresOfEnd(printed.games[i - 1].back());
            const Figures after = figuresOfEnd(printed.games[i].back());
            const std::vector<int64_t> result = resultOf(printed.games[i].back());
            EXPECT_EQ(after.win + after.lose, before.win + before.lose + 1) << "record " << i;
            EXPECT_EQ(after.score, before.score + result[2]) << "record " << i;
            EXPECT_EQ(after.gold, before.gold + result[6]) << "record " << i;
        }
    }
}

}  // namespace e2e::records
