// The console's transport and strict fields: every class of bad request gets one error line,
// ids come back as they were sent, blank lines get nothing.

#include <string>
#include <vector>

#include "tests/unit/console/Cases.h"

namespace {

TEST(ConsoleProtocol, BlankLinesGetNoResponse) {
    // Blank is JSON's white space only: a vertical tab or a form feed makes a line an error.
    const std::string notSpace = R"({"error":"not valid JSON: a vertical tab or a form feed is not white space in JSON"})";
    expectResponses({{"", ""}, {"   ", ""}, {"\t \r", ""}, {"\v", notSpace}, {"\f", notSpace}, {" \f\v\t ", notSpace}});
}

// The whole line must be valid JSON before any field counts: a bad word in the unused field x
// fails the request. A line that does not parse also gets no id back, as the case with the broken
// id list shows.
TEST(ConsoleProtocol, LinesThatAreNotRequestObjects) {
    // The x delimiter is needed because the message itself contains a parenthesis followed by a
    // quote, which would end a plain raw string early.
    const std::string structure =
        R"x({"error":"not valid JSON: not one well-formed JSON value (a bracket, brace, comma, colon or name is missing, or something follows the value)"})x";
    expectResponses({
        {R"({"op":"value","code":1)", structure},
        {R"({"op":"value","code":1} x)", structure},
        {R"({"op":"value","code":1}{})", structure},
        {R"({"op":"value","code":1,})", structure},
        {R"({"op":"value","code":1,"id":[1,]})", structure},
        {"\xEF\xBB\xBF{\"op\":\"value\",\"code\":1}", structure},  // no byte-order mark
        {"garbage", structure},
        {"nul", R"x({"error":"not valid JSON: a word other than true, false or null"})x"},
        {R"({"op":"value","code":1,"x":tru})", R"x({"error":"not valid JSON: a word other than true, false or null"})x"},
        {R"({"op":"value","code":01})",
         R"x({"error":"not valid JSON: a number is malformed, or beyond what a double holds, or an integer beyond the 64-bit range"})x"},
        {R"({"op":"value","code":1,"x":"a)", R"x({"error":"not valid JSON: a string is not closed"})x"},
        {"{\"op\":\"value\",\"code\":1,\"x\":\"a\tb\"}",
         R"x({"error":"not valid JSON: a string holds a control character that is not escaped"})x"},
        {R"([{"op":"value","code":1}])", R"({"error":"the request is not a JSON object"})"},
        {"3", R"({"error":"the request is not a JSON object"})"},
        {"null", R"({"error":"the request is not a JSON object"})"},
        {R"("op")", R"({"error":"the request is not a JSON object"})"},
    });
}

TEST(ConsoleProtocol, BadBytesAreRefusedNotPassedOn) {
    // The NUL is appended as a char, because a string built from a literal would end at it. It
    // follows a complete object, so the case also shows that it gets its own message and not the
    // one for trailing text.
    const std::string nul = std::string(R"({"op":"value","code":1})") + '\0' + "x";
    // Expected for bad bytes outside strings too: the stray \xFF after the closing brace is
    // reported as bad UTF-8, not as something following the value.
    const std::string utf8 = R"x({"error":"not valid JSON: the line is not valid UTF-8"})x";
    const std::string escape = R"x({"error":"not valid JSON: a string holds a bad escape or a lone surrogate"})x";
    // In the first UTF-8 case \xC3 announces a two-byte character, but \x28 is not a continuation
    // byte. The last case is the counterpart to the lone surrogates: a high one followed by a low
    // one is a valid pair, and it is echoed in its escaped spelling.
    expectResponses({
        {nul, R"({"error":"the line holds a NUL byte"})"},
        {"{\"op\":\"value\",\"code\":1,\"id\":\"\xC3\x28\"}", utf8},
        {"{\"op\":\"value\",\"code\":1,\"id\":\"\xED\xBF\xBF\"}", utf8},  // a surrogate spelled in UTF-8
        {"{\"op\":\"value\",\"code\":1,\"id\":\"\xC0\xAF\"}", utf8},       // an overlong form
        {"{\"op\":\"value\",\"code\":1} \xFF", utf8},
        // Lone surrogates, low or high, in ids and in names that error text would repeat.
        {R"({"op":"value","code":1,"id":"\udfff"})", escape},
        {R"({"op":"value","code":1,"id":"\ud800"})", escape},
        {R"({"op":"value","code":1,"id":"\ud800x"})", escape},
        {R"({"op":"value","code":1,"id":"\udc00\ud800"})", escape},
        {R"({"op":"\udfff"})", escape},
        {R"({"op":"value","code":1,"id":"\x"})", escape},
        {R"({"op":"value","code":1,"id":"\ud83c\udca1"})", R"({"id":"\ud83c\udca1","value":3})"},
    });
}

TEST(ConsoleProtocol, OpMustBeAKnownString) {
    // Names match exactly, including case. An unknown name is escaped again in the error text, so
    // a newline in it cannot split the response line and a NUL does not cut it short. Two op
    // fields are an error even when each names a known op, so neither is run.
    expectResponses({
        {"{}", R"({"error":"missing field \"op\""})"},
        {R"({"op":3})", R"({"error":"field \"op\" must be a string"})"},
        {R"({"op":null})", R"({"error":"field \"op\" must be a string"})"},
        {R"({"op":"Value","code":1})", R"({"error":"unknown op \"Value\""})"},
        {R"({"op":"value\n","code":1})", R"({"error":"unknown op \"value\n\""})"},
        {R"({"op":"val\u0000ue","code":1})", R"({"error":"unknown op \"val\u0000ue\""})"},
        {R"({"op":"value","op":"sort","code":1})", R"({"error":"field \"op\" appears twice"})"},
    });
}

