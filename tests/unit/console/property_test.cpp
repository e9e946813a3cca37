// Over many random well-formed requests of every op: each gets an answer, never an error, with
// its id, and every play it names is made of distinct cards of the hand it was asked about.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <simdjson.h>

#include "apps/ddz-engine/Console.h"

namespace {

// All draws come from one generator, so the seed and the sequence of calls fix the data. Adding,
// dropping or reordering a draw changes every later request of a test, and with it what a failing
// id stands for.
class Requests {
public:
    explicit Requests(unsigned seed) : m_rng(seed) {}

    // Gives 0..n-1. n must be positive, since zero would be a division by zero.
    int below(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

    // A hand rich in combinations: a few ranks with one to four cards each, maybe jokers.
    std::vector<int> hand() {
        std::vector<int> cards;
        // One to eight draws, each adding at least one card, so a hand is never empty. The same
        // rank may be drawn twice.
        const int ranks = 1 + below(8);
        for (int i = 0; i < ranks; ++i) {
            const int rank = below(15);
            // Ranks 13 and 14 become the single cards 52 and 53; the formula for the other ranks
            // would give codes beyond 53.
            if (rank == 13 || rank == 14) {
                cards.push_back(39 + rank);
                continue;
            }
            // Starts at 0..3 and runs up to 3, so it adds four to one cards: rank 5 with a start
            // of 2 gives 22 and 23.
            for (int k = below(4); k < 4; ++k) cards.push_back(4 * rank + k);
        }
        // A rank drawn twice repeats codes, and the console refuses a list with a repeated card.
        // unique drops only neighbours, hence the sort before it.
        std::sort(cards.begin(), cards.end());
        cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
        std::shuffle(cards.begin(), cards.end(), m_rng);
        // Eight full ranks would make 32 cards, and a list may hold 20. Cutting after the shuffle
        // drops random cards rather than the highest ones.
        if (cards.size() > 20) cards.resize(20);
        return cards;
    }
    // A play cut from a hand, in hand order: mostly legal, sometimes not.
    std::string play() {
        std::vector<int> cards = hand();
        std::sort(cards.rbegin(), cards.rend());
        // Keeps 0 to all of the cards, so an empty play is possible. The cut falls on the tail of
        // a descending list, which leaves the highest cards.
        cards.resize(static_cast<std::size_t>(below(static_cast<int>(cards.size()) + 1)));
        return R"({"seat":)" + std::to_string(below(3)) + R"(,"cards":)" + list(cards) + "}";
    }
    std::string seat() {
        return R"({"id":)" + std::to_string(below(3)) + R"(,"count":)" + std::to_string(below(21)) + "}";
    }
    static std::string list(const std::vector<int>& cards) {
        std::string s = "[";
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (i) s += ',';
            s += std::to_string(cards[i]);
        }
        s += ']';
        return s;
    }

private:
    std::mt19937 m_rng;
};

// A request of the op over `hand`, with whatever else the op needs.
std::string request(Requests& r, const std::string& op, const std::vector<int>& hand, int id) {
    // Ops without a branch of their own, such as breakRuns and hint, reach the final else and get
    // a hand and a last play. A new op that requires other fields needs its own branch, or its
    // requests come back as errors.
    const std::string h = Requests::list(hand);
    std::string fields;
    if (op == "value") fields = R"("code":)" + std::to_string(r.below(54));
    else if (op == "sort" || op == "classify") fields = R"("cards":)" + h;
    else if (op == "compare") fields = R"("play":)" + h + R"(,"beat":)" + Requests::list(r.hand());
    else if (op == "analyze") fields = R"("hand":)" + h + R"(,"kind":)" + std::to_string(r.below(9));
    else if (op == "lastTypeEq") fields = R"("hand":)" + h + R"(,"type":)" + std::to_string(r.below(4));
    else if (op == "minType" || op == "lead")
        fields = R"("hand":)" + h + R"(,"up":)" + r.seat() + R"(,"down":)" + r.seat() +
                 R"(,"boss":)" + std::to_string(r.below(3));
    else if (op == "hintLead" || op == "selectLead") fields = R"("hand":)" + h;
    else if (op == "answer")
        fields = R"("hand":)" + h + R"(,"last":)" + r.play() + R"(,"urgency":)" +
                 std::to_string(r.below(120)) + R"(,"time":)" + std::to_string(r.below(100000));
    else if (op == "tapOne")
        fields = R"("hand":)" + h + R"(,"last":)" + r.play() + R"(,"tapped":)" +
                 std::to_string(hand.empty() ? 0 : hand[static_cast<std::size_t>(r.below(static_cast<int>(hand.size())))]);
    else if (op == "tapTwo")
        fields = R"("hand":)" + h + R"(,"last":)" + (r.below(2) ? r.play() : "null") + R"(,"a":)" +
                 std::to_string(r.below(54)) + R"(,"b":)" + std::to_string(r.below(54));
    else
        fields = R"("hand":)" + h + R"(,"last":)" + r.play();
    return R"({"op":")" + op + R"(",)" + fields + R"(,"id":)" + std::to_string(id) + "}";
}

// The hand is taken by value because each match is erased from the copy. An empty play passes, and
// a play naming one card twice fails at its second search.
bool madeOf(simdjson::dom::array play, std::vector<int> hand) {
    for (const auto card : play) {
        const auto it = std::find(hand.begin(), hand.end(), static_cast<int>(card.get_int64().value()));
        if (it == hand.end()) return false;
        hand.erase(it);  // each card of the hand once
    }
    return true;
}

TEST(ConsoleProperties, WellFormedRequestsGetAnswersFromTheHand) {
    // Ops take turns by id, so 20000 requests give each of the 18 at least 1111. The follow op
    // needs three hands and has its own test below.
    const std::vector<std::string> ops{"value", "sort", "classify", "compare", "analyze",
                                       "lastTypeEq", "minType", "lead", "hintLead", "selectLead",
                                       "answer", "breakRuns", "hint", "hintStraight",
                                       "hintThreePlusTwo", "cannotBeat", "tapOne", "tapTwo"};
    Requests r(2024);
    // Reused for speed; each parse invalidates the elements of the one before, so nothing from doc
    // may be kept past its iteration.
    simdjson::dom::parser parser;
    for (int id = 0; id < 20000; ++id) {
        const std::string& op = ops[static_cast<std::size_t>(id) % ops.size()];
        const std::vector<int> hand = r.hand();
        const std::string line = request(r, op, hand, id);
        const std::string answer = console::handleRequest(line);
        simdjson::dom::object doc;
        ASSERT_EQ(parser.parse(answer).get(doc), simdjson::SUCCESS) << line << "\n" << answer;
        ASSERT_EQ(doc.at_key("error").error(), simdjson::NO_SUCH_FIELD) << line << "\n" << answer;
        int64_t echoed = -1;
        ASSERT_EQ(doc.at_key("id").get(echoed), simdjson::SUCCESS) << line << "\n" << answer;
        ASSERT_EQ(echoed, id) << line << "\n" << answer;
        simdjson::dom::array play;
        // Not every op answers with a play, so an answer without a play list skips this check.
        if (doc.at_key("play").get(play) == simdjson::SUCCESS) {
            EXPECT_TRUE(madeOf(play, hand)) << line << "\n" << answer;
        }
    }
}

TEST(ConsoleProperties, FollowAnswersComeFromTheSeatsHand) {
    Requests r(77);
    simdjson::dom::parser parser;
    int plays = 0;
    for (int i = 0; i < 5000; ++i) {
        std::vector<int> hands[3] = {r.hand(), r.hand(), r.hand()};
        const int seat = r.below(3);
        const std::string line = R"({"op":"follow","seat":)" + std::to_string(seat) + R"(,"hands":[)" +
                                 Requests::list(hands[0]) + "," + Requests::list(hands[1]) + "," +
                                 Requests::list(hands[2]) + R"(],"boss":)" + std::to_string(r.below(3)) +
                                 R"(,"last":)" + r.play() + R"(,"time":)" + std::to_string(i) + "}";
        const std::string answer = console::handleRequest(line);
        simdjson::dom::array play;
        // Unlike the test above, a play list is required in every answer here, though it may be
        // empty.
        ASSERT_EQ(parser.parse(answer)["play"].get(play), simdjson::SUCCESS) << line << "\n" << answer;
        EXPECT_TRUE(madeOf(play, hands[seat])) << line << "\n" << answer;
        plays += play.size() > 0;
    }
    // Empty plays pass madeOf trivially, so at least one real play is needed for the loop to have
    // tested something.
    EXPECT_GT(plays, 0);
}

}  // namespace
