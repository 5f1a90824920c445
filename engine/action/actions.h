#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "action/action.h"
#include "action/ease.h"
#include "core/math.h"
#include "render/frame_animation.h"  // act::animate

namespace stage {

// Every action the engine offers. Durations are seconds (double, >= 0); d = 0 applies the end state
// on the first step. Position actions are additive (they add the change of their own path, so they
// stack with the finger and with each other); all other properties are set absolutely.
namespace act {

// --- instant --------------------------------------------------------------
Action* show();                          // makes the node visible
Action* hide();                          // hides the node
Action* place(Vec2 p);                   // sets the position
Action* call(std::function<void()> fn);  // calls fn
Action* remove_self();                   // removes the node from its parent (with cleanup)

// --- timed ------------------------------------------------------------------
IntervalAction* wait(double d);                                      // does nothing for d seconds
IntervalAction* move_by(double d, Vec2 v);                           // moves by v
IntervalAction* move_to(double d, Vec2 p);                           // moves to p (lands exactly if undisturbed)
IntervalAction* jump_by(double d, Vec2 v, float height, int jumps);  // moves by v in `jumps` hops of `height`
IntervalAction* jump_to(double d, Vec2 p, float height, int jumps);  // hops to p
IntervalAction* scale_to(double d, float s);                         // both scales to s
IntervalAction* scale_to(double d, float sx, float sy);              // scales to (sx, sy)
IntervalAction* scale_by(double d, float f);                         // both scales times f
IntervalAction* scale_by(double d, float fx, float fy);              // scales times (fx, fy)
IntervalAction* rotate_to(double d, float deg);                      // turns to deg, no wrapping
IntervalAction* rotate_by(double d, float deg);                      // turns by deg (clockwise positive)
IntervalAction* skew_to(double d, float kx, float ky);               // skews to (kx, ky) degrees
IntervalAction* skew_by(double d, float kx, float ky);               // skews by (kx, ky) degrees
IntervalAction* fade_to(double d, int opacity);                      // opacity to 0..255, ends exactly on it
IntervalAction* fade_in(double d);                                   // opacity to 255
IntervalAction* fade_out(double d);                                  // opacity to 0
IntervalAction* tint_to(double d, int r, int g, int b);              // colour to (r, g, b)
IntervalAction* tint_by(double d, int dr, int dg, int db);           // colour by (dr, dg, db), clamped
IntervalAction* blink(double d, int times);                          // blinks, then restores visibility
IntervalAction* progress_to(double d, float percent);                // a ProgressBar's percent to p
IntervalAction* progress_from_to(double d, float from, float to);    // a ProgressBar's percent from..to

// --- composites -------------------------------------------------------------
Action* sequence(std::vector<Action*> steps);                      // one after another, leftover time carried on
Action* together(std::vector<Action*> parts);                      // all at once, as long as the longest
Action* repeat(uint32_t times, Action* a);                         // `times` passes, each a fresh start (0: none)
Action* forever(Action* a);                                        // passes without end
IntervalAction* ease(Ease kind, IntervalAction* a);                // eases one timed action
IntervalAction* ease(Ease kind, double param, IntervalAction* a);  // ease with a rate or period

}  // namespace act
}  // namespace stage
