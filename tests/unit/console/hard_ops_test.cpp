// The hard and the expert players' ops: the play from a seat's view, the bid, and an error
// line for every view that no game could give.

#include <string>

#include "tests/unit/console/Cases.h"

namespace {

// Seat 1 holds the bomb of queens and a pair of aces after a scripted game and answers the
// landlord's two; the landlord and the partner hold an ace each. The bomb wins, a pass loses.
const std::string kEndGameHistory =
    R"([[0,1,2,4,5,6,8,9,10,12,13,14,16,20,24,28],[],[],[32,33],[42,43],[],[],[53,52],[],[],)"
    R"([48,49,50,22,23],[],[],[34,35],[40,41],[],[],[7,11,15,17,21],[],[],[25,26,27,29,30,31,18,19],[],[],)"
    R"([3],[51]])";

std::string endGame(const std::string& extra = "", const std::string& op = "hardPlay") {
    return R"({"op":")" + op + R"(","seat":1,"landlord":0,"hand":[39,38,37,36,45,44],"bottom":[0,1,2],"history":)" +
           kEndGameHistory + extra + "}";
}

TEST(ConsoleHardOps, PlaysAndBids) {
    const std::string strong = "[53,52,51,50,49,48,47,46,45,43,42,39,38,35,31,27,23]";
    expectResponses({
        {endGame(R"(,"seed":5)"), R"({"play":[39,38,37,36]})"},
        {endGame(R"(,"seed":-3,"multiple":2)"), R"({"play":[39,38,37,36]})"},
        {endGame(), R"({"play":[39,38,37,36]})"},
        {endGame(R"(,"playouts":50)"), R"({"play":[39,38,37,36]})"},
        {R"({"op":"hardBid","hand":)" + strong + R"(,"highest":1})", R"({"bid":3})"},
        {R"({"op":"hardBid","hand":)" + strong + R"(,"highest":1,"playouts":20})", R"({"bid":3})"},
        {R"({"op":"hardBid","hand":)" + strong + R"(,"highest":3})", R"({"bid":0})"},
    });
}

TEST(ConsoleExpertOps, PlaysAndBids) {
    const std::string strong = "[53,52,51,50,49,48,47,46,45,43,42,39,38,35,31,27,23]";
    expectResponses({
        {endGame(R"(,"seed":5)", "expertPlay"), R"({"play":[39,38,37,36]})"},
        {endGame(R"(,"playouts":30)", "expertPlay"), R"({"play":[39,38,37,36]})"},
        {R"({"op":"expertBid","hand":)" + strong + R"(,"highest":1})", R"({"bid":3})"},
        {R"({"op":"expertBid","hand":)" + strong + R"(,"highest":3,"seed":2})", R"({"bid":0})"},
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

// Both players read the same fields, so both refuse the same requests with the same lines.
TEST(ConsoleHardOps, EveryBadViewGetsAnErrorLine) {
    for (const char* player : {"hard", "expert"}) {
        SCOPED_TRACE(player);
        const std::string p = player;
        const std::string base = R"({"op":")" + p + R"(Play","landlord":0,"bottom":[0,1,2],)";
        expectResponses({
            {base + R"("seat":3,"hand":[3],"history":[]})", R"({"error":"field \"seat\" must be 0, 1 or 2"})"},
            {base + R"("seat":1,"hand":[3],"history":[],"landlord":4})",
             R"({"error":"field \"landlord\" appears twice"})"},
            {R"({"op":")" + p + R"(Play","seat":1,"landlord":5,"bottom":[0,1,2],"hand":[3],"history":[]})",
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
            {R"({"op":")" + p + R"(Play","seat":1,"landlord":0,"bottom":[0,1],"hand":[3],"history":[]})",
             R"({"error":"field \"bottom\" must hold exactly three cards, not 2"})"},
            {R"({"op":")" + p + R"(Play","seat":1,"landlord":0,"hand":[3],"history":[]})",
             R"({"error":"missing field \"bottom\""})"},
            {R"({"op":")" + p + R"(Bid","hand":[1,2],"highest":0})",
             R"({"error":"field \"hand\" must hold the 17 dealt cards, not 2"})"},
            {R"({"op":")" + p + R"(Bid","hand":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],"highest":4})",
             R"({"error":"field \"highest\" must be 0..3"})"},
            {endGame(R"(,"playouts":0)", p + "Play"), R"({"error":"field \"playouts\" must be 1..1000000"})"},
            {endGame(R"(,"playouts":1000001)", p + "Play"), R"({"error":"field \"playouts\" must be 1..1000000"})"},
            {endGame(R"(,"playouts":"many")", p + "Play"), R"({"error":"field \"playouts\" must be an integer"})"},
            {R"({"op":")" + p + R"(Bid","hand":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16],"highest":0,"playouts":-1})",
             R"({"error":"field \"playouts\" must be 1..1000000"})"},
        });
    }
}

}  // namespace
