// Level 5, the mothers' check-up, played from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "check_up_player.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "pregnancy/MummyCheckUp.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"
#include "ui/label.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"

using namespace stage;

namespace {

// Reads the level as opened, before any touch: counters, thumbs, helper, read-outs. Then it runs
// time to watch the hand, and touches the cap last, since a tool in hand shows the ring and hides
// the hand, which would spoil the earlier checks.
TEST_F(CheckUpTest, SetUpReadiesOnlyTheCapAndLoopsTheHandOverMother1sHead) {
    open();
    ASSERT_NE(c->Panel, nullptr);
    EXPECT_EQ(c->Panel, h.panel());
    EXPECT_EQ(c->Panel->z(), 15);
    EXPECT_EQ(c->StepNo, 1);
    EXPECT_EQ(c->CharNo, 1);
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_FALSE(c->IsZoom);
    EXPECT_FLOAT_EQ(c->NextBtn->scale_x(), 0.0f);
    EXPECT_FLOAT_EQ(c->ZoomLayer->scale_x(), 0.0f);

    struct Thumb {
        const char* name;
        Sprite* thumb;
        Vec2 at;
        // Opacity doubles as the thumb's state in these tests: 255 can be picked, 254 looks the
        // same but is still waiting, and 200 is done. A change to any of these numbers changes
        // what a touch picks.
        uint8_t opacity;
    };
    const Thumb thumbs[] = {
        {"cap", c->CapThumb, {100, 73}, 255},
        {"stethoscope", c->StethoscopeThumb, {310, 73}, 254},
        {"tape", c->TapeThumb, {520, 73}, 254},
        {"cuff", c->CuffThumb, {720, 73}, 254},
        {"cream", c->CreamThumb, {930, 73}, 254},
        {"thermometer", c->ThermometerThumb, {425, 360}, 254},
        {"ultrasound", c->UltrasoundThumb, {585, 355}, 254},
    };
    for (const Thumb& t : thumbs) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.thumb->position(), t.at);
        EXPECT_EQ(t.thumb->opacity(), t.opacity);
        EXPECT_TRUE(t.thumb->visible());
    }
    // The five table thumbs stand apart.
    Sprite* row[] = {c->CapThumb, c->StethoscopeThumb, c->TapeThumb, c->CuffThumb, c->CreamThumb};
    // Strict comparison of each box's right edge with the next one's left edge, four pairs for
    // five thumbs. Touching or overlapping boxes would let one touch fall on two tools.
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(row[i]->bounds().max_x(), row[i + 1]->bounds().x) << i;

    // The caps are off, the unborn baby not yet on the monitor, the read-outs dark.
    EXPECT_FLOAT_EQ(mHelperAlpha("Blue_Cap"), 0.0f);
    EXPECT_FLOAT_EQ(mHelperAlpha("Green_cap"), 0.0f);
    EXPECT_EQ(c->Mommy_Anim->current_clip(0), "Idle");
    EXPECT_EQ(c->MonitorBaby->opacity(), 0);
    EXPECT_EQ(c->MonitorBaby->current_clip(0), "Idle_Girl");
    for (Label* l : {c->ReadOut1, c->ReadOut2, c->ReadOut3, c->ReadOut4}) EXPECT_FALSE(l->visible());
    EXPECT_EQ(c->ReadOut1->text(), "120");
    EXPECT_EQ(c->ThermoLabel->text(), "10º");
    EXPECT_FALSE(c->ThermoBack->visible());

    // The hand loops from the cap thumb to just below the ring over mother 1's head; the ring waits hidden.
    EXPECT_EQ(c->Ring->position(), (Vec2{139, 626.5f}));
    // Latched over the 90 ticks below, because the hand is at only one end of its path at a time.
    // The head end lies 35 under the ring's centre: 626.5 - 35 = 591.5.
    bool atThumb = false, atHead = false;
    for (int i = 0; i < 90; ++i) {
        h.step();
        EXPECT_FALSE(c->Ring->visible());
        // Ticks with the hand hidden don't count, so an end that is reached only while it is
        // invisible fails the test.
        if (!c->Hand->visible()) continue;
        const Vec2 p = c->Hand->position();
        atThumb |= distance(p, {100, 73}) < 0.01f;
        atHead |= distance(p, {139, 591.5f}) < 0.01f;
    }
    EXPECT_TRUE(atThumb);
    EXPECT_TRUE(atHead);

    // The ring shows only while a tool is in hand.
    const int f = h.touch_down(c->CapThumb->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 1);
    EXPECT_TRUE(c->Ring->visible());
    EXPECT_FALSE(c->Hand->visible());
    h.touch_up(f);
    h.step();
    EXPECT_FALSE(c->Ring->visible());
}

