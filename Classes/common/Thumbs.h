#pragma once
// A thumb's done and ready looks.

#include "core/color.h"

namespace stage {
class Action;
class Node;
}  // namespace stage

// A thumb that is done: tinted grey and at opacity 200, at once. EnableThumb: white and 255 (ready).
inline constexpr stage::Rgb kThumbGrey{166, 166, 166};
void DisableThumb(stage::Node* thumb);
void EnableThumb(stage::Node* thumb);

// DisableThumb and EnableThumb as zero-time actions, for the end of a sequence.
stage::Action* ThumbOff();
stage::Action* ThumbOn();
