/*
 * Keeps the event log of one seat's game and derives from it the card counts, the multiple, the
 * play to beat and the cards still out of sight. addPlay and addPass append to m_history and then
 * call refresh, which rebuilds the derived fields from nothing, so they cannot drift from the log.
 * The adders accept what they are given; check replays the same log and describes the first
 * problem it meets. So the view is filled first, then checked, and its other answers are relied on
 * after that.
 */
#include "ai/hard/SeatView.h"

#include <cstdio>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace hard {

namespace {

// Takes the list by value, so the caller's list keeps its order while the copy is sorted and
// returned.
PokeList sorted(PokeList cards) {
    AIUtil::sort(cards.begin(), cards.end());
    return cards;
}

bool contains(const PokeList& list, int code) {
    for (int c : list)
        if (c == code) return true;
    return false;
}

std::string cardsText(const PokeList& cards) {
    std::string s;
    for (int c : cards) {
        if (!s.empty()) s += ' ';
        s += std::to_string(c);
    }
    return s;
}

}  // namespace

SeatView::SeatView(int seat, int landlord, const PokeList& ownHand)
    : m_seat(seat), m_landlord(landlord), m_hand(sorted(ownHand)) {
    refresh();
}

// Reads exactly three ints from the pointer. No refresh is needed, because none of the fields it
// rebuilds depends on the bottom cards.
void SeatView::showBottom(const int* bottom3) {
    m_bottom = sorted(PokeList(bottom3, bottom3 + 3));
    m_bottomShown = true;
}

// An empty list recorded here reads the same as a pass, since an event has no other mark for one.
void SeatView::addPlay(int seat, const PokeList& cards) {
    m_history.push_back(Event{seat, sorted(cards)});
    refresh();
}

void SeatView::addPass(int seat) {
    m_history.push_back(Event{seat, {}});
    refresh();
}

void SeatView::refresh() {
    // The totals are zeroed first because the loop adds up the whole history again on each call.
    for (int& n : m_laid) n = 0;
    m_bombs = 0;
    m_landlordPlays = 0;
    m_farmersPlayed = false;
    m_onTable = false;
    m_toBeat = Card();
    for (const Event& e : m_history) {
        // m_laid has three entries, so an event with a bad seat is skipped here and left for check
        // to report.
        if (e.seat < 0 || e.seat > 2) continue;
        // A pass leaves m_toBeat alone, so after the loop it holds the latest real play however
        // many passes followed it.
        if (e.cards.empty()) continue;
        m_laid[e.seat] += e.cards.size();
        const int type = AIUtil::getPokeType(e.cards.begin(), e.cards.end());
        if (type == HandType::Bomb || type == HandType::Rocket) ++m_bombs;
        if (e.seat == m_landlord)
            ++m_landlordPlays;
        else
            m_farmersPlayed = true;
        m_toBeat.setPokes(e.cards);
        m_toBeat.setPersonID(e.seat);
        m_onTable = true;
    }
}

// Goes negative when the log lays more than was dealt: a farmer with 18 cards laid gives 17 - 18 =
// -1, which check tests for. An out-of-range seat gives 0.
int SeatView::count(int seat) const {
    if (seat < 0 || seat > 2) return 0;
    return (seat == m_landlord ? 20 : 17) - m_laid[seat];
}

int SeatView::bombs() const { return m_bombs; }

int SeatView::multiple() const {
    int m = m_baseMultiple;
    // Doubling stops once m reaches 2^20, which keeps a long run of bombs from overflowing the
    // int. A base of 3 with two bombs gives 12.
    for (int i = 0; i < m_bombs && m < (1 << 20); ++i) m *= 2;
    return m;
}

const Card* SeatView::toBeat() const {
    // When the latest play is the deciding seat's own, the others have passed and it leads again.
    // The pointer returned below leads into this object, so the next addPlay or addPass changes
    // what it shows.
    if (!m_onTable || m_toBeat.personID == m_seat) return nullptr;
    return &m_toBeat;
}

int SeatView::landlordPlays() const { return m_landlordPlays; }
bool SeatView::farmersPlayed() const { return m_farmersPlayed; }

PokeList SeatView::landlordKnown() const {
    PokeList known;
    // The landlord gets an empty list for itself, because its remaining bottom cards are already
    // in m_hand.
    if (!m_bottomShown || m_seat == m_landlord) return known;
    for (int c : m_bottom) {
        bool laid = false;
        for (const Event& e : m_history)
            if (e.seat == m_landlord && contains(e.cards, c)) laid = true;
        // With bottom cards 5, 20 and 40 and 20 already laid by the landlord, 5 and 40 are kept.
        if (!laid) known.push_back(c);
    }
    return known;
}

// Marks what is placed by card code and returns the rest. Before the first play a farmer who has
// seen the bottom gets 54 - 17 - 3 = 34 cards; without the bottom shown it gets 37.
CardSet SeatView::unseen() const {
    bool seen[54] = {};
    for (int c : m_hand)
        if (c >= 0 && c < 54) seen[c] = true;
    for (const Event& e : m_history)
        for (int c : e.cards)
            if (c >= 0 && c < 54) seen[c] = true;
    for (int c : landlordKnown()) seen[c] = true;
    CardSet out;
    for (int c = 53; c >= 0; --c)
        if (!seen[c]) out.push_back(c);
    return out;
}

