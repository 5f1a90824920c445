// The desktop host's event mapping: SDL mouse, finger, key, text and window events as the engine sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../app/host_bridge.h"
#include "../../app/host_input.h"
#include "../../app/window_fit.h"
#include "game_harness.h"
#include "pregnancy/invitation_cardViwe.h"
#include "shell/GameApp.h"
#include "input/touch.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "testing/harness.h"

namespace {
using namespace stage;

// One touch callback as the listener saw it. The position is in world coordinates, whose y grows
// upward, so it can be compared directly with the numbers the tests expect.
struct Seen {
    std::string what;
    int id;
    Vec2 at;
};

// Counts the hooks and stops the clock as the game's application does.
class CountingApp : public App {
public:
    bool on_launched() override { return true; }
    // Stopping the director here is what lets a test see the background state through
    // director().animation_stopped(), besides the count.
    void on_background() override {
        ++backgrounds;
        director().stop_animation();
    }
    void on_foreground() override {
        ++foregrounds;
        director().start_animation();
    }
    int backgrounds = 0, foregrounds = 0;
};

// Writes everything it receives into one string, with a backspace as the visible mark <bs>, so a
// single comparison checks both the content and the order of the calls.
class FakeField : public TextInputTarget {
public:
    void text_input(const std::string& utf8) override { text += utf8; }
    void text_backspace() override { text += "<bs>"; }
    void touch_began_anywhere(Vec2) override {}
    std::string text;
};

// A running engine with one scene whose listeners write down each touch and key they get. Tests
// feed SDL events through send() and then compare the touches and keys lists.
struct Host {
    // Declared first because members are built in order: the harness has to exist before the
    // constructor body uses the director.
    test::Harness h{options()};
    HostInput input;
    std::vector<Seen> touches;
    std::vector<std::string> keys;

    // Static because it runs while the first member is still being initialised. The app it makes
    // is the one that app() casts to.
    static test::Options options() {
        test::Options o;
        o.make_app = [] { return new CountingApp(); };
        return o;
    }

    Host() {
        // The design is as large as the pixel size, so one pixel is one world unit. A mouse at
        // window (256, 96) is pixel (512, 192), and flipping y gives 768 - 192 = 576, the world
        // point (512, 576).
        director().set_design_size(1024, 768);
        // A display at twice the density: 512 x 384 window units over 1024 x 768 pixels.
        input.set_window_size(512, 384);
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->add_child(layer);
        auto* l = TouchListener::create();
        // The finger test holds three touches at once and expects all of them on this one
        // listener.
        l->multi_finger = true;
        l->on_began = [this](Touch* t) {
            touches.push_back({"began", t->id(), t->location()});
            return true;
        };
        l->on_moved = [this](Touch* t) { touches.push_back({"moved", t->id(), t->location()}); };
        l->on_ended = [this](Touch* t) { touches.push_back({"ended", t->id(), t->location()}); };
        l->on_cancelled = [this](Touch* t) { touches.push_back({"cancelled", t->id(), t->location()}); };
        layer->add_listener(l);
        auto* k = KeyListener::create();
        // Keys are kept as text with their direction, such as "down 6", so presses and releases
        // share one ordered list.
        k->on_pressed = [this](int code) { keys.push_back("down " + std::to_string(code)); };
        k->on_released = [this](int code) { keys.push_back("up " + std::to_string(code)); };
        layer->add_key_listener(k);
        director().run(scene);
        // One frame with the new scene before a test sends its first event.
        h.step();
    }

    // The cast holds only because options() makes the harness create a CountingApp.
    CountingApp& app() { return *static_cast<CountingApp*>(h.app()); }

