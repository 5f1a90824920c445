// Level 13, making a toy, played from the level map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "care/ToyPlay_viwe.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "ui/menu.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"

using namespace stage;
using Toy = ToyPlay_viwe;

namespace {

// Expected places of the five toy parts. Categories count from 1 and this array from 0, so part c
// is compared with kPartPos[c - 1].
constexpr Vec2 kPartPos[5] = {{654.5f, 384}, {648.5f, 444}, {651.5f, 359}, {652.5f, 281.5f}, {654, 195}};
// The two numbers are filled in as category, then choice. The rows must stay in category order,
// because partPicture indexes them with c - 1.
const char* const kPartPicture[5] = {"Toy_use_%d_%d.png", "Eye_use_%d_%d.png", "Nose_use_%d_%d.png",
                                     "Mouth_use_%d_%d.png", "Ribbin_use_%d_%d.png"};
// A point well to the right of the thumbs (x 68) and choices (x 210). The stroke tests press or
// lift here when the finger must miss the target.
constexpr Vec2 kEmpty{900, 700};

// Compares the texture objects, not their names, so it relies on textures() handing out the same
// object for a name that the sprite was given.
bool shows(Sprite* s, const std::string& picture) { return s->texture() == textures().get(picture); }

// Both arguments count from 1: c = 2, k = 4 takes row 1 and gives "Eye_use_2_4.png".
std::string partPicture(int c, int k) { return NumberedName(kPartPicture[c - 1], c, k); }

// Shared by all tests of this level. The toy pointer is only borrowed from the running screen, so
// once Back is taken the tests ask h.screen<Toy>() again instead of using it.
class ToyTest : public ::testing::Test {
protected:
    // Has to return void, because ASSERT_NE leaves the function with a plain return. Must run
    // before any other helper here, as they all read toy.
    void open() {
        h.open_level(13);
        toy = h.screen<Toy>();
        ASSERT_NE(toy, nullptr);
    }

    // A node's position is relative to its parent, so the parent converts it to the world point
    // that the taps use. The node must have a parent.
    Vec2 at(Node* n) { return n->parent()->to_world(n->position()); }

    // Opens category c (when not open) and lets its thumb's bounce end.
    void category(int c) {
        // A tap on the open category does nothing, so both the tap and the wait are skipped and no
        // time passes.
        if (toy->CategoryNo == c) return;
        h.tap(at(toy->categoryThumb(c)));
        h.advance(0.45);
    }

    // Chooses k in category c and waits until it is applied.
    void choose(int c, int k) {
        // The column must be open before the choice is tapped, since the choices of closed columns
        // have scale 0. The 0.6 s covers the half second before a choice is applied and also its
        // bounce, so the same choice can be tapped again straight after.
        category(c);
        h.tap(at(toy->choice(c, k)));
        h.advance(0.6);
    }

    // Trails and bursts are both direct children of the screen and differ only in z, so z tells
    // them apart. The result keeps the order of children(), and tests count on burnt-out systems
    // still being listed.
    std::vector<ParticleSystem*> effects(int z) {
        std::vector<ParticleSystem*> out;
        for (Node* n : toy->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(n); p && p->z() == z) out.push_back(p);
        return out;
    }
    // z 500 holds the star that flies from a tapped choice to its part; z 1000 holds the burst
    // shown on the part when the choice is applied.
    std::vector<ParticleSystem*> trails() { return effects(500); }
    std::vector<ParticleSystem*> bursts() { return effects(1000); }

