// The fruit-cutting scene, reached from the one-baby feeding scene's fruit thumbs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "food_fixture.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "shell/GameFlags.h"

using namespace stage;

namespace {

// Checks the fruit-cutting scene as a player meets it: a fruit thumb pushes it over the feeding
// scene, the knife is dragged through the points of each line in order, and the finished fruit
// pops back to the plate. A table holds the expected points for each fruit, and one test walks
// them all while following the pictures, colours and sounds. The others break off midway by a
// lift, a cancel or Back. Timing counts throughout, because the scene leaves by itself 0.6 s after
// the last line.
std::string stagePicture(int fruit, int stage) {
    char name[48];
    std::snprintf(name, sizeof name, "Eat_Fruit_%d_cut_%d.png", fruit, stage);
    return name;
}

// Outer index n - 1 holds line n, since the scene counts lines from 1. The inner points are in the
// order the knife must pass them.
struct FruitCase {
    int fruit;
    std::vector<std::vector<Vec2>> lines;
};

// Lists points from the top down with both ends included: from 540 to 490 by 25 gives 540, 515 and
// 490. The step must be positive and divide the distance exactly, or the lower end is missed.
std::vector<Vec2> column(float x, float from, float to, float step) {
    std::vector<Vec2> out;
    for (float y = from; y >= to; y -= step) out.push_back({x, y});
    return out;
}

const std::vector<FruitCase>& fruitCases() {
    // Upright lines come from column; slanted ones are written out, moving 10 sideways for each
    // step down.
    static const std::vector<FruitCase> cases = {
        {1, {column(309.5f, 540, 490, 25), column(361.5f, 540, 490, 25), column(421.5f, 530, 480, 25)}},
        {2, {column(379, 609, 453, 26), column(435, 609, 453, 26), column(334, 609, 453, 26)}},
        {3,
         {column(357, 570, 462, 27),
          {{412, 565}, {402, 538}, {392, 511}, {382, 484}, {372, 457}},
          {{326, 552}, {336, 525}, {346, 498}, {356, 471}, {366, 444}}}},
        {4,
         {column(379, 572, 432, 28),
          {{430, 562}, {420, 534}, {410, 506}, {400, 478}, {390, 450}},
          {{346, 558}, {356, 530}, {366, 502}, {376, 474}, {386, 446}}}},
        {5, {column(380, 568, 464, 26)}},
    };
    return cases;
}

using FruitCutTest = FoodScene;

TEST_F(FruitCutTest, EachFruitIsCutAlongItsLinesInOrderAndThePiecesReachThePlate) {
    for (const FruitCase& c : fruitCases()) {
        SCOPED_TRACE("fruit " + std::to_string(c.fruit));
        // A fresh build for each fruit also restarts the sound counts, which is why knife_cut can
        // be compared with n alone.
        build({5});
        Fruit_Cut* cut = toCut(c.fruit);
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(h.scene_count(), 2u) << "pushed over the feeding scene";
        EXPECT_EQ(Eat_Fruit_No, c.fruit);
        EXPECT_TRUE(shows(cut->Fruit, stagePicture(c.fruit, 1)));
        EXPECT_EQ(cut->Fruit->position(), (Vec2{384, c.fruit == 2 ? 532.0f : 512.0f}));
        ASSERT_EQ(cut->LineCount, int(c.lines.size()));
        for (int n = 1; n <= Fruit_Cut::kMaxLines; ++n) {
            const auto& points = cut->line(n);
            // Numbers past LineCount must still be valid to ask for and give an empty list.
            if (n > cut->LineCount) {
                EXPECT_TRUE(points.empty()) << n;
                continue;
            }
            // The sizes are asserted first, so the index in the loop below stays inside the
            // expected list.
            ASSERT_EQ(points.size(), c.lines[std::size_t(n - 1)].size()) << "line " << n;
            for (std::size_t i = 0; i < points.size(); ++i) {
                EXPECT_EQ(points[i]->position(), c.lines[std::size_t(n - 1)][i]) << "line " << n << " point " << i;
                EXPECT_FLOAT_EQ(points[i]->scale_x(), 0.5f);
                EXPECT_FALSE(points[i]->visible());
            }
        }

        // This one touch cuts every line; the finger is not lifted between lines.
        const int finger = h.touch_down(at(cut->Knife));
        h.step();
        EXPECT_TRUE(cut->isKnifeHeld);
        EXPECT_FALSE(cut->Knife->visible());
        for (Sprite* p : cut->line(1)) {
            EXPECT_TRUE(p->visible());
            EXPECT_EQ(p->color(), (Rgb{255, 255, 255})) << "line 1 shows untinted";
        }
        for (int n = 1; n <= cut->LineCount; ++n) {
            // The pointers are copied, so the checks after the last point still look at line n,
            // whatever the scene does with its own list.
            const std::vector<Sprite*> points = cut->line(n);
            if (n > 1) {
                EXPECT_EQ(points.front()->color(), (Rgb{0, 255, 0})) << "a later line starts green";
            }
            for (std::size_t i = 0; i < points.size(); ++i) {
                h.touch_move(finger, fingerFor(points[i]));
                h.step();
                EXPECT_EQ(points[i]->color(), (Rgb{255, 0, 0}));
                // Left out for the last point, because passing it ends the line, and on the last
                // line the knife is put away as well. Elsewhere the knife sits at a fixed offset:
                // point (380, 568) puts it at (460, 468).
                if (i + 1 < points.size()) {
                    EXPECT_TRUE(cut->isCutting);
                    EXPECT_EQ(cut->KnifeUse->position(), (points[i]->position() + Vec2{80, -100}));
                }
            }
            EXPECT_EQ(cut->LineNo, n + 1);
            EXPECT_EQ(plays("knife_cut.mp3"), n);
            // Picture 1 is the whole fruit, so each line moves one picture on: fruit 1 with three
            // lines ends at picture 4, fruit 5 with one line at picture 2.
            EXPECT_TRUE(shows(cut->Fruit, stagePicture(c.fruit, n + 1)));
            for (Sprite* p : points) EXPECT_FALSE(p->visible());
        }
        // The knife is shown again, but 254 marks it as used, so it cannot be taken a second time.
        EXPECT_EQ(cut->Knife->opacity(), 254);
        EXPECT_TRUE(cut->Knife->visible());
        EXPECT_EQ(cut->KnifeUse->position(), (Vec2{-500, 450}));
        EXPECT_FALSE(cut->isKnifeHeld);
        EXPECT_EQ(plays("object_tap_sparkle.mp3"), 1);
        h.touch_up(finger);

        // The pop 0.6 s after the last line; the pieces 0.05 s after the pop, not before.
        h.step(34);
        EXPECT_EQ(h.scene_count(), 2u);
        h.step();
        ASSERT_EQ(h.scene_count(), 1u);
        ASSERT_EQ(h.screen<Food_View>(), food);
        EXPECT_EQ(food->FruitA, nullptr);
        // Three steps make the 0.05 s, so the pieces must still be missing after two.
        h.step(2);
        EXPECT_EQ(food->FruitA, nullptr);
        h.step();
        ASSERT_NE(food->FruitA, nullptr);
        EXPECT_TRUE(shows(food->FruitA, "Eat_Fruit_" + std::to_string(c.fruit) + "_cut_Thumb.png"));
        EXPECT_TRUE(food->SmallPlate->visible());
    }
}

TEST_F(FruitCutTest, ALiftMidLineKeepsTheProgressAndALiftBeforeTheFirstPointPutsTheKnifeBack) {
    build({5});
    Fruit_Cut* cut = toCut(1);
    ASSERT_NE(cut, nullptr);
    const std::vector<Sprite*> line1 = cut->line(1);

    // Lifted before any point: the knife goes back and the points hide; taken again, they show again.
    int f = h.touch_down(at(cut->Knife));
    h.step();
    // Clear of every point, so the knife is held but no cut has begun.
    h.touch_move(f, {100, 900});
    h.step();
    h.touch_up(f);
    h.step();
    EXPECT_FALSE(cut->isKnifeHeld);
    EXPECT_TRUE(cut->Knife->visible());
    // A knife put back early is parked at a different place from one that has finished its work,
    // which goes to (-500, 450).
    EXPECT_EQ(cut->KnifeUse->position(), (Vec2{-400, -500}));
    for (Sprite* p : line1) EXPECT_FALSE(p->visible());
    f = h.touch_down(at(cut->Knife));
    h.step();
    for (Sprite* p : line1) EXPECT_TRUE(p->visible());

    // Lifted after the first point: the knife stays on the line, and a touch anywhere goes on with it.
    h.touch_move(f, fingerFor(line1[0]));
    h.step();
    const Vec2 knifeAt = cut->KnifeUse->position();
    h.touch_up(f);
    h.step();
    EXPECT_TRUE(cut->isKnifeHeld);
    EXPECT_TRUE(cut->isCutting);
    EXPECT_EQ(cut->KnifeUse->position(), knifeAt);
    for (Sprite* p : line1) EXPECT_TRUE(p->visible());
    // No need to touch the knife again: it is still held from before the lift, so a touch far from
    // it resumes the line.
    f = h.touch_down({100, 900});
    h.step();
    // A point out of order is not passed.
    h.touch_move(f, fingerFor(line1[2]));
    h.step();
    // PointNo counts the points passed so far, so jumping from the first to the third leaves it at
    // 1.
    EXPECT_EQ(cut->PointNo, 1);
    h.touch_move(f, fingerFor(line1[1]));
    h.step();
    h.touch_move(f, fingerFor(line1[2]));
    h.step();
    EXPECT_EQ(cut->LineNo, 2);
    EXPECT_EQ(plays("knife_cut.mp3"), 1);
}

TEST_F(FruitCutTest, ACancelledTouchPutsAKnifeNotYetOnALineBack) {
    build({5});
    Fruit_Cut* cut = toCut(5);
    ASSERT_NE(cut, nullptr);
    int f = h.touch_down(at(cut->Knife));
    h.step();
    // With no point passed yet, a cancel acts like an early lift: the knife returns and the points
    // hide.
    h.touch_cancel(f);
    h.step();
    EXPECT_FALSE(cut->isKnifeHeld);
    EXPECT_TRUE(cut->Knife->visible());
    for (Sprite* p : cut->line(1)) EXPECT_FALSE(p->visible());

    // Cancelled while cutting: nothing changes, as for a lift.
    f = h.touch_down(at(cut->Knife));
    h.step();
    h.touch_move(f, fingerFor(cut->line(1)[0]));
    h.step();
    h.touch_cancel(f);
    h.step();
    EXPECT_TRUE(cut->isKnifeHeld);
    EXPECT_EQ(cut->PointNo, 1);
    EXPECT_EQ(plays("tap.mp3"), 3) << "the thumb, the knife twice and nothing from the cancels";
}

TEST_F(FruitCutTest, TheUsedKnifeCannotBeTakenAgain) {
    build({5});
    Fruit_Cut* cut = toCut(5);
    ASSERT_NE(cut, nullptr);
    cutAll(cut);
    h.step();
    // The count is taken after the cutting, so only a sound from the tap on the used knife could
    // change it.
    const int taps = plays("tap.mp3");
    h.tap(at(cut->Knife));
    EXPECT_EQ(plays("tap.mp3"), taps);
    EXPECT_FALSE(cut->isKnifeHeld);
    EXPECT_FALSE(cut->line(1).front()->visible());
}

TEST_F(FruitCutTest, AFruitNumberOutOfRangeHasNoLinesAndOnlyBackLeaves) {
    build({5});
    // Set before the scene is created and pushed by hand, because the thumbs offer only valid
    // fruits.
    Eat_Fruit_No = 9;
    director().push(Fruit_Cut::createScene());
    h.step(2);
    Fruit_Cut* cut = h.screen<Fruit_Cut>();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->LineCount, 0);
    const int f = h.touch_down(at(cut->Knife));
    h.step();
    h.touch_move(f, {380, 500});
    h.step();
    h.touch_up(f);
    // Longer than the 0.6 s a finished fruit waits before leaving, which shows that having no
    // lines does not count as having cut them all.
    h.advance(1);
    EXPECT_EQ(h.screen<Fruit_Cut>(), cut);
    ExpectBackFadesToTheMap(h, 0.5, 0.5);
}

