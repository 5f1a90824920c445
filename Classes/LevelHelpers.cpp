/*
 * Gathers stateless helpers for scaling, effects, short animations and leaving a level.
 */
#include "LevelHelpers.h"

#include "LevelScreen.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "scene/director.h"
#include "skeleton/skeleton.h"

using namespace stage;

Vec2 WinSize() {
    const Size s = director().win_size();
    return {s.w, s.h};
}

// A 2048 x 1536 window gives 2 on both axes. A square window counts as neither orientation's short
// side, so both functions divide by 1024.
float FitScaleX() {
    const Vec2 w = WinSize();
    return w.x / (w.x < w.y ? 768.0f : 1024.0f);
}

float FitScaleY() {
    const Vec2 w = WinSize();
    return w.y / (w.x > w.y ? 768.0f : 1024.0f);
}

uint32_t PlayEffect(const std::string& file) { return audio().play_effect(file, false); }

void BusyLock(Node* node, double seconds) {
    if (node) node->run(act::wait(seconds));
}

// The count is the largest 32-bit unsigned value; at 0.4 s a round it lasts about 54 years.
Action* AttentionPulse() {
    return act::repeat(4294967295u, act::sequence({act::scale_to(0.2, 0.8f), act::scale_to(0.2, 1.0f)}));
}

void PressBounce(Node* node, float squeeze, double half, bool sound, float back) {
    if (!node) return;
    if (sound) PlayEffect("tap.mp3");
    node->run(act::sequence({act::scale_to(half, squeeze), act::scale_to(half, back)}));
}

// The starting scale is not set here, so the caller must have brought the node to 0 for it to grow
// from nothing.
void PopIn(Node* node, double delay, double seconds, float to) {
    if (!node) return;
    node->run(act::sequence({act::wait(delay), act::ease(Ease::back_out, act::scale_to(seconds, to))}));
}

ParticleSystem* CompleteBurst(Node* parent, Vec2 at, int z, float scale, bool sound) {
    auto* burst = ParticleSystem::create("SpaComplete.plist");
    burst->set_position(at);
    burst->set_scale(scale);
    if (parent) parent->add_child(burst, z);
    if (sound) PlayEffect("done.mp3");
    return burst;
}

void IdleQueue(SkeletonNode* node, const char* odd_clip, const char* even_clip, int count) {
    if (!node) return;
    node->clear_tracks();
    for (int i = 0; i < count; ++i) node->queue_clip(0, (rand32("idle") & 1u) ? odd_clip : even_clip, false);
}

// The effects are stopped before the tap is played, or the tap would be cut off too.
void BackToLevelScreen() {
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    director().replace(LevelScreen::createScene());
}
