// Level 5's last three steps: the cuff and its pumps, the cream and its rubbing, the ultrasound scan, the
// baby zoom view and the way on to the birth.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "check_up_player.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "pregnancy/Born_View.h"
#include "pregnancy/MummyCheckUp.h"
#include "scene/progress_bar.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"

using namespace stage;

namespace {

// Looks only at what sounds at this moment, and a one-shot of the same file doesn't count because
// the entry must also be marked as a loop. With nothing playing the answer is false.
bool loopPlaying(GameHarness& h, const std::string& file) {
    for (const auto& e : h.audio().playing())
        if (e.file == file && e.loop) return true;
    return false;
}

// Taps on the bulb after the cuff went on mother 1: each gap is the time since the previous tap's release.
// After the fifth pump the cuff flies home and hides (0.6 s), so taps on mother 2's bulb pump nothing until
// her cuff is on.
struct PumpCase {
    // Becomes the suffix of the generated test name, which googletest limits to letters, digits
    // and underscores and wants unique within the suite. Hence 0_39s and not 0.39s.
    const char* name;
    bool placed;            // the cuff put on the arm first
    std::vector<int> gaps;  // ticks between releases; the first tap comes a second after the placing
    int pumps;              // BulbTarget's tag after them (pumps since the last five)
    int sounds;             // "Pressure.mp3" started
    int mother;             // CharNo after them
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PumpCase. Without it a failing case would print as raw bytes.
void PrintTo(const PumpCase& k, std::ostream* os) { PrintCase(k, os); }

// CheckUpTest already derives from testing::Test, so only the parameter interface is added. Using
// TestWithParam here would bring in a second Test base.
class CheckUpPumpTest : public CheckUpTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(CheckUpPumpTest, CountsOnlyPumpsAtLeast0_4sApart) {
    const PumpCase& k = GetParam();
    open();
    reach(5, 1);
    if (k.placed) {
        useTool(5);
        EXPECT_TRUE(c->CuffOnArm->visible());
        EXPECT_EQ(c->CuffDrag->position(), (Vec2{80, -508.5f}));
        EXPECT_TRUE(c->Hand->visible());
        EXPECT_EQ(c->Hand->position(), (Vec2{226.5f, 192.5f}));
        EXPECT_EQ(c->CharNo, 1);
    }
    h.advance(1);
    h.audio().clear_events();
    // Each tap goes where the bulb stands then: after mother 1's fifth pump that is mother 2's bulb.
    for (int gap : k.gaps) tapAfter(c->BulbTarget->position(), gap);
    EXPECT_EQ(c->BulbTarget->tag(), k.pumps);
    EXPECT_EQ(c->CharNo, k.mother);
    h.advance(1.2);
    EXPECT_EQ(h.effect_count("Pressure.mp3"), k.sounds);
}

INSTANTIATE_TEST_SUITE_P(Taps, CheckUpPumpTest,
                         ::testing::Values(PumpCase{"one_pump", true, {60}, 1, 1, 1},
                                           PumpCase{"taps_0_39s_apart", true, {60, 23, 23}, 2, 1, 1},
                                           PumpCase{"taps_0_41s_apart", true, {60, 25, 25}, 3, 1, 1},
                                           PumpCase{"five_fast_pumps_two_sounds", true, {60, 25, 25, 25, 25}, 0, 2, 2},
                                           PumpCase{"before_the_cuff_is_placed", false, {60, 30}, 0, 0, 1},
                                           PumpCase{
                                               "after_the_fifth_pump", true, {60, 30, 30, 30, 30, 40, 40}, 0, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the cuff through both mothers. The fifth pump on mother 1 moves the targets at once,
// while the cuff's way home keeps touches blocked; the fifth on mother 2 ends the step and makes
// the cream due.
TEST_F(CheckUpTest, FifthPumpSendsTheCuffHomeAndReadiesMother2) {
    open();
    reach(5, 1);
    useTool(5);
    h.advance(1);
    // The position is read anew for each tap, before that tap can move the target. A gap of 30
    // ticks is wide enough for every tap to count, as 25 already is.
    for (int i = 0; i < 5; ++i) tapAfter(c->BulbTarget->position(), 30);
    EXPECT_EQ(c->BulbTarget->position(), (Vec2{807.5f, 238})) << "at once";
    EXPECT_EQ(c->Ring->position(), (Vec2{927, 320.5f}));
    // Has to be an ASSERT: back() on an empty vector is undefined, so the test must stop here if
    // there is no burst.
    ASSERT_FALSE(bursts().empty());
    EXPECT_EQ(bursts().back()->position(), (Vec2{74, 335.5f}));
    EXPECT_TRUE(c->Bg->is_busy());
    waitForTouches();
    EXPECT_EQ(c->CuffThumb->opacity(), 255);
    EXPECT_TRUE(c->CuffThumb->visible());
    EXPECT_FALSE(c->CuffOnArm->visible());
    EXPECT_EQ(c->CuffOnArm->position(), (Vec2{859.5f, 275}));
    // The negative scale mirrors the cuff for mother 2, who sits on the other side of the ring's
    // first place.
    EXPECT_FLOAT_EQ(c->CuffOnArm->scale_x(), -1.0f);

    // The same thumb now serves mother 2, which works only because it came back at full opacity
    // after mother 1.
    useTool(5);
    EXPECT_EQ(c->CuffDrag->tag(), 5);
    EXPECT_FALSE(c->CuffDrag->visible());
    EXPECT_EQ(c->Hand->position(), (Vec2{810, 207}));
    pumpFive();
    EXPECT_EQ(c->StepNo, 6);
    EXPECT_EQ(c->CharNo, 1);
    // Opacity 200 with the grey tint marks a tool that is finished for both mothers, and 255 the
    // one that is due.
    EXPECT_EQ(c->CuffThumb->opacity(), 200);
    EXPECT_EQ(c->CuffThumb->color(), kThumbGrey);
    EXPECT_EQ(c->CreamThumb->opacity(), 255);
    EXPECT_EQ(c->Ring->position(), c->Mummy1_Cream->position());
}

// Both mothers finish when the rubbed layer would pass 245. Mother 1 gains 1 a move, so 245 moves
// are one short and the 246th ends it. Mother 2 gains 2 a move, so 122 moves give 244 and the
// 123rd ends it.
TEST_F(CheckUpTest, CreamIsRubbedIn246MovesOnMother1And123OnMother2) {
    open();
    reach(6, 1);
    // The tube: a hit puts the cream on, the thumb waits at 254 until it is rubbed in.
    useTool(6);
    // The hit with the tube leaves the level in its rubbing state, so the touches that follow rub
    // without picking up a tool.
    EXPECT_EQ(c->ToolNo, 7);
    // To the eye 254 is the same as 255, but it is a state of its own: 255 can be picked, 254
    // waits, 200 is finished.
    EXPECT_EQ(c->CreamThumb->opacity(), 254);
    EXPECT_TRUE(c->CreamThumb->visible());
    h.advance(0.7);
    EXPECT_EQ(c->Mummy1_Cream->opacity(), 255);
    EXPECT_EQ(h.effect_count("lotion_apply.mp3"), 1);
    h.tap(c->CreamThumb->position());
    EXPECT_EQ(c->ToolNo, 7) << "a waiting thumb picks nothing";

    // Rubbing needs no pick; the count is kept across a lifted finger, and the hand stays where it was.
    int f = rub(100);
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 100);
    EXPECT_TRUE(loopPlaying(h, "applying_mask.mp3"));
    // The finger stays down but leaves the patch, which alone must silence the loop.
    h.touch_move(f, {600, 650});
    h.step();
    EXPECT_FALSE(loopPlaying(h, "applying_mask.mp3")) << "off the patch";
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->RubHand->position(), (Vec2{600, 650}));
    f = rub(145);
    // The 100 moves before the finger was lifted still count: 100 + 145 = 245, one move short of
    // the end.
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 245);
    EXPECT_EQ(c->CharNo, 1);
    // Passing f goes on with the finger that is already down, so this is one more move and not a
    // new touch.
    f = rub(1, f);
    EXPECT_EQ(c->CharNo, 2);
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(c->Mummy1_Cream->tag(), 5);
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 0);
    EXPECT_EQ(c->CreamThumb->opacity(), 255);
    EXPECT_EQ(c->RubHand->position(), (Vec2{-300, -300}));
    EXPECT_FALSE(loopPlaying(h, "applying_mask.mp3"));
    EXPECT_EQ(bursts().back()->position(), c->Mummy1_CreamTop->position());
    h.touch_up(f);
    h.step();

