// Frame cost of the colouring book while the child draws one long pencil stroke at the widest size: each tick
// moves the finger `len` units (len + 1 stamps into the canvas), then the frame is drawn (the canvas uploaded
// and shown). A stroke of thousands of frames shows whether the cost grows with the paint on the page.
#include <benchmark/benchmark.h>

#include "game_harness.h"
#include "playroom/ColorBook_Minigame.h"
#include "render/sdl_renderer.h"
#include "scene/director.h"
#include "scene/sprite.h"

namespace {

void draw_frame() {
    stage::SdlRenderer* r = stage::current_renderer();
    r->clear({0, 0, 0, 255});
    stage::director().draw(*r);
    r->flush();
}

void BM_PencilStroke(benchmark::State& state) {
    const float len = float(state.range(0));
    const bool draw = state.range(1) != 0;
    GameHarness h;
    h.open_minigame(9);
    h.advance(0.5);
    auto* book = h.screen<ColorBook_Minigame>();
    if (!book) {
        state.SkipWithError("the colouring book did not open");
        return;
    }
    h.tap(book->SizeButtons[3]->position());
    // Back and forth over the page, across rows, so the stroke keeps covering fresh canvas.
    const float left = 230, right = 800;
    float x = left, y = 200, dir = 1;
    const int finger = h.touch_down({x, y});
    h.step();
    for (auto _ : state) {
        x += dir * len;
        if (x > right || x < left) {
            dir = -dir;
            x = x > right ? right : left;
            y = y >= 580 ? 200 : y + 20;
        }
        h.touch_move(finger, {x, y});
        h.step();
        if (draw) draw_frame();
    }
    h.touch_up(finger);
    h.step();
    state.counters["stamps_per_tick"] = double(int(len) + 1);
}

}  // namespace

// Update alone over a stroke of 3000 ticks; update and draw over 300.
BENCHMARK(BM_PencilStroke)
    ->ArgNames({"len", "draw"})
    ->Args({10, 0})
    ->Args({40, 0})
    ->Args({200, 0})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PencilStroke)
    ->ArgNames({"len", "draw"})
    ->Args({0, 1})
    ->Args({10, 1})
    ->Args({40, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
