/*
 * Translates each SDL event into calls on the director's input object, and tells the caller
 * through the result when to quit or refit the view. The mouse and every finger get pointer
 * numbers of their own, so they can be down at the same time without being confused. Guards keep
 * each pointer's sequence in order: a down comes first, and moves or ups without one are dropped.
 * Positions are converted to world coordinates on the way, which for the mouse needs a current
 * window size.
 */
#pragma once
// Turns SDL events into the engine's touches, keys and text, and into the application's background and
// foreground hooks. Header-only so the host's tests can drive it with hand-made events.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>

#include "core/math.h"
#include "input/touch.h"
#include "platform/app.h"
#include "scene/director.h"

class HostInput {
public:
    enum class Result { none, quit, resized };

    // The window's size in SDL's window units (mouse coordinates), which may differ from its pixels.
    void set_window_size(int w, int h) {
        window_w_ = w;
        window_h_ = h;
    }
    bool in_background() const { return background_; }

    Result handle(const SDL_Event& e) {
        stage::Input& in = stage::director().input();
        switch (e.type) {
            case SDL_QUIT: return Result::quit;

            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes from touches are skipped, since the finger events
                // already report them. While the left button is held, another down is ignored, so
                // one up always closes one down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_down_) break;
                mouse_down_ = true;
                in.touch_down(kMousePointer, mouse_to_world(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion without a held button is hovering, which a touch interface has no
                // equivalent for.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
                in.touch_move(kMousePointer, mouse_to_world(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
                mouse_down_ = false;
                in.touch_up(kMousePointer, mouse_to_world(e.button.x, e.button.y));
                break;

            case SDL_FINGERDOWN: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
                const Key key{e.tfinger.touchId, e.tfinger.fingerId};
                // A repeated down for a finger already tracked is ignored; a new number would
                // overwrite the old one, and the first touch would never get its up.
                if (fingers_.count(key)) break;
                // Numbers start at 1, clear of the mouse's 0, and are not reused: a finger lifted
                // and put down again gets the next one, even if SDL repeats its id.
                const int64_t pointer = next_pointer_++;
                fingers_[key] = pointer;
                in.touch_down(pointer, finger_to_world(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION: {
                auto it = fingers_.find({e.tfinger.touchId, e.tfinger.fingerId});
                // Fingers that were never registered are dropped here, including those made up
                // from the mouse, so this case needs no separate test for them.
                if (it == fingers_.end()) break;
                in.touch_move(it->second, finger_to_world(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                auto it = fingers_.find({e.tfinger.touchId, e.tfinger.fingerId});
                if (it == fingers_.end()) break;
                in.touch_up(it->second, finger_to_world(e.tfinger.x, e.tfinger.y));
                // Erased only after touch_up, which still reads the pointer number through the
                // iterator.
                fingers_.erase(it);
                break;
            }

            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so holding a key gives a single key_down until its
                // release.
                if (e.key.repeat) break;
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode sym = e.key.keysym.sym;
                // SDL's text events do not carry Backspace or Return, so a focused field gets them
                // from the key press. The press still goes on to key_down below.
                if (down && stage::text_focus()) {
                    if (sym == SDLK_BACKSPACE) in.backspace();
                    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) in.text("\n");
                }
                const int code = key_code(sym);
                down ? in.key_down(code) : in.key_up(code);
                break;
            }
            case SDL_TEXTINPUT:
                if (stage::text_focus()) in.text(e.text.text);
                break;

            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        set_window_size(e.window.data1, e.window.data2);
                        // The caller must react by updating the frame size too, because mouse
                        // conversion uses both sizes.
                        return Result::resized;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: go_background(); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: go_foreground(); break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: go_background(); break;
            case SDL_APP_DIDENTERFOREGROUND: go_foreground(); break;
            default: break;
        }
        return Result::none;
    }

    // Escape and the system Back key are the engine's Back; every other key keeps its SDL code, which is
    // never the Back code.
    static int key_code(SDL_Keycode sym) {
        if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) return stage::kKeyBack;
        return sym == stage::kKeyBack ? -stage::kKeyBack : int(sym);
    }

private:
    using Key = std::pair<SDL_TouchID, SDL_FingerID>;
    static constexpr int64_t kMousePointer = 0;

    stage::Vec2 mouse_to_world(int x, int y) const {
        // Mouse coordinates are in window units; the conversion wants drawable pixels.
        const stage::Size frame = stage::director().frame_size();
        // With a 1024 unit wide window and 2048 drawable pixels, x = 512 becomes 512 * 2048 / 1024
        // = 1024. Until a window size is set, the coordinate is used unscaled, which also avoids a
        // division by zero.
        const float px = window_w_ > 0 ? float(x) * frame.w / float(window_w_) : float(x);
        const float py = window_h_ > 0 ? float(y) * frame.h / float(window_h_) : float(y);
        return stage::director().window_to_world({px, py});
    }
    static stage::Vec2 finger_to_world(float x, float y) { return stage::director().finger_to_world({x, y}); }

    // Several platform events tell of one change (a minimise also loses focus): each hook runs once per change.
    void go_background() {
        // A minimise that sends both focus lost and minimized runs the hook for the first and
        // stops here for the second. The flag changes before the hook runs, and also when there is
        // no application.
        if (background_) return;
        background_ = true;
        if (stage::App* app = stage::App::instance()) app->on_background();
    }
    void go_foreground() {
        // The flag starts false, so the shown and focus events of a newly opened window do not
        // trigger the foreground hook.
        if (!background_) return;
        background_ = false;
        if (stage::App* app = stage::App::instance()) app->on_foreground();
    }

    int window_w_ = 0, window_h_ = 0;
    bool mouse_down_ = false;
    bool background_ = false;
    std::map<Key, int64_t> fingers_;
    int64_t next_pointer_ = 1;
};
