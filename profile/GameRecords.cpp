/*
 * Moves games between the store and their parsed form. Lines gather in the store's draft while a
 * game runs; storeGame() then turns the finished text into a row and ends the draft in one
 * transaction. load() parses the newest rows again through read(), and statistics() adds up the
 * games it is given. Nothing is cached here: each call goes to the current store.
 */
#include "profile/GameRecords.h"

#include "engine/core/Log.h"
#include "engine/core/Store.h"

namespace record {
namespace {

engine::Store& store() { return engine::Store::current(); }

}  // namespace

void startGame() { store().startDraft(); }

void addToGame(std::string_view lines) { (void)store().addToDraft(lines); }

int64_t storeGame(std::string text) {
    engine::Store& s = store();
    int64_t id = 0;
    // Returning false from the body refuses the whole group, so the new row, the dropping of old
    // ones and the end of the draft stand or fall together.
    const bool kept = s.transaction([&] {
        id = s.addRow(std::move(text));
        if (id == 0) return false;
        const auto& rows = s.rows();
        // With 549 rows nothing is dropped. With 550 the cut is at rows[50], so the 50 oldest go
        // and 500 stay.
        if (rows.size() >= kKept + kDroppedAtOnce && !s.dropRowsBefore(rows[rows.size() - kKept].id)) return false;
        s.endDraft();
        return true;
    });
    // `id` may already be set when a later step fails, so the transaction's result decides, not
    // the id.
    return kept ? id : 0;
}

const std::string& gameInProgressText() { return store().draft(); }

bool hasGameInProgress() { return !store().draft().empty(); }

bool readGameInProgress(Game& out, std::string& problem) {
    problem.clear();
    const std::string& text = store().draft();
    if (text.empty()) return false;
    const ReadResult r = read(text, out);
    if (!r) {
        problem = r.why;
        return false;
    }
    // A finished game has nothing left to resume, so it is refused although it reads without a
    // fault.
    if (out.ended()) {
        problem = "it holds its end already";
        return false;
    }
    // read() does not touch the number, so a reused `out` could still carry that of a record.
    out.number = 0;
    return true;
}

void dropGameInProgress() {
    if (hasGameInProgress()) store().startDraft();
}

size_t count() { return store().rows().size(); }

Records load(size_t last) {
    Records out;
    const auto& rows = store().rows();
    // The sizes are unsigned, so subtracting without the comparison would wrap round when there
    // are fewer rows than asked for.
    const size_t first = rows.size() > last ? rows.size() - last : 0;
    out.games.reserve(rows.size() - first);
    for (size_t i = first; i < rows.size(); ++i) {
        Game game;
        ReadResult r = read(rows[i].text, game);
        // A row without an end parses well, as a draft would, but is no finished game; marking it
        // damaged sends it down the same skipping path.
        if (r && !game.ended()) {
            r.problem = ReadProblem::Damaged;
            r.why = "it has no end";
        }
        if (!r) {
            const std::string named = "record " + std::to_string(rows[i].id) + ": " + r.why;
            engine::log("game records: %s; it is skipped", named.c_str());
            out.skipped.push_back(named);
            continue;
        }
        game.number = rows[i].id;
        out.games.push_back(std::move(game));
    }
    return out;
}

// Seat 0 wins when its side and the winning side agree: as landlord if the landlord won, otherwise
// if the landlord lost. With the landlord in seat 2 and landlordWon false, both sides of the
// comparison are false, so the player won.
bool playerWon(const Game& game) {
    const Event* end = game.find(Kind::End);
    return end && (game.landlord() == 0) == end->landlordWon;
}

// The order of `games` matters for the streaks: win, win, loss, win gives a longest streak of 2
// and a current one of 1.
Statistics statistics(const std::vector<Game>& games) {
    Statistics s;
    for (const Game& game : games) {
        const Event* end = game.find(Kind::End);
        if (!end) continue;
        ++s.games;
        const bool landlord = game.landlord() == 0;
        const bool won = playerWon(game);
        (landlord ? s.landlordGames : s.farmerGames) += 1;
        if (won) {
            ++s.wins;
            (landlord ? s.landlordWins : s.farmerWins) += 1;
            ++s.currentStreak;
            if (s.currentStreak > s.longestStreak) s.longestStreak = s.currentStreak;
        } else {
            s.currentStreak = 0;
        }
        s.bombs += end->bombs;
        if (end->spring) ++s.springs;
        const int points = end->result[2];
        // The strict comparison keeps the earlier of two equal games, and as bestPoints starts at
        // 0, a win without positive points never becomes the best.
        if (won && points > s.bestPoints) {
            s.bestPoints = points;
            s.bestGame = game.number;
            s.bestDate = game.header.date;
        }
    }
    return s;
}

}  // namespace record
