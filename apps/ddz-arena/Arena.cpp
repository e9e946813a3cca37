/*
 * Compares two players by playing every shuffled deal twice with the same cards, `a` being the
 * landlord once and both farmers once, which evens out much of the luck of the cards. playDeal()
 * derives the shuffle and the game seed from the run's seed and the deal's index, so no state
 * passes from one deal to the next here. playGame() asks the seat to move for a play and lets
 * legal() check it before it is applied. report() then turns the outcomes into means with their
 * margins.
 */
#include "apps/ddz-arena/Arena.h"

#include <cmath>
#include <cstdio>
#include <numeric>

#include "ai/expert/ExpertPlayer.h"
#include "ai/hard/Game.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/Moves.h"
#include "ai/hard/Rng.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace arena {

bool parseKind(const std::string& text, Kind* kind) {
    if (text == "normal") *kind = Kind::Normal;
    else if (text == "hard") *kind = Kind::Hard;
    else if (text == "expert") *kind = Kind::Expert;
    else if (text == "random") *kind = Kind::Random;
    else return false;
    return true;
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Normal: return "normal";
    case Kind::Hard: return "hard";
    case Kind::Expert: return "expert";
    case Kind::Random: return "random";
    }
    return "?";
}

namespace {

bool legal(const hard::Game& g, const PokeList& play) {
    const Card* toBeat = g.toBeat();
    // A pass is legal only when there is something to beat; the leader has to play.
    if (play.empty()) return toBeat != nullptr;
    // Cards are struck from a copy one by one, so a play naming the same card twice fails on the
    // second.
    PokeList rest = g.hands[g.toMove];
    for (int c : play) {
        bool found = false;
        for (int i = 0; i < rest.size() && !found; ++i)
            if (rest[i] == c) {
                rest.erase(i);
                found = true;
            }
        if (!found) return false;
    }
    if (AIUtil::getPokeType(play.begin(), play.end()) == HandType::Invalid) return false;
    if (!toBeat) return true;
    Card c;
    c.setPokes(play);
    return AIUtil::compare(&c, toBeat);
}

PokeList randomPlay(const hard::Game& g, hard::Rng& rng) {
    std::vector<PokeList> options = hard::legalPlays(g.hands[g.toMove], g.toBeat());
    // The added pass also keeps the list from being empty when nothing in the hand beats the
    // standing play.
    if (g.toBeat()) options.push_back({});
    return options[rng.below(static_cast<int>(options.size()))];
}

// Plays one game; `players[s]` plays seat s. Returns false on an illegal play or no end.
bool playGame(hard::Game& g, const PokeList& bottom, const Player* const* players, uint64_t seed) {
    hard::SeededBombDraw draws(hard::mix(seed, 1));
    // Each use of the game seed has its own number: 1 for the bomb draws, 2 for random plays, and
    // 100 to 499 for the turns, so changing how one is used leaves the others alone.
    hard::Rng rng(hard::mix(seed, 2));
    // The bound stops a game that does not end; the function then returns false, as it does for an
    // illegal play.
    for (int turn = 0; turn < 400 && !g.over(); ++turn) {
        PokeList play;
        const Player& p = *players[g.toMove];
        const uint64_t turnSeed = hard::mix(seed, 100 + static_cast<uint64_t>(turn));
        switch (p.kind) {
        case Kind::Normal: play = hard::normalPlay(g); break;
        case Kind::Random: play = randomPlay(g, rng); break;
        case Kind::Hard: {
            hard::Budget budget;
            // Zero or less leaves the budget's own default in place.
            if (p.playouts > 0) budget.playouts = p.playouts;
            // The hard and expert players get only the view of their own seat, while the normal
            // and random ones are handed the whole game.
            play = hard::decidePlay(g.viewFor(g.toMove, bottom), turnSeed, budget);
            break;
        }
        case Kind::Expert: {
            expert::Budget budget;
            if (p.playouts > 0) budget.playouts = p.playouts;
            play = expert::decidePlay(g.viewFor(g.toMove, bottom), turnSeed, budget);
            break;
        }
        }
        if (!legal(g, play)) return false;
        g.apply(play);
    }
    return g.over();
}

GameOutcome outcomeFor(const hard::Game& g, bool aIsLandlord) {
    const int landlordPoints = g.landlordPoints(false);
    const bool landlordWon = g.winner == g.landlord;
    // `a` won when its role and the winning side agree: as farmers with the landlord beaten, both
    // are false and the comparison is true. Points are the landlord's, negated for the farmers, so
    // a landlord result of -4 gives `a` +4 there.
    return GameOutcome{aIsLandlord == landlordWon, aIsLandlord ? landlordPoints : -landlordPoints};
}

}  // namespace

