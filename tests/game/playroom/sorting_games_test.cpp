// The colour and shape games, opened from the play room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "audio/audio.h"
#include "common/Sprites.h"
#include "game_harness.h"
#include "platform/store.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/Instrument_Viwe.h"
#include "playroom/ShapeViwe_minigame.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "ui/label.h"
#include "common/Sprites.h"

using namespace stage;

namespace {

constexpr Vec2 kPanel{369.5f, 59.5f};
constexpr Vec2 kEmpty{900, 400};
constexpr int kColourRoomPicture = 8, kShapeRoomPicture = 7;

bool isPermutation(const std::array<int, 10>& order) {
    std::set<int> seen(order.begin() + 1, order.end());
    return seen.size() == 9 && *seen.begin() == 1 && *seen.rbegin() == 9;
}

// The finger that puts the colour game's probe (30 below it) on `at`.
Vec2 over(Vec2 at) { return at + Vec2{0, 30}; }

// "Game3" as the stored file holds it, or -1 when it holds none.
int storedGame3(GameHarness& h) {
    const auto file = h.stored_file();
    if (!file.is_object() || !file.contains("bool") || !file["bool"].contains("Game3")) return -1;
    return file["bool"]["Game3"].get<bool>() ? 1 : 0;
}

double flight(Vec2 from, Vec2 to) { return std::hypot(double(to.x - from.x), double(to.y - from.y)) * 0.1 / 180; }

// --- colour -----------------------------------------------------------------------------------------

class ColourTest : public ::testing::Test {
protected:
    Color_learnviwe* open() {
        h.open_minigame(kColourRoomPicture);
        h.advance(0.5);
        g = h.screen<Color_learnviwe>();
        EXPECT_NE(g, nullptr);
        return g;
    }
    void dropAt(Vec2 finger) {
        h.drag(kPanel, finger, 0.2);
        h.step();
    }
    bool full(int jar) { return g->Paint[std::size_t(jar - 1)]->texture() == textures().get("Jar_color_full.png"); }
    // The right jar of the colour on show.
    int right() { return g->colourOnShow(); }

    GameHarness h;
    Color_learnviwe* g = nullptr;
};

TEST_F(ColourTest, SetUpShowsNineHalfJarsTheFirstColourAndTheHint) {
    open();
    EXPECT_TRUE(isPermutation(g->Randum_No));
    EXPECT_EQ(g->count, 1);
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(g->JarFront[std::size_t(n - 1)]->position(), Color_learnviwe::JarPos(n));
        EXPECT_EQ(g->Paint[std::size_t(n - 1)]->color(), g->ColorTable[std::size_t(n - 1)]);
        EXPECT_FALSE(full(n));
    }
    EXPECT_EQ(Color_learnviwe::JarPos(9), (Vec2{689.8f, 207}));
    EXPECT_EQ(g->PanelDrop->color(), g->ColorTable[std::size_t(right() - 1)]);
    EXPECT_FLOAT_EQ(g->NameLabel->scale(), 1.5f);
    EXPECT_EQ(g->NameLabel->text(), g->ColorNames[std::size_t(right() - 1)]);
    h.advance(0.2);
    EXPECT_TRUE(g->Hand->visible()) << "the hand shows the way for the first colour";
}

TEST(Colour, DropsAreJudgedByTheSpotBelowTheFinger) {
    enum Kind { rightJar, wrongJar, outside, noMove };
    for (Kind kind : {rightJar, wrongJar, outside, noMove}) {
        SCOPED_TRACE(int(kind));
        GameHarness fresh;
        fresh.open_minigame(kColourRoomPicture);
        fresh.advance(0.5);
        auto* c = fresh.screen<Color_learnviwe>();
        ASSERT_NE(c, nullptr);
        const int r = c->colourOnShow();
        const int wrong = r % 9 + 1;
        fresh.audio().clear_events();
        Vec2 finger = kEmpty;
        if (kind == rightJar) finger = over(Color_learnviwe::JarPos(r));
        if (kind == wrongJar) finger = over(Color_learnviwe::JarPos(wrong));
        if (kind == noMove) {
            fresh.tap(kPanel);
        } else {
            fresh.drag(kPanel, finger, 0.2);
        }
        fresh.step();
        const bool rightDrop = kind == rightJar;
        EXPECT_EQ(fresh.effect_count(NumberedName("Color_%d.mp3", r)), rightDrop ? 1 : 0);
        EXPECT_EQ(fresh.effect_count("object_tap_sparkle.mp3"), rightDrop ? 1 : 0);
        EXPECT_EQ(fresh.effect_count("negative_ding_2.mp3"), kind == wrongJar ? 1 : 0);
        EXPECT_EQ(c->count, rightDrop ? 2 : 1);
        EXPECT_EQ(c->Paint[std::size_t(r - 1)]->texture() == textures().get("Jar_color_full.png"), rightDrop);
        EXPECT_EQ(c->isDrag, 0);
        if (!rightDrop) {
            // The drop flies home and stays shown there at its size; nothing can be picked meanwhile.
            const double t = flight(kind == noMove ? kPanel : finger, kPanel);
            EXPECT_EQ(c->PanelDrop->is_busy(), t > fresh.dt());
            fresh.advance(t + 0.05);
            EXPECT_EQ(c->DragDrop->position(), kPanel);
            EXPECT_FLOAT_EQ(c->DragDrop->scale_x(), 1);
            EXPECT_FLOAT_EQ(c->PanelDrop->scale_x(), 1);
            EXPECT_FALSE(c->PanelDrop->is_busy());
        }
    }
}

