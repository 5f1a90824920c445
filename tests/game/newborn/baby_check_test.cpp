// Level 6, the newborn twins' health check: the room, the tool bar, picking and putting back the tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/LevelHelpers.h"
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

constexpr float kPage1X[4] = {167.91f, 396.03f, 607.63f, 820};
constexpr float kPage2X[3] = {240, 515, 765};
// A point over no target, no thumb and no arrow.
constexpr Vec2 kNowhere{512, 620};

class BabyCheckTest : public ::testing::Test {
protected:
    void open() {
        h.open_level(6);
        c = h.screen<Baby_Check>();
        ASSERT_NE(c, nullptr);
        h.advance(0.5);
    }

    // The level built straight from the map, at its first tick.
    void build() {
        h.to_level_map();
        director().replace(Baby_Check::createScene());
        h.step();
        c = h.screen<Baby_Check>();
        ASSERT_NE(c, nullptr);
    }

    Sprite* page1(int i) {
        Sprite* t[] = {c->TissueThumb, c->StethoscopeThumb, c->ThermometerThumb, c->IcePackThumb};
        return t[i];
    }
    Sprite* page2(int i) {
        Sprite* t[] = {c->MedicineBox, c->SyrupBottle, c->Spoon};
        return t[i];
    }

    void turn(Sprite* arrow) {
        h.tap(arrow->position());
        h.advance(0.6);
    }

    // Pours the syrup into the spoon and waits till the spoon is full.
    void pour() {
        if (c->PageNo != 2) turn(c->NextArrow);
        h.tap(c->SyrupBottle->position());
        h.advance(1.6);
    }

    bool samePicture(Sprite* s, const std::string& name) {
        Sprite* ref = Sprite::create(name);
        return s->texture() && s->texture() == ref->texture();
    }

    GameHarness h;
    Baby_Check* c = nullptr;
};

TEST_F(BabyCheckTest, SetUpLaysTheTwinsWithBubbleAndGlowTheToolBarAndHiddenHelpers) {
    open();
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
        EXPECT_EQ(baby->track_size(0), 500u);
    }
    EXPECT_EQ(SlotAlpha(c->Boy, "Face_Girl"), 0.0f);
    EXPECT_EQ(SlotAlpha(c->Girl, "Face"), 0.0f);
    EXPECT_EQ(SlotAlpha(c->Girl, "Eyeliner_Girl_Left"), 1.0f);
    EXPECT_EQ(SlotAlpha(c->Boy, "Eyebrow_Boy"), 1.0f);
    EXPECT_EQ(c->BoyBusy + c->GirlBusy, 0);
    EXPECT_FLOAT_EQ(c->BoyFever, 1.0f);
    EXPECT_FLOAT_EQ(c->GirlBubbleAlpha, 1.0f);
    EXPECT_FALSE(c->Stethoscope->visible());
    EXPECT_EQ(c->Stethoscope->position(), (Vec2{629.5f, 786.5f}));
    EXPECT_FLOAT_EQ(c->Stethoscope->scale_x(), -0.97f);

    EXPECT_EQ(c->ToolLayer->z(), 10);
    EXPECT_EQ(c->NextArrow->opacity(), 255);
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
    EXPECT_TRUE(c->BoyMouthHint->flip_x());
    EXPECT_FALSE(c->BoyNoseHint->flip_x());
    EXPECT_EQ(c->Meter->position(), (Vec2{512, 768 + 170}));
    EXPECT_EQ(c->TempLabel->text(), "00F");
    EXPECT_EQ(c->SyrupStream->scale_x(), 0.0f);
}

TEST_F(BabyCheckTest, HintHandsPulseKeepingTheirMirror) {
    open();
    // Each pulse: scale y to 1.2 in 0.3 s and back, without end; a cycle is 0.6 s.
    for (Sprite* hint : {c->BoyNoseHint, c->GirlMouthHint}) EXPECT_TRUE(hint->is_busy());
    float most = 0, least = 2;
    for (int i = 0; i < 72; ++i) {
        h.step();
        most = std::max(most, c->GirlMouthHint->scale_y());
        least = std::min(least, c->GirlMouthHint->scale_y());
        EXPECT_EQ(c->GirlMouthHint->scale_x(), 1.0f);
    }
    EXPECT_NEAR(most, 1.2f, 0.01f);
    EXPECT_NEAR(least, 1.0f, 0.01f);
    EXPECT_TRUE(c->GirlMouthHint->flip_x());
}

