// Level 6, the newborn twins' health check: the room, the tool bar, picking and putting back the tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/Sprites.h"
#include "newborn/Baby_Check.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "ui/label.h"

using namespace stage;

namespace {

// Resting x of page 1's thumbs, in the order page1(i) returns them. While page 2 shows, all four
// wait at x -200 instead.
constexpr float kPage1X[4] = {167.91f, 396.03f, 607.63f, 820};
// Resting x of page 2's pieces, index for index with page2(i). While page 1 shows they wait at x
// 1200.
constexpr float kPage2X[3] = {240, 515, 765};
// A point over no target, no thumb and no arrow.
constexpr Vec2 kNowhere{512, 620};

// Base of the fixtures below. A test calls open() or build() first, since c is null until then;
// open() gives a tool bar at rest, build() one whose thumbs are still sliding in.
class BabyCheckTest : public ::testing::Test {
protected:
    // The half second at the end outlasts the slide of page 1. A thumb refuses a pick while it
    // moves, so without the wait a test's first touch would pick nothing.
    void open() {
        h.open_level(6);
        c = h.screen<Baby_Check>();
        ASSERT_NE(c, nullptr);
        h.advance(0.5);
    }

    // The level built straight from the map, at its first tick.
    void build() {
        // Goes by way of the map so that replace() has a running scene to take over from. Only one
        // tick follows, which leaves the opening slide under way for the test to look at.
        h.to_level_map();
        director().replace(Baby_Check::createScene());
        h.step();
        c = h.screen<Baby_Check>();
        ASSERT_NE(c, nullptr);
    }

    // The order must match kPage1X, because the tests walk both with one index.
    Sprite* page1(int i) {
        Sprite* t[] = {c->TissueThumb, c->StethoscopeThumb, c->ThermometerThumb, c->IcePackThumb};
        return t[i];
    }
    Sprite* page2(int i) {
        Sprite* t[] = {c->MedicineBox, c->SyrupBottle, c->Spoon};
        return t[i];
    }

    // The 0.6 s covers both the 0.15 s lock a turn puts on the background and the slide after it.
    // A shorter wait could leave the next tap refused or the thumbs still moving.
    void turn(Sprite* arrow) {
        h.tap(arrow->position());
        h.advance(0.6);
    }

    // Pours the syrup into the spoon and waits till the spoon is full.
    void pour() {
        // Turns only when needed, as the next arrow does nothing on page 2. The wait is twice the
        // 0.8 s the spoon needs, so the bottle is also upright again and at its place.
        if (c->PageNo != 2) turn(c->NextArrow);
        h.tap(c->SyrupBottle->position());
        h.advance(1.6);
    }

    // Compares texture pointers, which relies on two sprites made from one name sharing a texture.
    // The null test keeps two sprites without a texture from passing as equal. The reference
    // sprite is never added to the scene.
    bool samePicture(Sprite* s, const std::string& name) {
        Sprite* ref = Sprite::create(name);
        return s->texture() && s->texture() == ref->texture();
    }

