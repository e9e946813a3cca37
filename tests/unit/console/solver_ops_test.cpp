// The solver's op: the value and a best play of positions with every hand known, and an error
// line for every position no game could reach.

#include <string>

#include "tests/unit/console/Cases.h"

namespace {

TEST(ConsoleSolverOps, SolvesTwoAndThreeSeats) {
    expectResponses({
        // Only the rocket keeps the lead against a bomb of twos.
        {R"({"op":"solve","hands":[[53,52,0],[48,49,50,51,4]],"turn":0})", R"({"win":true,"play":[53,52]})"},
        {R"({"op":"solve","id":7,"hands":[[53,52,0],[48,49,50,51,4]],"turn":0,"last":[]})",
         R"({"id":7,"win":true,"play":[53,52]})"},
        {R"({"op":"solve","hands":[[53,52,0],[48,49,50,51,4]],"turn":0,"last":null,"lastOwner":null})",
         R"({"win":true,"play":[53,52]})"},
        // On a lead the owner of a play is not read, as any field an op does not use.
        {R"({"op":"solve","hands":[[53,52,0],[48,49,50,51,4]],"turn":0,"last":[],"lastOwner":0})",
         R"({"win":true,"play":[53,52]})"},
        // Both singles of seat 0 are beaten by the five, which then goes out.
        {R"({"op":"solve","hands":[[0,4],[8]],"turn":0})", R"({"win":false,"play":[0]})"},
        // A farmer passes its partner's eight: the partner leads its last card.
        {R"({"op":"solve","hands":[[40,36],[24,0],[12]],"landlord":0,"turn":1,"last":[20],"lastOwner":2})",
         R"({"win":true,"play":[]})"},
        // The landlord answers the three with its last card.
        {R"({"op":"solve","hands":[[4],[8],[12]],"landlord":0,"turn":0,"last":[0],"lastOwner":2})",
         R"({"win":true,"play":[4]})"},
        // The same cards with seat 1 as landlord: seat 0 is a farmer and still goes out.
        {R"({"op":"solve","hands":[[4],[8],[12]],"landlord":1,"turn":0,"last":[0],"lastOwner":2})",
         R"({"win":true,"play":[4]})"},
    });
}

TEST(ConsoleSolverOps, EveryBadPositionGetsAnErrorLine) {
    const std::string two = R"({"op":"solve","hands":[[0,4],[8]],)";
    const std::string three = R"({"op":"solve","hands":[[0],[4],[8]],)";
    expectResponses({
        {R"({"op":"solve","turn":0})", R"({"error":"missing field \"hands\""})"},
        {R"({"op":"solve","hands":[[0,4]],"turn":0})", R"({"error":"field \"hands\" must hold two or three hands, not 1"})"},
        {R"({"op":"solve","hands":[[0],[4],[8],[12]],"landlord":0,"turn":0})",
         R"({"error":"field \"hands\" must hold two or three hands, not 4"})"},
        {R"({"op":"solve","hands":[[0],[]],"turn":0})",
         R"({"error":"field \"hands[1]\" is empty: that seat has gone out, the game is over"})"},
        {R"({"op":"solve","hands":[[0,4],[4]],"turn":0})", R"({"error":"card 4 is in hands[0] and hands[1]"})"},
        {R"({"op":"solve","hands":[[0,54],[4]],"turn":0})", R"({"error":"card code 54 is outside 0..53"})"},
        {R"({"op":"solve","hands":[[0,0],[4]],"turn":0})", R"({"error":"card 0 appears twice in \"hands[0]\""})"},
        {R"({"op":"solve","hands":[0,4],"turn":0})", R"({"error":"field \"hands[0]\" must be a list of card codes"})"},
        {three + R"("turn":0})", R"({"error":"missing field \"landlord\""})"},
        {three + R"("landlord":3,"turn":0})", R"({"error":"field \"landlord\" must be 0, 1 or 2"})"},
        {two + R"("landlord":0,"turn":0})",
         R"({"error":"field \"landlord\" is for three seats: with two, seat 0 plays against seat 1"})"},
        {two + R"("turn":2})", R"({"error":"field \"turn\" must be 0 or 1"})"},
        {three + R"("landlord":0,"turn":-1})", R"({"error":"field \"turn\" must be 0, 1 or 2"})"},
        {two + R"("turn":"0"})", R"({"error":"field \"turn\" must be an integer"})"},
        {two + R"("turn":0,"last":[12,16],"lastOwner":1})", R"({"error":"field \"last\" is not a play the rules accept"})"},
        {two + R"("turn":0,"last":[8],"lastOwner":1})", R"({"error":"card 8 of \"last\" is in hands[1]"})"},
        {two + R"("turn":0,"last":[12]})", R"({"error":"missing field \"lastOwner\": the seat that laid \"last\""})"},
        {two + R"("turn":0,"last":[12],"lastOwner":0})",
         R"({"error":"field \"lastOwner\" is the seat to move: when every other seat has passed it leads, so \"last\" must be empty"})"},
        {two + R"("turn":0,"last":[12],"lastOwner":2})", R"({"error":"field \"lastOwner\" must be 0 or 1"})"},
        {two + R"("turn":0,"last":12,"lastOwner":1})", R"({"error":"field \"last\" must be a list of card codes"})"},
        {two + R"("turn":0,"maxNodes":0})", R"({"error":"field \"maxNodes\" must be at least 1"})"},
        {two + R"("turn":0,"maxNodes":1})",
         R"x({"error":"the position needs more than 1 positions searched (field \"maxNodes\" raises the limit)"})x"},
    });
}

}  // namespace
