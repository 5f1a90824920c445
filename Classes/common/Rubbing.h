#pragma once
// Rubbing a layer away one locked step at a time.

#include <initializer_list>

namespace stage {
class Node;
class SkeletonNode;
}  // namespace stage

// RubStep: at most one step while `lock` runs no action; a step locks it for `seconds` and lowers the slot's
// alpha by `step` (not below what it was when already 0). True when this step left the alpha below `doneBelow`;
// the slot is then set to 0.
bool RubStep(stage::SkeletonNode* node, const char* slot, stage::Node* lock, double seconds, float step,
             float doneBelow);

// RubStep over a set of slots under one lock: each slot above 0 loses `step`; one left below `doneBelow` is set
// to 0. True when any slot was finished by this step (false while locked).
bool RubStep(stage::SkeletonNode* node, std::initializer_list<const char*> slots, stage::Node* lock, double seconds,
             float step, float doneBelow);

// RubStep on a count: nothing while `lock` runs an action; else one step locks it for `seconds`, adds one to
// `count` and takes `step` off `alpha` (unclamped), worked out in double and stored as float, or in float where
// the level's own arithmetic is float. True when it stepped.
enum class RubMath { in_double, in_float };
bool RubStep(stage::Node* lock, double seconds, int& count, float& alpha, double step,
             RubMath math = RubMath::in_double);
