// Frame cost of 500 turning sprites: action update and drawing measured apart on the headless software renderer
// at 1024 x 768, against the same triangles sent by a bare SDL_RenderGeometry loop.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "action/actions.h"
#include "action/manager.h"
#include "core/object.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"
#include "scene/scene.h"
#include "scene/sprite.h"

using namespace stage;

namespace {

constexpr int kSprites = 500;
constexpr int kW = 1024, kH = 768;

// The members are declared so that the renderer is destroyed last, after the texture and the
// scene, since C++ destroys members in reverse order.
struct World {
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::create_headless(kW, kH);
    Ref<Scene> scene{Scene::create()};
    Ref<Texture> tex;
    uint64_t ticks = 0;

    World() {
        set_current_renderer(renderer.get());
        renderer->set_view(Size(kW, kH), kW, kH);
        std::vector<uint8_t> px(32 * 32 * 4);
        // i moves by 4 bytes per pixel, so red rises by 28 and green by 12 and both wrap at 256:
        // pixel 10 has i = 40 and red 280 - 256 = 24. Alpha 255 keeps the picture opaque.
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(i * 7);
            px[i + 1] = uint8_t(i * 3);
            px[i + 2] = 200;
            px[i + 3] = 255;
        }
        tex = Texture::create(32, 32, std::move(px));
        scene->set_ticking(true);
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::create(tex.get());
            // Scatters the sprites the same way on every run: sprite 100 lands at 3700 % 1024 =
            // 628, 5300 % 768 = 692.
            s->set_position(float(i * 37 % kW), float(i * 53 % kH));
            // A full turn takes 1 to 7 seconds: sprite 10 has 10 % 7 = 3, so 4 seconds. Both
            // actions repeat forever, so the update has work however many iterations are run.
            s->run(act::forever(act::rotate_by(1.0 + i % 7, 360)));
            s->run(act::forever(act::sequence({act::scale_to(0.5, 1.5f), act::scale_to(0.5, 1.0f)})));
            scene->add_child(s);
        }
        // Drained only once the scene and texture sit in Ref members and the sprites have been
        // added to the scene.
        AutoreleasePool::drain();
    }
    ~World() {
        // The destructor body runs before the members go, so the actions and the current renderer
        // pointer are cleared while the sprites and the renderer still exist.
        reset_actions();
        set_current_renderer(nullptr);
    }
    void update() {
        // A fixed step of 1/60 second makes the work independent of how fast the machine runs the
        // loop.
        scene->advance_clock(1.0 / 60, 1);
        ++ticks;
        step_actions();
    }
    void draw() {
        renderer->clear(Rgba8{0, 0, 0, 255});
        scene->visit(*renderer, Affine::identity());
        renderer->flush();
    }
};

// Built on the first call, inside a benchmark and so after main has set the video driver hint. The
// benchmarks share it, so the pose BM_update leaves is the one drawn later.
World& world() {
    static World w;
    return w;
}

void BM_update(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.update();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_update);

void BM_draw(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.draw();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_draw);

// The same triangles, captured once and sent in one SDL_RenderGeometry call per frame.
void BM_raw_sdl(benchmark::State& state) {
    World& w = world();
    struct Capture : Renderer {
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        void draw_triangles(Texture*, const Vertex* in, int n, const int* ind, int ni, Blend) override {
            // Incoming indices count from 0 in each call; adding the vertices already stored makes
            // them fit the joint array. After one four-vertex quad, index 2 becomes 6.
            int base = int(v.size());
            for (int i = 0; i < n; ++i)
                v.push_back({{in[i].pos.x, float(kH) - in[i].pos.y},
                             {in[i].color.r, in[i].color.g, in[i].color.b, in[i].color.a},
                             {in[i].uv.x, in[i].uv.y}});
            for (int i = 0; i < ni; ++i) idx.push_back(base + ind[i]);
        }
        void push_clip(const Rect&) override {}
        void pop_clip() override {}
    } cap;
    // Runs once, outside the timed loop, and no actions step here, so the captured pose matches
    // what draw would show.
    w.scene->visit(cap, Affine::identity());
    SDL_Renderer* r = w.renderer->sdl();
    // One texture is enough for the single call because each sprite was created from the same
    // picture.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 32, 32);
    SDL_UpdateTexture(t, nullptr, w.tex->pixels().data(), 32 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, t, cap.v.data(), int(cap.v.size()), cap.idx.data(), int(cap.idx.size()));
        SDL_RenderFlush(r);
    }
    SDL_DestroyTexture(t);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_raw_sdl);

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run with the same name replaces the earlier time. The ratios need equal time
        // units, which holds as the three benchmarks keep the default one.
        for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    // A benchmark filter can leave either entry out, so count is asked before operator[], which
    // would insert a zero.
    if (rep.ns.count("BM_draw") && rep.ns.count("BM_raw_sdl") && rep.ns["BM_raw_sdl"] > 0) {
        std::printf("draw / raw SDL: %.2f\n", rep.ns["BM_draw"] / rep.ns["BM_raw_sdl"]);
        // With update 200, draw 300 and raw 250, the two lines print 1.20 and 2.00.
        if (rep.ns.count("BM_update"))
            std::printf("(update + draw) / raw SDL: %.2f\n",
                        (rep.ns["BM_update"] + rep.ns["BM_draw"]) / rep.ns["BM_raw_sdl"]);
    }
    benchmark::Shutdown();
    return 0;
}
