// The computer-player ops: the seats the console builds, the play to beat, the leading `null`
// of tapTwo and the clock a request sets.

#include <cstdint>
#include <string>

#include "engine/core/Clock.h"
#include "tests/unit/console/Cases.h"

namespace {

// A lead request; the leading seat is the landlord (seat 0) and `down` is the watched seat.
std::string lead(const char* op, const char* hand, int downCount) {
    return std::string(R"({"op":")") + op + R"(","hand":)" + hand +
           R"(,"up":{"id":2,"count":17},"down":{"id":1,"count":)" + std::to_string(downCount) +
           R"(},"boss":0})";
}

TEST(ConsolePlayerOps, ComputerLeads) {
    expectResponses({
        {lead("lead", "[0,8,9,24,25,26,40]", 10), R"({"play":[0]})"},
        {lead("lead", "[8,9,10,24,25,40]", 10), R"({"play":[25,24,10,9,8]})"},
        {lead("lead", "[8,9,10,40,41,24]", 10), R"({"play":[24,10,9,8]})"},
        {lead("lead", "[0,4,8,12,16,32]", 10), R"({"play":[16,12,8,4,0]})"},
        {lead("lead", "[0,1,2,4,5,6,24,32,12,13,16,17]", 10), R"({"play":[32,24,6,5,4,2,1,0]})"},
        {lead("lead", "[20,21,22,24,25,26,0,4]", 10), R"({"play":[0]})"},
        {lead("lead", "[3,2,1,0]", 10), R"({"play":[3,2,1,0]})"},
        // The watched seat on one card, then on two.
        {lead("lead", "[4,20,40]", 1), R"({"play":[40]})"},
        {lead("lead", "[4,20,36,37]", 1), R"({"play":[37,36]})"},
        {lead("lead", "[4,20,36,37]", 2), R"({"play":[4]})"},
        {lead("lead", "[4,20,40]", 2), R"({"play":[4]})"},
        {lead("lead", "[24,40,8,9]", 2), R"({"play":[9]})"},
        {lead("lead", "[36,37]", 2), R"({"play":[37,36]})"},
        {lead("lead", "[53,52]", 2), R"({"play":[53,52]})"},
        {lead("lead", "[36,37,40,41]", 2), R"({"play":[41]})"},
        {lead("minType", "[24,40,8,9]", 2), R"({"choice":[1,2,1]})"},
        {lead("minType", "[36,37,40,41]", 2), R"({"choice":[1,0]})"},
        {lead("minType", "[0,8,9,24,25,26,40]", 10), R"({"choice":[1,0]})"},
        {lead("lead", "[]", 10), R"({"play":[]})"},
    });
}

TEST(ConsolePlayerOps, HintAndSelectionLeads) {
    expectResponses({
        {R"({"op":"hintLead","hand":[0,1,2,4,5,6,24,32,12,13,16,17]})",
         R"({"play":[17,16,13,12,6,5,4,2,1,0]})"},
        {R"({"op":"hintLead","hand":[3,2,1,0]})", R"({"play":[3,2,1,0]})"},
        {R"({"op":"selectLead","hand":[3,2,1,0]})", R"({"play":[3,2,1,0]})"},
        {R"({"op":"selectLead","hand":[24,25,26,27,40,0]})", R"({"play":[27,26,25,24,0,40]})"},
        {R"({"op":"hintLead","hand":[]})", R"({"play":[]})"},
    });
}

TEST(ConsolePlayerOps, HintSearches) {
    const char* nineStraight = R"("hand":[0,4,8,12,16,20,24,28,32],"last":{"seat":1,"cards":[20,16,12,8,4]})";
    expectResponses({
        {R"({"op":"hint","hand":[32,25,24,8],"last":{"seat":1,"cards":[28]},"id":7})",
         R"({"id":7,"play":[32]})"},
        {R"({"op":"hint","hand":[32,25,24,8],"last":{"seat":1,"cards":[40]}})", R"({"play":[]})"},
        {R"({"op":"hint","hand":[20,21,22,8,9],"last":{"seat":1,"cards":[17,16]}})",
         R"({"play":[22,21]})"},
        {R"({"op":"hint","hand":[48,49,50,51],"last":{"seat":1,"cards":[4]}})",
         R"({"play":[51,50,49,48]})"},
        {R"({"op":"hint","hand":[48,49,50,51,52,53],"last":{"seat":1,"cards":[4]}})",
         R"({"play":[53,52]})"},
        {std::string(R"({"op":"hint",)") + nineStraight + "}", R"({"play":[]})"},
        {std::string(R"({"op":"hintStraight",)") + nineStraight + "}", R"({"play":[24,20,16,12,8]})"},
        {R"({"op":"hintThreePlusTwo","hand":[4,5,6,20,21,22,40,41,42],"last":{"seat":1,"cards":[30,29,28,1,0]}})",
         R"({"play":[42,41,40,6,5]})"},
        {R"({"op":"hintThreePlusTwo","hand":[4,5,6,20,21,22,40,41,42],"last":{"seat":1,"cards":[0]}})",
         R"({"play":[]})"},
        {R"({"op":"cannotBeat","hand":[3,2,1,0],"last":{"seat":1,"cards":[53,52]}})",
         R"({"cannotBeat":true})"},
        {R"({"op":"cannotBeat","hand":[3,2,1,0,4],"last":{"seat":1,"cards":[44]}})",
         R"({"cannotBeat":false})"},
        {R"({"op":"cannotBeat","hand":[7,6,5,4,0],"last":{"seat":1,"cards":[11,10,9,8]}})",
         R"({"cannotBeat":true})"},
    });
}

TEST(ConsolePlayerOps, TapCompletions) {
    expectResponses({
        {R"({"op":"tapOne","hand":[9,8,20],"last":{"seat":1,"cards":[5,4]},"tapped":8})",
         R"({"play":[9,8]})"},
        {R"({"op":"tapOne","hand":[9,8,20],"last":{"seat":1,"cards":[5,4]},"tapped":9})",
         R"({"play":[9,8]})"},
        {R"({"op":"tapOne","hand":[10,9,8,30],"last":{"seat":1,"cards":[6,5,4,0]},"tapped":9})",
         R"({"play":[10,9,8]})"},
        {R"({"op":"tapOne","hand":[10,11,14,15,18,19],"last":{"seat":1,"cards":[9,8,5,4,1,0]},"tapped":10})",
         R"({"play":[10,11,14,15,18,19]})"},
        {R"({"op":"tapOne","hand":[9,8],"last":{"seat":1,"cards":[5,4]},"tapped":-7})", R"({"play":[]})"},
        {R"({"op":"tapTwo","hand":[8,12,16,20,24,28],"last":null,"a":8,"b":24})",
         R"({"play":[8,12,16,20,24]})"},
        {R"({"op":"tapTwo","hand":[8,12,16,20,24],"last":null,"a":16,"b":8})",
         R"({"play":[8,12,16,20,24]})"},
        {R"({"op":"tapTwo","hand":[8,12,16,20],"last":null,"a":8,"b":16})", R"({"play":[]})"},
        {R"({"op":"tapTwo","hand":[8,12,16,20,24,32],"last":null,"a":8,"b":32})", R"({"play":[]})"},
        // Following a straight: the two tapped cards must be of neighbouring values.
        {R"({"op":"tapTwo","hand":[8,12,16,20,24,28],"last":{"seat":2,"cards":[20,16,12,8,4]},"a":8,"b":12})",
         R"({"play":[8,12,16,20,24]})"},
        {R"({"op":"tapTwo","hand":[8,12,16,20,24,28],"last":{"seat":2,"cards":[20,16,12,8,4]},"a":8,"b":24})",
         R"({"play":[]})"},
    });
}

TEST(ConsolePlayerOps, AnswerSearch) {
    const char* bombHand = R"("hand":[3,2,1,0,4],"last":{"seat":0,"cards":[44]})";
    expectResponses({
        {std::string(R"({"op":"answer",)") + bombHand + R"(,"urgency":90})", R"({"play":[3,2,1,0]})"},
        {std::string(R"({"op":"answer",)") + bombHand + R"(,"urgency":0})", R"({"play":[]})"},
        {R"({"op":"answer","hand":[24,25,26,4,48],"last":{"seat":0,"cards":[18,17,16,0]},"urgency":0})",
         R"({"play":[26,25,24,4]})"},
        {R"({"op":"answer","hand":[24,25,26,48,44,45],"last":{"seat":0,"cards":[18,17,16,0]},"urgency":0})",
         R"({"play":[48,26,25,24]})"},
        {R"({"op":"answer","hand":[4,5,6,20,21,22,40,41,42],"last":{"seat":0,"cards":[30,29,28,1,0]},"urgency":0})",
         R"({"play":[42,41,40,6,5]})"},
        {R"({"op":"answer","hand":[0,4,8,12,16,20],"last":{"seat":0,"cards":[16,12,8,4,0]},"urgency":0})",
         R"({"play":[20,16,12,8,4]})"},
        {R"({"op":"answer","hand":[0,4,8,12,16,20,24,28],"last":{"seat":0,"cards":[16,12,8,4,0]},"urgency":0})",
         R"({"play":[]})"},
        {R"({"op":"answer","hand":[3,2,1,0],"last":{"seat":0,"cards":[53,52]},"urgency":100})",
         R"({"play":[]})"},
        {R"({"op":"breakRuns","hand":[0,4,8,12,16,44],"last":{"seat":0,"cards":[40]}})", R"({"play":[44]})"},
        {R"({"op":"breakRuns","hand":[0,4,8,12,16],"last":{"seat":0,"cards":[40]}})", R"({"play":[]})"},
    });
}

// Seat 0 is the landlord in these follows unless the request says otherwise.
std::string follow(int seat, const char* hands, int owner, const char* last) {
    return R"({"op":"follow","seat":)" + std::to_string(seat) + R"(,"hands":)" + hands +
           R"(,"boss":0,"last":{"seat":)" + std::to_string(owner) + R"(,"cards":)" + last +
           R"(},"time":1700000000})";
}

TEST(ConsolePlayerOps, FollowBuildsTheTable) {
    expectResponses({
        // Nothing beats the rocket.
        {follow(1, "[[],[3,2,1,0,44],[8]]", 0, "[53,52]"), R"({"play":[]})"},
        // A hand that is one bomb answers a low single with one of its cards.
        {follow(1, "[[],[27,26,25,24],[8]]", 0, "[8]"), R"({"play":[27]})"},
        // The partner (the next seat) holds one card: the farmer lets its single stand.
        {follow(1, "[[0,4,8,12],[40,44],[4]]", 2, "[8]"), R"({"play":[]})"},
        // A farmer's own play standing: it passes.
        {follow(1, "[[0,4,8,12],[40,44],[4,5,30]]", 1, "[8]"), R"({"play":[]})"},
        // The landlord answers a farmer's single with its lowest single that beats.
        {follow(0, "[[12,30,44,45,46,47],[40,41,20,21,22],[4,5,30,33]]", 1, "[8]"),
         R"({"play":[12]})"},
        // The landlord's own play standing: it answers as if another seat had laid it.
        {follow(0, "[[12,30,44,45,46,47],[40,41,20,21,22],[4,5,30,33]]", 0, "[8]"),
         R"({"play":[12]})"},
    });
}

// The bomb draw of the answer search with urgency 50: bombs in one of ten draws.
std::string drawAt(int64_t seconds) {
    return console::handleRequest(
        R"({"op":"answer","hand":[3,2,1,0,4],"last":{"seat":0,"cards":[44]},"urgency":50,"time":)" +
        std::to_string(seconds) + "}");
}

TEST(ConsolePlayerOps, TimeSetsTheDrawsForOneRequest) {
    int bombs = 0;
    for (int64_t t = 0; t < 300; ++t) {
        const std::string play = drawAt(t);
        bombs += play == R"({"play":[3,2,1,0]})";
        EXPECT_EQ(play, drawAt(t)) << "the same second must give the same draw";
        // Far beyond what the clock can hold: the same low 32 bits, the same draw.
        EXPECT_EQ(play, drawAt(t + (int64_t{1} << 50))) << t;
        EXPECT_EQ(play, drawAt(INT64_MIN + t)) << t;
    }
    EXPECT_GT(bombs, 0);
    EXPECT_LT(bombs, 300);
    // After the request the game reads the real clock again.
    EXPECT_GT(engine::gameClock().now().wholeSeconds(), int64_t{1600000000});
}

}  // namespace
