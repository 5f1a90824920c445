// Faults a child meets in the feeding scenes: one fruit per pick in the one-baby scene; in both milk popups the hint
// hand pulses on the bottle from the moment it can be shaken; level 9's thirsty clip after a meal and Done of the
// cake popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baby_food_fixture.h"
#include "food_fixture.h"
#include "shell/GameFlags.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

// ---- the one-baby scene: one pick, one cut ----------------------------------------------------------------

struct SecondFruit {
    int first, second;
    double after;  // seconds from the first tap to the second
};
void PrintTo(const SecondFruit& c, std::ostream* os) { *os << c.first << " then " << c.second << " after " << c.after; }

class OneFruitPerPick : public FoodScene, public ::testing::WithParamInterface<SecondFruit> {};

TEST_P(OneFruitPerPick, WhileAFruitThumbBouncesTheOtherFruitThumbsWait) {
    const SecondFruit& c = GetParam();
    build({5, 3});
    take(5);
    h.tap(at(food->fruitThumb(c.first)));
    h.advance(c.after);
    h.tap(at(food->fruitThumb(c.second)));
    EXPECT_EQ(plays("button_release.mp3"), 1) << "the second tap is not heard";
    EXPECT_EQ(Eat_Fruit_No, c.first);

    h.advance(0.35);
    Fruit_Cut* cut = h.screen<Fruit_Cut>();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(h.scene_count(), 2u);
    EXPECT_EQ(Eat_Fruit_No, c.first) << "the cutting scene shows the fruit picked first";
    cutAll(cut);
    h.advance(1.5);
    ASSERT_EQ(h.screen<Food_View>(), food);
    ASSERT_NE(food->FruitA, nullptr);
    EXPECT_TRUE(shows(food->FruitA, "Eat_Fruit_" + std::to_string(c.first) + "_cut_Thumb.png"));
    h.advance(2);
    EXPECT_EQ(h.scene_count(), 1u) << "no second cutting scene";
    EXPECT_EQ(h.screen<Food_View>(), food);

    // Once the bounce is over the thumbs answer again: another fruit before the first bite is cut in its turn.
    h.tap(at(food->fruitThumb(c.second)));
    EXPECT_EQ(plays("button_release.mp3"), 2);
    h.advance(0.35);
    EXPECT_NE(h.screen<Fruit_Cut>(), nullptr);
    EXPECT_EQ(Eat_Fruit_No, c.second);
}

INSTANTIATE_TEST_SUITE_P(Taps, OneFruitPerPick,
                         ::testing::Values(SecondFruit{1, 2, 0}, SecondFruit{4, 1, 0.1}, SecondFruit{3, 5, 0.2},
                                           SecondFruit{5, 4, 0.25}));

// ---- both milk popups: the hand on the filled bottle and the shake ---------------------------------------

// A child taps the bottle again and again from the pour on, `phase` ticks in; one tap is a tick down and a tick up.
// The hand first shows 1.9 s after the pour, as the cap lands with its click, and the first tap after it shakes;
// no tap shakes before it.
void ExpectTheHandAndTheShakeCoincide(GameHarness& h, double pouredAt, int phase, Vec2 tapAt, Node* hand,
                                      Node* bottleBack, Node* cap, Vec2 capOnBottle) {
    const float restY = bottleBack->position().y;
    auto shaken = [&] { return bottleBack->position().y > restY + 0.01f; };
    h.step(phase);
    double seenAt = -1;
    Vec2 capWhenSeen{};
    auto look = [&] {
        if (seenAt >= 0 || !hand->visible()) return;
        seenAt = h.time();
        capWhenSeen = cap->position();
    };
    int downsAfterSeen = 0;
    bool shook = false;
    for (int i = 0; i < 300 && !shook; ++i) {
        const int f = h.touch_down(tapAt);
        h.step();
        if (seenAt >= 0) ++downsAfterSeen;
        shook = shaken();
        if (shook) break;
        look();
        h.touch_up(f);
        h.step();
        look();
    }
    ASSERT_TRUE(shook) << "phase " << phase;
    ASSERT_GE(seenAt, 0) << "the hand showed before the tap that shook";
    EXPECT_EQ(downsAfterSeen, 1) << "the first tap after the hand showed shakes";
    EXPECT_NEAR(seenAt - pouredAt, 1.9, h.dt() * 1.01) << "the hand shows 1.9 s after the pour";
    EXPECT_EQ(capWhenSeen, capOnBottle) << "the cap has landed";
    // The cap's click, the first tap sound after the pour, keeps its time.
    double click = -1;
    for (const auto& e : h.audio().events())
        if (e.op == "play_effect" && e.file == "tap.mp3" && e.time > pouredAt && click < 0) click = e.time;
    EXPECT_NEAR(click - pouredAt, 1.9, h.dt() * 1.01);
}

