/*
 * Creates star trails that fly between two points and hint rings that start out hidden.
 */
#include "common/Trails.h"

#include "action/actions.h"
#include "particle/particle_system.h"

using namespace stage;

ParticleSystem* StarTrail(Node* parent, Vec2 from, Vec2 to, double seconds, std::function<void()> then, int z) {
    auto* trail = ParticleSystem::create("star_tails.plist");
    trail->set_position(from);
    if (parent) parent->add_child(trail, z);
    // The callback sits behind the move in one sequence, so stopping the trail's actions early
    // also drops the callback.
    trail->run(act::sequence({act::move_to(seconds, to), act::call(std::move(then))}));
    return trail;
}

ParticleSystem* RingHint(Node* parent, Vec2 at, float scale, int z) {
    auto* ring = ParticleSystem::create("Ring_Hint.plist");
    ring->set_position(at);
    ring->set_scale(scale);
    ring->set_visible(false);
    if (parent) parent->add_child(ring, z);
    return ring;
}
