// Ops over the card rules: values, hand order, classification, comparison, analysis.

#include <array>

#include "apps/ddz-engine/Ops.h"
#include "rules/AIUtil.h"
#include "rules/AnalyzePoke.h"

namespace console {
namespace {

void value(Request& req, Reply& reply) {
    int code = 0;
    // cardCode lets only 0..53 through, so getPokeValue is never asked about another code.
    if (!req.cardCode("code", code)) return;
    reply.integer("value", AIUtil::getPokeValue(code));
}

void sort(Request& req, Reply& reply) {
    PokeList cards;
    // The sorting happens inside Request::hand; the op just writes back the list it got.
    if (!req.hand("cards", cards)) return;
    reply.cards("cards", cards);
}

void classify(Request& req, Reply& reply) {
    PokeList cards;
    // Read with cards, not hand, so getPokeType gets the codes in the order the request lists
    // them.
    if (!req.cards("cards", cards)) return;
    const int type = AIUtil::getPokeType(cards.begin(), cards.end());
    reply.integer("type", type);
    reply.integer("value", AIUtil::getPokeTypeValue(cards, type));
}

void compare(Request& req, Reply& reply) {
    Card play;
    Card beat;
    // Only the card lists are filled in: the request gives no seat for either side.
    if (!req.cards("play", play.pokes) || !req.cards("beat", beat.pokes)) return;
    reply.boolean("beats", AIUtil::compare(&play, &beat));
}

void analyze(Request& req, Reply& reply) {
    PokeList hand;
    int kind = 0;
    bool hasKind = false;
    if (!req.hand("hand", hand) || !req.optionalInt32("kind", kind, hasKind)) return;
    AnalyzePoke analysis;
    // A missing or null kind selects the overload without one, so no number has to stand for the
    // default.
    if (hasKind)
        analysis.setPokes(&hand, kind);
    else
        analysis.setPokes(&hand);
    reply.combos("bombs", analysis.zhadan());
    reply.combos("tripleStraights", analysis.sanshun());
    reply.combos("pairStraights", analysis.shuangshun());
    reply.combos("triples", analysis.sanzhang());
    reply.combos("straights", analysis.danshun());
    reply.combos("pairs", analysis.duipai());
    reply.combos("singles", analysis.danpai());
    reply.integer("twos", analysis.getCount2());
    reply.integer("jokers", analysis.getCountWang());
    reply.integer("remain", analysis.remainCount());
}

void lastTypeEq(Request& req, Reply& reply) {
    PokeList hand;
    int type = 0;
    if (!req.hand("hand", hand) || !req.int32("type", type)) return;
    AnalyzePoke analysis;
    // hand is passed by address and declared before the analysis, so it is destroyed after it.
    analysis.setPokes(&hand);
    reply.boolean("eq", analysis.lastCardTypeEq(type));
}

// findOp searches this table before the player and hard tables, so a name used twice would resolve
// to the one here.
constexpr std::array kOps{
    Op{"value", value},       Op{"sort", sort},       Op{"classify", classify},
    Op{"compare", compare},   Op{"analyze", analyze}, Op{"lastTypeEq", lastTypeEq},
};

}  // namespace

std::span<const Op> rulesOps() { return kOps; }

}  // namespace console
