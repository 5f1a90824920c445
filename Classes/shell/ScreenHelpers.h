#pragma once
// Window fit, sound effects, input locks, presses, pop-ins, pulses and bursts shared by the screens and the levels.

#include <cstdint>
#include <string>

#include "core/math.h"

namespace stage {
class Action;
class Node;
class ParticleSystem;
}  // namespace stage

// FitScale: window size over the design size of its orientation (1 under the design resolution).
float FitScaleX();
float FitScaleY();
// The window (design) size.
stage::Vec2 WinSize();

// A sound effect once (no loop, pitch 1, pan 0, gain 1); returns its id.
uint32_t PlayEffect(const std::string& file);

// BusyLock: blocks input gated on `node` for `seconds` (a plain delay on it).
void BusyLock(stage::Node* node, double seconds);

// AttentionPulse: scale to `factor` in 0.2 s and back to 1 in 0.2 s, without end (an action to run).
stage::Action* AttentionPulse(float factor = 0.8f);

// PressBounce: "tap.mp3" (when asked) and a squeeze to `squeeze` in `half` seconds and back to `back`.
void PressBounce(stage::Node* node, float squeeze = 0.8f, double half = 0.2, bool sound = true, float back = 1.0f);

// PopIn: after `delay`, grow from scale 0 to `to` in `seconds` with an overshooting ease.
void PopIn(stage::Node* node, double delay = 0, double seconds = 0.2, float to = 1.0f);
// The same to (sx, sy), for nodes that grow to their FitScale.
void PopIn(stage::Node* node, double delay, double seconds, float sx, float sy);

// CompleteBurst: `effect` added to `parent` at `at` (depth z, scaled), with `soundFile` if asked.
stage::ParticleSystem* CompleteBurst(stage::Node* parent, stage::Vec2 at, int z = 20, float scale = 1.0f,
                                     bool sound = true, const char* effect = "SpaComplete.plist",
                                     const char* soundFile = "done.mp3");
