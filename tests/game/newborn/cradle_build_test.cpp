// Level 7, building the cradles and dressing the nursery, played from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "newborn/Cardle_Decoration.h"
#include "common/Sprites.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "cradle_steps.h"
#include "particle/particle_system.h"
#include "input/input.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "ui/menu.h"
#include "common/Sprites.h"

using namespace stage;
using namespace cradle;

namespace {

// Fixture for the whole level. gtest builds a new one for each test, so h starts fresh and c stays
// null until open() runs. Tests that loop over cases make a local GameHarness instead, because
// each case needs a level nobody has played yet.
class CradleTest : public ::testing::Test {
protected:
    // Every test that uses c has to call this first. It must stay a void function, since the
    // ASSERT macros return without a value.
    void open() {
        h.open_level(7);
        c = h.screen<Cardle_Decoration>();
        ASSERT_NE(c, nullptr);
    }

    // These four pickers treat any k other than 1 as cradle 2, so pass only 1 or 2.
    Sprite* front(int k) { return k == 1 ? c->Cradle1_Front : c->Cradle2_Front; }
    Sprite* body(int k) { return k == 1 ? c->Cradle1_Body : c->Cradle2_Body; }
    Sprite* sit(int k) { return k == 1 ? c->Cradle1_Sit : c->Cradle2_Sit; }
    Sprite* hand(int k) { return k == 1 ? c->Hand1 : c->Hand2; }

    // Taps room cradle k and waits out the popup's opening.
    void openBuild(int k) {
        h.tap(k == 1 ? kCradle1 : kCradle2);
        // The wait has to outlast the 0.3 s input lock, or the first pick after it would be
        // refused.
        h.advance(0.35);
    }

    // Leaves the finger down and returns its touch id; the caller must finish with touch_move,
    // touch_up or touch_cancel on that id.
    int hold(int i, Vec2 to) { return holdPart(h, i, to); }

    // Drags part i from its thumb onto its target and lifts.
    void place(int i) {
        // Parts count from 1 and the position tables from 0, so part 3 goes from kThumbs[2] to
        // kTargets[2].
        h.drag(kThumbs[i - 1], kTargets[i - 1], 0.1);
        h.step();
    }

    // Builds cradle k to the end of the closing lock.
    void build(int k) {
        openBuild(k);
        for (int i = 1; i <= 4; ++i) place(i);
        // The fourth snap locks input for 2.25 s; with a shorter wait, the next tap on a cradle
        // would be lost.
        h.advance(2.3);
    }

    // Looks at direct children only, so pass the node the burst is attached to: the popup, the
    // wall or the screen. The list keeps child order, which lets a caller read the newest burst
    // from the back.
    std::vector<ParticleSystem*> bursts(Node* parent) {
        std::vector<ParticleSystem*> out;
        for (Node* n : parent->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(n)) out.push_back(p);
        return out;
    }

    // The nursery panel brought in as a child does: both cradles built, then each decorated and Done.
    void bringPanel() {
        // Both builds must finish before decorateBoth, because the fronts turn decoratable only
        // after the second one. The assert stops here if the panel has not arrived at the origin.
        build(1);
        build(2);
        decorateBoth(h);
        ASSERT_EQ(c->RoomPanel->position(), (Vec2{0, 0}));
    }

    void tapCategory(int m) {
        h.tap(c->roomButton(m)->position());
        // Covers the 0.15 s lock on the chosen button and gives the thumbs time to grow to full
        // size before the next tap.
        h.advance(0.3);
    }

    void tapThumb(int cat, int t) {
        h.tap(c->roomThumb(cat, t)->position());
        // Longer than the thumb's 0.2 s squeeze and a mobile's 0.3 s drop, so both are over on
        // return. Tests that look at those animations tap the thumb directly.
        h.advance(0.35);
    }

