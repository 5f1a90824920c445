// The one-baby feeding scene, built directly: wishes, table thumbs, side panel, meals, the wipe and Back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "food_fixture.h"
#include "level_checks.h"
#include "shell/GameFlags.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

// Drives the one-baby feeding scene with simulated touches and time, then checks its fields,
// sprites and played sounds. The list given to build holds the wishes in the order they are drawn.
// Wish 1, the wipe, is not listed, because milk or cake brings it in between: build({2, 5}) goes
// 2, 1, 5. The helpers take a thumb, carry food to the mouth and lift, and the tests advance the
// clock between touches. Those waits matter, since a meal can lock the scene and the next wish
// comes only after a delay.
constexpr Vec2 kMouth{383, 577.5f};
constexpr Vec2 kBottleOnTable{502, 456};
// Far enough from the mouth that food lifted here counts as not eaten and goes back to its place.
constexpr Vec2 kAway{600, 900};

class FoodViewTest : public FoodScene {
protected:
    // Reads the opacity of a named slot on the baby's skeleton: 0 is hidden, 1 is fully shown.
    float dirt(const char* slot) { return mHelper::GetItemOpacity(food->Baby, slot); }

    // The bottle on the table, as the milk popup leaves it.
    void bottleOnTable() {
        // Sets the state by hand, so a test needs no pass through the milk popup before the bottle
        // can be carried.
        food->MilkBottle->set_position(kBottleOnTable);
        food->MilkBottle->set_visible(true);
    }

    // Carries the bottle to the mouth (its tip, 120 above the finger, meets the marker) and lifts.
    void drinkMilk() {
        bottleOnTable();
        // The finger stops at (383, 457.5), and 120 above it is 577.5, the height of kMouth.
        // Aiming the finger itself at the mouth would put the tip 120 too high.
        const int f = carry(kBottleOnTable, kMouth - Vec2{0, 120});
        h.touch_up(f);
        h.step();
    }

    // Chooses cookie kind k in the open panel and lets the trail land.
    void chooseCookie(int k) {
        h.tap(at(food->cookieThumb(k)));
        // Callers read CookieA and CookieB straight after this, so the wait belongs in the helper.
        h.advance(0.35);
    }

    // Carries plate piece `s` to the mouth (the carried sprite is centred on the finger).
    void feed(Sprite* s) {
        // The start point is read from the sprite itself, so the piece must be lying on the plate
        // when this is called.
        const int f = carry(at(s), kMouth);
        h.touch_up(f);
        h.step();
    }
};

TEST_F(FoodViewTest, SetUpWishesForFoodNeverAWipeAndBuildsThePanelItNeverOpens) {
    for (int w : {2, 6}) {
        SCOPED_TRACE(w);
        build({w});
        EXPECT_EQ(food->WishNo, w);
        EXPECT_TRUE(shows(food->WishPicture, "Think_Thumb_" + std::to_string(w) + ".png"));
        EXPECT_EQ(food->Bubble->tag(), 0);
        // Opacity 254 looks the same as 255 but marks a thumb as not ready. The wipe thumb starts
        // that way because there is no dirt yet.
        EXPECT_EQ(food->thumb(1)->opacity(), 254);
        for (int k = 2; k <= 6; ++k) EXPECT_EQ(food->thumb(k)->opacity(), 255);
        ASSERT_NE(food->Panel, nullptr);
        EXPECT_EQ(food->Panel->z(), 15);
        EXPECT_EQ(food->Panel, h.panel());
        EXPECT_EQ(food->MilkPopup->z(), 20);
        EXPECT_EQ(food->CakePopup->z(), 25);
        // A popup at scale 0 is closed, though it already exists with its place in the z order.
        EXPECT_FLOAT_EQ(food->MilkPopup->scale_x(), 0);
        for (const char* slot : {"Dirt_Cake", "Dirt_Milk", "Dress_3", "Rattle_5", "Shoes_2_Left"})
            EXPECT_EQ(dirt(slot), 0) << slot;
        // A slot that must show guards against a helper that would report 0 for any name.
        EXPECT_EQ(dirt("Face"), 1) << "no face slot is hidden";
        h.advance(0.4);
        EXPECT_FLOAT_EQ(food->Bubble->scale_x(), 1);
    }
}

