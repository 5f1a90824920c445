// Resident size after each of 10 full cycles through every screen (title -> map -> each level, played a
// little by the scripted child -> Back -> ... -> title), its growth from cycle 2 to cycle 10, and how many
// times each skeleton file was parsed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game_screens.h"
#include "skeleton/skeleton.h"

namespace {

constexpr int kCycles = 10;
constexpr int kPlayTicks = 120;

// The harness records every log line, random draw, sound and host call; a real host keeps none of them.
void quiet(GameHarness& h) {
    stage::log::set_sink([](stage::LogLevel, const std::string&, const std::string&) {});
    stage::set_random(std::make_shared<stage::Pcg32>(11));
    h.audio().clear_events();
    h.host().clear_calls();
}

void play(GameHarness& h, bench::Child& child, const bench::Screen& s) {
    for (int i = 0; i < kPlayTicks && bench::running_type(h) == s.type; ++i) {
        child.feed(h);
        h.step();
    }
    child.lift(h);
    h.step();
    h.settle();
}

void cycle(GameHarness& h, bench::Child& child, const std::vector<bench::Screen>& screens) {
    for (const bench::Screen& s : screens) {
        if (s.name == "title" || s.name == "map") continue;
        quiet(h);
        if (s.enter(h)) play(h, child, s);
        bench::back_to_map(h);
    }
    // Back on the map leads to the title screen; play leads to the map again.
    quiet(h);
    h.back();
    h.step(2);
    h.settle_all(0.5);
    h.to_level_map();
    quiet(h);
    stage::AutoreleasePool::drain();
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
    GameHarness h(GameHarness::Window{bench::kWidth, bench::kHeight});
    const std::vector<bench::Screen> screens = bench::discover(h);
    bench::Child child(3);
    const std::vector<std::string> skeletons = skeleton_files();
    std::vector<int> before;
    for (const auto& f : skeletons) before.push_back(stage::skeleton_cache().parse_count(f));

    h.relaunch();
    h.to_level_map();
    rows.header("resident size after each full cycle through every screen (MB)");
    std::vector<double> rss;
    for (int c = 1; c <= kCycles; ++c) {
        cycle(h, child, screens);
        rss.push_back(double(bench::resident_bytes()) / (1024.0 * 1024.0));
        rows.row("memory_cycles", "cycle " + std::to_string(c), "resident", rss.back(), "MB");
    }
    rows.row("memory_cycles", "cycles 2 to 10", "growth", rss.back() - rss[1], "MB", "< 1");

    rows.header("skeleton files: parses in the process (after the walk that found the screens, and after 10 cycles)");
    int worst = 0;
    for (std::size_t i = 0; i < skeletons.size(); ++i) {
        const int after = stage::skeleton_cache().parse_count(skeletons[i]);
        worst = std::max(worst, after);
        rows.row("memory_cycles", skeletons[i], "parses", after, "", after == 0 ? "(not used)" : "== 1");
        if (after != before[i])
            rows.note(skeletons[i] + ": parsed " + std::to_string(after - before[i]) + " more time(s) in the cycles");
    }
    rows.row("memory_cycles", "all skeletons", "most parses", worst, "", "== 1");
    return 0;
}
