// The card rules: values, hand order, classification, ranking and comparison of plays.

#include "rules/AIUtil.h"

namespace {

constexpr int kSmallJoker = 52;
constexpr int kBigJoker = 53;
constexpr int kMaxCards = 54;  // a range never holds more cards than the deck

// Poke value by code, so that the hot loops below do no arithmetic or branching per card.
constexpr auto kValues = [] {
    struct Table {
        int v[54];
    } t{};
    for (int c = 0; c < 52; ++c) t.v[c] = c / 4 + 3;
    t.v[kSmallJoker] = 16;
    t.v[kBigJoker] = 17;
    return t;
}();

inline int value(int code) { return kValues.v[code]; }

// How many cards of each poke value the range holds (index = poke value, 3..17).
struct ValueCounts {
    int n[18] = {};
    explicit ValueCounts(const int* begin, const int* end) {
        for (const int* p = begin; p != end; ++p) ++n[value(*p)];
    }
    int of(int code) const { return n[value(code)]; }
};

// shunzi over every `step`-th card of the range, starting at the first.
bool shunziStrided(const int* begin, const int* end, int step) {
    if (begin == end) return false;
    int previous = value(*begin);
    if (previous >= 15) return false;
    for (const int* p = begin + step; p < end; p += step) {
        const int v = value(*p);
        if (v != previous - 1) return false;
        previous = v;
    }
    return true;
}

// Classification of the sets of six or more cards that are not a straight or a four with two.
int classifyLong(const int* begin, const int* end, const ValueCounts& counts) {
    const int n = static_cast<int>(end - begin);

    bool allTwo = true;
    bool allThree = true;
    for (const int* p = begin; p != end; ++p) {
        const int c = counts.of(*p);
        allTwo = allTwo && c == 2;
        allThree = allThree && c == 3;
    }
    if (allTwo && shunziStrided(begin, end, 2)) return HandType::PairStraight;
    if (allThree && shunziStrided(begin, end, 3)) return HandType::TripleStraight;

    if (n == 8) {
        int q = 0;
        int p = 0;
        for (const int* it = begin; it != end; ++it) {
            const int c = counts.of(*it);
            q += c == 4;
            p += c == 2;
        }
        if (q > 0 && q == p) return HandType::FourWithTwoPairs;
    }
    if (n < 8 || (n % 4 != 0 && n % 5 != 0)) return HandType::Invalid;

    // Planes: split the cards into triple cards, wing cards and pair cards. The fourth card
    // of a four of a kind is a wing; the quad counter runs over the whole walk.
    int triples[kMaxCards];
    int tripleCount = 0;
    int wings = 0;
    int pairCards = 0;
    int quadSeen = 0;
    for (const int* it = begin; it != end; ++it) {
        switch (counts.of(*it)) {
        case 4:
            if (++quadSeen % 4 == 0)
                ++wings;
            else if (tripleCount < kMaxCards)
                triples[tripleCount++] = *it;
            break;
        case 3:
            if (tripleCount < kMaxCards) triples[tripleCount++] = *it;
            break;
        case 1: ++wings; break;
        case 2: ++pairCards; break;
        default: break;
        }
    }
    const int t = tripleCount / 3;
    const bool singles = t == wings + pairCards;
    const bool pairs = !singles && tripleCount == 3 * (pairCards / 2) && n == tripleCount + pairCards;
    if (!singles && !pairs) return HandType::Invalid;

    int heads[kMaxCards];
    int headCount = 0;
    for (int i = 0; i < tripleCount; i += 3) heads[headCount++] = triples[i];
    AIUtil::sort(heads, heads + headCount);
    if (!AIUtil::shunzi(heads, heads + headCount)) return HandType::Invalid;
    return singles ? HandType::PlaneWithSingles : HandType::PlaneWithPairs;
}

}  // namespace

void AIUtil::sort(int* begin, int* end) {
    // Descending code order. An insertion sort gives the same list as any other sort of plain
    // integers and costs one pass over a hand that is already in order, which hands nearly
    // always are.
    for (int* i = begin + (begin != end); i < end; ++i) {
        const int code = *i;
        int* j = i;
        for (; j != begin && *(j - 1) < code; --j) *j = *(j - 1);
        *j = code;
    }
}

