// Level 8, caring for the twins at home, played from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Sprites.h"
#include "newborn/Baby_CareHome.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "shell/mHelper.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"
#include "common/Sprites.h"

using namespace stage;

namespace {

constexpr Vec2 kThumbAt[6] = {{90, 70}, {300, 85}, {480, 70}, {650, 90}, {810, 90}, {930, 90}};
constexpr float kRows[5] = {640, 548, 456, 364, 272};  // 75-wide pacifier thumbs, 17 apart
constexpr Vec2 kBoyMouth{688, 479}, kGirlMouth{325, 479};
constexpr Vec2 kBoyDiaper{690, 265}, kGirlDiaper{337, 265};
// Touch points that put the rub hand's probe over one baby only.
constexpr Vec2 kRubBoy{700, 460}, kRubGirl{200, 460};

class CareHomeTest : public ::testing::Test {
protected:
    void open() {
        h.open_level(8);
        c = h.screen<Baby_CareHome>();
        ASSERT_NE(c, nullptr);
    }

    float alpha(SkeletonNode* n, const std::string& slot) { return SlotAlpha(n, slot); }

    // The pacifier and diaper a baby shows: the one numbered slot of each at alpha 1 (0 none), -1 otherwise.
    int shown(SkeletonNode* n, const char* pattern) {
        int found = 0;
        for (int k = 1; k <= 10; ++k) {
            const float a = alpha(n, NumberedName(pattern, k));
            if (a == 1.0f) found = found ? -1 : k;
            else if (a != 0.0f) return -1;
        }
        return found;
    }

    // The rub hand comes in once the lotion is on both babies.
    void bringRubHand() {
        tapThumb(4);
        lotionAll();
        h.advance(2);
    }

    void tapThumb(int i) {
        h.tap(c->thumb(i)->position());
        h.advance(0.3);
    }

    // Page shown of a list: 1 or 2 when exactly that page is at scale 1, else 0.
    int page(int tool) {
        bool first = true, second = true, none = true;
        for (int k = 1; k <= 10; ++k) {
            const float s = c->listItem(tool, k)->scale_x();
            if (s != 0) none = false;
            if ((k <= 5) != (s == 1)) first = false;
            if ((k > 5) != (s == 1)) second = false;
        }
        return none ? 0 : first ? 1 : second ? 2 : -1;
    }

    void turn(Sprite* arrow) {
        h.tap(arrow->position());
        h.advance(0.3);
    }

    // Drags item k of the open list (shown page) to `to` and lets go.
    void dragItem(int tool, int k, Vec2 to) {
        h.drag(c->listItem(tool, k)->position(), to, 0.1);
        h.step();
    }

    void givePacifier(bool boy, int k = 1) {
        if (c->ToolNo != 1) tapThumb(1);
        if (k > 5 && page(1) != 2) turn(c->NextArrow);
        dragItem(1, k, boy ? kBoyMouth : kGirlMouth);
    }

    void giveDiaper(bool boy, int k = 1) {
        if (c->ToolNo != 2) tapThumb(2);
        dragItem(2, k, boy ? kBoyDiaper : kGirlDiaper);
    }

    // Places all sixteen lotion drops in one drag (the probe runs 110 left of and 45 above the finger).
    void lotionAll() {
        const int f = h.touch_down(c->thumb(4)->position());
        h.step();
        for (int k = 1; k <= 8; ++k) {
            for (Sprite* t : {c->boyDrop(k), c->girlDrop(k)}) {
                h.touch_move(f, t->position() + Vec2{110, -45});
                h.step();
            }
        }
        h.touch_up(f);
        h.step();
    }

    // Holds the rub hand and rubs one baby `steps` times; returns the finger (still down).
    int rub(Vec2 at, int steps, int finger = -1) {
        if (finger < 0) {
            finger = h.touch_down(c->RubHand->position() + Vec2{-10, 20});
            h.step();
        }
        for (int i = 0; i < steps; ++i) {
            h.touch_move(finger, at + Vec2{float(i % 2), 0});
            h.step();
            h.advance(0.26);
        }
        return finger;
    }

    void milk(bool boy) {
        const int f = h.touch_down(c->thumb(6)->position());
        h.step();
        h.touch_move(f, (boy ? kBoyMouth : kGirlMouth) - Vec2{0, 115});
        h.step();
        h.touch_up(f);
        h.step();
    }

    int bursts(int z) {
        int n = 0;
        for (Node* ch : c->children())
            if (dynamic_cast<ParticleSystem*>(ch) && ch->z() == z) ++n;
        return n;
    }

