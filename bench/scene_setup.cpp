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

// Runs `fn` in a forked child and returns what it printed to the pipe (empty on failure).
std::string in_child(const std::function<std::string()>& fn) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fd[0]);
        const std::string out = fn();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t w = write(fd[1], out.data() + done, out.size() - done);
            if (w <= 0) break;
            done += std::size_t(w);
        }
        close(fd[1]);
        _exit(0);
    }
    close(fd[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// Medians of the "cold warm" pairs `fn` prints in kProcesses children; false when none worked.
bool median_pair(const std::function<std::string()>& fn, double& cold, double& warm) {
    std::vector<double> c, w;
    for (int i = 0; i < kProcesses; ++i) {
        std::istringstream in(in_child(fn));
        double a = 0, b = 0;
        if (in >> a >> b) {
            c.push_back(a);
            w.push_back(b);
        }
    }
    if (c.empty()) return false;
    cold = bench::median(c);
    warm = bench::median(w);
    return true;
}

// Each discovered screen with a factory: "name\tfactory".
std::string list_screens() {
    GameHarness h(GameHarness::Window{bench::kWidth, bench::kHeight});
    std::string out;
    for (const bench::Screen& s : bench::discover(h))
        if (s.factory) out += s.name + "\t" + s.factory->name + "\n";
    return out;
}

// "cold warm" in ms for one factory, in an engine with nothing loaded (design size as the game sets it).
std::string time_factory(const std::string& name) {
    const bench::Factory* f = nullptr;
    for (const bench::Factory& x : bench::factories())
        if (x.name == name) f = &x;
    if (!f) return {};
    stage::test::Options o;
    o.window = {bench::kWidth, bench::kHeight};
    o.assets = STAGE_TEST_ASSETS;
    stage::test::Harness h(o);
    ResetGameFlags();
    stage::files().set_search_paths({stage::files().writable_dir()});
    stage::director().set_design_size(float(bench::kWidth), float(bench::kHeight));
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
    return std::to_string(cold) + " " + std::to_string(warm);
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
        double cold = -1, warm = -1;
        median_pair(time_launch, cold, warm);
        rows.row("scene_setup", "launch", "cold", cold, "ms", "<= 200");
        rows.row("scene_setup", "launch", "warm (10th)", warm, "ms", "<= 200");
    }

    rows.header("scene set-up per screen (ms, scene factory; cold: first in a fresh process, warm: 10th call; median of 5 processes)");
    std::istringstream list(in_child(list_screens));
    double worst_warm = 0;
    for (std::string line; std::getline(list, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string screen = line.substr(0, tab), factory = line.substr(tab + 1);
        double cold = -1, warm = -1;
        if (!median_pair([&] { return time_factory(factory); }, cold, warm)) {
            rows.note(screen + ": set-up failed");
            continue;
        }
        worst_warm = std::max(worst_warm, warm);
        rows.row("scene_setup", screen, "set-up cold", cold, "ms");
        rows.row("scene_setup", screen, "set-up warm", warm, "ms", "<= 16.7");
    }
    rows.row("scene_setup", "all screens", "worst set-up warm", worst_warm, "ms", "<= 16.7");
    return 0;
}
