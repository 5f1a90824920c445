/*
 * Builds or reorders lists of ids by shuffling them a random but bounded number of times.
 */
#include "common/Shuffle.h"

#include <numeric>
#include <vector>

#include "core/random.h"

using namespace stage;

std::vector<int> ShuffleOrder(int n, int most, int least) {
    std::vector<int> ids(n > 0 ? n : 0);
    std::iota(ids.begin(), ids.end(), 1);
    ShuffleOrder(ids, most, least, "shuffle", "shuffle_count");
    return ids;
}

void ShuffleOrder(std::span<int> ids, int most, int least, const char* purpose, const char* countPurpose) {
    if (most < 1) most = 1;
    if (least < 1) least = 1;
    int k = 1;
    stage::shuffle(ids.begin(), ids.end(), purpose);
    for (; k < least; ++k) stage::shuffle(ids.begin(), ids.end(), purpose);
    // The limit is drawn afresh each pass: with most 3 and least 1 the draw is 0 to 2, so k = 3
    // always stops.
    while (k <= int(rand32(countPurpose) % uint32_t(most)) + least - 1) {
        stage::shuffle(ids.begin(), ids.end(), purpose);
        ++k;
    }
}
