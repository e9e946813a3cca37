// The rules ops answer with what the card rules give, reading `cards` in the order given and
// `hand` in hand order.

#include "tests/unit/console/Cases.h"

namespace {

TEST(ConsoleRulesOps, ValueAndSort) {
    // Four codes share a value, code / 4 + 3, so 47 gives 11 + 3 = 14 and 48 gives 15. Card 53 is
    // the exception: the formula would give 16, the value of 52, but it ranks above it with 17.
    // Sorting runs from the highest code down.
    expectResponses({
        {R"({"op":"value","code":0})", R"({"value":3})"},
        {R"({"op":"value","code":47})", R"({"value":14})"},
        {R"({"op":"value","code":48})", R"({"value":15})"},
        {R"({"op":"value","code":52})", R"({"value":16})"},
        {R"({"op":"value","code":53})", R"({"value":17})"},
        {R"({"op":"sort","cards":[0,53,17,52,16]})", R"({"cards":[53,52,17,16,0]})"},
        {R"({"op":"sort","cards":[]})", R"({"cards":[]})"},
    });
}

TEST(ConsoleRulesOps, ClassifyKeepsTheOrderGiven) {
    // Adjacency and order decide: 53,52 is type 11, but 52,53 is no play. A straight may reach
    // value 14 (card 44) but not 15 (card 48). With attached cards the value comes from the main
    // group: four cards of value 3 with 44 and 40 give 3, not 14.
    expectResponses({
        {R"({"op":"classify","cards":[53,52]})", R"({"type":11,"value":0})"},
        {R"({"op":"classify","cards":[52,53]})", R"({"type":0,"value":0})"},
        {R"({"op":"classify","cards":[]})", R"({"type":0,"value":0})"},
        {R"({"op":"classify","cards":[44,40,36,32,28]})", R"({"type":5,"value":14})"},
        {R"({"op":"classify","cards":[48,44,40,36,32]})", R"({"type":0,"value":0})"},
        {R"({"op":"classify","cards":[44,40,36,32,28,24,20,16,12,8,4,0]})", R"({"type":5,"value":14})"},
        {R"({"op":"classify","cards":[9,8,5,4,1,0]})", R"({"type":6,"value":5})"},
        {R"({"op":"classify","cards":[44,40,3,2,1,0]})", R"({"type":9,"value":3})"},
        {R"({"op":"classify","cards":[25,24,6,5,4,2,1,0]})", R"({"type":8,"value":4})"},
        // A triple with single not in hand order: no three adjacent cards of one value.
        {R"({"op":"classify","cards":[4,8,5,6]})", R"({"type":4,"value":0})"},
    });
}

TEST(ConsoleRulesOps, Compare) {
    // Four of a kind beats a straight of any length here, and 53,52 beats even four cards of value
    // 15. Otherwise lengths must match: the six-card straight has the higher top card but does not
    // beat the five-card one. Cards 4 and 5 share value 4, and a tie does not beat.
    expectResponses({
        {R"({"op":"compare","play":[3,2,1,0],"beat":[44,40,36,32,28,24,20,16,12,8,4,0]})",
         R"({"beats":true})"},
        {R"({"op":"compare","play":[53,52],"beat":[51,50,49,48]})", R"({"beats":true})"},
        {R"({"op":"compare","play":[51,50,49,48],"beat":[53,52]})", R"({"beats":false})"},
        {R"({"op":"compare","play":[24,20,16,12,8,4],"beat":[20,16,12,8,4]})", R"({"beats":false})"},
        {R"({"op":"compare","play":[4],"beat":[5]})", R"({"beats":false})"},
        {R"({"op":"compare","play":[8],"beat":[5]})", R"({"beats":true})"},
        {R"({"op":"compare","play":[52,53],"beat":[4]})", R"({"beats":false})"},
    });
}

TEST(ConsoleRulesOps, AnalyzeListsEveryCombinationInProtocolOrder) {
    // Bombs are taken out first, so the 3s are not broken up for a run of values 3 to 7. A
    // straight takes the higher of two equal cards: 17 goes into the run and 16 stays single. In
    // these cases remain equals the number of combinations listed, not of cards, and twos and
    // jokers are counted even when they are part of a bomb.
    expectResponses({
        {R"({"op":"analyze","hand":[0,1,2,3,4,8,12,16]})",
         R"({"bombs":[[3,2,1,0]],"tripleStraights":[],"pairStraights":[],"triples":[],"straights":[],)"
         R"("pairs":[],"singles":[[4],[8],[12],[16]],"twos":0,"jokers":0,"remain":5})"},
        {R"({"op":"analyze","hand":[0,1,4,5,6,8,9]})",
         R"({"bombs":[],"tripleStraights":[],"pairStraights":[[9,8,6,5,1,0]],"triples":[],"straights":[],)"
         R"("pairs":[],"singles":[],"twos":0,"jokers":0,"remain":1})"},
        {R"({"op":"analyze","hand":[0,4,8,12,16,17,20]})",
         R"({"bombs":[],"tripleStraights":[],"pairStraights":[],"triples":[],"straights":[[20,17,12,8,4,0]],)"
         R"("pairs":[],"singles":[[16]],"twos":0,"jokers":0,"remain":2})"},
        {R"({"op":"analyze","hand":[48,49,50,51,52,53]})",
         R"({"bombs":[[51,50,49,48],[53,52]],"tripleStraights":[],"pairStraights":[],"triples":[],)"
         R"("straights":[],"pairs":[],"singles":[],"twos":4,"jokers":2,"remain":2})"},
        {R"({"op":"analyze","hand":[]})",
         R"({"bombs":[],"tripleStraights":[],"pairStraights":[],"triples":[],"straights":[],)"
         R"("pairs":[],"singles":[],"twos":0,"jokers":0,"remain":0})"},
    });
}

TEST(ConsoleRulesOps, AnalyzeByKind) {
    // Five pairs of values 3 to 7, which can be read either as one pair run or as a straight with
    // five singles left over. The kind decides which.
    const char* hand = R"("hand":[0,1,4,5,8,9,12,13,16,17])";
    // Expected for kind 6, for no kind and for a null kind, so pair runs are the default. Null
    // counts as absent here, unlike for required integers.
    const std::string pairRun =
        R"({"bombs":[],"tripleStraights":[],"pairStraights":[[17,16,13,12,9,8,5,4,1,0]],"triples":[],)"
        R"("straights":[],"pairs":[],"singles":[],"twos":0,"jokers":0,"remain":1})";
    expectResponses({
        {std::string(R"({"op":"analyze",)") + hand + R"(,"kind":5})",
         R"({"bombs":[],"tripleStraights":[],"pairStraights":[],"triples":[],"straights":[[17,13,9,5,1]],)"
         R"("pairs":[],"singles":[[0],[4],[8],[12],[16]],"twos":0,"jokers":0,"remain":6})"},
        {std::string(R"({"op":"analyze",)") + hand + R"(,"kind":6})", pairRun},
        {std::string(R"({"op":"analyze",)") + hand + R"(})", pairRun},
        {std::string(R"({"op":"analyze",)") + hand + R"(,"kind":null})", pairRun},
        // Any other kind forms no runs at all.
        {std::string(R"({"op":"analyze",)") + hand + R"(,"kind":-2147483648})",
         R"({"bombs":[],"tripleStraights":[],"pairStraights":[],"triples":[],"straights":[],)"
         R"("pairs":[[1,0],[5,4],[9,8],[13,12],[17,16]],"singles":[],"twos":0,"jokers":0,"remain":5})"},
        {std::string(R"({"op":"analyze",)") + hand + R"(,"kind":"5"})",
         R"({"error":"field \"kind\" must be an integer"})"},
    });
}

TEST(ConsoleRulesOps, LastTypeEq) {
    // The whole hand must form one play of the type: 5,4 is a pair, but adding 8 makes it false,
    // and three equal cards do not count as a pair.
    expectResponses({
        {R"({"op":"lastTypeEq","hand":[5,4],"type":2})", R"({"eq":true})"},
        {R"({"op":"lastTypeEq","hand":[5,4,8],"type":2})", R"({"eq":false})"},
        {R"({"op":"lastTypeEq","hand":[5],"type":1})", R"({"eq":true})"},
        {R"({"op":"lastTypeEq","hand":[4,6,5],"type":3})", R"({"eq":true})"},
        {R"({"op":"lastTypeEq","hand":[4,6,5],"type":2})", R"({"eq":false})"},
    });
}

}  // namespace