class LevelNineShake : public BabyFoodTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelNineShake, TheHandOnTheFilledBottleAndTheFirstShakeCoincide) {
    open(false, 2);
    toJug();
    const Vec2 ring = f->MilkRing->position();
    const int finger = h.touch_down(f->Jug->position());
    h.step();
    h.touch_move(finger, ring + Vec2{90, 0});
    h.step();
    ASSERT_EQ(f->Jug->opacity(), 254) << "poured";
    const double poured = h.time() - h.dt();
    h.touch_up(finger);
    h.step();
    ExpectTheHandAndTheShakeCoincide(h, poured, GetParam(), f->BottleFront->position() + Vec2{0, 60}, f->PopupHand,
                                     f->BottleBack, f->Cap, f->BottleBack->position() + Vec2{-2, 78});
}
INSTANTIATE_TEST_SUITE_P(Phases, LevelNineShake, ::testing::Values(0, 1));

class OneBabyShake : public FoodScene, public ::testing::WithParamInterface<int> {};

TEST_P(OneBabyShake, TheHandOnTheFilledBottleAndTheFirstShakeCoincide) {
    const Vec2 ringAtTin{491, 630}, ringAtBottle{294, 616.5f};
    build({2});
    take(2);
    h.advance(0.25);
    h.tap(at(food->Lid));
    h.advance(0.35);
    int finger = h.touch_down(at(food->Spoon));
    h.step();
    h.touch_move(finger, ringAtTin + Vec2{80, 0});
    h.step();
    h.advance(0.25);
    h.touch_move(finger, ringAtBottle + Vec2{80, 0});
    h.step();
    h.touch_up(finger);
    h.advance(1.35);
    finger = h.touch_down(at(food->Jug));
    h.step();
    h.touch_move(finger, ringAtBottle + Vec2{90, 0});
    h.step();
    ASSERT_EQ(food->Jug->opacity(), 254) << "poured";
    const double poured = h.time() - h.dt();
    h.touch_up(finger);
    h.step();
    ExpectTheHandAndTheShakeCoincide(h, poured, GetParam(), at(food->BottleFront), food->HintHand, food->BottleBack,
                                     food->Cap, food->BottleBack->position());
}
INSTANTIATE_TEST_SUITE_P(Phases, OneBabyShake, ::testing::Values(0, 1));

// ---- level 9: the thirsty clip after a meal by the same baby ----------------------------------------------

struct ThirstCase {
    const char* name;
    int meal;  // the wish answered first: 2 milk, 3 juice, 5 cookies, 6 fruit
    bool boy;
};
void PrintTo(const ThirstCase& c, std::ostream* os) { *os << c.name; }

class ThirstAfterAMeal : public BabyFoodTest, public ::testing::WithParamInterface<ThirstCase> {
protected:
    // Answers the open wish by touches, as far as the meal reaching the mouth.
    void eat(const ThirstCase& c) {
        const Vec2 mouth = at(f->mouth(c.boy ? BabyFood::kBoy : BabyFood::kGirl));
        switch (c.meal) {
            case BabyFood::kMilk:
                toBottle();
                drag(at(f->FeedingBottle), mouth - Vec2{0, 120}, true, 1);
                break;
            case BabyFood::kJuice:
                toGlass();
                drag(at(f->PlateGlass), mouth + Vec2{40, -60}, true, 1);
                break;
            default: {
                openPanel(c.meal);
                choosePiece(c.meal, 2);
                auto piece = [&](int i) { return c.meal == BabyFood::kCookies ? f->cookie(i) : f->slice(i); };
                drag(at(piece(1)), mouth, true, 1);
                h.advance(1.4);
                drag(at(piece(2)), mouth, true, 1);
                break;
            }
        }
    }
};

