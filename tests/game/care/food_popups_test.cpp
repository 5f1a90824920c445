// The one-baby feeding scene's milk and cake popups, opened from their wishes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "food_fixture.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "scene/progress_bar.h"
#include "shell/mHelper.h"
#include "common/HintHand.h"

using namespace stage;

namespace {

// Plays the one-baby feeding scene's milk and cake popups by touch in a simulated clock, then
// reads node positions, opacities, tags and recorded sounds to tell what happened. The helpers
// build on one another: each opens a fresh scene through build(), and the later ones carry the
// popup further along, so a test starts from the state it needs. Waits are chosen just past the
// scene's own delays, and a step taken too early finds the popup still locked. A tag or an opacity
// of 254 instead of 255 often serves as the scene's record of a finished step.
constexpr Vec2 kMouth{383, 577.5f};

class FoodPopupTest : public FoodScene {
protected:
    // The milk wish taken: the popup has grown in and counts as open.
    void openMilk() {
        // build() replaces the whole scene and fetches `food` anew, so this helper can run several
        // times in one test. Node pointers kept from before the call belong to the old scene.
        build({2});
        take(2);
        h.advance(0.25);
        // A failed ASSERT in a helper leaves the helper only; the calling test goes on, so later
        // failures may just follow from this one.
        ASSERT_TRUE(food->milkPopupOpen());
    }

    void openCake() {
        build({4});
        take(4);
        h.advance(0.3);
    }

    // States for the tap table.
    void usedSpoon() {
        openMilk();
        // powder() opens the lid itself and waits until the jug has slid in, so the popup must be
        // freshly opened, and the jug can be taken on return.
        powder();
    }
    void usedJug() {
        usedSpoon();
        water();
    }
    void shaking() {
        usedJug();
        h.tap(at(food->BottleFront));
        // Half a second is well inside the 2.4 s shake, so the bottle is still moving when the
        // caller taps.
        h.advance(0.5);
    }

    // The toppings (choice k of categories 2 to 4), Done, and the cake carried to the mouth; the finger lifts.
    void cakeMeal(int k) {
        for (int c = 2; c <= 4; ++c) choose(c, k);
        h.tap(at(food->DoneButton));
        // The plate cake appears 0.6 s after Done; at 0.7 s it is there to be picked up. Carrying
        // sooner would find nothing on the table.
        h.advance(0.7);
        const int f = carry(at(food->PlateCake), kMouth);
        h.touch_up(f);
        h.step();
    }

