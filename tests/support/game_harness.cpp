/*
 * Walks the launched game from screen to screen with taps, drags and Back, each step built on the
 * one before: open_minigame goes through open_level, which goes through to_level_map. No state of
 * its own is kept between calls; the running screen is looked up afresh. A step that meets an
 * unexpected screen mostly just returns, so a test has to check where it ended up. The point
 * helpers give world coordinates, or {-1, -1} when there is no such target.
 */
#include "game_harness.h"

#include <algorithm>

#include "shell/GameApp.h"
#include "shell/GameFlags.h"
#include "shell/ScreenHelpers.h"
#include "playroom/Instrument_Viwe.h"
#include "scene/sprite.h"
#include "ui/menu.h"
#include "shell/ScreenHelpers.h"

using namespace stage;

stage::test::Options GameHarness::game_options(Window window, bool view_exists) {
    stage::test::Options o;
    o.window = window;
    o.assets = STAGE_TEST_ASSETS;
    o.view_exists = view_exists;
    o.make_app = [] {
        // A launch here stands for a new process: the flags are as a fresh load leaves them.
        ResetGameFlags();
        GameAppInit(nullptr);
        // release() gives up the unique ownership, so whoever calls make_app has to take over the
        // raw pointer.
        return TakeGameApp().release();
    };
    return o;
}

GameHarness::GameHarness(Window window, bool view_exists) : Harness(game_options(window, view_exists)) {}

void GameHarness::settle_all(double extra) {
    settle();
    advance(extra);
    // Settles again for whatever started while the extra time ran.
    settle();
}

LevelScreen* GameHarness::to_level_map() {
    if (auto* map = screen<LevelScreen>()) return map;
    settle();
    auto* title = screen<MainScreen>();
    if (!title) return nullptr;
    // The title screen takes no touch in its first 2.3 s.
    advance(2.4);
    tap({WinSize().x / 2, 335});
    advance(0.6);
    settle();
    advance(1.1);  // the first visit's slide-in
    return screen<LevelScreen>();
}

Vec2 GameHarness::ring_point(int n) {
    // Where the map's design puts the rings on the strip (not read from the map, so a moved ring shows).
    static constexpr Vec2 kRings[14] = {{165, 576},      {129, 189.5f},  {325, 363},    {502.5f, 552}, {537, 190},
                                        {703.5f, 384},   {913.5f, 543},  {907, 213.5f}, {1119.5f, 356.5f},
                                        {1239, 576.5f},  {1326, 186.5f}, {1461, 418},   {1662, 592},
                                        {1660, 235}};
    LevelScreen* map = screen<LevelScreen>();
    if (!map || n < 1 || n > 14) return {-1, -1};
    // Goes through the scroll layer, so the result moves with the strip and is stale after a drag.
    return map->scrollLayer()->to_world(kRings[n - 1]);
}

void GameHarness::bring_ring_into_view(int n) {
    const float margin = 150;
    for (int tries = 0; tries < 4; ++tries) {
        const Vec2 p = ring_point(n);
        const float width = WinSize().x;
        if (p.x >= margin && p.x <= width - margin) return;
        // Drag along the row under the rings, at most across the window.
        const float want = p.x < margin ? margin + 50 - p.x : (width - margin - 50) - p.x;
        const float dx = std::clamp(want, -(width - 200), width - 200);
        const float from = dx > 0 ? 100 : width - 100;
        drag({from, 40}, {from + dx, 40}, 0.3);
        step();
    }
}

void GameHarness::open_level(int n) {
    settle();
    if (!screen<LevelScreen>()) {
        if (!screen<MainScreen>()) {
            back();  // a level's Back key leads to the map
            step(2);
        }
        to_level_map();
    }
    if (!screen<LevelScreen>()) return;
    bring_ring_into_view(n);
    // Asked for again here, since the drag may have moved the ring.
    tap(ring_point(n));
    advance(0.35);
    settle();
    step();
}

void GameHarness::open_minigame(int n) {
    open_level(11);
    auto* room = screen<Instrument_Viwe>();
    if (!room || !room->roomPicture(n)) return;
    // Waits at most 120 steps, then taps even if the background is still busy.
    for (int i = 0; i < 120 && room->Background->is_busy(); ++i) step();
    tap(room->roomPicture(n)->position());
    advance(0.5);
    settle();
    step();
}

Setting_panel* GameHarness::panel() {
    Node* l = layer<Node>();
    if (!l) return nullptr;
    for (Node* c : l->children())
        if (auto* p = dynamic_cast<Setting_panel*>(c)) return p;
    return nullptr;
}

Vec2 GameHarness::panel_button_point(Setting_panel::Tag tag) {
    Setting_panel* p = panel();
    if (!p || !p->button(tag)) return {-1, -1};
    // The button's position is relative to its menu, so the menu converts it.
    return p->menu()->to_world(p->button(tag)->position());
}

int GameHarness::effect_count(const std::string& file) {
    // Counts from the event log, so clear_events, which PressBack calls, restarts it at zero.
    const auto& ev = audio().events();
    return int(std::count_if(ev.begin(), ev.end(),
                             [&](const AudioEvent& e) { return e.op == "play_effect" && e.file == file; }));
}

int GameHarness::host_count(const std::string& method) {
    const auto& calls = host().calls();
    return int(std::count_if(calls.begin(), calls.end(), [&](const HostCall& c) { return c.method == method; }));
}
