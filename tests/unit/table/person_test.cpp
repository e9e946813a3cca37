// The seat operations: the human's play and its validation, the computer play, and the
// selection helpers, with a recording hand display.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "table/Person.h"
#include "rules/AIUtil.h"
#include "table/HandView.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"

using testkit::hand;
using testkit::ranks;

namespace {

// Checks the operations of one seat without a table: the human's play and its validation, the
// hints and slides that change the selection, and the computer's play. The fixture holds the three
// seats with their hands and an array of selection flags, indexed by position in the hand. A test
// gives a hand, picks cards from it and calls the seat, then reads back the hand, the flags and
// the moves. RecordingView notes each raise and lowering as text and adds "at once" when it is not
// animated.
struct RecordingView : HandView {
    std::vector<std::string> moves;
    void raiseCard(int pos, bool animated) override { moves.push_back("up " + std::to_string(pos) + (animated ? "" : " at once")); }
    void lowerCard(int pos, bool animated) override {
        moves.push_back("down " + std::to_string(pos) + (animated ? "" : " at once"));
    }
    void painChuPai(const bool*) override { moves.push_back("painChuPai"); }
};

struct SeatFixture : ::testing::Test {
    testkit::BasicSeats<TablePerson> seats;
    // One flag per hand position, enough for the landlord's 17 + 3 cards.
    bool flags[20] = {};
    RecordingView view;
    // Refers into seats, which must therefore stay declared above it.
    TablePerson& human = seats.seat[0];

    void give(const std::string& cards) { seats.hands[0] = hand(cards); }
    // Selects the cards written, by their position in the hand.
    void pick(const std::string& cards) {
        // Looks the position up in the current hand, so give has to come before pick.
        for (int code : testkit::cards(cards)) flags[human.cardIndexFromeValue(code)] = true;
    }
    // Matches flags to the hand as it is now. Once a play has removed cards the positions shift,
    // so the play test reads this only after a refusal.
    std::string selected() const {
        PokeList out;
        for (int i = 0; i < seats.hands[0].size(); ++i)
            if (flags[i]) out.push_back(seats.hands[0][i]);
        return ranks(out);
    }
    static Card play(int seat, const std::string& cards) {
        Card c;
        c.setPokes(hand(cards));
        c.setPersonID(seat);
        return c;
    }
};

TEST_F(SeatFixture, EmptySelectionIsNoPlay) {
    give("3 5 7 9");
    const Card single = play(1, "4");
    // The cast gives both list elements the same pointer type, without which the list's type could
    // not be deduced.
    for (const Card* toBeat : {static_cast<const Card*>(nullptr), &single}) {
        EXPECT_EQ(human.chupai(toBeat, flags, &view), nullptr);
        EXPECT_FALSE(human.enableChupai(toBeat, flags));
    }
    EXPECT_EQ(seats.hands[0].size(), 4);
    EXPECT_TRUE(view.moves.empty());
}

struct PlayCase {
    const char* hand;
    const char* selection;
    const char* toBeat;  // empty: a free lead
    bool accepted;
    const char* handAfter;
};

TEST_F(SeatFixture, PlaysAreValidatedAgainstThePlayToBeat) {
    const PlayCase cases[] = {
        {"3 4 5 6 7 K", "3 4 5 6 7", "4 5 6 7 8", false, "K 7 6 5 4 3"},
        {"4 5 6 7 8 K", "4 5 6 7 8", "3 4 5 6 7", true, "K"},
        {"3 4 5 6 7 8 9", "4 5 6 7 8 9", "3 4 5 6 7", false, "9 8 7 6 5 4 3"},
        {"9 sj bj", "sj bj", "2 2 2 2", true, "9"},
        {"9 sj bj", "sj bj", "3 3 4 4 5 5", true, "9"},
        {"3 9 Q", "3 9", "", false, "Q 9 3"},
        {"3 3 9 Q", "3 3", "", true, "Q 9"},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " / " + c.selection + " vs " + c.toBeat);
        // The fixture is shared by all cases of this loop, so the flags of the last one must go
        // first.
        for (bool& f : flags) f = false;
        give(c.hand);
        pick(c.selection);
        const Card toBeat = play(2, c.toBeat);
        const Card* beat = *c.toBeat ? &toBeat : nullptr;
        // Asked before the play, because an accepted chupai takes the cards out of the hand. The
        // query itself must change nothing, or the play after it would fail.
        EXPECT_EQ(human.enableChupai(beat, flags), c.accepted);
        Card* laid = human.chupai(beat, flags, &view);
        EXPECT_EQ(laid != nullptr, c.accepted);
        EXPECT_EQ(ranks(seats.hands[0]), c.handAfter);
        if (laid) {
            // The result points at the seat's own card, so the caller has nothing to free.
            EXPECT_EQ(laid, &human.card);
            EXPECT_EQ(laid->personID, 0);
        } else {
            EXPECT_TRUE(human.card.pokes.empty());
            EXPECT_EQ(selected(), ranks(hand(c.selection)));  // the selection stays
        }
    }
}

