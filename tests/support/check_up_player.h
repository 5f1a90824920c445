#pragma once
// Level 5 opened from the map, with the moves a child makes to use each tool (gtest assertions, so kept out of
// the support library).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "game_harness.h"
#include "particle/particle_system.h"
#include "pregnancy/MummyCheckUp.h"
#include "scene/sprite.h"
#include "shell/mHelper.h"

// Table cases print as their names.
template <class T>
void PrintCase(const T& k, std::ostream* os) {
    *os << k.name;
}

class CheckUpPlayer {
public:
    explicit CheckUpPlayer(GameHarness& harness) : h(harness) {}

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
            case 2:
                return ring + stage::Vec2{110, 40};
            case 3:
                return ring - stage::Vec2{0, 100};
            case 6:
                return ring + stage::Vec2{80, 65};
            case 7:
                return ring + stage::Vec2{100, 0};
            default:
                return ring;
        }
    }
    // The served mother's cream patch, and where the finger rubs it.
    stage::Sprite* patch() const { return c->CharNo == 2 ? c->Mummy2_Cream : c->Mummy1_Cream; }
    stage::Sprite* patchTop() const { return c->CharNo == 2 ? c->Mummy2_CreamTop : c->Mummy1_CreamTop; }
    stage::Vec2 rubPoint() const { return patch()->position() + stage::Vec2{90, 35}; }
    // Where the finger holds the zoom stethoscope on its ring.
    static constexpr stage::Vec2 kZoomStethoFinger{507, 348.5f};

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
    // A tap whose release comes `ticks` after the previous tap's release.
    void tapAfter(stage::Vec2 p, int ticks) {
        if (ticks > 2) h.step(ticks - 2);
        h.tap(p);
    }
    // Five pumps on the bulb, 0.5 s apart, then the wait for the hand.
    void pumpFive() {
        for (int i = 0; i < 5; ++i) tapAfter(c->BulbTarget->position(), 30);
        waitForTouches();
    }
    // `n` moves with the finger over the served patch, in one tick; the finger stays down.
    int rub(int n, int finger = -1) {
        if (finger < 0) finger = h.touch_down({600, 700});
        for (int i = 0; i < n; ++i) h.touch_move(finger, rubPoint() + stage::Vec2{float(i % 2), 0});
        h.step();
        return finger;
    }
    // Scans the served mother until the zoom view opens, and waits for it.
    void scan() {
        const int f = pick(7);
        for (int i = 0; i < 246; ++i) h.touch_move(f, fingerFor(7) + stage::Vec2{0, float(i % 2)});
        h.step();
        h.touch_up(f);
        h.step();
        waitForTouches();
    }
    // The zoom view's tools, each used once.
    void zoomTape() {
        const int f = h.touch_down(c->ZoomTapeThumb->position());
        h.step();
        h.touch_move(f, {413.5f, 271});
        h.step();
        h.touch_up(f);
        h.step();
        waitForTouches();
    }
    void zoomStethoscope() {
        const int f = h.touch_down(c->ZoomStethoscopeThumb->position());
        h.step();
        h.touch_move(f, kZoomStethoFinger);
        h.step();
        h.touch_up(f);
        h.step();
        waitForTouches();
    }
    // The current step on the current mother, to its end.
    void playStep() {
        switch (c->StepNo) {
            case 5:
                useTool(5);
                pumpFive();
                break;
            case 6: {
                useTool(6);
                h.advance(0.8);  // the cream's fade-in
                h.touch_up(rub(c->CharNo == 1 ? 246 : 123));
                h.step();
                waitForTouches();
                break;
            }
            case 7:
                scan();
                zoomTape();
                zoomStethoscope();
                break;
            default:
                useTool(c->StepNo);
                break;
        }
    }
    // Every step on both mothers: the next button grows in.
    void playToTheEnd() {
        for (int guard = 0; guard < 20 && !(c->StepNo == 7 && c->UltrasoundThumb->opacity() == 200); ++guard)
            playStep();
        h.advance(0.2);
    }
    // Plays the steps in order until `step` is due on `mother`.
    void reach(int step, int mother) {
        for (int guard = 0; guard < 20 && (c->StepNo < step || (c->StepNo == step && c->CharNo < mother)); ++guard)
            playStep();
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

    GameHarness& h;
    MummyCheckUp* c = nullptr;
};

struct HarnessHolder {
    GameHarness harness;
};

// A level 5 test: its own harness and a player on it.
class CheckUpTest : public ::testing::Test, protected HarnessHolder, protected CheckUpPlayer {
protected:
    CheckUpTest() : CheckUpPlayer(harness) {}
};
