#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"

namespace stage {
class Node;
class SkeletonNode;
}  // namespace stage

// The newborn twins: two instances of one baby skeleton, made boy and girl by hiding the other sex's face
// slots, posed per scene, each with its idle life.
enum class TwinScene { Check, CareHome, Bath, Dressup, Food, Instrument, Sleeping };

struct TwinSetup {
    std::string Json, Atlas;
    stage::Vec2 BoyAt, GirlAt;
    float Scale = 1;  // 1: the scene sets no scale
    std::vector<std::string> HideOnBoth, HideOnBoy, HideOnGirl;
    // Idle clips: the first when the draw is odd, the second when even (an empty second: one looping clip).
    std::string BoyIdle1, BoyIdle2, GirlIdle1, GirlIdle2;
};

struct TwinPair {
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
};

namespace TwinRig {
inline constexpr int kIdleQueueLength = 500;

// The girl's face slots (hidden on the boy) and the boy's (hidden on the girl).
const std::vector<std::string>& GirlFace();
const std::vector<std::string>& BoyFace();

// `pattern` with %d = from to to.
std::vector<std::string> Numbered(const char* pattern, int from, int to);

// What a scene fixes about its pair.
TwinSetup SetupFor(TwinScene scene);

// Builds the pair on `layer` at depth 0 (boy first), strips the other sex's face slots and the scene's
// further slots. Null nodes when the skeleton can't be made.
TwinPair Build(stage::Node* layer, const TwinSetup& setup);
TwinPair Build(stage::Node* layer, TwinScene scene);

void HideSlots(stage::SkeletonNode* baby, const std::vector<std::string>& slots);

// Idle life: clear the tracks and queue kIdleQueueLength random picks of the two clips on track 0; with
// `second` empty, one looping `first` instead.
void Idle(stage::SkeletonNode* baby, const std::string& first, const std::string& second);
// The same with the scene's own idle clips for the boy or the girl (TwinSetup's BoyIdle1/2, GirlIdle1/2).
void Idle(stage::SkeletonNode* baby, TwinScene scene, bool boy);

// A reaction: clear the tracks and put `clip` on track 0. Nothing else: no busy byte, no idle timer.
void React(stage::SkeletonNode* baby, const char* clip, bool loop = false);

// The way a baby comes back from a timed reaction: the scene's idle routine (`Boy_Idel`), run once by a
// timer keyed `Key` on `Scene`, and the busy byte a reaction sets (null where the scene keeps none).
//   TwinRig::IdleReturn{this, "Boy_Idel", [this] { Boy_Idel(); }, &BoyBusy}
struct IdleReturn {
    stage::Node* Scene = nullptr;
    std::string Key;
    std::function<void()> Idle;
    uint8_t* Busy = nullptr;
};

// A timed reaction: React(baby, clip) (one shot), `*back.Busy` = 1, and `back.Idle` once `seconds` later.
// The timer is keyed, so a reaction started while one runs replaces its clip and restarts the wait; the idle
// never runs twice. Queue a follow-up clip with baby->queue_clip(0, ...) after the call; `seconds` is the
// length of all that plays. Whether a busy baby may react at all is the scene's rule: check before calling.
void React(stage::SkeletonNode* baby, const char* clip, double seconds, const IdleReturn& back);
}  // namespace TwinRig