    // Mother 2: the layer rises 2 a move while her cream thins 1.
    useTool(6);
    // Already finished at the tube's hit, unlike mother 1, whose thumb waited at 254: nobody is
    // left who needs the cream.
    EXPECT_EQ(c->CreamThumb->opacity(), 200);
    h.advance(1);
    f = rub(122);
    EXPECT_EQ(c->Mummy2_CreamTop->opacity(), 244);
    EXPECT_EQ(c->Mummy2_Cream->opacity(), 255 - 122);
    f = rub(1, f);
    EXPECT_EQ(c->CharNo, 1);
    EXPECT_EQ(c->StepNo, 7);
    // After 123 moves the cream had thinned to 132. It must come back to full, because the scan
    // thins it again from 255.
    EXPECT_EQ(c->Mummy2_Cream->opacity(), 255);
    EXPECT_EQ(c->Mummy2_Cream->tag(), 5);
    EXPECT_EQ(c->Mummy2_CreamTop->opacity(), 0);
    EXPECT_EQ(c->UltrasoundThumb->opacity(), 255);
    EXPECT_EQ(c->Ring->position(), c->Mummy1_Cream->position());
    h.touch_up(f);
    h.step();
}

// No rub brings the served layer to 255 (mother 1's stops at 246, mother 2's climbs in twos to 246), so the
// layer is written: a move that finds it at 255 changes nothing and starts no loop.
TEST_F(CheckUpTest, ARubOnALayerWrittenTo255ChangesNothing) {
    open();
    reach(6, 1);
    useTool(6);
    c->Mummy1_CreamTop->set_opacity(255);
    const int f = rub(3);
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 255);
    EXPECT_EQ(c->CharNo, 1);
    EXPECT_EQ(c->ToolNo, 7);
    EXPECT_NE(c->Mummy1_Cream->tag(), 5);
    EXPECT_FALSE(loopPlaying(h, "applying_mask.mp3"));
    h.touch_up(f);
    h.step();
}

