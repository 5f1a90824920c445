// Level 9, feeding the twins, played from the level map: the scene, the wishes and the completions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "care/BabyFood_View.h"
#include "common/Sprites.h"
#include "baby_food_fixture.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"
#include "common/Sprites.h"

using namespace stage;
using Food = BabyFood_View;

// Plays the feeding level by simulated touches on a stepped clock and checks what the view shows:
// wish, tool in hand, completion count, node positions, tags and opacities. A test usually opens
// the level for one baby and one wish (true for the boy, false for the girl), carries that meal
// through its popup to a mouth, then looks at the next wish. Random draws have to be queued before
// the event that uses them, so the next wish is scripted before the current meal ends. Many limits
// are tested from both sides, a little before and a little after the expected time or distance.
constexpr Vec2 kBowlPlace{343, 301};

namespace {


TEST_F(BabyFoodTest, TheRoomIsSetWithBothBabiesTheThumbsAndClosedPopups) {
    open(true, 2);
    EXPECT_EQ(f->Panel->z(), 35);
    // The casts give the three popups one element type, so a single loop can check them. Before
    // its first opening a popup is both parked at y 1200 and shrunk to scale 0.
    for (Node* popup : {(Node*)f->CakePopup, (Node*)f->MilkPopup, (Node*)f->JuicePopup}) {
        EXPECT_EQ(popup->position(), (Vec2{0, 1200}));
        EXPECT_EQ(popup->scale_x(), 0);
    }
    EXPECT_EQ(f->MilkPopup->z(), 20);
    EXPECT_EQ(f->PopupHand->z(), 30);
    EXPECT_EQ(f->Boy->position(), (Vec2{725.5f, 155.5f}));
    EXPECT_EQ(f->Girl->position(), (Vec2{302, 155}));
    for (SkeletonNode* baby : {f->Boy, f->Girl}) {
        for (int d = 1; d <= 6; ++d) EXPECT_EQ(SlotAlpha(baby, NumberedName("Dirt_%d", d)), 0);
        EXPECT_EQ(SlotAlpha(baby, "Shadow"), 0);
        EXPECT_GE(baby->track_size(0), 400u) << "a queue of idle clips";
    }
    for (int k = 1; k <= Food::kThumbs; ++k) EXPECT_TRUE(f->thumb(k)->visible());
    // Side-panel columns: each below the last, all above the table, the fifth fruit 20 lower still.
    for (int k = 2; k <= Food::kKinds; ++k) {
        EXPECT_LT(f->cookieThumb(k)->position().y, f->cookieThumb(k - 1)->position().y);
        EXPECT_EQ(f->cookieThumb(k)->scale_x(), 0);
    }
    EXPECT_GT(f->fruitThumb(5)->position().y - 35, 130) << "the fifth fruit stays above the table";
    EXPECT_EQ(f->CakeCategory, 1);
    EXPECT_EQ(f->CompletCount, 0);
    EXPECT_EQ(f->bubble(Food::kBoy).Bubble->scale_x(), 1);
    EXPECT_EQ(f->bubble(Food::kGirl).Bubble->scale_x(), 0);
}

// One row: the state before Char_think, the raw draws, and the baby and wish expected after it. An
// odd baby draw gives the boy, an even one the girl. The wish is the draw modulo 5, plus 2: 0
// gives 2, 4 gives 6, and 11 leaves 1 and so gives 3. When wishBefore is 1 the wish is already the
// wipe, and the baby in charBefore keeps it.
struct WishCase {
    const char* name;
    int wishBefore, charBefore;
    uint32_t babyDraw, wishDraw;
    int baby, wish;
};

TEST_F(BabyFoodTest, EachWishGoesToTheDrawnBabyAndAWipeStaysWithTheSameBaby) {
    const WishCase cases[] = {
        {"odd draw: the boy", 0, 0, 1, 0, Food::kBoy, 2},
        {"even draw: the girl", 4, 2, 2, 4, Food::kGirl, 6},
        {"a large draw wraps", 3, 1, 7, 11, Food::kBoy, 3},
        {"wipe after the girl's cake", 1, 1, 1, 0, Food::kGirl, 1},
        {"wipe after the boy's cake", 1, 2, 2, 0, Food::kBoy, 1},
    };
    open(true, 5);
    for (const WishCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second lets the bubble of the row before finish growing. Both bubbles are then set
        // to 0 by hand, so the scales checked below can only come from this row's call.
        h.advance(1);
        for (int b : {1, 2}) f->bubble(b).Bubble->set_scale(0);
        f->WishNo = c.wishBefore;
        f->WishChar = c.charBefore;
        // The wipe rows queue nothing, so their two draw columns are not used. The count of draws
        // taken before the call shows that Char_think did not ask for one.
        if (c.wish != 1) {
            h.random().push_for("wish_baby", {c.babyDraw});
            h.random().push_for("wish", {c.wishDraw});
        }
        const std::size_t draws = h.random().draws().size();
        f->Char_think();
        // A wipe wish draws nothing.
        if (c.wish == 1) {
            EXPECT_EQ(h.random().draws().size(), draws);
        }
        h.advance(0.5);
        EXPECT_EQ(f->WishChar, c.baby);
        EXPECT_EQ(f->WishNo, c.wish);
        EXPECT_TRUE(shows(f->bubble(c.baby).Content, NumberedName("Food_Hint%d.png", c.wish)));
        EXPECT_FLOAT_EQ(f->bubble(c.baby).Bubble->scale_x(), 1);
        EXPECT_FLOAT_EQ(f->bubble(c.baby).Content->scale_x(), 1);
        // The babies are numbered 1 and 2, so 3 minus one gives the other. Only the wishing baby's
        // bubble may open.
        EXPECT_EQ(f->bubble(3 - c.baby).Bubble->scale_x(), 0);
    }
}

TEST_F(BabyFoodTest, TheFirstWishIsNeverTheTissue) {
    // Draws 0 and 4 are the two ends of the range, wishes 2 and 6; 5 and 9 wrap round to the same
    // two. Each draw needs a harness of its own, because the first wish is chosen while the level
    // opens and the draw has to be queued before that.
    for (uint32_t draw : {0u, 4u, 5u, 9u}) {
        GameHarness g;
        g.random().push_for("wish", {draw});
        g.open_level(9);
        auto* v = g.screen<Food>();
        ASSERT_NE(v, nullptr);
        EXPECT_GE(v->WishNo, 2);
        EXPECT_LE(v->WishNo, 6);
    }
}

// The girl's cake eaten: 2 s later her wipe wish opens, and input waits 0.4 s more.
TEST_F(BabyFoodTest, ANewWishLocksInputForFourTenthsOfASecond) {
    open(false, 4);
    openCake();
    done();
    h.touch_up(drag(at(f->PlateCake), at(f->mouth(Food::kGirl)), false, 1));
    // Stepping tick by tick stops at the very tick that counts the meal, so the time read below is
    // the start of the lock. The limit of 300 ticks makes a meal that never counts fail at the
    // assertion instead of hanging.
    for (int i = 0; i < 300 && f->CompletCount == 0; ++i) h.step();
    ASSERT_EQ(f->WishNo, Food::kWipe) << "the wish opened in this tick";
    const double opened = h.time();
    while (h.time() < opened + 0.38) h.step();
    // The tissue is the wished thumb at this point, so only the lock can refuse it. The finger is
    // lifted and put down again for the second try, because a tool is taken by a new touch and not
    // by one held through the lock.
    int finger = h.touch_down(at(f->thumb(1)));
    h.step();
    EXPECT_EQ(f->ToolNo, 0) << "refused inside the lock";
    h.touch_up(finger);
    while (h.time() < opened + 0.43) h.step();
    finger = h.touch_down(at(f->thumb(1)));
    h.step();
    EXPECT_EQ(f->ToolNo, 1) << "the tissue is taken after it";
    h.touch_up(finger);
    h.step();
}

// The cry's id is not kept: only stopping every effect ends it. The boy's bottle, drunk just before, stops its
// happy sound by its own id after the girl has begun to cry, and the cry goes on.
TEST_F(BabyFoodTest, AThirstyBabyCriesUntilBackAndAnEarlierSoundsStopCutsNothing) {
    open(true, 2);
    toBottle();
    // The girl's juice wish has to be scripted before the boy drinks, since the end of his meal
    // picks the next wish. The two assertions after the loop confirm that the script was used.
    script(false, 3);
    drag(f->FeedingBottle->position(), f->mouth(Food::kBoy)->position() - Vec2{0, 120}, true, 1);
    for (int i = 0; i < 600 && f->WishNo != Food::kJuice; ++i) h.step();
    ASSERT_EQ(f->WishNo, Food::kJuice);
    ASSERT_EQ(f->WishChar, Food::kGirl);
    EXPECT_EQ(f->Girl->current_clip(0), "Hungry_Tap");
    EXPECT_EQ(f->Girl->track_size(0), 1u);
    const EffectId thirsty = playingId("Toy_Hungry2.mp3");
    ASSERT_NE(thirsty, 0u);

    // The happy sound starts 0.34 s after the cry and is stopped 0.55 s later.
    EffectId happy = 0;
    bool stopped = false;
    for (int i = 0; i < 120 && !stopped; ++i) {
        h.step();
        // The whole log is read again on each tick. A stop counts only if it carries the id of the
        // happy sound, and the test for a non-zero id keeps stops logged before that sound from
        // matching.
        for (const auto& e : h.audio().events()) {
            if (e.op == "play_effect" && e.file == "happay.mp3") happy = e.id;
            if (e.op == "stop_effect" && happy && e.id == happy) stopped = true;
        }
    }
    ASSERT_TRUE(stopped) << "the bottle's happy sound ended by its id";
    EXPECT_TRUE(audio().effect_playing(thirsty));

    h.advance(30);
    EXPECT_EQ(f->Girl->current_clip(0), "Hungry_Tap");
    EXPECT_TRUE(audio().effect_playing(thirsty)) << "still crying 30 s later";
    ExpectBackLeavesForTheMap(h, 1, thirsty);
}

TEST_F(BabyFoodTest, OnlyTheWishedVisibleThumbAnswers) {
    open(true, 4);
    h.audio().clear_events();
    // Thumb 4 is the wish and is tapped further down. These four must give no sound, start no lock
    // and stay visible.
    for (int k : {2, 3, 5, 6}) {
        h.tap(at(f->thumb(k)));
        h.step();
    }
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    EXPECT_FALSE(f->Background->is_busy());
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(f->thumb(k)->visible());

    Sprite* cake = f->thumb(4);
    h.tap(at(cake));
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    // Halfway through the 0.3 s lock the thumb is squeezed but still shown. After the second half
    // and one more tick it is hidden and back at scale 1, so it has its full size when it is shown
    // again.
    h.advance(0.15);
    EXPECT_TRUE(f->Background->is_busy());
    EXPECT_LT(cake->scale_x(), 0.9f) << "squeezed";
    EXPECT_TRUE(cake->visible());
    h.advance(0.15);
    EXPECT_FALSE(f->Background->is_busy()) << "the lock is 0.3 s";
    h.step();
    EXPECT_FALSE(cake->visible());
    EXPECT_FLOAT_EQ(cake->scale_x(), 1);

    h.audio().clear_events();
    h.tap(at(cake));
    h.step();
    EXPECT_EQ(h.effect_count("tap.mp3"), 0) << "a hidden thumb does not answer";
}

// Taps on the places of a closed popup's tools, buttons, choices and icons do nothing: before a popup is first
// opened, and after it has closed again.
TEST_F(BabyFoodTest, AClosedPopupHitsNothing) {
    open(true, Food::kCake);
    // These are positions inside the popups. The milk popup opens at (0, 0) with scale 1, so there
    // they are also the screen points a child would touch. The jug's point is written out because
    // the jug stands there only after it has slid in.
    const std::vector<Vec2> milkAndJuice = {f->Lid->position(), f->Spoon->position(), {611.5f, 335},
                                            f->BottleFront->position() + Vec2{0, 60}, f->Bowl->position(),
                                            f->JarCap->position(), f->Switch->position()};
    auto cakePlaces = [&] {
        std::vector<Vec2> places = {f->DoneButton->position()};
        for (int c = 1; c <= CakeDecor::kCategories; ++c) {
            places.push_back(f->cakeIcon(c)->position());
            for (int k = 1; k <= CakeDecor::kChoices; ++k) places.push_back(f->cakeChoice(c, k)->position());
        }
        return places;
    };
    // The log is cleared first, so a sound found afterwards must come from these taps. The 0.7 s
    // wait also catches an answer that comes late.
    auto tapAll = [&](const std::vector<Vec2>& places) {
        h.audio().clear_events();
        for (Vec2 p : places) h.tap(p);
        h.advance(0.7);
        EXPECT_TRUE(h.audio().events().empty()) << "nothing answered";
        EXPECT_FALSE(f->Background->is_busy());
    };

    // Never opened: the milk, juice and cake popups.
    std::vector<Vec2> all = milkAndJuice;
    for (Vec2 p : cakePlaces()) all.push_back(p);
    tapAll(all);
    // These are the untouched values. In play the lid's tag becomes 1 when it is tapped, and the
    // bowl's opacity becomes 254 when it is emptied into the jar.
    EXPECT_EQ(f->Lid->tag(), 0);
    EXPECT_EQ(f->Bowl->opacity(), 255);
    EXPECT_TRUE(shows(f->Switch, "Baby_Mix_Off.png"));
    EXPECT_EQ(f->CakeCategory, 1);
    EXPECT_TRUE(shows(f->cakeLayer(1), "Cake_ItemUse1_1.png"));
    for (int c = 2; c <= CakeDecor::kCategories; ++c) EXPECT_FALSE(f->cakeLayer(c)->visible());
    EXPECT_FALSE(f->PlateCake->visible());

    // The cake popup opened, decorated and closed by Done: its places hit nothing again.
    openCake();
    decorate(2, 3);
    done();
    ASSERT_EQ(f->CakePopup->scale_x(), 0);
    ASSERT_TRUE(f->PlateCake->visible());
    const Vec2 onPlate = f->PlateCake->position();
    tapAll(cakePlaces());
    // decorate(2, 3) chose category 2 and its third choice. Both must outlast the taps: the
    // category stays 2 and the cake on the plate keeps picture 2_3.
    EXPECT_EQ(f->CakeCategory, 2);
    EXPECT_TRUE(shows(f->plateCakeLayer(2), "Cake_ItemUse2_3.png"));
    EXPECT_EQ(f->PlateCake->position(), onPlate);
    EXPECT_EQ(f->Dim->opacity(), 0);
    EXPECT_EQ(f->FeedHand->running_actions(), 1) << "one feeding hand loop, from the one Done";
}

// Six completions by touches, each a different meal: cookies for the girl, a cake for the boy and its wipe,
// fruit for the girl, cookies for the boy, fruit for the girl.
TEST_F(BabyFoodTest, TheFourthCompletionOpensThePanelOnceWithBurstsAtTheRightMouth) {
    struct Meal {
        int baby, wish;
    };
    const Meal meals[] = {{Food::kGirl, Food::kCookies}, {Food::kBoy, Food::kCake},  {Food::kBoy, Food::kWipe},
                          {Food::kGirl, Food::kFruit},   {Food::kBoy, Food::kCookies}, {Food::kGirl, Food::kFruit}};
    open(false, Food::kCookies);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        // meals[n - 1] is the meal being played and meals[n] the one after it, so the check n < 6
        // keeps the last round from reading past the table. A wipe is not scripted because it
        // follows the cake without a draw.
        const Meal& m = meals[n - 1];
        ASSERT_EQ(f->WishChar, m.baby);
        ASSERT_EQ(f->WishNo, m.wish);
        // The wish after this one.
        if (n < 6 && meals[n].wish != Food::kWipe) script(meals[n].baby == Food::kBoy, meals[n].wish);
        const Vec2 mouth = at(f->mouth(m.baby));
        int finger = 0;
        switch (m.wish) {
            case Food::kCake:
                openCake();
                done();
                finger = drag(at(f->PlateCake), mouth, false, 1);
                break;
            case Food::kWipe:
                finger = h.touch_down(at(f->thumb(Food::kWipe)));
                h.step();
                // The finger swings by 1 in x so that each move goes to a new point. The log is
                // cleared before the last move rather than before the lift, so a done sound made
                // by that move is still counted.
                for (int i = 1; i <= 97; ++i) {
                    h.touch_move(finger, mouth + Vec2{float(i % 2), 0});
                    h.step();
                }
                h.audio().clear_events();
                h.touch_move(finger, mouth);
                break;
            default:
                openPanel(m.wish);
                // The cookie and fruit rounds are n = 1, 4, 5 and 6, which gives choices 2, 5, 1
                // and 2. The meal needs two pieces: the first is eaten during the 1.4 s wait, and
                // the second stays in the finger until the log has been cleared.
                choosePiece(m.wish, n % 5 + 1);
                Sprite* first = m.wish == Food::kCookies ? f->cookie(1) : f->slice(1);
                h.touch_up(drag(at(first), mouth, false, 1));
                h.advance(1.4);
                finger = drag(at(m.wish == Food::kCookies ? f->cookie(2) : f->slice(2)), mouth, false, 1);
                break;
        }
        if (m.wish != Food::kWipe) h.audio().clear_events();
        h.touch_up(finger);
        for (int i = 0; i < 600 && f->CompletCount < n; ++i) h.step();
        ASSERT_EQ(f->CompletCount, n);
        EXPECT_EQ(h.effect_count("done.mp3"), 1);
        const std::vector<Vec2> all = bursts();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), at(f->mouth(m.baby)));
        // The count alone opens the panel, and only at exactly 4. Rounds 5 and 6 show that a panel
        // the child has closed stays closed.
        EXPECT_EQ(f->Panel->Panel_Open, n == 4 ? 1 : 0);
        if (n == 4) {
            h.advance(1);
            EXPECT_EQ(f->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "the level button pulses";
            // The child closes the panel: no later completion opens it again.
            h.tap(h.panel_button_point(Setting_panel::kGear));
            h.advance(1);
            EXPECT_EQ(f->Panel->Panel_Open, 0);
        }
        // Until the next bubble has grown and input is taken again.
        settle();
    }
    h.advance(1);
    EXPECT_EQ(f->Panel->Panel_Open, 0);
}

