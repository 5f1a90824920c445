// Memory over two runs of 10 full cycles through every screen (the portrait scenes in a portrait launch, then
// title -> map -> each level, mini-game and directly built scene, played a little by the scripted child and
// drawn as a host would -> Back -> ... -> title), and how many times each skeleton file was parsed. Every
// cycle replays the same child, so the first cycle fills the caches and the later ones should add nothing.
// Growth is told apart by where it shows: the picture cache (a cache filling), the heap outside it (a leak;
// live engine objects too), or the resident size alone (the allocator keeping freed pages).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/object.h"
#include "game_screens.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"
#include "skeleton/skeleton.h"

namespace {

constexpr int kCycles = 10;
constexpr int kPlayTicks = 120;
// A frame is drawn every this many ticks of play (a host draws every tick; pictures are uploaded on first draw).
constexpr int kDrawEvery = 4;

// The harness records every log line, random draw, sound and host call; a real host keeps none of them.
void quiet(GameHarness& h) {
    stage::log::set_sink([](stage::LogLevel, const std::string&, const std::string&) {});
    stage::set_random(std::make_shared<stage::Pcg32>(11));
    h.audio().clear_events();
    h.host().clear_calls();
}

void draw() {
    stage::SdlRenderer* r = stage::current_renderer();
    r->clear({0, 0, 0, 255});
    stage::director().draw(*r);
    r->flush();
}

void play(GameHarness& h, bench::Child& child, const bench::Screen& s) {
    draw();
    for (int i = 0; i < kPlayTicks && bench::runs_type(h, s.type); ++i) {
        child.feed(h);
        h.step();
        if (i % kDrawEvery == kDrawEvery - 1) draw();
    }
    child.lift(h);
    h.step();
    h.settle();
}

void cycle(GameHarness& h, bench::Child& child, const std::vector<bench::Screen>& screens) {
    for (bool portrait : {true, false}) {
        for (const bench::Screen& s : screens) {
            if (s.portrait != portrait || s.kind == bench::Kind::title || s.kind == bench::Kind::map) continue;
            quiet(h);
            if (bench::enter(h, s)) play(h, child, s);
            bench::back_to_map(h);
        }
    }
    // Back on the map leads to the title screen; play leads to the map again.
    bench::ensure_window(h, false);
    quiet(h);
    h.back();
    h.step(2);
    h.settle_all(0.5);
    h.to_level_map();
    quiet(h);
    stage::AutoreleasePool::drain();
}

struct Sample {
    double resident = 0;  // MB
    double heap = 0;      // MB handed out by malloc
    double cache = 0;     // MB of decoded pictures kept by the texture cache
    double objects = 0;   // live engine objects

    double outside_cache() const { return heap - cache; }
    double slack() const { return resident - heap; }
};

Sample sample() {
    constexpr double kMB = 1024.0 * 1024.0;
    const struct mallinfo2 mi = mallinfo2();
    Sample s;
    s.resident = double(bench::resident_bytes()) / kMB;
    s.heap = double(mi.uordblks + mi.hblkhd) / kMB;
    s.cache = double(stage::textures().bytes()) / kMB;
    s.objects = double(stage::Object::live());
    return s;
}

std::vector<std::string> skeleton_files() {
    std::ifstream in(std::string(STAGE_SOURCE_DIR) + "/assets/manifest.json");
    nlohmann::json m = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> out;
    if (m.is_object() && m.contains("skeletons") && m["skeletons"].is_object())
        for (auto it = m["skeletons"].begin(); it != m["skeletons"].end(); ++it) out.push_back(it.key());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Rows rows = bench::parse_args(argc, argv);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const std::vector<bench::Screen> screens = bench::discover_in_child();
    GameHarness h(bench::window_for(false));
    const std::vector<std::string> skeletons = skeleton_files();
    std::vector<int> before;

    h.relaunch();
    h.to_level_map();
    rows.header("after each full cycle (MB; objects: live engine objects)");
    std::vector<Sample> at{sample()};
    for (int c = 1; c <= 2 * kCycles; ++c) {
        bench::Child child(3);  // the same script every cycle
        cycle(h, child, screens);
        at.push_back(sample());
        const Sample& x = at.back();
        const std::string subject = "cycle " + std::to_string(c);
        if (c == 1) {
            rows.row("memory_cycles", "every screen visited", "resident", x.resident, "MB", "<= 80");
            for (const auto& f : skeletons) before.push_back(stage::skeleton_cache().parse_count(f));
        }
        rows.row("memory_cycles", subject, "resident", x.resident, "MB");
        rows.row("memory_cycles", subject, "picture cache", x.cache, "MB");
        rows.row("memory_cycles", subject, "heap outside cache", x.outside_cache(), "MB");
        rows.row("memory_cycles", subject, "live objects", x.objects, "");
    }

    rows.header("growth: cache filling (picture cache), leak (heap outside it, live objects), allocator (the rest)");
    auto growth = [&](const char* run, int from, int to, const char* target) {
        const Sample &a = at[std::size_t(from)], &b = at[std::size_t(to)];
        rows.row("memory_cycles", run, "resident growth", b.resident - a.resident, "MB", target);
        rows.row("memory_cycles", run, "picture cache growth", b.cache - a.cache, "MB");
        rows.row("memory_cycles", run, "heap outside cache growth", b.outside_cache() - a.outside_cache(), "MB");
        rows.row("memory_cycles", run, "allocator slack growth", b.slack() - a.slack(), "MB");
        rows.row("memory_cycles", run, "live objects growth", b.objects - a.objects, "", "== 0");
    };
    growth("cycles 2 to 10", 2, kCycles, "< 1");
    growth("second run, cycles 10 to 20", kCycles, 2 * kCycles, "flat");
    // What the allocator holds that it could give back.
    const double before_trim = bench::resident_bytes();
    malloc_trim(0);
    rows.row("memory_cycles", "after cycle 20", "given back by malloc_trim",
             (before_trim - double(bench::resident_bytes())) / (1024.0 * 1024.0), "MB");

    rows.header("skeleton files: parses in the process (20 cycles; none after the first)");
    int worst = 0;
    for (std::size_t i = 0; i < skeletons.size(); ++i) {
        const int after = stage::skeleton_cache().parse_count(skeletons[i]);
        worst = std::max(worst, after);
        rows.row("memory_cycles", skeletons[i], "parses", after, "", after == 0 ? "(not used)" : "== 1");
        if (after != before[i])
            rows.note(skeletons[i] + ": parsed " + std::to_string(after - before[i]) + " more time(s) after the first cycle");
    }
    rows.row("memory_cycles", "all skeletons", "most parses", worst, "", "== 1");
    return 0;
}