    GameHarness h;
    // Points into the screen that h runs; the fixture does not delete it.
    Cardle_Decoration* c = nullptr;
};

TEST_F(CradleTest, StartsWithTwoGreyedCradlesInABareRoom) {
    open();
    ASSERT_NE(c->Panel, nullptr);
    EXPECT_EQ(c->Panel, h.panel());
    EXPECT_EQ(c->Panel->z(), 15);
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        // Opacity doubles as the cradle's visible state in these tests: 220 before it is opened,
        // 255 once its build has opened, and 254 when it can be decorated.
        EXPECT_EQ(front(k)->opacity(), 220);
        EXPECT_EQ(front(k)->color(), (Rgb{180, 185, 185}));
        EXPECT_FALSE(body(k)->visible());
        EXPECT_FALSE(sit(k)->visible());
        EXPECT_FLOAT_EQ(front(k)->scale(), 0.85f);
        EXPECT_EQ(body(k)->position(), k == 1 ? kCradle1 : kCradle2);
        EXPECT_EQ(hand(k)->position(), body(k)->position());
        EXPECT_TRUE(hand(k)->visible());
    }
    // The fronts at 0.85 stand apart.
    EXPECT_FALSE(c->Cradle1_Front->bounds().intersects(c->Cradle2_Front->bounds()));

    // The hands pulse in height only, between 1 and 1.1, every 0.4 s.
    for (Sprite* hnd : {c->Hand1, c->Hand2}) {
        // Both start outside the pulse range, so the first sample replaces them. The 24 ticks must
        // span a full pulse to catch both ends; a longer pulse or a shorter tick needs a larger
        // count.
        float low = 2, high = 0;
        for (int i = 0; i < 24; ++i) {
            h.step();
            low = std::min(low, hnd->scale_y());
            high = std::max(high, hnd->scale_y());
            EXPECT_FLOAT_EQ(hnd->scale_x(), 1);
        }
        EXPECT_NEAR(low, 1.0f, 0.01f);
        EXPECT_NEAR(high, 1.1f, 0.01f);
    }

    // Only wall and floor show; the rest waits for the nursery panel.
    EXPECT_TRUE(c->Wall->visible() && c->Floor->visible());
    EXPECT_FALSE(c->Lamp->visible() || c->Carpet->visible() || c->Decoration->visible());
    // The mobiles are hidden by a zero height rather than by the visible flag, as the drop-in
    // later animates scale_y from 0 to 1.
    EXPECT_FLOAT_EQ(c->Jhumer1->scale_y(), 0);
    EXPECT_FLOAT_EQ(c->Jhumer2->scale_y(), 0);
    EXPECT_FALSE(c->Jhumer1_Pool->visible() || c->Jhumer2_Pool->visible());
    EXPECT_FLOAT_EQ(c->BuildPopup->scale(), 0);
    EXPECT_EQ(c->BlackBg->opacity(), 0);

    // The build thumbs are drawn in the closed popup but cannot be picked there (thumbs 2 and 4 stand over
    // cradle 1, so only 1 and 3 are tried).
    h.audio().clear_events();
    for (Vec2 p : {kThumbs[0], kThumbs[2]}) h.tap(p);
    // PartNo is the part being held, counted from 1, and 0 means none.
    EXPECT_EQ(c->PartNo, 0);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(c->partThumb(i)->visible());
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);

    // The nursery panel is out of reach: a tap where its first thumb will stand changes nothing.
    EXPECT_EQ(c->RoomPanel->position(), (Vec2{1524, -500}));
    h.tap({970, 590});
    // 605 is the height of the first category button, so 605 - 85 = 520 aims below it. A tap on
    // button 1 would prove nothing, as category 1 is already current.
    h.tap({40, 605 - 85});
    EXPECT_EQ(c->RoomMenuNo, 1);
    EXPECT_FALSE(c->roomTasks().IsDone(0));
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
}