// Back leaves for the map, not for the feeding scene below: no paused scene is left under the map.
TEST_F(FruitCutTest, BackLeavesEveryScene) {
    struct Case {
        const char* when;
        double after;  // seconds after the moment
        bool lastLine;
    };
    // At 0.55 s the pop due at 0.6 s is still pending, so it falls due while Back is already
    // leaving; the map must be reached all the same.
    for (const Case& c : {Case{"while cutting", 0, false}, Case{"just before the pop", 0.55, true},
                          Case{"at once after the last line", 0.0, true}}) {
        SCOPED_TRACE(c.when);
        build({5});
        Fruit_Cut* cut = toCut(2);
        ASSERT_NE(cut, nullptr);
        if (c.lastLine) {
            cutAll(cut);
            h.step();
        } else {
            const int f = h.touch_down(at(cut->Knife));
            h.step();
            // One point is enough to be in the middle of a cut, with the knife on the line and the
            // feeding scene paused below.
            h.touch_move(f, fingerFor(cut->line(1)[0]));
            h.step();
        }
        h.advance(c.after);
        ExpectBackFadesToTheMap(h, 0.5, 0.5);
    }
}

TEST_F(FruitCutTest, BackJustAfterAFruitTapReachesTheMapOnce) {
    build({5});
    take(5);
    h.tap(at(food->fruitThumb(3)));
    // Elsewhere 0.3 s is allowed for the cutting scene to open after a fruit tap, so at 0.1 s Back
    // competes with that change of scene.
    h.advance(0.1);
    ExpectBackFadesToTheMap(h, 0.5, 0.5);
}

}  // namespace
