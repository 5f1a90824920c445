#pragma once
#include "scene/node.h"

namespace stage {

// Root of a running tree. Pivot-only, W x H. Owns the clock its actions and timers count by.
class Scene : public Node {
public:
    static Scene* create();
    bool pivot_only() const override { return true; }

    // Seconds this scene has ticked (n * dt in headless runs).
    double clock() const { return clock_; }
    // The clock before the current tick's advance: actions and timers made off-scene are stamped with it
    // when first seen in a ticking scene.
    double previous_clock() const { return previous_clock_; }
    // Live: running or in a transition, not covered, animation not stopped.
    bool ticking() const { return ticking_; }

    // Director side.
    void set_ticking(bool t) { ticking_ = t; }
    void advance_clock(double dt, uint64_t ticks);

    ~Scene() override;

protected:
    Scene();

private:
    double clock_ = 0, previous_clock_ = 0;
    // clock = base + ticks * dt while dt stays the same (multiplied, never summed).
    double base_ = 0;
    double dt_ = 0;
    uint64_t ticks_ = 0;
    bool ticking_ = false;
};

namespace detail {

// The scene whose code the engine runs now (a listener's, an action's, a timer's), for as long as the
// guard lives. Effects started meanwhile belong to that scene.
class ActingScene {
public:
    explicit ActingScene(Scene* scene);
    ~ActingScene();
    ActingScene(const ActingScene&) = delete;
    ActingScene& operator=(const ActingScene&) = delete;

private:
    Scene* prev_acting_;
    Scene* prev_building_;
};

// Who owns an effect started now: a scene being built (from its construction until it is handed to the
// director), else the acting scene, else the running one.
Scene* effect_owner();
// The scene being built has been handed over (or given up): effects go back to the acting scene.
void scene_handed_over();

}  // namespace detail

// A full-screen layer (pivot-only, W x H).
class Layer : public Node {
public:
    static Layer* create();
    bool pivot_only() const override { return true; }

protected:
    Layer();
};

}  // namespace stage