TEST_F(CheckUpTest, WaitingThumbsPickNothing) {
    open();
    // Drops the sounds made on the way into the level, so that the count at the end holds only
    // what these six taps caused.
    h.audio().clear_events();
    for (Sprite* t :
         {c->StethoscopeThumb, c->TapeThumb, c->CuffThumb, c->CreamThumb, c->ThermometerThumb, c->UltrasoundThumb}) {
        h.tap(t->position());
        EXPECT_EQ(c->ToolNo, 0);
        EXPECT_TRUE(t->visible());
    }
    // A little extra time before counting, so that a tap sound started late would be caught too.
    h.advance(0.1);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
}

// One move of the tool, with the finger `off` away from where it hits the ring.
struct HitCase {
    const char* name;
    int step;
    // Added to the finger point that would hit the ring exactly, so {0, 0} would be a perfect hit.
    Vec2 off;  // in units of the probe's half size where `probeUnits`, else design units
    bool probeUnits;
    bool hits;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const HitCase& k, std::ostream* os) { PrintCase(k, os); }

class CheckUpHitTest : public CheckUpTest, public ::testing::WithParamInterface<HitCase> {};

// Makes a single move per case, from the thumb straight to the offset point. A hit takes the tool
// out of the hand and passes the turn to mother 2 in that same tick; a miss leaves both as they
// were.
TEST_P(CheckUpHitTest, HitsWhereTheToolMeetsTheRing) {
    const HitCase& k = GetParam();
    open();
    reach(k.step, 1);
    const Size probe = c->Probe->content_size();
    // Scaling by half the probe's size keeps the edge cases right if its picture changes: {1, 1}
    // is exactly its corner, and {1.05, 0} on a probe 40 wide would be 21 from the centre, 1 past
    // the edge.
    const Vec2 off = k.probeUnits ? Vec2{k.off.x * probe.w / 2, k.off.y * probe.h / 2} : k.off;
    const int f = pick(k.step);
    h.touch_move(f, fingerFor(k.step) + off);
    h.step();
    // Must be read before the finger lifts: letting go also sets ToolNo to 0, and a miss would
    // then look like a hit.
    EXPECT_EQ(c->ToolNo == 0, k.hits);
    EXPECT_EQ(c->CharNo, k.hits ? 2 : 1);
    h.touch_up(f);
    h.step();
}