TEST(ConsoleProtocol, IdsAreEchoedFirstAsTheSameValue) {
    expectResponses({
        {R"({"op":"value","code":0,"id":7})", R"({"id":7,"value":3})"},
        {R"({"id":"a\"b","op":"value","code":0})", R"({"id":"a\"b","value":3})"},
        {R"({"op":"value","code":0,"id":null})", R"({"id":null,"value":3})"},
        {R"({"op":"value","code":0,"id":false})", R"({"id":false,"value":3})"},
        {R"({"op":"value","code":0,"id":-0.25})", R"({"id":-0.25,"value":3})"},
        {R"({"op":"value","code":0,"id":0.1})", R"({"id":0.1,"value":3})"},
        {R"({"op":"value","code":0,"id":18446744073709551615})",
         R"({"id":18446744073709551615,"value":3})"},
        {R"({"op":"value","code":0,"id":-9223372036854775808})",
         R"({"id":-9223372036854775808,"value":3})"},
        {R"({"op":"value","code":0,"id":{"run":[1,{"k":[]},"x"],"n":{}}})",
         R"({"id":{"run":[1,{"k":[]},"x"],"n":{}},"value":3})"},
        {R"({"op":"value","code":0,"id":"\u00e9\ud83c\udca1\/"})", R"({"id":"\u00e9\ud83c\udca1\/","value":3})"},
        {"{\"op\":\"value\",\"code\":0,\"id\":\"\xC3\xA9\xF0\x9F\x82\xA1\"}",
         "{\"id\":\"\xC3\xA9\xF0\x9F\x82\xA1\",\"value\":3}"},
        // Spaces between tokens go, those inside strings stay; an id is always one line.
        {"{\"op\":\"value\",\"code\":0,\"id\": [ 1 ,\r{ \"a b\" :\t\"c \\\" d\" } ] }",
         R"({"id":[1,{"a b":"c \" d"}],"value":3})"},
    });
}

