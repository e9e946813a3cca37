// The seat's view: what it holds, what follows from the history, and the errors of views that
// no game could give.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Scripted.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/SeatView.h"

namespace {

using hard::SeatView;

// The view has no way to name another seat's cards: no accessor takes a seat and gives
// cards, no member holds the hands, and it cannot be made from the whole game. The hard
// player's decision takes a view and nothing that holds the hands.
template <typename V>
concept HandBySeat = requires(const V& v) { v.hand(1); };
template <typename V>
concept HasHands = requires(const V& v) { v.hands; };
template <typename V>
concept HasSeats = requires(const V& v) { v.seats; };
template <typename V>
concept HasPokes = requires(const V& v) { v.pokes; };
template <typename V>
concept UnseenBySeat = requires(const V& v) { v.unseen(1); };
static_assert(!HandBySeat<SeatView> && !HasHands<SeatView> && !HasSeats<SeatView> && !HasPokes<SeatView> &&
              !UnseenBySeat<SeatView>);
static_assert(!std::is_constructible_v<SeatView, const hard::Game&>);
static_assert(!std::is_convertible_v<const hard::Game&, SeatView>);
static_assert(std::is_invocable_v<decltype(hard::decidePlay)&, const SeatView&, uint64_t, const hard::Budget&>);
static_assert(!std::is_invocable_v<decltype(hard::decidePlay)&, const hard::Game&, uint64_t, const hard::Budget&>);
// The concepts do detect such access where it exists.
static_assert(HasHands<hard::Game>);

TEST(SeatView, FollowsTheHistory) {
    PokeList bottom;
    const hard::Game g = hardtest::rocketEndGame(&bottom);
    const SeatView v = g.viewFor(1, bottom);
    EXPECT_EQ(v.check(), "");
    EXPECT_EQ(v.count(0), 1);
    EXPECT_EQ(v.count(1), 4);
    EXPECT_EQ(v.count(2), 1);
    EXPECT_EQ(v.multiple(), 2);  // one bomb
    ASSERT_NE(v.toBeat(), nullptr);
    EXPECT_EQ(v.toBeat()->pokes, (PokeList{51}));
    EXPECT_EQ(v.toBeat()->personID, 0);
    EXPECT_EQ(v.unseen(), (hard::CardSet{47, 46}));
    EXPECT_EQ(v.landlordPlays(), 3);
    EXPECT_TRUE(v.farmersPlayed());
}

TEST(SeatView, BottomCardsStayWithTheLandlord) {
    PokeList bottom;
    hard::Game g = hardtest::seededGame(5, 2, &bottom);
    g.apply(hard::normalPlay(g));  // the landlord leads
    const SeatView v = g.viewFor(0, bottom);
    ASSERT_EQ(v.check(), "");
    ASSERT_NE(v.toBeat(), nullptr);
    EXPECT_EQ(v.count(2), 20 - v.toBeat()->pokes.size());
    const PokeList known = v.landlordKnown();
    for (int c : known) {
        bool inBottom = false;
        for (int b : bottom) inBottom = inBottom || b == c;
        EXPECT_TRUE(inBottom);
        for (int u : v.unseen()) EXPECT_NE(u, c);
    }
    EXPECT_EQ(v.unseen().size() + known.size(), v.count(1) + v.count(2));
}

// Views no game can give, each with the line that says what is wrong.
TEST(SeatView, BadViewsAreRefused) {
    struct Case {
        const char* name;
        SeatView view;
        const char* error;
    };
    auto fresh = [](int seat, int landlord, PokeList hand) { return SeatView(seat, landlord, hand); };
    PokeList seventeen;
    for (int c = 0; c < 17; ++c) seventeen.push_back(c);
    PokeList twenty = seventeen;
    for (int c = 17; c < 20; ++c) twenty.push_back(c);

    std::vector<Case> cases;
    cases.push_back({"seat", fresh(3, 0, seventeen), "seat must be 0, 1 or 2"});
    cases.push_back({"landlord", fresh(0, -1, seventeen), "landlord must be 0, 1 or 2"});
    {
        PokeList h = seventeen;
        h[3] = 60;
        cases.push_back({"code", fresh(1, 0, h), "card 60 in the hand is not a card code"});
    }
    {
        SeatView v = fresh(1, 0, seventeen);
        v.addPlay(0, {5});
        cases.push_back({"twice", v, "card 5 is seen twice"});
    }
    {
        SeatView v = fresh(1, 0, seventeen);
        v.addPlay(2, {50});
        cases.push_back({"turn", v, "seat 2 moves out of turn"});
    }
    {
        SeatView v = fresh(1, 0, seventeen);
        v.addPass(0);
        cases.push_back({"free pass", v, "passes on a free lead"});
    }
    {
        SeatView v = fresh(1, 0, seventeen);
        v.addPlay(0, {50, 20});
        cases.push_back({"not a play", v, "is not a play"});
    }
    {
        SeatView v = fresh(2, 0, seventeen);
        v.addPlay(0, {50});
        v.addPlay(1, {40});
        cases.push_back({"weaker", v, "does not beat"});
    }
    cases.push_back({"to move", fresh(1, 0, seventeen), "seat 0 is to move, not seat 1"});
    cases.push_back({"size", fresh(0, 0, seventeen), "the hand has 17 cards"});
    {
        SeatView v = fresh(2, 0, seventeen);
        v.addPlay(0, {50});
        v.addPlay(1, {53});
        const int b[3] = {53, 40, 41};
        v.showBottom(b);
        cases.push_back({"bottom", v, "bottom card 53 is held or laid by seat 1"});
    }
    {
        SeatView v = fresh(0, 0, twenty);
        const int b[3] = {40, 41, 42};
        v.showBottom(b);
        cases.push_back({"bottom missing", v, "is neither in the landlord's hand nor laid"});
    }
    {
        PokeList one{3};
        SeatView v = fresh(0, 1, one);
        PokeList big;  // a 12-card straight, then too little left to go on
        for (int r = 0; r < 12; ++r) big.push_back(4 * r + 1);
        v.addPlay(1, big);
        v.addPass(2);
        cases.push_back({"counts", v, "the hand has 1 cards, the history leaves seat 0 with 17"});
    }
    for (const Case& c : cases) {
        const std::string e = c.view.check();
        EXPECT_NE(e.find(c.error), std::string::npos) << c.name << ": got \"" << e << "\"";
    }
}

}  // namespace
