#pragma once
// Level 9, feeding the twins, opened from the level map with its wishes scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "care/BabyFood_View.h"
#include "game_harness.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/sprite.h"

using BabyFood = BabyFood_View;

class BabyFoodTest : public ::testing::Test {
protected:
    // Opens level 9 from the map with the first wish scripted: `boy` picks the baby, `wish` (2 to 6) the wish.
    BabyFood* open(bool boy, int wish) {
        script(boy, wish);
        h.open_level(9);
        f = h.screen<BabyFood>();
        EXPECT_NE(f, nullptr);
        settle();
        return f;
    }

    void script(bool boy, int wish) {
        h.random().push_for("wish_baby", {boy ? 1u : 2u});
        h.random().push_for("wish", {uint32_t(wish - 2)});
    }

    // Until the input lock is over.
    void settle() {
        for (int i = 0; i < 600 && f->Background->is_busy(); ++i) h.step();
    }

    static stage::Vec2 at(stage::Node* n) { return n->parent()->to_world(n->position()); }
    static bool shows(stage::Sprite* s, const std::string& picture) {
        return s->texture() && s->texture() == stage::textures().get(picture);
    }
    bool playing(const std::string& file) {
        for (const auto& e : h.audio().playing())
            if (e.file == file) return true;
        return false;
    }
    stage::EffectId playingId(const std::string& file) {
        for (const auto& e : h.audio().playing())
            if (e.file == file) return e.id;
        return 0;
    }

    // The completion bursts at depth 1000.
    std::vector<stage::Vec2> bursts() {
        std::vector<stage::Vec2> out;
        for (stage::Node* c : f->children())
            if (c->z() == 1000 && dynamic_cast<stage::ParticleSystem*>(c)) out.push_back(c->position());
        return out;
    }

    // Drags from `from` to `to` in single-tick moves; the finger stays down unless `lift`.
    int drag(stage::Vec2 from, stage::Vec2 to, bool lift = true, int moves = 6) {
        const int finger = h.touch_down(from);
        h.step();
        for (int i = 1; i <= moves; ++i) {
            h.touch_move(finger, from + (to - from) * (float(i) / float(moves)));
            h.step();
        }
        if (lift) {
            h.touch_up(finger);
            h.step();
        }
        return finger;
    }

    // From the milk wish: the popup open, the tin opened, powder scooped and poured.
    void toJug() {
        h.tap(at(f->thumb(2)));
        h.advance(0.4);
        h.tap(f->Lid->position());
        h.advance(0.35);
        const int finger = drag(f->Spoon->position(), f->MilkRing->position() + stage::Vec2{80, 0}, false);
        h.advance(0.3);
        h.touch_move(finger, f->MilkRing->position() + stage::Vec2{80, 0});
        h.step();
        h.touch_up(finger);
        h.advance(1.4);
    }
    // Then the water poured and the cap on the bottle, ready to shake.
    void toShake() {
        toJug();
        drag(f->Jug->position(), f->MilkRing->position() + stage::Vec2{90, 0});
        while (f->Cap->is_busy() || f->Background->is_busy()) h.step();
    }

    // From the juice wish: strawberries in the jar and the cap on it.
    void toSwitch() {
        h.tap(at(f->thumb(3)));
        h.advance(0.4);
        drag(f->Bowl->position(), {499.5f, 480.5f});
        h.advance(0.7);
        drag(f->JarCap->position(), {569.5f, 480.5f});
        h.advance(0.2);
    }

    // From the cake wish: the popup open.
    void openCake() {
        h.tap(at(f->thumb(BabyFood::kCake)));
        h.advance(0.35);
    }
    // Choice k of cake category c, opening the category first.
    void decorate(int c, int k) {
        if (f->CakeCategory != c) {
            h.tap(f->cakeIcon(c)->position());
            h.advance(0.25);
        }
        h.tap(f->cakeChoice(c, k)->position());
        h.advance(0.6);
    }
    // Done: the popup closes and the cake stands on the wishing baby's plate.
    void done() {
        h.tap(f->DoneButton->position());
        h.advance(0.7);
    }
    // From a cookie (5) or fruit (6) wish: the side panel open, then kind k on the plate.
    void openPanel(int wish) {
        h.tap(at(f->thumb(wish)));
        h.advance(0.35);
    }
    void choosePiece(int wish, int k) {
        h.tap(at(wish == BabyFood::kCookies ? f->cookieThumb(k) : f->fruitThumb(k)));
        h.advance(0.25);
    }
    // Milk made and the bottle waiting on the plate.
    void toBottle() {
        toShake();
        h.tap(f->BottleFront->position() + stage::Vec2{0, 60});
        h.advance(3.5);
    }
    // Juice mixed and poured, the glass on the plate.
    void toGlass() {
        toSwitch();
        const stage::Vec2 sw = f->Switch->position();
        h.tap(sw);
        h.advance(2.6);
        h.tap(sw);
        h.advance(4.3 + 1.4);
    }

    GameHarness h;
    BabyFood* f = nullptr;
};