TEST(ConsoleProtocol, NumericIdsComeBackSpelledAsSent) {
    const std::string zeros400(400, '0');
    const std::string zeros300(300, '0');
    // This is 1e-401, far below the smallest double, so its value rounds to zero. It must still
    // come back digit for digit.
    const std::string fraction400 = std::string("0.") + zeros400 + "1";
    const std::string fraction330 = std::string("0.") + zeros400.substr(0, 330) + "1";
    // 1 followed by 300 zeros. A double can hold this magnitude, but written as an integer it is
    // beyond 64 bits, so it is refused below when it stands alone. With .5e-300 appended it is a
    // floating number near 1 and is accepted.
    const std::string integer300 = std::string("1") + zeros300;
    // Compares the response as text, since comparing parsed numbers would let 1.50 pass for 1.5.
    // The trace names the id, as all calls fail at the same line.
    const auto echo = [](const std::string& id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(console::handleRequest(R"({"op":"value","code":1,"id":)" + id + "}"),
                  R"({"id":)" + id + R"(,"value":3})");
    };
    // Each of these would change if it were parsed and printed again. 9007199254740993 is 2^53+1,
    // which no double holds; 1e-400 underflows to zero; 0e400 has a huge exponent but is still
    // zero, so it is not out of range. The two e308 and e-324 values are the largest and smallest
    // positive doubles.
    for (const char* id : {"1.50", "-0", "0e222", "0e400", "0E-400", "-113157919197448528e-341", "1e-400",
                           "1.7976931348623157e308", "4.9e-324", "123456789.123456789e-5", "9007199254740993",
                           "-9223372036854775808", "18446744073709551615", "1E+2"})
        echo(id);
    echo(fraction400);
    echo(fraction330);
    echo(integer300 + ".5e-300");
    // A long fraction in a field nobody reads is no trouble either.
    EXPECT_EQ(console::handleRequest(R"({"op":"value","code":1,"x":)" + fraction400 + "}"), R"({"value":3})");
    // Beyond a double or beyond the 64-bit integers: refused, never answered with another value.
    const std::string refused =
        R"x({"error":"not valid JSON: a number is malformed, or beyond what a double holds, or an integer beyond the 64-bit range"})x";
    // The integers 2^64 and -2^63-1 are each one step past the accepted range, and -2e308 is just
    // past the largest double, about 1.8e308.
    for (const std::string& id : std::vector<std::string>{"1e400", "-2e308", "18446744073709551616",
                                                            "-9223372036854775809", integer300})
        EXPECT_EQ(console::handleRequest(R"({"op":"value","code":1,"id":)" + id + "}"), refused) << id;
}

TEST(ConsoleProtocol, RepeatedNamesAreFoundInObjectsOfAnySize) {
    // Large objects take another path than small ones; both report the repeated name that
    // appears first.
    for (int size : {3, 16, 17, 1000}) {
        // The size counts only the added names, so the object also holds op and code. It must be
        // at least 3, because the cases below repeat k1 and k2.
        SCOPED_TRACE(size);
        // Left without its closing brace so that each expectation can append its own fields and
        // close the object.
        std::string line = R"({"op":"value","code":1)";
        for (int i = 0; i < size; ++i) line += ",\"k" + std::to_string(i) + "\":0";
        EXPECT_EQ(console::handleRequest(line + "}"), R"({"value":3})");
        // Reading from the left, the second k2 is met before the second k1. The error still names
        // k1, because k1 first appears earlier in the object, so stopping at the first repeat met
        // would give the wrong name.
        EXPECT_EQ(console::handleRequest(line + R"(,"k2":1,"k1":1})"), R"({"error":"field \"k1\" appears twice"})");
        // op stands before all the k names, so it is the one reported, whatever value the repeat
        // carries.
        EXPECT_EQ(console::handleRequest(line + R"(,"op":"sort"})"), R"({"error":"field \"op\" appears twice"})");
        // Escaped spellings of one name are the same name.
        EXPECT_EQ(console::handleRequest(line + R"(,"\u006b0":1})"), R"({"error":"field \"k0\" appears twice"})");
    }
}

TEST(ConsoleProtocol, ErrorsEchoTheIdOfAnObjectLine) {
    // The id is echoed ahead of the error, whatever its place in the request and whichever check
    // failed. When id itself is repeated, the first value is used: 1 and not 2.
    expectResponses({
        {R"({"id":[1,2],"op":"nope"})", R"({"id":[1,2],"error":"unknown op \"nope\""})"},
        {R"({"id":"q"})", R"({"id":"q","error":"missing field \"op\""})"},
        {R"({"op":"classify","cards":[60],"id":3})",
         R"({"id":3,"error":"card code 60 is outside 0..53"})"},
        {R"({"id":1,"id":2,"op":"value","code":0})", R"({"id":1,"error":"field \"id\" appears twice"})"},
        // Not an object: there is no id to echo.
        {R"([{"id":1}])", R"({"error":"the request is not a JSON object"})"},
    });
}

