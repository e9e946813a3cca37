// A behaviour signature of the computer players and hint searches: a hash of every decision
// over a fixed set of seeded games. It changes whenever any choice changes, so that drift is
// caught; when a change of behaviour is intended, update kSignature to the value reported.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Clock.h"
#include "testkit/AiPlayout.h"

namespace {

constexpr uint64_t kSignature = 0xc26521235386f645ULL;
constexpr int kGames = 200;

struct Fnv {
    uint64_t h = 1469598103934665603ULL;
    void add(int v) {
        for (int i = 0; i < 4; ++i) {
            h ^= static_cast<uint64_t>((v >> (8 * i)) & 0xff);
            h *= 1099511628211ULL;
        }
    }
    void add(const PokeList& cards) {
        add(cards.size());
        for (int c : cards) add(c);
    }
};

// The human's searches at the same position, as if the seat were the human's.
void addHints(Fnv& f, const testkit::AiTurn& t) {
    const int* b = t.hand.begin();
    const int* e = t.hand.end();
    if (!t.toBeat) {
        f.add(AIUtil::outCardByItsself(b, e));
        f.add(AIUtil::outCardByItsselect(b, e));
        if (t.hand.size() >= 2) f.add(AIUtil::getDanShunPoker(nullptr, b, e, t.hand[t.hand.size() - 1], t.hand[t.hand.size() / 2]));
        return;
    }
    f.add(AIUtil::findBigThanCardSimple2(t.toBeat, b, e));
    f.add(AIUtil::findStraightSimple(t.toBeat, b, e));
    f.add(AIUtil::findThreePlusTwo(t.toBeat, b, e));
    f.add(AIUtil::noBigCard(t.toBeat, b, e));
    f.add(AIUtil::findPairsOrSingle(t.toBeat, b, e));
    f.add(AIUtil::getTiShiPoker(t.toBeat, b, e, t.hand[t.hand.size() - 1]));
    if (t.hand.size() >= 2) f.add(AIUtil::getDanShunPoker(t.toBeat, b, e, t.hand[t.hand.size() - 1], t.hand[t.hand.size() - 2]));
}

}  // namespace

TEST(AiGoldenBehaviour, SignatureOverSeededGames) {
    engine::VirtualClock clock;
    engine::ScopedGameClock scoped(clock);
    Fnv f;
    for (int seed = 1; seed <= kGames; ++seed) {
        clock.set(engine::TimePoint::fromSeconds(1766448000 + 1000 * seed));
        const int winner = testkit::playOut(
            static_cast<uint64_t>(seed), seed % 3, [&](int) { clock.advance(engine::Duration::seconds(2)); },
            [&](const testkit::AiTurn& t) {
                f.add(t.seat);
                f.add(t.laid);
                addHints(f, t);
            });
        ASSERT_GE(winner, 0) << "game " << seed << " did not end";
        f.add(winner);
    }
    EXPECT_EQ(f.h, kSignature) << "behaviour signature is now 0x" << std::hex << f.h;
}
