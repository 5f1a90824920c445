// Scene set-up per screen: its scene factory cold (first call in a fresh process) and warm (tenth call); and
// launch, from the application-init hook to the first drawn frame, cold (fresh process) and warm (tenth).
// Each cold figure comes from a forked child so that no picture or skeleton is cached yet.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "shell/GameApp.h"
#include "shell/GameFlags.h"
#include "game_screens.h"
#include "platform/files.h"
#include "render/sdl_renderer.h"

namespace {

constexpr int kWarmCall = 10;
// Fresh processes per figure; the median is printed (the store's fsyncs make single runs noisy).
constexpr int kProcesses = 5;

// Medians of the figures `fn` prints in kProcesses children, one per column; false when none worked.
bool medians(const std::function<std::string()>& fn, std::vector<double>& out) {
    std::vector<std::vector<double>> columns(out.size());
    for (int i = 0; i < kProcesses; ++i) {
        std::istringstream in(bench::in_child(fn));
        std::vector<double> v(out.size());
        bool ok = true;
        for (double& x : v) ok = ok && bool(in >> x);
        if (!ok) continue;
        for (std::size_t k = 0; k < v.size(); ++k) columns[k].push_back(v[k]);
    }
    if (columns.empty() || columns[0].empty()) return false;
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = bench::median(columns[k]);
    return true;
}

// "cold warm again" in ms for one factory, in an engine with nothing loaded (design size as the game sets it):
// the first call, the tenth, and one after a scene it made ran and was let go.
std::string time_factory(const std::string& name) {
    const bench::Factory* f = bench::factory_named(name);
    if (!f) return {};
    const stage::test::Window win = bench::window_for(f->portrait);
    stage::test::Options o;
    o.window = win;
    o.assets = STAGE_TEST_ASSETS;
    stage::test::Harness h(o);
    ResetGameFlags();
    stage::files().set_search_paths({stage::files().writable_dir()});
    stage::director().set_design_size(float(win.w), float(win.h));
    double cold = 0, warm = 0;
    for (int i = 1; i <= kWarmCall; ++i) {
        const double t0 = bench::now_ms();
        stage::Scene* s = f->make();
        const double t1 = bench::now_ms();
        benchmark::DoNotOptimize(s);
        if (i == 1) cold = t1 - t0;
        if (i == kWarmCall) warm = t1 - t0;
        stage::AutoreleasePool::drain();
    }
    // Shown, drawn, left for another scene, and built again.
    stage::director().run(f->make());
    h.step();
    (void)h.screenshot();
    stage::director().replace(stage::Scene::create());
    h.step(3);
    const double t0 = bench::now_ms();
    stage::Scene* s = f->make();
    const double again = bench::now_ms() - t0;
    benchmark::DoNotOptimize(s);
    stage::AutoreleasePool::drain();
    return std::to_string(cold) + " " + std::to_string(warm) + " " + std::to_string(again);
}

// "cold warm" in ms: application-init hook to the first frame drawn and flushed.
std::string time_launch() {
    double t0 = 0;
    stage::test::Options o = GameHarness::game_options(GameHarness::Window{bench::kWidth, bench::kHeight});
    auto make = o.make_app;
    o.make_app = [&t0, make] {
        t0 = bench::now_ms();
        return make();
    };
    auto first_frame = [] {
        stage::SdlRenderer* r = stage::current_renderer();
        r->clear({0, 0, 0, 255});
        stage::director().tick(1.0 / 60, r);
        r->flush();
        SDL_RenderFlush(r->sdl());
        return bench::now_ms();
    };
    stage::test::Harness h(o);
    const double cold = first_frame() - t0;
    double warm = 0;
    for (int i = 2; i <= kWarmCall; ++i) {
        h.relaunch();
        warm = first_frame() - t0;
    }
    return std::to_string(cold) + " " + std::to_string(warm);
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Rows rows = bench::parse_args(argc, argv);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    rows.header("launch (ms, application-init hook to the first drawn frame; median of 5 processes)");
    {
        std::vector<double> v(2, -1.0);
        medians(time_launch, v);
        rows.row("scene_setup", "launch", "cold", v[0], "ms", "<= 200");
        rows.row("scene_setup", "launch", "warm (10th)", v[1], "ms", "<= 200");
    }

    rows.header("scene set-up per screen (ms, scene factory; cold: first in a fresh process, warm: 10th call, "
                "again: after a scene it made was shown and let go; median of 5 processes)");
    double worst_warm = 0, worst_cold = 0, worst_again = 0;
    std::vector<std::string> timed;
    for (const bench::Screen& screen : bench::discover_in_child(rows.only)) {
        if (!screen.factory) continue;
        // The feeding scene's popups open in the scene its factory made.
        if (std::find(timed.begin(), timed.end(), screen.factory->name) != timed.end()) continue;
        timed.push_back(screen.factory->name);
        std::vector<double> v(3, -1.0);
        if (!medians([&] { return time_factory(screen.factory->name); }, v)) {
            rows.note(screen.name + ": set-up failed");
            continue;
        }
        worst_cold = std::max(worst_cold, v[0]);
        worst_warm = std::max(worst_warm, v[1]);
        worst_again = std::max(worst_again, v[2]);
        rows.row("scene_setup", screen.name, "set-up cold", v[0], "ms", "<= 150");
        rows.row("scene_setup", screen.name, "set-up warm", v[1], "ms", "<= 16.7");
        rows.row("scene_setup", screen.name, "set-up again", v[2], "ms", "<= 150");
    }
    rows.row("scene_setup", "all screens", "worst set-up cold", worst_cold, "ms", "<= 150");
    rows.row("scene_setup", "all screens", "worst set-up warm", worst_warm, "ms", "<= 16.7");
    rows.row("scene_setup", "all screens", "worst set-up again", worst_again, "ms", "<= 150");
    return 0;
}