    // The harness lives as long as the test.
    GameHarness h;
    // Borrowed: the fixture never deletes it. After Back has left for the map it must not be used
    // any more, so tests read what they need from it beforehand.
    Baby_Check* c = nullptr;
};

// Pins the state every other test starts from. A changed start position or draw order shows up
// here first, before it upsets a test of the tools.
TEST_F(BabyCheckTest, SetUpLaysTheTwinsWithBubbleAndGlowTheToolBarAndHiddenHelpers) {
    open();
    // Fatal on purpose, because the next lines read through the pointer.
    ASSERT_NE(c->Panel, nullptr);
    EXPECT_EQ(c->Panel, h.panel());
    EXPECT_EQ(c->Panel->z(), 15);
    EXPECT_EQ(c->Background->position(), (Vec2{512, 384}));

    // The pair as the check-up gives it: boy right, girl left, both with a snot bubble and a fever glow.
    EXPECT_EQ(c->Boy->position(), (Vec2{682.5f, 178.5f}));
    EXPECT_EQ(c->Girl->position(), (Vec2{332, 178.5f}));
    EXPECT_FLOAT_EQ(c->Boy->scale_x(), 0.93f);
    EXPECT_FLOAT_EQ(c->Girl->scale_y(), 0.93f);
    for (SkeletonNode* baby : {c->Boy, c->Girl}) {
        EXPECT_EQ(SlotAlpha(baby, "bubble"), 1.0f);
        EXPECT_EQ(SlotAlpha(baby, "ice_red"), 1.0f);
        for (const char* s : {"Pacifier _1", "Diaper_10", "cream_drop_8", "cream_drop_1_shadow"})
            EXPECT_EQ(SlotAlpha(baby, s), 0.0f) << s;
        // 500 entries on track 0 is how these tests recognise an idling baby. Other clips leave
        // far fewer, for example 1 for "Eat_Idle", so the size tells idling apart without naming a
        // clip.
        EXPECT_EQ(baby->track_size(0), 500u);
    }
    // Each baby hides the other's face and shows its own eye details. These slots are checked one
    // by one because a slip here would leave both babies drawn but looking alike.
    EXPECT_EQ(SlotAlpha(c->Boy, "Face_Girl"), 0.0f);
    EXPECT_EQ(SlotAlpha(c->Girl, "Face"), 0.0f);
    EXPECT_EQ(SlotAlpha(c->Girl, "Eyeliner_Girl_Left"), 1.0f);
    EXPECT_EQ(SlotAlpha(c->Boy, "Eyebrow_Boy"), 1.0f);
    EXPECT_EQ(c->BoyBusy + c->GirlBusy, 0);
    EXPECT_FLOAT_EQ(c->BoyFever, 1.0f);
    EXPECT_FLOAT_EQ(c->GirlBubbleAlpha, 1.0f);
    EXPECT_FALSE(c->Stethoscope->visible());
    // Only the waiting place of the rig. A check moves it to (954, 500) for the boy or (70, 500)
    // for the girl and sets the sign of its x scale anew.
    EXPECT_EQ(c->Stethoscope->position(), (Vec2{629.5f, 786.5f}));
    EXPECT_FLOAT_EQ(c->Stethoscope->scale_x(), -0.97f);

    EXPECT_EQ(c->ToolLayer->z(), 10);
    EXPECT_EQ(c->NextArrow->opacity(), 255);
    // An opacity of 150 marks the arrow that has no page to go to; 255 marks the one that turns.
    EXPECT_EQ(c->PrevArrow->opacity(), 150);
    EXPECT_EQ(c->PageNo, 1);
    EXPECT_EQ(c->SyrupBottle->opacity(), 255);
    EXPECT_EQ(c->SpoonSyrup->opacity(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page2(i)->position().x, 1200) << "page 2 waits off the right edge";

    // Targets and probe under the background, helpers hidden until a tool asks for them.
    for (Sprite* t : {c->BoyNose, c->GirlNose, c->BoyMouth, c->GirlMouth, c->Probe}) EXPECT_EQ(t->z(), -1);
    EXPECT_EQ(c->BoyNose->position(), (Vec2{696, 450}));
    EXPECT_EQ(c->GirlMouth->position(), (Vec2{324, 422.5f}));
    for (Node* n : std::vector<Node*>{c->BoyNoseHint, c->GirlNoseHint, c->BoyMouthHint, c->GirlMouthHint,
                                      c->StethoscopeUse, c->ThermometerUse, c->BoyStethoscopeRing,
                                      c->GirlStethoscopeRing, c->BoyIceRing, c->GirlIceRing, c->Clock, c->SpoonUse})
        EXPECT_FALSE(n->visible());
    EXPECT_EQ(c->BoyMouthHint->position(), (Vec2{652.5f, 382.5f}));
    EXPECT_EQ(c->GirlMouthHint->position(), (Vec2{292, 382.5f}));
    EXPECT_EQ(c->BoyNoseHint->position(), (Vec2{731, 400}));
    // The mirror is kept in flip_x and not in a negative scale, which is what lets the hands pulse
    // by scale without turning round.
    EXPECT_TRUE(c->BoyMouthHint->flip_x());
    EXPECT_FALSE(c->BoyNoseHint->flip_x());
    // The background's centre at y 384 puts the top edge at 768, so the meter waits at 938, 170
    // above it and out of sight.
    EXPECT_EQ(c->Meter->position(), (Vec2{512, 768 + 170}));
    EXPECT_EQ(c->TempLabel->text(), "00F");
    // The stream is hidden by its zero width, not by opacity, which stays at 255 between pours.
    EXPECT_EQ(c->SyrupStream->scale_x(), 0.0f);
}

// The hands pulse even while hidden, so the test needs no tool in hand.
TEST_F(BabyCheckTest, HintHandsPulseKeepingTheirMirror) {
    open();
    // Each pulse: scale y to 1.2 in 0.3 s and back, without end; a cycle is 0.6 s.
    for (Sprite* hint : {c->BoyNoseHint, c->GirlMouthHint}) EXPECT_TRUE(hint->is_busy());
    // Both start outside the range 1 to 1.2, so the first sample replaces them and neither can
    // pass by its starting value.
    float most = 0, least = 2;
    // The samples have to span a whole 0.6 s cycle to meet both ends of the pulse. With 72 of them
    // that holds for any tick of 1/120 s or longer.
    for (int i = 0; i < 72; ++i) {
        h.step();
        most = std::max(most, c->GirlMouthHint->scale_y());
        least = std::min(least, c->GirlMouthHint->scale_y());
        // Only y is scaled. An x scale other than 1 would mean the pulse had touched the side that
        // carries the mirror.
        EXPECT_EQ(c->GirlMouthHint->scale_x(), 1.0f);
    }
    EXPECT_NEAR(most, 1.2f, 0.01f);
    EXPECT_NEAR(least, 1.0f, 0.01f);
    EXPECT_TRUE(c->GirlMouthHint->flip_x());
}

// Uses build() and not open(), since open() would already have waited the slide out.
TEST_F(BabyCheckTest, PageOneSlidesInWithinAFewTenthsAndATapBeforeItArrivesPicksNothing) {
    build();
    // Counts are compared as differences throughout, so sounds played on the way into the level
    // don't matter.
    const int taps = h.effect_count("tap.mp3");
    h.advance(0.3);
    // Still moving: the tissue's thumb refuses a pick.
    EXPECT_TRUE(c->TissueThumb->is_busy());
    // Tapped where the thumb is at this moment. The refusal therefore comes from its being busy
    // and not from a touch that lands beside it.
    h.tap(c->TissueThumb->position());
    EXPECT_EQ(c->ToolNo, 0);
    // Accepts either a hidden tissue or a visible one parked at y 0 or below; only a tissue up on
    // the screen counts as picked.
    EXPECT_FALSE(c->TissueUse->visible() && c->TissueUse->position().y > 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    h.advance(0.2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(page1(i)->position().x, kPage1X[i]) << i;
        EXPECT_FALSE(page1(i)->is_busy());
    }
    EXPECT_EQ(c->TissueThumb->position().y, 90);
    EXPECT_EQ(c->IcePackThumb->position().y, 75);
    // The same tap now has to work. Without this counterpart the refusal above would also pass if
    // the thumb could never be picked.
    h.tap(c->TissueThumb->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
}

// The rows build on each other: each starts on the page the row before left. Starting on page 1,
// they go refused, to 2, refused, to 1, to 2, so both arrows are tried on both pages except the
// last return.
TEST_F(BabyCheckTest, PagingTurnsOnlyByTheActiveArrowAndSlidesTheOtherPageIn) {
    open();
    struct Turn {
        bool next;  // which arrow is tapped
        int page;   // the page after it
        bool turns;
    };
    const Turn turns[] = {{false, 1, false}, {true, 2, true}, {true, 2, false}, {false, 1, true}, {true, 2, true}};
    for (const Turn& t : turns) {
        const int taps = h.effect_count("tap.mp3");
        // Kept only for the failure message, because PageNo has changed by the time it is printed.
        const int before = c->PageNo;
        h.tap((t.next ? c->NextArrow : c->PrevArrow)->position());
        EXPECT_EQ(h.effect_count("tap.mp3") - taps, t.turns ? 1 : 0) << t.next << " from " << before;
        EXPECT_EQ(c->PageNo, t.page);
        EXPECT_EQ(c->NextArrow->opacity(), t.page == 1 ? 255 : 150);
        EXPECT_EQ(c->PrevArrow->opacity(), t.page == 2 ? 255 : 150);
        // A refused tap moves nothing, so there is no lock and no slide to check. The next row can
        // follow at once.
        if (!t.turns) continue;
        EXPECT_TRUE(c->Background->is_busy()) << "a 0.15 s lock";
        // Inside the 0.15 s lock. The incoming page has not set off yet at this point, so its
        // first piece must still be exactly at its waiting place.
        h.advance(0.1);
        // The other page waits where it went last: page 2 at the right, page 1 at the left.
        if (t.page == 2) {
            EXPECT_EQ(c->MedicineBox->position().x, 1200);
        } else {
            EXPECT_EQ(c->TissueThumb->position().x, -200);
        }
        // With the 0.1 s before it this makes 0.65 s since the turn, by which time both pages are
        // at rest and can be compared by exact x.
        h.advance(0.55);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(page2(i)->position().x, t.page == 2 ? kPage2X[i] : 1200) << i;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(page1(i)->position().x, t.page == 1 ? kPage1X[i] : -200) << i;
    }
}

// PageNo and the arrows change with the tap itself, so the back arrow is already the active one
// here. What refuses the second tap is the lock on the background alone.
TEST_F(BabyCheckTest, ASecondTurnWithinTheLockIsRefused) {
    open();
    const int taps = h.effect_count("tap.mp3");
    h.tap(c->NextArrow->position());
    ASSERT_EQ(c->PageNo, 2);
    // 0.05 s is well within the 0.15 s lock; the later 0.2 s brings the total to at least 0.25 s
    // and past it.
    h.advance(0.05);
    h.tap(c->PrevArrow->position());
    EXPECT_EQ(c->PageNo, 2);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
    h.advance(0.2);
    h.tap(c->PrevArrow->position());
    EXPECT_EQ(c->PageNo, 1);
}

// ---- picking --------------------------------------------------------------------------------------------------

struct Pick {
    const char* name;
    int page;
    // The value ToolNo takes while the tool is held: 1 tissue, 2 stethoscope, 3 thermometer, 4 ice
    // pack, 5 medicine, 7 spoon. 0 means an empty hand.
    int tool;
    // True for the tissue and the medicine box, which stay on the bar while their tool is in hand;
    // the other thumbs are hidden meanwhile.
    bool thumbKept;
};

// Lets the test framework print a row by its name. It has to stand in the same namespace as Pick
// to be found.
void PrintTo(const Pick& p, std::ostream* os) { *os << p.name; }

class BabyCheckTools : public BabyCheckTest {
protected:
    // The spoon, tool 7, falls to the default, and so would any number not listed. A new tool
    // needs its own case here, in useOf() and in helpers().
    Sprite* thumbOf(int tool) {
        switch (tool) {
            case 1: return c->TissueThumb;
            case 2: return c->StethoscopeThumb;
            case 3: return c->ThermometerThumb;
            case 4: return c->IcePackThumb;
            case 5: return c->MedicineBox;
            default: return c->Spoon;
        }
    }
    Sprite* useOf(int tool) {
        switch (tool) {
            case 1: return c->TissueUse;
            case 2: return c->StethoscopeUse;
            case 3: return c->ThermometerUse;
            case 4: return c->IcePackUse;
            case 5: return c->MedicineUse;
            default: return c->SpoonUse;
        }
    }
    // What the tool shows while in hand.
    std::vector<Node*> helpers(int tool) {
        // The thermometer, medicine and spoon all go to a mouth, so they share the default pair of
        // hints.
        switch (tool) {
            case 1: return {c->BoyNoseHint, c->GirlNoseHint};
            case 2: return {c->BoyStethoscopeRing, c->GirlStethoscopeRing};
            case 4: return {c->BoyIceRing, c->GirlIceRing};
            default: return {c->BoyMouthHint, c->GirlMouthHint};
        }
    }
};

class BabyCheckPick : public BabyCheckTools, public ::testing::WithParamInterface<Pick> {};

TEST_P(BabyCheckPick, ATouchOnAReadyThumbPutsItsToolUnderTheFinger) {
    const Pick& row = GetParam();
    open();
    // An empty spoon refuses the pick, so it is filled first. pour() turns to page 2 itself, which
    // is why the other branch is skipped for it.
    if (row.tool == 7) pour();
    else if (row.page == 2) turn(c->NextArrow);
    // Queued before the touch because the pill is drawn at the pick. For the other tools the
    // queued number is simply not used.
    h.random().push_for("medicine", {3});
    Sprite* thumb = thumbOf(row.tool);
    // A little off the thumb's centre. A tool placed at the thumb and not under the finger would
    // be out by (4, 3) and fail below.
    const Vec2 at = thumb->position() + Vec2{4, 3};
    const int taps = h.effect_count("tap.mp3");
    const int f = h.touch_down(at);
    h.step();
    EXPECT_EQ(c->ToolNo, row.tool);
    EXPECT_EQ(h.effect_count("tap.mp3") - taps, 1);
    Sprite* use = useOf(row.tool);
    EXPECT_TRUE(use->visible());
    EXPECT_EQ(use->position(), at);
    EXPECT_EQ(thumb->visible(), row.thumbKept);
    for (Node* n : helpers(row.tool)) EXPECT_TRUE(n->visible());
    // The tool follows the finger.
    h.touch_move(f, {500, 300});
    // Input is taken up by the next tick, so a move is followed by a step before its effect is
    // read.
    h.step();
    EXPECT_EQ(use->position(), (Vec2{500, 300}));
    if (row.tool == 5) {
        // The scripted draw 3 gives pill 4; both mouths open and stay open.
        EXPECT_EQ(c->MedicineUse->tag(), 4);
        EXPECT_TRUE(samePicture(c->MedicineUse, "Mom_Medicone_use4.png"));
        EXPECT_EQ(h.effect_count("open_mouth2.mp3"), 1);
        EXPECT_EQ(c->BoyBusy, 1);
        // Long enough to show that the open mouth is held. A queued return to idling would have
        // replaced the clip or lengthened the track by then.
        h.advance(3);
        for (SkeletonNode* baby : {c->Boy, c->Girl}) {
            EXPECT_EQ(baby->current_clip(0), "Eat_Idle");
            EXPECT_EQ(baby->track_size(0), 1u);
        }
        EXPECT_FLOAT_EQ(c->MedicineBox->scale_x(), 1.0f) << "the box squeezes and comes back";
    }
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->ToolNo, 0);
}

// The name function gives each case a readable suffix in the test's name in place of a number.
INSTANTIATE_TEST_SUITE_P(Tools, BabyCheckPick,
                         ::testing::Values(Pick{"tissue", 1, 1, true}, Pick{"stethoscope", 1, 2, false},
                                           Pick{"thermometer", 1, 3, false}, Pick{"icePack", 1, 4, false},
                                           Pick{"medicine", 2, 5, true}, Pick{"spoon", 2, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BabyCheckTest, TheSyrupPoursOnceIntoTheSpoonWhichIsReadyAfterEightTenths) {
    open();
    turn(c->NextArrow);
    // An empty spoon cannot be picked.
    const int taps = h.effect_count("tap.mp3");
    // Refused by the state of the spoon: the page has finished sliding, so being busy is not the
    // cause.
    h.tap(c->Spoon->position());
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    h.tap(c->SyrupBottle->position());
    // 254 looks the same as 255 but marks the bottle as used. It stays so after the pour is over
    // and returns to 255 only when the spoon has been emptied.
    EXPECT_EQ(c->SyrupBottle->opacity(), 254);
    EXPECT_EQ(h.effect_count("syrup_Flow.mp3"), 1);
    EXPECT_FALSE(c->SyrupShadow->visible());
    EXPECT_FALSE(c->Background->is_busy()) << "the pour locks nothing";
    // A second pour is refused while the bottle is used.
    h.advance(1.6);
    // The bottle is at rest again here, so the refusal comes from the 254 mark and not from a pour
    // still running.
    h.tap(c->SyrupBottle->position());
    EXPECT_EQ(h.effect_count("syrup_Flow.mp3"), 1);
    EXPECT_EQ(c->SyrupBottle->opacity(), 254);
    EXPECT_FLOAT_EQ(c->SyrupBottle->rotation(), 0);
    EXPECT_FLOAT_EQ(c->SyrupBottle->position().x, 515);
    EXPECT_TRUE(samePicture(c->SyrupBottle, "syrup_thumb.png"));
    EXPECT_TRUE(c->SyrupShadow->visible());
    // Width back to zero with full opacity: the stream is hidden and ready to be shown by the next
    // pour.
    EXPECT_EQ(c->SyrupStream->scale_x(), 0.0f);
    EXPECT_EQ(c->SyrupStream->opacity(), 255);
}

TEST_F(BabyCheckTest, TheSpoonIsPickableOnceItsSyrupHasArrived) {
    open();
    turn(c->NextArrow);
    h.tap(c->SyrupBottle->position());
    const int f0 = h.touch_down(c->Spoon->position());
    h.advance(0.6);
    h.touch_up(f0);
    h.step();
    EXPECT_EQ(c->ToolNo, 0) << "not full yet";
    // With the 0.6 s before it this is at least 0.85 s after the pour began, just past the 0.8 s
    // the syrup needs.
    h.advance(0.25);
    EXPECT_EQ(c->SpoonSyrup->opacity(), 255);
    const int f = h.touch_down(c->Spoon->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 7);
    h.touch_up(f);
    h.step();
}

// ---- release --------------------------------------------------------------------------------------------------

struct Release {
    const char* name;
    int page;
    int tool;
    // Both ways of ending a touch have to send the tool home alike, so every tool appears with
    // each.
    bool cancel;  // the touch is cut off instead of lifted
};

void PrintTo(const Release& r, std::ostream* os) { *os << r.name << (r.cancel ? "Cancelled" : "Lifted"); }

class BabyCheckRelease : public BabyCheckTools, public ::testing::WithParamInterface<Release> {};

// Works out the flight time from the positions and then looks shortly before and shortly after it.
// The tools differ in which point the time is measured to and which point they fly to, so those
// two are kept apart.
TEST_P(BabyCheckRelease, AToolLetGoFliesBackInItsTimeAndItsThumbIsReadyOnlyAfterIt) {
    const Release& row = GetParam();
    open();
    if (row.tool == 7) pour();
    else if (row.page == 2) turn(c->NextArrow);
    Sprite* thumb = thumbOf(row.tool);
    Sprite* use = useOf(row.tool);
    const int f = h.touch_down(thumb->position());
    h.step();
    ASSERT_EQ(c->ToolNo, row.tool);
    h.touch_move(f, kNowhere);
    h.step();
    // Read while the tool is held, before the release can set anything moving.
    const Vec2 home = thumb->position();
    const Vec2 underThumb{home.x, -100}, underTool{kNowhere.x, -100};
    // Measured to, flown to.
    Vec2 measure = home, fly = home;
    // The tissue and the pill drop straight down from the finger. The stethoscope and thermometer
    // end below their thumb though timed to the thumb itself; the ice pack is the reverse. The
    // spoon keeps the thumb for both.
    switch (row.tool) {
        case 1: measure = underThumb; fly = underTool; break;
        case 2: case 3: fly = underThumb; break;
        case 4: measure = underThumb; break;
        case 5: measure = fly = underTool; break;
        default: break;
    }
    // 0.1 s for each 200 units. A pill let go at (512, 620) is measured to (512, -100), which is
    // 720 units and gives 0.36 s.
    const double t = std::fabs(std::hypot(double(measure.x) - kNowhere.x, double(measure.y) - kNowhere.y) * 0.1 / 200);
    // Taken before the release, so that the falling pill can be found as the one child not in this
    // list.
    const std::vector<Node*> before = c->children();
    if (row.cancel)
        h.touch_cancel(f);
    else
        h.touch_up(f);
    h.step();
    EXPECT_EQ(c->ToolNo, 0);
    for (Node* n : helpers(row.tool)) EXPECT_FALSE(n->visible());
    Sprite* flier = use;
    if (row.tool == 5) {
        // The pill in hand parks; a copy of it falls.
        EXPECT_EQ(c->MedicineUse->position(), ParkPos);
        // Fatal, because the search below expects exactly one new child.
        ASSERT_EQ(c->children().size(), before.size() + 1);
        flier = nullptr;
        for (Node* n : c->children())
            if (std::find(before.begin(), before.end(), n) == before.end()) flier = dynamic_cast<Sprite*>(n);
        ASSERT_NE(flier, nullptr);
        EXPECT_EQ(flier->z(), 20);
        // The copy must show the pill that was in hand. The tag keeps that pill's number after the
        // original sprite has been parked.
        EXPECT_TRUE(samePicture(flier, NumberedName("Mom_Medicone_use%d.png", c->MedicineUse->tag())));
        // Both babies idle again.
        for (SkeletonNode* baby : {c->Boy, c->Girl}) EXPECT_EQ(baby->track_size(0), 500u);
        EXPECT_EQ(c->BoyBusy, 0);
    }
    // One tick has already passed since the release, so this lands a little later than t - 0.04
    // but still before the arrival.
    h.advance(t - 0.04);
    EXPECT_TRUE(flier->visible()) << "still flying at t - 0.04";
    // A busy thumb is what refuses a pick during the flight. The medicine box is exempt, since its
    // pill comes back to no thumb.
    EXPECT_TRUE(thumb->is_busy() || row.tool == 5) << "no pick before t";
    if (row.tool != 1 && row.tool != 5) {
        EXPECT_FALSE(thumb->visible());
    }
    // Takes the clock just past t, so together with the look before it the arrival is pinned to a
    // few hundredths of a second.
    h.advance(0.06);
    if (row.tool == 5) {
        EXPECT_EQ(c->children().size(), before.size()) << "the falling copy removes itself";
    } else {
        EXPECT_FALSE(use->visible());
        EXPECT_NEAR(use->position().x, fly.x, 0.01f);
        EXPECT_NEAR(use->position().y, fly.y, 0.01f);
    }
    EXPECT_TRUE(thumb->visible());
    // The box may still be finishing its squeeze from the pick, which has nothing to do with the
    // pill's fall.
    EXPECT_FALSE(thumb->is_busy() && row.tool != 5);
    // And it is picked again as before (the medicine box's squeeze over).
    h.advance(0.3);
    // Picking again proves that the release restored the thumb fully: a thumb that is visible but
    // still locked would fail here.
    const int again = h.touch_down(thumb->position());
    h.step();
    EXPECT_EQ(c->ToolNo, row.tool);
    h.touch_up(again);
    h.step();
}

// Six tools, each once lifted and once cancelled, make twelve rows.
std::vector<Release> releases() {
    std::vector<Release> out;
    for (bool cancel : {false, true}) {
        out.push_back({"tissue", 1, 1, cancel});
        out.push_back({"stethoscope", 1, 2, cancel});
        out.push_back({"thermometer", 1, 3, cancel});
        out.push_back({"icePack", 1, 4, cancel});
        out.push_back({"medicine", 2, 5, cancel});
        out.push_back({"spoon", 2, 7, cancel});
    }
    return out;
}

// Each tool occurs twice, and test names must be unique, so the way of release is part of the
// name.
INSTANTIATE_TEST_SUITE_P(Tools, BabyCheckRelease, ::testing::ValuesIn(releases()), [](const auto& info) {
    return std::string(info.param.name) + (info.param.cancel ? "Cancelled" : "Lifted");
});

// A page turns at the lift, not at the touch down. A cancel must therefore leave the page and the
// tap sound alone.
TEST_F(BabyCheckTest, ACancelledTouchOnAnArrowTurnsNoPage) {
    open();
    const int taps = h.effect_count("tap.mp3");
    const int f = h.touch_down(c->NextArrow->position());
    h.step();
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(c->PageNo, 1);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    // A tool in hand let go over an arrow by a cancel goes home and turns nothing either.
    const int g = h.touch_down(c->IcePackThumb->position());
    h.step();
    h.touch_move(g, c->NextArrow->position());
    h.step();
    h.touch_cancel(g);
    h.step();
    EXPECT_EQ(c->PageNo, 1);
    EXPECT_EQ(c->ToolNo, 0);
    // Gives the ice pack time to fly home; its thumb stays hidden until it arrives.
    h.advance(1);
    EXPECT_TRUE(c->IcePackThumb->visible());
}

// Two things are unfinished when Back is used, the pour and a held pill, so both kinds of pending
// work have to end with the level.
TEST_F(BabyCheckTest, BackWhileTheSyrupPoursAndAToolIsHeldLeavesNothingPlaying) {
    open();
    turn(c->NextArrow);
    h.tap(c->SyrupBottle->position());
    h.advance(0.2);
    const int f = h.touch_down(c->MedicineBox->position());
    h.step();
    ASSERT_EQ(c->ToolNo, 5);
    ExpectBackLeavesForTheMap(h, 2);
    // The finger is lifted only after the level has gone, so the lift must not reach anything of
    // it.
    h.touch_up(f);
    h.step();
}

// ---- the tools at work ------------------------------------------------------------------------------------------

constexpr Vec2 kBoyNose{696, 450}, kGirlNose{352, 450};
// The point a tool's probe has to reach, not the finger's. Each helper below adds its tool's
// offset between finger and probe.
constexpr Vec2 kBoyMouth{687.5f, 422.5f}, kGirlMouth{324, 422.5f};
constexpr Vec2 kBoyHeart{639, 396}, kGirlHeart{302, 396.5f};
constexpr Vec2 kBoyIce{680, 554}, kGirlIce{333, 554};

// Back with nothing or one of the tools in hand, the tissue rubbing a nose with its loop playing: the map
// comes at once, and nothing of the level plays on, neither then nor when the finger is lifted on the map.
struct InHand {
    const char* name;
    int page;
    int tool;  // 0: nothing
};

void PrintTo(const InHand& r, std::ostream* os) { *os << r.name; }

class BabyCheckBack : public BabyCheckTools, public ::testing::WithParamInterface<InHand> {};

TEST_P(BabyCheckBack, BackLeavesForTheMapAtOnceWhateverIsInHand) {
    const InHand& row = GetParam();
    open();
    // -1 stands for no finger down and 0 for no sound; both keep these values in the row with an
    // empty hand.
    int f = -1;
    EffectId loop = 0;
    if (row.tool) {
        if (row.tool == 7) pour();
        else if (row.page == 2) turn(c->NextArrow);
        f = h.touch_down(thumbOf(row.tool)->position());
        h.step();
        ASSERT_EQ(c->ToolNo, row.tool);
        // The tissue goes to a nose to start its loop. The others go to a point over no target, so
        // they stay in hand and don't begin their work.
        h.touch_move(f, row.tool == 1 ? kBoyNose : kNowhere);
        h.step();
        ASSERT_EQ(c->ToolNo, row.tool) << "still in hand";
        if (row.tool == 1) {
            // Read while the level is there, since c is of no use after Back.
            loop = c->RubSoundId;
            ASSERT_NE(loop, 0u);
            ASSERT_TRUE(audio().effect_playing(loop));
        }
    }
    ExpectBackLeavesForTheMap(h, 1, loop);
    if (f < 0) return;
    h.touch_up(f);
    h.advance(2);
    // Only the two events of leaving may be on record. A sound set off by the lift would make a
    // third.
    EXPECT_EQ(h.audio().events().size(), 2u) << "the lift on the map plays nothing";
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tools, BabyCheckBack,
                         ::testing::Values(InHand{"nothing", 1, 0}, InHand{"tissueRubbing", 1, 1},
                                           InHand{"stethoscope", 1, 2}, InHand{"thermometer", 1, 3},
                                           InHand{"icePack", 1, 4}, InHand{"medicine", 2, 5},
                                           InHand{"fullSpoon", 2, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

class BabyCheckTools2 : public BabyCheckTest {
protected:
    // Skips the turn when the page is already showing, as its own arrow is inactive then and the
    // wait would be wasted.
    void page(int n) {
        if (c->PageNo != n) turn(n == 2 ? c->NextArrow : c->PrevArrow);
    }

    // Returns the finger's number; the caller owes it a lift(), also when the tool has meanwhile
    // left the hand.
    int hold(Sprite* thumb) {
        const int f = h.touch_down(thumb->position());
        h.step();
        return f;
    }

    void moveTo(int f, Vec2 p) {
        h.touch_move(f, p);
        h.step();
    }

    void lift(int f) {
        h.touch_up(f);
        h.step();
    }

    // Rubs one nose with the tissue in hand, one move a tick, until its count reaches `upTo`.
    void rub(int f, bool boy, int upTo) {
        // A reference and not a copy, so the loop sees the level raise the count.
        const int& count = boy ? c->BoyWipeCount : c->GirlWipeCount;
        // The x shifts by 1 on every other tick, so that each step is a real move. Steps are
        // refused while the last one's lock runs, so many ticks pass per count. The cap of 2000
        // ends the loop if the count never rises.
        for (int i = 0; i < 2000 && count < upTo; ++i) moveTo(f, (boy ? kBoyNose : kGirlNose) + Vec2{float(i % 2), 0});
    }

    void tissue(bool boy) {
        page(1);
        const int f = hold(c->TissueThumb);
        // 20 counts finish a nose. The wait after the lift lets the tissue fly back before the
        // next pick.
        rub(f, boy, 20);
        lift(f);
        h.advance(0.5);
    }
    // A tool dragged from its thumb to the touch point `at`, held one tick there and let go.
    void apply(Sprite* thumb, Vec2 at, double after) {
        const int f = hold(thumb);
        // A hit takes the tool out of the hand during this tick, so the lift that follows only
        // ends the touch and the show runs on. If nothing is hit, the same lift sends the tool
        // home.
        moveTo(f, at);
        lift(f);
        h.advance(after);
    }
    void stethoscope(bool boy) {
        page(1);
        // The probe stands 100 above the finger, so the finger aims 100 below the heart. 3.3 s
        // covers the 3 s of listening and the flight home.
        apply(c->StethoscopeThumb, (boy ? kBoyHeart : kGirlHeart) - Vec2{0, 100}, 3.3);
    }
    void thermometer(bool boy) {
        page(1);
        // The tip is 70 to the left of the finger and 90 above it, hence the opposite offset here.
        // The lock ends about 2.6 s after the hit, so 2.7 s is just enough.
        apply(c->ThermometerThumb, (boy ? kBoyMouth : kGirlMouth) + Vec2{70, -90}, 2.7);
    }
    void ice(bool boy) {
        page(1);
        // No offset: the pack is used right under the finger. The clock has gone by 6.22 s, so 6.3
        // s leaves nothing of the cooling behind.
        apply(c->IcePackThumb, boy ? kBoyIce : kGirlIce, 6.3);
    }
    void medicine(bool boy) {
        page(2);
        // The fed baby idles again 2 s after the pill, and the wait outlasts that.
        apply(c->MedicineBox, boy ? kBoyMouth : kGirlMouth, 2.2);
    }
    // Needs a bottle that is ready, so an earlier sip must have ended. The syrup takes 0.8 s to
    // arrive, and the bottle is ready again about 2.2 s after the sip begins; both waits go a
    // little beyond.
    void syrup(bool boy) {
        page(2);
        h.tap(c->SyrupBottle->position());
        h.advance(1.0);
        apply(c->Spoon, (boy ? kBoyMouth : kGirlMouth) + Vec2{130, 0}, 2.4);
    }

    // Counts the bursts attached to the level right now, told from other particles by their z of
    // 50. Callers compare with an earlier count, since an older burst may still be there.
    int bursts() {
        int n = 0;
        for (Node* ch : c->children())
            if (dynamic_cast<ParticleSystem*>(ch) && ch->z() == 50) ++n;
        return n;
    }

    // Looks at what sounds at this moment, while effect_count() counts starts. The rub loop needs
    // both: that it runs, and that it was not started over.
    bool playingNow(const std::string& file) {
        for (const auto& e : h.audio().playing())
            if (e.file == file) return true;
        return false;
    }
};

TEST_F(BabyCheckTools2, TwentyRubStepsTakeAtLeastFourAndThreeQuarterSecondsAndTheTissueStaysInHand) {
    open();
    const int laughs = h.effect_count("b_happy_2.mp3"), done = h.effect_count("done.mp3");
    const int f = hold(c->TissueThumb);
    rub(f, true, 1);
    // Taken after the first step, so 19 steps remain to be timed. Each has to wait out the 0.25 s
    // lock of the one before: 19 * 0.25 = 4.75 s.
    const double t0 = h.time();
    EXPECT_TRUE(c->Background->is_busy()) << "the step locks for 0.25 s";
    EXPECT_EQ(c->Boy->current_clip(0), "Tissue_apply");
    EXPECT_FALSE(c->BoyNoseHint->visible());
    EXPECT_TRUE(c->GirlNoseHint->visible());
    rub(f, true, 20);
    EXPECT_NEAR(h.time() - t0, 4.75, 1e-6);
    float alpha = 1.0f;  // steps in double, stored as float
    // Repeats the level's own rounding. Twenty subtractions of 0.05 need not end at exactly 0, so
    // the same steps are done here to allow an exact comparison.
    for (int i = 0; i < 20; ++i) alpha = float(double(alpha) - 0.05);
    EXPECT_EQ(c->BoyBubbleAlpha, alpha);
    EXPECT_EQ(c->BoyWiped, 1);
    // The slot has to be exactly 0, even where the running value above keeps a rounding remainder.
    EXPECT_EQ(SlotAlpha(c->Boy, "bubble"), 0.0f);
    EXPECT_TRUE(c->Tasks.IsDone(Baby_Check::BoyTissueDone));
    EXPECT_EQ(c->Boy->current_clip(0), "Laugh");
    EXPECT_EQ(h.effect_count("b_happy_2.mp3") - laughs, 1);
    EXPECT_EQ(h.effect_count("done.mp3") - done, 1);
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(c->ToolNo, 1) << "the tissue stays in hand for the other nose";
    EXPECT_FALSE(playingNow("sc3_vata_stick.mp3"));
    // A clean nose takes no rubbing.
    h.advance(0.3);
    // The last step's lock has run out by now, so it is the finished nose that refuses the rub and
    // not the lock.
    moveTo(f, kBoyNose);
    EXPECT_EQ(c->BoyWipeCount, 20);
    EXPECT_FALSE(c->Background->is_busy());
    lift(f);
    EXPECT_EQ(c->Boy->track_size(0), 500u) << "the rubbed baby idles again at the release";
}

TEST_F(BabyCheckTools2, ALiftedFingerKeepsTheCountAndTheSecondNoseSendsTheTissueAway) {
    open();
    int f = hold(c->TissueThumb);
    rub(f, false, 5);
    EXPECT_EQ(SlotAlpha(c->Girl, "Eyeliner_Girl_Left"), 0.0f) << "her eyes close";
    // The slot follows the count as it goes: five steps of 0.05 leave the bubble at about 0.75.
    EXPECT_FLOAT_EQ(SlotAlpha(c->Girl, "bubble"), c->GirlBubbleAlpha);
    EXPECT_TRUE(c->GirlNose->is_busy());
    // The boy's step locks the background, hers only her own nose. Code that waits on the
    // background does not see her steps.
    EXPECT_FALSE(c->Background->is_busy()) << "her step locks only her nose";
    lift(f);
    // The lift makes her idle with open eyes, but her count of 5 stays.
    EXPECT_EQ(c->GirlBusy, 0);
    EXPECT_EQ(SlotAlpha(c->Girl, "Eyeliner_Girl_Left"), 1.0f);
    h.advance(1);
    f = hold(c->TissueThumb);
    rub(f, false, 6);
    EXPECT_EQ(c->GirlWipeCount, 6);
    rub(f, false, 20);
    // With one nose still to wipe the tissue stays in hand; only the second finished nose takes it
    // away.
    EXPECT_EQ(c->ToolNo, 1);
    EXPECT_TRUE(c->Tasks.IsDone(Baby_Check::GirlTissueDone));
    // The second nose: the tissue drops away at once.
    rub(f, true, 20);
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(c->TissueUse->z(), 9);
    // Remembered because the tissue falls straight down: x has to be the same at the end and only
    // y goes to -100.
    const float x = c->TissueUse->position().x;
    h.advance(0.31);
    EXPECT_FALSE(c->TissueUse->visible());
    EXPECT_EQ(c->TissueUse->position(), (Vec2{x, -100}));
    lift(f);
    // The tissue had left the hand before this lift, so the lift must neither send it home a
    // second time nor turn a page.
    EXPECT_EQ(c->PageNo, 1);
}

TEST_F(BabyCheckTools2, TheRubLoopStartsOverANoseToWipePlaysOnAndStopsOnlyOffIt) {
    open();
    const int f = hold(c->TissueThumb);
    const auto starts = [&] { return h.effect_count("sc3_vata_stick.mp3"); };
    // Thirty small moves on the nose, some within a step's lock. The loop must have started once
    // only, however many moves come.
    for (int i = 0; i < 30; ++i) moveTo(f, kBoyNose + Vec2{float(i % 3), 0});
    EXPECT_EQ(starts(), 1) << "no stutter over the nose";
    EXPECT_TRUE(playingNow("sc3_vata_stick.mp3"));
    // Goes from one nose to the other in a single move with no tick in between off both, so the
    // loop runs through.
    moveTo(f, kGirlNose);
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(playingNow("sc3_vata_stick.mp3"));
    moveTo(f, kNowhere);
    EXPECT_FALSE(playingNow("sc3_vata_stick.mp3"));
    moveTo(f, kNowhere + Vec2{5, 0});
    EXPECT_EQ(starts(), 1);
    moveTo(f, kBoyNose);
    EXPECT_EQ(starts(), 2);
    // Finishing a nose ends the loop although the finger is still on it.
    rub(f, true, 20);
    EXPECT_FALSE(playingNow("sc3_vata_stick.mp3"));
    for (int i = 0; i < 5; ++i) moveTo(f, kBoyNose + Vec2{float(i), 0});
    EXPECT_EQ(starts(), 2) << "a clean nose plays no rub";
    EXPECT_FALSE(playingNow("sc3_vata_stick.mp3"));
    // The girl's nose has not been wiped, so the loop starts again: once for the first visit, once
    // for the return, and now a third time.
    moveTo(f, kGirlNose);
    EXPECT_EQ(starts(), 3);
    lift(f);
    EXPECT_FALSE(playingNow("sc3_vata_stick.mp3")) << "the release stops it";
}

class BabyCheckBubble : public BabyCheckTools2, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BabyCheckBubble, TheSnotBubbleComesBackBetweenThirtyAndFortySecondsAndTheTaskStaysDone) {
    const uint32_t r = GetParam();
    open();
    // Queued before the rubbing, because the last step draws the delay.
    h.random().push_for("bubble", {r});
    const int f = hold(c->TissueThumb);
    rub(f, true, 20);
    // The finishing move was handled at the start of the tick just run, so one tick is taken off
    // to get its moment.
    const double t0 = h.time() - h.dt();
    // Maps a 32-bit draw onto 30 to 40 s: 0 gives 30 exactly, and 4294967295 gives a hair under
    // 40.
    const double back = 30 + 10 * (double(r) / 4294967296.0);
    lift(f);
    h.advance(back - 0.02 - (h.time() - t0));
    EXPECT_EQ(SlotAlpha(c->Boy, "bubble"), 0.0f);
    EXPECT_EQ(c->BoyWiped, 1);
    h.advance(0.04);
    EXPECT_EQ(SlotAlpha(c->Boy, "bubble"), 1.0f);
    EXPECT_EQ(c->BoyWiped, 0);
    // The count starts over with the bubble, so the nose can be wiped anew, while the finished
    // task below is not taken back.
    EXPECT_EQ(c->BoyWipeCount, 0);
    EXPECT_FLOAT_EQ(c->BoyBubbleAlpha, 1.0f);
    EXPECT_TRUE(c->Tasks.IsDone(Baby_Check::BoyTissueDone));
}

// The smallest and the largest 32-bit draw, for the two ends of the delay.
INSTANTIATE_TEST_SUITE_P(Draws, BabyCheckBubble, ::testing::Values(0u, 4294967295u));

TEST_F(BabyCheckTools2, BackBeforeTheBubbleReturnsLeavesNothingBehind) {
    open();
    const int f = hold(c->TissueThumb);
    rub(f, true, 20);
    lift(f);
    // 41 goes past the latest possible return at 40 s, so a bubble still pending would show
    // itself.
    ExpectBackLeavesForTheMap(h, 41);
}

struct Reach {
    const char* name;
    int tool;  // 2 stethoscope, 3 thermometer
    // Sideways distance of the probe from its target. Height is matched exactly, so this is the
    // whole distance.
    float off;
    bool hits;
};

class BabyCheckReach : public BabyCheckTools2, public ::testing::WithParamInterface<Reach> {};

TEST_P(BabyCheckReach, AProbeReachesItsTargetBelowTwentyUnits) {
    const Reach& row = GetParam();
    open();
    Sprite* thumb = row.tool == 2 ? c->StethoscopeThumb : c->ThermometerThumb;
    // Puts the finger where the probe comes to stand exactly `off` beside the target, by undoing
    // the tool's own offset.
    const Vec2 at = row.tool == 2 ? kBoyHeart + Vec2{row.off, -100} : kBoyMouth + Vec2{70 + row.off, -90};
    const int f = hold(thumb);
    moveTo(f, at);
    // A hit empties the hand within the same tick, while a miss leaves the tool in it.
    EXPECT_EQ(c->ToolNo, row.hits ? 0 : row.tool);
    // The task counts from the hit and not from the end of the show that follows.
    EXPECT_EQ(c->Tasks.IsDone(row.tool == 2 ? Baby_Check::BoyStethoscopeDone : Baby_Check::BoyThermometerDone),
              row.hits);
    lift(f);
}

// 19.9 and 20 stand on either side of the limit: 20 itself is already too far.
INSTANTIATE_TEST_SUITE_P(Tools, BabyCheckReach,
                         ::testing::Values(Reach{"stethoscopeAt19_9", 2, 19.9f, true},
                                           Reach{"stethoscopeAt20", 2, 20, false},
                                           Reach{"thermometerAt19_9", 3, 19.9f, true},
                                           Reach{"thermometerAt20", 3, 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BabyCheckTools2, TheStethoscopeListensThreeSecondsThenTheBabyLaughs) {
    open();
    const int f = hold(c->StethoscopeThumb);
    moveTo(f, kBoyHeart - Vec2{0, 100});
    // The hit is handled at the start of the tick, before the clock moves on, so the shows are
    // timed from one tick earlier.
    const double t0 = h.time() - h.dt();
    // Lifting during the check must not cut it short; everything below happens with no finger
    // down.
    lift(f);
    EXPECT_TRUE(c->Stethoscope->visible());
    EXPECT_EQ(c->Stethoscope->position(), (Vec2{954, 500}));
    EXPECT_FLOAT_EQ(c->Stethoscope->scale_x(), 0.97f);
    EXPECT_EQ(c->Stethoscope->current_clip(0), "Stethoscope1");
    EXPECT_EQ(c->Stethoscope->track_size(0), 3u);
    // The piece snaps to a fixed place and does not stay under the finger, which was at (639,
    // 296).
    EXPECT_EQ(c->StethoscopeUse->position(), (Vec2{652, 275.5f}));
    EXPECT_EQ(c->Boy->current_clip(0), "") << "he holds still";
    EXPECT_EQ(h.effect_count("heart.mp3"), 1);
    EXPECT_EQ(h.effect_count("x-ray.mp3"), 1);
    EXPECT_FALSE(c->BoyStethoscopeRing->visible());
    const int done = h.effect_count("done.mp3");
    // Stops 0.02 s before the 3 s are up, whatever time has passed so far; the next advance of
    // 0.04 s crosses to 0.02 s after.
    h.advance(3 - (h.time() - t0) - 0.02);
    EXPECT_TRUE(c->Background->is_busy()) << "a tick inside the 3 s lock";
    EXPECT_EQ(bursts(), 0);
    h.advance(0.04);
    EXPECT_FALSE(c->Background->is_busy());
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(h.effect_count("done.mp3") - done, 1);
    EXPECT_EQ(c->Boy->current_clip(0), "Laugh");
    EXPECT_EQ(h.effect_count("heart.mp3"), 2);
    h.advance(0.3);
    EXPECT_TRUE(c->StethoscopeThumb->visible());
    EXPECT_FALSE(c->Stethoscope->visible());
    h.advance(2);
    EXPECT_EQ(c->Boy->track_size(0), 500u) << "idle 2 s after the laugh";

    // The girl goes on idling while she is listened to, and the rig stands mirrored at the left.
    const int g = hold(c->StethoscopeThumb);
    moveTo(g, kGirlHeart - Vec2{0, 100});
    lift(g);
    // Not exactly 500, because the idle she was already in goes on and is not queued afresh; a
    // restart or another clip would be told by the size.
    EXPECT_GT(c->Girl->track_size(0), 400u);
    EXPECT_EQ(c->Stethoscope->position(), (Vec2{70, 500}));
    EXPECT_FLOAT_EQ(c->Stethoscope->scale_x(), -0.97f);
    EXPECT_EQ(c->GirlBusy, 1);
}

TEST_F(BabyCheckTools2, TheMeterDropsInReadsThreeTimesAndLeavesWithTheBurst) {
    open();
    // The second round uses the girl and also shows that the first one put the label, needle and
    // step count back.
    for (int round = 0; round < 2; ++round) {
        const int f = hold(c->ThermometerThumb);
        moveTo(f, (round ? kGirlMouth : kBoyMouth) + Vec2{70, -90});
        const double t0 = h.time() - h.dt();  // the hit came in the input phase of this tick
        EXPECT_EQ(c->TempLabel->text(), "00F");
        EXPECT_FLOAT_EQ(c->Needle->position().x, 165);
        EXPECT_FALSE(c->ThermometerUse->visible());
        EXPECT_EQ((round ? c->Girl : c->Boy)->current_clip(0), "Thermametor");
        lift(f);
        // Advances to a moment counted from the hit, so that small errors of earlier waits don't
        // add up.
        const auto at = [&](double t) { h.advance(t - (h.time() - t0)); };
        // The reading changes at 0.4, 0.9 and 1.4 s. Each change is looked at 0.02 s before and
        // 0.02 s after.
        const struct {
            double t;
            const char* text;
        } reads[] = {{0.38, "00F"}, {0.42, "25F"}, {0.88, "25F"}, {0.92, "50F"}, {1.38, "50F"}, {1.42, "104F"}};
        for (const auto& r : reads) {
            at(r.t);
            EXPECT_EQ(c->TempLabel->text(), r.text) << r.t;
        }
        at(1.78);
        // In the second round the first burst may still be attached, so the count is taken right
        // before the new one is due.
        const int b = bursts();
        at(1.82);
        EXPECT_EQ(bursts(), b + 1);
        at(2.58);
        EXPECT_TRUE(c->Background->is_busy());
        at(2.62);
        EXPECT_FALSE(c->Background->is_busy());
        EXPECT_NEAR(c->Needle->position().x, 55, 1e-3);
        // It rests at 918 after a reading, not at the 938 it had when the level opened. Both are
        // above the top edge.
        EXPECT_EQ(c->Meter->position(), (Vec2{512, 768 + 150}));
        EXPECT_EQ(c->TempStep, 0);
        EXPECT_TRUE(c->ThermometerThumb->visible());
    }
}

TEST_F(BabyCheckTools2, TheIcePackTapsTwentyOneTimesWhileTheGlowFadesOnceAndTheClockTurnsOnce) {
    open();
    const int f = hold(c->IcePackThumb);
    moveTo(f, kBoyIce);
    const double t0 = h.time() - h.dt();
    const auto at = [&](double t) { h.advance(t - (h.time() - t0)); };
    lift(f);
    EXPECT_EQ(c->IcePackUse->position(), kBoyIce);
    EXPECT_TRUE(c->Clock->visible());
    at(2.58);
    EXPECT_GT(c->BoyFever, 0.35f);
    at(2.62);
    EXPECT_NEAR(c->BoyFever, 0.3f, 1e-6f);
    // The slot is already 0 while the value still reads 0.3: the glow disappears before the value
    // has reached its end at 0.2.
    EXPECT_EQ(SlotAlpha(c->Boy, "ice_red"), 0.0f);
    at(3.02);
    EXPECT_NEAR(c->BoyFever, 0.2f, 1e-6f);
    EXPECT_EQ(SlotAlpha(c->Boy, "ice_red"), 0.0f);
    at(5.86);
    // All 21 taps are over by now, yet the lock holds until the clock has completed its turn at 6
    // s.
    EXPECT_EQ(h.effect_count("put_icebag.mp3"), 21);
    EXPECT_TRUE(c->Background->is_busy());
    at(5.9);
    EXPECT_EQ(h.effect_count("b_happy_1.mp3"), 0);
    at(6.02);
    EXPECT_FLOAT_EQ(c->ClockHand->rotation(), 360) << "one full turn";
    EXPECT_EQ(c->Boy->current_clip(0), "Happy_Eb");
    EXPECT_EQ(h.effect_count("b_happy_1.mp3"), 1);
    EXPECT_TRUE(c->IcePackThumb->visible());
    EXPECT_FALSE(c->IcePackUse->visible());
    at(6.22);
    EXPECT_FALSE(c->Clock->visible());
    // A second cooling leaves the fever value alone.
    apply(c->IcePackThumb, kBoyIce, 6.3);
    // 42 is two full rounds of 21, so the second cooling plays in full although there is no glow
    // left to fade.
    EXPECT_EQ(h.effect_count("put_icebag.mp3"), 42);
    EXPECT_NEAR(c->BoyFever, 0.2f, 1e-6f);
    EXPECT_EQ(SlotAlpha(c->Boy, "ice_red"), 0.0f);
    EXPECT_FLOAT_EQ(SlotAlpha(c->Girl, "ice_red"), 1.0f);
}

TEST_F(BabyCheckTools2, AGivenPillSendsTheOtherBabyToIdleAtOnceAndTheFedOneAfterTwoSeconds) {
    open();
    // A laugh's pending idle is cancelled by the medicine box.
    stethoscope(true);
    // The boy's laugh began 3 s after his check and would end in idling 2 s later, which has not
    // happened yet when the box is touched.
    page(2);
    const int f = hold(c->MedicineBox);
    // Runs past the moment the laugh's idle was due. If the pick had not cancelled it, it would
    // have closed his mouth here.
    h.advance(2.5);
    EXPECT_EQ(c->Boy->current_clip(0), "Eat_Idle") << "no idle came back";
    moveTo(f, kGirlMouth);
    EXPECT_EQ(c->Girl->current_clip(0), "Sad_Eb_G");
    EXPECT_EQ(SlotAlpha(c->Girl, "Eyebrow_Girl"), 0.0f);
    EXPECT_EQ(h.effect_count("baby_sade2.mp3"), 1);
    EXPECT_EQ(c->Boy->track_size(0), 500u) << "the boy idles at once";
    EXPECT_EQ(c->BoyBusy, 0);
    EXPECT_TRUE(c->Background->is_busy());
    lift(f);
    h.advance(0.45);
    EXPECT_FALSE(c->MedicineUse->visible());
    // The same sprite serves for the next pill, so its scale has to be back at 1 once it is
    // hidden.
    EXPECT_FLOAT_EQ(c->MedicineUse->scale_x(), 1.0f);
    EXPECT_EQ(c->Girl->current_clip(0), "Sad_Eb_G");
    // Together with the 0.45 s before it this is just over 2 s after the pill.
    h.advance(1.6);
    EXPECT_EQ(c->Girl->track_size(0), 500u);
    EXPECT_EQ(SlotAlpha(c->Girl, "Eyebrow_Girl"), 1.0f);
}

TEST_F(BabyCheckTools2, TheSyrupCycleBottleSpoonSipAndBack) {
    open();
    page(2);
    h.tap(c->SyrupBottle->position());
    h.advance(1.0);
    // A full spoon let go elsewhere comes back full.
    apply(c->Spoon, kNowhere, 1);
    // Going home must not empty the spoon, and the bottle stays marked as used, because only a sip
    // ends the cycle.
    EXPECT_EQ(c->SpoonSyrup->opacity(), 255);
    EXPECT_TRUE(c->Spoon->visible());
    EXPECT_EQ(c->SyrupBottle->opacity(), 254);
    // The girl's sip is played in full but counts for nothing.
    const int f = hold(c->Spoon);
    moveTo(f, kGirlMouth + Vec2{130, 0});
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(c->Girl->current_clip(0), "Eat_Idle");
    EXPECT_EQ(h.effect_count("Sip.mp3"), 1);
    // Snapped to a fixed place at her mouth; the finger itself was at (454, 422.5).
    EXPECT_EQ(c->SpoonUse->position(), (Vec2{463.5f, 410.5f}));
    EXPECT_FALSE(c->Tasks.IsDone(Baby_Check::SyrupDone));
    const double t0 = h.time() - h.dt();
    lift(f);
    // The bottle and spoon come back 2.2 s after the sip begins; this is 0.02 s before, and the
    // next advance ends 0.02 s after.
    h.advance(2.18 - (h.time() - t0));
    EXPECT_EQ(c->SyrupBottle->opacity(), 254);
    EXPECT_FALSE(c->Spoon->visible());
    h.advance(0.04);
    EXPECT_EQ(c->SyrupBottle->opacity(), 255);
    EXPECT_TRUE(c->Spoon->visible());
    EXPECT_EQ(c->Girl->current_clip(0), "Laugh");
    EXPECT_EQ(h.effect_count("g_happy_2.mp3"), 1);
    EXPECT_FALSE(c->Tasks.IsDone(Baby_Check::SpoonDone));
    // Only possible because her sip made the bottle ready again. His sip then sets both flags that
    // hers left alone.
    syrup(true);
    EXPECT_TRUE(c->Tasks.IsDone(Baby_Check::SyrupDone));
    EXPECT_TRUE(c->Tasks.IsDone(Baby_Check::SpoonDone));
}

// ---- completion -------------------------------------------------------------------------------------------------

// The eleven tasks a child does (the boy's sip sets two flags).
const char* const kTasks[] = {"boyTissue",       "girlTissue", "boyStethoscope", "girlStethoscope",
                              "boyThermometer",  "girlThermometer", "boyIce",    "girlIce",
                              "boyMedicine",     "girlMedicine", "boySyrup"};

struct Finish {
    // Also becomes the test's name, with "Last" added.
    std::string last;
    double signal;  // seconds from the last task's hit to the completion signal
    bool burst;     // the signal comes with a burst and "done.mp3"
    std::vector<std::string> before;  // the other tasks in the order played, the girl's sip (no task) among them
};

void PrintTo(const Finish& f, std::ostream* os) { *os << f.last; }

// Each task last once, the others each time in another order.
std::vector<Finish> finishes() {
    // Keyed by the tool, as both babies share the timing. The pill is the one that signals with no
    // burst and no "done.mp3".
    const std::map<std::string, std::pair<double, bool>> signal = {
        {"Tissue", {0, true}}, {"Stethoscope", {3, true}}, {"Thermometer", {1.8, true}},
        {"Ice", {6, true}},    {"Medicine", {0, false}},  {"Syrup", {2, true}}};
    std::vector<Finish> out;
    const int n = int(std::size(kTasks));
    for (int k = 0; k < n; ++k) {
        const std::string last = kTasks[k];
        std::vector<std::string> others;
        for (const char* t : kTasks)
            if (t != last) others.push_back(t);
        // Row k starts 3 * k places further on, modulo the 10 other tasks; row 4 starts at 12 % 10
        // = 2. Odd rows are then reversed, so the orders differ in direction too.
        std::rotate(others.begin(), others.begin() + (3 * k) % int(others.size()), others.end());
        if (k % 2) std::reverse(others.begin(), others.end());
        // With the boy's sip last, the girl's comes just before it: the level still waits for his.
        const auto at = last == "boySyrup" ? others.end() : others.begin() + k % int(others.size() + 1);
        // Her sip is not in kTasks, so it has to be put in by hand. The place was worked out after
        // the shuffling, which would have changed what stands there.
        others.insert(at, "girlSyrup");
        // Cuts off "boy" or "girl", 3 or 4 letters, to get the key: "girlIce" becomes "Ice". A
        // name without a matching key would throw here.
        const auto& [seconds, burst] = signal.at(last.substr(last[0] == 'b' ? 3 : 4));
        out.push_back({last, seconds, burst, others});
    }
    return out;
}

class BabyCheckFinish : public BabyCheckTools2, public ::testing::WithParamInterface<Finish> {
public:
    static bool boyOf(const std::string& task) { return task[0] == 'b'; }
    // A plain search works because no tool's name is contained in another task's name.
    static bool is(const std::string& task, const char* tool) { return task.find(tool) != std::string::npos; }

    // A whole task, its show waited out.
    void play(const std::string& task) {
        const bool boy = boyOf(task);
        if (is(task, "Tissue")) tissue(boy);
        else if (is(task, "Stethoscope")) stethoscope(boy);
        else if (is(task, "Thermometer")) thermometer(boy);
        else if (is(task, "Ice")) ice(boy);
        else if (is(task, "Medicine")) medicine(boy);
        else syrup(boy);
    }

    // The task's deciding move, the finger still down; the time of the hit.
    double hit(const std::string& task, int& f) {
        // Same aims as the helpers used by play(), but the finger is left down and no show is
        // waited out, so the caller can time the signal from the hit. An aim changed there must be
        // changed here too.
        const bool boy = boyOf(task);
        if (is(task, "Tissue")) {
            page(1);
            f = hold(c->TissueThumb);
            rub(f, boy, 20);
        } else if (is(task, "Stethoscope")) {
            page(1);
            f = hold(c->StethoscopeThumb);
            moveTo(f, (boy ? kBoyHeart : kGirlHeart) - Vec2{0, 100});
        } else if (is(task, "Thermometer")) {
            page(1);
            f = hold(c->ThermometerThumb);
            moveTo(f, (boy ? kBoyMouth : kGirlMouth) + Vec2{70, -90});
        } else if (is(task, "Ice")) {
            page(1);
            f = hold(c->IcePackThumb);
            moveTo(f, boy ? kBoyIce : kGirlIce);
        } else if (is(task, "Medicine")) {
            page(2);
            f = hold(c->MedicineBox);
            moveTo(f, boy ? kBoyMouth : kGirlMouth);
        } else {
            page(2);
            h.tap(c->SyrupBottle->position());
            h.advance(1.0);
            f = hold(c->Spoon);
            moveTo(f, (boy ? kBoyMouth : kGirlMouth) + Vec2{130, 0});
        }
        return h.time() - h.dt();  // the hit came in the input phase of this tick
    }
};

TEST_P(BabyCheckFinish, TheLastTaskOpensThePanelOnceWhateverTheOrder) {
    const Finish& row = GetParam();
    open();
    // Scripts the pills so that a row does not depend on chance draws.
    h.random().push_for("medicine", {0, 1, 2, 3, 4, 5});
    for (const std::string& task : row.before) {
        play(task);
        // Checked after every task and fatal, so the message names the first task that signalled
        // too early.
        ASSERT_TRUE(LevelButtonIdle(c->Panel)) << "signalled after " << task;
    }
    EXPECT_FALSE(c->Tasks.Latched());

    const int b = bursts(), done = h.effect_count("done.mp3");
    int f = -1;
    const double t0 = hit(row.last, f);
    const auto at = [&](double t) { h.advance(t - (h.time() - t0)); };
    // Tissue and medicine signal with the hit itself, so they are checked at once with the finger
    // still down. The others are looked at 0.02 s on either side of their time.
    if (row.signal > 0) {
        lift(f);
        f = -1;
        at(row.signal - 0.02);
        EXPECT_TRUE(LevelButtonIdle(c->Panel)) << "not before " << row.signal << " s";
        at(row.signal + 0.02);
    }
    EXPECT_FALSE(LevelButtonIdle(c->Panel)) << "signalled";
    EXPECT_EQ(bursts() - b, row.burst ? 1 : 0);
    EXPECT_EQ(h.effect_count("done.mp3") - done, row.burst ? 1 : 0);
    EXPECT_TRUE(c->Tasks.Latched());
    // Only the rows that signal at the hit still have a finger down here.
    if (f >= 0) lift(f);
    // Lets more time pass in the helper, after which the count of bursts must not have grown.
    ExpectTheLevelButtonPulses(h, c->Panel);
    EXPECT_EQ(bursts() - b, row.burst ? 1 : 0) << "no later burst";

    // Later steps still burst but never signal again.
    for (int i = 0; i < 600 && c->Background->is_busy(); ++i) h.step();
    const int later = bursts();
    // A task that is already done is played once more: it still gives its burst, but the latch
    // keeps it from signalling.
    ice(true);
    EXPECT_EQ(bursts(), later + 1);
    // A second signal would start another pulse on the button beside the running one, so exactly
    // one action proves that there was none.
    EXPECT_EQ(c->Panel->button(Setting_panel::kLevel)->running_actions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, BabyCheckFinish, ::testing::ValuesIn(finishes()),
                         [](const auto& info) { return info.param.last + "Last"; });

}  // namespace