TEST_F(ColourTest, OneDropOverTwoJarsFillsOnlyTheRightOne) {
    open();
    // Make the next colour the right jar's neighbour, so the same release lies over both.
    const int r = right();
    const int next = (r - 1) % 3 == 2 ? r - 1 : r + 1;
    std::swap(g->Randum_No[2], *std::find(g->Randum_No.begin() + 2, g->Randum_No.end(), next));
    const Vec2 between = (Color_learnviwe::JarPos(r) + Color_learnviwe::JarPos(next)) * 0.5f;
    h.audio().clear_events();
    dropAt(over(between));
    EXPECT_TRUE(full(r));
    EXPECT_FALSE(full(next)) << "the next colour was never dragged";
    EXPECT_EQ(g->count, 2);
    EXPECT_EQ(h.effect_count(NumberedName("Color_%d.mp3", next)), 0);
    // Jars are tested in order: a lower-numbered neighbour dings before the right jar takes the drop.
    EXPECT_EQ(h.effect_count("negative_ding_2.mp3"), next < r ? 1 : 0);
    EXPECT_EQ(g->colourOnShow(), next);
}

TEST_F(ColourTest, TheHintGoesForGoodAtTheFirstPickAndNewItemsTakeTimeToGrow) {
    open();
    h.advance(0.3);
    dropAt(kEmpty);
    EXPECT_FALSE(g->Hand->visible());
    h.advance(3);
    EXPECT_FALSE(g->Hand->visible()) << "even though that drop flew back";
    EXPECT_FALSE(g->Hand->is_busy());

    dropAt(over(Color_learnviwe::JarPos(right())));
    // The next drop grows for 0.4 s: a press then picks nothing.
    h.audio().clear_events();
    h.tap(kPanel);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    h.advance(0.4);
    h.tap(kPanel);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
}

TEST_F(ColourTest, NineColoursEndTheGameStoreGame3AndPulseTheBackButton) {
    open();
    h.store().set_bool("Game3", false);
    h.store().flush();
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(storedGame3(h), 0);
        dropAt(over(Color_learnviwe::JarPos(right())));
        h.advance(0.5);
    }
    for (int n = 1; n <= 9; ++n) EXPECT_TRUE(full(n));
    EXPECT_EQ(g->count, 9);
    EXPECT_EQ(h.effect_count("effect_clap.mp3"), 1);
    EXPECT_EQ(storedGame3(h), 1);
    EXPECT_FLOAT_EQ(g->ItemPanel->position().x, 1500);
    EXPECT_FLOAT_EQ(g->NamePanel->position().x, 1500);
    EXPECT_FALSE(g->BackButton->is_busy());
    h.advance(1.2);
    EXPECT_TRUE(g->BackButton->is_busy()) << "pulses 1.67 s after the last colour";
    // Nothing more can be picked.
    h.audio().clear_events();
    h.tap(kPanel);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
}

TEST_F(ColourTest, EachVisitDrawsANewOrder) {
    open();
    const auto first = g->Randum_No;
    h.tap({51, 712.5f});
    h.advance(0.5);
    auto* room = h.screen<Instrument_Viwe>();
    ASSERT_NE(room, nullptr);
    for (int i = 0; i < 200 && room->Background->is_busy(); ++i) h.step();
    h.tap(room->roomPicture(kColourRoomPicture)->position());
    h.advance(0.5);
    h.settle();
    h.step();
    auto* again = h.screen<Color_learnviwe>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(isPermutation(again->Randum_No));
    EXPECT_NE(again->Randum_No, first);
}

// --- shape ------------------------------------------------------------------------------------------

class ShapeTest : public ::testing::Test {
protected:
    ShapeViwe_minigame* open() {
        h.open_minigame(kShapeRoomPicture);
        h.advance(0.5);
        g = h.screen<ShapeViwe_minigame>();
        EXPECT_NE(g, nullptr);
        return g;
    }
    int right() { return g->thumbOnShow()->tag(); }
    void dropAt(Vec2 at) {
        h.drag(kPanel, at, 0.2);
        h.step();
    }

    GameHarness h;
    ShapeViwe_minigame* g = nullptr;
};