    GameHarness h;
    Baby_CareHome* c = nullptr;
};

TEST_F(CareHomeTest, SetUpBuildsTheRoomTheTwinsAndAClosedSidePanel) {
    open();
    ASSERT_NE(c->Panel, nullptr);
    EXPECT_EQ(c->Panel, h.panel());
    EXPECT_EQ(c->Panel->z(), 15);
    EXPECT_EQ(c->Background->position(), (Vec2{512, 384}));
    EXPECT_EQ(c->ToolLayer->position(), (Vec2{0, 0}));
    EXPECT_EQ(c->SidePanel->position(), (Vec2{1455, 454}));
    EXPECT_EQ(c->Table->position(), (Vec2{512, 65}));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(c->thumb(i)->position(), kThumbAt[i - 1]) << "slid in, thumb " << i;
        EXPECT_EQ(c->thumb(i)->parent(), c->ToolLayer);
        EXPECT_EQ(c->thumb(i)->opacity(), 255);
    }
    for (int k = 1; k <= 10; ++k) {
        const float y = kRows[(k - 1) % 5];
        EXPECT_EQ(c->pacifierItem(k)->position(), (Vec2{955, y})) << k;
        EXPECT_EQ(c->diaperItem(k)->position(), (Vec2{955, y})) << k;
        EXPECT_EQ(c->toyItem(k)->position(), (Vec2{960, y - 8})) << k;
        for (int tool = 1; tool <= 3; ++tool) EXPECT_EQ(c->listItem(tool, k)->scale_x(), 0.0f);
    }
    EXPECT_EQ(c->NextArrow->position(), (Vec2{955, 220}));
    EXPECT_EQ(c->PrevArrow->position(), (Vec2{955, 690}));
    EXPECT_EQ(c->NextArrow->z(), 1);
    EXPECT_EQ(c->NextArrow->scale_x(), 0.0f);
    EXPECT_EQ(c->NextArrow->opacity(), 255);
    EXPECT_EQ(c->PrevArrow->opacity(), 150);

    // The twins stand above the table, boy right, girl left, idling on a queue of 500 clips.
    EXPECT_EQ(c->Boy->position(), (Vec2{688, 197}));
    EXPECT_EQ(c->Girl->position(), (Vec2{328.5f, 197}));
    EXPECT_FLOAT_EQ(c->Boy->scale_x(), 0.97f);
    EXPECT_EQ(c->Boy->parent(), c);
    EXPECT_EQ(c->Boy->track_size(0), 500u);
    EXPECT_EQ(c->Girl->track_size(0), 500u);
    EXPECT_EQ(c->BoyBusy, 0);
    for (const char* s : {"ice_red", "bubble", "Diaper_1", "Diaper_10", "cream_drop_1", "cream_drop_8_shadow",
                          "Face_Girl", "Hair_Girl"})
        EXPECT_EQ(alpha(c->Boy, s), 0.0f) << s;
    EXPECT_EQ(alpha(c->Boy, "Face"), 1.0f);
    EXPECT_EQ(alpha(c->Girl, "Face"), 0.0f);
    for (SkeletonNode* baby : {c->Boy, c->Girl}) {
        EXPECT_EQ(shown(baby, "Pacifier _%d"), 0);
        EXPECT_EQ(shown(baby, "Diaper_%d"), 0);
    }
    EXPECT_EQ(alpha(c->Girl, "Face_Girl"), 1.0f);

    for (int k = 1; k <= 8; ++k) {
        EXPECT_FALSE(c->boyDrop(k)->visible());
        EXPECT_EQ(c->boyDrop(k)->tag(), 1);
        EXPECT_EQ(c->girlDrop(k)->tag(), 1);
    }
    EXPECT_EQ(c->boyDrop(2)->position(), (Vec2{689.5f, 574.5f}));
    EXPECT_EQ(c->girlDrop(8)->position(), (Vec2{235.5f, 286.5f}));
    EXPECT_EQ(c->BoyMouthHint->position(), (Vec2{708, 419}));
    EXPECT_EQ(c->GirlMouthHint->position(), (Vec2{345, 419}));
    EXPECT_FALSE(c->BoyMouthHint->visible());
    EXPECT_TRUE(c->BoyMouthHint->is_busy()) << "pulses from the set-up on";
    EXPECT_FALSE(c->BoyDiaperHint->is_busy());
    EXPECT_EQ(c->RubHand->position(), (Vec2{-300, 210}));
    EXPECT_TRUE(c->RubHand->visible());
    EXPECT_EQ(c->PowderUse->anchor(), (Vec2{0.8f, 0.75f}));
    EXPECT_EQ(c->PacifierCopy->z(), 30);
    EXPECT_FALSE(c->Toy->visible());
    EXPECT_EQ(c->Toy->position(), (Vec2{527, 555}));
    EXPECT_EQ(c->ToolNo, 0);
}

TEST_F(CareHomeTest, ListThumbsOpenTheirListAndSwitchLists) {
    open();
    for (int tool = 1; tool <= 3; ++tool) {
        const int before = h.effect_count("tap.mp3");
        tapThumb(tool);
        EXPECT_EQ(h.effect_count("tap.mp3"), before + 1);
        EXPECT_EQ(c->ToolNo, tool);
        EXPECT_EQ(c->SidePanel->position().x, 955);
        EXPECT_EQ(page(tool), 1) << tool;
        EXPECT_EQ(c->NextArrow->scale_x(), 1.0f);
        EXPECT_EQ(c->PrevArrow->scale_x(), 1.0f);
        EXPECT_EQ(c->thumb(tool)->opacity(), 150);
        EXPECT_EQ(c->thumb(tool)->color(), (Rgb{166, 166, 166}));
        EXPECT_TRUE(c->thumb(tool)->visible());
        for (int other = 1; other <= 3; ++other) {
            if (other == tool) continue;
            EXPECT_EQ(page(other), 0) << "only one list open";
            EXPECT_EQ(c->thumb(other)->opacity(), 255);
            EXPECT_EQ(c->thumb(other)->color(), kWhite);
        }
        // The open list's own thumb does nothing.
        tapThumb(tool);
        EXPECT_EQ(h.effect_count("tap.mp3"), before + 1);
        EXPECT_EQ(page(tool), 1);
    }
    // A list opened on page 2 opens on page 1 the next time.
    turn(c->NextArrow);
    EXPECT_EQ(page(3), 2);
    tapThumb(1);
    tapThumb(3);
    EXPECT_EQ(page(3), 1);
    EXPECT_EQ(c->NextArrow->opacity(), 255);
    EXPECT_EQ(c->PrevArrow->opacity(), 150);

    // Switching lists quicker than the grow-in leaves no stray items on the closed panel.
    h.tap(c->thumb(1)->position());
    h.tap(c->thumb(2)->position());
    h.advance(0.5);
    EXPECT_EQ(page(1), 0);
    EXPECT_EQ(page(2), 1);

    // A tool thumb closes the open list first.
    tapThumb(5);
    EXPECT_EQ(c->SidePanel->position().x, 1455);
    EXPECT_EQ(page(2), 0);
    EXPECT_EQ(c->NextArrow->scale_x(), 0.0f);
    EXPECT_EQ(c->thumb(2)->opacity(), 255);
}

