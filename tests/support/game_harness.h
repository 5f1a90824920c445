#pragma once
#include <string>

#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/Setting_panel.h"
#include "testing/harness.h"

// The game launched in the headless harness, with story-like steps a child would take.
class GameHarness : public stage::test::Harness {
public:
    using Window = stage::test::Window;
    explicit GameHarness(Window window = {}, bool view_exists = false);

    // Options with the game's init hook and the generated placeholder assets.
    static stage::test::Options game_options(Window window = {}, bool view_exists = false);

    // The running screen as T, or null.
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(layer<stage::Node>());
    }

    // Waits out the title screen's lock, taps play and settles on the level map (its slide-in included).
    LevelScreen* to_level_map();
    // From the title screen or the level map: taps ring n (dragging the strip to bring it into view) and
    // settles in the level.
    void open_level(int n);
    // Opens the play room (level 11), waits until it takes touches, taps room picture n (6 to 10) and settles
    // in its mini-game.
    void open_minigame(int n);
    // Drags the strip so that ring n stands inside the window; the map must be idle.
    void bring_ring_into_view(int n);
    // World point at the centre of ring n, at the place the map's design gives it.
    stage::Vec2 ring_point(int n);
    // Finishes any transition and any input lock of the current screen.
    void settle_all(double extra = 1.5);

    // The running level's settings panel (first Setting_panel child of the running layer), or null.
    Setting_panel* panel();
    // World point of one of the panel's buttons.
    stage::Vec2 panel_button_point(Setting_panel::Tag tag);

    // Number of play_effect events of `file`.
    int effect_count(const std::string& file);
    // Number of host calls of `method`.
    int host_count(const std::string& method);
};
