// Frame cost of every screen the game reaches, headless on the software renderer (1024 x 768; 768 x 1024 for
// the scenes laid out for portrait), while a seeded scripted child taps and drags: update alone (a director
// tick without drawing) and update plus draw, median and 99th percentile over 600 ticks; our draw against the
// same triangles sent by a bare SDL loop; and memory: the picture cache once the screen has come up (against
// the same screen reached in a fresh process) and the resident size while it runs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sstream>

#include "game_screens.h"
#include "raw_replay.h"
#include "render/sdl_renderer.h"

namespace {

constexpr int kTicks = 600;
constexpr double kSettle = 2.0;
constexpr int kMaxEntries = 200;

struct Samples {
    std::vector<double> update, frame, draw, raw;
    long triangles = 0, runs = 0, geometry_calls = 0;
    int entries = 0;
    bench::Memory entry;  // after the first entry's settle and one drawn frame
    bench::Memory after;  // after the last tick
};

// Draws the current frame with our renderer: clear, scene, flush (what the host does each frame).
void draw_ours(stage::SdlRenderer& r) {
    r.clear({0, 0, 0, 255});
    stage::director().draw(r);
    r.flush();
    SDL_RenderFlush(r.sdl());
}

bool measure(GameHarness& h, const bench::Screen& s, bench::Child& child, Samples& out) {
    bench::CaptureRenderer cap;
    bench::RawReplay raw;
    bool on = false;
    while (int(out.update.size()) < kTicks) {
        if (!on) {
            child.lift(h);
            h.step();
            if (out.entries >= kMaxEntries || !bench::enter(h, s)) return false;
            ++out.entries;
            h.advance(kSettle);
            on = bench::holds(h, s) && !stage::director().change_pending();
            if (on && out.entries == 1) {
                draw_ours(*stage::current_renderer());
                out.entry = bench::memory_now();
            }
            continue;
        }
        stage::SdlRenderer* r = stage::current_renderer();
        child.feed(h);
        const double t0 = bench::now_ms();
        h.step();
        const double t1 = bench::now_ms();
        const uint64_t calls0 = r->geometry_calls();
        draw_ours(*r);
        const double t2 = bench::now_ms();
        const long calls = long(r->geometry_calls() - calls0);
        // A tick that left the screen (or started leaving it) builds the next one: not this screen's cost.
        on = bench::holds(h, s) && !stage::director().change_pending();
        if (!on) continue;
        const stage::Size design = stage::director().win_size();
        cap.begin(design, r->pixel_width(), r->pixel_height());
        stage::director().draw(cap);
        raw.prepare(r->sdl(), cap);
        const double t3 = bench::now_ms();
        raw.play(cap);
        const double t4 = bench::now_ms();
        out.update.push_back(t1 - t0);
        out.draw.push_back(t2 - t1);
        out.frame.push_back(t2 - t0);
        out.raw.push_back(t4 - t3);
        out.triangles += cap.triangles;
        out.runs += long(cap.runs.size());
        out.geometry_calls += calls;
    }
    child.lift(h);
    out.after = bench::memory_now();
    return true;
}

// The screen reached in a fresh process, settled and drawn once: "resident cache pictures".
std::string fresh(const bench::Screen& s) {
    GameHarness h(bench::window_for(s.portrait));
    if (!bench::enter(h, s)) return {};
    h.advance(kSettle);
    draw_ours(*stage::current_renderer());
    const bench::Memory m = bench::memory_now();
    char out[96];
    std::snprintf(out, sizeof out, "%.10g %.10g %.10g", m.resident, m.cache, m.pictures);
    return out;
}

double sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Rows rows = bench::parse_args(argc, argv);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<bench::Screen> screens = bench::discover_in_child(rows.only);
    // Before this process loads anything: each screen alone in a fresh process.
    std::vector<bench::Memory> alone(screens.size());
    for (std::size_t i = 0; i < screens.size(); ++i) {
        std::istringstream in(bench::in_child([&] { return fresh(screens[i]); }));
        bench::Memory& m = alone[i];
        if (!(in >> m.resident >> m.cache >> m.pictures)) m = bench::Memory{-1, -1, -1};
    }

    GameHarness h(bench::window_for(false));
    rows.header("frame cost per screen (ms per tick, 600 ticks after 2 s, scripted child seed 7); memory (MB)");
    bench::Child child(7);
    double worst_ratio = 0, worst_p99 = 0, worst_over = -1e9;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const bench::Screen& s = screens[i];
        Samples m;
        if (!measure(h, s, child, m)) {
            rows.note(s.name + ": not reached (" + std::to_string(m.update.size()) + " ticks measured)");
            if (m.update.empty()) continue;
        }
        const double n = double(m.update.size());
        const double ratio = sum(m.raw) > 0 ? sum(m.draw) / sum(m.raw) : 0;
        const double p99 = bench::percentile(m.update, 99);
        worst_ratio = std::max(worst_ratio, ratio);
        worst_p99 = std::max(worst_p99, p99);
        rows.row("screen_frames", s.name, "update median", bench::median(m.update), "ms", "<= 0.3");
        rows.row("screen_frames", s.name, "update p99", p99, "ms", "<= 0.3");
        rows.row("screen_frames", s.name, "update+draw median", bench::median(m.frame), "ms");
        rows.row("screen_frames", s.name, "update+draw p99", bench::percentile(m.frame, 99), "ms");
        rows.row("screen_frames", s.name, "draw median", bench::median(m.draw), "ms");
        rows.row("screen_frames", s.name, "raw SDL median", bench::median(m.raw), "ms");
        rows.row("screen_frames", s.name, "draw / raw SDL", ratio, "x", "<= 1.05");
        rows.row("screen_frames", s.name, "triangles per frame", double(m.triangles) / n, "");
        rows.row("screen_frames", s.name, "SDL calls per frame", double(m.geometry_calls) / n, "",
                 "raw: " + std::to_string(int(std::lround(double(m.runs) / n))));
        rows.row("screen_frames", s.name, "entries", m.entries, "");
        rows.row("screen_frames", s.name, "picture cache", m.entry.cache, "MB", "<= fresh process");
        rows.row("screen_frames", s.name, "picture cache, fresh process", alone[i].cache, "MB");
        rows.row("screen_frames", s.name, "pictures kept", m.entry.pictures, "",
                 "fresh: " + std::to_string(int(alone[i].pictures)));
        rows.row("screen_frames", s.name, "resident", m.after.resident, "MB");
        rows.row("screen_frames", s.name, "resident, fresh process", alone[i].resident, "MB");
        if (alone[i].cache >= 0) worst_over = std::max(worst_over, m.entry.cache - alone[i].cache);
    }
    rows.row("screen_frames", "all screens", "worst draw / raw SDL", worst_ratio, "x", "<= 1.05");
    rows.row("screen_frames", "all screens", "worst update p99", worst_p99, "ms", "<= 0.3");
    rows.row("screen_frames", "all screens", "most picture cache over fresh", worst_over, "MB", "<= 0");
    return 0;
}