TEST_F(CareHomeTest, ArrowsPageTheListWithALock) {
    open();
    tapThumb(1);
    // The inactive arrow does nothing.
    int taps = h.effect_count("tap.mp3");
    turn(c->PrevArrow);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    EXPECT_EQ(page(1), 1);

    h.tap(c->NextArrow->position());
    EXPECT_TRUE(c->Background->is_busy());
    EXPECT_EQ(c->PrevArrow->opacity(), 255);
    // Inside the 0.24 s lock neither a page turn nor a thumb is taken.
    h.tap(c->PrevArrow->position());
    h.tap(c->thumb(2)->position());
    EXPECT_EQ(c->ToolNo, 1);
    h.advance(0.3);
    EXPECT_EQ(page(1), 2);
    EXPECT_EQ(c->NextArrow->opacity(), 150);
    EXPECT_EQ(c->NextArrow->scale_x(), 1.0f);
    taps = h.effect_count("tap.mp3");
    turn(c->NextArrow);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps) << "page 2 has no next";
    turn(c->PrevArrow);
    EXPECT_EQ(page(1), 1);
    EXPECT_EQ(c->PrevArrow->opacity(), 150);
    EXPECT_EQ(c->NextArrow->opacity(), 255);
}

TEST_F(CareHomeTest, PacifiersGoInReplaceAndComeOut) {
    open();
    tapThumb(1);
    // Picking shows the mouth hints and the copy under the finger.
    const int f = h.touch_down(c->pacifierItem(2)->position());
    h.step();
    EXPECT_TRUE(c->BoyMouthHint->visible());
    EXPECT_TRUE(c->PacifierCopy->visible());
    EXPECT_EQ(c->ItemNo, 2);
    h.touch_move(f, kBoyMouth);
    h.step();
    h.audio().clear_events();
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->BoyPacifierNo, 2);
    EXPECT_EQ(shown(c->Boy, "Pacifier _%d"), 2);
    EXPECT_EQ(shown(c->Girl, "Pacifier _%d"), 0);
    EXPECT_FALSE(h.logged("no slot")) << "the first pacifier hides no slot 0";
    EXPECT_EQ(c->BoyPacifierDone, 1);
    EXPECT_EQ(c->Table->tag(), 5);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_EQ(bursts(1000), 1);
    EXPECT_EQ(c->Boy->current_clip(0), "Eat_Idle");
    EXPECT_EQ(c->BoyBusy, 1);
    EXPECT_FALSE(c->BoyMouthHint->visible());
    EXPECT_EQ(c->PacifierCopy->position(), (Vec2{-200, -200}));
    EXPECT_EQ(c->ItemNo, 0);
    EXPECT_EQ(c->ToolNo, 1) << "more can be taken from the list";
    h.advance(5);
    EXPECT_EQ(c->Boy->current_clip(0), "Eat_Idle") << "sucks until something calls its idle";

    // The hints are not shown again once a pacifier was given; a second pacifier replaces the first.
    // Picked and let go without a move: tested where the probe was left, on the boy's mouth.
    const int g = h.touch_down(c->pacifierItem(4)->position());
    h.step();
    EXPECT_FALSE(c->BoyMouthHint->visible());
    h.touch_up(g);
    h.step();
    EXPECT_EQ(c->BoyPacifierNo, 4);
    EXPECT_EQ(shown(c->Boy, "Pacifier _%d"), 4) << "the old one hides";
    givePacifier(true, 7);
    EXPECT_EQ(c->BoyPacifierNo, 7);
    EXPECT_EQ(shown(c->Boy, "Pacifier _%d"), 7);

    // A miss parks the copy and changes nothing.
    dragItem(1, 7, {500, 150});
    EXPECT_EQ(c->GirlPacifierNo, 0);
    EXPECT_EQ(c->PacifierCopy->position(), (Vec2{-200, -200}));

    // Out of the girl's mouth: nothing there, nothing happens.
    h.audio().clear_events();
    h.tap(kGirlMouth);
    EXPECT_EQ(h.effect_count("sade.mp3"), 0);
    // Out of the boy's: a sad face, a falling copy, idle again after 2 s; the task stays done.
    const std::vector<Node*> before = c->children();
    h.random().push_for("sad", {1});
    h.tap(kBoyMouth);
    EXPECT_EQ(h.effect_count("sade.mp3"), 1);
    EXPECT_EQ(h.effect_count("put_icebag.mp3"), 1);
    EXPECT_EQ(c->BoyPacifierNo, 0);
    EXPECT_EQ(shown(c->Boy, "Pacifier _%d"), 0);
    EXPECT_EQ(c->BoyPacifierDone, 1);
    EXPECT_EQ(c->Boy->current_clip(0), "Sad_Eb");
    EXPECT_EQ(alpha(c->Boy, "Eyebrow_Boy"), 0.0f);
    Node* falling = nullptr;
    for (Node* n : c->children())
        if (std::find(before.begin(), before.end(), n) == before.end()) falling = n;
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->z(), 20);
    h.advance(2.1);
    EXPECT_EQ(c->BoyBusy, 0);
    EXPECT_EQ(alpha(c->Boy, "Eyebrow_Boy"), 1.0f);
    EXPECT_EQ(c->Boy->track_size(0), 500u);
    EXPECT_FALSE(falling->visible()) << "the falling copy stays, hidden";
    EXPECT_EQ(falling->position(), (Vec2{688, -600}));
}