TEST_F(BabyCheckTest, PageOneSlidesInWithinAFewTenthsAndATapBeforeItArrivesPicksNothing) {
    build();
    const int taps = h.effect_count("tap.mp3");
    h.advance(0.3);
    // Still moving: the tissue's thumb refuses a pick.
    EXPECT_TRUE(c->TissueThumb->is_busy());
    h.tap(c->TissueThumb->position());
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_FALSE(c->TissueUse->visible() && c->TissueUse->position().y > 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    h.advance(0.2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(page1(i)->position().x, kPage1X[i]) << i;
        EXPECT_FALSE(page1(i)->is_busy());
    }
    EXPECT_EQ(c->TissueThumb->position().y, 90);
    EXPECT_EQ(c->IcePackThumb->position().y, 75);
    h.tap(c->TissueThumb->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
}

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
        const int before = c->PageNo;
        h.tap((t.next ? c->NextArrow : c->PrevArrow)->position());
        EXPECT_EQ(h.effect_count("tap.mp3") - taps, t.turns ? 1 : 0) << t.next << " from " << before;
        EXPECT_EQ(c->PageNo, t.page);
        EXPECT_EQ(c->NextArrow->opacity(), t.page == 1 ? 255 : 150);
        EXPECT_EQ(c->PrevArrow->opacity(), t.page == 2 ? 255 : 150);
        if (!t.turns) continue;
        EXPECT_TRUE(c->Background->is_busy()) << "a 0.15 s lock";
        h.advance(0.1);
        // The other page waits where it went last: page 2 at the right, page 1 at the left.
        if (t.page == 2) {
            EXPECT_EQ(c->MedicineBox->position().x, 1200);
        } else {
            EXPECT_EQ(c->TissueThumb->position().x, -200);
        }
        h.advance(0.55);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(page2(i)->position().x, t.page == 2 ? kPage2X[i] : 1200) << i;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(page1(i)->position().x, t.page == 1 ? kPage1X[i] : -200) << i;
    }
}

TEST_F(BabyCheckTest, ASecondTurnWithinTheLockIsRefused) {
    open();
    const int taps = h.effect_count("tap.mp3");
    h.tap(c->NextArrow->position());
    ASSERT_EQ(c->PageNo, 2);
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
    int tool;
    bool thumbKept;
};

void PrintTo(const Pick& p, std::ostream* os) { *os << p.name; }

