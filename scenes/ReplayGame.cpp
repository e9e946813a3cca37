#include "scenes/ReplayGame.h"

#include <algorithm>

#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace review {
namespace {

void sortHand(std::vector<int>& cards) {
    if (!cards.empty()) AIUtil::sort(cards.data(), cards.data() + cards.size());
}

// Takes `cards` out of `hand`; false (the hand unchanged) when the hand lacks one of them.
bool takeOut(std::vector<int>& hand, const std::vector<int>& cards) {
    std::vector<int> rest = hand;
    for (int code : cards) {
        auto at = std::find(rest.begin(), rest.end(), code);
        if (at == rest.end()) return false;
        rest.erase(at);
    }
    hand = std::move(rest);
    return true;
}

void clearTalk(TableView& v) {
    for (SeatView& s : v.seats) s.talk = -1;
}

}  // namespace

bool ReplayGame::load(const Game& game, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        m_steps.clear();
        m_views.clear();
        return false;
    };
    m_game = game;
    m_steps.clear();
    m_views.clear();
    m_deck.clear();
    m_firstBidder = -1;

    const Event* deck = m_game.find(Kind::Deck);
    if (!deck || deck->cards.size() != 54) return fail("it holds no deal");
    m_deck = deck->cards;
    if (const Event* start = m_game.find(Kind::BidStart)) m_firstBidder = start->seat;

    TableView v;
    for (int k = 0; k < 51; ++k) v.seats[k % 3].hand.push_back(m_deck[static_cast<size_t>(k)]);
    for (SeatView& s : v.seats) sortHand(s.hand);
    for (int j = 0; j < 3; ++j) v.bottom[j] = m_deck[static_cast<size_t>(51 + j)];
    v.turn = m_firstBidder;
    if (const Event* first = m_game.find(Kind::Game)) v.time = first->time;
    m_steps.push_back(Step{});
    m_views.push_back(v);

    int toBeat = -1;  // the seat whose play the others must beat; -1 on a free lead
    // The bubbles go one step after the landlord is known or a circle closes (the table hides
    // them a second later), so that the last bid or pass is seen.
    bool clearBubbles = false;
    const std::vector<Event>& events = m_game.events;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        Step step;
        step.event = static_cast<int>(i);
        step.seat = e.seat;
        if (e.time > 0) v.time = e.time;
        const bool isStep = e.kind == Kind::Bid || e.kind == Kind::Boss || e.kind == Kind::Play || e.kind == Kind::Pass;
        if (isStep && clearBubbles) {
            clearTalk(v);
            clearBubbles = false;
        }
        switch (e.kind) {
        case Kind::Bid:
            step.kind = StepKind::Bid;
            if (e.seat < 0 || e.seat > 2) return fail("a bid by no seat");
            v.seats[e.seat].talk = e.effective;
            v.baseScore = std::max(v.baseScore, e.effective);
            break;
        case Kind::Boss: {
            step.kind = StepKind::Boss;
            if (e.seat < 0 || e.seat > 2 || e.cards.size() != 3) return fail("a landlord without the bottom cards");
            v.landlord = e.seat;
            v.baseScore = e.baseScore;
            std::vector<int>& hand = v.seats[e.seat].hand;
            hand.insert(hand.end(), e.cards.begin(), e.cards.end());
            sortHand(hand);
            for (int j = 0; j < 3; ++j) v.bottom[j] = e.cards[static_cast<size_t>(j)];
            v.bottomShown = true;
            clearBubbles = true;
            toBeat = -1;
            break;
        }
        case Kind::Play: {
            step.kind = StepKind::Play;
            if (e.seat < 0 || e.seat > 2) return fail("a play by no seat");
            SeatView& seat = v.seats[e.seat];
            if (!takeOut(seat.hand, e.cards))
                return fail("step " + std::to_string(m_steps.size()) + ": seat " + std::to_string(e.seat) +
                            " plays cards it does not hold");
            seat.played = e.cards;
            sortHand(seat.played);
            seat.talk = -1;
            step.leading = toBeat < 0;
            toBeat = e.seat;
            if (e.type == HandType::Bomb || e.type == HandType::Rocket) {
                ++v.bombs;
                v.multiple *= 2;
            }
            break;
        }
        case Kind::Pass: {
            step.kind = StepKind::Pass;
            if (e.seat < 0 || e.seat > 2) return fail("a pass by no seat");
            v.seats[e.seat].played.clear();
            v.seats[e.seat].talk = 4;
            // Two passes in a row close the circle: the bubbles go and the next play leads.
            if (toBeat == (e.seat + 1) % 3) {
                clearBubbles = true;
                toBeat = -1;
            }
            break;
        }
        case Kind::End:
            v.over = true;
            v.turn = -1;
            v.landlordWon = e.landlordWon;
            v.spring = e.spring;
            v.multiple = e.multiple;
            v.bombs = e.bombs;
            clearTalk(v);
            // The end is shown with the last play: it is no step of its own.
            if (m_views.size() > 1) m_views.back() = v;
            continue;
        default:
            continue;  // the game line, the deck, the start of the bidding, the props
        }
        // Whose turn comes next, and its seat's area cleared as its turn begins.
        v.turn = -1;
        for (size_t j = i + 1; j < events.size(); ++j) {
            const Kind k = events[j].kind;
            if (k == Kind::Bid || k == Kind::Play || k == Kind::Pass) {
                v.turn = events[j].seat;
                break;
            }
            if (k == Kind::Boss) {
                v.turn = events[j].seat;
                break;
            }
            if (k == Kind::End) break;
        }
        if (e.kind == Kind::Boss) v.turn = e.seat;
        if (v.landlord >= 0 && v.turn >= 0 && v.turn <= 2 && e.kind != Kind::Boss) {
            v.seats[v.turn].played.clear();
            v.seats[v.turn].talk = -1;
        }
        m_steps.push_back(step);
        m_views.push_back(v);
    }
    return true;
}

}  // namespace review