TEST_F(CradleTest, OpeningABuildShowsTheCradleAndLocksInputWhileThePopupGrows) {
    open();
    h.audio().clear_events();
    h.tap(kCradle1);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_EQ(front(1)->opacity(), 255);
    EXPECT_EQ(front(1)->color(), kWhite);
    EXPECT_TRUE(body(1)->visible() && sit(1)->visible());
    EXPECT_FALSE(hand(1)->visible());
    EXPECT_TRUE(hand(2)->visible());
    EXPECT_EQ(front(2)->opacity(), 220);

    // Locked for 0.3 s: a pick at 0.25 s is refused, one after 0.3 s is taken.
    h.advance(0.2);
    // The popup is at full size here while input is still locked, so its scale does not tell when
    // a pick will be accepted.
    EXPECT_FLOAT_EQ(c->BuildPopup->scale(), 1);
    EXPECT_EQ(c->BlackBg->opacity(), 255);
    h.tap(kThumbs[0]);
    EXPECT_EQ(c->PartNo, 0);
    EXPECT_TRUE(c->partThumb(1)->visible());
    h.advance(0.1);
    // The finger stays down so that the held state can be checked; a lift away from the target
    // would park the part again.
    const int f = h.touch_down(kThumbs[0]);
    h.step();
    EXPECT_EQ(c->PartNo, 1);
    EXPECT_FALSE(c->partThumb(1)->visible());
    EXPECT_TRUE(c->partUse(1)->visible());
    // A held part is drawn at depth 5, above the depths 3 and 1 that snapped parts take.
    EXPECT_EQ(c->partUse(1)->z(), 5);
    EXPECT_EQ(c->partUse(1)->position(), kThumbs[0]);
    h.touch_up(f);
    h.step();
}

TEST_F(CradleTest, APartSnapsDuringTheMoveCloserThanTwenty) {
    struct Case {
        Vec2 off;
        bool snaps;
    };
    // The limit is a straight-line distance strictly below 20, whatever the direction. Offset (12,
    // 16) gives sqrt(144 + 256) = 20 and stays loose, though each axis alone is below 20; (11.9,
    // 16) gives about 19.94 and snaps.
    for (const Case& k : {Case{{19.9f, 0}, true}, Case{{0, -19.9f}, true}, Case{{20, 0}, false},
                          Case{{12, 16}, false}, Case{{11.9f, 16}, true}}) {
        SCOPED_TRACE(testing::Message() << k.off.x << "," << k.off.y);
        GameHarness g;
        auto* s = openFirstBuild(g);
        const int f = holdPart(g, 1, kTargets[0] + k.off);
        // The finger is still down at this point, so a snap must already have released the part
        // (PartNo 0) and counted it, without waiting for the lift.
        EXPECT_EQ(s->PartNo, k.snaps ? 0 : 1);
        EXPECT_EQ(s->PartCnt, k.snaps ? 1 : 0);
        EXPECT_EQ(s->partUse(1)->position(), k.snaps ? kTargets[0] : kTargets[0] + k.off);
        if (k.snaps) {
            // It lands small and grows back; the rest of the drag moves nothing.
            EXPECT_LT(s->partUse(1)->scale(), 1);
            // With PartNo back at 0 the same finger no longer carries anything, so the part must
            // keep its exact target position.
            g.touch_move(f, {600, 600});
            g.step();
            EXPECT_EQ(s->partUse(1)->position(), kTargets[0]);
            g.advance(0.2);
            EXPECT_FLOAT_EQ(s->partUse(1)->scale(), 1);
        }
        g.touch_up(f);
        g.step();
    }
}

