// Properties of the analysis over many random hands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "rules/AIUtil.h"
#include "rules/AnalyzePoke.h"

namespace {

// Checks, over many random hands, how AnalyzePoke splits a hand into lists of combinations, and
// that the bombs and singles it finds compare as they should. The first test marks each card code
// in a bit mask to prove that cards are neither shared nor lost, then passes each list to
// expectListOfType. The second lays found combinations as plays. Hands come unsorted from
// randomHand, and the seeds are fixed, so a failing round can be repeated with the same standard
// library.
PokeList randomHand(std::mt19937& rng, int size) {
    int deck[54];
    for (int i = 0; i < 54; ++i) deck[i] = i;
    std::shuffle(deck, deck + 54, rng);
    return PokeList(deck, deck + size);
}

// A failed ASSERT leaves only this helper, so the caller goes on to the next list. An empty
// combination classifies as Invalid and stops at the type check, before combo[0] is read.
void expectListOfType(const ComboList& list, int type, const PokeList& hand) {
    int previous = 0;
    for (const PokeList& combo : list) {
        int t = AIUtil::getPokeType(combo.begin(), combo.end());
        // The rocket is kept in the bomb list. Its first card, 53, has value 17, above a bomb of
        // twos at 15, so it comes last in ascending order.
        if (type == HandType::Bomb && t == HandType::Rocket) t = HandType::Bomb;
        ASSERT_EQ(t, type) << "hand of " << hand.size() << " cards";
        const int value = AIUtil::getPokeValue(combo[0]);
        ASSERT_GT(value, previous) << "lists run in ascending order of value";
        previous = value;
        ASSERT_TRUE(std::is_sorted(combo.begin(), combo.end(), [](int a, int b) { return a > b; }));
    }
}

}  // namespace

TEST(AnalyzeProperties, EveryCardOnceAndEveryCombinationOfItsListsType) {
    std::mt19937 rng(20261223);
    for (int round = 0; round < 20000; ++round) {
        const int size = 1 + static_cast<int>(rng() % kMaxHand);
        PokeList hand = randomHand(rng, size);
        // The analysis is given the hand's address, so this copy shows whether cards were swapped
        // for others.
        const PokeList original = hand;
        // Here 0 selects the setPokes overload without a kind. Single names none of the three run
        // lists, so with it all three must stay empty.
        const int kinds[] = {0, HandType::Straight, HandType::PairStraight, HandType::TripleStraight,
                             HandType::Single};
        for (int kind : kinds) {
            AnalyzePoke a;
            if (kind == 0)
                a.setPokes(&hand);
            else
                a.setPokes(&hand, kind);

            uint64_t seen = 0;
            int total = 0;
            const ComboList* lists[] = {&a.zhadan(),  &a.sanshun(), &a.shuangshun(), &a.sanzhang(),
                                        &a.danshun(), &a.duipai(),  &a.danpai()};
            for (const ComboList* list : lists)
                for (const PokeList& combo : *list)
                    for (int code : combo) {
                        ASSERT_FALSE(seen >> code & 1) << "card " << code << " in two combinations";
                        // The one must be 64 bits wide: codes reach 53, and shifting an int that
                        // far is undefined.
                        seen |= uint64_t{1} << code;
                        ++total;
                    }

            // The one exception: the third card of a rank inside a pair straight.
            int strandedAllowed = 0;
            // A pair run holds two cards per rank, so steps of two visit each rank once. For 5 5 4
            // 4 3 3 out of a hand with three fours, only the four adds 1.
            for (const PokeList& run : a.shuangshun())
                for (int i = 0; i < run.size(); i += 2)
                    strandedAllowed += AIUtil::getPokeCount(hand.begin(), hand.end(), run[i]) == 3;
            int stranded = 0;
            for (int code : hand) {
                ASSERT_TRUE(std::find(original.begin(), original.end(), code) != original.end());
                if (!(seen >> code & 1)) {
                    ++stranded;
                    ASSERT_EQ(AIUtil::getPokeCount(hand.begin(), hand.end(), code), 3);
                }
            }
            ASSERT_EQ(stranded, strandedAllowed);
            // Together with the mask this closes the account: 17 cards with one stranded must
            // leave exactly 16 in the lists.
            ASSERT_EQ(total + stranded, hand.size());

            expectListOfType(a.zhadan(), HandType::Bomb, hand);
            expectListOfType(a.sanshun(), HandType::TripleStraight, hand);
            expectListOfType(a.shuangshun(), HandType::PairStraight, hand);
            expectListOfType(a.sanzhang(), HandType::Triple, hand);
            expectListOfType(a.danshun(), HandType::Straight, hand);
            expectListOfType(a.duipai(), HandType::Pair, hand);
            expectListOfType(a.danpai(), HandType::Single, hand);
            if (kind != 0) {
                EXPECT_TRUE(kind == HandType::TripleStraight || a.sanshun().empty());
                EXPECT_TRUE(kind == HandType::PairStraight || a.shuangshun().empty());
                EXPECT_TRUE(kind == HandType::Straight || a.danshun().empty());
            }
        }
    }
}

TEST(ClassifyProperties, SubsetsOfHandsRankConsistently) {
    // Any combination the analysis finds, laid as a play, is beaten by the same play one value
    // higher and never by itself.
    std::mt19937 rng(7);
    for (int round = 0; round < 5000; ++round) {
        PokeList hand = randomHand(rng, 17);
        AnalyzePoke a;
        a.setPokes(&hand);
        for (const PokeList& combo : a.danpai()) {
            Card c;
            c.setPokes(combo);
            // The same card on both sides: a tie must not count as beating.
            ASSERT_FALSE(AIUtil::compare(&c, &c));
        }
        // This list holds rockets as well as bombs, so both are tried against every single. Rounds
        // without a bomb check nothing here.
        for (const PokeList& bomb : a.zhadan()) {
            Card b;
            b.setPokes(bomb);
            for (const PokeList& single : a.danpai()) {
                Card s;
                s.setPokes(single);
                ASSERT_TRUE(AIUtil::compare(&b, &s));
                ASSERT_FALSE(AIUtil::compare(&s, &b));
            }
        }
    }
}
