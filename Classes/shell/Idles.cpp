/*
 * Fills track 0 of one or two skeleton characters with a fixed number of randomly chosen one-shot
 * idle clips, skipping characters that are null.
 */
#include "shell/Idles.h"

#include "core/random.h"
#include "skeleton/skeleton.h"

using namespace stage;

void IdleQueue(SkeletonNode* node, const char* odd_clip, const char* even_clip, int count, const char* purpose,
               uint32_t odds, bool clear) {
    if (!node) return;
    // Guards the modulo below against division by zero.
    if (odds == 0) odds = 2;
    if (clear) node->clear_tracks();
    for (int i = 0; i < count; ++i) node->queue_clip(0, rand32(purpose) % odds ? odd_clip : even_clip, false);
}

void IdleQueuePair(const IdleClips& a, const IdleClips& b, int count, const char* purpose) {
    for (const IdleClips* c : {&a, &b})
        if (c->node) c->node->clear_tracks();
    for (int i = 0; i < count; ++i)
        for (const IdleClips* c : {&a, &b}) {
            // Drawn even for a null node, so the number of draws stays 2 x count.
            const bool odd = rand32(purpose) & 1u;
            if (c->node) c->node->queue_clip(0, odd ? c->odd_clip : c->even_clip, false);
        }
}