    GameHarness h;
    Toy* toy = nullptr;
};

TEST_F(ToyTest, SetUpBuildsTheToyOfFirstChoicesWithTheBodyCategoryOpen) {
    open();
    ASSERT_NE(toy->Panel, nullptr);
    EXPECT_EQ(toy->Panel, h.panel());
    EXPECT_EQ(toy->Panel->z(), 15);
    EXPECT_EQ(toy->Panel->Panel_Open, 0);
    EXPECT_EQ(toy->Background->position(), (Vec2{512, 384}));
    EXPECT_TRUE(shows(toy->Background, "Toy_playBG.png"));
    EXPECT_FLOAT_EQ(toy->Background->scale_x(), FitScaleX());
    EXPECT_FLOAT_EQ(toy->Background->scale_y(), FitScaleY());
    EXPECT_TRUE(shows(toy->SidePanel, "Inv_Side_panel.png"));
    EXPECT_EQ(toy->SidePanel->position(), (Vec2{135, 391}));

    // Below the panel, in the order of adding: background, side panel, each thumb with its choices, the parts.
    std::vector<Node*> want{toy->Background, toy->SidePanel};
    // Builds the expected child order: 2 pictures, then 5 groups of a thumb and its 5 choices (30
    // nodes), then the 5 parts, 37 in all. With the panel the screen has 38 children.
    for (int c = 1; c <= 5; ++c) {
        want.push_back(toy->categoryThumb(c));
        for (int k = 1; k <= 5; ++k) want.push_back(toy->choice(c, k));
    }
    for (int c = 1; c <= 5; ++c) want.push_back(toy->part(c));
    std::vector<Node*> below;
    for (Node* n : toy->children())
        if (n != toy->Panel) {
            EXPECT_EQ(n->z(), 0);
            below.push_back(n);
        }
    EXPECT_EQ(below, want);
    EXPECT_EQ(toy->children().size(), want.size() + 1);

    for (int c = 1; c <= 5; ++c) {
        SCOPED_TRACE(c);
        Sprite* thumb = toy->categoryThumb(c);
        // Rows go down in steps of 105 from y = 600, so category 5 sits at 600 - 420 = 180. The
        // choices use the same rows at x = 210.
        EXPECT_EQ(thumb->position(), (Vec2{68, 600 - 105.0f * float(c - 1)}));
        EXPECT_TRUE(shows(thumb, NumberedName(c == 1 ? "MainThumb_Press_%d.png" : "MainThumb_%d.png", c)));
        for (int k = 1; k <= 5; ++k) {
            Sprite* s = toy->choice(c, k);
            EXPECT_EQ(s->position(), (Vec2{210, 600 - 105.0f * float(k - 1)})) << k;
            EXPECT_TRUE(shows(s, NumberedName("MainThumb_%d_%d.png", c, k))) << k;
            // The five columns lie on top of one another, so scale alone decides which one is
            // seen: 1 for the open category, 0 for the rest.
            EXPECT_FLOAT_EQ(s->scale(), c == 1 ? 1 : 0) << k;
        }
        EXPECT_EQ(toy->part(c)->position(), kPartPos[c - 1]);
        EXPECT_TRUE(shows(toy->part(c), partPicture(c, 1)));
        // The latch counts its slots from 0, so category c is slot c - 1. The toy already shows
        // first choices here, but none of them counts as chosen yet.
        EXPECT_FALSE(toy->latch().IsDone(c - 1));
    }
    EXPECT_EQ(toy->CategoryNo, 1);
    EXPECT_EQ(toy->ItemNo, 0);
    EXPECT_FALSE(toy->latch().Latched());
    // This timer is the half-second wait between tapping a choice and its part changing, so it
    // runs only while a choice is pending.
    EXPECT_FALSE(toy->timer_pending("SettexterImg"));
}

TEST_F(ToyTest, ACategoryThumbOpensItsColumnAndTheOpenOneDoesNothing) {
    open();
    // Sounds are compared with a starting count, because reaching the level may already have
    // played tap.mp3.
    int taps = h.effect_count("tap.mp3");
    h.tap(at(toy->categoryThumb(1)));
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    EXPECT_FLOAT_EQ(toy->categoryThumb(1)->scale(), 1);

    int before = 1;
    // No category follows itself and the list does not start with 1, the one open at the start, so
    // each tap is a real switch and before names the thumb that must get its plain picture back.
    for (int c : {3, 2, 5, 4, 1, 5}) {
        SCOPED_TRACE(c);
        h.tap(at(toy->categoryThumb(c)));
        EXPECT_EQ(h.effect_count("tap.mp3"), ++taps);
        EXPECT_EQ(toy->CategoryNo, c);
        EXPECT_TRUE(shows(toy->categoryThumb(c), NumberedName("MainThumb_Press_%d.png", c)));
        EXPECT_TRUE(shows(toy->categoryThumb(before), NumberedName("MainThumb_%d.png", before)));
        // Checked straight after the tap: the thumb is still shrunk by its bounce, while the
        // columns below have already switched.
        EXPECT_LT(toy->categoryThumb(c)->scale(), 1);
        EXPECT_GE(toy->categoryThumb(c)->scale(), 0.9f);
        for (int n = 1; n <= 5; ++n)
            for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(toy->choice(n, k)->scale(), n == c ? 1 : 0) << n << k;
        // The bounce has to end first, so that the silence of the next tap comes from the category
        // being open and not from a thumb still in motion.
        h.advance(0.45);
        EXPECT_FLOAT_EQ(toy->categoryThumb(c)->scale(), 1);
        // The thumb that is open now: nothing.
        h.tap(at(toy->categoryThumb(c)));
        EXPECT_EQ(h.effect_count("tap.mp3"), taps);
        before = c;
    }
    // Opening a category must not count as choosing: no star sound and no application may have
    // been heard during all six switches.
    EXPECT_EQ(h.effect_count("Char_Jump.mp3"), 0);
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
    for (int c = 1; c <= 5; ++c) EXPECT_TRUE(shows(toy->part(c), partPicture(c, 1))) << "opening never changes the toy";
    EXPECT_TRUE(trails().empty());
}

// Both numbers count from 1, like the arguments of choice(c, k).
struct Pick {
    int category;
    int choice;
};

class PickTest : public ToyTest, public ::testing::WithParamInterface<Pick> {};

TEST_P(PickTest, AChoiceFliesAStarAndItsPartChangesHalfASecondLater) {
    const Pick p = GetParam();
    open();
    category(p.category);
    Sprite* s = toy->choice(p.category, p.choice);
    Sprite* part = toy->part(p.category);
    const int jumps = h.effect_count("Char_Jump.mp3");

    // The tap itself only starts things: the sound, ItemNo, the bounce, the star and the timer.
    // The part and the latch must stay as they were until the timer fires.
    h.tap(at(s));
    EXPECT_EQ(h.effect_count("Char_Jump.mp3"), jumps + 1);
    EXPECT_EQ(toy->ItemNo, p.choice);
    EXPECT_LT(s->scale(), 1);
    ASSERT_EQ(trails().size(), 1u);
    ParticleSystem* trail = trails()[0];
    EXPECT_EQ(trail->parent(), toy);
    // The star must start away from the part; otherwise finding it there later would not show that
    // it flew.
    EXPECT_NE(trail->position(), part->position());
    EXPECT_TRUE(toy->timer_pending("SettexterImg"));

    // 0.4 s is short of the half second, and the further 0.15 s below brings the total to 0.55 s,
    // just past it.
    h.advance(0.4);
    EXPECT_TRUE(shows(part, partPicture(p.category, 1))) << "not yet";
    EXPECT_FALSE(toy->latch().IsDone(p.category - 1));
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
    EXPECT_FLOAT_EQ(s->scale(), 1);

    // Empties the sound log so that entry 0 below is the first thing the application itself does.
    h.audio().clear_events();
    h.advance(0.15);
    EXPECT_EQ(trail->position(), part->position());
    EXPECT_TRUE(shows(part, partPicture(p.category, p.choice)));
    EXPECT_TRUE(toy->latch().IsDone(p.category - 1));
    for (int c = 1; c <= 5; ++c)
        if (c != p.category) {
            EXPECT_FALSE(toy->latch().IsDone(c - 1)) << c;
        }
    ASSERT_GE(h.audio().events().size(), 2u);
    // The order matters: stopping all effects after starting done.mp3 would cut the new sound as
    // well.
    EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
    EXPECT_EQ(h.audio().events()[1].op, "play_effect");
    EXPECT_EQ(h.audio().events()[1].file, "done.mp3");
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->position(), part->position());
    // The burst has a single scale for both axes, so it takes the mean of the two fit factors.
    EXPECT_FLOAT_EQ(bursts()[0]->scale(), (FitScaleX() + FitScaleY()) / 2);
    EXPECT_FALSE(toy->timer_pending("SettexterImg"));
    EXPECT_EQ(toy->Panel->Panel_Open, 0);

