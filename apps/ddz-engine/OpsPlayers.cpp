// Ops over the computer players and the hint searches.

#include <array>
#include <cstdint>
#include <optional>

#include "apps/ddz-engine/Ops.h"
#include "engine/core/Clock.h"
#include "ai/AIUtil.h"
#include "rules/AnalyzePoke.h"

namespace console {
namespace {

// The clock the bomb draws read while one request runs, when the request gives a time.
class RequestClock {
public:
    // Without a request time the virtual clock is built at second 0 but never installed, so the
    // draws keep reading whatever clock is otherwise in force.
    RequestClock(bool present, int64_t seconds)
        : m_clock(engine::TimePoint::fromSeconds(present ? representable(seconds) : 0)) {
        if (present) m_scope.emplace(m_clock);
    }

private:
    // The clock counts microseconds, so it holds about +-292,000 years of seconds. The draws
    // seed the generator with the second's low 32 bits only, so a time beyond that range is
    // replaced by the second with the same low 32 bits: the same draws, no overflow.
    static int64_t representable(int64_t seconds) {
        // 9223372036854 seconds, the most whose count of microseconds still fits an int64.
        constexpr int64_t kLimit = INT64_MAX / 1000000;
        if (seconds >= -kLimit && seconds <= kLimit) return seconds;
        // A time of 10000000000000 becomes 1316134912, which has the same low 32 bits; the signed
        // cast keeps the result within 2^31 of zero, far inside the limit.
        return static_cast<int32_t>(static_cast<uint32_t>(seconds));
    }