// The cap goes by distance, with 35 still a hit and 35.01 a miss, but distance alone isn't enough:
// {0, 30} is nearer and still misses. The other three tools go by the probe's box, whose edges and
// corners count as hits.
INSTANTIATE_TEST_SUITE_P(Tools, CheckUpHitTest,
                         ::testing::Values(HitCase{"cap_at_35", 1, {35, 0}, false, true},
                                           HitCase{"cap_at_35_01", 1, {35.01f, 0}, false, false},
                                           HitCase{"cap_close_but_ring_outside_its_box", 1, {0, 30}, false, false},
                                           HitCase{"thermometer_on_the_probe_edge", 2, {1, 1}, true, true},
                                           HitCase{"thermometer_past_the_probe_edge", 2, {1.05f, 0}, true, false},
                                           HitCase{"thermometer_without_the_offset", 2, {-110, -40}, false, false},
                                           HitCase{"stethoscope_on_the_probe_edge", 3, {0, -1}, true, true},
                                           HitCase{"stethoscope_past_the_probe_edge", 3, {0, -1.05f}, true, false},
                                           HitCase{"tape_on_the_probe_edge", 4, {-1, 0}, true, true},
                                           HitCase{"tape_past_the_probe_edge", 4, {-1.05f, 0}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tool let go without a hit, by a lift or by the system cancelling the touch.
struct PutBackCase {
    const char* name;
    // Also the tool's number: the test expects ToolNo to equal the step while that step's tool is
    // held.
    int step;
    bool cancel;
};

void PrintTo(const PutBackCase& k, std::ostream* os) { PrintCase(k, os); }

class CheckUpPutBackTest : public CheckUpTest, public ::testing::WithParamInterface<PutBackCase> {};

// Lifting and cancelling must end the same way: one tick later the tool is already at ParkPos,
// with no flight home, and its thumb is back and ready.
TEST_P(CheckUpPutBackTest, ParksTheToolAtOnceAndShowsItsThumb) {
    const PutBackCase& k = GetParam();
    open();
    reach(k.step, 1);
    Sprite* thumb = thumbFor(k.step);
    const int f = pick(k.step);
    ASSERT_EQ(c->ToolNo, k.step);
    EXPECT_FALSE(thumb->visible());
    // Away from the ring, so that the release is a miss and the tool is still in hand when it
    // comes.
    h.touch_move(f, {600, 600});
    h.step();
    // Comes after the pick and the move, so that any event left in the list belongs to the
    // put-back alone.
    h.audio().clear_events();
    k.cancel ? h.touch_cancel(f) : h.touch_up(f, {600, 600});
    h.step();
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(useFor(k.step)->position(), ParkPos);
    EXPECT_TRUE(thumb->visible());
    EXPECT_EQ(thumb->opacity(), 255);
    EXPECT_FALSE(c->Ring->visible());
    EXPECT_FALSE(c->Hand->visible());
    EXPECT_TRUE(h.audio().events().empty()) << "a put-back is silent";
    // The hand stays away until the next success.
    h.advance(2);
    EXPECT_FALSE(c->Hand->visible());
    // The tool can be picked again.
    pick(k.step);
    EXPECT_EQ(c->ToolNo, k.step);
}

INSTANTIATE_TEST_SUITE_P(Tools, CheckUpPutBackTest,
                         ::testing::Values(PutBackCase{"cap_lifted", 1, false}, PutBackCase{"cap_cancelled", 1, true},
                                           PutBackCase{"thermometer_lifted", 2, false},
                                           PutBackCase{"stethoscope_cancelled", 3, true},
                                           PutBackCase{"tape_cancelled", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each show locks input on Bg: a touch a tick before its end is refused, a tick after it is taken.
struct LockCase {
    const char* name;
    int step, mother;
    // Seconds from the tick of the hit until a new touch is accepted.
    double lock;
};

void PrintTo(const LockCase& k, std::ostream* os) { PrintCase(k, os); }

class CheckUpLockTest : public CheckUpTest, public ::testing::WithParamInterface<LockCase> {};

// Pins the lock's length to the tick from both sides: a lock one tick shorter fails on the early
// touch, and one a tick longer fails on the late one.
TEST_P(CheckUpLockTest, RefusesEveryTouchUntilTheShowEnds) {
    const LockCase& k = GetParam();
    open();
    reach(k.step, k.mother);
    const int f = pick(k.step);
    h.touch_move(f, fingerFor(k.step));
    h.step();
    ASSERT_EQ(c->ToolNo, 0);
    h.touch_up(f);
    h.step();

    // The thumb taken next: the same tool for mother 2, or the next step's.
    const int next = k.mother == 1 ? k.step : k.step + 1;
    // Counted from the hit's tick. One tick has passed with the lift, accept - 3 follow, then one
    // each for the early and the late touch. With accept at 252, the early touch is handled in
    // tick 1 + 249 + 1 = 251 and the late one in tick 252. Any step added in between shifts both.
    const int accept = ticksFor(k.lock);
    h.step(accept - 3);
    EXPECT_TRUE(c->Bg->is_busy());
    const int early = h.touch_down(thumbFor(next)->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 0) << "refused a tick before the end";
    // The refused finger goes up first, so that the late touch is a fresh press and not a second
    // finger beside it.
    h.touch_up(early);
    const int late = h.touch_down(thumbFor(next)->position());
    h.step();
    EXPECT_FALSE(c->Bg->is_busy());
    EXPECT_EQ(c->ToolNo, next) << "taken in the tick the show ends";
    h.touch_up(late);
    h.step();
}

// The times differ between mothers for the thermometer and the tape, so each needs its own row.
// The tape's mother 2 row also shows that the cuff, tool 5, can be taken right after it.
INSTANTIATE_TEST_SUITE_P(Shows, CheckUpLockTest,
                         ::testing::Values(LockCase{"thermometer_mother1", 2, 1, 5.36},
                                           LockCase{"thermometer_mother2", 2, 2, 5.16},
                                           LockCase{"stethoscope_mother1", 3, 1, 4.2},
                                           LockCase{"stethoscope_mother2", 3, 2, 4.2},
                                           LockCase{"tape_mother1", 4, 1, 3.7}, LockCase{"tape_mother2", 4, 2, 3.75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckUpTest, ThermometerDisplayCountsUpAndMother2StartsAgain) {
    open();
    reach(2, 1);
    // Queued in order of use, two for each mother. The expected texts fit 55 + 7 = 62 and 90 + 3 =
    // 93 for mother 1, then 55 + 10 = 65 and 90 + 9 = 99 for mother 2; the first reading, 35,
    // takes none.
    h.random().push_for("thermometer", {7, 3, 10, 9});
    h.audio().clear_events();
    const int f = pick(2);
    h.touch_move(f, fingerFor(2));
    h.step();
    // CharNo moves on at the hit, not at the end of the show, so it already names mother 2 while
    // mother 1's temperature is still being taken.
    ASSERT_EQ(c->CharNo, 2);
    // No step after this lift, unlike in the other tests: the marks below are counted from the
    // tick of the hit.
    h.touch_up(f);

    struct At {
        double t;
        const char* text;
        float gauge;  // -1: moving
    };
    // Steps to one tick before each mark and compares there. Marks are seconds since the hit and
    // must ascend, or the step count would turn negative.
    auto follow = [&](const std::vector<At>& marks) {
        double now = 0;
        for (const At& m : marks) {
            SCOPED_TRACE(m.text);
            // Runs only the ticks still missing since the last mark. With marks at ticks 60 and 66
            // it steps 59, then 65 - 59 = 6. Rounding is needed because now / dt may land just
            // under a whole number, and cutting it off would add a tick.
            h.step(ticksFor(m.t) - 1 - int(std::lround(now / h.dt())));
            now = (ticksFor(m.t) - 1) * h.dt();
            EXPECT_EQ(c->ThermoLabel->text(), m.text);
            if (m.gauge >= 0) {
                EXPECT_FLOAT_EQ(c->ThermoGauge->percent(), m.gauge);
            }
            EXPECT_TRUE(c->ThermoBack->visible());
        }
    };
    EXPECT_EQ(c->ThermoLabel->text(), "10º");
    EXPECT_TRUE(c->ThermoBack->visible());
    EXPECT_EQ(c->Mommy_Anim->current_clip(0), "Thermametor_b");
    EXPECT_EQ(h.effect_count("thermomiter.mp3"), 1);
    // Text and gauge don't change together. The gauge is at 35 by 1.0 s while the text still says
    // 10º; later the text leads, with 62º up at 2.2 s and the gauge there by 3.2 s.
    follow({{1.0, "10º", 35},
            {1.1, "35º", 35},
            {2.2, "62º", -1},
            {3.2, "62º", 62},
            {3.3, "93º", -1},
            {4.3, "93º", 93},
            {4.4, "93º", 93},
            {5.1, "93º", 93}});
    // Three changes of the text, to 35º, 62º and 93º. The tag has to be back at 0 for mother 2,
    // which is checked further down.
    EXPECT_EQ(c->ThermoLabel->tag(), 3);
    h.step(4);
    EXPECT_FALSE(c->ThermoBack->visible()) << "hidden at 5.16 s";
    EXPECT_EQ(h.effect_count("thermomiter.mp3"), 4);
    // Passes the end of the lock at 5.36 s, which outlasts the display's 5.16 s; a pick before
    // that would be refused.
    h.advance(0.3);

    // Mother 2: the display starts from "10º" again.
    const int g = pick(2);
    h.touch_move(g, fingerFor(2));
    h.step();
    ASSERT_EQ(c->CharNo, 1);
    EXPECT_EQ(c->ThermoLabel->text(), "10º");
    EXPECT_EQ(c->ThermoLabel->tag(), 0);
    // Refilled from 0: one tick into the 1 s fill to 35 %.
    EXPECT_NEAR(c->ThermoGauge->percent(), 35 * h.dt(), 1e-3);
    EXPECT_EQ(c->Mommy_Anim->current_clip(0), "Thermametor_g");
    h.touch_up(g);
    // Lands 2.2 s after the hit; the next waits bring it to 3.3 s and 5.5 s, the last one past the
    // 5.16 s end of this show.
    h.advance(2.2);
    EXPECT_EQ(c->ThermoLabel->text(), "65º");
    h.advance(1.1);
    EXPECT_EQ(c->ThermoLabel->text(), "99º");
    h.advance(2.2);
    EXPECT_FALSE(c->ThermoBack->visible());
    EXPECT_EQ(c->ThermometerThumb->opacity(), 200);
    EXPECT_EQ(c->StepNo, 3);
}

TEST_F(CheckUpTest, StethoscopeReadOutsStayWhileHiddenAndTheLinesKeepCycling) {
    open();
    reach(3, 1);
    // One value for each read-out, in order. 70 is the largest remainder of 71 and gives the top
    // reading, 120, while 30 is over 23 and wraps to 7, giving 15.
    h.random().push_for("readout", {70, 5, 30, 2});
    h.audio().clear_events();
    const int f = pick(3);
    h.touch_move(f, fingerFor(3));
    h.step();
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->ReadOut1->text(), "120");  // 70 mod 71 + 50
    EXPECT_EQ(c->ReadOut2->text(), "95");   // 5 mod 11 + 90
    EXPECT_EQ(c->ReadOut3->text(), "15");   // 30 mod 23 + 8
    EXPECT_EQ(c->ReadOut4->text(), "38");   // 36 + 2 mod 4
    for (Label* l : {c->ReadOut1, c->ReadOut2, c->ReadOut3, c->ReadOut4}) EXPECT_TRUE(l->visible());
    EXPECT_TRUE(c->HeartLine->visible());
    EXPECT_TRUE(c->WhiteLine->visible());
    EXPECT_EQ(h.effect_count("heart.mp3"), 1);
    EXPECT_EQ(h.effect_count("x-ray.mp3"), 1);
    EXPECT_EQ(c->Mommy_Anim->current_clip(0), "Look_b");

    // Longer than the 4.2 s lock, so the read-outs are gone and mother 2's pick further down is
    // accepted.
    h.advance(4.3);
    for (Label* l : {c->ReadOut1, c->ReadOut2, c->ReadOut3, c->ReadOut4}) EXPECT_FALSE(l->visible());
    EXPECT_EQ(c->ReadOut1->text(), "120") << "kept while hidden";
    EXPECT_FALSE(c->HeartLine->visible());
    EXPECT_EQ(h.effect_count("heart.mp3"), 2);
    EXPECT_EQ(h.effect_count("x-ray.mp3"), 2);
    // Hidden, the lines still change pictures.
    std::vector<Texture*> seen;
    // Collects the different textures met in 40 ticks. Their order and timing don't matter, but a
    // line that stopped while hidden would leave one entry, not three.
    for (int i = 0; i < 40; ++i) {
        h.step();
        Texture* t = c->HeartLine->texture();
        if (std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    }
    EXPECT_EQ(seen.size(), 3u);

    // Mother 2: new values, the same lines shown again for 4 s.
    h.random().push_for("readout", {0, 0, 0, 0});
    // Zeros give the lowest readings, 50 and 36 among them, so values left over from mother 1
    // can't pass.
    const int g = pick(3);
    h.touch_move(g, fingerFor(3));
    h.step();
    h.touch_up(g);
    h.step();
    EXPECT_EQ(c->ReadOut1->text(), "50");
    EXPECT_EQ(c->ReadOut4->text(), "36");
    EXPECT_TRUE(c->HeartLine->visible());
    EXPECT_EQ(c->Mommy_Anim->current_clip(0), "Look_g");
    h.advance(4.3);
    EXPECT_FALSE(c->HeartLine->visible());
    EXPECT_FALSE(c->ReadOut1->visible());
    EXPECT_EQ(c->StethoscopeThumb->opacity(), 200);
}

TEST_F(CheckUpTest, CapsGoOnBothMothersAndTheBurstsFollowTheRing) {
    open();
    useTool(1);
    EXPECT_FLOAT_EQ(mHelperAlpha("Blue_Cap"), 1.0f);
    EXPECT_FLOAT_EQ(mHelperAlpha("Hair_f_blue"), 0.0f);
    EXPECT_FLOAT_EQ(mHelperAlpha("H_back_b"), 0.0f);
    // Still ready after mother 1, because the same thumb serves mother 2; it turns grey only after
    // the second cap.
    EXPECT_EQ(c->CapThumb->opacity(), 255);
    EXPECT_TRUE(c->CapThumb->visible());
    EXPECT_EQ(c->Ring->position(), (Vec2{871.5f, 613.5f}));
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    ASSERT_EQ(bursts().size(), 1u);
    // The ring has already moved to mother 2 by now, so the burst has to keep the place where the
    // ring was at the hit.
    EXPECT_EQ(bursts()[0]->position(), (Vec2{139, 626.5f}));
    EXPECT_EQ(bursts()[0]->z(), 50);
    // The hand now loops from the green cap to mother 2's head.
    EXPECT_TRUE(c->Hand->visible());
    EXPECT_EQ(c->Hand->position(), (Vec2{100, 73}));

    useTool(1);
    EXPECT_FLOAT_EQ(mHelperAlpha("Green_cap"), 1.0f);
    EXPECT_EQ(c->CapThumb->opacity(), 200);
    EXPECT_EQ(c->CapThumb->color(), kThumbGrey);
    EXPECT_EQ(c->StepNo, 2);
    EXPECT_EQ(c->CharNo, 1);
    EXPECT_EQ(c->ThermometerThumb->opacity(), 255);
    ASSERT_EQ(bursts().size(), 2u);
    EXPECT_EQ(bursts()[1]->position(), (Vec2{871.5f, 613.5f}));
    // A done thumb picks nothing.
    h.tap(c->CapThumb->position());
    EXPECT_EQ(c->ToolNo, 0);
}

// Plays all of the first four steps and checks what they leave behind, including that the hand and
// the unlocked input are there for the fifth.
TEST_F(CheckUpTest, FourToolsOnBothMothersReachTheCuff) {
    open();
    reach(5, 1);
    EXPECT_EQ(c->StepNo, 5);
    EXPECT_EQ(c->CharNo, 1);
    for (Sprite* t : {c->CapThumb, c->ThermometerThumb, c->StethoscopeThumb, c->TapeThumb}) {
        EXPECT_EQ(t->opacity(), 200);
        EXPECT_TRUE(t->visible());
    }
    EXPECT_EQ(c->CuffThumb->opacity(), 255);
    EXPECT_EQ(c->Ring->position(), (Vec2{74, 335.5f}));
    EXPECT_FALSE(c->Bg->is_busy());
    EXPECT_TRUE(c->Hand->visible());
    // Four tools on two mothers, one sound for each success.
    EXPECT_EQ(h.effect_count("done.mp3"), 8);
    EXPECT_EQ(c->TapeUse->position(), c->TapeThumb->position()) << "the tape is put down, not parked";
    EXPECT_FALSE(c->TapeUse->visible());
    EXPECT_EQ(c->ThermometerUse->position(), ParkPos);
    EXPECT_EQ(c->StethoscopeUse->position(), ParkPos);
    EXPECT_EQ(c->CapUse->position(), ParkPos);
}

// Back at any moment of the first four steps leaves for the map and silences the level.
struct BackCase {
    const char* name;
    int step, mother;
    // Not used for step 0, where no tool is picked.
    double into;  // seconds into the tool's show; < 0: the tool still in hand
};

void PrintTo(const BackCase& k, std::ostream* os) { PrintCase(k, os); }

class CheckUpBackTest : public CheckUpTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(CheckUpBackTest, BackLeavesForTheMap) {
    const BackCase& k = GetParam();
    open();
    reach(k.step, k.mother);
    if (k.step > 0) {
        const int f = pick(k.step);
        // With a negative time the finger stays down, so Back is pressed while the tool is being
        // held.
        if (k.into >= 0) {
            h.touch_move(f, fingerFor(k.step));
            h.step();
            h.touch_up(f);
            h.advance(k.into);
        }
    }
    ExpectBackLeavesForTheMap(h, 6);
}

// The three show times fall inside their locks, for example 2.0 s of 5.36 s for the thermometer,
// so Back has to work while the thumbs refuse touches.
INSTANTIATE_TEST_SUITE_P(Moments, CheckUpBackTest,
                         ::testing::Values(BackCase{"at_the_start", 0, 1, 0}, BackCase{"cap_in_hand", 1, 1, -1},
                                           BackCase{"thermometer_counting", 2, 1, 2.0},
                                           BackCase{"stethoscope_beating", 3, 2, 1.0},
                                           BackCase{"tape_unrolling", 4, 1, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
