// The one-baby feeding scene, built directly: wishes, table thumbs, side panel, meals, the wipe and Back.
#include <gtest/gtest.h>

#include <functional>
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

// The finger goes straight here for cookies, fruit, cake and tissue. The bottle alone stops 120
// lower, at y 457.5, so that its tip comes to 577.5.
constexpr Vec2 kMouth{383, 577.5f};
constexpr Vec2 kBottleOnTable{502, 456};
// Far enough off, 322.5 above the mouth, that food let go here counts as missed.
constexpr Vec2 kAway{600, 900};

// The helpers below work on the scene last built through `build`, so a test may build several
// scenes in turn and use the same calls for each.
class FoodViewTest : public FoodScene {
protected:
    // Slot opacity runs from 0 to 1, unlike a sprite's, which goes up to 255: a half-soiled face
    // reads 0.5 here.
    float dirt(const char* slot) { return mHelper::GetItemOpacity(food->Baby, slot); }

    // From the milk wish: the milk made in its popup, then the bottle carried to the mouth (its tip, 120 above the
    // finger, meets the marker); the finger lifts.
    void drinkMilk() {
        // A failed ASSERT leaves this helper, not the test that called it. If the bottle is not on
        // the table, the test runs on with the milk undrunk, so the first failure is the one to
        // read.
        milkOnTable();
        ASSERT_EQ(at(food->MilkBottle), kBottleOnTable);
        const int f = carry(kBottleOnTable, kMouth - Vec2{0, 120});
        h.touch_up(f);
        h.step();
    }

    // Chooses cookie kind k in the open panel and lets the trail land.
    void chooseCookie(int k) {
        // Needs the cookie list out already, by `take(3)`. The 0.35 s lets both cookies reach the
        // plate; read earlier, their places would not be final.
        h.tap(at(food->cookieThumb(k)));
        h.advance(0.35);
    }

    // Carries plate piece `s` to the mouth (the carried sprite is centred on the finger).
    void feed(Sprite* s) {
        // The piece's place is read before the carry, as a plate piece is hidden while its copy
        // follows the finger. One step after the lift lets the checks see the result of the
        // release.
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
        // Tag 0 on the bubble means its wish is on show; it is 5 while a coming wish is held back,
        // as after the milk.
        EXPECT_EQ(food->Bubble->tag(), 0);
        // 254 looks the same as 255 but marks a thumb that takes no touch. The tissue starts so
        // and turns 255 once a wipe is wished.
        EXPECT_EQ(food->thumb(1)->opacity(), 254);
        for (int k = 2; k <= 6; ++k) EXPECT_EQ(food->thumb(k)->opacity(), 255);
        ASSERT_NE(food->Panel, nullptr);
        EXPECT_EQ(food->Panel->z(), 15);
        EXPECT_EQ(food->Panel, h.panel());
        EXPECT_EQ(food->MilkPopup->z(), 20);
        EXPECT_EQ(food->CakePopup->z(), 25);
        EXPECT_FLOAT_EQ(food->MilkPopup->scale_x(), 0);
        for (const char* slot : {"Dirt_Cake", "Dirt_Milk", "Dress_3", "Rattle_5", "Shoes_2_Left"})
            EXPECT_EQ(dirt(slot), 0) << slot;
        EXPECT_EQ(dirt("Face"), 1) << "no face slot is hidden";
        h.advance(0.4);
        EXPECT_FLOAT_EQ(food->Bubble->scale_x(), 1);
    }
}

