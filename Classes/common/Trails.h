#pragma once
// Star trails and hint rings.

#include <functional>

#include "core/math.h"

namespace stage {
class Node;
class ParticleSystem;
}  // namespace stage

// StarTrail: "star_tails.plist" added to `parent` at `from` (depth z) flies to `to` in `seconds`, then `then` runs.
stage::ParticleSystem* StarTrail(stage::Node* parent, stage::Vec2 from, stage::Vec2 to, double seconds,
                                 std::function<void()> then, int z = 500);

// RingHint: the hint ring "Ring_Hint.plist" at `at` on `parent`, scaled, hidden until shown.
stage::ParticleSystem* RingHint(stage::Node* parent, stage::Vec2 at, float scale, int z = 0);
