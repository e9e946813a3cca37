#pragma once
// Hand type codes. The numbers are fixed: the game flow, the animations and the voice lines
// switch on them, and the console reports them.

struct HandType {
    enum : int {
        Invalid = 0,
        Single = 1,
        Pair = 2,
        Triple = 3,
        TripleWithSingle = 4,
        Straight = 5,
        PairStraight = 6,
        TripleStraight = 7,
        PlaneWithSingles = 8,
        FourWithTwo = 9,
        Bomb = 10,
        Rocket = 11,
        // 12 is never produced.
        TripleWithPair = 13,
        PlaneWithPairs = 14,
        Spring = 15,  // no hand: the code the game flow uses to raise the multiple for a spring
        FourWithTwoPairs = 16,
    };
};
