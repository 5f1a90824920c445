#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "core/object.h"
#include "input/input.h"

namespace stage {

class Scene;
class Renderer;

// A transition through a colour: the overlay rises to full in the first half, then falls.
struct Fade {
    double seconds = 0;
    Rgb rgb{0, 0, 0};
};

// Runs the scenes, the clock and the fixed order of one tick.
class Director {
public:
    Director();

    // --- scenes (applied in the scene-change phase; the first request of a tick wins) ---------------
    // A scene that asks to leave (replace, pop, a fade's start) is silent from that moment: effects its
    // listeners, actions and timers start are not played, and no further input of the tick reaches it.
    // When it is let go, every loop it started stops.
    // The first scene. With no scene running it becomes the running scene at once.
    void run(Scene* scene);
    void replace(Scene* scene);
    void replace(Scene* scene, Fade fade);
    // Releases every scene, covered ones too, as one change.
    void replace_all(Scene* scene);
    void replace_all(Scene* scene, Fade fade);
    void push(Scene* scene);
    void pop();
    void pop_to_root();

    // The top scene (the incoming one from the moment a change is applied), or null.
    Scene* running_scene() const;
    bool in_transition() const { return transition_.has_value(); }
    std::size_t scene_count() const { return stack_.size(); }
    // True from the first request of a tick until it is applied, and during a transition.
    bool change_pending() const { return pending_.has_value() || transition_.has_value(); }
    // Fade progress 0..1 and the overlay alpha it gives (0 when no transition runs).
    double transition_progress() const;
    uint8_t fade_alpha() const;

    // --- sizes and conversions -----------------------------------------------------------------------
    void set_design_size(float w, float h);
    // The design size once set, else the window's pixel size.
    Size win_size() const;
    Size visible_size() const { return win_size(); }
    Vec2 visible_origin() const { return {0, 0}; }
    // The window's drawable size in pixels.
    Size frame_size() const { return frame_; }
    void set_frame_size(Size pixels) { frame_ = pixels; }
    // Window pixel (y down) to world.
    Vec2 window_to_world(Vec2 px) const;
    // Normalised finger (0..1, y down) to world.
    Vec2 finger_to_world(Vec2 f) const;
    // View point (design units, y down) to world and back.
    Vec2 view_to_world(Vec2 v) const;
    Vec2 world_to_view(Vec2 w) const;
    // World to drawing pixel (y down).
    Vec2 world_to_pixel(Vec2 w) const;

    // --- view and pacing -----------------------------------------------------------------------------
    bool has_view() const { return has_view_; }
    // Desktop: the window is titled with `title`. Headless: only records it.
    void create_view(const std::string& title);
    void set_view_exists(bool exists) { has_view_ = exists; }
    const std::string& view_title() const { return view_title_; }
    void set_frame_interval(double seconds) { frame_interval_ = seconds; }
    double frame_interval() const { return frame_interval_; }
    // Accepted; nothing is drawn either way.
    void set_stats_shown(bool shown) { stats_shown_ = shown; }
    bool stats_shown() const { return stats_shown_; }

    // Stopped: ticks only drain the pool; active touches are cancelled inside the call.
    void stop_animation();
    void start_animation();
    bool animation_stopped() const { return stopped_; }

    // --- the loop ------------------------------------------------------------------------------------
    // One tick: input, clocks, actions, timers and per-frame updates, media, scene change, draw (when a
    // renderer is given), pool.
    void tick(double dt, Renderer* draw_to = nullptr);
    // Draws the current frame: the running scene (during a fade, the half's scene and the overlay).
    void draw(Renderer& r);
    // Ticks run so far.
    uint64_t ticks() const;

    // Queued touch, key and text events, delivered in the next tick's input phase.
    Input& input() { return input_; }

    // Drops every scene, request, transition, queued event and touch, and the sizes (harness set-up and
    // tear-down).
    void reset();

private:
    enum class Kind { replace, replace_all, push, pop, pop_to_root };
    struct Request {
        Kind kind;
        Ref<Scene> scene;
        std::optional<Fade> fade;
    };
    struct Transition {
        Fade fade;
        Ref<Scene> outgoing;
        std::vector<Ref<Scene>> release;  // let go when the fade ends
        double elapsed = 0;
        double base = 0, dt = 0;
        uint64_t steps = 0;
    };

    bool request(Kind kind, Scene* scene, std::optional<Fade> fade, const char* what);
    void apply(Request& r);
    void advance_transition(double dt);
    void set_running(Scene* from, Scene* to);
    void update_ticking();
    std::vector<Scene*> live_scenes() const;

    std::vector<Ref<Scene>> stack_;
    std::optional<Request> pending_;
    std::optional<Transition> transition_;
    std::optional<Size> design_;
    Size frame_{1024, 768};
    bool has_view_ = false;
    std::string view_title_;
    double frame_interval_ = 1.0 / 60;
    bool stats_shown_ = false;
    bool stopped_ = false;
    Input input_;
};

Director& director();

}  // namespace stage