bool AIUtil::shunzi(const int* begin, const int* end) { return shunziStrided(begin, end, 1); }

int AIUtil::getPokeCount(const int* begin, const int* end, int code) {
    const int v = getPokeValue(code);
    int n = 0;
    for (const int* p = begin; p != end; ++p) n += getPokeValue(*p) == v;
    return n;
}

int AIUtil::getPokeType(const int* begin, const int* end) {
    const int n = static_cast<int>(end - begin);
    if (n <= 0 || n > kMaxCards) return HandType::Invalid;
    for (const int* p = begin; p != end; ++p)
        if (*p < 0 || *p > kBigJoker) return HandType::Invalid;

    switch (n) {
    case 1: return HandType::Single;
    case 2:
        if (begin[0] == kBigJoker && begin[1] == kSmallJoker) return HandType::Rocket;
        return value(begin[0]) == value(begin[1]) ? HandType::Pair : HandType::Invalid;
    case 3:
        return value(begin[0]) == value(begin[1]) && value(begin[1]) == value(begin[2])
                   ? HandType::Triple
                   : HandType::Invalid;
    default: break;
    }

    const ValueCounts counts(begin, end);
    if (n == 4) {
        if (counts.of(begin[0]) == 3 || counts.of(begin[1]) == 3) return HandType::TripleWithSingle;
        return counts.of(begin[0]) == 4 ? HandType::Bomb : HandType::Invalid;
    }
    if (n == 5) {
        bool three = false;
        bool two = false;
        for (const int* p = begin; p != end; ++p) {
            three = three || counts.of(*p) == 3;
            two = two || counts.of(*p) == 2;
        }
        if (three && two) return HandType::TripleWithPair;
    }
    if (shunzi(begin, end)) return HandType::Straight;
    if (n == 6) {
        int q = 0;
        int s = 0;
        int p = 0;
        for (const int* it = begin; it != end; ++it) {
            const int c = counts.of(*it);
            q += c == 4;
            s += c == 1;
            p += c == 2;
        }
        if (q > 0 && (s / 2 == q / 4 || p / 2 == q / 4)) return HandType::FourWithTwo;
    }
    if (n < 6) return HandType::Invalid;
    return classifyLong(begin, end, counts);
}

int AIUtil::getPokeTypeValue(const int* begin, const int* end, int type) {
    const int n = static_cast<int>(end - begin);
    if (n <= 0) return 0;
    auto sameRun = [&](int from, int length) {
        const int v = getPokeValue(begin[from]);
        for (int k = 1; k < length; ++k)
            if (getPokeValue(begin[from + k]) != v) return false;
        return true;
    };
    auto firstRunOf = [&](int length) {
        for (int i = 0; i + length <= n; ++i)
            if (sameRun(i, length)) return getPokeValue(begin[i]);
        return 0;
    };
    switch (type) {
    case HandType::Single:
    case HandType::Pair:
    case HandType::Triple:
    case HandType::Straight:
    case HandType::PairStraight:
    case HandType::TripleStraight:
    case HandType::Bomb: return getPokeValue(begin[0]);
    case HandType::TripleWithSingle:
    case HandType::TripleWithPair:
    case HandType::PlaneWithSingles:
    case HandType::PlaneWithPairs: return firstRunOf(3);
    case HandType::FourWithTwo:
    case HandType::FourWithTwoPairs: return firstRunOf(4);
    default: return 0;
    }
}

bool AIUtil::compare(const Card* lhs, const Card* rhs) {
    const int lhsType = lhs->getPokeType();
    const int rhsType = rhs->getPokeType();
    if (lhsType == rhsType) {
        if (lhs->pokes.size() != rhs->pokes.size()) return false;
        return lhs->getValue() > rhs->getValue();
    }
    if (lhsType == HandType::Rocket) return true;
    if (rhsType == HandType::Rocket) return false;
    return lhsType == HandType::Bomb;
}
