/*
 * Runs the engine headless for tests: it swaps the process-wide services for recording or scripted
 * ones and drives the director tick by tick. start() installs everything and stop() takes it down
 * again, and the constructor, destructor and both relaunch() forms are built from those two. Time
 * is a tick count multiplied by dt, and the audio and host clocks read that same count, so they
 * advance through step() and not with real time. Input calls go straight to the director's input
 * and rely on a later step() to be handled.
 */
#include "testing/harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "action/manager.h"
#include "audio/audio.h"
#include "input/touch.h"
#include "platform/files.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"
#include "scene/scheduler.h"

namespace stage::test {

namespace {

// create_directories returns false without an error when the folder already exists, so the loop
// moves on to the next serial number instead of sharing a leftover folder. A real error ends the
// loop with an empty path.
std::string fresh_temp_dir() {
    static int serial = 0;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (;;) {
        fs::path p = fs::temp_directory_path(ec) /
                     ("stage_harness_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        if (fs::create_directories(p, ec)) return p.string();
        if (ec) {
            log::error("harness", "cannot make a temporary folder: %s", ec.message().c_str());
            return {};
        }
    }
}

// Leaves the engine's process-wide state as a fresh process would have it.
void clean_engine() {
    // The pool is drained last so that objects autoreleased during the resets go too.
    director().reset();
    reset_actions();
    scheduler().reset();
    set_text_focus(nullptr);
    AutoreleasePool::drain();
}

}  // namespace

Harness::Harness(Options options) : options_(std::move(options)) {
    // Written as a negation so that NaN is replaced as well as zero and negative values; dt is a
    // divisor further down.
    if (!(options_.dt > 0)) options_.dt = 1.0 / 60;
    // Must precede start(), because SDL reads these variables when it initialises its video and
    // audio. The final 1 overrides values already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    writable_ = options_.writable;
    if (writable_.empty()) {
        writable_ = fresh_temp_dir();
        // Set only for a folder made here, so the destructor leaves a caller's own directory in
        // place.
        own_writable_ = true;
    }
    start();
}

Harness::~Harness() {
    stop();
    if (own_writable_ && !writable_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
}

void Harness::relaunch() {
    stop();
    start();
}

void Harness::relaunch(Window window) {
    stop();
    // Changed between the two calls because start() reads the window size for both the director
    // and the renderer.
    options_.window = window;
    start();
}

void Harness::start() {
    clean_engine();
    logs_.clear();
    log::set_stderr(false);
    // The sink captures this, so stop() has to remove it before the harness goes away.
    log::set_sink([this](LogLevel level, const std::string& tag, const std::string& text) {
        logs_.push_back({level, tag, text});
    });
    ticks_ = 0;
    next_finger_ = 1;

    files().set_search_paths({});
    if (!options_.assets.empty()) files().set_asset_root(options_.assets);
    files().set_writable_dir(writable_);
    store().reset();
    store().load(files().writable_dir());

    auto rec = std::make_unique<RecordingAudio>();
    rec->set_clock([this] { return time(); });
    // The backend takes ownership below; this plain pointer is valid only until stop() replaces
    // the backend, where it is nulled.
    audio_ = rec.get();
    set_audio_backend(std::move(rec));

    stage::host().reset();
    stage::host().set_recording(true);
    stage::host().set_clock([this] { return time(); });

    random_ = std::make_shared<ScriptedRandom>();
    set_random(random_);

    director().set_frame_size(Size{float(options_.window.w), float(options_.window.h)});
    director().set_view_exists(options_.view_exists);

    renderer_ = SdlRenderer::create_headless(options_.window.w, options_.window.h);
    set_current_renderer(renderer_.get());

    // Comes last because launch() may already use the store, audio, random source or renderer. A
    // false return is only logged, and the application stays in place.
    if (options_.make_app) {
        app_.reset(options_.make_app());
        if (!app_) {
            log::error("harness", "the application factory made nothing");
        } else if (!app_->launch()) {
            log::warn("harness", "the application's launch hook returned false");
        }
    }
}

void Harness::stop() {
    clean_engine();
    // The scenes are reset before the application is destroyed, and the second drain releases what
    // its destructor left in the pool. Textures are then cleared while their renderer still
    // exists.
    app_.reset();
    AutoreleasePool::drain();
    textures().clear();
    set_current_renderer(nullptr);
    renderer_.reset();
    set_audio_backend(nullptr);
    audio_ = nullptr;
    stage::host().reset();
    set_random(nullptr);
    random_.reset();
    store().reset();
    files().set_search_paths({});
    files().set_asset_root(default_asset_root());
    log::set_sink(nullptr);
    log::set_stderr(true);
}

// --- time ----------------------------------------------------------------------------------------------

void Harness::step(int n) {
    for (int i = 0; i < n; ++i) {
        // Counted before the tick, so code running in the first tick reads a time of dt, not 0.
        ++ticks_;
        director().tick(options_.dt);
    }
}

void Harness::advance(double seconds) {
    if (!(seconds > 0)) return;
    // The small margin absorbs rounding in the division: at dt 1/60, 0.05 s stays 3 ticks even if
    // the quotient lands just above 3, while 0.06 s (3.6) rounds up to 4.
    step(int(std::ceil(seconds / options_.dt - 1e-9)));
}

void Harness::settle() {
    // Gives up after 600 simulated seconds, about 36000 ticks at 1/60, so a stuck change cannot
    // hang the test. With nothing pending, no tick runs.
    const int limit = int(std::ceil(600.0 / options_.dt));
    for (int i = 0; director().change_pending(); ++i) {
        if (i >= limit) {
            log::error("harness", "settle: the scene change never finished");
            return;
        }
        step();
    }
}

// --- touches -------------------------------------------------------------------------------------------

int Harness::touch_down(Vec2 p) {
    // Numbers are not reused until the next start(), so successive touches stay distinct.
    const int f = next_finger_++;
    director().input().touch_down(f, p);
    return f;
}
void Harness::touch_move(int finger, Vec2 p) { director().input().touch_move(finger, p); }
void Harness::touch_up(int finger) { director().input().touch_up(finger); }
void Harness::touch_up(int finger, Vec2 p) { director().input().touch_up(finger, p); }
void Harness::touch_cancel(int finger) { director().input().touch_cancel(finger); }

int Harness::touch_down_px(Vec2 px) { return touch_down(director().window_to_world(px)); }
void Harness::touch_move_px(int finger, Vec2 px) { touch_move(finger, director().window_to_world(px)); }
void Harness::touch_up_px(int finger, Vec2 px) { touch_up(finger, director().window_to_world(px)); }

void Harness::tap(Vec2 p) {
    const int f = touch_down(p);
    step();
    touch_up(f);
    step();
}

void Harness::drag(Vec2 from, Vec2 to, double seconds, std::optional<int> finger) {
    int f = 0;
    if (finger) {
        // A finger passed in is already down, so `from` is not sent and only sets the line; that
        // finger is still lifted at the end.
        f = *finger;
    } else {
        f = touch_down(from);
        step();
    }
    // At least one move is made, so zero seconds jumps straight to `to`. The default 0.3 s at 1/60
    // gives 18 moves, the first at 1/18 of the way and the last at t = 1; with the down and up
    // ticks that is 20 in all.
    const int n = std::max(1, int(std::ceil(seconds / options_.dt - 1e-9)));
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n);
        touch_move(f, from + (to - from) * t);
        step();
    }
    touch_up(f);
    step();
}

// --- keys ----------------------------------------------------------------------------------------------

void Harness::back() {
    // Press and release are both sent with no tick between them, unlike tap().
    director().input().key_down(kKeyBack);
    director().input().key_up(kKeyBack);
}

void Harness::key(int code) {
    director().input().key_down(code);
    director().input().key_up(code);
}

void Harness::type(const std::string& utf8) { director().input().text(utf8); }
void Harness::backspace() { director().input().backspace(); }

// --- lifecycle -----------------------------------------------------------------------------------------

void Harness::background() {
    if (app_) {
        app_->on_background();
    } else {
        // Without an application there is no hook to call, so the director is paused directly.
        director().stop_animation();
    }
}

void Harness::foreground() {
    if (app_) {
        app_->on_foreground();
    } else {
        director().start_animation();
    }
}

// --- inspection ----------------------------------------------------------------------------------------

Host& Harness::host() { return stage::host(); }
Store& Harness::store() { return stage::store(); }

nlohmann::json Harness::stored_file() const {
    std::ifstream in(stage::store().file_path(), std::ios::binary);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    // The false argument turns parse exceptions off; damaged text yields a discarded value,
    // returned below as null.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) return nullptr;
    return j;
}

Image Harness::screenshot() {
    if (!renderer_) {
        log::error("harness", "screenshot: no renderer");
        return {};
    }
    const Size design = director().win_size();
    // Draws the present state without ticking, sized by the design and not by the window.
    return stage::screenshot(*renderer_, design, int(std::lround(design.w)), int(std::lround(design.h)),
                             [](Renderer& r) { director().draw(r); });
}

bool Harness::logged(const std::string& text) const {
    // Tags are searched as well as texts, among lines captured since the last start().
    for (const auto& l : logs_)
        if (l.text.find(text) != std::string::npos || l.tag.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace stage::test