TEST_F(CradleTest, AReleaseOrACancelShortOfTheTargetParksThePartAndShowsItsThumb) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "release");
        GameHarness g;
        auto* s = openFirstBuild(g);
        const int f = holdPart(g, 3, {500, 500});
        // Cleared after the pick, so only sounds caused by the release or the cancel can fail the
        // check below.
        g.audio().clear_events();
        if (cancel)
            g.touch_cancel(f);
        else
            g.touch_up(f);
        g.step();
        EXPECT_EQ(s->PartNo, 0);
        EXPECT_EQ(s->partUse(3)->position(), ParkPos);
        EXPECT_TRUE(s->partThumb(3)->visible());
        // A parked part does not count; otherwise the popup could close with a part still missing.
        EXPECT_EQ(s->PartCnt, 0);
        // Nothing else happens: no sound, the popup stays.
        EXPECT_TRUE(g.audio().events().empty());
        EXPECT_FLOAT_EQ(s->BuildPopup->scale(), 1);

        // The part can be picked again and the build still finishes.
        const int f2 = g.touch_down(kThumbs[2]);
        // The second pick brings the part from ParkPos back to the touched thumb, not to where it
        // was dropped.
        g.step();
        EXPECT_EQ(s->PartNo, 3);
        EXPECT_EQ(s->partUse(3)->position(), kThumbs[2]);
        g.touch_move(f2, kTargets[2]);
        g.step();
        g.touch_up(f2);
        g.step();
        // The parts go in as 3, 1, 2, 4, which also shows that the build does not depend on their
        // order.
        for (int i : {1, 2, 4}) {
            g.drag(kThumbs[i - 1], kTargets[i - 1], 0.1);
            g.step();
        }
        g.advance(2.3);
        EXPECT_FLOAT_EQ(s->BuildPopup->scale(), 0);
        EXPECT_EQ(s->BlackBg->opacity(), 0);
    }
}

TEST_F(CradleTest, SnappedPartsTakeTheDepthOfTheirTag) {
    open();
    openBuild(1);
    for (int i = 1; i <= 3; ++i) place(i);
    EXPECT_EQ(c->partUse(1)->z(), 3);
    EXPECT_EQ(c->partUse(2)->z(), 3);
    EXPECT_EQ(c->partUse(3)->z(), 1);
    // Part 4 is held at a point away from its target first, so its dragging depth can be read
    // before the snap changes it.
    const int f = hold(4, {400, 600});
    EXPECT_EQ(c->partUse(4)->z(), 5);
    h.touch_move(f, kTargets[3]);
    h.step();
    EXPECT_EQ(c->partUse(4)->z(), 1);
    h.touch_up(f);
    h.step();
}

TEST_F(CradleTest, TheFourthSnapBurstsAndLocksInputFor2_25Seconds) {
    open();
    openBuild(1);
    for (int i = 1; i <= 3; ++i) place(i);
    h.audio().clear_events();
    const int f = hold(4, {400, 600});
    h.touch_move(f, kTargets[3]);
    const double snapped = h.time();  // the tick that snaps starts the clocks here
    h.step();
    // The fourth snap resets the count at once, so it reads 0 here and never 4; the next build
    // relies on starting from 0.
    EXPECT_EQ(c->PartCnt, 0);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    const auto b = bursts(c->BuildPopup);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->z(), 1000);
    EXPECT_EQ(b[0]->position(), kSilhouette);
    h.touch_up(f);
    h.step();

    // The popup starts closing at 2 s; a touch in the lock's last tick is refused, one a tick later opens
    // cradle 2's build.
    const auto until = [&](double t) {
        while (h.time() - snapped < t - 1e-9) h.step();
    };
    // Stops one tick short of 2 s, the last moment at which the popup must still be at full size.
    // The 1e-9 in the helper keeps rounding in the summed time from adding a tick.
    until(2.0 - h.dt());
    EXPECT_FLOAT_EQ(c->BuildPopup->scale(), 1);
    until(2.25 - h.dt());
    const int early = h.touch_down(kCradle2);
    h.step();
    // The dark background is already gone while the lock still holds, so the early touch is
    // refused by the lock and not by the popup.
    EXPECT_EQ(c->BlackBg->opacity(), 0);
    h.touch_up(early);
    const int late = h.touch_down(kCradle2);
    h.step();
    // A cradle opens when the finger lifts, not when it lands. Only the early touch has ended by
    // now, so cradle 2 must still be grey; lifting the late one opens it.
    EXPECT_EQ(front(2)->opacity(), 220) << "the refused touch's end did nothing";
    h.touch_up(late);
    h.step();
    EXPECT_EQ(front(2)->opacity(), 255);
}