// Wish k is answered through thumb k only, while that thumb is shown and ready; each state reached by touches.
TEST_F(FoodViewTest, AThumbIsTakenOnlyWhenItIsTheWishShownAndReady) {
    // Captures `this`, so it works on the scene `build` made last. It must outlive the table
    // below, whose rows hold it by reference.
    auto cakeEaten = [this] {
        makeCake();
        const int f = carry(at(food->PlateCake), kMouth);
        h.touch_up(f);
        h.step();
    };
    struct Case {
        const char* what;
        int wish, thumb;
        // Brings the scene to the state under test after `build`. Left empty, it is skipped and
        // the thumb is touched on the fresh scene.
        std::function<void()> before;
        bool taken;
    };
    const Case cases[] = {
        {"the cookie wish's thumb", 3, 3, {}, true},
        {"the fruit wish's thumb", 5, 5, {}, true},
        {"the sixth thumb, wished", 6, 6, {}, true},
        {"the fruit thumb for the cookie wish", 3, 5, {}, false},
        {"the cookie thumb for the milk wish", 2, 3, {}, false},
        {"the cookie thumb again, at 254 while its list is out", 3, 3, [this] { take(3); }, false},
        {"the cake thumb, hidden while its cake waits on the table", 4, 4, [this] { makeCake(); }, false},
        {"the tissue thumb, at 254 in the 3 s after a cake", 4, 1, [&] { cakeEaten(); h.advance(2.5); }, false},
        {"the tissue thumb once the wipe is wished", 4, 1, [&] { cakeEaten(); h.advance(3.1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build({c.wish});
        if (c.before) c.before();
        Sprite* thumb = food->thumb(c.thumb);
        // Read after `before` and ahead of the touch, so a refused touch is compared with the
        // state it met, whatever that was.
        const uint8_t opacity = thumb->opacity();
        const float panelX = food->SidePanel->position().x;
        // Without this the tap sounds made by `before` would be counted too: the second cookie
        // touch would read 1 instead of 0.
        h.audio().clear_events();
        take(c.thumb);
        EXPECT_EQ(plays("tap.mp3"), c.taken ? 1 : 0);
        // These two thumbs bring out the side panel, at x 68. In the repeated cookie touch the
        // panel is at 68 and the thumb at 254 beforehand, so there the tap count alone tells a
        // refusal from a second take.
        if (c.thumb == 3 || c.thumb == 5) {
            EXPECT_EQ(food->SidePanel->position().x, c.taken ? 68 : panelX);
            EXPECT_EQ(thumb->opacity(), c.taken ? 254 : opacity);
        }
    }
}

TEST_F(FoodViewTest, TheSixthThumbDrawsANewWishAtOnceAndNothingElse) {
    build({6, 3});
    // Lets the first bubble grow to full size; otherwise the scale below 0.5 checked later could
    // be left from its first pop.
    h.advance(0.4);
    take(6);
    EXPECT_EQ(food->WishNo, 3);
    EXPECT_TRUE(shows(food->WishPicture, "Think_Thumb_3.png"));
    EXPECT_LT(food->Bubble->scale_x(), 0.5f) << "the bubble pops in again";
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    // Still where it started: this thumb brings out no list, so the panel has not moved to 68.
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
    // The pair stands 37 to each side of x 531.5, at 494.5 and 568.5.
    EXPECT_EQ(at(food->CookieA), (Vec2{531.5f - 37, 453}));
    EXPECT_EQ(at(food->CookieB), (Vec2{531.5f + 37, 453}));
    EXPECT_TRUE(food->SmallPlate->visible());

    // Kept to compare addresses. The same pointer after a tap means no new cookies were made;
    // after another kind is chosen it is compared but not used.
    Sprite* a = food->CookieA;
    const int taps = plays("tap.mp3");
    chooseCookie(2);
    EXPECT_EQ(food->CookieA, a);
    EXPECT_EQ(plays("tap.mp3"), taps);

    chooseCookie(4);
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
    Sprite* b = food->CookieB;
    int f = carry(at(a), kAway);
    EXPECT_FALSE(a->visible());
    // A carried cookie is hidden and tagged 5, while `CookieUse` follows the finger in its place.
    // Release must undo all three: the cookie shown, its tag 0, and the copy parked at (-500,
    // -500).
    EXPECT_EQ(a->tag(), 5);
    EXPECT_EQ(food->DragNo, Food_View::kCookie);
    EXPECT_TRUE(shows(food->CookieUse, "Cokkies_Use_1.png"));
    h.touch_up(f);
    h.step();
    EXPECT_TRUE(a->visible());
    EXPECT_EQ(a->tag(), 0);
    EXPECT_EQ(food->CookieUse->position(), (Vec2{-500, -500}));
    EXPECT_EQ(food->CookieBites, 0);

    // After a bite, the second cookie let go away goes back too, and the bite is kept.
    feed(a);
    ASSERT_EQ(food->CookieBites, 1);
    // The baby is busy after a bite and the second cookie can't be picked up at once; 1.4 s
    // outlasts that.
    h.advance(1.4);
    const Vec2 second = at(b);
    f = carry(second, kAway);
    EXPECT_EQ(food->DragNo, Food_View::kCookie);
    h.touch_up(f);
    h.step();
    EXPECT_TRUE(b->visible());
    EXPECT_EQ(b->tag(), 0);
    EXPECT_EQ(at(b), second);
    EXPECT_EQ(food->CookieBites, 1);
    // Eaten and carried differ: an eaten cookie has opacity 0, a carried one is made invisible.
    // Returning the second cookie must therefore not bring back the first.
    EXPECT_EQ(a->opacity(), 0) << "the eaten cookie stays gone";
    feed(b);
    // The count goes 0, 1, 0, so 0 alone can't tell an untouched plate from a finished one. The
    // wish at 0 shows that the meal has ended.
    EXPECT_EQ(food->CookieBites, 0) << "the second bite ends the meal";
    EXPECT_EQ(food->WishNo, 0);

    // The plate cake and the bottle, made in their popups, go back to their places too.
    build({4});
    // A new scene from here on, so `a` and `b`, taken from the cookie scene, are not used again.
    makeCake();
    ASSERT_TRUE(food->PlateCake->visible());
    f = carry(at(food->PlateCake), kAway);
    EXPECT_EQ(food->DragNo, Food_View::kCakeDrag);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(food->PlateCake->position(), (Vec2{546.5f, 463}));
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    build({2});
    milkOnTable();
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
    // The wish number changes at once, but the bubble and the tissue thumb wait until the face is
    // dirty: hence tag 5 here and the thumb still at 254.
    EXPECT_EQ(food->WishNo, 1);
    EXPECT_EQ(food->Bubble->tag(), 5);
    EXPECT_FALSE(food->MilkBottle->visible());
    EXPECT_EQ(food->MilkBottle->position(), (Vec2{312.5f, 560.5f}));
    EXPECT_TRUE(shows(food->MilkBottle, "Baby_care_Thumb_6.png"));
    EXPECT_EQ(food->thumb(1)->opacity(), 254);

    // Five rises of 0.2, 0.53 s apart; the lock holds 2.87 s.
    double drunk = 0;
    // `drinkMilk` steps on after the drink begins, so the times below count from the sound's own
    // event and not from now.
    for (const auto& e : h.audio().events())
        if (e.file == "drinkmilk.mp3") drunk = e.time;
    auto until = [&](double t) {
        while (h.time() < drunk + t - 1e-9) h.step();
    };
    // The first rise comes at 0.53 s and the fifth at 5 x 0.53 = 2.65 s, so 0.5, 0.55 and 2.66
    // fall just before the first, just after it and just after the last.
    until(0.5);
    EXPECT_FLOAT_EQ(dirt("Dirt_Milk"), 0);
    until(0.55);
    EXPECT_FLOAT_EQ(dirt("Dirt_Milk"), 0.2f);
    until(2.66);
    EXPECT_NEAR(dirt("Dirt_Milk"), 1.0f, 1e-5);
    EXPECT_TRUE(food->Background->is_busy());
    // At 2.71 s the wipe is wished while input is still locked; the next 0.3 s lead to 3.01 s,
    // past the lock's end at 2.87 s.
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
    h.advance(3.5);
    const int f = carry(at(food->thumb(1)), kMouth, 4);
    for (int i = 0; i < 9; ++i) {
        // The finger shifts between x 383 and 384, so that the tissue keeps rubbing while it stays
        // on the mouth.
        h.touch_move(f, kMouth + Vec2{float(i % 2), 0});
        h.step();
    }
    EXPECT_TRUE(h.audio().playing().size() >= 1);
    h.touch_up(f);
    h.step();
    // Ten hundredths are gone and stay gone: the lift neither finishes the wipe nor brings the
    // dirt back to 1, and the wish stays on the tissue.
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
    // The finger stays down throughout; the loop ends when the scene itself drops the tissue,
    // which it does once the face is clean.
    while (food->DragNo == Food_View::kTissue) {
        h.touch_move(f, kMouth);
        h.step();
    }
    EXPECT_EQ(food->CleanSoundId, 0u);
    EXPECT_EQ(food->Background->tag(), 10);
    EXPECT_FALSE(food->isBabyBusy);
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "babycleaning.mp3");
    // A move with the finger still down after the wipe is what could start the sound again, so one
    // is made before the lift.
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
    h.tap(at(food->fruitThumb(4)));
    EXPECT_EQ(plays("button_release.mp3"), 1);
    h.advance(0.3);
    Fruit_Cut* cut = h.screen<Fruit_Cut>();
    ASSERT_NE(cut, nullptr);
    cutAll(cut);
    h.advance(1.5);
    // Time enough for the finished cutting scene to close. A second one, opened by the second tap,
    // would still lie over the feeding scene and make the count 2.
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
    // Copied before the cancel, so the check asks about that very loop whatever the field holds
    // afterwards.
    const uint32_t loop = food->CleanSoundId;
    h.touch_cancel(f);
    h.step();
    EXPECT_FALSE(audio().effect_playing(loop));
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    EXPECT_EQ(food->TissueUse->position(), (Vec2{-500, -500}));
    EXPECT_FALSE(food->isBabyBusy);

    // The wipe done after all, then the cookie wish: a cookie cut off goes back to the plate.
    wipe();
    h.advance(0.4);
    ASSERT_EQ(food->WishNo, 3);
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
    // The pieces stand unevenly about 531.5, at x 494.5 and 551.5, and 5 higher than cookies do.
    EXPECT_EQ(at(food->FruitA), (Vec2{531.5f - 37, 453 + 5}));
    EXPECT_EQ(at(food->FruitB), (Vec2{531.5f + 20, 453 + 5}));
    EXPECT_FLOAT_EQ(food->FruitA->scale_x(), 0.85f);

    feed(food->FruitA);
    EXPECT_EQ(food->FruitBites, 1);
    EXPECT_TRUE(h.audio().played("Ckooies_eat.mp3"));
    // The first bite closes the list for this meal. The panel goes to -300 here, not to the -220
    // it had at the start.
    EXPECT_EQ(food->SidePanel->position().x, -300);
    EXPECT_FLOAT_EQ(food->fruitThumb(1)->scale_x(), 0);
    EXPECT_TRUE(food->Background->is_busy());
    h.advance(1.4);
    feed(food->FruitB);
    EXPECT_EQ(food->FruitBites, 0);
    EXPECT_EQ(food->WishNo, 0);
    EXPECT_EQ(food->thumb(5)->opacity(), 255);
    // With the 0.2 s that follow, this brackets the 4 s pause between the last bite and the next
    // wish: none at 3.9, the cookies by 4.1.
    h.advance(3.9);
    EXPECT_EQ(food->WishNo, 0);
    h.advance(0.2);
    EXPECT_EQ(food->WishNo, 3);
    EXPECT_FALSE(food->SmallPlate->visible());

    // A second meal in the same scene: the fruit must leave the panel, plate and counters fit for
    // the cookies.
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
    makeCake();
    ASSERT_FALSE(food->thumb(4)->visible()) << "the popup has taken it";
    const int f = carry(at(food->PlateCake), kMouth);
    // Checked before the finger lifts: reaching the mouth is enough to eat the cake. The dirt is
    // full at once, without the milk's five rises.
    EXPECT_EQ(food->DirtKind, 2);
    EXPECT_EQ(dirt("Dirt_Cake"), 1);
    EXPECT_EQ(food->WishNo, 1);
    EXPECT_FALSE(food->Background->is_busy());
    h.touch_up(f);
    // Past the 3 s in which the tissue thumb stays at 254 after a cake.
    h.advance(3.1);
    EXPECT_TRUE(food->thumb(4)->visible());
    EXPECT_EQ(food->thumb(1)->opacity(), 255);
    EXPECT_TRUE(shows(food->WishPicture, "Think_Thumb_1.png"));
    wipe();
    EXPECT_EQ(dirt("Dirt_Cake"), 0);
    EXPECT_EQ(food->WishNo, 6);
}

// Back at several moments of a visit: nothing of the scene plays on, no covered scene stays, and a loop that
// plays is cut.
TEST_F(FoodViewTest, BackFadesToTheMapAtAnyTime) {
    struct Moment {
        const char* what;
        std::vector<int> wishes;          // the wishes drawn up to that moment
        // Runs after `build` and reads `food` when called, so it acts on the scene of its own
        // moment.
        std::function<uint32_t()> reach;  // returns the loop that must be cut, or 0
    };
    const Moment moments[] = {
        {"a wish just shown", {3}, [] { return 0u; }},
        {"the spoon in the milk popup held", {2},
         [this] {
             take(2);
             h.advance(0.25);
             openLid();
             takeSpoon();
             return 0u;
         }},
        {"the cake popup open", {4},
         [this] {
             take(4);
             h.advance(0.3);
             choose(2, 3);
             return 0u;
         }},
        {"the tissue on the mouth", {2},
         [this] {
             drinkMilk();
             h.advance(3.5);
             carry(at(food->thumb(1)), kMouth, 4);
             return food->CleanSoundId;
         }},
        {"the baby eating the second cookie, input locked", {3},
         [this] {
             take(3);
             chooseCookie(2);
             feed(food->CookieA);
             h.advance(1.4);
             feed(food->CookieB);
             // Short of the 1.4 s that a bite is given elsewhere, so Back is pressed while the
             // baby still eats.
             h.advance(1);
             EXPECT_TRUE(food->Background->is_busy());
             return 0u;
         }},
        {"in the fruit-cutting scene over it", {5},
         [this] {
             EXPECT_NE(toCut(2), nullptr);
             return 0u;
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        build(m.wishes);
        const uint32_t loop = m.reach();
        // A 0 stands for "no loop to cut". If the tissue failed to start its sound, the Back check
        // would have nothing to look for and could pass unnoticed.
        if (std::string(m.what) == "the tissue on the mouth") {
            EXPECT_NE(loop, 0u) << "the cleaning sound plays";
        }
        ExpectBackFadesToTheMap(h, 0.5, 1, loop);
    }
}

}  // namespace