DealOutcome playDeal(const Player& a, const Player& b, uint64_t seed, uint64_t index) {
    const uint64_t dealSeed = hard::mix(seed, index);
    hard::Rng rng(dealSeed);
    int deck[54];
    std::iota(deck, deck + 54, 0);
    // A Fisher-Yates shuffle: position i swaps with one from 0 to i, itself included, which makes
    // every order equally likely if the draws are even.
    for (int i = 53; i > 0; --i) {
        const int j = rng.below(i + 1);
        const int t = deck[i];
        deck[i] = deck[j];
        deck[j] = t;
    }
    // The landlord's seat rotates with the index: deal 7 has seat 1.
    const int landlord = static_cast<int>(index % 3);
    DealOutcome out;
    for (int round = 0; round < 2; ++round) {
        const bool aLandlord = round == 0;
        PokeList bottom;
        hard::Game g = hard::dealGame(deck, landlord, &bottom);
        g.record = true;
        const Player* players[3];
        // With the landlord in seat 1 and round 1, seat 1 compares true with false and gets `b`,
        // while seats 0 and 2 get `a`.
        for (int s = 0; s < 3; ++s) players[s] = (s == landlord) == aLandlord ? &a : &b;
        // Both rounds draw the normal player's bombs from the same stream.
        if (!playGame(g, bottom, players, hard::mix(dealSeed, 7))) out.ok = false;
        (aLandlord ? out.asLandlord : out.asFarmers) = outcomeFor(g, aLandlord);
    }
    // One bad round marks the whole deal, yet both outcomes are filled in; report() averages what
    // it is given without looking at `ok`.
    return out;
}

Estimate estimate(const std::vector<double>& xs) {
    Estimate e;
    if (xs.empty()) return e;
    const double n = static_cast<double>(xs.size());
    for (double x : xs) e.mean += x;
    e.mean /= n;
    // One sample has no spread to measure, and n - 1 below would divide by zero.
    if (xs.size() < 2) return e;
    double ss = 0;
    for (double x : xs) ss += (x - e.mean) * (x - e.mean);
    // Half the width of a 95% interval under the normal approximation, with the sample variance
    // over n - 1. For 1, 0, 1, 0 the mean is 0.5, the squares sum to 1, and the half width is 1.96
    // * sqrt(1 / 3 / 4), about 0.57.
    e.half = 1.96 * std::sqrt(ss / (n - 1) / n);
    return e;
}

namespace {

std::string line(const char* label, const Estimate& wp, const Estimate& adp, size_t n, const char* unit) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s: WP %.3f \u00b1 %.3f, ADP %+.2f \u00b1 %.2f over %zu %s", label, wp.mean,
                  wp.half, adp.mean, adp.half, n, unit);
    return buf;
}

}  // namespace

std::vector<std::string> report(Kind a, Kind b, const std::vector<DealOutcome>& deals) {
    // The two games of a deal share their cards and are not independent, so the overall line
    // counts deals, not games. Winning 4 points as landlord and losing 2 as farmers enters it as
    // one sample: 0.5 wins and 1 point.
    std::vector<double> wpL, adpL, wpF, adpF, wp, adp;
    for (const DealOutcome& d : deals) {
        wpL.push_back(d.asLandlord.won);
        adpL.push_back(d.asLandlord.points);
        wpF.push_back(d.asFarmers.won);
        adpF.push_back(d.asFarmers.points);
        // A deal is one paired sample: the mean of its two games.
        wp.push_back((d.asLandlord.won + d.asFarmers.won) / 2.0);
        adp.push_back((d.asLandlord.points + d.asFarmers.points) / 2.0);
    }
    const std::string an = kindName(a), bn = kindName(b);
    std::vector<std::string> out;
    out.push_back(line((an + " as landlord").c_str(), estimate(wpL), estimate(adpL), deals.size(), "games"));
    out.push_back(line((an + " as farmers").c_str(), estimate(wpF), estimate(adpF), deals.size(), "games"));
    out.push_back(line((an + " vs " + bn).c_str(), estimate(wp), estimate(adp), deals.size(), "deals"));
    return out;
}

}  // namespace arena