    // The same choice again: applied again, with its sound and burst, and nothing new set.
    h.tap(at(s));
    h.advance(0.6);
    EXPECT_EQ(h.effect_count("done.mp3"), 2);
    EXPECT_EQ(bursts().size(), 2u);
    EXPECT_EQ(trails().size(), 2u);
    EXPECT_TRUE(shows(part, partPicture(p.category, p.choice)));
    // Applying one category twice still fills only one of the five latch slots, so the panel must
    // stay closed.
    EXPECT_EQ(toy->Panel->Panel_Open, 0);
    EXPECT_FALSE(toy->latch().Latched());
}

// Picks with choice 1 leave the part's picture as it was, so for them the latch, the sound and the
// burst are what show that the choice was applied.
INSTANTIATE_TEST_SUITE_P(Toy, PickTest,
                         ::testing::Values(Pick{1, 1}, Pick{1, 4}, Pick{2, 2}, Pick{3, 5}, Pick{4, 3}, Pick{5, 1},
                                           Pick{5, 5}),
                         [](const auto& info) {
                             return "category" + std::to_string(info.param.category) + "choice" +
                                    std::to_string(info.param.choice);
                         });

// A star trail is a short burst: picks leave no sparkle that glows on.
TEST_F(ToyTest, StarTrailsOfFivePicksHaveBurntOutThreeSecondsLater) {
    open();
    for (int c = 1; c <= 5; ++c) choose(c, 2);
    const std::vector<ParticleSystem*> left = trails();
    ASSERT_EQ(left.size(), 5u);
    EXPECT_GT(left.back()->particle_count(), 0) << "the last one still sparkles";
    // choose() has already let 0.6 s pass since the last tap, so this reaches 3 s after the last
    // pick; the four earlier stars are older still.
    h.advance(3 - 0.6);
    for (ParticleSystem* t : left) {
        EXPECT_FALSE(t->is_active());
        EXPECT_EQ(t->particle_count(), 0);
    }
}

