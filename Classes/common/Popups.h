#pragma once
// Popup layers and the dimming overlay under them.

#include <cstdint>
#include <functional>

#include "core/math.h"

namespace stage {
class Layer;
class Node;
class Sprite;
}  // namespace stage

// A popup layer at `at`, closed (scale 0), added to `parent` at depth z.
stage::Layer* ClosedPopup(stage::Node* parent, int z, stage::Vec2 at = {0, 0});

// DimPopup: the black overlay `picture` under a popup, at the window centre, FitScale, added to `parent`
// at depth z with `opacity`.
stage::Sprite* DimPopup(stage::Node* parent, int z, uint8_t opacity = 0, const char* picture = "bg_black.png");
// Fades the overlay to `opacity` after `delay` in `seconds` (0: at once), then holds `hold` seconds (an input
// lock on the overlay) and calls `then`, if any.
void FadeDim(stage::Node* dim, int opacity, double seconds, double delay = 0, double hold = 0,
             std::function<void()> then = {});
