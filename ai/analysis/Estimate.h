#pragma once
// A seat's chance to win a game in progress, before the exact solver can reach the position.
//
// An estimate reads a seat's view (hard::SeatView): the seat's own hand, the bottom cards and
// the public plays, never another seat's cards. That is the chance as the player could judge
// it at the table, which is what a review graph of "how the game stood" should show, and a
// computer player's estimate (the hard player's today, the expert's later) plugs in as it is.

#include <cstdint>
#include <string_view>

#include "ai/hard/SeatView.h"

namespace analysis {

class Estimator {
public:
    virtual ~Estimator() = default;
    // The chance, 0..1, that the side of view.seat() wins the game from the point the view's
    // history reaches, whoever is to move then. The game must not be over. The same view
    // gives the same chance.
    [[nodiscard]] virtual double chance(const hard::SeatView& view) = 0;
    // A short name for reports: which estimate drew the graph.
    [[nodiscard]] virtual std::string_view name() const = 0;
};

// The hard player's playout estimate: `deals` times it deals the cards the seat cannot see to
// the other two seats (their card counts, the landlord's bottom cards it still holds) and
// plays the game out with the game's own computer player in every seat; the chance is the
// share of those games the seat's side wins. All randomness comes from `seed` and the length
// of the view's history, so an estimate is the same on every machine.
class PlayoutEstimator : public Estimator {
public:
    explicit PlayoutEstimator(uint64_t seed = 0, int deals = 200) : m_seed(seed), m_deals(deals) {}
    [[nodiscard]] double chance(const hard::SeatView& view) override;
    [[nodiscard]] std::string_view name() const override { return "hard-playouts"; }

private:
    uint64_t m_seed;
    int m_deals;
};

}  // namespace analysis