TEST_F(ShapeTest, EveryThumbShowsOnceAndTheShadowsStandAtTheirSlots) {
    open();
    EXPECT_TRUE(isPermutation(g->Randum_No));
    std::set<int> tags;
    for (Sprite* t : g->Thumb_Shape) tags.insert(t->tag());
    EXPECT_EQ(tags.size(), 9u);
    EXPECT_EQ(g->Dumy_shap[0]->position(), (Vec2{315.5f, 621.5f}));
    EXPECT_EQ(g->Dumy_shap[8]->position(), (Vec2{683, 236}));
    EXPECT_EQ(g->NameLabel->text(), g->ShapeNames[std::size_t(right() - 1)]);
    EXPECT_FLOAT_EQ(g->thumbOnShow()->scale(), 1);
}

TEST(Shape, DropsOnShadows) {
    enum Kind { rightSlot, wrongSlot, outside, wrongThenRight };
    for (Kind kind : {rightSlot, wrongSlot, outside, wrongThenRight}) {
        SCOPED_TRACE(int(kind));
        GameHarness fresh;
        fresh.open_minigame(kShapeRoomPicture);
        fresh.advance(0.5);
        auto* s = fresh.screen<ShapeViwe_minigame>();
        ASSERT_NE(s, nullptr);
        const int r = s->thumbOnShow()->tag();
        Vec2 at = kEmpty;
        if (kind == rightSlot) at = ShapeViwe_minigame::SlotPos(r);
        if (kind == wrongSlot) at = ShapeViwe_minigame::SlotPos(r % 9 + 1);
        if (kind == wrongThenRight) {
            // Between the right slot and its lower-numbered neighbour on the row (or the next one on it).
            const int other = (r - 1) % 3 == 0 ? r + 1 : r - 1;
            at = (ShapeViwe_minigame::SlotPos(r) + ShapeViwe_minigame::SlotPos(other)) * 0.5f;
            ASSERT_TRUE(s->DragSprite->bounds().size().w > 0);
        }
        fresh.audio().clear_events();
        fresh.drag(kPanel, at, 0.2);
        fresh.step();
        const bool placed = kind == rightSlot || kind == wrongThenRight;
        const int other = (r - 1) % 3 == 0 ? r + 1 : r - 1;
        const int dings = kind == wrongSlot ? 1 : kind == wrongThenRight && other < r ? 1 : 0;
        EXPECT_EQ(fresh.effect_count("negative_ding_2.mp3"), dings);
        EXPECT_EQ(fresh.effect_count(NumberedName("Shape_%d.mp3", r)), placed ? 1 : 0);
        EXPECT_EQ(s->Dumy_shap[std::size_t(r - 1)]->opacity(), placed ? 0 : 255);
        EXPECT_EQ(s->DragSprite->visible(), !placed);
        if (placed) {
            fresh.advance(0.2);
            EXPECT_FLOAT_EQ(s->Shapes[std::size_t(r - 1)]->scale(), 1);
        } else {
            fresh.advance(flight(at, kPanel) + 0.05);
            EXPECT_FALSE(s->DragSprite->visible());
            EXPECT_TRUE(s->thumbOnShow()->visible());
        }
    }
}

TEST_F(ShapeTest, TheGapBeforeTheNextThumbAndNineShapesToTheEnd) {
    open();
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        dropAt(ShapeViwe_minigame::SlotPos(right()));
        // In the 0.25 s before the next thumb the placed one (at opacity 0) can't be picked.
        h.audio().clear_events();
        h.tap(kPanel);
        EXPECT_EQ(h.effect_count("tap.mp3"), 0);
        h.advance(0.7);
    }
    EXPECT_EQ(g->Shape_Count, 9);
    for (Sprite* shape : g->Shapes) EXPECT_FLOAT_EQ(shape->scale(), 1);
    EXPECT_FLOAT_EQ(g->ItemPanel->position().x, 1500);
    EXPECT_EQ(storedGame3(h), -1) << "only the colour game stores it";
    h.advance(1.67 + 1 - 0.7 - 0.1);
    EXPECT_FLOAT_EQ(g->BackButton->scale_y(), 1);
    h.advance(0.2);
    EXPECT_LT(g->BackButton->scale_y(), 1) << "pulses 2.67 s after the last shape";
}

TEST_F(ShapeTest, ACancelledDragFliesHomeAndPlacesNothing) {
    open();
    const int r = right();
    const int f = h.touch_down(kPanel);
    h.step();
    h.touch_move(f, ShapeViwe_minigame::SlotPos(r));
    h.step();
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(g->Dumy_shap[std::size_t(r - 1)]->opacity(), 255);
    EXPECT_EQ(g->isDrag, 0);
    h.advance(2);
    EXPECT_FALSE(g->DragSprite->visible());
    EXPECT_TRUE(g->thumbOnShow()->visible());
}

}  // namespace
