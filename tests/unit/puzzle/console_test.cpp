// The console's puzzle and review ops: the answers are the library's, written in the
// protocol's form (a puzzle is a request of `solve` as it stands), and every bad request gets
// an error line.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include <simdjson.h>

#include "ai/analysis/Analysis.h"
#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "ai/puzzle/Puzzle.h"
#include "tests/unit/console/Cases.h"

namespace {

// Builds request lines as text, passes them to the console and compares its replies with results
// computed directly through the puzzle and analysis libraries. Puzzle replies are compared as
// whole strings, so field order and spacing count; review replies are parsed and compared step by
// step. The review tests share a seeded game that is played out once and then serialised, either
// intact or with one part altered. Expected texts that depend on cards are assembled from that
// same game, so they follow the shuffle.
std::string list(const PokeList& cards) {
    std::string s = "[";
    for (int i = 0; i < cards.size(); ++i) s += (i ? "," : "") + std::to_string(cards[i]);
    return s + "]";
}

TEST(ConsolePuzzleOps, PuzzleIsTheGeneratorsInTheTermsOfSolve) {
    puzzle::Generator gen;
    // 999999 is the last number the op accepts, so both ends of the range are covered; make() must
    // return a puzzle for each number here, since its result is dereferenced unchecked.
    for (uint32_t n : {0u, 2u, 4u, 12u, 999999u}) {
        const puzzle::Puzzle p = *gen.make(n);
        std::string hands = "[";
        for (int s = 0; s < p.start.seats; ++s) hands += (s ? "," : "") + list(p.start.hands[s]);
        hands += "]";
        // Two-seat puzzles give two hands and a null landlord, three-seat ones give three hands
        // and a seat number.
        const char* size = p.size == puzzle::Size::Small ? "small" : p.size == puzzle::Size::Medium ? "medium" : "large";
        const std::string expected =
            R"({"id":)" + std::to_string(n) + R"(,"hands":)" + hands + R"(,"landlord":)" +
            (p.start.seats == 3 ? std::to_string(p.start.landlord) : "null") + R"(,"turn":0,"human":0,"difficulty":)" +
            std::to_string(p.difficulty.score) + R"(,"size":")" + size + R"(","legal":)" +
            std::to_string(p.difficulty.legal) + R"(,"winning":)" + std::to_string(p.difficulty.winning) +
            R"(,"depth":)" + std::to_string(p.difficulty.depth) + "}";
        const std::string answer = console::handleRequest(R"({"op":"puzzle","id":)" + std::to_string(n) +
                                                          R"(,"number":)" + std::to_string(n) + "}");
        EXPECT_EQ(answer, expected);
        // The answer, sent back as a `solve` request, is a win for the seat to move.
        const std::string solve = console::handleRequest(R"({"op":"solve",)" + answer.substr(1));
        // substr(1) dropped the reply's opening brace so that its fields could follow "op" in one
        // object. Finding the prefix at position 0 makes this a starts-with test: the winning play
        // itself is left open.
        EXPECT_EQ(solve.rfind(R"({"id":)" + std::to_string(n) + R"(,"win":true,"play":)", 0), 0u) << solve;
    }
    expectResponses({
        {R"({"op":"dailyPuzzle","year":2026,"month":11,"day":3})",
         R"({"number":)" + std::to_string(*puzzle::dailyNumber(2026, 11, 3)) + "}"},
    });
}

// Which message comes back depends on the order of the checks: 1000000 fits in 32 bits and fails
// the field's own range, while 4294967296, which is 2^32, is stopped earlier as too wide. 3.0 is
// refused although its value is whole, because the type of the JSON number counts.
TEST(ConsolePuzzleOps, BadPuzzleRequestsGetAnErrorLine) {
    expectResponses({
        {R"({"op":"puzzle"})", R"({"error":"missing field \"number\""})"},
        {R"({"op":"puzzle","number":-1})", R"({"error":"field \"number\" must be 0..999999"})"},
        {R"({"op":"puzzle","number":1000000})", R"({"error":"field \"number\" must be 0..999999"})"},
        {R"({"op":"puzzle","number":4294967296})", R"({"error":"field \"number\" is outside the 32-bit integer range"})"},
        {R"({"op":"puzzle","number":"3"})", R"({"error":"field \"number\" must be an integer"})"},
        {R"({"op":"puzzle","number":3.0})", R"({"error":"field \"number\" must be an integer"})"},
        {R"({"op":"dailyPuzzle","year":2025,"month":2,"day":29})", R"({"error":"no such date: 2025-2-29"})"},
        {R"({"op":"dailyPuzzle","year":2025,"month":2})", R"({"error":"missing field \"day\""})"},
    });
}