TEST_F(ToyTest, ABouncingChoiceIsIgnoredAndTheLastOfQuickChoicesIsAppliedOnce) {
    open();
    category(2);
    Sprite* first = toy->choice(2, 2);
    h.tap(at(first));
    h.advance(0.1);
    // Still bouncing: ignored.
    h.tap(at(first));
    EXPECT_EQ(h.effect_count("Char_Jump.mp3"), 1);
    EXPECT_EQ(trails().size(), 1u);

    // Another choice within the half second: a second star, and the wait starts again.
    h.tap(at(toy->choice(2, 4)));
    EXPECT_EQ(h.effect_count("Char_Jump.mp3"), 2);
    EXPECT_EQ(trails().size(), 2u);
    EXPECT_EQ(toy->ItemNo, 4);
    // Now about 0.5 s after the first tap but only 0.4 s after the second. The 0.15 s that follows
    // takes the second past its half second.
    h.advance(0.4);
    EXPECT_EQ(h.effect_count("done.mp3"), 0) << "0.5 s after the first tap has passed, not after the last";
    EXPECT_TRUE(shows(toy->part(2), partPicture(2, 1)));
    h.advance(0.15);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_TRUE(shows(toy->part(2), partPicture(2, 4)));
    // Long enough for a leftover wait from the first tap to fire, which would show as a second
    // done.mp3.
    h.advance(1);
    EXPECT_EQ(h.effect_count("done.mp3"), 1) << "a single application";
    EXPECT_EQ(bursts().size(), 1u);

    // Once its bounce is over the first choice answers again.
    h.tap(at(first));
    h.advance(0.6);
    EXPECT_EQ(h.effect_count("Char_Jump.mp3"), 3);
    EXPECT_TRUE(shows(toy->part(2), partPicture(2, 2)));
}

