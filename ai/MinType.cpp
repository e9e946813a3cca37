// The lead choice of a computer seat over its analysed hand: the lowest combination, bombs
// kept back, unless the opponent it watches is down to one or two cards.

#include "ai/Search.h"

namespace {

// 1 or 2 when the watched opponent is that close to going out, else 0.
int alarmOf(const Person* up, const Person* down, int boss) {
    const int upId = ai::seatId(up);
    const int downId = ai::seatId(down);
    if (downId == boss || (upId != boss && downId != boss)) {
        const int n = ai::seatCount(down);
        return n == 1 || n == 2 ? n : 0;
    }
    // A farmer whose partner plays next watches the landlord before it, but only for two
    // cards: with one card the landlord is answered by the partner's lead anyway.
    return ai::seatCount(up) == 2 ? 2 : 0;
}

struct Choice {
    int type = -1;
    int index = 0;
    int minCode = 55;  // above every card code
    bool pairTop = false;

    void scan(const ComboList& list, int listType) {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i][0] < minCode) {
                type = listType;
                index = i;
                minCode = list[i][0];
            }
        }
    }

    FixedList<int, 3> result() const {
        FixedList<int, 3> out{type, index};
        if (pairTop) out.push_back(1);
        return out;
    }
};

}  // namespace

FixedList<int, 3> getMinType(const AnalyzePoke& analysis, const Person* up, const Person* down, int boss) {
    const int alarm = alarmOf(up, down, boss);
    Choice c;
    c.scan(analysis.sanshun(), HandType::TripleStraight);
    c.scan(analysis.shuangshun(), HandType::PairStraight);
    c.scan(analysis.danshun(), HandType::Straight);
    c.scan(analysis.sanzhang(), HandType::Triple);

    if (alarm == 2) {
        if (c.type != -1) return c.result();
        const int cards = analysis.hand() ? analysis.hand()->size() : 0;
        if (analysis.danpai().empty() && cards == 2) {
            c.type = analysis.duipai().empty() ? HandType::Bomb : HandType::Pair;
            return c.result();
        }
        if (!analysis.duipai().empty()) {
            // Lead a single, never a pair: the higher card of the lowest pair when that pair
            // is lower than every single.
            c.type = HandType::Single;
            if (!analysis.danpai().empty() && analysis.danpai()[0][0] > analysis.duipai()[0][0]) {
                c.index = analysis.danpai().size();
                c.pairTop = true;
                c.minCode = analysis.duipai()[0][0];
            }
        }
    } else {
        c.scan(analysis.duipai(), HandType::Pair);
    }

    if (alarm == 1) {
        if (c.type == -1 && !analysis.danpai().empty()) {
            c.type = HandType::Single;
            c.index = analysis.danpai().size() - 1;
        }
        return c.result();
    }
    c.scan(analysis.danpai(), HandType::Single);
    return c.result();
}