TEST_F(SeatFixture, NoBigCardIsFalseAgainstTheSeatsOwnPlay) {
    give("3 4");
    const Card own = play(0, "2");
    const Card other = play(1, "2");
    // Neither 3 nor 4 beats a 2, yet the answer is false for the seat's own play: it holds only
    // against a play of another seat. With nothing to beat it is false as well.
    EXPECT_FALSE(human.noBigCard(&own));
    EXPECT_TRUE(human.noBigCard(&other));
    EXPECT_FALSE(human.noBigCard(nullptr));
}

TEST_F(SeatFixture, HintSelectsTheSameCardsTwiceAndResetsAtOnce) {
    give("3 3 5 8 8 8 J Q K");
    // The threes are too low, so only two of the eights can answer this pair.
    const Card pair = play(1, "4 4");
    ASSERT_TRUE(human.tiShiAI(&view, flags, &pair, 1));
    const std::string first = selected();
    EXPECT_FALSE(first.empty());
    // Leaves only the moves of the second press on record.
    view.moves.clear();
    ASSERT_TRUE(human.tiShiAI(&view, flags, &pair, 1));
    EXPECT_EQ(selected(), first);
    // The second press first drops the old selection without a move, then raises again.
    ASSERT_FALSE(view.moves.empty());
    EXPECT_NE(view.moves.front().find("at once"), std::string::npos);
    EXPECT_EQ(view.moves.back().find("at once"), std::string::npos);
}

TEST_F(SeatFixture, HintFindsNothingAgainstAnUnbeatablePlay) {
    give("3 4 5");
    const Card two = play(1, "2");
    EXPECT_FALSE(human.tiShiAI(&view, flags, &two, 1));
    EXPECT_EQ(selected(), "");
}

TEST_F(SeatFixture, SlideOverASelectedCardTogglesTheRange) {
    give("3 4 5 6 7 9 J");
    pick("5");
    // The range covers the selected 5, so each card in it flips: the 5 goes down, while the 4 and
    // 6 come up.
    const PokeList range = testkit::cards("4 5 6");
    EXPECT_TRUE(human.tiShiAI2(&view, flags, nullptr, 0, range.begin(), range.end()));
    EXPECT_EQ(selected(), "6 4");
}

TEST_F(SeatFixture, SlideWhileLeadingTakesTheComputersChoiceOnlyIfItIsSeveralCards) {
    give("3 4 5 6 7 9 J");
    const PokeList run = testkit::cards("3 4 5 6 7");
    EXPECT_TRUE(human.tiShiAI2(&view, flags, nullptr, 0, run.begin(), run.end()));
    EXPECT_EQ(selected(), "7 6 5 4 3");

    // A selection left over from the first slide would turn the second one into a toggle.
    for (bool& f : flags) f = false;
    const PokeList apart = testkit::cards("9 J");
    EXPECT_FALSE(human.tiShiAI2(&view, flags, nullptr, 0, apart.begin(), apart.end()));
    EXPECT_EQ(selected(), "J 9");  // exactly the cards passed
}

TEST_F(SeatFixture, TappingASecondCardCompletesAStraight) {
    give("3 4 5 6 7 9 9 K");
    pick("3 7");
    // The two picked cards are the ends of a five-card run, and the call adds the 4, 5 and 6
    // between them.
    human.tiShiPoker(&view, flags, nullptr);
    EXPECT_EQ(selected(), "7 6 5 4 3");
}

TEST_F(SeatFixture, ReselectLowersEverySelectedCard) {
    give("3 4 5 6");
    pick("4 6");
    human.chongChu(&view, flags);
    EXPECT_EQ(selected(), "");
    // One move for each selected card; the two that were not selected are left alone.
    EXPECT_EQ(view.moves.size(), 2u);
}

TEST_F(SeatFixture, ComputerPlayLeavesTheHandInOrder) {
    // All three hands are filled because the computer's play is given the whole array of seats.
    seats.hands[1] = hand("3 3 3 4 9 9 K");
    seats.hands[0] = hand("5 6 7 8 10 J Q");
    seats.hands[2] = hand("5 6 7 8 10 J Q");
    TablePerson& computer = seats.seat[1];
    Card* lead = computer.chupaiAI(nullptr, 1, seats.seat);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->personID, 1);
    // Built from the cards actually laid, so the test does not depend on which lead is chosen. It
    // is done before the second call, which leaves the seat's card empty.
    PokeList rest;
    for (int code : hand("3 3 3 4 9 9 K"))
        if (std::find(lead->pokes.begin(), lead->pokes.end(), code) == lead->pokes.end()) rest.push_back(code);
    EXPECT_EQ(seats.hands[1], rest);

    const Card rocket = play(0, "sj bj");
    // Nothing beats a rocket, so the seat passes: no card is returned and the hand stays as the
    // lead left it.
    EXPECT_EQ(computer.chupaiAI(&rocket, 1, seats.seat), nullptr);
    EXPECT_TRUE(computer.card.pokes.empty());
    EXPECT_EQ(seats.hands[1], rest);
}

}  // namespace
