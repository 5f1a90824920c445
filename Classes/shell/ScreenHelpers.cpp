/*
 * Measures the window against a 1024 x 768 design, turned for portrait, and starts short scale,
 * wait, sound and particle effects that the screens share.
 */
#include "shell/ScreenHelpers.h"

#include "action/actions.h"
#include "audio/audio.h"
#include "particle/particle_system.h"
#include "scene/director.h"

using namespace stage;

Vec2 WinSize() {
    const Size s = director().win_size();
    return {s.w, s.h};
}

// A 512 x 384 window gives 512 / 1024 = 0.5 here and 384 / 768 = 0.5 in FitScaleY.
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

// The count is the largest 32-bit value, about 54 years at 0.4 s a round, so nothing sequenced
// after it gets a turn.
Action* AttentionPulse(float factor) {
    return act::repeat(4294967295u, act::sequence({act::scale_to(0.2, factor), act::scale_to(0.2, 1.0f)}));
}

void PressBounce(Node* node, float squeeze, double half, bool sound, float back) {
    if (!node) return;
    if (sound) PlayEffect("tap.mp3");
    node->run(act::sequence({act::scale_to(half, squeeze), act::scale_to(half, back)}));
}

void PopIn(Node* node, double delay, double seconds, float to) { PopIn(node, delay, seconds, to, to); }

// Sets no starting scale: the node grows from whatever scale it has when the wait ends.
void PopIn(Node* node, double delay, double seconds, float sx, float sy) {
    if (!node) return;
    node->run(act::sequence({act::wait(delay), act::ease(Ease::back_out, act::scale_to(seconds, sx, sy))}));
}

ParticleSystem* CompleteBurst(Node* parent, Vec2 at, int z, float scale, bool sound, const char* effect,
                              const char* soundFile) {
    auto* burst = ParticleSystem::create(effect);
    burst->set_position(at);
    burst->set_scale(scale);
    if (parent) parent->add_child(burst, z);
    if (sound) PlayEffect(soundFile);
    return burst;
}