TEST_F(CareHomeTest, DiapersGoOnWithHintsAndAHappyBaby) {
    open();
    tapThumb(2);
    const int f = h.touch_down(c->diaperItem(3)->position());
    h.step();
    EXPECT_TRUE(c->BoyDiaperHint->is_busy());
    EXPECT_TRUE(c->GirlDiaperHint->is_busy());
    h.touch_move(f, kGirlDiaper);
    h.step();
    h.random().push_for("happy", {1});
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->GirlDiaperNo, 3);
    EXPECT_EQ(c->GirlDiaperDone, 1);
    EXPECT_EQ(shown(c->Girl, "Diaper_%d"), 3);
    EXPECT_EQ(shown(c->Boy, "Diaper_%d"), 0);
    EXPECT_FALSE(h.logged("no slot")) << "the first diaper hides no slot 0";
    EXPECT_EQ(c->Girl->current_clip(0), "Diaper_Apply");
    EXPECT_EQ(c->Background->tag(), 1);
    EXPECT_FALSE(c->BoyDiaperHint->is_busy());
    EXPECT_FALSE(c->GirlDiaperHint->visible());
    h.advance(0.1);
    EXPECT_EQ(h.effect_count("Happy3.mp3"), 1);
    h.advance(2);
    EXPECT_EQ(c->GirlBusy, 0);

    // Once a diaper was given the hints stay off; a second diaper replaces the first.
    const int g = h.touch_down(c->diaperItem(5)->position());
    h.step();
    EXPECT_FALSE(c->BoyDiaperHint->is_busy());
    h.touch_move(g, kGirlDiaper);
    h.step();
    h.touch_up(g);
    h.step();
    EXPECT_EQ(c->GirlDiaperNo, 5);
    EXPECT_EQ(shown(c->Girl, "Diaper_%d"), 5);

    // A baby sucking a pacifier takes the diaper without the clip and its sound.
    givePacifier(true, 1);
    tapThumb(2);
    const int happy = h.effect_count("Happy2.mp3") + h.effect_count("Happy3.mp3") + h.effect_count("Happy4.mp3");
    giveDiaper(true, 2);
    h.advance(2.5);
    EXPECT_EQ(c->BoyDiaperNo, 2);
    EXPECT_EQ(c->Boy->current_clip(0), "Eat_Idle");
    EXPECT_EQ(h.effect_count("Happy2.mp3") + h.effect_count("Happy3.mp3") + h.effect_count("Happy4.mp3"), happy);
}

TEST_F(CareHomeTest, DroppingACopyOnAnArrowTurnsThePageInstead) {
    open();
    tapThumb(2);
    dragItem(2, 1, c->NextArrow->position());
    h.advance(0.3);
    EXPECT_EQ(page(2), 2);
    EXPECT_EQ(c->ItemNo, 1) << "the copy waits where it was left";
    EXPECT_LT(distance(c->DiaperCopy->position(), c->NextArrow->position()), 1.0f);
    // The next drag moves the same copy again and its release drops it.
    h.drag({900, 600}, kBoyDiaper, 0.1);
    h.step();
    EXPECT_EQ(c->BoyDiaperNo, 1);
}