// A cancelled touch must end the sound just as a lifted one does, but keep the rubbing state and
// the count: 10 moves before and 5 after give 15.
TEST_F(CheckUpTest, ACancelledRubStopsItsLoopAndNothingElse) {
    open();
    reach(6, 1);
    useTool(6);
    const int f = rub(10);
    ASSERT_TRUE(loopPlaying(h, "applying_mask.mp3"));
    h.touch_cancel(f);
    h.step();
    EXPECT_FALSE(loopPlaying(h, "applying_mask.mp3"));
    EXPECT_EQ(c->ToolNo, 7) << "the rubbing goes on with the next touch";
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 10);
    h.touch_up(rub(5));
    h.step();
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 15);
}

// Each move with the probe in place shifts three opacities by one: the rubbed layer and the baby
// on the monitor rise while the cream thins. The 246th move sets them to their end values and
// opens the zoom view.
TEST_F(CheckUpTest, TheScanBuildsTheBabyUpAndOpensTheZoomView) {
    open();
    reach(7, 1);
    h.audio().clear_events();
    const int f = pick(7);
    EXPECT_TRUE(c->Ring->visible());
    h.touch_move(f, fingerFor(7));
    h.step();
    EXPECT_FALSE(c->Ring->visible());
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 1);
    EXPECT_EQ(c->Mummy1_Cream->opacity(), 254);
    EXPECT_EQ(c->MonitorBaby->opacity(), 1);
    EXPECT_TRUE(loopPlaying(h, "LoationApplay.mp3"));
    // All 244 moves go out without a step between them, so the scan must advance by moves and not
    // by ticks. With the one made before, that gives 245, still one short of opening the view.
    for (int i = 0; i < 244; ++i) h.touch_move(f, fingerFor(7) + Vec2{0, float(i % 2)});
    h.step();
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 245);
    EXPECT_EQ(c->MonitorBaby->opacity(), 245);
    EXPECT_FALSE(c->IsZoom);
    h.touch_move(f, fingerFor(7));
    h.step();
    EXPECT_TRUE(c->IsZoom);
    EXPECT_EQ(c->MonitorBaby->opacity(), 255);
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 255);
    EXPECT_EQ(c->Mummy1_Cream->opacity(), 0);
    EXPECT_EQ(c->UltrasoundUse->position(), ParkPos);
    EXPECT_FALSE(c->UltrasoundThumb->visible());
    EXPECT_FALSE(loopPlaying(h, "LoationApplay.mp3"));
    EXPECT_EQ(h.effect_count("Pop_open.mp3"), 1);
    EXPECT_TRUE(c->Bg->is_busy());
    h.touch_up(f);
    // The step right after the opening move already counts as one tick. Taking two off the total
    // leaves this check one tick before 0.3 s, and the single step below lands on it.
    h.step(ticksFor(0.3) - 2);
    EXPECT_TRUE(c->Bg->is_busy());
    h.step();
    EXPECT_FALSE(c->Bg->is_busy()) << "open after 0.3 s";
    EXPECT_FLOAT_EQ(c->ZoomLayer->scale_x(), 1.0f);
    // The patches go 0.6 s after the view started to open.
    h.step(ticksFor(0.6) - ticksFor(0.3) - 1);
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 255);
    h.step();
    EXPECT_EQ(c->Mummy1_CreamTop->opacity(), 0);
    EXPECT_EQ(c->Mummy1_Cream->opacity(), 0);
}