// Wish k is answered through thumb k only, while that thumb is shown and ready.
TEST_F(FoodViewTest, AThumbIsTakenOnlyWhenItIsTheWishShownAndReady) {
    struct Case {
        int wish, thumb;
        uint8_t opacity;
        bool visible, taken;
    };
    // The rows change one condition at a time: a ready thumb for its own wish is taken, while
    // another wish, opacity 254 or a hidden thumb each block it.
    const Case cases[] = {
        {3, 3, 255, true, true},  {5, 5, 255, true, true},   {3, 5, 255, true, false},
        {3, 3, 254, true, false}, {3, 3, 255, false, false}, {6, 6, 255, true, true},
        {2, 3, 255, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wish " + std::to_string(c.wish) + " thumb " + std::to_string(c.thumb));
        build({c.wish});
        // Set after build, which prepares the thumbs afresh and would otherwise overwrite the
        // values of the case.
        food->thumb(c.thumb)->set_opacity(c.opacity);
        food->thumb(c.thumb)->set_visible(c.visible);
        take(c.thumb);
        EXPECT_EQ(plays("tap.mp3"), c.taken ? 1 : 0);
        if (c.thumb == 3 || c.thumb == 5) {
            // The side panel rests at x -220 and slides to 68 when opened. Only thumbs 3 and 5
            // open it, so the other rows are judged by the tap sound alone.
            EXPECT_EQ(food->SidePanel->position().x, c.taken ? 68 : -220);
            EXPECT_EQ(food->thumb(c.thumb)->opacity(), c.taken ? 254 : c.opacity);
        }
    }
}

TEST_F(FoodViewTest, TheSixthThumbDrawsANewWishAtOnceAndNothingElse) {
    build({6, 3});
    // Lets the first bubble reach full scale. Without this wait a scale under 0.5 below could be
    // left over from the first pop instead of proving a second one.
    h.advance(0.4);
    take(6);
    EXPECT_EQ(food->WishNo, 3);
    EXPECT_TRUE(shows(food->WishPicture, "Think_Thumb_3.png"));
    EXPECT_LT(food->Bubble->scale_x(), 0.5f) << "the bubble pops in again";
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    EXPECT_EQ(food->SidePanel->position().x, -220);
    EXPECT_EQ(plays("tap.mp3"), 1);
    EXPECT_FALSE(food->Background->is_busy());
}

TEST_F(FoodViewTest, TheSameCookieKindIsIgnoredAndAnotherKindReplacesBothCookies) {
    build({3});
    take(3);
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(food->cookieThumb(k)->scale_x(), 1);
    chooseCookie(2);
    ASSERT_NE(food->CookieA, nullptr);
    EXPECT_EQ(food->CookieNo, 2);
    EXPECT_TRUE(shows(food->CookieA, "Cokkies_Thumb_2.png"));
    // The pair lies 37 either side of x 531.5, at 494.5 and 568.5.
    EXPECT_EQ(at(food->CookieA), (Vec2{531.5f - 37, 453}));
    EXPECT_EQ(at(food->CookieB), (Vec2{531.5f + 37, 453}));
    EXPECT_TRUE(food->SmallPlate->visible());

    // Keeps the pointer to tell an ignored choice, where the sprite stays, from a replacement by
    // an equal picture.
    Sprite* a = food->CookieA;
    const int taps = plays("tap.mp3");
    chooseCookie(2);
    EXPECT_EQ(food->CookieA, a);
    EXPECT_EQ(plays("tap.mp3"), taps);

    chooseCookie(4);
    // Only the pointer is compared here; nothing is read through the old one after the kind has
    // changed.
    EXPECT_NE(food->CookieA, a);
    EXPECT_EQ(food->CookieNo, 4);
    EXPECT_TRUE(shows(food->CookieA, "Cokkies_Thumb_4.png"));
    EXPECT_TRUE(shows(food->CookieB, "Cokkies_Thumb_4.png"));
}

TEST_F(FoodViewTest, FoodLetGoOffTheMouthGoesBackToThePlateWithTheBitesKept) {
    build({3});
    take(3);
    chooseCookie(1);
    Sprite* a = food->CookieA;
    int f = carry(at(a), kAway);
    EXPECT_FALSE(a->visible());
    // Tag 5 marks a plate piece as being carried while CookieUse stands in for it under the
    // finger; 0 means it lies on the plate.
    EXPECT_EQ(a->tag(), 5);
    EXPECT_EQ(food->DragNo, Food_View::kCookie);
    EXPECT_TRUE(shows(food->CookieUse, "Cokkies_Use_1.png"));
    h.touch_up(f);
    h.step();
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(a->tag(), 0);
    // The carried sprite is parked off the screen when idle, not hidden, so its position tells
    // whether it is in use.
    EXPECT_EQ(food->CookieUse->position(), (Vec2{-500, -500}));
    EXPECT_EQ(food->CookieBites, 0);

    // The plate cake and the bottle go back to their places too.
    build({4});
    food->PlateCake->set_visible(true);
    f = carry(at(food->PlateCake), kAway);
    EXPECT_EQ(food->DragNo, Food_View::kCakeDrag);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(food->PlateCake->position(), (Vec2{546.5f, 463}));
    bottleOnTable();
    // The current wish is 4, yet the bottle can still be picked up: once it stands on the table,
    // its drag does not depend on wish 2.
    f = carry(kBottleOnTable, kAway);
    EXPECT_EQ(food->DragNo, Food_View::kBottle);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(food->MilkBottle->position(), kBottleOnTable);
    EXPECT_EQ(food->DragNo, Food_View::kNone);
}

TEST_F(FoodViewTest, MilkDirtsTheFaceOver265SecondsAndTheWipeTakes98Steps) {
    build({2, 5});
    drinkMilk();
    EXPECT_TRUE(h.audio().played("drinkmilk.mp3"));
    EXPECT_EQ(food->DirtKind, 1);
    // The wish number changes to 1 at once, but the bubble's picture and the wipe thumb follow
    // only when the drinking is over. Until then tag 5 on the bubble marks the wait.
    EXPECT_EQ(food->WishNo, 1);
    EXPECT_EQ(food->Bubble->tag(), 5);
    EXPECT_FALSE(food->MilkBottle->visible());
    EXPECT_EQ(food->MilkBottle->position(), (Vec2{312.5f, 560.5f}));
    EXPECT_TRUE(shows(food->MilkBottle, "Baby_care_Thumb_6.png"));
    EXPECT_EQ(food->thumb(1)->opacity(), 254);

    // Five rises of 0.2, 0.53 s apart; the lock holds 2.87 s.
    double drunk = 0;
    // Timing starts from the sound of the drink, since drinkMilk has already run further steps by
    // the time it returns. The loop keeps the last match.
    for (const auto& e : h.audio().events())
        if (e.file == "drinkmilk.mp3") drunk = e.time;
    // Steps to a time counted from the drink. The small tolerance stops rounding in the summed
    // clock from costing one extra step.
    auto until = [&](double t) {
        while (h.time() < drunk + t - 1e-9) h.step();
    };
    // The rises fall at 0.53, 1.06, 1.59, 2.12 and 2.65 s, so 0.5 is just before the first, 0.55
    // just after it and 2.66 just after the last.
    until(0.5);
    EXPECT_FLOAT_EQ(dirt("Dirt_Milk"), 0);
    until(0.55);
    EXPECT_FLOAT_EQ(dirt("Dirt_Milk"), 0.2f);
    until(2.66);
    EXPECT_NEAR(dirt("Dirt_Milk"), 1.0f, 1e-5);
    EXPECT_TRUE(food->Background->is_busy());
    // At 2.71 s the wipe can be asked for, though the lock lasts until 2.87 s; the 0.3 s added
    // further down reaches 3.01 s and passes it.
    h.advance(0.05);
    EXPECT_EQ(food->WishNo, 1);
    EXPECT_TRUE(shows(food->WishPicture, "Think_Thumb_1.png"));
    EXPECT_EQ(food->thumb(1)->opacity(), 255);
    EXPECT_EQ(food->Bubble->tag(), 0);
    EXPECT_EQ(plays("object_tap_sparkle.mp3"), 1);
    h.advance(0.3);
    EXPECT_FALSE(food->Background->is_busy());

    // A bottle already drunk is not there to take.
    h.tap(food->MilkBottle->position());
    EXPECT_EQ(food->DragNo, Food_View::kNone);

    EXPECT_EQ(wipe(), 98);
    EXPECT_EQ(dirt("Dirt_Milk"), 0);
    EXPECT_EQ(food->WishNo, 5);
    EXPECT_EQ(food->thumb(1)->opacity(), 254);
}

TEST_F(FoodViewTest, LiftingTheTissueKeepsTheDirtReached) {
    build({2, 5});
    drinkMilk();
    // Longer than the 2.87 s lock, so the dirt is complete and the wipe thumb is ready to be
    // taken.
    h.advance(3.5);
    const int f = carry(at(food->thumb(1)), kMouth, 4);
    for (int i = 0; i < 9; ++i) {
        // The target shifts by 1 from move to move, so the tissue keeps rubbing without leaving
        // the mouth.
        h.touch_move(f, kMouth + Vec2{float(i % 2), 0});
        h.step();
    }
    EXPECT_TRUE(h.audio().playing().size() >= 1);
    h.touch_up(f);
    h.step();
    // The dirt started at 1, so this short rub took off 0.1. Lifting neither restores it nor ends
    // the wipe, and the wish stays at 1.
    EXPECT_NEAR(dirt("Dirt_Milk"), 0.9f, 1e-4);
    EXPECT_EQ(food->WishNo, 1);
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "babycleaning.mp3");
}

