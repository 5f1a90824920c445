#pragma once
// Level 5 opened from the map, with the moves a child makes to use each tool.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pregnancy/MummyCheckUp.h"
#include "game_harness.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "shell/mHelper.h"

class CheckUpTest : public ::testing::Test {
protected:
    void open() {
        h.open_level(5);
        c = h.screen<MummyCheckUp>();
        ASSERT_NE(c, nullptr);
    }

    // Ticks from an input tick to the first input tick at least `seconds` later.
    int ticksFor(double seconds) const { return int(std::ceil(seconds / h.dt() - 1e-6)); }

    float mHelperAlpha(const char* slot) { return mHelper::GetItemOpacity(c->Mommy_Anim, slot); }

    // Step n's thumb and use sprite (1 cap, 2 thermometer, 3 stethoscope, 4 tape, 5 cuff, 6 cream, 7 ultrasound).
    stage::Sprite* thumbFor(int step) const {
        stage::Sprite* t[] = {c->CapThumb,  c->ThermometerThumb, c->StethoscopeThumb, c->TapeThumb,
                              c->CuffThumb, c->CreamThumb,       c->UltrasoundThumb};
        return step >= 1 && step <= 7 ? t[step - 1] : nullptr;
    }
    stage::Sprite* useFor(int step) const {
        stage::Sprite* u[] = {c->CapUse,   c->ThermometerUse, c->StethoscopeUse, c->TapeUse,
                              c->CuffDrag, c->CreamUse,       c->UltrasoundUse};
        return step >= 1 && step <= 7 ? u[step - 1] : nullptr;
    }
    // Where the finger puts step n's tool on the ring, as it stands now.
    stage::Vec2 fingerFor(int step) const {
        const stage::Vec2 ring = c->Ring->position();
        switch (step) {
            case 2: return ring + stage::Vec2{110, 40};
            case 3: return ring - stage::Vec2{0, 100};
            default: return ring;
        }
    }

    // Touches step n's thumb and holds it; the finger.
    int pick(int step) {
        const int f = h.touch_down(thumbFor(step)->position());
        h.step();
        return f;
    }
    // Until Bg takes touches again.
    void waitForTouches() {
        for (int i = 0; i < 1200 && c->Bg->is_busy(); ++i) h.step();
        ASSERT_FALSE(c->Bg->is_busy());
    }
    // Picks step n's tool, brings it onto the ring, lets go and waits out its show.
    void useTool(int step) {
        const int f = pick(step);
        h.touch_move(f, fingerFor(step));
        h.step();
        h.touch_up(f);
        h.step();
        waitForTouches();
    }
    // Plays the steps in order until `step` is due on `mother`.
    void reach(int step, int mother) {
        for (int guard = 0; guard < 20 && (c->StepNo < step || (c->StepNo == step && c->CharNo < mother)); ++guard)
            useTool(c->StepNo);
        ASSERT_EQ(c->StepNo, step < 1 ? 1 : step);
        if (step >= 1) {
            ASSERT_EQ(c->CharNo, mother);
        }
    }

    // The success bursts on the scene layer.
    std::vector<stage::ParticleSystem*> bursts() const {
        std::vector<stage::ParticleSystem*> out;
        for (stage::Node* n : c->children())
            if (auto* p = dynamic_cast<stage::ParticleSystem*>(n); p && p != c->Ring) out.push_back(p);
        return out;
    }

    GameHarness h;
    MummyCheckUp* c = nullptr;
};
