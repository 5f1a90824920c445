#pragma once
// Idle clip queues for characters.

#include <cstdint>

namespace stage {
class SkeletonNode;
}  // namespace stage

// IdleQueue: clear the tracks (unless `clear` is false: the clips go after what is queued), then queue `count`
// one-shot clips on track 0, each `odd_clip` when a fresh random number (drawn for `purpose`) is not a multiple
// of `odds` (by default: when it is odd) and `even_clip` when it is.
void IdleQueue(stage::SkeletonNode* node, const char* odd_clip, const char* even_clip, int count,
               const char* purpose = "idle", uint32_t odds = 2, bool clear = true);
// The pair form: clear both tracks, then `count` times one clip for `a` and one for `b`, each by a draw of
// its own, a's first.
struct IdleClips {
    stage::SkeletonNode* node;
    const char* odd_clip;
    const char* even_clip;
};
void IdleQueuePair(const IdleClips& a, const IdleClips& b, int count, const char* purpose = "idle");
