// The desktop program: one SDL window, the game's application object and the frame loop.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/GameApp.h"
#include "action/manager.h"
#include "audio/audio.h"
#include "audio/mixer_audio.h"
#include "core/log.h"
#include "core/object.h"
#include "host_bridge.h"
#include "host_input.h"
#include "window_fit.h"
#include "input/touch.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/store.h"
#include "render/sdl_renderer.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scheduler.h"

namespace {

const char* kTag = "app";

struct Options {
    bool portrait = false;
    std::string assets;
    long frames = -1;  // quit after this many frames; < 0: run until closed
};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: twins [--portrait] [--assets DIR] [--frames N]\n"
                 "  --portrait    768 x 1024 window (default 1024 x 768), smaller to fit the screen\n"
                 "  --assets DIR  pictures, sounds and skeletons from DIR\n"
                 "  --frames N    quit after N frames\n");
}

// False (after a message) when the arguments make no sense.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--portrait") {
            o.portrait = true;
        } else if (a == "--assets" && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            o.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || o.frames < 0) {
                std::fprintf(stderr, "twins: --frames wants a count, not \"%s\"\n", argv[i]);
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "twins: unknown argument \"%s\"\n", a.c_str());
            usage(stderr);
            return false;
        }
    }
    return true;
}

bool is_dir(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(dir, ec);
}

// --assets, else $STAGE_ASSETS, else <executable dir>/assets, else the build's generated placeholders.
std::string choose_assets(const Options& o) {
    if (!o.assets.empty()) {
        if (is_dir(o.assets)) return o.assets;
        stage::log::error(kTag, "asset folder %s does not exist; using the default art", o.assets.c_str());
    }
    if (const char* env = std::getenv("STAGE_ASSETS"); env && *env) {
        if (is_dir(env)) return env;
        stage::log::error(kTag, "STAGE_ASSETS=%s is not a folder; using the default art", env);
    }
    std::string beside;
    if (char* base = SDL_GetBasePath()) {
        beside = std::string(base) + "assets";
        SDL_free(base);
    }
    if (is_dir(beside)) return beside;
    return STAGE_DEFAULT_ASSETS;
}

std::string choose_writable() {
    if (char* p = SDL_GetPrefPath("twins-care", "twins")) {
        std::string dir = p;
        SDL_free(p);
        return dir;
    }
    std::error_code ec;
    const std::string dir = (std::filesystem::temp_directory_path(ec) / "twins-care").string();
    stage::log::error(kTag, "no per-user data folder (%s); settings go to %s", SDL_GetError(), dir.c_str());
    return dir;
}

// Frame size from the drawable pixels, the renderer's mapping from the design size onto them.
void update_view(SDL_Window* window, stage::SdlRenderer& r, HostInput& input) {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(r.sdl(), &pw, &ph);
    SDL_GetWindowSize(window, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;
    input.set_window_size(ww, wh);
    stage::director().set_frame_size(stage::Size{float(pw), float(ph)});
    r.set_view(stage::director().win_size(), pw, ph);
}

// Opens the window at the design size, or smaller at the same aspect when that does not fit the screen.
SDL_Window* open_window(int design_w, int design_h) {
    // The first display's area less panels and docks: the centred window opens there.
    SDL_Rect area{};
    const bool known = SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
    if (!known) stage::log::warn(kTag, "the screen's usable area is unknown (%s); opening at %d x %d", SDL_GetError(),
                                 design_w, design_h);
    WindowFit fit = known ? fit_window(design_w, design_h, area.w, area.h) : WindowFit{design_w, design_h};
    SDL_Window* window = SDL_CreateWindow("Twins Care", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.w,
                                          fit.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window || !known) return window;
    // The frame (title bar) is known once the window is shown; fit again with it.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top + bottom + left + right) > 0) {
        const WindowFit framed = fit_window(design_w, design_h, area.w, area.h, left + right, top + bottom);
        if (framed.w != fit.w || framed.h != fit.h) {
            SDL_SetWindowSize(window, framed.w, framed.h);
            SDL_SetWindowPosition(window, area.x + left + (area.w - left - right - framed.w) / 2,
                                  area.y + top + (area.h - top - bottom - framed.h) / 2);
            fit = framed;
        }
    }
    if (fit.shrunk)
        stage::log::info(kTag, "window %d x %d: %d x %d does not fit the screen's usable %d x %d", fit.w, fit.h,
                         design_w, design_h, area.w, area.h);
    return window;
}