struct Stroke {
    const char* name;
    bool onThumb;   // the target is category thumb 3 (else choice 3 of category 1)
    bool startsOn;  // the finger goes down on the target
    bool endsOn;    // the finger lifts on the target
};

class StrokeTest : public ToyTest, public ::testing::WithParamInterface<Stroke> {};

TEST_P(StrokeTest, OnlyWhereTheTouchEndsCounts) {
    const Stroke s = GetParam();
    open();
    const Vec2 target = s.onThumb ? at(toy->categoryThumb(3)) : at(toy->choice(1, 3));
    const int taps = h.effect_count("tap.mp3");
    // Adds up both sounds a touch can cause: tap.mp3 for a thumb, Char_Jump.mp3 for a choice. It
    // reads the counts anew at each call.
    const auto acted = [&] { return h.effect_count("tap.mp3") - taps + h.effect_count("Char_Jump.mp3"); };
    const int f = h.touch_down(s.startsOn ? target : kEmpty);
    h.step();
    EXPECT_EQ(acted(), 0) << "touch began never acts";
    h.touch_move(f, {500, 700});
    h.step();
    // Every stroke passes over the target, even one that neither starts nor ends there, so merely
    // crossing it is tested as well.
    h.touch_move(f, target);
    h.step();
    h.touch_move(f, s.endsOn ? target : kEmpty);
    h.step();
    EXPECT_EQ(acted(), 0) << "touch moved never acts";
    h.touch_up(f);
    h.step();
    // Lets a choice made by the lift be applied, since the part's picture is checked below.
    h.advance(0.6);
    if (s.onThumb) {
        EXPECT_EQ(toy->CategoryNo, s.endsOn ? 3 : 1);
        EXPECT_EQ(h.effect_count("tap.mp3") - taps, s.endsOn ? 1 : 0);
    } else {
        EXPECT_EQ(toy->ItemNo, s.endsOn ? 3 : 0);
        EXPECT_EQ(h.effect_count("Char_Jump.mp3"), s.endsOn ? 1 : 0);
        EXPECT_TRUE(shows(toy->part(1), partPicture(1, s.endsOn ? 3 : 1)));
    }
}