TEST_F(CradleTest, TheSecondBuildStartsCleanAndMakesBothCradlesDecoratable) {
    open();
    build(1);
    EXPECT_EQ(front(1)->opacity(), 255);
    EXPECT_FALSE(hand(1)->visible());
    // A built cradle ignores taps until the other one is built.
    h.audio().clear_events();
    h.tap(kCradle1);
    // The wait gives a popup time to grow, so a delayed opening would show up as well.
    h.advance(0.3);
    EXPECT_TRUE(h.audio().events().empty());
    EXPECT_FLOAT_EQ(c->BuildPopup->scale(), 0);
    EXPECT_EQ(c->BlackBg->opacity(), 0);

    openBuild(2);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(c->partThumb(i)->visible()) << i;
        EXPECT_FALSE(c->partUse(i)->visible()) << i;
        // Parts used in the first build must be hidden and off screen again, or they would appear
        // already placed in the second.
        EXPECT_EQ(c->partUse(i)->position(), (Vec2{-200, -200})) << i;
    }
    for (int i = 1; i <= 3; ++i) place(i);
    // Part 4 is placed by hand because build() would wait 2.3 s and pass the change. Here 2 ticks
    // and 2.2 s stay before it, and the next 0.1 s crosses it.
    const int f = hold(4, {400, 600});
    h.touch_move(f, kTargets[3]);
    h.touch_up(f);
    h.step(2);
    // Both fronts turn decoratable once the popup has gone, not before.
    h.advance(2.2);
    EXPECT_EQ(front(1)->opacity(), 255);
    EXPECT_EQ(front(2)->opacity(), 255);
    EXPECT_FALSE(hand(2)->visible());
    h.advance(0.1);
    for (int k = 1; k <= 2; ++k) {
        // 254 looks the same as 255 on screen but marks the front as decoratable. Cradle 1 changes
        // too, although it was finished earlier.
        EXPECT_EQ(front(k)->opacity(), 254) << k;
        EXPECT_TRUE(hand(k)->visible()) << k;
    }
}

