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

}  // namespace
