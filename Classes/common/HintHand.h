#pragma once
// The hint hand: paths, pulses and stopping.

#include <vector>

#include "core/math.h"

namespace stage {
class Node;
}  // namespace stage

// HintHand along a path: `hand` goes to `from` and shows, then loops for ever: back to `from`, show, wait
// `pause`, move to `to` in `seconds`, wait `pause`, hide.
void HintHand(stage::Node* hand, stage::Vec2 from, stage::Vec2 to, double seconds, double pause = 0.1);
// One leg of a hint path: a jump (in zero time), a move to or by a point, a wait, a show or hide, or a number of
// pulses in place (scale y to `squeeze` times the hand's scale in `half` seconds, default 0.2, and back).
struct HintLeg {
    enum class Kind { jump, move_to, move_by, wait, show, hide, pulse } kind;
    stage::Vec2 at{};
    double seconds = 0;
    int pulses = 0;
    float squeeze = 1;
};
inline HintLeg HintJump(stage::Vec2 at) { return {HintLeg::Kind::jump, at}; }
inline HintLeg HintMove(stage::Vec2 to, double seconds) { return {HintLeg::Kind::move_to, to, seconds}; }
inline HintLeg HintMoveBy(stage::Vec2 by, double seconds) { return {HintLeg::Kind::move_by, by, seconds}; }
inline HintLeg HintWait(double seconds) { return {HintLeg::Kind::wait, {}, seconds}; }
inline HintLeg HintShow() { return {HintLeg::Kind::show}; }
inline HintLeg HintHide() { return {HintLeg::Kind::hide}; }
inline HintLeg HintPulse(int times, float squeeze, double half = 0.2) {
    return {HintLeg::Kind::pulse, {}, half, times, squeeze};
}
// HintHand along a path of legs, looping for ever (after `delay`); older actions of the hand are left running.
void HintHand(stage::Node* hand, const std::vector<HintLeg>& path, double delay = 0);
// Stops the hint hand's loop and hides it.
void StopHintHand(stage::Node* hand);
// HintHand as a pulse in place: the hand stops, goes to `at` and, after `delay`, shows and pulses without end
// (scale to (1, 0.9) in `half` seconds and back to (1, 1) in as long).
void HintHandPulse(stage::Node* hand, stage::Vec2 at, double delay, double half = 0.1);