// Fault: the cleaning sound started again after the wipe was done and then played for good.
TEST_F(FoodViewTest, AFinishedWipeLeavesNoCleaningSoundBehind) {
    build({2, 3});
    drinkMilk();
    h.advance(3.5);
    const int f = carry(at(food->thumb(1)), kMouth + Vec2{30, 0}, 4);
    // The finished wipe itself ends the drag while the finger is still down, and that is what ends
    // this loop.
    while (food->DragNo == Food_View::kTissue) {
        h.touch_move(f, kMouth);
        h.step();
    }
    EXPECT_EQ(food->CleanSoundId, 0u);
    EXPECT_EQ(food->Background->tag(), 10);
    EXPECT_FALSE(food->isBabyBusy);
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "babycleaning.mp3");
    // The same finger moves on over the mouth after the wipe, which must not start the loop sound
    // again.
    h.touch_move(f, kMouth + Vec2{1, 0});
    h.step();
    h.touch_up(f);
    h.advance(2);
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "babycleaning.mp3");
}

// Fault: a double tap on a fruit thumb sent the fruit to be cut twice.
TEST_F(FoodViewTest, ABouncingFruitThumbIgnoresTaps) {
    build({5, 3});
    take(5);
    h.tap(at(food->fruitThumb(4)));
    // The second tap lands while the thumb is still bouncing from the first.
    h.tap(at(food->fruitThumb(4)));
    EXPECT_EQ(plays("button_release.mp3"), 1);
    h.advance(0.3);
    Fruit_Cut* cut = h.screen<Fruit_Cut>();
    ASSERT_NE(cut, nullptr);
    cutAll(cut);
    h.advance(1.5);
    // Had the cutting scene been pushed twice, one would still lie on the stack after the first
    // had popped.
    EXPECT_EQ(h.scene_count(), 1u);
    EXPECT_EQ(h.screen<Food_View>(), food);
    ASSERT_NE(food->FruitA, nullptr);
    EXPECT_TRUE(shows(food->FruitA, "Eat_Fruit_4_cut_Thumb.png"));
}

