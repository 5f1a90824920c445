// The colour and shape games, opened from the play room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "common/Sprites.h"
#include "game_harness.h"
#include "level_checks.h"
#include "platform/store.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/Instrument_Viwe.h"
#include "playroom/ShapeViwe_minigame.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;

namespace {

// Where the item to drag rests: drags start here, and a refused drop flies back to it.
constexpr Vec2 kPanel{369.5f, 59.5f};
// A spot over no jar and no shadow, so a drop here is simply refused, without a ding.
constexpr Vec2 kEmpty{900, 400};
constexpr int kColourRoomPicture = 8, kShapeRoomPicture = 7;

// Slot 0 is unused, as the games count from 1. Nine different values with 1 as the least and 9 as
// the greatest can only be 1 to 9, once each.
bool isPermutation(const std::array<int, 10>& order) {
    std::set<int> seen(order.begin() + 1, order.end());
    return seen.size() == 9 && *seen.begin() == 1 && *seen.rbegin() == 9;
}

// The finger that puts the colour game's probe (30 below it) on `at`.
Vec2 over(Vec2 at) { return at + Vec2{0, 30}; }

// "Game3" as the stored file holds it, or -1 when it holds none.
int storedGame3(GameHarness& h) {
    const auto file = h.stored_file();
    // Tested from the outside in, so no key is looked up in a part that isn't there. Telling
    // "missing" from "false" lets the shape test show that its game stores nothing.
    if (!file.is_object() || !file.contains("bool") || !file["bool"].contains("Game3")) return -1;
    return file["bool"]["Game3"].get<bool>() ? 1 : 0;
}

double flight(Vec2 from, Vec2 to) { return std::hypot(double(to.x - from.x), double(to.y - from.y)) * 0.1 / 180; }

double clockOf(GameHarness& h) { return h.scene()->clock(); }
void until(GameHarness& h, double t) {
    while (clockOf(h) < t - 1e-9) h.step();
}

// The next sorting game draws its order with item `first` coming first (the others keep their places but
// item 1's, which goes where `first` was): one swap of the first and `first`-th entries, then a pass without
// swaps and no third pass.
void drawFirst(GameHarness& h, int first) {
    std::vector<uint32_t> swaps(16, 0);
    swaps[0] = uint32_t(first - 1);
    h.random().push_for("shuffle", swaps);
    h.random().push_for("shuffle_count", {0u});
}

// The back button at rest from now until `start`, then pulsing to `factor` in 0.2 s and back to 1 in 0.2 s,
// twice over.
void ExpectEndPulse(GameHarness& h, Sprite* button, double start, float factor) {
    while (clockOf(h) < start - 1e-9) {
        ASSERT_FLOAT_EQ(button->scale_y(), 1) << "not yet at " << clockOf(h);
        h.step();
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        until(h, start + 0.4 * pass + 0.2);
        EXPECT_NEAR(button->scale_y(), factor, 0.015);
        EXPECT_NEAR(button->scale_x(), factor, 0.015);
        until(h, start + 0.4 * pass + 0.4);
        EXPECT_NEAR(button->scale_y(), 1, 0.015);
    }
    EXPECT_TRUE(button->is_busy()) << "without end";
    EXPECT_TRUE(button->flip_x());
}

// The hint hand from the scene's start: hidden for 0.4 s, then shown at `item`, moving in a straight line to
// `target` in `seconds`, resting there 0.3 s and starting again from `item`, again and again.
void ExpectHintPath(GameHarness& h, Sprite* hand, Vec2 item, Vec2 target, double seconds) {
    const double period = seconds + 0.3;
    int shown = 0;
    while (clockOf(h) < 0.4 + 2.5 * period) {
        const double t = clockOf(h);
        SCOPED_TRACE(t);
        if (t < 0.4 - 1e-9) {
            EXPECT_FALSE(hand->visible());
        } else {
            const double phase = std::fmod(t - 0.4 + 1e-9, period);
            const float f = float(std::min(1.0, phase / seconds));
            const Vec2 want = item + (target - item) * f;
            EXPECT_TRUE(hand->visible());
            EXPECT_NEAR(hand->position().x, want.x, 0.5);
            EXPECT_NEAR(hand->position().y, want.y, 0.5);
            ++shown;
        }
        h.step();
    }
    EXPECT_GT(shown, 0);
}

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
        // The extra step lets the game act on the release before a test looks at the outcome.
        h.drag(kPanel, finger, 0.2);
        h.step();
    }
    // Jars are numbered from 1 but stored from 0. A full jar is known by its texture, which must
    // be the very one the cache returns.
    bool full(int jar) { return g->Paint[std::size_t(jar - 1)]->texture() == textures().get("Jar_color_full.png"); }
    // The right jar of the colour on show.
    int right() { return g->colourOnShow(); }

    GameHarness h;
    Color_learnviwe* g = nullptr;
};

