// Cost per frame of a 500-particle burst: simulation step and building its one batch.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "core/object.h"
#include "particle/particle_system.h"
#include "render/renderer.h"

namespace {

// Counts what it is given; the cost measured is ours, not a backend's.
class NullRenderer : public stage::Renderer {
public:
    // Summing the vertices gives the draw calls a result that the benchmark can hand to
    // DoNotOptimize.
    long vertices = 0;
    void draw_triangles(stage::Texture*, const stage::Vertex*, int n, const int*, int, stage::Blend) override {
        vertices += n;
    }
    void push_clip(const stage::Rect&) override {}
    void pop_clip() override {}
};

// Fills in the fields for both emitter modes, so one set of numbers serves gravity and radial runs
// alike.
stage::ParticleConfig burst(stage::EmitterMode mode) {
    stage::ParticleConfig c;
    c.mode = mode;
    c.max_particles = 500;
    // One step of 1/60 second asks for about 833 particles, more than the limit of 500, and the
    // duration of 0.1 second outlasts that step.
    c.rate = 50000;  // all 500 in the first frame
    c.duration = 0.1f;
    c.life = 1e9f;  // alive for the whole run
    c.speed = 120;
    c.speed_var = 40;
    c.angle_var = 180;
    c.gravity_y = -50;
    c.radial_accel = 5;
    c.tangential_accel = 3;
    c.start_radius = 40;
    c.end_radius = 200;
    c.spin_per_second = 45;
    c.start_size = 16;
    c.end_size = 4;
    c.start_spin = 0;
    c.end_spin = 360;
    c.end_color = {1, 0.5f, 0, 0.2f};
    return c;
}

// Argument 0 picks gravity mode and any other value radial.
void BM_Burst500Step(benchmark::State& state) {
    stage::log::set_stderr(false);
    auto mode = state.range(0) ? stage::EmitterMode::radial : stage::EmitterMode::gravity;
    stage::Ref<stage::ParticleSystem> ps = stage::ParticleSystem::create(burst(mode));
    // The burst is emitted in this untimed step, so the loop measures moving particles and not
    // creating them.
    ps->step_media(1.0 / 60);
    for (auto _ : state) ps->step_media(1.0 / 60);
    // Reports the count left at the end, which shows whether the run really kept its 500
    // particles.
    state.counters["particles"] = ps->particle_count();
    stage::AutoreleasePool::drain();
}
BENCHMARK(BM_Burst500Step)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Burst500Frame(benchmark::State& state) {
    stage::log::set_stderr(false);
    stage::Ref<stage::ParticleSystem> ps = stage::ParticleSystem::create(burst(stage::EmitterMode::gravity));
    ps->set_position(512, 384);
    ps->step_media(1.0 / 60);
    NullRenderer r;
    for (auto _ : state) {
        ps->step_media(1.0 / 60);
        // Draws after each step, so the batch is built from particles that have just moved.
        ps->draw(r, ps->world_transform());
    }
    state.counters["particles"] = ps->particle_count();
    benchmark::DoNotOptimize(r.vertices);
    stage::AutoreleasePool::drain();
}
BENCHMARK(BM_Burst500Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