TEST(ConsoleProtocol, DeepNestingIsAnsweredNotACrash) {
    // Well-formed JSON, so the answer is about the missing object and not about bad syntax. Code
    // that recurses once per level could exhaust the stack at this depth.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(console::handleRequest(deep), R"({"error":"the request is not a JSON object"})");
    // Here the depth is inside the id, so writing the response must cope with it as well as
    // reading the request.
    const std::string deepId = std::string(20000, '[') + "1" + std::string(20000, ']');
    EXPECT_EQ(console::handleRequest(R"({"op":"value","code":53,"id":)" + deepId + "}"),
              R"({"id":)" + deepId + R"(,"value":17})");
    const std::string unclosed(50000, '{');
    // rfind with position 0 can match only at the start, so this is a prefix test. It leaves open
    // which syntax message follows.
    EXPECT_EQ(console::handleRequest(unclosed).rfind(R"({"error":"not valid JSON: )", 0), 0u);
}

TEST(ConsoleProtocol, IntegersMustBeJsonIntegersInRange) {
    // What counts is how the number is written: 3.0 and 1e1 are whole in value but refused, while
    // -0 is an integer and means card 0. Range errors repeat the number as sent, so
    // 18446744073709551615 must not wrap to -1. The type field takes the full 32-bit range, even
    // values that match no play, and is refused one step beyond either end.
    expectResponses({
        {R"({"op":"value","code":3.0})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":3.5})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":1e1})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":true})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":"3"})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":null})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":[3]})", R"({"error":"field \"code\" must be an integer"})"},
        {R"({"op":"value","code":-0})", R"({"value":3})"},
        {R"({"op":"value","code":54})", R"({"error":"card code 54 is outside 0..53"})"},
        {R"({"op":"value","code":-1})", R"({"error":"card code -1 is outside 0..53"})"},
        {R"({"op":"value","code":18446744073709551615})",
         R"({"error":"card code 18446744073709551615 is outside 0..53"})"},
        {R"({"op":"lastTypeEq","hand":[],"type":2147483647})", R"({"eq":false})"},
        {R"({"op":"lastTypeEq","hand":[],"type":-2147483648})", R"({"eq":false})"},
        {R"({"op":"lastTypeEq","hand":[],"type":2147483648})",
         R"({"error":"field \"type\" is outside the 32-bit integer range"})"},
        {R"({"op":"lastTypeEq","hand":[],"type":-2147483649})",
         R"({"error":"field \"type\" is outside the 32-bit integer range"})"},
        {R"({"op":"lastTypeEq","hand":[],"type":2.0})", R"({"error":"field \"type\" must be an integer"})"},
        {R"({"op":"lastTypeEq","hand":[]})", R"({"error":"missing field \"type\""})"},
    });
}