TEST_F(ColourTest, SetUpShowsNineHalfJarsTheFirstColourAndTheHint) {
    open();
    EXPECT_TRUE(isPermutation(g->Randum_No));
    // count is the place in Randum_No of the colour on show, so it starts at 1 and not at 0.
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

// What decides is the spot 30 below the finger (the probe), not the drop under the finger: a drop held just above
// a jar is taken by it, a drop whose own picture lies on a jar while its spot is below it is not.
TEST(Colour, DropsAreJudgedByTheSpotBelowTheFinger) {
    enum Outcome { taken, dings, fliesBack };
    enum Place { overJar, spotOnJarDropAbove, dropOnJarSpotBelow, outside, noMove };
    struct Row {
        const char* name;
        int first;  // the colour drawn first, 0: as drawn
        bool rightJar;
        Place place;
        Outcome outcome;
    };
    const Row rows[] = {
        {"spot and drop on the right jar", 0, true, overJar, taken},
        {"the spot on the right jar, the drop above it", 1, true, spotOnJarDropAbove, taken},
        {"the drop on the right jar, the spot below it", 7, true, dropOnJarSpotBelow, fliesBack},
        {"spot and drop on a wrong jar", 0, false, overJar, dings},
        {"the spot on a wrong jar, the drop above it", 1, false, spotOnJarDropAbove, dings},
        {"the drop on a wrong jar, the spot below it", 1, false, dropOnJarSpotBelow, fliesBack},
        {"away from the jars", 0, false, outside, fliesBack},
        {"let go without a move", 0, false, noMove, fliesBack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameHarness fresh;
        if (row.first) drawFirst(fresh, row.first);
        fresh.open_minigame(kColourRoomPicture);
        fresh.advance(0.5);
        auto* c = fresh.screen<Color_learnviwe>();
        ASSERT_NE(c, nullptr);
        const int r = c->colourOnShow();
        if (row.first) {
            ASSERT_EQ(r, row.first);
        }
        // The wrong jars beside the first colour's: jar 2 on the top row (nothing above it) and jar 8 on the
        // bottom row (nothing below it), so no other jar lies under the spot or the drop.
        int jar = r;
        if (!row.rightJar) jar = row.place == dropOnJarSpotBelow ? 8 : row.place == spotOnJarDropAbove ? 2 : r % 9 + 1;
        ASSERT_TRUE(row.rightJar || jar != r);
        // Overlaps of 10 between the probe (or the drop, of the same size) and the jar's hit box.
        const Rect hit = c->HitCopy[std::size_t(jar - 1)]->bounds();
        const float reach = hit.h / 2 + c->Probe->bounds().h / 2 - 10;
        const Vec2 at = Color_learnviwe::JarPos(jar);
        Vec2 finger = kEmpty;
        if (row.place == overJar) finger = over(at);
        if (row.place == spotOnJarDropAbove) finger = at + Vec2{0, 30 + reach};
        if (row.place == dropOnJarSpotBelow) finger = at - Vec2{0, reach};
        fresh.audio().clear_events();
        if (row.place == noMove) {
            fresh.tap(kPanel);
        } else {
            fresh.drag(kPanel, finger, 0.2);
        }
        fresh.step();
        const bool rightDrop = row.outcome == taken;
        EXPECT_EQ(fresh.effect_count(NumberedName("Color_%d.mp3", r)), rightDrop ? 1 : 0);
        EXPECT_EQ(fresh.effect_count("object_tap_sparkle.mp3"), rightDrop ? 1 : 0);
        EXPECT_EQ(fresh.effect_count("negative_ding_2.mp3"), row.outcome == dings ? 1 : 0);
        EXPECT_EQ(c->count, rightDrop ? 2 : 1);
        EXPECT_EQ(c->Paint[std::size_t(r - 1)]->texture() == textures().get("Jar_color_full.png"), rightDrop);
        EXPECT_EQ(c->isDrag, 0);
        if (!rightDrop) {
            // The drop flies home and stays shown there at its size; nothing can be picked meanwhile.
            const double t = flight(row.place == noMove ? kPanel : finger, kPanel);
            EXPECT_EQ(c->PanelDrop->is_busy(), t > fresh.dt());
            fresh.advance(t + 0.05);
            EXPECT_EQ(c->DragDrop->position(), kPanel);
            EXPECT_FLOAT_EQ(c->DragDrop->scale_x(), 1);
            EXPECT_FLOAT_EQ(c->PanelDrop->scale_x(), 1);
            EXPECT_FALSE(c->PanelDrop->is_busy());
        }
    }
}

TEST(Colour, OneDropOverTwoJarsFillsOnlyTheRightOne) {
    // The first two colours are neighbours on the top row, so one release lies over both jars: red then green,
    // and green then red.
    for (const auto& [r, next] : {std::pair{1, 2}, {2, 1}}) {
        SCOPED_TRACE(r);
        GameHarness h;
        drawFirst(h, r);
        h.open_minigame(kColourRoomPicture);
        h.advance(0.5);
        auto* g = h.screen<Color_learnviwe>();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->colourOnShow(), r);
        const Vec2 between = (Color_learnviwe::JarPos(r) + Color_learnviwe::JarPos(next)) * 0.5f;
        h.audio().clear_events();
        h.drag(kPanel, over(between), 0.2);
        h.step();
        const auto full = [&](int jar) {
            return g->Paint[std::size_t(jar - 1)]->texture() == textures().get("Jar_color_full.png");
        };
        EXPECT_TRUE(full(r));
        EXPECT_FALSE(full(next)) << "the next colour was never dragged";
        EXPECT_EQ(g->count, 2);
        EXPECT_EQ(h.effect_count(NumberedName("Color_%d.mp3", next)), 0);
        // Jars are tested in order: a lower-numbered neighbour dings before the right jar takes the drop.
        EXPECT_EQ(h.effect_count("negative_ding_2.mp3"), next < r ? 1 : 0);
        EXPECT_EQ(g->colourOnShow(), next);
    }
}

TEST_F(ColourTest, TheHintGoesForGoodAtTheFirstPickAndNewItemsTakeTimeToGrow) {
    open();
    h.advance(0.3);
    dropAt(kEmpty);
    EXPECT_FALSE(g->Hand->visible());
    h.advance(3);
    EXPECT_FALSE(g->Hand->visible()) << "even though that drop flew back";
    // Hidden is not enough: an animation still running on the hand could bring it back later.
    EXPECT_FALSE(g->Hand->is_busy());

    // A right drop brings up a new item, while the refused one before only returned the old.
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
    double last = 0;
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(storedGame3(h), 0);
        h.drag(kPanel, over(Color_learnviwe::JarPos(right())), 0.2);
        last = clockOf(h) - h.dt();
        h.step();
        if (i < 9) h.advance(0.5);
    }
    for (int n = 1; n <= 9; ++n) EXPECT_TRUE(full(n));
    EXPECT_EQ(g->count, 9);
    EXPECT_EQ(h.effect_count("effect_clap.mp3"), 1);
    EXPECT_EQ(storedGame3(h), 1);
    h.advance(0.5);
    EXPECT_FLOAT_EQ(g->ItemPanel->position().x, 1500);
    EXPECT_FLOAT_EQ(g->NamePanel->position().x, 1500);
    // The back button pulses to 0.85 from 1.67 s after the last colour.
    ExpectEndPulse(h, g->BackButton, last + 1.67, 0.85f);
    // Nothing more can be picked.
    h.audio().clear_events();
    h.tap(kPanel);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
}