TEST_F(CradleTest, NurseryCategoriesSwitchTheThumbColumn) {
    open();
    bringPanel();
    EXPECT_EQ(c->RoomMenuNo, 1);
    for (int t = 1; t <= 5; ++t) EXPECT_FLOAT_EQ(c->roomThumb(1, t)->scale(), 1);
    // Seven buttons and five thumbs stand on screen, stacked by their heights.
    EXPECT_FLOAT_EQ(c->roomButton(1)->position().y, 605);
    // Each button sits its upper neighbour's height plus a gap of 5 lower. If button 1 is 80 high,
    // button 2 stands at 605 - 80 - 5 = 520.
    for (int m = 2; m <= 7; ++m)
        EXPECT_FLOAT_EQ(c->roomButton(m)->position().y,
                        c->roomButton(m - 1)->position().y - c->roomButton(m - 1)->content_size().h - 5);
    EXPECT_GE(c->roomButton(7)->bounds().y, 0);
    EXPECT_GE(c->roomThumb(1, 5)->bounds().y, 0);

    struct Step {
        int tap, shown;
        bool sound;
    };
    // The shown category ignores its button; a button during its 0.15 s lock is ignored.
    for (const Step& s : {Step{1, 1, false}, Step{4, 4, true}, Step{7, 7, true}, Step{6, 6, true}, Step{2, 2, true}}) {
        SCOPED_TRACE(s.tap);
        h.audio().clear_events();
        h.tap(c->roomButton(s.tap)->position());
        // The category number changes with the tap itself; pictures and thumb scales are read only
        // after the 0.2 s wait.
        EXPECT_EQ(c->RoomMenuNo, s.shown);
        EXPECT_EQ(h.effect_count("tap.mp3"), s.sound ? 1 : 0);
        h.advance(0.2);
        for (int m = 1; m <= 7; ++m) {
            // With category 7 shown, button 6 must look unselected while its thumbs are still at
            // full size, so the button and thumb checks use different conditions.
            const bool on = m == s.shown;
            EXPECT_TRUE(shows(c->roomButton(m), on ? "MToy_Button_Select.png" : "MToy_Button.png")) << m;
            EXPECT_TRUE(shows(c->roomIcon(m), NumberedName(on ? "Rood_Dec_Icon_Select%d.png" : "Rood_Dec_Icon_%d.png", m)))
                << m;
            // Categories 6 and 7 share their thumbs.
            const bool grown = m == s.shown || (m >= 6 && s.shown >= 6);
            for (int t = 1; t <= 5; ++t) {
                EXPECT_FLOAT_EQ(c->roomThumb(m, t)->scale(), grown ? 1 : 0) << m << " " << t;
            }
        }
    }

    // A chosen button ignores taps for 0.15 s: 3, then 1 at once, then 3 again inside its lock.
    h.tap(c->roomButton(3)->position());
    // The lock belongs to a single button: 1 is accepted right after 3, while 3 itself is refused.
    // The taps must follow without a wait, or the 0.15 s would run out before the third one.
    h.tap(c->roomButton(1)->position());
    EXPECT_EQ(c->RoomMenuNo, 1);
    h.tap(c->roomButton(3)->position());
    EXPECT_EQ(c->RoomMenuNo, 1) << "button 3 is still locked";
    h.advance(0.1);
    h.tap(c->roomButton(3)->position());
    EXPECT_EQ(c->RoomMenuNo, 3);
}

TEST_F(CradleTest, ThumbsChangeTheirRoomItemWithABurst) {
    struct Case {
        int cat;
        const char* picture;  // for thumb 3
    };
    for (const Case& k : {Case{1, "Room_dec_Wall3.png"}, Case{2, "Room_dec_Floor3.png"},
                          Case{3, "Room_dec_Carpet3.png"}, Case{4, "Room_dec_Lamp3.png"},
                          Case{5, "Room_dec_Demoration3.png"}, Case{6, "Room_dec_Jhumer3.png"},
                          Case{7, "Room_dec_Jhumer3.png"}}) {
        SCOPED_TRACE(k.cat);
        GameHarness g;
        g.open_level(7);
        auto* s = g.screen<Cardle_Decoration>();
        buildCradle(g, 1);
        buildCradle(g, 2);
        decorateBoth(g);
        ASSERT_EQ(s->RoomPanel->position(), (Vec2{0, 0}));
        // Category 1 is shown from the start and its button would ignore the tap.
        if (k.cat != 1) {
            g.tap(s->roomButton(k.cat)->position());
            g.advance(0.3);
        }
        Sprite* item = s->roomItem(k.cat);
        // The wall's burst is a child of the wall, the others are children of the screen, so the
        // search has to start from the right parent.
        Node* parent = k.cat == 1 ? static_cast<Node*>(s->Wall) : s;
        // The parent may already hold bursts, so the test checks for one more rather than for
        // exactly one.
        const std::size_t before = bursts(parent).size();
        g.audio().clear_events();
        g.tap(s->roomThumb(k.cat, 3)->position());
        EXPECT_EQ(g.effect_count("tap.mp3"), 1);
        EXPECT_EQ(g.effect_count("done.mp3"), 1);
        EXPECT_TRUE(shows(item, k.picture));
        EXPECT_TRUE(item->visible());
        // Task flags count from 0: category 7 is flag 6. The loop after this checks that no other
        // category was marked.
        EXPECT_TRUE(s->roomTasks().IsDone(k.cat - 1));
        for (int o = 1; o <= 7; ++o)
            if (o != k.cat) {
                EXPECT_FALSE(s->roomTasks().IsDone(o - 1)) << o;
            }

        const auto b = bursts(parent);
        ASSERT_EQ(b.size(), before + 1);
        const Size size = item->content_size();
        const Vec2 at = item->position();
        // The wall's burst is in the wall's own coordinates, hence half its size. The floor's is
        // 60 above half its height: at y 100 and height 200 that is 100 + 100 + 60 = 260. Carpet
        // and lamp use the item's position, and the last three go half a height below it.
        const Vec2 want = k.cat == 1   ? Vec2{size.w / 2, size.h / 2}
                          : k.cat == 2 ? Vec2{at.x, at.y + size.h / 2 + 60}
                          : k.cat <= 4 ? at
                                       : Vec2{at.x, at.y - size.h / 2};
        EXPECT_EQ(b.back()->position(), want);
        EXPECT_EQ(b.back()->z(), 10);

        // The thumb squeezes for 0.2 s and ignores taps meanwhile.
        EXPECT_LT(s->roomThumb(k.cat, 3)->scale(), 1);
        // Tapped again with no wait, so the squeeze is still running and the count of done.mp3
        // must stay at 1.
        g.tap(s->roomThumb(k.cat, 3)->position());
        EXPECT_EQ(g.effect_count("done.mp3"), 1);
        g.advance(0.2);
        EXPECT_FLOAT_EQ(s->roomThumb(k.cat, 3)->scale(), 1);
    }
}