// Fault: a touch cancelled while something is carried left the tissue's loop playing or a plate piece hidden.
TEST_F(FoodViewTest, ACancelledTouchReleasesWhatTheFingerCarries) {
    build({2, 3});
    drinkMilk();
    h.advance(3.5);
    int f = carry(at(food->thumb(1)), kMouth, 4);
    ASSERT_NE(food->CleanSoundId, 0u);
    // The id is copied before the cancel, so the check on the sound does not depend on what the
    // field holds afterwards.
    const uint32_t loop = food->CleanSoundId;
    h.touch_cancel(f);
    h.step();
    EXPECT_FALSE(audio().effect_playing(loop));
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    EXPECT_EQ(food->TissueUse->position(), (Vec2{-500, -500}));
    EXPECT_FALSE(food->isBabyBusy);

    // A cookie goes back to the plate; a touch-down on a finger still down cancels it the same way.
    food->WishNo = 3;
    // The wish was set to 3 by hand because the face is still dirty and the scene would go on
    // asking for the wipe, which blocks the cookie thumb.
    take(3);
    chooseCookie(5);
    Sprite* a = food->CookieA;
    f = carry(at(a), kAway);
    EXPECT_FALSE(a->visible());
    h.touch_cancel(f);
    h.step();
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(a->tag(), 0);
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    // The same sprite is fed, which shows that the cancel gave the piece back ready to be carried
    // again.
    feed(a);
    EXPECT_EQ(food->CookieBites, 1) << "the meal goes on";
}