TEST(Colour, TheHintHandGoesFromTheDropToBesideTheRightJar) {
    GameHarness h;
    h.open_minigame(kColourRoomPicture);
    auto* g = h.screen<Color_learnviwe>();
    ASSERT_NE(g, nullptr);
    const Vec2 jar = Color_learnviwe::JarPos(g->colourOnShow());
    const Vec2 target = jar + Vec2{Sprite::create("Color_jar_front.png")->content_size().w / 2, 0};
    const double seconds = std::hypot(double(jar.x - kPanel.x), double(jar.y - kPanel.y)) * 0.4 / 180;
    ExpectHintPath(h, g->Hand, kPanel, target, seconds);
}

TEST_F(ColourTest, EachVisitDrawsANewOrder) {
    open();
    // A copy, because the order goes with the screen when the back button leaves it.
    const auto first = g->Randum_No;
    h.tap({51, 712.5f});
    h.advance(0.5);
    auto* room = h.screen<Instrument_Viwe>();
    ASSERT_NE(room, nullptr);
    // The room takes no tap while it is locked. The limit keeps a room that never frees itself
    // from hanging the test.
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
    // The tag of a thumb is the number of its slot, whatever its place in the drawn order.
    int right() { return g->thumbOnShow()->tag(); }
    // The shape is judged where the finger is, without the 30 units the colour game looks below
    // it.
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
    // A set drops doubles, so nine tags left over means that no shape appears twice.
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
            // Halfway between two slots the shape touches both shadows. The left neighbour is
            // taken except in the first column: 5 pairs with 4, but 4 with 5.
            at = (ShapeViwe_minigame::SlotPos(r) + ShapeViwe_minigame::SlotPos(other)) * 0.5f;
            ASSERT_TRUE(s->DragSprite->bounds().size().w > 0);
        }
        fresh.audio().clear_events();
        fresh.drag(kPanel, at, 0.2);
        fresh.step();
        const bool placed = kind == rightSlot || kind == wrongThenRight;
        const int other = (r - 1) % 3 == 0 ? r + 1 : r - 1;
        // Slots are tested in number order. With 5 on show and 4 beside it, slot 4 dings first and
        // slot 5 then takes the shape; with 4 and 5, slot 4 takes it and ends the test without a
        // ding.
        const int dings = kind == wrongSlot ? 1 : kind == wrongThenRight && other < r ? 1 : 0;
        EXPECT_EQ(fresh.effect_count("negative_ding_2.mp3"), dings);
        EXPECT_EQ(fresh.effect_count(NumberedName("Shape_%d.mp3", r)), placed ? 1 : 0);
        EXPECT_EQ(s->Dumy_shap[std::size_t(r - 1)]->opacity(), placed ? 0 : 255);
        // After a refused drop the dragged shape stays in sight for its flight, and the thumb
        // shows again only once it is home.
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
    double last = 0;
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        h.drag(kPanel, ShapeViwe_minigame::SlotPos(right()), 0.2);
        last = clockOf(h) - h.dt();
        h.step();
        if (i == 9) {
            EXPECT_EQ(h.effect_count("effect_clap.mp3"), 1);
        }
        // In the 0.25 s before the next thumb the placed one (at opacity 0) can't be picked.
        h.audio().clear_events();
        h.tap(kPanel);
        EXPECT_EQ(h.effect_count("tap.mp3"), 0);
        if (i < 9) h.advance(0.7);
    }
    EXPECT_EQ(g->Shape_Count, 9);
    h.advance(0.5);
    for (Sprite* shape : g->Shapes) EXPECT_FLOAT_EQ(shape->scale(), 1);
    EXPECT_FLOAT_EQ(g->ItemPanel->position().x, 1500);
    EXPECT_FLOAT_EQ(g->NamePanel->position().x, 1500);
    EXPECT_EQ(storedGame3(h), -1) << "only the colour game stores it";
    // The back button pulses to 0.8 from 2.67 s after the last shape.
    ExpectEndPulse(h, g->BackButton, last + 2.67, 0.8f);
}