TEST_F(CradleTest, EachMobileDropsInOnceAndOnlyItsOwn) {
    open();
    bringPanel();
    tapCategory(6);
    h.tap(c->roomThumb(6, 2)->position());
    // Halfway through the 0.3 s the eased drop stands at 0.5^5.
    const double start = h.time() - h.dt();
    while (h.time() - start < 0.15 - 1e-9) h.step();
    // 0.5^5 is 0.03125; a drop without easing would stand at 0.5 here, so this checks the curve as
    // well as the duration.
    EXPECT_NEAR(c->Jhumer1->scale_y(), 0.03125f, 0.01f);
    h.advance(0.2);
    EXPECT_FLOAT_EQ(c->Jhumer1->scale_y(), 1);
    EXPECT_FLOAT_EQ(c->Jhumer1->scale_x(), 1);
    EXPECT_TRUE(c->Jhumer1_Pool->visible());
    EXPECT_FLOAT_EQ(c->Jhumer2->scale_y(), 0);
    EXPECT_FALSE(c->Jhumer2_Pool->visible());

    // Category 7 shows the same thumb nodes and changes mobile 2 only.
    tapCategory(7);
    // The very same node serves both categories, so the current category, not the thumb, decides
    // which mobile changes.
    EXPECT_EQ(c->roomThumb(7, 4), c->roomThumb(6, 4));
    tapThumb(7, 4);
    EXPECT_TRUE(shows(c->Jhumer2, "Room_dec_Jhumer4.png"));
    EXPECT_TRUE(shows(c->Jhumer1, "Room_dec_Jhumer2.png"));
    EXPECT_TRUE(c->Jhumer2_Pool->visible());
    EXPECT_TRUE(c->roomTasks().IsDone(6));
    EXPECT_TRUE(c->roomTasks().IsDone(5));

    // A second choice changes the picture without dropping in again.
    tapCategory(6);
    // Tapped directly, since the 0.35 s wait in tapThumb would let a repeated drop finish unseen.
    h.tap(c->roomThumb(6, 5)->position());
    EXPECT_FLOAT_EQ(c->Jhumer1->scale_y(), 1);
    EXPECT_TRUE(shows(c->Jhumer1, "Room_dec_Jhumer5.png"));
}