    // Declared before the scope that is built from it: members are destroyed in reverse order, so
    // the scope ends while its clock still exists.
    engine::VirtualClock m_clock;
    std::optional<engine::ScopedGameClock> m_scope;
};

bool handAndLast(Request& req, PokeList& hand, Card& last) {
    return req.hand("hand", hand) && req.play("last", last);
}

// The && chain stops at the first bad field, so the reported error belongs to the earliest one in
// this order: hand, up, down, boss.
bool handAndSeats(Request& req, PokeList& hand, SeatView& up, SeatView& down, int& boss) {
    return req.hand("hand", hand) && req.seat("up", up) && req.seat("down", down) &&
           req.int32("boss", boss);
}

void minType(Request& req, Reply& reply) {
    PokeList hand;
    SeatView up;
    SeatView down;
    int boss = 0;
    if (!handAndSeats(req, hand, up, down, boss)) return;
    AnalyzePoke analysis;
    analysis.setPokes(&hand);
    reply.ints("choice", getMinType(analysis, &up.person, &down.person, boss));
}

void lead(Request& req, Reply& reply) {
    PokeList hand;
    SeatView up;
    SeatView down;
    int boss = 0;
    if (!handAndSeats(req, hand, up, down, boss)) return;
    // The neighbours bring only an id and a card count: Request::seat fills their hands with codes
    // counted up from 0, so nothing in them tells which cards they really hold.
    reply.cards("play", AIUtil::outCardByItsself(hand.begin(), hand.end(), &up.person,
                                                 &down.person, boss));
}

void hintLead(Request& req, Reply& reply) {
    PokeList hand;
    if (!req.hand("hand", hand)) return;
    reply.cards("play", AIUtil::outCardByItsself(hand.begin(), hand.end()));
}

void selectLead(Request& req, Reply& reply) {
    PokeList hand;
    if (!req.hand("hand", hand)) return;
    reply.cards("play", AIUtil::outCardByItsselect(hand.begin(), hand.end()));
}

void follow(Request& req, Reply& reply) {
    int seat = 0;
    PokeList hands[3];
    int boss = 0;
    Card last;
    int64_t time = 0;
    bool hasTime = false;
    if (!req.int32("seat", seat)) return;
    // Checked before the other fields are read, since seat later indexes both hands and seats.
    if (seat < 0 || seat > 2) {
        req.fail("field \"seat\" must be a seat id 0..2");
        return;
    }
    // The limit of 3 makes the seat in last a valid index into seats, which is how last.personID
    // is used below.
    if (!req.hands("hands", hands) || !req.int32("boss", boss) || !req.play("last", last, 3) ||
        !req.optionalInt64("time", time, hasTime))
        return;
    // Seats by id, in turn order: seat s plays after (s + 2) % 3 and before (s + 1) % 3. The
    // play to beat is the owner's last play, as at the table.
    Person seats[3];
    // For s = 0 this links seat 2 as the one before and seat 1 as the one after.
    for (int s = 0; s < 3; ++s) {
        seats[s].setId(s);
        seats[s].setPokes(&hands[s]);
        seats[s].setPosition(&seats[(s + 2) % 3], &seats[(s + 1) % 3]);
    }
    // The play is stored in its owner's seat and passed by address from there, so the search meets
    // the same play through toBeat and through seats.
    Card& toBeat = seats[last.personID].card;
    toBeat = last;
    // Built only once the fields are good, and kept as a named local so that its scope lasts until
    // the search below has returned.
    const RequestClock clock(hasTime, time);
    const PokeList& hand = hands[seat];
    reply.cards("play", AIUtil::findTheRightCard(&toBeat, hand.begin(), hand.end(),
                                                 seats[seat].up, seats[seat].down, boss, seats));
}

// Runs the same search as hint, but passes an urgency and, when the request gives one, a fixed
// time for the bomb draws.
void answer(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    int urgency = 0;
    int64_t time = 0;
    bool hasTime = false;
    if (!handAndLast(req, hand, last) || !req.int32("urgency", urgency) ||
        !req.optionalInt64("time", time, hasTime))
        return;
    const RequestClock clock(hasTime, time);
    reply.cards("play", AIUtil::findBigThanCardSimple2(&last, hand.begin(), hand.end(), urgency));
}

void breakRuns(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    if (!handAndLast(req, hand, last)) return;
    reply.cards("play", AIUtil::findPairsOrSingle(&last, hand.begin(), hand.end()));
}

void hint(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    if (!handAndLast(req, hand, last)) return;
    reply.cards("play", AIUtil::findBigThanCardSimple2(&last, hand.begin(), hand.end()));
}

void hintStraight(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    if (!handAndLast(req, hand, last)) return;
    reply.cards("play", AIUtil::findStraightSimple(&last, hand.begin(), hand.end()));
}

void hintThreePlusTwo(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    if (!handAndLast(req, hand, last)) return;
    reply.cards("play", AIUtil::findThreePlusTwo(&last, hand.begin(), hand.end()));
}

void cannotBeat(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    if (!handAndLast(req, hand, last)) return;
    reply.boolean("cannotBeat", AIUtil::noBigCard(&last, hand.begin(), hand.end()));
}

void tapOne(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    int tapped = 0;
    if (!handAndLast(req, hand, last) || !req.int32("tapped", tapped)) return;
    reply.cards("play", AIUtil::getTiShiPoker(&last, hand.begin(), hand.end(), tapped));
}

void tapTwo(Request& req, Reply& reply) {
    PokeList hand;
    Card last;
    bool following = false;
    int a = 0;
    int b = 0;
    if (!req.hand("hand", hand) || !req.playOrNull("last", last, following) ||
        !req.int32("a", a) || !req.int32("b", b))
        return;
    // A null last in the request reaches the search as a null pointer; the local last was then
    // never filled.
    reply.cards("play", AIUtil::getDanShunPoker(following ? &last : nullptr, hand.begin(),
                                                hand.end(), a, b));
}

constexpr std::array kOps{
    Op{"minType", minType},
    Op{"lead", lead},
    Op{"hintLead", hintLead},
    Op{"selectLead", selectLead},
    Op{"follow", follow},
    Op{"answer", answer},
    Op{"breakRuns", breakRuns},
    Op{"hint", hint},
    Op{"hintStraight", hintStraight},
    Op{"hintThreePlusTwo", hintThreePlusTwo},
    Op{"cannotBeat", cannotBeat},
    Op{"tapOne", tapOne},
    Op{"tapTwo", tapTwo},
};

}  // namespace

// The span views a table with static lifetime, so the Op pointer that the console finds in it
// stays good while the op runs.
std::span<const Op> playerOps() { return kOps; }

}  // namespace console
