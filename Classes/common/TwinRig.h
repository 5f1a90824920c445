#pragma once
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

// A reaction: clear the tracks and put `clip` on track 0.
void React(stage::SkeletonNode* baby, const char* clip, bool loop = false);
}  // namespace TwinRig
