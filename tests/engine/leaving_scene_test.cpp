// A scene that has asked to leave is silent: effects it starts after the request are not played, no more
// input of that tick reaches it, and the loops it started stop when the director lets it go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action/actions.h"
#include "audio/audio.h"
#include "input/touch.h"
#include "scene/director.h"
#include "scene/node.h"
#include "scene/scene.h"
#include "testing/harness.h"

namespace {
using namespace stage;

// A scene whose layer takes every touch and key; what they do is up to the test.
class Room : public Scene {
public:
    static Room* make(std::function<void(Room*)> setup = {}) {
        auto* r = new Room();
        r->autorelease();
        if (setup) setup(r);
        return r;
    }
    Layer* layer = nullptr;
    std::function<void(int)> on_key;
    std::function<void()> on_touch;
    int keys = 0, touches = 0;

private:
    Room() {
        layer = Layer::create();
        add_child(layer);
        auto* l = TouchListener::create();
        l->on_began = [this](Touch*) {
            ++touches;
            if (on_touch) on_touch();
            return true;
        };
        layer->add_listener(l);
        auto* k = KeyListener::create();
        k->on_released = [this](int code) {
            ++keys;
            if (on_key) on_key(code);
        };
        layer->add_key_listener(k);
    }
};

struct World {
    test::Harness h;
    Room* first = nullptr;
    World() {
        director().set_design_size(1024, 768);
        first = Room::make();
        director().run(first);
        h.step();
    }
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& e : h.audio().events())
            if (e.op == "play_effect") out.push_back(e.file);
        return out;
    }
    bool playing(const std::string& file) {
        for (const auto& e : h.audio().playing())
            if (e.file == file) return true;
        return false;
    }
};

// How a scene leaves (or is covered).
enum class Change { replace, replace_fade, replace_all, pop, pop_to_root, push };

TEST(LeavingScene, LoopsBelongToTheSceneThatStartedThemThroughEveryChange) {
    struct Row {
        Change change;
        bool pushed_first;   // the leaving scene sits on top of `first`
        bool top_loop_plays;  // after the change settled
        bool first_loop_plays;
    };
    const Row rows[] = {
        {Change::replace, false, false, false},     {Change::replace_fade, false, false, false},
        {Change::replace_all, true, false, false},  {Change::pop, true, false, true},
        {Change::pop_to_root, true, false, true},   {Change::push, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.change));
        World w;
        // Each scene starts its loop from a timer, so the owner is the scene's own code.
        w.first->layer->after("loop", 0, [] { audio().play_effect("first_loop.mp3", true); });
        w.h.step();
        Room* top = w.first;
        if (row.pushed_first) {
            top = Room::make();
            director().push(top);
            w.h.step();
            top->layer->after("loop", 0, [] { audio().play_effect("top_loop.mp3", true); });
            w.h.step();
        } else {
            w.first->layer->after("loop2", 0, [] { audio().play_effect("top_loop.mp3", true); });
            w.h.step();
        }
        ASSERT_TRUE(w.playing("top_loop.mp3"));
        auto* next = Room::make();
        switch (row.change) {
            case Change::replace: director().replace(next); break;
            case Change::replace_fade: director().replace(next, Fade{0.5, kBlack}); break;
            case Change::replace_all: director().replace_all(next); break;
            case Change::pop: director().pop(); break;
            case Change::pop_to_root: director().pop_to_root(); break;
            case Change::push: director().push(next); break;
        }
        w.h.step();
        if (row.change == Change::replace_fade) {
            EXPECT_TRUE(w.playing("top_loop.mp3")) << "a fading scene keeps its loops until it is let go";
            w.h.settle();
        }
        w.h.step();
        EXPECT_EQ(w.playing("top_loop.mp3"), row.top_loop_plays);
        EXPECT_EQ(w.playing("first_loop.mp3"), row.first_loop_plays);
    }
}

TEST(LeavingScene, EffectsAfterTheRequestAreDroppedAndInputStops) {
    World w;
    Ref<Room> keep(w.first);  // read after the director lets it go
    // An action and a timer of the scene come due in the tick Back is taken.
    w.first->layer->run(act::sequence({act::wait(2 / 60.0), act::call([] { audio().play_effect("action.mp3"); })}));
    w.first->layer->after("late", 2 / 60.0, [] {
        audio().stop_all_effects();
        audio().play_effect("timer.mp3", true);
    });
    w.first->on_key = [&](int) {
        audio().stop_all_effects();
        audio().play_effect("tap.mp3");
        director().replace(Room::make());
        audio().play_effect("after_request.mp3");
    };
    w.h.audio().clear_events();
    w.h.back();
    w.h.key(7);                 // a second key in the same tick
    const int finger = w.h.touch_down({500, 400});  // and a touch
    w.h.step();
    EXPECT_EQ(w.played(), std::vector<std::string>{"tap.mp3"});
    EXPECT_TRUE(w.playing("tap.mp3")) << "the leaving scene's stop_all does not cut what came before its leave";
    EXPECT_EQ(w.first->keys, 1);
    EXPECT_EQ(w.first->touches, 0);
    EXPECT_TRUE(w.h.logged("not played"));

    // The finger that went down after the request is ignored until it lifts, in the new scene too.
    auto* next = static_cast<Room*>(director().running_scene());
    w.h.touch_move(finger, {520, 400});
    w.h.touch_up(finger);
    w.h.step();
    EXPECT_EQ(next->touches, 0);
    w.h.tap({500, 400});
    EXPECT_EQ(next->touches, 1);
}

TEST(LeavingScene, TheIncomingSceneSoundsFromItsSetUpAndDuringTheFade) {
    World w;
    Room* next = nullptr;
    w.first->on_touch = [&] {
        audio().play_effect("tap.mp3");
        // Built inside the leaving scene's handler: its set-up's loop is its own.
        next = Room::make([](Room* r) {
            audio().play_effect("setup_loop.mp3", true);
            r->layer->after("fade_loop", 0.2, [] { audio().play_effect("fade_loop.mp3", true); });
        });
        director().replace(next, Fade{0.6, kWhite});
    };
    w.first->layer->after("outgoing", 0.3, [] { audio().play_effect("outgoing.mp3"); });
    w.h.tap({500, 400});
    w.h.advance(0.4);
    EXPECT_TRUE(director().in_transition());
    EXPECT_TRUE(w.playing("fade_loop.mp3"));
    w.h.settle();
    w.h.step();
    EXPECT_EQ(w.played(), (std::vector<std::string>{"tap.mp3", "setup_loop.mp3", "fade_loop.mp3"}));
    EXPECT_TRUE(w.playing("setup_loop.mp3"));
    EXPECT_TRUE(w.playing("fade_loop.mp3"));
    EXPECT_EQ(audio().owned_loops(next), 2u);

    // Music is nobody's: a leaving scene still changes it.
    next->on_touch = [] {
        director().replace(Room::make());
        audio().play_music("map.mp3");
    };
    w.h.tap({500, 400});
    EXPECT_EQ(w.h.audio().music_file(), "map.mp3");
    EXPECT_FALSE(w.playing("setup_loop.mp3"));
    EXPECT_FALSE(w.playing("fade_loop.mp3"));
}

}  // namespace