// A game of the normal players, as the console takes it.
struct Game {
    // The parentheses matter: braces around 54 would make a list of one element holding 54.
    std::vector<int> deck = std::vector<int>(54);
    int landlord = 2;
    std::vector<PokeList> plays;
    // `extra` is pasted in just before the closing brace, so it must start with a comma. It may
    // also repeat a field already written, which is how a duplicate key is produced.
    std::string request(const std::string& extra = "") const {
        std::string d = "[";
        for (std::size_t i = 0; i < deck.size(); ++i) d += (i ? "," : "") + std::to_string(deck[i]);
        d += "]";
        std::string h = "[";
        for (std::size_t i = 0; i < plays.size(); ++i) h += (i ? "," : "") + list(plays[i]);
        h += "]";
        return R"({"op":"analyse","deck":)" + d + R"(,"landlord":)" + std::to_string(landlord) +
               R"(,"bottom":)" + list(PokeList(deck.data() + 51, deck.data() + 54)) + R"(,"history":)" + h + extra + "}";
    }
};

Game normalGame(uint64_t seed) {
    Game game;
    hard::Rng rng(seed);
    std::iota(game.deck.begin(), game.deck.end(), 0);
    // A Fisher-Yates shuffle: position i swaps with one from 0 to i, so the deck stays a
    // permutation of 0..53 and the same seed gives the same order.
    for (int i = 53; i > 0; --i) std::swap(game.deck[i], game.deck[rng.below(i + 1)]);
    hard::Game g = hard::dealGame(game.deck.data(), game.landlord);
    hard::SeededBombDraw bombs(seed);
    while (!g.over()) {
        // Each play is recorded and then applied before the next is chosen, because normalPlay
        // decides from the game's current state.
        game.plays.push_back(hard::normalPlay(g));
        g.apply(game.plays.back());
    }
    return game;
}