// Text input is on only while a field has the focus (no on-screen keyboard or IME otherwise).
void sync_text_input() {
    const bool want = stage::text_focus() != nullptr;
    if (want != bool(SDL_IsTextInputActive())) want ? SDL_StartTextInput() : SDL_StopTextInput();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;

    // Touches stay touches and the mouse stays the mouse; synthesised mouse events are dropped by HostInput.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        stage::log::error(kTag, "cannot start SDL: %s", SDL_GetError());
        return 1;
    }
    const int w = opt.portrait ? 768 : 1024, h = opt.portrait ? 1024 : 768;
    SDL_Window* window = open_window(w, h);
    if (!window) {
        stage::log::error(kTag, "cannot open a window: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::unique_ptr<stage::SdlRenderer> renderer = stage::SdlRenderer::create_for_window(window);
    if (!renderer) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    stage::set_current_renderer(renderer.get());
    stage::log::info(kTag, "%s renderer", renderer->software() ? "software" : "accelerated");

    stage::files().set_asset_root(choose_assets(opt));
    stage::files().set_writable_dir(choose_writable());
    stage::log::info(kTag, "assets %s, settings in %s", stage::files().asset_root().c_str(),
                     stage::files().writable_dir().c_str());
    stage::store().load();
    stage::set_audio_backend(std::make_unique<stage::MixerAudio>());

    HostBridge bridge;
    bridge.install();
    HostInput input;
    update_view(window, *renderer, input);
    // The window is the view the game would otherwise create.
    stage::director().set_view_exists(true);

    GameAppInit(nullptr);
    std::unique_ptr<GameApp> app = TakeGameApp();
    if (!app->launch()) stage::log::warn(kTag, "the game's launch hook returned false");
    update_view(window, *renderer, input);  // the design size is set now

    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    for (long frame = 0; running && (opt.frames < 0 || frame < opt.frames); ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const HostInput::Result r = input.handle(e);
            if (r == HostInput::Result::quit) running = false;
            if (r == HostInput::Result::resized) update_view(window, *renderer, input);
        }
        if (!running) break;
        sync_text_input();

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(double(now - last) / freq, 0.1);
        last = now;

        const bool minimised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
        if (minimised) {
            stage::director().tick(dt);
        } else {
            renderer->clear({0, 0, 0, 255});
            if (stage::director().animation_stopped()) {
                // The tick draws nothing while stopped: keep the frozen frame on screen.
                stage::director().tick(dt);
                stage::director().draw(*renderer);
            } else {
                stage::director().tick(dt, renderer.get());
            }
            renderer->present();
        }

        if (bridge.pending() != HostBridge::Dialog::none && !bridge.show_pending(window)) running = false;

        // Vsync may already have waited; otherwise sleep out the rest of the frame interval.
        const double spent = double(SDL_GetPerformanceCounter() - start) / freq;
        const double interval = minimised ? 0.1 : stage::director().frame_interval();
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
    }

    stage::director().reset();
    stage::reset_actions();
    stage::scheduler().reset();
    stage::set_text_focus(nullptr);
    app.reset();
    stage::AutoreleasePool::drain();
    stage::textures().clear();
    stage::set_current_renderer(nullptr);
    renderer.reset();
    stage::set_audio_backend(nullptr);
    bridge.uninstall();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