std::string SeatView::check() const {
    char line[160];
    if (m_seat < 0 || m_seat > 2) return "seat must be 0, 1 or 2";
    if (m_landlord < 0 || m_landlord > 2) return "landlord must be 0, 1 or 2";
    // The seat that holds or has laid each card, or -1 while that is unknown. The hand fills it
    // first, then the plays, and the bottom card tests at the end read it.
    int owner[54];
    for (int& o : owner) o = -1;
    // Returns an empty string on success. The range test has to come before owner is indexed. As
    // the hand is claimed first, a card both held and laid is reported as seen twice.
    auto claim = [&](int code, int who, const char* where) -> std::string {
        if (code < 0 || code > 53) {
            std::snprintf(line, sizeof line, "card %d in %s is not a card code (0..53)", code, where);
            return line;
        }
        if (owner[code] >= 0) {
            std::snprintf(line, sizeof line, "card %d is seen twice", code);
            return line;
        }
        owner[code] = who;
        return {};
    };
    for (int c : m_hand)
        if (std::string e = claim(c, m_seat, "the hand"); !e.empty()) return e;
    // Replays the history: turns in order from the landlord's lead, every play legal and
    // beating the play it answers, no pass on a free lead.
    Card standing;
    bool onTable = false;
    int next = m_landlord;
    for (size_t i = 0; i < m_history.size(); ++i) {
        const Event& e = m_history[i];
        if (e.seat < 0 || e.seat > 2) {
            std::snprintf(line, sizeof line, "event %zu: seat must be 0, 1 or 2", i);
            return line;
        }
        if (e.seat != next) {
            std::snprintf(line, sizeof line, "event %zu: seat %d moves out of turn (seat %d was to move)", i,
                          e.seat, next);
            return line;
        }
        // If seat 0 plays and seats 1 and 2 pass, seat 0 comes round as the owner of the standing
        // play. It then leads afresh: any valid play will do, but a pass is refused.
        if (onTable && standing.personID == e.seat) onTable = false;  // both others passed
        if (e.cards.empty()) {
            if (!onTable) {
                std::snprintf(line, sizeof line, "event %zu: seat %d passes on a free lead", i, e.seat);
                return line;
            }
        } else {
            for (int c : e.cards)
                if (std::string err = claim(c, e.seat, "a play"); !err.empty()) return "event " + std::to_string(i) + ": " + err;
            if (AIUtil::getPokeType(e.cards.begin(), e.cards.end()) == HandType::Invalid) {
                std::snprintf(line, sizeof line, "event %zu: %s is not a play", i, cardsText(e.cards).c_str());
                return line;
            }
            Card play;
            play.setPokes(e.cards);
            play.setPersonID(e.seat);
            // Only an answer has to beat something; a free lead just needs a valid type.
            if (onTable && !AIUtil::compare(&play, &standing)) {
                std::snprintf(line, sizeof line, "event %zu: %s does not beat %s", i, cardsText(e.cards).c_str(),
                              cardsText(standing.pokes).c_str());
                return line;
            }
            standing = play;
            onTable = true;
        }
        next = (e.seat + 1) % 3;
        if (count(e.seat) < 0) {
            std::snprintf(line, sizeof line, "event %zu: seat %d lays more cards than it holds", i, e.seat);
            return line;
        }
        if (count(e.seat) == 0) {
            std::snprintf(line, sizeof line, "event %zu: seat %d has no cards left: the game is over", i, e.seat);
            return line;
        }
    }
    // After the replay, next is the seat that acts now, and a view serves a decision by that seat.
    if (next != m_seat) {
        std::snprintf(line, sizeof line, "seat %d is to move, not seat %d", next, m_seat);
        return line;
    }
    // Ties the hand to the log: a landlord that has laid 5 cards must hold 15.
    if (count(m_seat) != m_hand.size()) {
        std::snprintf(line, sizeof line, "the hand has %d cards, the history leaves seat %d with %d", m_hand.size(),
                      m_seat, count(m_seat));
        return line;
    }
    if (m_bottomShown) {
        for (int c : m_bottom) {
            if (c < 0 || c > 53) {
                std::snprintf(line, sizeof line, "bottom card %d is not a card code (0..53)", c);
                return line;
            }
            // An owner of -1 passes here, since in a farmer's view the card may still be in the
            // landlord's hand.
            if (owner[c] >= 0 && owner[c] != m_landlord) {
                std::snprintf(line, sizeof line, "bottom card %d is held or laid by seat %d, not the landlord", c,
                              owner[c]);
                return line;
            }
        }
        // showBottom sorted the cards, so comparing neighbours is enough to find a repeat.
        if (m_bottom[0] == m_bottom[1] || m_bottom[1] == m_bottom[2]) return "a bottom card is given twice";
        // The landlord sees all of its own cards, so for its view an unplaced bottom card is an
        // error.
        if (m_seat == m_landlord)
            for (int c : m_bottom)
                if (owner[c] < 0) {
                    std::snprintf(line, sizeof line, "bottom card %d is neither in the landlord's hand nor laid", c);
                    return line;
                }
    }
    if (m_baseMultiple < 1) return "the multiple must be at least 1";
    return {};
}

}  // namespace hard
