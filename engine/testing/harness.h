#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/recording_audio.h"
#include "core/log.h"
#include "core/math.h"
#include "platform/app.h"
#include "platform/host.h"
#include "platform/store.h"
#include "render/image.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "testing/scripted_random.h"

namespace stage {
class SdlRenderer;
}

namespace stage::test {

struct Window {
    int w = 1024, h = 768;
};

struct Options {
    Window window{};
    // Asset root (tests pass STAGE_TEST_ASSETS or a folder of their own).
    std::string assets{};
    // Writable directory; empty: a fresh temporary folder, removed with the harness.
    std::string writable{};
    bool view_exists = false;
    double dt = 1.0 / 60;
    // Makes the application; the harness owns it. Empty: no application (engine tests).
    std::function<App*()> make_app{};
};

struct LogLine {
    LogLevel level;
    std::string tag, text;
};

// The real engine, headless: software renderer, recording audio and host, scripted random source and a
// temporary writable directory. One at a time per process; tear-down leaves the engine clean.
class Harness {
public:
    using Options = test::Options;

    explicit Harness(Options options = {});
    virtual ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Starts again with the same writable directory: fresh application, director and engine state.
    void relaunch();
    // The same, in a window of another size (the game picks its design size at launch).
    void relaunch(Window window);

    // --- time ------------------------------------------------------------------------------------
    void step(int n = 1);
    // ceil(seconds / dt - 1e-9) ticks.
    void advance(double seconds);
    // Ticks until no scene change is pending or running.
    void settle();
    // Seconds of ticks since launch.
    double time() const { return double(ticks_) * options_.dt; }
    double dt() const { return options_.dt; }

    // --- touches (design coordinates) --------------------------------------------------------------
    // Down, one tick, up, one tick.
    void tap(Vec2 p);
    // Down (unless `finger` is already down), one tick; one move per tick along the line for `seconds`;
    // up, one tick.
    void drag(Vec2 from, Vec2 to, double seconds = 0.3, std::optional<int> finger = std::nullopt);
    // Queued for the next tick. Returns the finger.
    int touch_down(Vec2 p);
    void touch_move(int finger, Vec2 p);
    void touch_up(int finger);
    void touch_up(int finger, Vec2 p);
    void touch_cancel(int finger);
    // Window-pixel variants (y down), converted through the stretch.
    int touch_down_px(Vec2 px);
    void touch_move_px(int finger, Vec2 px);
    void touch_up_px(int finger, Vec2 px);

    // --- keys and text (queued for the next tick) ----------------------------------------------------
    void back();
    void key(int code);
    void type(const std::string& utf8);
    void backspace();

    // --- lifecycle (the application's hooks) -----------------------------------------------------
    void background();
    void foreground();

    // --- inspection ------------------------------------------------------------------------------
    Scene* scene() const { return director().running_scene(); }
    // The running scene's first child as T, or null.
    template <class T>
    T* layer() const {
        Scene* s = scene();
        if (!s || s->children().empty()) return nullptr;
        return dynamic_cast<T*>(s->children().front());
    }
    std::size_t scene_count() const { return director().scene_count(); }
    bool in_transition() const { return director().in_transition(); }
    App* app() const { return app_.get(); }

    RecordingAudio& audio() { return *audio_; }
    Host& host();
    Store& store();
    // "store.json" as it is on disk (null when missing or unreadable).
    nlohmann::json stored_file() const;
    ScriptedRandom& random() { return *random_; }
    // The current frame at the design size, RGBA, pixel(x, y) with y up.
    Image screenshot();
    const std::vector<LogLine>& logs() const { return logs_; }
    // True when a captured line contains `text`.
    bool logged(const std::string& text) const;
    const std::string& writable_dir() const { return writable_; }
    const Options& options() const { return options_; }

private:
    void start();
    void stop();
    void queue_touch(int finger);

    Options options_;
    std::string writable_;
    bool own_writable_ = false;
    uint64_t ticks_ = 0;
    int next_finger_ = 1;
    std::unique_ptr<App> app_;
    RecordingAudio* audio_ = nullptr;
    std::shared_ptr<ScriptedRandom> random_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::vector<LogLine> logs_;
};

}  // namespace stage::test