TEST_F(BabyFoodTest, BackLeavesForTheMapAtAnyMoment) {
    open(true, 2);
    ExpectBackLeavesForTheMap(h, 1);
    open(false, 4);
    // Back is pressed 0.1 s after the tap, inside the 0.3 s lock that follows a wished thumb, so
    // leaving must work while other input is refused.
    h.tap(at(f->thumb(4)));
    h.advance(0.1);
    ExpectBackLeavesForTheMap(h, 1);
}

TEST_F(BabyFoodTest, MilkIsMadeStepByStepAndTheBottleWaitsAtTheWishingBabysPlate) {
    open(false, 2);
    h.tap(at(f->thumb(2)));
    h.advance(0.4);
    EXPECT_EQ(f->MilkPopup->position(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(f->MilkPopup->scale_x(), 1);
    EXPECT_EQ(f->MilkOverlay->opacity(), 255);
    EXPECT_TRUE(f->PopupHand->visible());
    EXPECT_EQ(f->PopupHand->position(), (Vec2{671, 351})) << "first over the tin lid";

    h.tap(f->Lid->position());
    EXPECT_EQ(f->Lid->tag(), 1);
    h.advance(0.35);
    EXPECT_EQ(f->Lid->position(), (Vec2{514, 202.5f}));

    // The spoon to the tin scoops; on to the bottle's mouth pours.
    int finger = drag(f->Spoon->position(), f->MilkRing->position() + Vec2{80, 0}, false);
    // The powder's tag follows the spoon: 0 empty, 1 scooped, 2 poured. The ring marks the next
    // target and moves to the bottle's mouth after the scoop, so its position has to be read again
    // before the next move.
    EXPECT_EQ(f->SpoonPowder->tag(), 1);
    EXPECT_EQ(f->MilkRing->position(), (Vec2{415, 401}));
    h.advance(0.3);
    h.touch_move(finger, f->MilkRing->position() + Vec2{80, 0});
    h.step();
    EXPECT_EQ(f->SpoonPowder->tag(), 2);
    EXPECT_EQ(f->ToolNo, 0);
    h.touch_up(finger);
    h.advance(1.4);
    EXPECT_EQ(f->Jug->position(), (Vec2{611.5f, 335})) << "the jug slid in";
    EXPECT_EQ(f->Tin->position().x, 1200);

    drag(f->Jug->position(), f->MilkRing->position() + Vec2{90, 0});
    // An opacity of 254 looks the same as 255 but serves as a state mark. Here it says that the
    // jug has poured.
    EXPECT_EQ(f->Jug->opacity(), 254);
    h.advance(2.2);
    // At 254 the cap marks the bottle as ready for the shake. The first tap puts it back to 255,
    // the value at which a tap on the bottle does nothing, so the second tap starts no second
    // shake.
    EXPECT_EQ(f->Cap->opacity(), 254);
    EXPECT_FLOAT_EQ(f->Water->percent(), 100);
    EXPECT_EQ(f->PopupHand->position(), (Vec2{436.5f, 311.5f})) << "last over the bottle";
    while (f->Cap->is_busy()) h.step();

    h.audio().clear_events();
    h.tap(f->BottleFront->position() + Vec2{0, 60});
    EXPECT_EQ(f->Cap->opacity(), 255);
    h.advance(1);
    h.tap(f->BottleFront->position() + Vec2{0, 60});
    while (h.effect_count("done.mp3") == 0 && h.time() < 30) h.step();
    EXPECT_EQ(h.effect_count("done.mp3"), 1) << "one shake, however often tapped";
    EXPECT_EQ(f->FeedingBottle->position(), (Vec2{445, 300})) << "the girl's plate";
    EXPECT_FALSE(f->FeedingBottle->visible());
    // The bottle is already at the plate but hidden. 1.25 s after the done sound it is not ready,
    // and at 1.35 s it is, which puts the change at about 1.3 s.
    h.advance(1.25);
    EXPECT_NE(f->MilkOverlay->opacity(), 254) << "not ready before 1.3 s";
    h.advance(0.1);
    EXPECT_EQ(f->MilkOverlay->opacity(), 254);
    EXPECT_TRUE(f->FeedingBottle->visible());
    EXPECT_EQ(f->FeedingBottle->opacity(), 254);
    EXPECT_TRUE(f->FeedHand->is_busy()) << "the feeding hand loops";
    EXPECT_EQ(f->MilkPopup->position(), (Vec2{0, -900}));
}

TEST_F(BabyFoodTest, MilkToolsRefuseOutOfOrderAndOutOfReach) {
    open(true, 2);
    h.tap(at(f->thumb(2)));
    h.advance(0.4);
    // The spoon before the tin is open, the jug still off the screen, the bottle before its cap.
    h.tap(f->Spoon->position());
    EXPECT_EQ(f->ToolNo, 0);
    h.tap({611.5f, 335});
    EXPECT_EQ(f->ToolNo, 0);
    h.tap(f->BottleFront->position() + Vec2{0, 60});
    EXPECT_EQ(f->Cap->opacity(), 255);
    EXPECT_FALSE(f->BottleBack->is_busy());

    h.tap(f->Lid->position());
    h.advance(0.35);
    const Vec2 ring = f->MilkRing->position();
    int finger = drag(f->Spoon->position(), ring + Vec2{100, 0}, false);
    // The spoon's tip is 80 left of the finger, so ring + 80 is a distance of 0. At 80 + 20 the
    // distance is exactly 20 and is refused; at 80 + 19.9 it scoops. The limit itself is outside.
    h.touch_move(finger, ring + Vec2{80 + 20, 0});
    h.step();
    EXPECT_EQ(f->SpoonPowder->tag(), 0) << "20 from the ring is out of reach";
    h.touch_move(finger, ring + Vec2{80 + 19.9f, 0});
    h.step();
    EXPECT_EQ(f->SpoonPowder->tag(), 1);
    // During the flick a move changes nothing.
    const Vec2 flicked = f->SpoonUse->position();
    h.touch_move(finger, {300, 300});
    h.step();
    EXPECT_EQ(f->SpoonUse->position(), flicked);
    // Let go with powder on it: the spoon stays in the finger's mode.
    h.touch_up(finger);
    h.advance(0.3);
    // Tool 8 is the spoon. Letting go of it with powder on does not clear the tool, so the next
    // finger can land far away at (200, 600) and still carry it to the bottle.
    EXPECT_EQ(f->ToolNo, 8);
    finger = h.touch_down({200, 600});
    h.step();
    h.touch_move(finger, f->MilkRing->position() + Vec2{80, 0});
    h.step();
    EXPECT_EQ(f->SpoonPowder->tag(), 2) << "the next drag carries it on";
    h.touch_up(finger);
    h.advance(1.4);
    EXPECT_EQ(f->Spoon->opacity(), 254);

    const Vec2 mouth = f->MilkRing->position();
    // The jug's spout is 90 left of the finger. Unlike the spoon's limit, this one includes its
    // edge: 30.1 is refused and exactly 30 pours.
    finger = drag(f->Jug->position(), mouth + Vec2{90 + 30.1f, 0}, false);
    EXPECT_EQ(f->Jug->opacity(), 255) << "30.1 from the ring does not pour";
    h.touch_move(finger, mouth + Vec2{90 + 30, 0});
    h.step();
    EXPECT_EQ(f->Jug->opacity(), 254);
    h.touch_up(finger);
    h.advance(2);
    // The used jug does not come back to the finger.
    h.tap(f->Jug->position());
    EXPECT_EQ(f->ToolNo, 0);
}

TEST_F(BabyFoodTest, ACancelledSpoonOrJugGoesHomeAndTapsNothing) {
    open(true, 2);
    h.tap(at(f->thumb(2)));
    h.advance(0.4);
    h.tap(f->Lid->position());
    h.advance(0.35);
    int finger = drag(f->Spoon->position(), {300, 500}, false);
    h.touch_cancel(finger);
    h.step();
    EXPECT_EQ(f->ToolNo, 0);
    // Spoon is the picture lying on the table and SpoonUse the one that follows the finger. After
    // a cancel the first is shown again, the second is parked off the screen and the ring is
    // hidden.
    EXPECT_TRUE(f->Spoon->visible());
    EXPECT_FALSE(f->MilkRing->visible());
    EXPECT_EQ(f->SpoonUse->position(), (Vec2{-500, -250}));
}

TEST_F(BabyFoodTest, JuiceIsMixedThenPouredAndTheGlassGoesToTheWishingBaby) {
    for (bool boy : {true, false}) {
        SCOPED_TRACE(boy ? "boy" : "girl");
        open(boy, 3);
        EXPECT_TRUE(playing("Toy_Hungry2.mp3"));
        h.tap(at(f->thumb(3)));
        h.advance(0.4);
        EXPECT_EQ(f->Dim->opacity(), 255);
        // A bowl dropped away from the jar goes back.
        drag(f->Bowl->position(), {200, 600});
        EXPECT_EQ(f->Bowl->position(), (Vec2{343, 301}));
        EXPECT_EQ(f->Bowl->opacity(), 255);
        drag(f->Bowl->position(), {499.5f, 480.5f});
        // Opacity carries the order of the juice steps: 254 marks the bowl as used, then 255 on
        // the jar's cap and later on the switch marks each as ready for its turn.
        EXPECT_EQ(f->Bowl->opacity(), 254);
        h.advance(0.7);
        EXPECT_EQ(f->JarCap->opacity(), 255);
        drag(f->JarCap->position(), {200, 600});
        EXPECT_EQ(f->JarCap->position(), (Vec2{692, 293}));
        drag(f->JarCap->position(), {569.5f, 480.5f});
        EXPECT_EQ(f->Switch->opacity(), 255);
        h.advance(0.2);

        const Vec2 sw = f->Switch->position();
        h.tap(sw);
        const EffectId mixer = playingId("mixer.mp3");
        ASSERT_NE(mixer, 0u);
        // The mixer has to run for 2.5 s. The tap at 2.4 s is refused and leaves the tag at 5; the
        // one at 2.6 s is taken.
        h.advance(2.4);
        h.tap(sw);
        EXPECT_EQ(f->Switch->tag(), 5) << "refused before 2.5 s";
        h.advance(0.2);
        h.audio().clear_events();
        h.tap(sw);
        ASSERT_GE(h.audio().events().size(), 2u);
        // The order matters: stopping every effect after the tap sound would cut that sound too.
        // The same stop ends the mixer and the thirsty cry.
        EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
        EXPECT_EQ(h.audio().events()[1].file, "tap.mp3");
        EXPECT_FALSE(playing("mixer.mp3"));
        EXPECT_FALSE(playing("Toy_Hungry2.mp3"));
        // 4.25 s after the tap the glass is not yet full, and at 4.35 s it is, so pouring ends at
        // about 4.3 s. Another 1.35 s brings the glass to the plate.
        h.advance(0.7 + 3.55);
        EXPECT_LT(f->GlassJuice->percent(), 100);
        h.advance(0.1);
        EXPECT_FLOAT_EQ(f->GlassJuice->percent(), 100);
        h.advance(1.35);
        const Sprite* plate = boy ? f->BoyPlate : f->GirlPlate;
        EXPECT_EQ(f->PlateGlass->position(), (plate->position() + Vec2{0, 24}));
        EXPECT_TRUE(f->FeedHand->is_busy());
        EXPECT_EQ(f->Dim->opacity(), 0);
        EXPECT_EQ(f->JuicePopup->scale_x(), 0);
        h.back();
        h.advance(0.5);
    }
}

TEST_F(BabyFoodTest, AClosedMilkPopupIgnoresTouchesOnItsTools) {
    open(true, 4);
    h.tap(f->Lid->position());
    h.tap({641.5f, 348.5f});
    EXPECT_EQ(f->Lid->tag(), 0);
    h.tap(kBowlPlace);
    EXPECT_EQ(f->ToolNo, 0);
}

TEST_F(BabyFoodTest, TheWishingBabyDrinksTheBottleAndTheOtherBabyCannot) {
    open(true, 2);
    toShake();
    h.tap(f->BottleFront->position() + Vec2{0, 60});
    h.advance(3.5);
    ASSERT_EQ(f->MilkOverlay->opacity(), 254);
    const Vec2 bottle = f->FeedingBottle->position();
    // The girl does not wish: the bottle comes back.
    drag(bottle, f->mouth(Food::kGirl)->position() - Vec2{0, 120}, true, 1);
    EXPECT_EQ(f->FeedingBottle->position(), bottle);
    EXPECT_EQ(f->ToolNo, 0);

    h.audio().clear_events();
    // The finger stays down, which shows that drinking starts when the bottle reaches the mouth
    // and not when it is let go.
    const int finger = drag(bottle, f->mouth(Food::kBoy)->position() - Vec2{0, 120}, false, 1);
    EXPECT_EQ(h.effect_count("drinkmilk.mp3"), 1);
    EXPECT_EQ(f->Boy->current_clip(0), "Drink");
    EXPECT_FALSE(f->FeedingBottle->visible());
    const double drunk = h.time();
    h.touch_up(finger);
    script(false, 6);
    while (h.time() - drunk < 2.3 - 1e-9) h.step();
    // The meal counts between 2.3 and 2.4 s after the drink starts. The 1e-9 in the loop absorbs
    // rounding in the summed clock; without it a time a hair under 2.3 would run one more tick.
    EXPECT_EQ(f->CompletCount, 0);
    while (h.time() - drunk < 2.4) h.step();
    EXPECT_EQ(f->CompletCount, 1);
    EXPECT_EQ(f->WishNo, 6);
    EXPECT_TRUE(f->thumb(2)->visible());
    while (h.time() - drunk < 3.95) h.step();
    // The 4 s lock runs from the start of the drink, not from the completion, so it still holds
    // about 1.6 s after the next wish has been chosen.
    EXPECT_TRUE(f->Background->is_busy()) << "locked for 4 s";
    while (h.time() - drunk < 4.05) h.step();
    EXPECT_FALSE(f->Background->is_busy());
}

TEST_F(BabyFoodTest, TheGlassCountsOnlyWithinThirtyOfTheMouth) {
    open(false, 3);
    toSwitch();
    const Vec2 sw = f->Switch->position();
    h.tap(sw);
    h.advance(2.6);
    h.tap(sw);
    h.advance(4.3 + 1.4);
    const Vec2 glass = f->PlateGlass->position();
    const Vec2 mouth = f->mouth(Food::kGirl)->position();
    // The finger carries the probe at (-40, 60) from it.
    int finger = drag(glass, mouth + Vec2{40 + 30, -60}, false);
    // With the finger at mouth + (40, -60) the probe is exactly on the mouth, so the extra 30 in x
    // is the distance. Exactly 30 is refused and 29.9 drinks.
    EXPECT_EQ(f->ToolNo, 3) << "30 away: the boxes touch, but no drink";
    h.touch_move(finger, mouth + Vec2{40 + 29.9f, -60});
    h.step();
    EXPECT_EQ(f->ToolNo, 0);
    EXPECT_EQ(f->Girl->current_clip(0), "Eat_Idle");
    // On drinking, the glass snaps to a fixed place beside the mouth, wherever in reach the finger
    // was.
    EXPECT_EQ(f->PlateGlass->position(), (mouth + Vec2{45, -55}));
    h.touch_up(finger);
    h.advance(2.7);
    EXPECT_EQ(f->CompletCount, 1);
    EXPECT_EQ(f->PlateGlass->position(), (Vec2{-300, -230}));
    EXPECT_TRUE(f->thumb(3)->visible());
}

}  // namespace
