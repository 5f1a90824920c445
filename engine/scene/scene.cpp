#include "scene/scene.h"

#include "scene/director.h"

namespace stage {

Scene::Scene() {
    anchor_ = {0.5f, 0.5f};
    content_size_ = director().win_size();
}

Scene* Scene::create() {
    auto* s = new Scene();
    s->autorelease();
    return s;
}

void Scene::advance_clock(double dt, uint64_t ticks) {
    previous_clock_ = clock_;
    if (ticks == 0) return;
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
