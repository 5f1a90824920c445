// Frame cost of every screen the game reaches, headless at 1024 x 768 on the software renderer, while a
// seeded scripted child taps and drags: update alone (a director tick without drawing) and update plus draw,
// median and 99th percentile over 600 ticks; and our draw against the same triangles sent by a bare SDL loop.
#include <SDL.h>
#include <benchmark/benchmark.h>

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
            if (out.entries >= kMaxEntries || !s.enter(h)) return false;
            ++out.entries;
            h.advance(kSettle);
            on = bench::running_type(h) == s.type && !stage::director().change_pending();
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
        on = bench::running_type(h) == s.type && !stage::director().change_pending();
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
    return true;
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
    GameHarness h(GameHarness::Window{bench::kWidth, bench::kHeight});
    const std::vector<bench::Screen> screens = bench::discover(h);
    rows.header("frame cost per screen (ms per tick, 600 ticks after 2 s, scripted child seed 7)");
    bench::Child child(7);
    double worst_ratio = 0;
    for (const bench::Screen& s : screens) {
        Samples m;
        if (!measure(h, s, child, m)) {
            rows.note(s.name + ": not reached (" + std::to_string(m.update.size()) + " ticks measured)");
            if (m.update.empty()) continue;
        }
        const double n = double(m.update.size());
        const double ratio = sum(m.raw) > 0 ? sum(m.draw) / sum(m.raw) : 0;
        worst_ratio = std::max(worst_ratio, ratio);
        rows.row("screen_frames", s.name, "update median", bench::median(m.update), "ms", "<= 0.3");
        rows.row("screen_frames", s.name, "update p99", bench::percentile(m.update, 99), "ms", "<= 0.3");
        rows.row("screen_frames", s.name, "update+draw median", bench::median(m.frame), "ms");
        rows.row("screen_frames", s.name, "update+draw p99", bench::percentile(m.frame, 99), "ms");
        rows.row("screen_frames", s.name, "draw median", bench::median(m.draw), "ms");
        rows.row("screen_frames", s.name, "raw SDL median", bench::median(m.raw), "ms");
        rows.row("screen_frames", s.name, "draw / raw SDL", ratio, "x", "<= 1.10");
        rows.row("screen_frames", s.name, "triangles per frame", double(m.triangles) / n, "");
        rows.row("screen_frames", s.name, "SDL calls per frame", double(m.geometry_calls) / n, "",
                 "raw: " + std::to_string(int(std::lround(double(m.runs) / n))));
        rows.row("screen_frames", s.name, "entries", m.entries, "");
    }
    rows.row("screen_frames", "all screens", "worst draw / raw SDL", worst_ratio, "x", "<= 1.10");
    return 0;
}
