// The game killed at random moments (SIGKILL) while a script plays it, then started again: the
// profile the kill left is one its records account for (its figures are the last record's,
// every record follows from the one before, no game counted twice), and the game in progress
// comes back at the moment it was stored (the same hands, bottom cards, landlord, turn, play to
// beat, base score and multiple as its stored lines say), then settles once, its record its log.
//
// DDZ_KILL_ROUNDS rounds (8 by default; docs/selfplay.md quotes a long run).

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "rules/HandType.h"
#include "tests/e2e/tools/Records.h"
#include "tests/e2e/tools/Run.h"

namespace {

using namespace e2e::records;

const std::string kDdz = DDZ_PATH;
const std::string kProfile = DDZ_PROFILE_PATH;

int killRounds() {
    const char* env = std::getenv("DDZ_KILL_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 8;
}

bool resourcesBuilt() {
    return std::filesystem::exists(DDZ_BINARY_DIR "/res/Resources/game_scene_btn/game_scene_btn0.plist") &&
           std::filesystem::exists(DDZ_BINARY_DIR "/res/cardList.plist");
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Starts the game without a shell, so that the kill reaches it and nothing else.
pid_t spawnDdz(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kDdz.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(126);
    ::execv(kDdz.c_str(), argv.data());
    ::_exit(127);
}

std::vector<int> intsOf(simdjson::dom::element array) {
    std::vector<int> out;
    for (simdjson::dom::element v : array.get_array()) out.push_back(static_cast<int>(int64_t(v)));
    return out;
}

std::vector<int> sorted(std::vector<int> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

// The table as the stored lines of a game in progress leave it, worked out here from the
// lines alone, in the table's codes (state -2 dealing, -1 bidding, 0 playing, 1 a hand empty).
struct Expected {
    int state = -2, turn = -1, landlord = -1, base = 0, multiple = 1, bombs = 0, toBeat = -1;
    std::vector<int> hands[3], bottom, toBeatCards;
};

Expected expectedOf(const std::vector<std::string>& lines) {
    Expected x;
    bool canCall[3] = {true, true, true};
    int pendingBoss = -1, passes = 0;
    simdjson::dom::parser parser;
    for (const std::string& line : lines) {
        simdjson::dom::element e = parser.parse(line);
        const std::string_view kind = e["event"].get_string();
        if (kind == "deck") {
            const std::vector<int> deck = intsOf(e["cards"]);
            for (size_t k = 0; k < 51; ++k) x.hands[k % 3].push_back(deck[k]);
            x.bottom.assign(deck.begin() + 51, deck.end());
        } else if (kind == "bidStart") {
            x.state = -1;
            x.turn = static_cast<int>(int64_t(e["seat"]));
        } else if (kind == "bid") {
            const int seat = static_cast<int>(int64_t(e["seat"]));
            const int effective = static_cast<int>(int64_t(e["effective"]));
            if (effective > 0)
                x.base = effective;
            else
                canCall[seat] = false;
            int out = 0, remaining = 0;
            for (int s = 0; s < 3; ++s) {
                if (!canCall[s])
                    ++out;
                else
                    remaining = s;
            }
            if (effective == 3)
                pendingBoss = seat;
            else if (out == 2)
                pendingBoss = remaining;
            else
                do x.turn = (x.turn + 1) % 3;
                while (!canCall[x.turn]);
        } else if (kind == "boss") {
            pendingBoss = -1;
            x.landlord = x.turn = static_cast<int>(int64_t(e["seat"]));
            x.base = static_cast<int>(int64_t(e["baseScore"]));
            x.hands[x.landlord].insert(x.hands[x.landlord].end(), x.bottom.begin(), x.bottom.end());
            x.state = 0;
        } else if (kind == "play") {
            const int seat = static_cast<int>(int64_t(e["seat"]));
            const std::vector<int> cards = intsOf(e["cards"]);
            for (int c : cards) {
                const auto at = std::find(x.hands[seat].begin(), x.hands[seat].end(), c);
                if (at != x.hands[seat].end()) x.hands[seat].erase(at);
            }
            const int type = static_cast<int>(int64_t(e["type"]));
            if (type == HandType::Bomb || type == HandType::Rocket) {
                x.multiple *= 2;
                ++x.bombs;
            }
            x.toBeat = seat;
            x.toBeatCards = cards;
            passes = 0;
            if (x.hands[seat].empty())
                x.state = 1;
            else
                x.turn = (seat + 1) % 3;
        } else if (kind == "pass") {
            x.turn = (static_cast<int>(int64_t(e["seat"])) + 1) % 3;
            if (++passes == 2) {
                x.toBeat = -1;
                x.toBeatCards.clear();
            }
        }
    }
    // The bidding had chosen the landlord the lines do not name yet: the table names it as the
    // game comes back, and the landlord takes the bottom cards and leads.
    if (pendingBoss >= 0) {
        x.landlord = x.turn = pendingBoss;
        x.hands[pendingBoss].insert(x.hands[pendingBoss].end(), x.bottom.begin(), x.bottom.end());
        x.state = 0;
    }
    return x;
}

// Whether a log line is a pass of `seat` at `time`.
bool isPassAt(const std::string& line, int seat, int64_t time) {
    simdjson::dom::parser parser;
    simdjson::dom::element e;
    if (parser.parse(line).get(e) != simdjson::SUCCESS) return false;
    std::string_view kind;
    int64_t s = -1, t = -1;
    return e["event"].get(kind) == simdjson::SUCCESS && kind == "pass" && e["seat"].get(s) == simdjson::SUCCESS &&
           s == seat && e["time"].get(t) == simdjson::SUCCESS && t == time;
}

// The table written by the restarted run's `table` line against what the stored lines say;
// counts the moment's phase in `phases` (dealing, bidding, playing, a hand empty).
void expectTableAsStored(const std::string& tableJson, const std::vector<std::string>& stored, int* phases) {
    const Expected x = expectedOf(stored);
    ++phases[x.state + 2];
    simdjson::dom::parser parser;
    simdjson::dom::element t;
    ASSERT_EQ(parser.parse(tableJson).get(t), simdjson::SUCCESS) << tableJson;
    EXPECT_FALSE(bool(t["waiting"])) << "the game is back at the table";
    ASSERT_EQ(int64_t(t["state"]), x.state) << tableJson;
    if (x.state == -2) return;  // stored as it was dealt: the deal starts again
    EXPECT_EQ(intsOf(t["bottom"]), x.bottom);
    EXPECT_EQ(int64_t(t["landlord"]), x.landlord);
    EXPECT_EQ(int64_t(t["base"]), x.base);
    simdjson::dom::array hands = t["hands"].get_array();
    for (size_t s = 0; s < 3; ++s) EXPECT_EQ(sorted(intsOf(hands.at(s))), sorted(x.hands[s])) << "seat " << s;
    if (x.state == 1) return;  // the game is over as it comes back: it is settling
    EXPECT_EQ(int64_t(t["turn"]), x.turn);
    EXPECT_EQ(int64_t(t["multiple"]), x.multiple);
    EXPECT_EQ(int64_t(t["bombs"]), x.bombs);
    if (x.state == 0) {
        EXPECT_EQ(int64_t(t["toBeat"]), x.toBeat);
        if (x.toBeat >= 0) {
            EXPECT_EQ(sorted(intsOf(t["onTable"].get_array().at(static_cast<size_t>(x.toBeat)))), sorted(x.toBeatCards));
        }
    }
}

TEST(DdzKill, AKilledGameLeavesAProfileTheRecordsAccountForAndComesBackWhereItWasToSettleOnce) {
    if (!resourcesBuilt()) GTEST_SKIP() << "the generated resource set is not in the build tree";
    const int rounds = killRounds();
    const auto t0 = std::chrono::steady_clock::now();
    // A folder in memory where there is one, so that the kills land in the middle of games
    // rather than in the syncs of the disk; every fourth round on the disk all the same.
    const e2e::TempDir disk("ddz-kill");
    std::string memory;
    if (std::filesystem::is_directory("/dev/shm")) {
        std::string tmpl = "/dev/shm/ddz-kill-XXXXXX";
        if (::mkdtemp(tmpl.data())) memory = tmpl;
    }
    const std::string endless = disk + "/endless.txt", again = disk + "/again.txt", table = disk + "/table.json";
    writeText(endless, "tap 1\nwait 1\nautoplay on\nwait 10000000\n");
    writeText(again, "tap 1\ntable " + table + "\nwait 1\nautoplay on\nuntil end 600\nquit\n");
    std::mt19937 rng(20270103);
    int midGame = 0, betweenGames = 0, beforeStore = 0, settledOnRestart = 0, passedAtOnce = 0;
    int phases[4] = {};
    for (int round = 0; round < rounds; ++round) {
        const std::string profile = (memory.empty() || round % 4 == 3 ? disk.path : memory) + "/p";
        const std::string log = disk + "/killed.jsonl";
        SCOPED_TRACE("round " + std::to_string(round) + " on " + profile);
        std::filesystem::remove(log);
        const pid_t pid = spawnDdz({"--headless", "--script", endless, "--start", std::to_string(1700000000 + 1000000LL * round),
                                    "--profile", profile, "--log", log});
        ASSERT_GT(pid, 0);
        // The moment of the kill: counted from the start of the process in one round of eight
        // (the kill may land while it starts, or before the first deal), else from the end of
        // the run's first game, so that a loaded machine, slow to start the game, still sees
        // most kills land among the games.
        if (round % 8 != 7) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            std::error_code ec;
            while (!(std::filesystem::file_size(log, ec) > 0 && !ec) && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int upToUs = round % 8 != 7 ? 150000 : 400000;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, upToUs)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "ddz ended by itself: " << WEXITSTATUS(status);

        // The profile as the kill left it.
        Printed printed;
        if (std::filesystem::exists(profile + "/ddz.db")) {
            const e2e::Result games = e2e::run(kProfile + " games --profile " + profile);
            ASSERT_EQ(games.status, 0) << games.err;
            printed = printedGames(games.out);
        }
        const bool inProgress = printed.lastInProgress();
        const size_t settled = printed.games.size() - (inProgress ? 1 : 0);
        if (settled > 0) {
            const Figures figures = figuresOfProfile(profile);
            EXPECT_EQ(figures, figuresOfEnd(printed.games[settled - 1].back()));
            if (settled < 500) {
                EXPECT_EQ(figures.win + figures.lose, static_cast<int64_t>(settled)) << "each game counted once";
            }
        }
        expectChained(printed);
        for (const auto& loggedGame : gamesOfLog(e2e::readFile(log))) {
            if (!isEnd(loggedGame.back())) continue;  // the log's tail is lost with the process
            for (size_t g = 0; g < settled; ++g)
                if (printed.games[g][1] == loggedGame[0]) {
                    EXPECT_EQ(logLines(printed.games[g]), loggedGame);
                }
        }
        std::vector<std::string> stored;
        if (inProgress) {
            stored = logLines(printed.games.back());
            ++midGame;
        } else if (std::filesystem::exists(profile + "/ddz.db")) {
            ++betweenGames;
        } else {
            ++beforeStore;
        }

        // Started again: the table comes back at the stored moment and the game settles once.
        const std::string next = disk + "/next.jsonl";
        std::filesystem::remove(table);
        const e2e::Result r = e2e::run("SDL_AUDIODRIVER=dummy " + kDdz + " --headless --script " + again + " --start " +
                                       std::to_string(1800000000 + 1000LL * round) + " --profile " + profile +
                                       " --log " + next);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string tableJson = e2e::readFile(table);
        const std::vector<std::vector<std::string>> nextGames = gamesOfLog(e2e::readFile(next));
        ASSERT_FALSE(nextGames.empty());
        if (inProgress) {
            const std::vector<std::string>& first = nextGames.front();
            ASSERT_GE(first.size(), stored.size());
            EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + static_cast<long>(stored.size())), stored)
                << "the game goes on from its stored lines";
            if (isEnd(first.back())) ++settledOnRestart;
            // A human turn on a hand that is one play and beats nothing passes as the turn
            // comes, at any table: a game put back at such a turn has passed before the table
            // line, in the first second of the run.
            std::vector<std::string> moment = stored;
            if (first.size() > stored.size() && isPassAt(first[stored.size()], 0, 1800000000 + 1000LL * round))
                moment.push_back(first[stored.size()]), ++passedAtOnce;
            expectTableAsStored(tableJson, moment, phases);
        } else {
            EXPECT_NE(tableJson.find("\"waiting\":true"), std::string::npos) << "no game to put back: " << tableJson;
        }
        const Printed after = printedGames(e2e::run(kProfile + " games --profile " + profile).out);
        EXPECT_FALSE(after.lastInProgress());
        expectChained(after);
        for (const auto& game : nextGames) {
            ASSERT_TRUE(isEnd(game.back()));
            const auto same = [&](const std::vector<std::string>& record) { return record[1] == game[0]; };
            EXPECT_EQ(std::count_if(after.games.begin(), after.games.end(), same), 1) << "settled once: " << game[0];
            const auto record = std::find_if(after.games.begin(), after.games.end(), same);
            if (record != after.games.end()) {
                EXPECT_EQ(logLines(*record), game) << "its record is its log";
            }
        }
        EXPECT_EQ(figuresOfProfile(profile), figuresOfEnd(nextGames.back().back()));
        if (::testing::Test::HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d kills in %.1f s: %d in the middle of a game (%d of them settled when started again), %d between "
                "games, %d before the profile was open; the games put back were dealing %d, bidding %d, playing %d, over %d; "
                "%d came back at a turn the human passes at once\n",
                rounds, seconds, midGame, settledOnRestart, betweenGames, beforeStore, phases[0], phases[1], phases[2], phases[3],
                passedAtOnce);
    if (!memory.empty()) std::filesystem::remove_all(memory);
    EXPECT_EQ(settledOnRestart, midGame) << "every game put back settled";
    if (rounds >= 8) {
        EXPECT_GT(midGame, 0) << "no kill landed in the middle of a game";
    }
}

}  // namespace