TEST_P(ThirstAfterAMeal, TheThirstyClipShowsUntilTheJuiceComes) {
    const ThirstCase& c = GetParam();
    open(c.boy, c.meal);
    script(c.boy, BabyFood::kJuice);
    eat(c);
    // The meal counts, and the next wish opens in the same tick.
    for (int i = 0; i < 600 && f->CompletCount == 0; ++i) h.step();
    ASSERT_EQ(f->CompletCount, 1);
    ASSERT_EQ(f->WishNo, BabyFood::kJuice);
    ASSERT_EQ(f->WishChar, c.boy ? BabyFood::kBoy : BabyFood::kGirl) << "the same baby";
    // Thirsty until the juice is mixed: longer than any idle a meal leaves due.
    SkeletonNode* baby = c.boy ? f->Boy : f->Girl;
    for (int i = 0; i <= 6 * 60; ++i) {
        ASSERT_EQ(baby->current_clip(0), "Hungry_Tap") << i << " ticks after the wish";
        ASSERT_TRUE(playing("Toy_Hungry2.mp3"));
        h.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Meals, ThirstAfterAMeal,
                         ::testing::Values(ThirstCase{"milkBoy", BabyFood::kMilk, true},
                                           ThirstCase{"juiceGirl", BabyFood::kJuice, false},
                                           ThirstCase{"cookiesBoy", BabyFood::kCookies, true},
                                           ThirstCase{"cookiesGirl", BabyFood::kCookies, false},
                                           ThirstCase{"fruitGirl", BabyFood::kFruit, false},
                                           ThirstCase{"fruitBoy", BabyFood::kFruit, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- level 9: Done of the cake popup -----------------------------------------------------------------------

class CakeDoneOnce : public BabyFoodTest, public ::testing::WithParamInterface<double> {};

TEST_P(CakeDoneOnce, ASecondTapWhileThePopupClosesDoesNothing) {
    open(true, BabyFood::kCake);
    openCake();
    decorate(2, 3);
    const int taps = h.effect_count("tap.mp3");
    const Vec2 done = f->DoneButton->position();
    h.tap(done);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
    h.advance(GetParam());
    h.tap(done);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1) << "the second tap is not heard";
    h.advance(1.5);
    EXPECT_EQ(f->CakePopup->scale_x(), 0) << "closed";
    EXPECT_TRUE(f->PlateCake->visible());
    EXPECT_EQ(f->FeedHand->running_actions(), 1) << "one feeding-hand loop";
    // The cake still goes to the boy's mouth by the hand's way.
    const int finger = drag(at(f->PlateCake), at(f->mouth(BabyFood::kBoy)), false, 1);
    EXPECT_FALSE(f->FeedHand->visible());
    EXPECT_EQ(f->FeedHand->running_actions(), 0);
    h.touch_up(finger);
    h.step();
    EXPECT_EQ(f->WishNo, BabyFood::kWipe);
}
INSTANTIATE_TEST_SUITE_P(After, CakeDoneOnce, ::testing::Values(0.0, 0.1, 0.2, 0.25));

// ---- the one-baby scene: Done of the cake popup -------------------------------------------------------------

class OneBabyCakeDoneOnce : public FoodScene, public ::testing::WithParamInterface<double> {};

TEST_P(OneBabyCakeDoneOnce, ASecondTapWhileThePopupClosesDoesNothing) {
    build({4, 3});
    take(4);
    h.advance(0.3);
    for (int c = 2; c <= 4; ++c) choose(c, 1);
    const Vec2 done = at(food->DoneButton);
    const int taps = plays("tap.mp3");
    h.tap(done);
    EXPECT_EQ(plays("tap.mp3"), taps + 1);
    h.advance(GetParam());
    h.tap(done);
    EXPECT_EQ(plays("tap.mp3"), taps + 1) << "the second tap is not heard";
    // The plate cake shows once, 0.6 s after the first tap, and stays.
    bool hidAgain = false;
    for (double t = GetParam(); t < 0.6 + 2 * h.dt(); t += h.dt()) h.step();
    ASSERT_TRUE(food->PlateCake->visible());
    for (int i = 0; i < 60; ++i) {
        h.step();
        hidAgain = hidAgain || !food->PlateCake->visible();
    }
    EXPECT_FALSE(hidAgain);
    EXPECT_EQ(food->CakePopup->scale_x(), 0) << "closed";
}
INSTANTIATE_TEST_SUITE_P(After, OneBabyCakeDoneOnce, ::testing::Values(0.0, 0.1, 0.2, 0.25));

}  // namespace