TEST_F(CheckUpTest, TheUnbornBabyTakesItsSecondClipOneTimeInThree) {
    open();
    reach(7, 1);
    // Draws 0, 1, 2, ...: only the multiples of 3 give the second clip, and each of the 200 clips takes its
    // own draw.
    std::vector<uint32_t> draws(200);
    for (uint32_t i = 0; i < 200; ++i) draws[i] = i;
    h.random().push_for("idle", draws);
    scan();
    EXPECT_EQ(h.random().queued(), 0u) << "every draw taken";
    ASSERT_EQ(c->ZoomBaby->track_size(0), 200u);
    const std::vector<std::string> clips = QueuedClips(c->ZoomBaby);
    ASSERT_EQ(clips.size(), 200u);
    for (std::size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(clips[i], draws[i] % 3 == 0 ? "Idle_Girl_EB" : "Idle_Girl") << "clip " << i << ", draw " << draws[i];
}

// The two zoom tools in either order, on each mother: when the view closes, when the hand or the next button
// starts, and who is served after.
struct ZoomCase {
    const char* name;
    int mother;
    bool tapeFirst;
    double close;  // seconds after the second tool's hit
    double next;   // the hint hand (mother 1) or the next button's growth (mother 2)
};
void PrintTo(const ZoomCase& k, std::ostream* os) { PrintCase(k, os); }

class CheckUpZoomTest : public CheckUpTest, public ::testing::WithParamInterface<ZoomCase> {};

// The first tool leaves the view open and the second one ends it. IsZoom and CharNo change in the
// tick of the hit, but the layer stays at full size and touches stay blocked until the second
// tool's show is over.
TEST_P(CheckUpZoomTest, ClosesAndHandsOverAfterTheSecondTool) {
    const ZoomCase& k = GetParam();
    open();
    reach(7, k.mother);
    scan();
    ASSERT_TRUE(c->IsZoom);
    EXPECT_EQ(c->ZoomTapeThumb->opacity(), 255) << "ready again, also for mother 2";
    EXPECT_EQ(c->ZoomTapeThumb->color(), kWhite);
    if (k.tapeFirst) {
        zoomTape();
        EXPECT_EQ(c->ZoomTapeThumb->opacity(), 200);
        EXPECT_TRUE(c->IsZoom);
    } else {
        zoomStethoscope();
        EXPECT_EQ(c->ZoomStethoscopeThumb->opacity(), 200);
        EXPECT_EQ(c->MonitorBaby->opacity(), 0) << "gone after each zoom stethoscope";
    }
    // The second tool's hit.
    const bool tape = !k.tapeFirst;
    // Played touch by touch and not through a helper, so that the ticks to the closing can be
    // counted from the hit itself.
    const int f = h.touch_down((tape ? c->ZoomTapeThumb : c->ZoomStethoscopeThumb)->position());
    h.step();
    h.touch_move(f, tape ? Vec2{413.5f, 271} : kZoomStethoFinger);
    h.step();
    EXPECT_FALSE(c->IsZoom) << "at once";
    // Holds for both cases: mother 1 hands over to 2, and after mother 2 the number stays.
    EXPECT_EQ(c->CharNo, 2);
    h.touch_up(f);
    if (!tape) {
        EXPECT_EQ(c->MonitorBaby->opacity(), 0);
        EXPECT_EQ(c->MonitorBaby->current_clip(0), "Idle_Boy");
        EXPECT_EQ(c->ZoomStethoscopeUse->position(), k.mother == 1 ? (Vec2{510.5f, 310.5f}) : (Vec2{515.5f, 330.5f}));
    }

    // The step after the hit was tick one, so this stops one tick before the closing time. The
    // next step must shut the view and free the touches together.
    h.step(ticksFor(k.close) - 2);
    EXPECT_FLOAT_EQ(c->ZoomLayer->scale_x(), 1.0f);
    EXPECT_TRUE(c->Bg->is_busy());
    h.step();
    EXPECT_FLOAT_EQ(c->ZoomLayer->scale_x(), 0.0f) << "closed";
    EXPECT_FALSE(c->Bg->is_busy());
    if (k.mother == 1) {
        // The hand starts with the close and points from the ultrasound thumb to mother 2's patch.
        EXPECT_TRUE(c->Hand->visible());
        EXPECT_EQ(c->Hand->position(), c->UltrasoundThumb->position() + (Vec2{15, -35}));
        EXPECT_EQ(c->UltrasoundThumb->opacity(), 255);
        EXPECT_EQ(c->Ring->position(), c->Mummy2_Cream->position());
    } else {
        EXPECT_EQ(c->UltrasoundThumb->opacity(), 200);
        EXPECT_FALSE(c->Hand->visible());
        // The wait left between the closing and the button's start. It is 0 when the tape came
        // last, as both happen at 4.75 s, and 0.1 s worth of ticks when the stethoscope did.
        const int grow = ticksFor(k.next) - ticksFor(k.close);
        h.step(grow);
        EXPECT_NEAR(c->NextBtn->scale_x(), 0.0f, 1e-3f);
        h.step();
        EXPECT_GT(c->NextBtn->scale_x(), 0.0f) << "grows in with its first pulse";
        h.advance(0.2);
        EXPECT_NEAR(c->NextBtn->scale_x(), 0.8f, 0.02f);
    }
}

// The closing time depends on the second tool alone, 4.75 s after the tape and 5 s after the
// stethoscope, whichever mother is served.
INSTANTIATE_TEST_SUITE_P(Orders, CheckUpZoomTest,
                         ::testing::Values(ZoomCase{"mother1_tape_last", 1, false, 4.75, 4.75},
                                           ZoomCase{"mother1_stethoscope_last", 1, true, 5, 5},
                                           ZoomCase{"mother2_tape_last", 2, false, 4.75, 4.75},
                                           ZoomCase{"mother2_stethoscope_last", 2, true, 5, 5.1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the strict limit of the hit distance: at exactly 30 the tool stays in hand, at 29.9 it
// hits.
TEST_F(CheckUpTest, TheZoomStethoscopeHitsCloserThan30) {
    open();
    reach(7, 1);
    scan();
    const int f = h.touch_down(c->ZoomStethoscopeThumb->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 10);
    EXPECT_EQ(c->ZoomRing->position(), (Vec2{507, 448.5f}));
    h.touch_move(f, kZoomStethoFinger + Vec2{30, 0});
    h.step();
    EXPECT_EQ(c->ToolNo, 10) << "30 is not closer than 30";
    h.touch_move(f, kZoomStethoFinger + Vec2{29.9f, 0});
    h.step();
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_TRUE(c->HeartGauge->visible());
    EXPECT_TRUE(c->UltrasoundThumb->visible());
    h.touch_up(f);
    h.advance(3.6);
    EXPECT_FLOAT_EQ(c->HeartGauge->percent(), 100.0f);
    // The events aren't cleared in this test, so the two beats for each mother in the stethoscope
    // step are still in the count.
    EXPECT_EQ(h.effect_count("heart.mp3"), 2 + 2 + 2) << "both mothers' stethoscopes, then two beats here";
    // Every other touch waits for the 5 s show, the tape's thumb too.
    h.tap(c->ZoomTapeThumb->position());
    EXPECT_EQ(c->ToolNo, 0);
    // With the 3.6 s before, this passes the end of the 5 s show, after which the gauge must be
    // gone.
    h.advance(1.5);
    EXPECT_FALSE(c->HeartGauge->visible());
    EXPECT_EQ(c->ZoomStethoscopeThumb->opacity(), 200);
    // The burst of a success inside the open view draws in it.
    bool inZoom = false;
    // The ring in the view is a particle system too and has to be left out. bursts() would not
    // help here, since it looks only at the scene's own children.
    for (Node* n : c->ZoomLayer->children()) inZoom |= dynamic_cast<ParticleSystem*>(n) && n != c->ZoomRing;
    EXPECT_TRUE(inZoom);
}

// Lifting and cancelling must have the same result. The second round also shows that the thumb can
// be picked again after the first.
TEST_F(CheckUpTest, AZoomToolLetGoPutsItBack) {
    open();
    reach(7, 1);
    scan();
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "lifted");
        const int f = h.touch_down(c->ZoomTapeThumb->position());
        h.step();
        ASSERT_EQ(c->ToolNo, 9);
        h.touch_move(f, {800, 600});
        h.step();
        cancel ? h.touch_cancel(f) : h.touch_up(f);
        h.step();
        EXPECT_EQ(c->ToolNo, 0);
        EXPECT_EQ(c->ZoomTapeUse->position(), (Vec2{-400, -600}));
        EXPECT_TRUE(c->ZoomTapeThumb->visible());
        EXPECT_FALSE(c->ZoomRing->visible());
    }
}

TEST_F(CheckUpTest, TheNextButtonLeadsThroughWhiteToTheBirth) {
    open();
    reach(7, 2);
    scan();
    zoomTape();
    // Before the button has grown in, its place takes no tap.
    const int f = h.touch_down(c->ZoomStethoscopeThumb->position());
    h.step();
    h.touch_move(f, kZoomStethoFinger);
    h.step();
    h.touch_up(f);
    h.step(ticksFor(5) - 1);
    ASSERT_FALSE(c->Bg->is_busy());
    EXPECT_FLOAT_EQ(c->NextBtn->scale_x(), 0.0f);
    h.tap(c->NextBtn->position());
    EXPECT_FALSE(h.in_transition());
    EXPECT_NE(h.screen<MummyCheckUp>(), nullptr);

    h.advance(0.4);
    h.audio().clear_events();
    h.tap(c->NextBtn->position());
    EXPECT_TRUE(h.in_transition());
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    h.tap({512, 384});
    EXPECT_EQ(h.effect_count("tap.mp3"), 1) << "a second tap during the fade does nothing";
    ExpectFadeThrough(h, 0.3, {255, 255, 255});
    EXPECT_NE(h.screen<Born_View>(), nullptr);
    EXPECT_EQ(h.scene_count(), 1u);
}

// Back in the tick a level's sound starts: on the map nothing of the level plays.
struct BackCase {
    const char* name;
    int step, mother;
    const char* sound;
};
void PrintTo(const BackCase& k, std::ostream* os) { PrintCase(k, os); }

class CheckUpBackTest : public CheckUpTest, public ::testing::WithParamInterface<BackCase> {};

// Each branch ends on the touch that sets off the sound, with no step after it, so that going back
// falls in the same tick. Leaving must stop the running sound and also any that were still due
// later.
TEST_P(CheckUpBackTest, NothingOfTheLevelPlaysOnTheMap) {
    const BackCase& k = GetParam();
    open();
    reach(k.step, k.mother);
    // Stays -1 when no finger is down at the end, as after the pump, which is released to make its
    // sound.
    int f = -1;
    const std::string sound = k.sound;
    if (sound == "applying_mask.mp3") {
        useTool(6);
        f = h.touch_down({600, 700});
        h.step();
        h.touch_move(f, rubPoint());
    } else if (sound == "LoationApplay.mp3") {
        f = pick(7);
        h.touch_move(f, fingerFor(7));
    } else if (sound == "Pressure.mp3") {
        useTool(5);
        h.advance(0.5);
        f = h.touch_down(c->BulbTarget->position());
        h.step();
        h.touch_up(f);
        f = -1;
    } else if (sound == "heart.mp3") {
        scan();
        f = h.touch_down(c->ZoomStethoscopeThumb->position());
        h.step();
        h.touch_move(f, kZoomStethoFinger);
    }
    h.back();
    h.step();
    // Without this the case would pass even if the sound had not started at all.
    ASSERT_TRUE(h.audio().played(sound));
    // An ASSERT, because the next line reads the first entry. The one sound left is the tap of
    // going back.
    ASSERT_EQ(h.audio().playing().size(), 1u);
    EXPECT_EQ(h.audio().playing()[0].file, "tap.mp3");
    h.step();
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
    h.audio().clear_events();
    // Long enough to catch effects that the level had scheduled and failed to drop, such as the
    // second heartbeat.
    h.advance(3);
    for (const auto& e : h.audio().events()) EXPECT_NE(e.op, "play_effect") << e.file;
    if (f >= 0) h.touch_up(f);
}

INSTANTIATE_TEST_SUITE_P(Sounds, CheckUpBackTest,
                         ::testing::Values(BackCase{"rubbing_loop", 6, 1, "applying_mask.mp3"},
                                           BackCase{"scan_loop", 7, 1, "LoationApplay.mp3"},
                                           BackCase{"pump", 5, 1, "Pressure.mp3"},
                                           BackCase{"zoom_stethoscope", 7, 2, "heart.mp3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A child plays the whole check-up by touches and goes on through the birth.
TEST_F(CheckUpTest, PlaysFromRing5ToTheEndOfTheBirth) {
    open();
    playToTheEnd();
    EXPECT_EQ(c->StepNo, 7);
    for (Sprite* t : {c->CapThumb, c->ThermometerThumb, c->StethoscopeThumb, c->TapeThumb, c->CuffThumb, c->CreamThumb,
                      c->UltrasoundThumb})
        EXPECT_EQ(t->opacity(), 200);
    EXPECT_FALSE(c->Panel->Panel_Open) << "the check-up never opens its panel";
    h.advance(0.5);
    h.tap(c->NextBtn->position());
    h.settle();
    Born_View* born = h.screen<Born_View>();
    ASSERT_NE(born, nullptr);
    // Starts a fresh record once the birth is on, so that an effect in the next second can only be
    // a leftover of the check-up.
    h.audio().clear_events();
    h.advance(1);
    for (const auto& e : h.audio().events()) EXPECT_NE(e.op, "play_effect") << "nothing of the check-up: " << e.file;

    h.tap({512, 384});
    h.advance(3.4);
    h.tap({512, 384});
    h.advance(3.5);
    // Brackets the panel's opening: still shut 3.5 s after the second tap, open 0.2 s later.
    EXPECT_EQ(born->Panel->Panel_Open, 0);
    h.advance(0.2);
    EXPECT_EQ(born->Panel->Panel_Open, 1);
    h.advance(3);
    // A second opening would put another action on the button, so a single one still running shows
    // that it opened once.
    EXPECT_EQ(born->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
    EXPECT_EQ(born->Bg->opacity(), 254);
}

}  // namespace