TEST_F(FoodViewTest, AFruitIsCutThenEatenInTwoBitesAndCookiesAfterIt) {
    build({5, 3, 4});
    Fruit_Cut* cut = toCut(1);
    ASSERT_NE(cut, nullptr);
    cutAll(cut);
    h.advance(0.8);
    ASSERT_EQ(h.screen<Food_View>(), food);
    ASSERT_NE(food->FruitA, nullptr);
    EXPECT_EQ(at(food->FruitA), (Vec2{531.5f - 37, 453 + 5}));
    // The second fruit piece sits only 20 to the right, at 551.5, unlike the second cookie at
    // 568.5.
    EXPECT_EQ(at(food->FruitB), (Vec2{531.5f + 20, 453 + 5}));
    EXPECT_FLOAT_EQ(food->FruitA->scale_x(), 0.85f);

    feed(food->FruitA);
    EXPECT_EQ(food->FruitBites, 1);
    EXPECT_TRUE(h.audio().played("Ckooies_eat.mp3"));
    // The first bite puts the side panel away at -300, past its usual rest at -220, so no other
    // food can be chosen in the middle of a meal.
    EXPECT_EQ(food->SidePanel->position().x, -300);
    EXPECT_FLOAT_EQ(food->fruitThumb(1)->scale_x(), 0);
    EXPECT_TRUE(food->Background->is_busy());
    // Waits out the lock set by the first bite; the second piece cannot be carried before that.
    h.advance(1.4);
    feed(food->FruitB);
    EXPECT_EQ(food->FruitBites, 0);
    EXPECT_EQ(food->WishNo, 0);
    EXPECT_EQ(food->thumb(5)->opacity(), 255);
    // The next wish comes about 4 s after the last bite: still 0 after 3.9 s, drawn by 4.1 s.
    h.advance(3.9);
    EXPECT_EQ(food->WishNo, 0);
    h.advance(0.2);
    EXPECT_EQ(food->WishNo, 3);
    EXPECT_FALSE(food->SmallPlate->visible());

    take(3);
    chooseCookie(3);
    feed(food->CookieA);
    EXPECT_EQ(food->CookieBites, 1);
    h.advance(1.4);
    feed(food->CookieB);
    EXPECT_EQ(food->CookieNo, 0);
    EXPECT_EQ(food->CookieBites, 0);
    EXPECT_EQ(food->thumb(3)->opacity(), 255);
    h.advance(4.1);
    EXPECT_EQ(food->WishNo, 4);
    EXPECT_FALSE(food->isBabyBusy);
}

TEST_F(FoodViewTest, ACakeMealSetsNoLockAndAsksForAWipe) {
    build({4, 6});
    food->thumb(4)->set_visible(false);  // the popup has taken it
    food->PlateCake->set_visible(true);
    const int f = carry(at(food->PlateCake), kMouth);
    // Checked before the lift: cake is eaten as soon as it reaches the mouth, with the finger
    // still down.
    EXPECT_EQ(food->DirtKind, 2);
    EXPECT_EQ(dirt("Dirt_Cake"), 1);
    EXPECT_EQ(food->WishNo, 1);
    EXPECT_FALSE(food->Background->is_busy());
    h.touch_up(f);
    // The wipe thumb and its picture are ready only after this wait, even though the wish number
    // has been 1 since the bite.
    h.advance(3.1);
    EXPECT_TRUE(food->thumb(4)->visible());
    EXPECT_EQ(food->thumb(1)->opacity(), 255);
    EXPECT_TRUE(shows(food->WishPicture, "Think_Thumb_1.png"));
    wipe();
    EXPECT_EQ(dirt("Dirt_Cake"), 0);
    EXPECT_EQ(food->WishNo, 6);
}

TEST_F(FoodViewTest, BackFadesToTheMapAtAnyTime) {
    build({3});
    // Runs straight after build, while the bubble may still be popping in.
    ExpectBackFadesToTheMap(h, 0.5, 1);
}

}  // namespace
