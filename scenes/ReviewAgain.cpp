#include "scenes/ReviewAgain.h"

namespace review {

bool dealAgain(const std::vector<int>&, int, std::string* why) {
    // The table cannot yet be given a deal instead of its shuffle.
    if (why) *why = "the table cannot deal a kept deal again in this build";
    return false;
}

}  // namespace review
