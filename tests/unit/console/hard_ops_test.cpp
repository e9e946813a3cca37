// The hard player's ops: the play from a seat's view, the bid, and an error line for every view
// that no game could give.

#include <string>

#include "tests/unit/console/Cases.h"

namespace {

// Seat 1 holds the rocket and a three after a scripted game; the rocket first wins at once.
const std::string kEndGameHistory =
    R"([[0,1,2,4,5,6,8,9,10,12,13,14,16,20,24,28],[],[],[32,33,34],[],[44,45,46],[],[],[7,11,15,17,21],[],[],)"
    R"([25,26,27,29,30,31,18,19],[],[40,41,42,43],[],[],[48,49,50,22,23],[],[],[36,37,38,39],[],[],[35],[],[]])";

// Builds the request for seat 1. The history has 25 events starting with seat 0, so seat 1 moves
// next; it has laid 4+5+4+1 = 14 of its 17 cards, which leaves the three in the hand. The extra
// text goes in just before the closing brace, so it has to begin with a comma.
std::string endGame(const std::string& extra = "") {
    return R"({"op":"hardPlay","seat":1,"landlord":0,"hand":[53,52,3],"bottom":[0,1,2],"history":)" +
           kEndGameHistory + extra + "}";
}

TEST(ConsoleHardOps, PlaysAndBids) {
    // Seventeen cards, the number hardBid demands. The same hand bids 3 over a highest bid of 1
    // but 0 once the highest is already 3.
    const std::string strong = "[53,52,51,50,49,48,47,46,45,43,42,39,38,35,31,27,23]";
    expectResponses({
        {endGame(R"(,"seed":5)"), R"({"play":[53,52]})"},
        {endGame(R"(,"seed":-3,"multiple":2)"), R"({"play":[53,52]})"},
        {endGame(), R"({"play":[53,52]})"},
        {R"({"op":"hardBid","hand":)" + strong + R"(,"highest":1})", R"({"bid":3})"},
        {R"({"op":"hardBid","hand":)" + strong + R"(,"highest":3})", R"({"bid":0})"},
    });
}

TEST(ConsoleHardOps, SameSeedSameAnswer) {
    // Seat 2 is the landlord and the history is empty, so it leads with 20 cards, the three bottom
    // cards 18, 22 and 52 among them.
    const std::string opening =
        R"({"op":"hardPlay","seat":2,"landlord":2,"hand":[0,5,9,13,17,21,25,29,33,37,41,45,49,52,2,6,10,14,18,22],)"
        R"("bottom":[18,22,52],"history":[],"seed":11})";
    const std::string first = console::handleRequest(opening);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; an error line would fail it.
    EXPECT_EQ(first.rfind(R"({"play":[)", 0), 0u) << first;
    // An empty play would be a pass, which is not allowed on a free lead.
    EXPECT_NE(first, R"({"play":[]})");
    EXPECT_EQ(console::handleRequest(opening), first);
}

TEST(ConsoleHardOps, EveryBadViewGetsAnErrorLine) {
    // The shared start ends in a comma, and each row adds the remaining fields. Rows that need
    // another landlord or bottom spell out the whole request, since repeating a field is an error
    // in itself.
    const std::string base = R"({"op":"hardPlay","landlord":0,"bottom":[0,1,2],)";
    // Several views break more than one rule, so the expected text also fixes which check speaks
    // first. With hand [3] and an empty history, seat 1 has too few cards, yet the wrong turn is
    // reported; with history [[3],[]], the repeated card comes before the count.
    expectResponses({
        {base + R"("seat":3,"hand":[3],"history":[]})", R"({"error":"field \"seat\" must be 0, 1 or 2"})"},
        {base + R"("seat":1,"hand":[3],"history":[],"landlord":4})",
         R"({"error":"field \"landlord\" appears twice"})"},
        {R"({"op":"hardPlay","seat":1,"landlord":5,"bottom":[0,1,2],"hand":[3],"history":[]})",
         R"({"error":"field \"landlord\" must be 0, 1 or 2"})"},
        {base + R"("seat":1,"hand":[3],"history":[]})",
         R"({"error":"bad view: seat 0 is to move, not seat 1"})"},
        {base + R"("seat":1,"hand":[3],"history":[[5,9]]})",
         R"({"error":"bad view: event 0: 9 5 is not a play"})"},
        {base + R"("seat":1,"hand":[3],"history":[[]]})",
         R"({"error":"bad view: event 0: seat 0 passes on a free lead"})"},
        {base + R"("seat":2,"hand":[3],"history":[[3],[]]})", R"({"error":"bad view: event 0: card 3 is seen twice"})"},
        {base + R"("seat":2,"hand":[3],"history":[[48],[4]]})",
         R"({"error":"bad view: event 1: 4 does not beat 48"})"},
        {base + R"("seat":1,"hand":[3],"history":[[48]]})",
         R"({"error":"bad view: the hand has 1 cards, the history leaves seat 1 with 17"})"},
        {base + R"("seat":0,"hand":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19],"history":[],"multiple":0})",
         R"({"error":"bad view: the multiple must be at least 1"})"},
        {base + R"("seat":1,"hand":[3],"history":[[60]]})", R"({"error":"card code 60 is outside 0..53"})"},
        {base + R"("seat":1,"hand":[3],"history":[48]})",
         R"({"error":"field \"history[0]\" must be a list of card codes"})"},
        {base + R"("seat":1,"hand":[3],"history":{}})",
         R"({"error":"field \"history\" must be a list of card lists"})"},
        {R"({"op":"hardPlay","seat":1,"landlord":0,"bottom":[0,1],"hand":[3],"history":[]})",
         R"({"error":"field \"bottom\" must hold exactly three cards, not 2"})"},
        {R"({"op":"hardPlay","seat":1,"landlord":0,"hand":[3],"history":[]})",
         R"({"error":"missing field \"bottom\""})"},
        {R"({"op":"hardBid","hand":[1,2],"highest":0})",
         R"({"error":"field \"hand\" must hold the 17 dealt cards, not 2"})"},
        {R"({"op":"hardBid","hand":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],"highest":4})",
         R"({"error":"field \"highest\" must be 0..3"})"},
    });
}

}  // namespace
