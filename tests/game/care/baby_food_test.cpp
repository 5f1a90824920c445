// Level 9, feeding the twins, played from the level map: the scene, the wishes and the completions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "care/BabyFood_View.h"
#include "common/LevelHelpers.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"

using namespace stage;
using Food = BabyFood_View;

namespace {

class BabyFoodTest : public ::testing::Test {
protected:
    // Opens level 9 from the map with the first wish scripted: `boy` picks the baby, `wish` (2 to 6) the wish.
    Food* open(bool boy, int wish) {
        script(boy, wish);
        h.open_level(9);
        f = h.screen<Food>();
        EXPECT_NE(f, nullptr);
        settle();
        return f;
    }

    void script(bool boy, int wish) {
        h.random().push_for("wish_baby", {boy ? 1u : 2u});
        h.random().push_for("wish", {uint32_t(wish - 2)});
    }

    // Until the input lock is over.
    void settle() {
        for (int i = 0; i < 600 && f->Background->is_busy(); ++i) h.step();
    }

    static Vec2 at(Node* n) { return n->parent()->to_world(n->position()); }
    static bool shows(Sprite* s, const std::string& picture) {
        return s->texture() && s->texture() == textures().get(picture);
    }
    bool playing(const std::string& file) {
        for (const auto& e : h.audio().playing())
            if (e.file == file) return true;
        return false;
    }
    EffectId playingId(const std::string& file) {
        for (const auto& e : h.audio().playing())
            if (e.file == file) return e.id;
        return 0;
    }

    // The completion bursts at depth 1000.
    std::vector<Vec2> bursts() {
        std::vector<Vec2> out;
        for (Node* c : f->children())
            if (c->z() == 1000 && dynamic_cast<ParticleSystem*>(c)) out.push_back(c->position());
        return out;
    }

    GameHarness h;
    Food* f = nullptr;
};

TEST_F(BabyFoodTest, TheRoomIsSetWithBothBabiesTheThumbsAndClosedPopups) {
    open(true, 2);
    EXPECT_EQ(f->Panel->z(), 35);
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
        h.advance(1);
        for (int b : {1, 2}) f->bubble(b).Bubble->set_scale(0);
        f->WishNo = c.wishBefore;
        f->WishChar = c.charBefore;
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
        EXPECT_EQ(f->bubble(3 - c.baby).Bubble->scale_x(), 0);
    }
}

TEST_F(BabyFoodTest, TheFirstWishIsNeverTheTissue) {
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

TEST_F(BabyFoodTest, ANewWishLocksInputForFourTenthsOfASecond) {
    open(false, 2);
    f->WishNo = 1;
    f->WishChar = 1;
    f->Char_think();
    h.advance(0.38);
    int finger = h.touch_down(at(f->thumb(1)));
    h.step();
    EXPECT_EQ(f->ToolNo, 0) << "refused inside the lock";
    h.touch_up(finger);
    h.advance(0.05);
    finger = h.touch_down(at(f->thumb(1)));
    h.step();
    EXPECT_EQ(f->ToolNo, 1) << "the tissue is taken after it";
    h.touch_up(finger);
    h.step();
}

TEST_F(BabyFoodTest, AThirstyBabyCriesUntilBackAndAStaleStopCutsNothing) {
    open(false, 3);
    EXPECT_EQ(f->Girl->current_clip(0), "Hungry_Tap");
    EXPECT_EQ(f->Girl->track_size(0), 1u);
    h.advance(30);
    EXPECT_EQ(f->Girl->current_clip(0), "Hungry_Tap");
    const EffectId thirsty = playingId("Toy_Hungry2.mp3");
    ASSERT_NE(thirsty, 0u) << "still crying 30 s later";

    // Stopping a zero id, or the id of an effect that ended, leaves the cry alone.
    const EffectId tap = audio().play_effect("tap.mp3");
    audio().stop_effect(tap);
    uint32_t zero = 0;
    StopLoopSound(zero);
    audio().stop_effect(tap);
    EXPECT_TRUE(audio().effect_playing(thirsty));

    ExpectBackLeavesForTheMap(h, 1, thirsty);
}

TEST_F(BabyFoodTest, OnlyTheWishedVisibleThumbAnswers) {
    open(true, 4);
    h.audio().clear_events();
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

TEST_F(BabyFoodTest, AClosedPopupHitsNothing) {
    open(true, 2);
    // A closed popup's space is singular: no point of the screen lies in any of its nodes.
    Sprite* probe = AddSprite(f->MilkPopup, "brush.png", {512, 384});
    const Vec2 inside = f->MilkPopup->to_local({512, 384});
    EXPECT_TRUE(std::isnan(inside.x));
    EXPECT_FALSE(probe->bounds().contains(inside));
    probe->remove_from_parent();
}

TEST_F(BabyFoodTest, TheFourthCompletionOpensThePanelOnceWithBurstsAtTheRightMouth) {
    open(true, 5);
    // A child plays through four completions, each opening the next wish.
    const int babies[] = {1, 2, 2, 1, 2, 1};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const int b = babies[n - 1];
        h.audio().clear_events();
        script(b == 2, 2 + n % 5);
        f->ToolComplet(b);
        f->Char_think();
        h.step();
        EXPECT_EQ(h.effect_count("done.mp3"), 1);
        EXPECT_EQ(f->CompletCount, n);
        const std::vector<Vec2> all = bursts();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), at(f->mouth(b)));
        EXPECT_EQ(f->WishChar, b);
        EXPECT_EQ(f->Panel->Panel_Open, n == 4 ? 1 : 0);
        if (n == 4) {
            // The child closes the panel: no later completion opens it again.
            h.advance(1);
            h.tap(h.panel_button_point(Setting_panel::kGear));
            h.advance(1);
            EXPECT_EQ(f->Panel->Panel_Open, 0);
        }
        if (n > 4) {
            EXPECT_EQ(f->Panel->Panel_Open, 0);
        }
        h.advance(2);
    }
}

TEST_F(BabyFoodTest, BackLeavesForTheMapAtAnyMoment) {
    open(true, 2);
    ExpectBackLeavesForTheMap(h, 1);
    open(false, 4);
    h.tap(at(f->thumb(4)));
    h.advance(0.1);
    ExpectBackLeavesForTheMap(h, 1);
}

}  // namespace