TEST_F(CareHomeTest, ToysAreChosenAndPlayed) {
    open();
    tapThumb(3);
    // A toy choice: the girl (odd draw) laughs; the list stays open.
    h.random().push_for("laugh", {1});
    h.tap(c->toyItem(2)->position());
    EXPECT_EQ(c->ToyDone, 1);
    EXPECT_EQ(c->ToyNo, 2);
    EXPECT_TRUE(c->Toy->visible());
    EXPECT_EQ(c->Toy->tag(), 2);
    EXPECT_EQ(c->Girl->current_clip(0), "Laugh");
    EXPECT_EQ(c->GirlBusy, 1);
    EXPECT_EQ(bursts(10), 1);
    EXPECT_EQ(page(3), 1);
    h.advance(1.5);
    EXPECT_EQ(c->GirlBusy, 0);

    // A squeeze toy takes no new tap for 1 s.
    h.random().push_for("laugh", {0});
    h.random().push_for("happy", {0});
    h.tap(c->Toy->position() + Vec2{0, 40});
    EXPECT_EQ(c->Boy->current_clip(0), "Laugh");
    EXPECT_EQ(h.effect_count("effect_monkey_hint_1.mp3"), 1);
    h.tap(c->Toy->position() + Vec2{0, 40});
    EXPECT_EQ(h.effect_count("effect_monkey_hint_1.mp3"), 1);
    h.advance(1.6);

    // A rattle: a baby with a pacifier in her mouth does not laugh at it. The girl laughs at the choice, so she
    // is busy when the pacifier goes in and then idles with it shown.
    turn(c->NextArrow);
    h.random().push_for("laugh", {1});
    h.tap(c->toyItem(9)->position());
    EXPECT_EQ(c->Toy->tag(), 9);
    EXPECT_EQ(c->GirlBusy, 1);
    givePacifier(false, 1);
    EXPECT_EQ(c->GirlPacifierNo, 1);
    EXPECT_NE(c->Girl->current_clip(0), "Eat_Idle");
    h.advance(1.2);
    EXPECT_EQ(c->GirlBusy, 0);
    EXPECT_EQ(c->Girl->track_size(0), 500u);
    h.random().push_for("laugh", {1});
    h.tap(c->Toy->position() + Vec2{0, 40});
    EXPECT_EQ(c->GirlBusy, 0);
    EXPECT_NE(c->Girl->current_clip(0), "Laugh");
    h.advance(0.1);
    EXPECT_EQ(h.effect_count("Rattles.mp3"), 1);
    h.advance(2);
    EXPECT_EQ(h.effect_count("Rattles.mp3"), 2);
    EXPECT_EQ(c->Toy->rotation(), 0.0f);
    // A squeeze toy chosen again makes her laugh: the pacifier is not consulted there.
    tapThumb(3);
    h.random().push_for("laugh", {1});
    h.tap(c->toyItem(1)->position());
    EXPECT_EQ(c->Girl->current_clip(0), "Laugh");
    h.advance(1.5);

    // Taken out of an idle baby's mouth: she is sad, and busy until her idle, so a toy does not cut it short.
    h.random().push_for("sad", {1});
    h.tap(kGirlMouth);
    EXPECT_EQ(c->Girl->current_clip(0), "Sad_G");
    EXPECT_EQ(c->GirlBusy, 1);
    h.random().push_for("laugh", {1});
    h.tap(c->toyItem(2)->position());
    EXPECT_EQ(c->ToyNo, 2);
    EXPECT_EQ(c->Girl->current_clip(0), "Sad_G");
    h.advance(2.1);
    EXPECT_EQ(c->GirlBusy, 0);
    EXPECT_EQ(c->Girl->track_size(0), 500u);
}

TEST_F(CareHomeTest, PowderCountsWhenPutBackAndPuffsOverTheBabies) {
    open();
    // Picked up and put back at once, without a puff.
    tapThumb(5);
    EXPECT_EQ(c->PowderDone, 1);
    EXPECT_TRUE(c->thumb(5)->visible());
    EXPECT_EQ(h.effect_count("p6_powderselect.mp3"), 0);

    const int f = h.touch_down(c->thumb(5)->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 5);
    const EffectId loop = c->SoundId;
    EXPECT_TRUE(audio().effect_playing(loop));
    h.touch_move(f, {400, 600});
    h.step();
    EXPECT_EQ(h.effect_count("p6_powderselect.mp3"), 1);
    EXPECT_TRUE(c->PowderUse->is_busy());
    h.touch_move(f, {410, 600});
    h.step();
    EXPECT_EQ(h.effect_count("p6_powderselect.mp3"), 1) << "at most one puff a second";
    h.advance(1.1);
    h.touch_move(f, {420, 600});
    h.step();
    EXPECT_EQ(h.effect_count("p6_powderselect.mp3"), 2);
    h.touch_up(f);
    h.step();
    EXPECT_FALSE(audio().effect_playing(loop));
    EXPECT_EQ(c->SoundId, 0u);
    EXPECT_FALSE(c->PowderUse->visible());
    EXPECT_TRUE(c->thumb(5)->visible());
    EXPECT_EQ(c->ToolNo, 0);
}

