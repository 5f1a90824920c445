#pragma once
// A tool flying home to its thumb after use or a miss.

#include <vector>

#include "core/math.h"
#include "common/Sprites.h"

namespace stage {
class Action;
class Node;
}  // namespace stage

// |distance(from, to) x factor / k| seconds, in double precision.
double FlightTime(stage::Vec2 from, stage::Vec2 to, double factor, double k);

// ToolReturn: `tool` flies back to `thumb`'s position in |distance x 0.1 / k| seconds, then parks at ParkPos
// (or hides); once that time is up the thumb runs `tail` (a show when empty). Both carry kToolReturnTag.
// Returns the flight time.
// `fit`: the tool stays shown at the thumb, at its FitScale (sx, sy).
enum class ReturnEnd { park, hide, fit };
inline constexpr int kToolReturnTag = 0x7e70;
double ToolReturn(stage::Node* tool, stage::Node* thumb, double k, ReturnEnd end = ReturnEnd::park,
                  std::vector<stage::Action*> tail = {});
// The same where the time is measured from the tool to `measureTo` and the tool flies to `flyTo` in it.
double ToolReturn(stage::Node* tool, stage::Node* thumb, stage::Vec2 measureTo, stage::Vec2 flyTo, double k,
                  ReturnEnd end = ReturnEnd::park, std::vector<stage::Action*> tail = {});
// A tool picked again while it flies home: drops the flight and the thumb's pending tail.
void DropToolReturn(stage::Node* tool, stage::Node* thumb);
