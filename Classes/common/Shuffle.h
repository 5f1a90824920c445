#pragma once
// Shuffled orders of ids.

#include <span>
#include <vector>

// ShuffleOrder: the ids 1 to n, shuffled once; then, after the k-th shuffle, shuffled again while k is at most
// a fresh random number mod `most` (so 1 to `most` shuffles). Swap draws use the purpose "shuffle", the
// again-or-not draws "shuffle_count".
// With `least` above 1 the first `least` shuffles always happen, and another follows the k-th while k is at
// most a fresh random number mod `most` plus `least` - 1 (so `least` to `most` + `least` - 1 shuffles).
std::vector<int> ShuffleOrder(int n, int most, int least = 1);
// The same over a kept list, shuffled in place, with purposes of its own for the swaps and for the again-or-not
// draws.
void ShuffleOrder(std::span<int> ids, int most, int least, const char* purpose, const char* countPurpose);
