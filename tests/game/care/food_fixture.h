#pragma once
// The one-baby feeding scene built directly (no ring leads to it), in the portrait window it is laid out for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "game_harness.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"

class FoodScene : public ::testing::Test {
protected:
    using Vec2 = stage::Vec2;
    static constexpr double kTick = 1.0 / 60;
    // The milk popup's ring, first on the tin, then on the bottle's mouth.
    static constexpr stage::Vec2 kMilkRingAtTin{491, 630}, kMilkRingAtBottle{294, 616.5f};

    // Scripts the coming random wishes (each given by its number, 2 to 6), then builds the scene.
    void build(const std::vector<int>& wishes) {
        wish(wishes);
        h.settle_all(0.1);
        stage::director().replace(Food_View::createScene());
        h.step(2);
        h.audio().clear_events();
        food = h.screen<Food_View>();
        ASSERT_NE(food, nullptr);
    }

    void wish(const std::vector<int>& wishes) {
        std::vector<uint32_t> draws;
        for (int w : wishes) draws.push_back(uint32_t(w - 2));
        h.random().push_for("wish", draws);
    }

    static stage::Vec2 at(stage::Node* n) { return n->parent()->to_world(n->position()); }
    static bool shows(stage::Sprite* s, const std::string& picture) {
        return s->texture() && s->texture() == stage::textures().get(picture);
    }

    // Takes table thumb k with a tap.
    void take(int k) { h.tap(at(food->thumb(k))); }

    // From the fruit wish: takes thumb 5, taps fruit k and settles in the cutting scene.
    Fruit_Cut* toCut(int k) {
        take(5);
        h.tap(at(food->fruitThumb(k)));
        h.advance(0.35);
        return h.screen<Fruit_Cut>();
    }

    // Where the finger goes for the knife's tip to stand on `point`.
    static stage::Vec2 fingerFor(stage::Node* point) { return at(point) + stage::Vec2{60, -80}; }

    // Takes the knife and passes every point of every line, then lifts; returns in the tick of the last cut.
    void cutAll(Fruit_Cut* cut) {
        const int f = h.touch_down(at(cut->Knife));
        h.step();
        for (int n = 1; n <= cut->LineCount; ++n)
            for (stage::Sprite* p : std::vector<stage::Sprite*>(cut->line(n))) {
                h.touch_move(f, fingerFor(p));
                h.step();
            }
        h.touch_up(f);
    }

    // Drags from `from` to `to` in single-tick moves and keeps the finger down there; returns the finger.
    int carry(stage::Vec2 from, stage::Vec2 to, int moves = 6) {
        const int f = h.touch_down(from);
        h.step();
        for (int i = 1; i <= moves; ++i) {
            h.touch_move(f, from + (to - from) * (float(i) / float(moves)));
            h.step();
        }
        return f;
    }

    // --- the milk popup (open) -----------------------------------------------------------------------------
    void openLid() {
        h.tap(at(food->Lid));
        h.advance(0.35);
    }

    // Where the finger stands for the spoon's (80 left) or the jug's (90 left) probe to be at `probe`.
    static Vec2 spoonFinger(Vec2 probe) { return probe + Vec2{80, 0}; }
    static Vec2 jugFinger(Vec2 probe) { return probe + Vec2{90, 0}; }

    // Takes the resting spoon (the lid open) and keeps the finger down.
    int takeSpoon() {
        const int f = h.touch_down(at(food->Spoon));
        h.step();
        return f;
    }

    // Lid, scoop, pour; returns once the jug has slid in and the lock is over.
    void powder() {
        openLid();
        const int f = takeSpoon();
        h.touch_move(f, spoonFinger(kMilkRingAtTin));
        h.step();
        h.advance(0.25);
        h.touch_move(f, spoonFinger(kMilkRingAtBottle));
        h.step();
        h.touch_up(f);
        h.advance(1.35);
    }

    // Pours the water; returns once the cap sits on the bottle, idle.
    void water() {
        const int f = h.touch_down(at(food->Jug));
        h.step();
        h.touch_move(f, jugFinger(kMilkRingAtBottle));
        h.step();
        h.touch_up(f);
        h.advance(3.1);
    }

    // The whole milk popup: the full bottle ends on the table.
    void makeMilk() {
        powder();
        water();
        h.tap(at(food->BottleFront));
        h.advance(2.4 + 1.4);
    }

    // --- the cake popup (open) -----------------------------------------------------------------------------
    // Chooses k in category c of the open cake popup and lets its trail land.
    void choose(int c, int k) {
        if (food->CakeCategory != c) {
            h.tap(at(food->cakeIcon(c)));
            h.advance(0.25);
        }
        h.tap(at(food->cakeChoice(c, k)));
        h.advance(0.55);
    }

    // From the cake wish: the popup opened, choice k in categories 2 to 4, Done; the cake waits on the table.
    void makeCake(int k = 1) {
        take(4);
        h.advance(0.3);
        for (int c = 2; c <= 4; ++c) choose(c, k);
        h.tap(at(food->DoneButton));
        h.advance(0.7);
    }
    // From the milk wish: the popup opened and the milk made; the bottle waits on the table.
    void milkOnTable() {
        take(2);
        h.advance(0.25);
        makeMilk();
    }

    // Holds the tissue on the mouth one tick per step until the wipe is done, then lifts; returns the steps.
    int wipe(int most = 200) {
        const stage::Vec2 mouth{383, 577.5f};
        const int f = carry(at(food->thumb(1)), mouth + stage::Vec2{30, 0}, 4);
        int steps = 1;
        for (; food->DragNo == Food_View::kTissue && steps < most; ++steps) {
            h.touch_move(f, mouth + stage::Vec2{float(steps % 2), 0});
            h.step();
        }
        h.touch_up(f);
        h.step();
        return steps;
    }

    int plays(const std::string& file) { return h.effect_count(file); }

    // Time of the last play of `file` (0 when none).
    double playedAt(const std::string& file) {
        double t = 0;
        for (const auto& e : h.audio().events())
            if (e.op == "play_effect" && e.file == file) t = e.time;
        return t;
    }
    // Steps until `seconds` after `from`.
    void until(double from, double seconds) {
        while (h.time() < from + seconds - 1e-9) h.step();
    }

    GameHarness h{{768, 1024}};
    Food_View* food = nullptr;
};