TEST_F(CareHomeTest, LotionThenRubbingEachBaby) {
    open();
    // Put back before all drops: placed drops stay, the marks go.
    {
        tapThumb(4);
        const int f = h.touch_down(c->thumb(4)->position());
        h.step();
        EXPECT_EQ(alpha(c->Boy, "cream_drop_1_shadow"), 1.0f);
        h.touch_move(f, c->boyDrop(1)->position() + Vec2{110, -45});
        h.step();
        EXPECT_EQ(c->boyDrop(1)->tag(), 10);
        EXPECT_EQ(c->BoyDropCount, 1);
        EXPECT_EQ(alpha(c->Boy, "cream_drop_1"), 1.0f);
        EXPECT_EQ(alpha(c->Girl, "cream_drop_1"), 0.0f);
        h.touch_up(f);
        h.step();
        EXPECT_EQ(alpha(c->Boy, "cream_drop_2_shadow"), 0.0f);
        EXPECT_TRUE(c->thumb(4)->visible());
        EXPECT_EQ(c->BoyDropCount, 1);
    }
    tapThumb(4);
    lotionAll();
    EXPECT_EQ(c->BoyDropCount, 9);
    EXPECT_EQ(c->GirlDropCount, 9);
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(bursts(10), 2);
    h.advance(2);
    EXPECT_EQ(c->RubHand->position(), (Vec2{150, 210}));
    EXPECT_TRUE(c->RubHand->is_busy()) << "pulses";
    EXPECT_TRUE(c->thumb(4)->visible());
    EXPECT_FALSE(c->LotionUse->visible());

    // Rubbing the boy: 20 steps, one per 0.25 s lock, only his drops fade.
    int f = rub(kRubBoy, 10);
    EXPECT_EQ(c->BoyRubCount, 10);
    EXPECT_EQ(c->GirlRubCount, 0);
    EXPECT_NEAR(alpha(c->Boy, "cream_drop_3"), 0.5f, 1e-4);
    EXPECT_EQ(alpha(c->Girl, "cream_drop_3"), 1.0f);
    const EffectId loop = c->SoundId;
    EXPECT_TRUE(audio().effect_playing(loop));
    // Lifting the finger stops the sound; the hand waits and resumes from the same counts.
    h.touch_up(f);
    h.step();
    EXPECT_FALSE(audio().effect_playing(loop));
    EXPECT_EQ(c->RubHand->position(), (Vec2{150, 210}));
    EXPECT_FALSE(c->RubHand->is_busy());
    f = rub(kRubBoy, 10);
    EXPECT_EQ(c->BoyRubCount, 21);
    EXPECT_EQ(c->BoyRubDone, 1);
    EXPECT_EQ(c->BoyDropCount, 0);
    EXPECT_EQ(c->boyDrop(5)->tag(), 0);
    EXPECT_EQ(alpha(c->Boy, "cream_drop_5"), 0.0f);
    EXPECT_EQ(c->ToolNo, 7) << "the girl is still to rub";
    f = rub(kRubGirl, 20, f);
    EXPECT_EQ(c->GirlRubDone, 1);
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(c->SoundId, 0u);
    h.touch_up(f);
    h.step();
    h.advance(0.5);
    EXPECT_EQ(c->RubHand->position(), (Vec2{-300, 210})) << "back off-screen";
    EXPECT_TRUE(c->RubHand->visible());
    EXPECT_EQ(h.effect_count("happay.mp3"), 2);
}

TEST_F(CareHomeTest, AllTenTasksOpenThePanelOnceAfterTheLastDrink) {
    open();
    givePacifier(true);
    givePacifier(false);
    giveDiaper(true);
    giveDiaper(false);
    tapThumb(3);
    h.tap(c->toyItem(1)->position());
    tapThumb(5);
    tapThumb(4);
    lotionAll();
    h.advance(2);
    int f = rub(kRubBoy, 20);
    rub(kRubGirl, 20, f);
    h.touch_up(f);
    h.step();
    h.advance(1);
    EXPECT_EQ(c->LevelDone, 0);

    // The bottle takes the pacifier out; the boy drinks.
    milk(true);
    EXPECT_EQ(c->BoyMilkDone, 1);
    EXPECT_EQ(c->BoyPacifierNo, 0);
    EXPECT_EQ(shown(c->Boy, "Pacifier _%d"), 0);
    EXPECT_EQ(shown(c->Girl, "Pacifier _%d"), 1);
    EXPECT_EQ(c->Boy->current_clip(0), "Drink");
    EXPECT_FALSE(c->MilkUse->visible());
    EXPECT_FALSE(c->thumb(6)->visible());
    h.advance(5);
    EXPECT_TRUE(c->thumb(6)->visible());
    EXPECT_EQ(c->BoyBusy, 0);
    EXPECT_EQ(h.effect_count("bay_milk_drink.mp3"), 2);

    milk(false);
    EXPECT_EQ(c->GirlMilkDone, 1);
    EXPECT_EQ(shown(c->Girl, "Pacifier _%d"), 0);
    h.advance(4.5);
    EXPECT_EQ(c->LevelDone, 0) << "waits for the 4.67 s timer";
    EXPECT_EQ(c->Panel->Panel_Open, 0);
    h.advance(0.3);
    EXPECT_EQ(c->LevelDone, 1);
    EXPECT_EQ(c->Panel->Panel_Open, 1);
    h.advance(2);
    EXPECT_EQ(c->Panel->button(Setting_panel::kLevel)->running_actions(), 1);

    // Play goes on; the panel does not open again.
    tapThumb(5);
    h.tap(c->thumb(5)->position());
    givePacifier(true, 3);
    h.advance(1);
    EXPECT_EQ(c->Panel->button(Setting_panel::kLevel)->running_actions(), 1);
    EXPECT_NE(h.screen<Baby_CareHome>(), nullptr);
    EXPECT_FALSE(h.logged("no slot")) << "every slot the level names is the skeleton's";
}

