/*
 * Keeps a clock for each scene and decides which scene owns a newly started effect. Two globals
 * carry the ownership: the Scene constructor sets the one being built, and ActingScene guards set
 * the acting one, so nested guards must end in reverse order.
 */
#include "scene/scene.h"

#include "scene/director.h"

namespace stage {

namespace {

Scene* g_acting = nullptr;
Scene* g_building = nullptr;

}  // namespace

namespace detail {

ActingScene::ActingScene(Scene* scene) : prev_acting_(g_acting), prev_building_(g_building) {
    g_acting = scene;
    // Cleared so that effects started under the guard go to its scene and not to one still being
    // built outside it.
    g_building = nullptr;
}

ActingScene::~ActingScene() {
    g_acting = prev_acting_;
    g_building = prev_building_;
}

Scene* effect_owner() {
    if (g_building) return g_building;
    if (g_acting) return g_acting;
    return director().running_scene();
}

void scene_handed_over() { g_building = nullptr; }

}  // namespace detail

Scene::Scene() {
    anchor_ = {0.5f, 0.5f};
    content_size_ = director().win_size();
    // Its set-up follows: what that starts is the new scene's.
    g_building = this;
}

Scene::~Scene() {
    if (g_building == this) g_building = nullptr;
}

Scene* Scene::create() {
    auto* s = new Scene();
    s->autorelease();
    return s;
}

void Scene::advance_clock(double dt, uint64_t ticks) {
    previous_clock_ = clock_;
    if (ticks == 0) return;
    // A changed dt starts a new base: 3 ticks of 0.5 give 1.5, then one of 0.25 gives 1.5 + 0.25.
    if (dt != dt_) {
        base_ = clock_;
        ticks_ = 0;
        dt_ = dt;
    }
    ticks_ += ticks;
    clock_ = base_ + double(ticks_) * dt_;
}

Layer::Layer() {
    anchor_ = {0.5f, 0.5f};
    content_size_ = director().win_size();
}

Layer* Layer::create() {
    auto* l = new Layer();
    l->autorelease();
    return l;
}

}  // namespace stage