TEST(Shape, TheHintHandGoesFromTheThumbToBesideItsSlot) {
    GameHarness h;
    h.open_minigame(kShapeRoomPicture);
    auto* g = h.screen<ShapeViwe_minigame>();
    ASSERT_NE(g, nullptr);
    const Vec2 slot = ShapeViwe_minigame::SlotPos(g->thumbOnShow()->tag());
    const double seconds = std::hypot(double(slot.x - kPanel.x), double(slot.y - kPanel.y)) * 0.4 / 180;
    ExpectHintPath(h, g->Hand, kPanel, slot + Vec2{30, -30}, seconds);
}

TEST_F(ShapeTest, TheHintGoesForGoodAtTheFirstPickEvenWhenTheDropFliesBack) {
    open();
    ASSERT_TRUE(g->Hand->visible());
    dropAt(kEmpty);
    EXPECT_FALSE(g->Hand->visible());
    h.advance(3);
    EXPECT_FALSE(g->Hand->visible());
    EXPECT_FALSE(g->Hand->is_busy());
    EXPECT_TRUE(g->thumbOnShow()->visible()) << "the shape is back on the panel";
}

TEST_F(ShapeTest, ACancelledDragFliesHomeAndPlacesNothing) {
    open();
    const int r = right();
    const int f = h.touch_down(kPanel);
    h.step();
    // Held right over the matching shadow, where a release would place the shape, so it is the
    // cancel alone that keeps it from counting.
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

// --- the Back key ---------------------------------------------------------------------------------------

// Back, in either game, while the item is held, while a right drop's voice plays and after the end: every
// effect stops, "tap.mp3", and a new play room through a 0.5 s fade through black.
TEST(SortingGames, TheBackKeyFadesToANewPlayRoomAtAnyMoment) {
    enum Moment { holding, afterARightDrop, afterTheEnd };
    struct Row {
        const char* game;
        int picture;
        Moment moment;
    };
    for (const Row& row : {Row{"colour", kColourRoomPicture, holding},
                           {"colour", kColourRoomPicture, afterARightDrop},
                           {"colour", kColourRoomPicture, afterTheEnd},
                           {"shape", kShapeRoomPicture, holding},
                           {"shape", kShapeRoomPicture, afterARightDrop},
                           {"shape", kShapeRoomPicture, afterTheEnd}}) {
        SCOPED_TRACE(std::string(row.game) + " " + std::to_string(int(row.moment)));
        GameHarness h;
        h.open_minigame(row.picture);
        h.advance(0.5);
        auto* colour = h.screen<Color_learnviwe>();
        auto* shape = h.screen<ShapeViwe_minigame>();
        ASSERT_TRUE(row.picture == kColourRoomPicture ? colour != nullptr : shape != nullptr);
        // Where the item on show goes, and its voice.
        const auto target = [&] {
            return colour ? over(Color_learnviwe::JarPos(colour->colourOnShow()))
                          : ShapeViwe_minigame::SlotPos(shape->thumbOnShow()->tag());
        };
        const auto voice = [&] {
            return colour ? NumberedName("Color_%d.mp3", colour->colourOnShow())
                          : NumberedName("Shape_%d.mp3", shape->thumbOnShow()->tag());
        };
        EffectId loop = 0;
        int finger = 0;
        if (row.moment == holding) {
            finger = h.touch_down(kPanel);
            h.step();
            h.touch_move(finger, {600, 300});
            h.step();
            ASSERT_EQ(colour ? colour->isDrag : shape->isDrag, 1);
        } else {
            const int drops = row.moment == afterTheEnd ? 9 : 1;
            for (int i = 0; i < drops; ++i) {
                const std::string said = voice();
                h.drag(kPanel, target(), 0.2);
                h.step();
                loop = 0;
                for (const auto& e : h.audio().events())
                    if (e.op == "play_effect" && e.file == said) loop = e.id;
                ASSERT_NE(loop, 0u) << "the right drop said its name";
                if (i + 1 < drops) h.advance(0.7);
            }
            if (row.moment == afterTheEnd) {
                h.advance(3);
                ASSERT_TRUE((colour ? static_cast<MiniGameFrame*>(colour) : shape)->BackButton->is_busy());
                loop = 0;
            } else {
                ASSERT_TRUE(audio().effect_playing(loop));
            }
        }
        ExpectBackLeavesForThePlayRoom(h, loop);
        if (finger) h.touch_up(finger);
        h.step();
        EXPECT_NE(h.screen<Instrument_Viwe>(), nullptr);
    }
}

}  // namespace