TEST_F(CareHomeTest, AThumbWhoseToolFliesHomeCanBeTakenAtOnce) {
    open();
    milk(false);
    EXPECT_EQ(c->GirlMilkDone, 1);
    EXPECT_EQ(c->Girl->current_clip(0), "Drink");
    EXPECT_EQ(c->GirlBusy, 1);
    EXPECT_FALSE(c->thumb(6)->visible());
    EXPECT_FALSE(c->RubHand->visible());
    h.advance(0.5);
    // Taken while its bottle is still on the way: the bottle jumps to the thumb and stays in the hand.
    const int f = h.touch_down(c->thumb(6)->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 6);
    EXPECT_TRUE(c->MilkUse->visible());
    EXPECT_EQ(c->MilkUse->position(), (Vec2{930, 90}));
    h.advance(3);
    EXPECT_TRUE(c->MilkUse->visible());
    EXPECT_FALSE(c->thumb(6)->visible());
    EXPECT_TRUE(c->RubHand->visible());
    h.touch_up(f);
    h.step();
    EXPECT_TRUE(c->thumb(6)->visible());
    EXPECT_FALSE(c->MilkUse->visible());
    h.advance(2);
    EXPECT_EQ(c->GirlBusy, 0);
    EXPECT_EQ(c->Girl->track_size(0), 500u);
    EXPECT_EQ(h.effect_count("bay_milk_drink.mp3"), 2);
    EXPECT_EQ(h.effect_count("baby_laught.mp3"), 1);
}

TEST_F(CareHomeTest, TheRubHandLeavesAnOpenListAloneAndTheBoyWinsTheOverlap) {
    open();
    tapThumb(4);
    lotionAll();
    h.advance(2);
    tapThumb(1);
    ASSERT_EQ(page(1), 1);
    // Over both rubbing areas at once: one step, the boy's.
    int f = rub({480, 460}, 1);
    EXPECT_EQ(c->ToolNo, 7);
    EXPECT_EQ(c->BoyRubCount, 1);
    EXPECT_EQ(c->GirlRubCount, 0);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(c->SidePanel->position().x, 955) << "no Reset";
    EXPECT_EQ(c->thumb(1)->opacity(), 150);
    // The arrows now only change their own state.
    turn(c->NextArrow);
    EXPECT_EQ(c->NextArrow->opacity(), 150);
    EXPECT_EQ(c->PrevArrow->opacity(), 255);
    EXPECT_EQ(page(1), 1);
}

TEST_F(CareHomeTest, OpeningAListClosesTheOneLeftOpenUnderTheRubHand) {
    open();
    bringRubHand();
    tapThumb(1);
    h.tap(c->RubHand->position() + Vec2{-10, 20});
    ASSERT_EQ(c->ToolNo, 0);
    ASSERT_EQ(page(1), 1) << "the rub hand leaves the list open";

    tapThumb(2);
    EXPECT_EQ(page(1), 0);
    EXPECT_EQ(page(2), 1);
    EXPECT_EQ(c->thumb(1)->opacity(), 255);
    EXPECT_EQ(c->thumb(1)->color(), kWhite);
    EXPECT_EQ(c->thumb(2)->opacity(), 150);
    // One pick, one copy: no pacifier copy and no mouth hint comes with the diaper.
    const int f = h.touch_down(c->diaperItem(1)->position());
    h.step();
    EXPECT_TRUE(c->DiaperCopy->visible());
    EXPECT_FALSE(c->PacifierCopy->visible());
    EXPECT_FALSE(c->BoyMouthHint->visible());
    h.touch_move(f, kBoyDiaper);
    h.step();
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->BoyDiaperNo, 1);
    EXPECT_EQ(c->BoyPacifierNo, 0);

    // The bottle too closes a list left open that way.
    tapThumb(1);
    h.tap(c->RubHand->position() + Vec2{-10, 20});
    tapThumb(6);
    EXPECT_EQ(c->SidePanel->position().x, 1455);
    EXPECT_EQ(page(1), 0);
    EXPECT_EQ(c->thumb(1)->opacity(), 255);
}

TEST_F(CareHomeTest, ATouchLetGoOnAnArrowStillPutsTheToolDown) {
    open();
    bringRubHand();
    tapThumb(1);
    // The hand dragged over the baby and let go on the active arrow: the arrow turns, the hand is put down.
    int f = rub(kRubBoy, 2);
    const EffectId loop = c->SoundId;
    ASSERT_TRUE(audio().effect_playing(loop));
    h.touch_move(f, c->NextArrow->position());
    h.step();
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->PrevArrow->opacity(), 255) << "the arrow took the tap";
    EXPECT_EQ(c->ToolNo, 0);
    EXPECT_EQ(c->RubHand->position(), (Vec2{150, 210}));
    EXPECT_FALSE(audio().effect_playing(loop));
    // The next drag of something else leaves the hand where it waits.
    h.drag({500, 300}, {600, 350}, 0.1);
    EXPECT_EQ(c->RubHand->position(), (Vec2{150, 210}));

    // The list the hand left open is alive: a pacifier picked from it follows the finger into a mouth.
    turn(c->PrevArrow);
    f = h.touch_down(c->pacifierItem(3)->position());
    h.step();
    EXPECT_EQ(c->ToolNo, 1);
    h.touch_move(f, kGirlMouth);
    h.step();
    EXPECT_EQ(c->PacifierCopy->position(), kGirlMouth);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(c->GirlPacifierNo, 3);
    EXPECT_EQ(shown(c->Girl, "Pacifier _%d"), 3);
    EXPECT_EQ(c->PacifierCopy->position(), (Vec2{-200, -200}));
    EXPECT_FALSE(c->GirlMouthHint->visible());
}