    // Builds the picture name for choice k of category c: layer(2, 5) gives "Cake_ItemUse2_5.png".
    // Category 1 is the base, 2 to 4 are the toppings.
    std::string layer(int c, int k) { return "Cake_ItemUse" + std::to_string(c) + "_" + std::to_string(k) + ".png"; }
};

// --- milk ----------------------------------------------------------------------------------------------

TEST_F(FoodPopupTest, OpeningTheMilkPopupResetsItAndPointsAtTheTin) {
    build({2});
    take(2);
    // The tap has taken the thumb off the table at once, while the popup is still growing, so the
    // two are checked before any time passes.
    EXPECT_FALSE(food->thumb(2)->visible());
    EXPECT_FALSE(food->milkPopupOpen()) << "open only after 0.2 s";
    h.advance(0.25);
    EXPECT_TRUE(food->milkPopupOpen());
    EXPECT_EQ(food->MilkPopup->position(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(food->MilkPopup->scale_x(), 1);
    EXPECT_TRUE(food->HintHand->visible());
    EXPECT_EQ(food->HintHand->position(), (Vec2{501, 588.5f}));
    EXPECT_FLOAT_EQ(food->Water->percent(), 0);
    // The window is 768 wide, so the jug's left edge, its centre less half its width, must lie
    // beyond that for no part of it to show.
    EXPECT_GT(at(food->Jug).x - food->Jug->content_size().w / 2, 768) << "the jug waits off the screen";
}

// What a tap does in each state of the popup: the first that applies acts, the rest do nothing.
TEST_F(FoodPopupTest, EachTapActsOnlyInItsState) {
    enum State { kOpened, kSpoonUsed, kJugUsed, kShaking };
    struct Case {
        const char* what;
        State state;
        // A pointer to member rather than a node: each case builds a new scene, so the sprite can
        // be looked up only after that, through the current `food`.
        Sprite* Food_View::*target;
        bool acts;
    };
    const Case cases[] = {
        {"the spoon before the lid", kOpened, &Food_View::Spoon, false},
        {"the bottle before it is filled", kOpened, &Food_View::BottleFront, false},
        {"the lid", kOpened, &Food_View::Lid, true},
        {"the used spoon", kSpoonUsed, &Food_View::Spoon, false},
        {"the jug, slid in", kSpoonUsed, &Food_View::Jug, true},
        {"the used jug", kJugUsed, &Food_View::Jug, false},
        {"the filled bottle", kJugUsed, &Food_View::BottleFront, true},
        {"the bottle while it shakes", kShaking, &Food_View::BottleFront, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.state) {
            case kOpened: openMilk(); break;
            case kSpoonUsed: usedSpoon(); break;
            case kJugUsed: usedJug(); break;
            case kShaking: shaking(); break;
        }
        // What each tap does when it acts, read from the popup rather than from the tick's sounds (a shaking
        // bottle plays taps of its own).
        const int lid = food->Lid->tag();
        // A shake is seen as an increase in the bottle's running actions. Comparing with the count
        // before the tap keeps a shake already under way from passing as a new one.
        const int shakes = food->BottleFront->running_actions();
        const int taps = plays("tap.mp3") + plays("button_release.mp3");
        // The finger stays down while the results are read, because lifting it could end a drag
        // and clear DragNo before it is seen.
        const int f = h.touch_down(at(food->*c.target));
        h.step();
        const bool took = food->DragNo != Food_View::kNone;
        const bool opened = food->Lid->tag() != lid;
        const bool shook = food->BottleFront->running_actions() > shakes;
        // Each target answers in its own way: the spoon and the jug start a drag, the lid changes
        // its tag, the bottle starts actions. Any one of them counts as acting.
        EXPECT_EQ(took || opened || shook, c.acts);
        if (c.state != kShaking) {
            EXPECT_EQ(plays("tap.mp3") + plays("button_release.mp3") > taps, c.acts) << "heard";
        }
        h.touch_up(f);
        h.step();
    }
}

TEST_F(FoodPopupTest, TheSpoonScoopsBelow20FromTheRingAndTheJugPoursWithin30) {
    // The scoop limit is exclusive: 19.9 scoops and 20.0 does not. The probe is 80 left of the
    // finger, so for 19.9 the finger goes to x = 491 + 19.9 + 80 = 590.9.
    for (float d : {19.9f, 20.0f}) {
        SCOPED_TRACE(d);
        openMilk();
        openLid();
        const int f = takeSpoon();
        EXPECT_EQ(food->DragNo, Food_View::kSpoon);
        EXPECT_TRUE(food->Ring->visible());
        h.touch_move(f, spoonFinger(kMilkRingAtTin + Vec2{d, 0}));
        h.step();
        EXPECT_EQ(food->SpoonPowder->tag(), d < 20 ? 1 : 0);
        // A successful scoop moves the ring on to the bottle, the next place to go; a miss leaves
        // it at the tin.
        EXPECT_EQ(food->Ring->position(), d < 20 ? kMilkRingAtBottle : kMilkRingAtTin);
        h.touch_up(f);
        h.step();
    }
    // The pour limit is inclusive: 30.0 pours and 30.1 does not. The offset is vertical here, so
    // for 30.0 the finger stands at (294 + 90, 616.5 + 30) = (384, 646.5).
    for (float d : {30.0f, 30.1f}) {
        SCOPED_TRACE(d);
        openMilk();
        powder();
        EXPECT_EQ(at(food->Jug), (Vec2{491.5f, 545}));
        const int f = h.touch_down(at(food->Jug));
        h.step();
        EXPECT_EQ(food->DragNo, Food_View::kJug);
        h.touch_move(f, jugFinger(kMilkRingAtBottle + Vec2{0, d}));
        h.step();
        EXPECT_EQ(food->Jug->opacity(), d <= 30 ? 254 : 255);
        // Pouring ends the drag by itself while the finger is still down; a miss leaves the jug in
        // hand.
        EXPECT_EQ(food->DragNo, d <= 30 ? Food_View::kNone : Food_View::kJug);
        h.touch_up(f);
        h.step();
    }
}

TEST_F(FoodPopupTest, AMoveDuringTheScoopFlickChangesNothingAndAScoopedSpoonPoursAtItsNextPick) {
    openMilk();
    openLid();
    int f = takeSpoon();
    h.touch_move(f, spoonFinger(kMilkRingAtTin));
    h.step();
    const Vec2 flicked = food->SpoonUse->position();
    // During the flick the spoon stands at a place of its own, not at the finger, which is at
    // (571, 630).
    EXPECT_EQ(flicked, (Vec2{565, 685.5f}));
    h.touch_move(f, {300, 300});
    h.step();
    EXPECT_EQ(food->SpoonUse->position(), flicked);
    h.advance(0.2);
    // The flick is over by now, but the spoon follows a move, not the resting finger, so a fresh
    // move to a slightly different point is made.
    h.touch_move(f, {300, 310});
    h.step();
    EXPECT_EQ(food->SpoonUse->position(), (Vec2{300, 310}));

    // Let go away from the bottle: the spoon goes back, still full.
    h.touch_up(f);
    h.step();
    EXPECT_TRUE(food->Spoon->visible());
    EXPECT_FALSE(food->Ring->visible());
    // Tag 1 means scooped and survives the spoon's return, so the next pick can go straight to the
    // bottle without visiting the tin.
    EXPECT_EQ(food->SpoonPowder->tag(), 1);
    f = takeSpoon();
    h.touch_move(f, spoonFinger(kMilkRingAtBottle));
    h.step();
    // Tag 2 means poured, and the spoon's opacity of 254 marks it as used.
    EXPECT_EQ(food->SpoonPowder->tag(), 2);
    EXPECT_EQ(food->Spoon->opacity(), 254);
    EXPECT_TRUE(h.audio().played("sand_pouring.mp3"));
    h.touch_up(f);
}

TEST_F(FoodPopupTest, TheBottleShakesOncePerFillingThenWaitsOnTheTable) {
    openMilk();
    powder();
    water();
    EXPECT_FLOAT_EQ(food->Water->percent(), 100);
    // Opacity 254 on the cap marks a bottle ready to shake. The tap that starts the shake puts it
    // back to 255, which is how one filling gives one shake.
    EXPECT_EQ(food->Cap->opacity(), 254);
    EXPECT_EQ(food->Cap->position(), food->BottleBack->position());
    EXPECT_TRUE(food->HintHand->visible());
    EXPECT_EQ(food->HintHand->position(), (Vec2{306, 505}));

    h.audio().clear_events();
    h.tap(at(food->BottleFront));
    // Read straight after the tap: playedAt() returns the latest play, and the shaking bottle soon
    // plays the same sound itself.
    const double shook = playedAt("tap.mp3");
    EXPECT_EQ(food->Cap->opacity(), 255);
    EXPECT_FALSE(food->HintHand->visible());
    h.advance(0.5);
    const int taps = plays("tap.mp3");
    h.tap(at(food->BottleFront));
    EXPECT_EQ(plays("tap.mp3"), taps) << "a tap while it shakes does nothing";

    // SetMilkBottle at the end of the 2.4 s shake; the popup counts closed 1.3 s later, bottle and all.
    until(shook, 2.36);
    EXPECT_FALSE(h.audio().played("2_menu_toggle_click.mp3"));
    until(shook, 2.4);
    ASSERT_TRUE(h.audio().played("2_menu_toggle_click.mp3"));
    const double set = playedAt("2_menu_toggle_click.mp3");
    until(set, 1.28);
    EXPECT_TRUE(food->milkPopupOpen());
    EXPECT_EQ(food->MilkBottle->position(), (Vec2{-502, -426})) << "not on the table yet";
    until(set, 1.31);
    EXPECT_FALSE(food->milkPopupOpen());
    EXPECT_TRUE(food->MilkBottle->visible());
    EXPECT_EQ(food->MilkBottle->position(), (Vec2{502, 456}));
    EXPECT_EQ(food->MilkPopup->position(), (Vec2{0, -900}));
    EXPECT_FLOAT_EQ(food->MilkPopup->scale_x(), 0);

    // A second filling shakes again.
    h.tap(at(food->BottleFront));
    EXPECT_EQ(food->Cap->opacity(), 255);
}

TEST_F(FoodPopupTest, AReopenedMilkPopupStartsOverInEveryNode) {
    openMilk();
    makeMilk();
    ASSERT_FALSE(food->milkPopupOpen());
    // The meal, then the wipe, then milk again.
    const int f = carry({502, 456}, kMouth - Vec2{0, 120});
    h.touch_up(f);
    h.advance(3);
    // The next wish must be scripted before the wipe, because finishing the wipe is what draws it;
    // queued later, it would come too late for that draw.
    wish({2});
    wipe();
    h.advance(0.4);
    ASSERT_EQ(food->WishNo, 2);
    take(2);
    h.advance(0.25);
    EXPECT_TRUE(food->milkPopupOpen());
    EXPECT_FLOAT_EQ(food->Water->percent(), 0);
    EXPECT_EQ(food->BottlePowder->opacity(), 0);
    EXPECT_EQ(food->BottleMilk->opacity(), 0);
    EXPECT_EQ(food->SpoonPowder->tag(), 0);
    EXPECT_EQ(food->SpoonPowder->opacity(), 0);
    EXPECT_FLOAT_EQ(food->SpoonPowder->scale_x(), 1);
    EXPECT_EQ(food->Ring->position(), kMilkRingAtTin);
    EXPECT_EQ(food->Lid->tag(), 0);
    EXPECT_EQ(food->Lid->position(), (Vec2{491.5f, 558.5f}));
    EXPECT_EQ(food->Tin->position(), (Vec2{491.5f, 558.5f}));
    EXPECT_EQ(food->Cap->opacity(), 255);
    EXPECT_EQ(food->Cap->position(), (Vec2{200, 400}));
    EXPECT_EQ(food->Jug->position(), (Vec2{1191.5f, 545}));
    EXPECT_EQ(food->Jug->opacity(), 255);
    EXPECT_EQ(food->Spoon->opacity(), 255);
    EXPECT_EQ(food->Spoon->position(), (Vec2{491.5f, 455}));
    // Going through the popup again shows that the reset nodes also work, not just that their
    // values match.
    powder();
    water();
    EXPECT_FLOAT_EQ(food->Water->percent(), 100);
}

TEST_F(FoodPopupTest, ACancelledTouchPutsTheSpoonAndTheJugBack) {
    openMilk();
    openLid();
    int f = takeSpoon();
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    EXPECT_TRUE(food->Spoon->visible());
    EXPECT_FALSE(food->Ring->visible());
    // The spoon in hand is a separate sprite from the resting one; putting it back means parking
    // this one off the screen and showing the other.
    EXPECT_EQ(food->SpoonUse->position(), (Vec2{-500, -100}));
    h.touch_up(f);
    h.step();
    // powder() begins by taking the resting spoon, so it gets to the jug only if the cancelled
    // drag really gave the spoon back.
    powder();
    f = h.touch_down(at(food->Jug));
    h.step();
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    EXPECT_TRUE(food->Jug->visible());
    EXPECT_EQ(food->JugUse->position(), (Vec2{-400, -400}));
}

// --- cake ----------------------------------------------------------------------------------------------

TEST_F(FoodPopupTest, DoneShowsExactlyWhenTheThreeToppingsAreChosen) {
    openCake();
    EXPECT_EQ(food->CakeDim->opacity(), 255);
    EXPECT_EQ(food->CakeCategory, 1);
    EXPECT_EQ(food->cakeIcon(1)->color(), (Rgb{151, 227, 21}));
    EXPECT_FALSE(food->thumb(4)->visible());
    // Two of the three toppings are not enough, so Done must stay hidden after each of these.
    for (int c : {2, 3}) {
        choose(c, 2);
        EXPECT_FALSE(food->DoneButton->visible()) << c;
    }
    EXPECT_EQ(food->cakeIcon(1)->color(), (Rgb{255, 255, 255}));
    EXPECT_FLOAT_EQ(food->cakeChoice(1, 1)->scale_x(), 0);
    choose(4, 5);
    EXPECT_TRUE(food->DoneButton->visible()) << "the base need not be chosen";
    EXPECT_TRUE(food->DoneButton->is_busy()) << "it pulses";
    // One sparkle for each topping that lands; opening a category adds none.
    EXPECT_EQ(plays("object_tap_sparkle.mp3"), 3);

    h.tap(at(food->DoneButton));
    h.advance(0.65);
    EXPECT_FLOAT_EQ(food->CakePopup->scale_x(), 0);
    EXPECT_EQ(food->CakePopup->position(), (Vec2{0, -900}));
    EXPECT_EQ(food->CakeDim->opacity(), 0);
    EXPECT_TRUE(food->SmallPlate->visible());
    EXPECT_TRUE(food->PlateCake->visible());
    // No base was chosen, so the plate cake keeps the first one. The base is the plate cake's own
    // picture, while the toppings are separate layers on it.
    EXPECT_TRUE(shows(food->PlateCake, layer(1, 1)));
    EXPECT_TRUE(shows(food->plateCakeLayer(2), layer(2, 2)));
    EXPECT_TRUE(shows(food->plateCakeLayer(4), layer(4, 5)));
}

TEST_F(FoodPopupTest, AChoiceAgainReplacesTheLayerAndTrailsLandInTheOrderTheyFly) {
    openCake();
    choose(3, 1);
    choose(3, 4);
    EXPECT_TRUE(shows(food->cakePreview(3), layer(3, 4)));
    EXPECT_TRUE(shows(food->plateCakeLayer(3), layer(3, 4)));

    // Two trails in flight: the later choice lands last and stays.
    h.tap(at(food->cakeChoice(3, 2)));
    const double first = playedAt("tap.mp3");
    h.advance(0.1);
    h.tap(at(food->cakeChoice(3, 5)));
    until(first, 0.52);
    EXPECT_TRUE(shows(food->cakePreview(3), layer(3, 2)));
    h.advance(0.2);
    EXPECT_TRUE(shows(food->cakePreview(3), layer(3, 5)));
    EXPECT_TRUE(shows(food->plateCakeLayer(3), layer(3, 5)));

    // A base choice changes the plate cake itself.
    choose(1, 3);
    EXPECT_TRUE(shows(food->PlateCake, layer(1, 3)));
}

TEST_F(FoodPopupTest, AThumbStillSqueezingOrGrowingIgnoresTaps) {
    openCake();
    h.tap(at(food->cakeIcon(2)));
    // choose() waits 0.25 s after opening a category; stopping at 0.1 s catches the choices before
    // they are ready.
    h.advance(0.1);
    EXPECT_TRUE(food->cakeChoice(2, 1)->is_busy()) << "still growing";
    h.tap(at(food->cakeChoice(2, 1)));
    EXPECT_EQ(food->cakeIcon(2)->tag(), 0) << "refused while the category opens";
    h.advance(0.2);
    h.audio().clear_events();
    h.tap(at(food->cakeChoice(2, 1)));
    // The second tap comes while the thumb is still squeezing from the first, so a single sound is
    // expected from the two.
    h.tap(at(food->cakeChoice(2, 1)));
    EXPECT_EQ(plays("tap.mp3"), 1);
    EXPECT_EQ(food->cakeIcon(2)->tag(), 5);
}

TEST_F(FoodPopupTest, EachCakeOpeningStartsANewCake) {
    openCake();
    // Made, eaten, wiped, and the cake wished again.
    cakeMeal(3);
    h.advance(3.1);
    wish({4});
    wipe();
    h.advance(0.4);
    ASSERT_EQ(food->WishNo, 4);
    take(4);
    h.advance(0.3);
    EXPECT_EQ(food->CakeCategory, 1);
    EXPECT_EQ(food->cakeIcon(1)->color(), (Rgb{151, 227, 21}));
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(food->cakeIcon(c)->tag(), 0) << c;
        // A new cake shows its base alone; the topping previews are hidden but already carry their
        // first picture again.
        EXPECT_EQ(food->cakePreview(c)->visible(), c == 1) << c;
        EXPECT_TRUE(shows(food->cakePreview(c), layer(c, 1))) << c;
        EXPECT_FLOAT_EQ(food->cakeChoice(c, 1)->scale_x(), c == 1 ? 1 : 0) << c;
    }
    EXPECT_FALSE(food->DoneButton->visible());
}

TEST_F(FoodPopupTest, TapsWhereTheClosedPopupsStandHitNothing) {
    build({3});
    h.audio().clear_events();
    for (Sprite* s : {food->cakeIcon(2), food->cakeChoice(1, 1), food->DoneButton, food->Lid, food->Spoon,
                      food->BottleFront})
        h.tap(at(s));
    EXPECT_EQ(food->CakeCategory, 1);
    EXPECT_EQ(food->cakeIcon(1)->tag(), 0);
    EXPECT_EQ(food->Lid->tag(), 0);
    EXPECT_EQ(food->DragNo, Food_View::kNone);
    // An empty sound log covers reactions that the fields above would not reveal.
    EXPECT_TRUE(h.audio().events().empty());
}

// --- a whole round -------------------------------------------------------------------------------------

TEST_F(FoodPopupTest, MilkThroughItsPopupThenTheWipeThenCakeThroughItsPopupThenTheWipe) {
    // The three wishes are used in order, one at the start and one after each wipe. The wipe, wish
    // 1, follows every meal here and takes nothing from the script.
    build({2, 4, 3});
    take(2);
    h.advance(0.25);
    makeMilk();
    const int f = carry(at(food->MilkBottle), kMouth - Vec2{0, 120});
    h.touch_up(f);
    EXPECT_TRUE(h.audio().played("drinkmilk.mp3"));
    h.advance(3);
    ASSERT_EQ(food->WishNo, 1);
    wipe();
    h.advance(0.4);
    EXPECT_EQ(mHelper::GetItemOpacity(food->Baby, "Dirt_Milk"), 0);
    ASSERT_EQ(food->WishNo, 4);

    take(4);
    h.advance(0.3);
    cakeMeal(2);
    EXPECT_TRUE(h.audio().played("Cake_eat.mp3"));
    // The stain shows as soon as the cake is eaten, before the wipe is wished, and goes only with
    // the wipe.
    EXPECT_EQ(mHelper::GetItemOpacity(food->Baby, "Dirt_Cake"), 1);
    h.advance(3.1);
    ASSERT_EQ(food->WishNo, 1);
    wipe();
    h.advance(0.4);
    EXPECT_EQ(mHelper::GetItemOpacity(food->Baby, "Dirt_Cake"), 0);
    EXPECT_EQ(food->WishNo, 3);
}

TEST_F(FoodPopupTest, BackLeavesWhileAPopupIsOpen) {
    openMilk();
    ExpectBackFadesToTheMap(h, 0.5, 0.5);
    // Back has left the feeding scene by now; openCake() builds a new one, so the second half does
    // not depend on the first.
    openCake();
    ExpectBackFadesToTheMap(h, 0.5, 0.5);
}

}  // namespace