TEST(ConsoleProtocol, CardListsAreBoundedAndDistinct) {
    // The limit of 20 cards is inclusive: 21 distinct cards are refused, while ten pairs are
    // accepted and classified. Their top card is 37, of value 12, which is the value reported.
    // Repeats are found even when not adjacent, as with 7,5,7, and the error names the list that
    // holds them. The check is made per list, so a play and the play to beat may be identical, and
    // equal plays do not beat each other.
    expectResponses({
        {R"({"op":"classify"})", R"({"error":"missing field \"cards\""})"},
        {R"({"op":"classify","cards":5})", R"({"error":"field \"cards\" must be a list of card codes"})"},
        {R"({"op":"classify","cards":null})", R"({"error":"field \"cards\" must be a list of card codes"})"},
        {R"({"op":"classify","cards":[5,2.0]})",
         R"({"error":"field \"cards\" holds a value that is not an integer"})"},
        {R"({"op":"classify","cards":[5,"6"]})",
         R"({"error":"field \"cards\" holds a value that is not an integer"})"},
        {R"({"op":"classify","cards":[5,[6]]})",
         R"({"error":"field \"cards\" holds a value that is not an integer"})"},
        {R"({"op":"classify","cards":[5,60]})", R"({"error":"card code 60 is outside 0..53"})"},
        {R"({"op":"classify","cards":[-3]})", R"({"error":"card code -3 is outside 0..53"})"},
        {R"({"op":"classify","cards":[9223372036854775807]})",
         R"({"error":"card code 9223372036854775807 is outside 0..53"})"},
        {R"({"op":"classify","cards":[7,5,7]})", R"({"error":"card 7 appears twice in \"cards\""})"},
        {R"({"op":"classify","cards":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]})",
         R"({"error":"field \"cards\" holds 21 cards, more than 20"})"},
        {R"({"op":"classify","cards":[37,36,33,32,29,28,25,24,21,20,17,16,13,12,9,8,5,4,1,0]})",
         R"({"type":6,"value":12})"},
        {R"({"op":"sort","cards":[53,53]})", R"({"error":"card 53 appears twice in \"cards\""})"},
        {R"({"op":"compare","play":[3,2,1,0]})", R"({"error":"missing field \"beat\""})"},
        {R"({"op":"compare","play":[3,2,1,0],"beat":[1,1]})",
         R"({"error":"card 1 appears twice in \"beat\""})"},
        // Different lists may share cards.
        {R"({"op":"compare","play":[3,2,1,0],"beat":[3,2,1,0]})", R"({"beats":false})"},
    });
}

TEST(ConsoleProtocol, PlaysToBeatAndSeatViews) {
    // Errors in nested objects give the path, such as last.seat or up.count, and repeated names
    // are looked for inside them too. Counts run from 0 to 20 inclusive. For hint a null last is
    // refused just as a missing one is an error; tapTwo also insists on the field, but the
    // property test sends it null there and expects an answer.
    expectResponses({
        {R"({"op":"hint","hand":[8]})", R"({"error":"missing field \"last\""})"},
        {R"({"op":"hint","hand":[8],"last":null})", R"({"error":"field \"last\" must be an object"})"},
        {R"({"op":"hint","hand":[8],"last":[4]})", R"({"error":"field \"last\" must be an object"})"},
        {R"({"op":"hint","hand":[8],"last":{"cards":[4]}})",
         R"({"error":"missing field \"last.seat\""})"},
        {R"({"op":"hint","hand":[8],"last":{"seat":1}})", R"({"error":"missing field \"last.cards\""})"},
        {R"({"op":"hint","hand":[8],"last":{"seat":"1","cards":[4]}})",
         R"({"error":"field \"last.seat\" must be an integer"})"},
        {R"({"op":"hint","hand":[8],"last":{"seat":1,"cards":[4,4]}})",
         R"({"error":"card 4 appears twice in \"last.cards\""})"},
        {R"({"op":"hint","hand":[8],"last":{"seat":1,"seat":2,"cards":[4]}})",
         R"({"error":"field \"last.seat\" appears twice"})"},
        {R"({"op":"tapTwo","hand":[8],"a":8,"b":12})", R"({"error":"missing field \"last\""})"},
        {R"({"op":"lead","hand":[8],"up":{"id":1,"count":3},"boss":1})",
         R"({"error":"missing field \"down\""})"},
        {R"({"op":"lead","hand":[8],"up":{"id":1},"down":{"id":2,"count":3},"boss":1})",
         R"({"error":"missing field \"up.count\""})"},
        {R"({"op":"lead","hand":[8],"up":{"id":1,"count":21},"down":{"id":2,"count":3},"boss":1})",
         R"({"error":"field \"up.count\" must be 0..20"})"},
        {R"({"op":"lead","hand":[8],"up":{"id":1,"count":-1},"down":{"id":2,"count":3},"boss":1})",
         R"({"error":"field \"up.count\" must be 0..20"})"},
        {R"({"op":"lead","hand":[8],"up":{"id":1.0,"count":1},"down":{"id":2,"count":3},"boss":1})",
         R"({"error":"field \"up.id\" must be an integer"})"},
        {R"({"op":"lead","hand":[8],"up":3,"down":{"id":2,"count":3},"boss":1})",
         R"({"error":"field \"up\" must be an object"})"},
    });
}