TEST(ConsolePuzzleOps, AnalyseAnswersEveryDecisionOfSeatZero) {
    const Game game = normalGame(31);
    analysis::Record record;
    std::copy(game.deck.begin(), game.deck.end(), record.deck);
    record.landlord = game.landlord;
    record.plays = game.plays;
    // Seed 6 and 50 deals must match the "seed" and "deals" sent in the request below, or the
    // estimated chances would differ.
    analysis::PlayoutEstimator estimator(6, 50);
    const analysis::Analysis a = analysis::analyse(record, estimator);
    ASSERT_EQ(a.error, "");
    ASSERT_FALSE(a.steps.empty());

    const std::string answer = console::handleRequest(game.request(R"(,"seed":6,"deals":50)"));
    // The parser owns the memory that `doc` and `steps` point into, so it has to outlive them and
    // must not parse anything else meanwhile.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    ASSERT_EQ(parser.parse(answer).get(doc), simdjson::SUCCESS) << answer;
    EXPECT_EQ(std::string_view(doc["estimator"].get_string().value()), "hard-playouts");
    simdjson::dom::array steps = doc["steps"].get_array().value();
    // This has to be an ASSERT: the loop indexes a.steps by the reply's count and would run past
    // the end if the reply were longer.
    ASSERT_EQ(steps.size(), a.steps.size()) << answer;
    std::size_t i = 0;
    for (const simdjson::dom::element s : steps) {
        const analysis::Step& want = a.steps[i++];
        EXPECT_EQ(s["at"].get_int64().value(), static_cast<int64_t>(want.at));
        EXPECT_EQ(s["cards"].get_int64().value(), want.cardsLeft);
        // Compared without a tolerance, so the reply must print each chance with enough digits to
        // read back as the same double.
        EXPECT_EQ(s["chance"].get_double().value(), want.chance);
        EXPECT_EQ(s["exact"].get_bool().value(), want.exact);
        EXPECT_EQ(s["play"].get_array().size(), static_cast<std::size_t>(want.play.size()));
        if (want.exact) {
            EXPECT_EQ(s["wonAfter"].get_bool().value(), want.wonAfter);
        }
        // An unmarked step must leave the "mark" field out altogether; only its presence is
        // compared here, not its text.
        EXPECT_EQ(s["mark"].error() == simdjson::SUCCESS, want.mark != analysis::Mark::None);
    }
    // The same request, the same answer.
    EXPECT_EQ(console::handleRequest(game.request(R"(,"seed":6,"deals":50)")), answer);
}

TEST(ConsolePuzzleOps, BadRecordsGetAnErrorLine) {
    const Game game = normalGame(32);
    Game shortDeck = game;
    shortDeck.deck.pop_back();
    Game twice = game;
    twice.deck[0] = twice.deck[1];
    Game wrongSeat = game;
    wrongSeat.landlord = 1;  // the first play then is seat 1's, of seat 2's cards
    // The game's opening lead cannot be a pass, so plays[0] has a first card, and that is the card
    // the error names.
    const std::string foreign = std::to_string(game.plays[0][0]);
    expectResponses({
        {shortDeck.request(), R"({"error":"field \"deck\" must be a list of the 54 card codes"})"},
        {twice.request(), R"({"error":"card )" + std::to_string(game.deck[1]) + R"( appears twice in \"deck\""})"},
        {wrongSeat.request(),
         R"({"error":"bad record: play 0 (seat 1): card )" + foreign + R"( is not in the hand of seat 1"})"},
        {game.request(R"(,"deals":0)"), R"({"error":"field \"deals\" must be 1..10000"})"},
        {game.request(R"(,"seed":1.5)"), R"({"error":"field \"seed\" must be an integer"})"},
        {game.request(R"(,"landlord":3)"), R"({"error":"field \"landlord\" appears twice"})"},
        {R"({"op":"analyse","deck":[],"landlord":0,"bottom":[],"history":[]})",
         R"({"error":"field \"deck\" must be a list of the 54 card codes"})"},
    });
    // A deck handed over in another order than the dealing order: the bottom cards named
    // apart show it.
    Game rotated = game;
    // Moves the first three cards to the end: a deck 0, 1, ..., 53 becomes 3, ..., 53, 0, 1, 2. It
    // still holds each card once, so the duplicate check cannot catch it.
    std::rotate(rotated.deck.begin(), rotated.deck.begin() + 3, rotated.deck.end());
    std::string request = rotated.request();
    // Rebuilds the field exactly as request() wrote it; if the two forms drifted apart, find()
    // would return npos and replace() would throw.
    const std::string named = R"("bottom":)" + list(PokeList(rotated.deck.data() + 51, rotated.deck.data() + 54));
    request.replace(request.find(named), named.size(),
                    R"("bottom":)" + list(PokeList(game.deck.data() + 51, game.deck.data() + 54)));
    // With the deck 0..53 as the example, the request now names 51, 52, 53 as bottom cards while
    // its deck ends in 0, 1, 2.
    expectResponses({
        {request, R"({"error":"field \"bottom\" must hold the deck's last three cards, the bottom cards"})"},
    });
}

}  // namespace
