// Leads: the computer seat's lead choice and the two leads suggested to the human.

#include <gtest/gtest.h>

#include "AiTestUtil.h"
#include "rules/AnalyzePoke.h"

using aitest::text;
using testkit::hand;

namespace {

// The leading seat is seat 1; seat 0 plays before it, seat 2 after it.
constexpr int kSelf = 1;
constexpr int kUp = 0;
constexpr int kDown = 2;

struct LeadCase {
    const char* hand;
    int boss;
    int upCards;
    int downCards;
    const char* expected;
};

std::string computerLead(const LeadCase& c) {
    testkit::Seats seats;
    seats.hands[kUp] = testkit::filler(c.upCards);
    seats.hands[kDown] = testkit::filler(c.downCards);
    seats.hands[kSelf] = hand(c.hand);
    const PokeList& h = seats.hands[kSelf];
    return text(AIUtil::outCardByItsself(h.begin(), h.end(), seats.up(kSelf), seats.down(kSelf), c.boss));
}

}  // namespace

TEST(AiComputerLead, PlaysTheLowestCombinationOrReactsToTheWatchedOpponent) {
    const LeadCase cases[] = {
        // No alarm: the combination with the lowest top card, bombs never counted.
        {"3 5 5 9 9 9 K", kSelf, 10, 10, "3"},
        {"5 5 5 9 9 K", kSelf, 10, 10, "9 9 5 5 5"},     // pair of a queen or lower as kicker
        {"5 5 5 K K 9", kSelf, 10, 10, "9 5 5 5"},       // pair king or higher: the single
        {"5 5 5 K K", kSelf, 10, 10, "5 5 5 K K"},       // ...or that pair, after the triple
        {"5 5 5 9 9 9 J J", kSelf, 10, 10, "J J 5 5 5"},
        {"5 5 9 9 9 K", kSelf, 10, 10, "5 5"},
        {"3 4 5 6 7 J", kSelf, 10, 10, "7 6 5 4 3"},     // the straight's top code is below J
        {"8 8 8 9 9 9 3 4", kSelf, 10, 10, "3"},
        {"3 3 3 4 4 4 9 J 6 6 7 7", kSelf, 10, 10, "J 9 4 4 4 3 3 3"},  // single wings first
        {"3 3 3 4 4 4 5 5 5 9 J J", kSelf, 10, 10, "5 5 5 4 4 4 3 3 3 9 J J"},
        {"3 3 3 4 4 4 5 5 5 9 9 J J", kSelf, 10, 10, "5 5 5 4 4 4 3 3 3 9 9 J"},
        {"3 3 3 4 4 4 5 5 5 K", kSelf, 10, 10, "5 5 5 4 4 4 3 3 3"},  // too few wings
        {"9 9 9 9", kSelf, 10, 10, "9 9 9 9"},
        {"9 9 9 9 bj sj", kSelf, 10, 10, "9 9 9 9"},
        {"bj sj", kSelf, 10, 10, "bj sj"},
        // Alarm 1: the watched opponent (the next seat) holds one card.
        {"4 8 K", kSelf, 10, 1, "K"},
        {"4 8 Q Q", kSelf, 10, 1, "Q Q"},
        {"6 6 6 9 9 9 9", kSelf, 10, 1, "6 6 6"},
        {"9 9 9 9 bj sj", kSelf, 10, 1, "9 9 9 9"},      // only bombs: the lowest
        // Alarm 2: runs and triples first, else a single, a pair only as the last two cards.
        {"4 8 Q Q", kSelf, 10, 2, "4"},
        {"4 8 K", kSelf, 10, 2, "4"},
        {"9 K 5 5", kSelf, 10, 2, "5"},
        {"Q Q", kSelf, 10, 2, "Q Q"},
        {"sj bj", kSelf, 10, 2, "bj sj"},
        {"Q Q K K", kSelf, 10, 2, "K"},
        {"7 7 7 3 4", kSelf, 10, 2, "7 7 7 3"},
        // A watched seat with no cards raises no alarm.
        {"4 8 K", kSelf, 10, 0, "4"},
        // A farmer whose partner plays next watches the landlord before it, for two cards only.
        {"4 8 K", kUp, 1, 10, "4"},
        {"5 5 9 K", kUp, 1, 10, "5 5"},
        {"5 5 9 K", kUp, 2, 10, "5"},
        // A farmer before the landlord watches the landlord.
        {"4 8 K", kDown, 10, 1, "K"},
        {"4 8 K", kDown, 1, 10, "4"},
    };
    for (const LeadCase& c : cases) {
        EXPECT_EQ(computerLead(c), c.expected) << c.hand << " boss " << c.boss << " up " << c.upCards
                                               << " down " << c.downCards;
    }
}

TEST(AiComputerLead, HigherCardOfTheLowestPairIsThatPairsTopCode) {
    // Under alarm 2 the seat breaks its lowest pair and leads the pair's higher card.
    testkit::Seats seats;
    seats.hands[kDown] = testkit::filler(2);
    seats.hands[kSelf] = hand("9 K 5 5");
    const PokeList& h = seats.hands[kSelf];
    AnalyzePoke a;
    PokeList copy = h;
    a.setPokes(&copy);
    const FixedList<int, 3> choice = getMinType(a, seats.up(kSelf), seats.down(kSelf), kSelf);
    ASSERT_EQ(choice.size(), 3);
    EXPECT_EQ(choice[0], HandType::Single);
    EXPECT_EQ(choice[1], 2);  // the number of singles
    EXPECT_EQ(choice[2], 1);
    const PokeList lead = AIUtil::outCardByItsself(h.begin(), h.end(), seats.up(kSelf), seats.down(kSelf), kSelf);
    ASSERT_EQ(lead.size(), 1);
    EXPECT_EQ(lead[0], a.duipai()[0][0]);
}

