/*
 * Turns continuous rubbing into timed steps: BusyLock keeps the lock node busy, and calls made
 * meanwhile return false and change nothing.
 */
#include "common/Rubbing.h"

#include "shell/ScreenHelpers.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"

using namespace stage;

bool RubStep(SkeletonNode* node, const char* slot, Node* lock, double seconds, float step, float doneBelow) {
    if (!node || !lock || lock->is_busy()) return false;
    BusyLock(lock, seconds);
    float alpha = mHelper::GetItemOpacity(node, slot);
    if (alpha > 0) {
        alpha -= step;
        mHelper::SetOpacityItem(node, slot, alpha);
    }
    // From alpha 0.3, a step of 0.1 leaves 0.2; with `doneBelow` 0.25 the slot is cleared. A slot
    // already at 0 also gets here, and reports done again if `doneBelow` is above 0.
    if (alpha >= doneBelow) return false;
    mHelper::SetOpacityItem(node, slot, 0);
    return true;
}

bool RubStep(SkeletonNode* node, std::initializer_list<const char*> slots, Node* lock, double seconds, float step,
             float doneBelow) {
    if (!node || !lock || lock->is_busy()) return false;
    BusyLock(lock, seconds);
    bool finished = false;
    for (const char* slot : slots) {
        float alpha = mHelper::GetItemOpacity(node, slot);
        // Slots already at 0 are skipped, so each reports its finish only in the step that clears
        // it.
        if (alpha <= 0) continue;
        alpha -= step;
        mHelper::SetOpacityItem(node, slot, alpha);
        if (alpha < doneBelow) {
            mHelper::SetOpacityItem(node, slot, 0);
            finished = true;
        }
    }
    return finished;
}

bool RubStep(Node* lock, double seconds, int& count, float& alpha, double step, RubMath math) {
    if (!lock || lock->is_busy()) return false;
    BusyLock(lock, seconds);
    // The two roundings can differ slightly, which may shift the step at which a caller's
    // threshold is crossed.
    alpha = math == RubMath::in_float ? alpha - float(step) : float(double(alpha) - step);
    ++count;
    return true;
}