TEST(ConsoleProtocol, FollowSeatsAndHands) {
    // Three valid hands for the cases that test some other field, so that the hands cannot cause
    // the error.
    const std::string hands = R"("hands":[[8],[12],[16]])";
    // Seat ids are limited to 0..2, both for the seat that is to play and for the one that made
    // the last play. Hands are numbered from 0 in error text, so hands[1] is the second. The time
    // field is a signed 64-bit integer, and 9223372036854775808 is one more than it can hold.
    expectResponses({
        {R"({"op":"follow","seat":3,)" + hands + R"(,"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"field \"seat\" must be a seat id 0..2"})"},
        {R"({"op":"follow","seat":-1,)" + hands + R"(,"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"field \"seat\" must be a seat id 0..2"})"},
        {R"({"op":"follow","seat":1,)" + hands + R"(,"boss":0,"last":{"seat":3,"cards":[4]}})",
         R"({"error":"field \"last.seat\" must be a seat id 0..2"})"},
        {R"({"op":"follow","seat":1,"hands":[[8],[12]],"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"field \"hands\" must hold exactly three hands, not 2"})"},
        {R"({"op":"follow","seat":1,"hands":[[8],[12],[16],[]],"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"field \"hands\" must hold exactly three hands, not 4"})"},
        {R"({"op":"follow","seat":1,"hands":{},"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"field \"hands\" must be a list of three hands"})"},
        {R"({"op":"follow","seat":1,"hands":[[8],7,[16]],"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"field \"hands[1]\" must be a list of card codes"})"},
        {R"({"op":"follow","seat":1,"hands":[[8],[12,12],[16]],"boss":0,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"card 12 appears twice in \"hands[1]\""})"},
        {R"({"op":"follow","seat":1,)" + hands + R"(,"last":{"seat":0,"cards":[4]}})",
         R"({"error":"missing field \"boss\""})"},
        {R"({"op":"follow","seat":1,)" + hands + R"(,"boss":0,"last":{"seat":0,"cards":[4]},"time":1.5})",
         R"({"error":"field \"time\" must be an integer"})"},
        {R"({"op":"follow","seat":1,)" + hands +
             R"(,"boss":0,"last":{"seat":0,"cards":[4]},"time":9223372036854775808})",
         R"({"error":"field \"time\" is outside the 64-bit integer range"})"},
        {R"({"op":"answer","hand":[8],"last":{"seat":0,"cards":[4]},"urgency":true})",
         R"({"error":"field \"urgency\" must be an integer"})"},
    });
}

TEST(ConsoleProtocol, FieldsAnOpDoesNotUseAreIgnored) {
    // Ignored means not even checked for type: a cards field holding a string would be an error
    // for classify but does not matter to value. The line must still be valid JSON without
    // repeated names.
    expectResponses({
        {R"({"op":"value","code":4,"cards":"junk","time":"x","kind":[]})", R"({"value":4})"},
        {R"({"comment":{"a":[1,2]},"op":"classify","cards":[53,52]})", R"({"type":11,"value":0})"},
    });
}

// The order of these cases matters. The second request uses card 5 again after a failure over that
// same card, and it has no id, so a card mark or an id left over from the first would show in its
// answer.
TEST(ConsoleProtocol, RequestsAreIndependent) {
    // A failed request leaves nothing behind for the next one.
    expectResponses({
        {R"({"op":"classify","cards":[5,5],"id":1})", R"({"id":1,"error":"card 5 appears twice in \"cards\""})"},
        {R"({"op":"classify","cards":[5,4]})", R"({"type":2,"value":4})"},
        {R"({"op":"nope","id":{"deep":[1]}})", R"({"id":{"deep":[1]},"error":"unknown op \"nope\""})"},
        {R"({"op":"value","code":53})", R"({"value":17})"},
    });
}

}  // namespace