// In each case exactly one end of the stroke is on the target, so a screen that went by where the
// finger went down would fail all four.
INSTANTIATE_TEST_SUITE_P(Toy, StrokeTest,
                         ::testing::Values(Stroke{"thumbStartsAndLeaves", true, true, false},
                                           Stroke{"thumbEndsOn", true, false, true},
                                           Stroke{"choiceStartsAndLeaves", false, true, false},
                                           Stroke{"choiceEndsOn", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Order {
    const char* name;
    std::vector<Pick> picks;
};

class CompletionTest : public ToyTest, public ::testing::WithParamInterface<Order> {};

TEST_P(CompletionTest, EveryPartAppliedOnceOpensThePanelOnceAndPlayGoesOn) {
    open();
    // Slot 0 stays unused so that categories index directly. parts counts distinct categories: the
    // picks 5, 5, 4, 3, 4, 2, 1 give 1, 1, 2, 3, 3, 4, 5, and the panel may open only at the last.
    bool seen[6] = {};
    int parts = 0;
    for (const Pick& p : GetParam().picks) {
        SCOPED_TRACE(std::to_string(p.category) + "/" + std::to_string(p.choice));
        choose(p.category, p.choice);
        if (!seen[p.category]) ++parts;
        seen[p.category] = true;
        EXPECT_EQ(toy->Panel->Panel_Open, parts == 5 ? 1 : 0);
        EXPECT_EQ(toy->latch().Latched(), parts == 5);
        EXPECT_TRUE(shows(toy->part(p.category), partPicture(p.category, p.choice)));
    }
    ASSERT_EQ(parts, 5);
    // Still playable afterwards.
    const int done = h.effect_count("done.mp3");
    // A choice after completion must still change its part and play its sound, yet must not open
    // the panel a second time.
    choose(3, 4);
    EXPECT_TRUE(shows(toy->part(3), partPicture(3, 4)));
    EXPECT_EQ(h.effect_count("done.mp3"), done + 1);
    h.advance(3);
    EXPECT_EQ(toy->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
}

INSTANTIATE_TEST_SUITE_P(Toy, CompletionTest,
                         ::testing::Values(Order{"firstChoicesInOrder", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                                           Order{"backwardsWithRepeats",
                                                 {{5, 2}, {5, 2}, {4, 5}, {3, 3}, {4, 1}, {2, 4}, {1, 2}}},
                                           Order{"bodyLast", {{2, 3}, {3, 2}, {1, 5}, {4, 4}, {2, 1}, {5, 3}, {1, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToyTest, AChoiceLeftForAnotherCategoryStillGoesToItsOwnPart) {
    open();
    category(2);
    h.tap(at(toy->choice(2, 3)));
    h.advance(0.1);
    // The eyes' choice is pending when the nose opens: it lands on the eyes, where its star flies.
    h.tap(at(toy->categoryThumb(3)));
    EXPECT_EQ(toy->CategoryNo, 3);
    // No time has been advanced since the thumb tap, so it is the switch that applied the pending
    // choice, about 0.4 s early. Were it left to the timer, CategoryNo would already be 3 and no
    // longer name the eyes.
    EXPECT_TRUE(shows(toy->part(2), partPicture(2, 3)));
    EXPECT_TRUE(toy->latch().IsDone(1));
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    // Applying stops all effects, so the switch has to apply first and play its own tap
    // afterwards; the list order shows this.
    ASSERT_EQ(h.audio().playing().size(), 2u) << "the switch's tap is not cut by the application";
    EXPECT_EQ(h.audio().playing()[0].file, "done.mp3");
    EXPECT_EQ(h.audio().playing()[1].file, "tap.mp3");
    // Runs past the time the choice was first due: it must not be applied a second time, neither
    // to the eyes nor to the nose.
    h.advance(1);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_TRUE(shows(toy->part(3), partPicture(3, 1)));
    EXPECT_FALSE(toy->latch().IsDone(2));
    EXPECT_EQ(trails().back()->position(), toy->part(2)->position());

    // The column left mid-bounce stays hidden, and the shown column takes the tap at the same place.
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(toy->choice(2, k)->scale(), 0) << k;
    // Choice 3 of column 2 lies at this very point, so the tap also shows that the hidden column
    // does not catch touches.
    h.tap(at(toy->choice(3, 3)));
    h.advance(0.6);
    EXPECT_TRUE(shows(toy->part(3), partPicture(3, 3)));
    EXPECT_TRUE(shows(toy->part(2), partPicture(2, 3)));
}

// What is going on when Back is pressed: nothing, a thumb's bounce, a choice still waiting for its
// timer, or the open panel.
enum class Moment { afterSetUp, thumbBouncing, starFlying, afterCompletion };

class BackTest : public ToyTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(BackTest, BackReturnsToTheMapAtOnceWithEveryEffectStopped) {
    open();
    switch (GetParam()) {
        case Moment::afterSetUp:
            break;
        case Moment::thumbBouncing:
            h.tap(at(toy->categoryThumb(4)));
            break;
        case Moment::starFlying:
            h.tap(at(toy->choice(1, 2)));
            ASSERT_TRUE(toy->timer_pending("SettexterImg"));
            break;
        case Moment::afterCompletion:
            for (int c = 1; c <= 5; ++c) choose(c, 2);
            ASSERT_EQ(toy->Panel->Panel_Open, 1);
            break;
    }
    // The effect is started while the arguments are evaluated, so something is sounding before the
    // shared check takes Back.
    ExpectBackLeavesForTheMap(h, 1, audio().play_effect("Char_Jump.mp3", true));
}

INSTANTIATE_TEST_SUITE_P(Toy, BackTest,
                         ::testing::Values(Moment::afterSetUp, Moment::thumbBouncing, Moment::starFlying,
                                           Moment::afterCompletion));

TEST_F(ToyTest, OtherKeysDoNothing) {
    open();
    const int taps = h.effect_count("tap.mp3");
    h.key(stage::kKeyBack + 1);
    h.step(2);
    // Asks the harness again instead of testing toy, which would stay non-null even if the screen
    // had gone.
    EXPECT_NE(h.screen<Toy>(), nullptr);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
}

}  // namespace

namespace {

// Tells whether a file is sounding now. effect_count() cannot, as it still counts sounds that were
// cut or have ended.
bool playing(GameHarness& h, const std::string& file) {
    for (const auto& e : h.audio().playing())
        if (e.file == file) return true;
    return false;
}

TEST_F(ToyTest, NothingSoundsAfterBackTakenInTheTickOfAnApplication) {
    open();
    h.tap(at(toy->choice(1, 2)));
    // The first run measures how many ticks the wait takes, so no tick rate is written into the
    // test. The limit of 100 ends the loop if the timer never fires.
    int ticks = 0;
    while (toy->timer_pending("SettexterImg") && ticks < 100) {
        h.step();
        ++ticks;
    }
    ASSERT_EQ(h.effect_count("done.mp3"), 1);

    // Again, with Back taken in the very tick the application is due.
    h.relaunch();
    open();
    h.tap(at(toy->choice(1, 2)));
    // Stops one tick before the application: if 30 ticks were counted, this runs 29, and the next
    // step is the one in which it is due.
    h.step(ticks - 1);
    ASSERT_TRUE(toy->timer_pending("SettexterImg"));
    // Back is given before the step, so it and the due timer meet in the same tick, and Back must
    // win.
    h.back();
    h.step();
    h.settle();
    EXPECT_EQ(h.screen<Toy>(), nullptr);
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
    EXPECT_FALSE(playing(h, "done.mp3"));
    EXPECT_TRUE(playing(h, "tap.mp3")) << "Back's own tap is not cut";
}

TEST_F(ToyTest, NothingSoundsForATouchEndingInTheTickBackIsTaken) {
    for (bool onThumb : {false, true}) {
        SCOPED_TRACE(onThumb);
        h.relaunch();
        open();
        // The finger goes down in an earlier tick; only its lift, which is what acts, shares a
        // tick with Back.
        const int f = h.touch_down(onThumb ? at(toy->categoryThumb(2)) : at(toy->choice(1, 3)));
        h.step();
        const int taps = h.effect_count("tap.mp3");
        h.back();
        h.touch_up(f);
        h.step();
        h.settle();
        // Waits past the half second, so that a choice wrongly taken from the lift would have been
        // applied and heard by now.
        h.advance(0.6);
        EXPECT_EQ(h.screen<Toy>(), nullptr);
        EXPECT_EQ(h.effect_count("Char_Jump.mp3"), 0);
        // For the thumb, a lift that still acted would add a second tap.mp3, so the exact count
        // matters here.
        EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1) << "only Back's own";
        EXPECT_EQ(h.effect_count("done.mp3"), 0);
        ASSERT_EQ(h.audio().playing().size(), 1u);
        EXPECT_EQ(h.audio().playing()[0].file, "tap.mp3");
    }
}

}  // namespace