TEST_F(CradleTest, TheSeventhCategoryOpensTheSettingsPanelOnce) {
    open();
    bringPanel();
    // Five thumbs of one category set one flag only.
    for (int t = 1; t <= 5; ++t) tapThumb(1, t);
    EXPECT_TRUE(c->roomTasks().IsDone(0));
    for (int o = 2; o <= 7; ++o) EXPECT_FALSE(c->roomTasks().IsDone(o - 1));
    for (int m = 2; m <= 6; ++m) {
        tapCategory(m);
        tapThumb(m, 1);
    }
    // Six of the seven flags are set here, which must not be enough to open the panel.
    EXPECT_FALSE(c->roomTasks().Latched());
    EXPECT_EQ(c->Panel->Panel_Open, 0);
    tapCategory(7);
    tapThumb(7, 2);
    EXPECT_TRUE(c->roomTasks().Latched());
    EXPECT_EQ(c->Panel->Panel_Open, 1);
    MenuItem* level = c->Panel->button(Setting_panel::kLevel);
    h.advance(2);
    // The number of actions on the level button, taken after 2 s, is the baseline; it must be
    // unchanged after the later choices.
    const int pulses = level->running_actions();
    // Later choices change the room but do not call the panel again.
    tapThumb(7, 3);
    tapCategory(1);
    tapThumb(1, 2);
    EXPECT_EQ(level->running_actions(), pulses);
    EXPECT_TRUE(shows(c->Wall, "Room_dec_Wall2.png"));
}

TEST_F(CradleTest, PlaysThroughFromTheMapAndBackLeavesAtAnyMoment) {
    // The rounds leave during a drag (0), with both cradles built (1), after four categories (2)
    // and after all seven (3). Each has its own harness because leaving ends the level.
    for (int leaveAt = 0; leaveAt <= 3; ++leaveAt) {
        SCOPED_TRACE(leaveAt);
        GameHarness g;
        g.open_level(7);
        auto* s = g.screen<Cardle_Decoration>();
        ASSERT_NE(s, nullptr);
        if (leaveAt == 0) {
            // In the middle of a drag.
            g.tap(kCradle2);
            g.advance(0.35);
            // This finger is never lifted, so Back has to work while a part is still being
            // carried.
            const int f = g.touch_down(kThumbs[0]);
            g.step();
            g.touch_move(f, {500, 500});
            g.step();
            ExpectBackLeavesForTheMap(g, 1);
            continue;
        }
        buildCradle(g, 1);
        buildCradle(g, 2);
        EXPECT_EQ(s->Cradle1_Front->opacity(), 254);
        EXPECT_EQ(s->Cradle2_Front->opacity(), 254);
        if (leaveAt == 1) {
            ExpectBackLeavesForTheMap(g, 2.5);
            continue;
        }
        decorateBoth(g);
        ASSERT_EQ(s->RoomPanel->position(), (Vec2{0, 0}));
        for (int m = 1; m <= 7; ++m) {
            if (m != 1) {
                g.tap(s->roomButton(m)->position());
                g.advance(0.3);
            }
            // Categories 1 to 5 use the thumb with their own number and 6 and 7 use thumb 1, so
            // the round touches different thumbs: category 4 takes thumb 4, category 7 takes thumb
            // 1.
            g.tap(s->roomThumb(m, m <= 5 ? m : 1)->position());
            g.advance(0.3);
            // Stops with flags 0 to 3 set, so Back is tried on a partly decorated room.
            if (leaveAt == 2 && m == 4) break;
        }
        if (leaveAt == 2) {
            ExpectBackLeavesForTheMap(g, 1);
            continue;
        }
        EXPECT_EQ(s->Panel->Panel_Open, 1);
        EXPECT_TRUE(s->roomTasks().Latched());
        ExpectBackLeavesForTheMap(g, 1);
    }
}

}  // namespace