    // Runs one frame after the event, so whatever it set off has reached the listeners when the
    // test looks. The result is the one handle() gave before that frame.
    HostInput::Result send(const SDL_Event& e) {
        HostInput::Result r = input.handle(e);
        h.step();
        return r;
    }
};

// The event starts zeroed, so fields not set here are 0. SDL marks mouse events that it made out
// of touches with SDL_TOUCH_MOUSEID in which; the default 0 stands for an ordinary mouse.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1 with y growing downward, not
// in window units as for the mouse. The default device number only has to differ from
// SDL_MOUSE_TOUCHID and from the second device a test uses.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The two data fields carry the new width and height for size events; the other window events sent
// here leave them 0.
SDL_Event window(SDL_WindowEventID what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

void expect_touches(const std::vector<Seen>& got, const std::vector<Seen>& want) {
    // Stops this helper on a count mismatch, since the loop indexes both lists by the same i. The
    // calling test still goes on, as a fatal assertion leaves only the function it is in.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].what, want[i].what) << i;
        EXPECT_EQ(got[i].id, want[i].id) << i;
        EXPECT_NEAR(got[i].at.x, want[i].at.x, 1e-3) << i;
        EXPECT_NEAR(got[i].at.y, want[i].at.y, 1e-3) << i;
    }
}

TEST(HostInput, LeftMouseIsTouchZeroAndMouseMadeFromTouchesIsIgnored) {
    Host host;
    // Window units are scaled to pixels, then y flips into the world.
    host.send(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    host.send(mouse_motion(50, 50, SDL_TOUCH_MOUSEID));
    host.send(mouse_button(SDL_MOUSEBUTTONUP, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // The real press lands at (512, 576). The touch-made motion, the right button and the
    // touch-made release that follow arrive while it is held, and none of them may move or end it.
    host.send(mouse_button(SDL_MOUSEBUTTONDOWN, 256, 96));
    host.send(mouse_motion(50, 50, SDL_TOUCH_MOUSEID));
    host.send(mouse_button(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_RIGHT));
    host.send(mouse_motion(300, 96));
    host.send(mouse_button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    host.send(mouse_button(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_RIGHT));
    // Window (300, 192) is pixel (600, 384), and 768 - 384 leaves y at 384. The release reports
    // its own position, not that of the last move.
    host.send(mouse_button(SDL_MOUSEBUTTONUP, 300, 192));
    // With no button held the mouse only hovers.
    host.send(mouse_motion(100, 100));
    // A release with no press before it must not produce a second "ended".
    host.send(mouse_button(SDL_MOUSEBUTTONUP, 100, 100));
    expect_touches(host.touches, {{"began", 0, {512, 576}}, {"moved", 0, {600, 576}}, {"ended", 0, {600, 384}}});
}

TEST(HostInput, EveryFingerIsItsOwnTouchAndFingersMadeFromTheMouseAreIgnored) {
    Host host;
    // 0.25 of 1024 is 256 and 0.5 of 768 is 384, which stays 384 after the flip. SDL's finger
    // number 11 becomes touch id 0, the first free one.
    host.send(finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
    host.send(finger(SDL_FINGERDOWN, 12, 0.5f, 0.25f));
    // This finger must not use up an id either: the next real one is expected to be touch 2, not
    // 3.
    host.send(finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f, SDL_MOUSE_TOUCHID));
    // The same finger id on another device is another finger.
    host.send(finger(SDL_FINGERDOWN, 11, 1.0f, 1.0f, 8));
    host.send(finger(SDL_FINGERMOTION, 12, 0.75f, 0.25f));
    // Lifts finger 11 of the default device only. Its namesake on device 8 keeps touch id 2 until
    // its own lift below.
    host.send(finger(SDL_FINGERUP, 11, 0.25f, 0.75f));
    // Moves and ends of fingers never seen going down are dropped.
    host.send(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));
    host.send(finger(SDL_FINGERUP, 99, 0.1f, 0.1f));
    host.send(finger(SDL_FINGERUP, 12, 0.75f, 0.25f));
    host.send(finger(SDL_FINGERUP, 11, 1.0f, 1.0f, 8));
    expect_touches(host.touches, {{"began", 0, {256, 384}},
                                  {"began", 1, {512, 576}},
                                  {"began", 2, {1024, 0}},
                                  {"moved", 1, {768, 576}},
                                  {"ended", 0, {256, 192}},
                                  {"ended", 1, {768, 576}},
                                  {"ended", 2, {1024, 0}}});
    // All fingers up: a new one takes the lowest free id again.
    host.touches.clear();
    host.send(finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f));
    ASSERT_EQ(host.touches.size(), 1u);
    EXPECT_EQ(host.touches[0].id, 0);
}

TEST(HostInput, EscapeAndSystemBackAreTheBackKeyWithoutRepeats) {
    Host host;
    host.send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    // The held key's repeat must leave no trace: the expected list has a single "down 6" for this
    // press.
    host.send(key(SDL_KEYDOWN, SDLK_ESCAPE, true));
    host.send(key(SDL_KEYUP, SDLK_ESCAPE));
    host.send(key(SDL_KEYDOWN, SDLK_AC_BACK));
    host.send(key(SDL_KEYUP, SDLK_AC_BACK));
    host.send(key(SDL_KEYDOWN, SDLK_a));
    host.send(key(SDL_KEYUP, SDLK_a));
    // A key without a special mapping arrives under its own SDL number, so the expected text is
    // built from SDLK_a.
    const std::string a = std::to_string(int(SDLK_a));
    EXPECT_EQ(host.keys, (std::vector<std::string>{"down 6", "up 6", "down 6", "up 6", "down " + a, "up " + a}));
    // No other key may come out as the back code. The last entry is the raw key number 6, which
    // would be taken for Back if it were passed through unchanged.
    for (SDL_Keycode sym : std::initializer_list<SDL_Keycode>{SDLK_a, SDLK_BACKSPACE, SDLK_RETURN, SDLK_TAB, SDLK_F6, SDLK_AC_HOME, SDL_Keycode(6)})
        EXPECT_NE(HostInput::key_code(sym), kKeyBack) << sym;
}

TEST(HostInput, TextReachesOnlyAFocusedField) {
    Host host;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // An h followed by an e with an acute accent, which takes two bytes in UTF-8; the field has to
    // get both bytes intact.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xC3\xA9");

    FakeField field;
    // Nothing has the focus yet, so both the text and the backspace must be lost rather than kept
    // for the field that gains it later.
    host.send(text);
    host.send(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(field.text, "");

    set_text_focus(&field);
    host.send(text);
    host.send(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    host.send(key(SDL_KEYUP, SDLK_BACKSPACE));
    // Return reaches the field as a newline through text_input, which is the last character of the
    // expected string.
    host.send(key(SDL_KEYDOWN, SDLK_RETURN));
    host.send(key(SDL_KEYDOWN, SDLK_BACKSPACE, true));  // held keys do not repeat either
    // The field is a local object, so the focus is taken away before it goes out of scope.
    set_text_focus(nullptr);
    EXPECT_EQ(field.text, "h\xC3\xA9<bs>\n");
}

TEST(HostInput, FocusLossAndMinimiseSendTheAppToTheBackgroundOnce) {
    Host host;
    host.send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    host.send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    // Minimising a window can bring both events. The second finds the app already in the
    // background and must not count again; the two events on the way back are held to one
    // foreground call likewise.
    host.send(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(host.app().backgrounds, 1);
    EXPECT_TRUE(host.input.in_background());
    EXPECT_TRUE(director().animation_stopped());
    // The held finger was cancelled, so its later lift is no tap.
    host.send(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    host.send(window(SDL_WINDOWEVENT_RESTORED));
    host.send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(host.app().foregrounds, 1);
    EXPECT_FALSE(director().animation_stopped());
    expect_touches(host.touches, {{"began", 0, {512, 384}}, {"cancelled", 0, {512, 384}}});

    // The system's own app events have to drive the same pair of hooks, which takes each count
    // from 1 to 2.
    SDL_Event app_event{};
    app_event.type = SDL_APP_WILLENTERBACKGROUND;
    host.send(app_event);
    app_event.type = SDL_APP_DIDENTERFOREGROUND;
    host.send(app_event);
    EXPECT_EQ(host.app().backgrounds, 2);
    EXPECT_EQ(host.app().foregrounds, 2);
    // A restore of a window that never went away (after a maximise) changes nothing.
    host.send(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(host.app().foregrounds, 2);
}

TEST(HostInput, ResizeAndQuitAreReportedToTheLoop) {
    Host host;
    // The test never calls set_window_size() again, so the new size has to be taken from the event
    // itself. The press below proves it: (256, 96) now gives 768 - 96 = 672 and x stays 256.
    EXPECT_EQ(host.send(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768)), HostInput::Result::resized);
    // The mouse now maps one window unit to one pixel.
    host.send(mouse_button(SDL_MOUSEBUTTONDOWN, 256, 96));
    host.send(mouse_button(SDL_MOUSEBUTTONUP, 256, 96));
    expect_touches(host.touches, {{"began", 0, {256, 672}}, {"ended", 0, {256, 672}}});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quitting is only handed back as a result; acting on it is up to the caller.
    EXPECT_EQ(host.send(quit), HostInput::Result::quit);
}

// One case: the design size, the usable screen area, the space the window frame takes, and the
// expected window size w by h.
struct Fit {
    const char* name;
    int design_w, design_h, usable_w, usable_h, frame_w, frame_h;
    int w, h;
};

TEST(WindowFit, TheLargestSizeOfTheDesignsAspectThatFitsAndNeverAboveTheDesign) {
    // In laptopWithTitleBar 740 - 28 leaves 712 of height, and 712 * 1024 / 768 = 949.3 is cut to
    // 949. In tiny the width 3 gives a height of 2.25, cut to 2. When no room is left, as in
    // noRoom and frameTakesAll, the design size comes back unshrunk.
    const Fit cases[] = {
        {"roomy", 1024, 768, 1920, 1050, 0, 0, 1024, 768},
        {"exactly", 1024, 768, 1024, 768, 0, 0, 1024, 768},
        {"laptopWithTitleBar", 1024, 768, 1366, 740, 0, 28, 949, 712},
        {"laptopWithSideFrame", 1024, 768, 1366, 768, 4, 32, 981, 736},
        {"portraitOnALaptop", 768, 1024, 1366, 740, 0, 28, 534, 712},
        {"narrow", 1024, 768, 800, 1200, 0, 0, 800, 600},
        {"tiny", 1024, 768, 3, 3, 0, 0, 3, 2},
        {"noRoom", 1024, 768, 0, 0, 0, 0, 1024, 768},
        {"frameTakesAll", 1024, 768, 400, 30, 0, 30, 1024, 768},
        {"negativeFrame", 1024, 768, 1366, 768, -5, -5, 1024, 768},
    };
    for (const Fit& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit f = fit_window(c.design_w, c.design_h, c.usable_w, c.usable_h, c.frame_w, c.frame_h);
        EXPECT_EQ(f.w, c.w);
        EXPECT_EQ(f.h, c.h);
        EXPECT_EQ(f.shrunk, c.w < c.design_w);
        EXPECT_LE(f.w, c.design_w);
        EXPECT_LE(f.h, c.design_h);
        // Checked only for shrunk windows, because the fallback to the design size is allowed to
        // exceed the usable area. A negative frame counts as 0.
        if (f.shrunk) {
            EXPECT_LE(f.w + std::max(0, c.frame_w), c.usable_w);
            EXPECT_LE(f.h + std::max(0, c.frame_h), c.usable_h);
            // Cutting to whole units shifts the aspect a little, and more for small windows, so
            // the tolerance grows as the height falls: 3 by 2 gives 1.5 against 1.333.
            EXPECT_NEAR(double(f.w) / f.h, double(c.design_w) / c.design_h, 2.0 / f.h);
        }
    }
}

// Without a display no message box can be shown: the log says why and the host takes the safe answer.
TEST(HostDialogs, ADialogThatCannotBeShownIsAnsweredNo) {
    // Done before the harness and the bridge are made. It changes the environment of the whole
    // test process, not just of this test.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    GameHarness h;
    HostBridge bridge;
    bridge.install();

    // The title's Back asks to quit; the game goes on.
    h.settle_all();
    h.back();
    h.step();
    // The back key only leaves a request pending in the bridge. Nothing is answered until
    // show_pending() is called, which a test has to do itself.
    ASSERT_EQ(bridge.pending(), HostBridge::Dialog::exit);
    // True although no box appeared: the request was dealt with by the default answer, and
    // pending() is none afterwards.
    EXPECT_TRUE(bridge.show_pending(nullptr));
    EXPECT_EQ(bridge.pending(), HostBridge::Dialog::none);
    EXPECT_TRUE(h.logged("cannot show the dialog \"Do you want to quit the game?\""));
    EXPECT_TRUE(h.logged("; taking the safe answer: No, the game goes on"));
    // A few more frames give a wrongly accepted quit time to take effect before the title screen
    // is looked for.
    h.step(5);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);

    // A level's back dialog: the child stays in the level.
    h.open_level(3);
    ASSERT_NE(GameApp::shared(), nullptr);
    GameApp::shared()->OpenKeyBackDialog();
    ASSERT_EQ(bridge.pending(), HostBridge::Dialog::back);
    EXPECT_TRUE(bridge.show_pending(nullptr));
    EXPECT_TRUE(h.logged("cannot show the dialog \"Do you want to leave this level?\""));
    // Lets any change of screen finish, so that leaving the level by mistake would show in the
    // next check.
    h.settle_all();
    EXPECT_NE(h.screen<invitation_cardViwe>(), nullptr);

    // The share note: logged, and the game goes on.
    GameApp::shared()->ShowShareDailog();
    ASSERT_EQ(bridge.pending(), HostBridge::Dialog::share);
    EXPECT_TRUE(bridge.show_pending(nullptr));
    EXPECT_TRUE(h.logged("cannot show the share dialog"));
    bridge.uninstall();
}

}  // namespace