TEST(AiComputerLead, ChoiceIndexesTheChosenList) {
    testkit::Seats seats;
    seats.hands[kDown] = testkit::filler(10);
    struct Case {
        const char* hand;
        int type;
        int index;
    } const cases[] = {
        {"3 5 5 9 9 9 K", HandType::Single, 0},
        {"5 6 7 8 9 J J K", HandType::Straight, 0},
        {"3 3 J 7 8 9 10", HandType::Pair, 0},
        {"K K K 3 3 3 4 4 4 5", HandType::TripleStraight, 0},
        {"9 9 9 9", -1, 0},
    };
    for (const Case& c : cases) {
        PokeList h = hand(c.hand);
        AnalyzePoke a;
        a.setPokes(&h);
        const FixedList<int, 3> choice = getMinType(a, seats.up(kSelf), seats.down(kSelf), kSelf);
        ASSERT_EQ(choice.size(), 2) << c.hand;
        EXPECT_EQ(choice[0], c.type) << c.hand;
        EXPECT_EQ(choice[1], c.index) << c.hand;
    }
}

TEST(AiComputerLead, NullNeighboursCountAsEmptySeats) {
    const PokeList h = hand("4 8 K");
    EXPECT_EQ(text(AIUtil::outCardByItsself(h.begin(), h.end(), nullptr, nullptr, 1)), "4");
}

struct HumanLeadCase {
    const char* hand;
    const char* hint;       // outCardByItsself(begin, end)
    const char* selection;  // outCardByItsselect
};

TEST(AiHumanLeads, HintAndSelectionLeads) {
    const HumanLeadCase cases[] = {
        // Small hands of three or more plays: the hint gets rid of the lowest triple or card.
        {"6 K K 2", "6", "K K"},
        {"5 5 5 9 9 K", "9 9 5 5 5", "9 9 5 5 5"},
        {"5 5 5 9 K", "9 5 5 5", "9 5 5 5"},
        // Fours with two: the bomb's cards, then the two singles or lowest pairs, lowest first.
        {"9 9 9 9 K 3", "3", "9 9 9 9 3 K"},
        {"9 9 9 9 K K 3 3", "9 9 9 9 3 3 K K", "9 9 9 9 3 3 K K"},
        {"9 9 9 9 K K 3 3 5 5", "3 3", "3 3"},            // ten cards: no four with two
        {"sj bj 3 8 K K", "3", "K K"},                           // the rocket is no four
        // Runs before triples, pairs and singles; a pair straight before a straight.
        {"3 3 4 4 5 5 9 10 J Q K", "5 5 4 4 3 3", "5 5 4 4 3 3"},
        {"9 10 J Q K 3 3 3", "K Q J 10 9", "K Q J 10 9"},
        {"8 8 8 K K 4", "K K 8 8 8", "K K 8 8 8"},
        {"8 8 8 K K A A 2", "K K 8 8 8", "K K 8 8 8"},
        {"8 8 A A", "8 8", "8 8"},
        {"8 A", "8", "8"},
        // Planes prefer pair wings.
        {"3 3 3 4 4 4 9 J 6 6 7 7", "7 7 6 6 4 4 4 3 3 3", "7 7 6 6 4 4 4 3 3 3"},
        {"3 3 3 4 4 4 9 J 6 6", "J 9 4 4 4 3 3 3", "J 9 4 4 4 3 3 3"},
        {"3 3 3 4 4 4 5 5 5 9 J J", "5 5 5 4 4 4 3 3 3 9 J J", "5 5 5 4 4 4 3 3 3 9 J J"},
        {"3 3 3 4 4 4 K", "4 4 4 3 3 3", "4 4 4 3 3 3"},
        // Nothing but bombs: the lowest.
        {"9 9 9 9", "9 9 9 9", "9 9 9 9"},
        {"bj sj 2 2 2 2", "2 2 2 2", "2 2 2 2"},
    };
    for (const HumanLeadCase& c : cases) {
        const PokeList h = hand(c.hand);
        EXPECT_EQ(text(AIUtil::outCardByItsself(h.begin(), h.end())), c.hint) << c.hand;
        EXPECT_EQ(text(AIUtil::outCardByItsselect(h.begin(), h.end())), c.selection) << c.hand;
    }
}

TEST(AiHumanLeads, FourWithTwoKeepsHandOrderWithinEachPart) {
    const PokeList h = hand("9 9 9 9 K 3");
    const PokeList lead = AIUtil::outCardByItsselect(h.begin(), h.end());
    const PokeList expected{27, 26, 25, 24, 0, 40};  // the four nines, the three, the king
    EXPECT_EQ(lead, expected);
}

TEST(AiLeads, EmptyHandGivesEmptyLead) {
    const PokeList none;
    testkit::Seats seats;
    EXPECT_TRUE(AIUtil::outCardByItsself(none.begin(), none.end(), seats.up(1), seats.down(1), 1).empty());
    EXPECT_TRUE(AIUtil::outCardByItsself(none.begin(), none.end()).empty());
    EXPECT_TRUE(AIUtil::outCardByItsselect(none.begin(), none.end()).empty());
}

TEST(AiLeads, LeaveTheCallersHandUnchanged) {
    const PokeList original = testkit::cards("3 9 K 5 5 9 9");  // not in hand order
    PokeList h = original;
    testkit::Seats seats;
    (void)AIUtil::outCardByItsself(h.begin(), h.end(), seats.up(1), seats.down(1), 1);
    (void)AIUtil::outCardByItsself(h.begin(), h.end());
    (void)AIUtil::outCardByItsselect(h.begin(), h.end());
    EXPECT_EQ(h, original);
}