// A touch the system cuts off ends the drag as after a miss and does nothing else, wherever it ends.
TEST_F(CareHomeTest, ACancelledTouchPutsTheToolHomeAndDoesNothingElse) {
    enum What { pacifier, diaper, arrow, toy, lotion, powder, milk, rubHand };
    for (What what : {pacifier, diaper, arrow, toy, lotion, powder, milk, rubHand}) {
        SCOPED_TRACE(what);
        open();
        if (what == rubHand) bringRubHand();
        int f = -1;
        switch (what) {
            case pacifier:
                tapThumb(1);
                f = h.touch_down(c->pacifierItem(1)->position());
                h.step();
                h.touch_move(f, kBoyMouth);
                break;
            case diaper:
                tapThumb(2);
                f = h.touch_down(c->diaperItem(1)->position());
                h.step();
                h.touch_move(f, kBoyDiaper);
                break;
            case arrow:
                tapThumb(1);
                f = h.touch_down(c->NextArrow->position());
                break;
            case toy:
                tapThumb(3);
                f = h.touch_down(c->toyItem(1)->position());
                break;
            case lotion:
            case powder:
            case milk:
                f = h.touch_down(c->thumb(what == lotion ? 4 : what == powder ? 5 : 6)->position());
                h.step();
                h.touch_move(f, {400, 600});
                break;
            case rubHand:
                f = rub(kRubBoy, 1);
                break;
        }
        h.step();
        const EffectId loop = c->SoundId;
        const int taps = h.effect_count("tap.mp3");
        h.touch_cancel(f);
        h.step();
        h.advance(0.5);

        const int list = what == pacifier || what == arrow ? 1 : what == diaper ? 2 : what == toy ? 3 : 0;
        EXPECT_EQ(c->ToolNo, list) << "a list stays chosen, a tool is put down";
        EXPECT_EQ(c->ItemNo, 0);
        EXPECT_EQ(h.effect_count("tap.mp3"), taps) << "no tap";
        EXPECT_EQ(c->SoundId, 0u);
        if (loop) {
            EXPECT_FALSE(audio().effect_playing(loop));
        }
        EXPECT_EQ(c->BoyPacifierNo + c->BoyDiaperNo + c->ToyDone, 0) << "nothing given, nothing chosen";
        EXPECT_LE(c->PacifierCopy->position().x, -100) << "parked";
        EXPECT_LE(c->DiaperCopy->position().x, -100) << "parked";
        EXPECT_FALSE(c->BoyMouthHint->visible());
        EXPECT_FALSE(c->BoyDiaperHint->visible());
        EXPECT_FALSE(c->Toy->visible());
        if (c->SidePanel->position().x == 955) {
            EXPECT_EQ(c->NextArrow->opacity(), 255) << "no page turn";
        }
        for (int i = 4; i <= 6; ++i) EXPECT_TRUE(c->thumb(i)->visible()) << "thumb " << i << " home";
        for (Sprite* use : {c->LotionUse, c->PowderUse, c->MilkUse}) EXPECT_FALSE(use->visible());
        if (what == lotion) {
            EXPECT_EQ(alpha(c->Boy, "cream_drop_1_shadow"), 0.0f);
        }
        if (what == rubHand) {
            EXPECT_EQ(c->RubHand->position(), (Vec2{150, 210}));
            EXPECT_EQ(c->BoyRubCount, 1);
        }
        h.back();
        h.settle();
    }
}

// Back taken in the same tick as the touch that would start a loop: no loop outlives the level.
TEST_F(CareHomeTest, NoLoopStartsInTheTickBackIsTaken) {
    auto quiet = [&] {
        h.advance(1);
        for (const auto& e : h.audio().playing())
            EXPECT_TRUE(e.file != "Powder.mp3" && e.file != "applying_mask.mp3") << e.file;
    };
    open();
    h.back();
    h.touch_down(c->thumb(5)->position());
    h.step();
    quiet();

    open();
    tapThumb(4);
    lotionAll();
    h.advance(2);
    const int f = rub({1000, 700}, 1);
    ASSERT_EQ(c->ToolNo, 7);
    ASSERT_EQ(c->SoundId, 0u);
    h.back();
    h.touch_move(f, kRubBoy);
    h.step();
    quiet();
}

enum class Moment { afterSetUp, listOpen, holdingPowder, rubbing, milkFlying };

class CareHomeBackTest : public CareHomeTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(CareHomeBackTest, BackReturnsToTheMapAtOnceWithEveryEffectStopped) {
    open();
    EffectId loop = 0;
    switch (GetParam()) {
        case Moment::afterSetUp:
            break;
        case Moment::listOpen:
            tapThumb(3);
            h.tap(c->toyItem(9)->position());
            h.tap(c->Toy->position() + Vec2{0, 40});
            break;
        case Moment::holdingPowder:
            tapThumb(5);
            h.touch_down(c->thumb(5)->position());
            h.step();
            loop = c->SoundId;
            break;
        case Moment::rubbing: {
            tapThumb(4);
            lotionAll();
            h.advance(2);
            rub(kRubBoy, 3);
            loop = c->SoundId;
            break;
        }
        case Moment::milkFlying:
            milk(true);
            break;
    }
    ExpectBackLeavesForTheMap(h, 10, loop);
}

INSTANTIATE_TEST_SUITE_P(CareHome, CareHomeBackTest,
                         ::testing::Values(Moment::afterSetUp, Moment::listOpen, Moment::holdingPowder,
                                           Moment::rubbing, Moment::milkFlying));

}  // namespace