class BabyCheckTools : public BabyCheckTest {
protected:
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
    if (row.tool == 7) pour();
    else if (row.page == 2) turn(c->NextArrow);
    h.random().push_for("medicine", {3});
    Sprite* thumb = thumbOf(row.tool);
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
    h.step();
    EXPECT_EQ(use->position(), (Vec2{500, 300}));
    if (row.tool == 5) {
        // The scripted draw 3 gives pill 4; both mouths open and stay open.
        EXPECT_EQ(c->MedicineUse->tag(), 4);
        EXPECT_TRUE(samePicture(c->MedicineUse, "Mom_Medicone_use4.png"));
        EXPECT_EQ(h.effect_count("open_mouth2.mp3"), 1);
        EXPECT_EQ(c->BoyBusy, 1);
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
    h.tap(c->Spoon->position());
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    h.tap(c->SyrupBottle->position());
    EXPECT_EQ(c->SyrupBottle->opacity(), 254);
    EXPECT_EQ(h.effect_count("syrup_Flow.mp3"), 1);
    EXPECT_FALSE(c->SyrupShadow->visible());
    EXPECT_FALSE(c->Background->is_busy()) << "the pour locks nothing";
    // A second pour is refused while the bottle is used.
    h.advance(1.6);
    h.tap(c->SyrupBottle->position());
    EXPECT_EQ(h.effect_count("syrup_Flow.mp3"), 1);
    EXPECT_EQ(c->SyrupBottle->opacity(), 254);
    EXPECT_FLOAT_EQ(c->SyrupBottle->rotation(), 0);
    EXPECT_FLOAT_EQ(c->SyrupBottle->position().x, 515);
    EXPECT_TRUE(samePicture(c->SyrupBottle, "syrup_thumb.png"));
    EXPECT_TRUE(c->SyrupShadow->visible());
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
    bool cancel;  // the touch is cut off instead of lifted
};

void PrintTo(const Release& r, std::ostream* os) { *os << r.name << (r.cancel ? "Cancelled" : "Lifted"); }

class BabyCheckRelease : public BabyCheckTools, public ::testing::WithParamInterface<Release> {};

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
    const Vec2 home = thumb->position();
    const Vec2 underThumb{home.x, -100}, underTool{kNowhere.x, -100};
    // Measured to, flown to.
    Vec2 measure = home, fly = home;
    switch (row.tool) {
        case 1: measure = underThumb; fly = underTool; break;
        case 2: case 3: fly = underThumb; break;
        case 4: measure = underThumb; break;
        case 5: measure = fly = underTool; break;
        default: break;
    }
    const double t = std::fabs(std::hypot(double(measure.x) - kNowhere.x, double(measure.y) - kNowhere.y) * 0.1 / 200);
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
        ASSERT_EQ(c->children().size(), before.size() + 1);
        flier = nullptr;
        for (Node* n : c->children())
            if (std::find(before.begin(), before.end(), n) == before.end()) flier = dynamic_cast<Sprite*>(n);
        ASSERT_NE(flier, nullptr);
        EXPECT_EQ(flier->z(), 20);
        EXPECT_TRUE(samePicture(flier, NumberedName("Mom_Medicone_use%d.png", c->MedicineUse->tag())));
        // Both babies idle again.
        for (SkeletonNode* baby : {c->Boy, c->Girl}) EXPECT_EQ(baby->track_size(0), 500u);
        EXPECT_EQ(c->BoyBusy, 0);
    }
    h.advance(t - 0.04);
    EXPECT_TRUE(flier->visible()) << "still flying at t - 0.04";
    EXPECT_TRUE(thumb->is_busy() || row.tool == 5) << "no pick before t";
    if (row.tool != 1 && row.tool != 5) {
        EXPECT_FALSE(thumb->visible());
    }
    h.advance(0.06);
    if (row.tool == 5) {
        EXPECT_EQ(c->children().size(), before.size()) << "the falling copy removes itself";
    } else {
        EXPECT_FALSE(use->visible());
        EXPECT_NEAR(use->position().x, fly.x, 0.01f);
        EXPECT_NEAR(use->position().y, fly.y, 0.01f);
    }
    EXPECT_TRUE(thumb->visible());
    EXPECT_FALSE(thumb->is_busy() && row.tool != 5);
    // And it is picked again as before (the medicine box's squeeze over).
    h.advance(0.3);
    const int again = h.touch_down(thumb->position());
    h.step();
    EXPECT_EQ(c->ToolNo, row.tool);
    h.touch_up(again);
    h.step();
}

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

INSTANTIATE_TEST_SUITE_P(Tools, BabyCheckRelease, ::testing::ValuesIn(releases()), [](const auto& info) {
    return std::string(info.param.name) + (info.param.cancel ? "Cancelled" : "Lifted");
});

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
    h.advance(1);
    EXPECT_TRUE(c->IcePackThumb->visible());
}

TEST_F(BabyCheckTest, BackLeavesForTheMapAtOnceWhateverIsInHand) {
    open();
    ExpectBackLeavesForTheMap(h, 1);
}

TEST_F(BabyCheckTest, BackWhileTheSyrupPoursAndAToolIsHeldLeavesNothingPlaying) {
    open();
    turn(c->NextArrow);
    h.tap(c->SyrupBottle->position());
    h.advance(0.2);
    const int f = h.touch_down(c->MedicineBox->position());
    h.step();
    ASSERT_EQ(c->ToolNo, 5);
    ExpectBackLeavesForTheMap(h, 2);
    h.touch_up(f);
    h.step();
}

}  // namespace
