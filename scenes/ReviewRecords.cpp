#include "scenes/ReviewRecords.h"

namespace review {

Loaded loadGames(size_t last) {
    record::Records records = record::load(last);
    return {std::move(records.games), std::move(records.skipped)};
}

}  // namespace review
