/*
 * Drives the level map through the harness: scrolling the strip of rings, starting levels, the
 * home button, the back key and the music on return. A tap on a ring stores the level as opened,
 * saves the strip position in Scroll_Pos, squeezes the ring and then fades to the level; going
 * back restores the strip from there. Expected times and positions are written out as numbers, so
 * a change to the map's timing or limits has to be repeated here. Screens are replaced on each
 * change, so a LevelScreen pointer is good only until the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "care/BabyDressup.h"
#include "care/BabyFood_View.h"
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "pregnancy/BagPacking.h"
#include "care/Bath_viwe.h"
#include "newborn/Cardle_Decoration.h"
#include "shell/GameFlags.h"
#include "playroom/Instrument_Viwe.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "pregnancy/MummyCheckUp.h"
#include "care/SleepingViwe.h"
#include "care/ToyPlay_viwe.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "pregnancy/invitation_cardViwe.h"
#include "particle/particle_system.h"
#include "platform/store.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;

namespace {

// Works only while the level map is the current screen; on another screen the lookup yields null
// and is dereferenced.
float stripX(GameHarness& h) { return h.screen<LevelScreen>()->scrollLayer()->position().x; }

int musicStarts(GameHarness& h) {
    // Filters by file name, so music that a level plays for itself does not count.
    int n = 0;
    for (const auto& e : h.audio().events())
        if (e.op == "play_music" && e.file == "Bg_Music.mp3") ++n;
    return n;
}

// Drags the idle strip by dx along the row under the rings.
void dragStrip(GameHarness& h, float dx) {
    // Starts near the edge opposite to the movement, so that long drags stay inside the 1024-wide
    // window: a drag by 900 ends at x = 1000, one by -860 at x = 64.
    const float from = dx > 0 ? 100 : 924;
    h.drag({from, 40}, {from + dx, 40}, 0.3);
    h.step();
}

TEST(LevelScreen, SlidesInOnTheFirstVisitAndRefusesTouchesMeanwhile) {
    GameHarness h;
    h.advance(2.3);
    h.tap({512, 335});
    h.advance(0.5);
    // Finishes the change to the map, which leaves the test early in the slide-in, with the strip
    // still to the left and the home button not yet grown.
    h.settle();
    LevelScreen* map = h.screen<LevelScreen>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(IsMainScreen);
    EXPECT_LT(stripX(h), -100);
    EXPECT_FLOAT_EQ(map->homeButton()->scale(), 0);

    // A ring tap during the slide-in is refused.
    h.tap(h.ring_point(6));
    EXPECT_FALSE(h.audio().played("object_tap_sparkle.mp3"));

    h.advance(1.2);
    EXPECT_FLOAT_EQ(stripX(h), 0);
    EXPECT_FLOAT_EQ(map->homeButton()->scale(), 1);
    // The same point that was refused before now works, so the earlier silence came from the lock
    // and not from a missed ring.
    h.tap(h.ring_point(6));
    EXPECT_TRUE(h.audio().played("object_tap_sparkle.mp3"));
}

TEST(LevelScreen, TheStripStaysWithinItsRange) {
    GameHarness h;
    h.to_level_map();
    struct Case {
        float dx, expect;
    };
    // Each drag starts where the previous one left the strip.
    const Case cases[] = {{300, 1}, {-500, -499}, {-700, -860}, {-200, -860}, {250, -610}, {900, 1}};
    for (const Case& c : cases) {
        dragStrip(h, c.dx);
        EXPECT_NEAR(stripX(h), c.expect, 0.01) << "drag by " << c.dx;
        EXPECT_NE(h.screen<LevelScreen>(), nullptr);
    }
}

TEST(LevelScreen, OnlyAStripMoveOf20OrMoreCountsAsADrag) {
    struct Case {
        float start_x;  // the strip before the press
        int ring;
        float finger_dx;
        bool starts;
    };
    // At x = 1 and x = -860 the strip is at an end: sliding the finger outward does not move it.
    const Case cases[] = {{-300, 6, 15, true}, {-300, 6, -19, true},  {-300, 6, 25, false}, {-300, 6, -20, false},
                          {1, 6, 60, true},    {-860, 13, -60, true}, {1, 6, -25, false}};
    for (const Case& c : cases) {
        GameHarness h;
        h.to_level_map();
        // The fresh map stands at 0, so dragging by start_x also lands the strip at start_x.
        dragStrip(h, c.start_x);
        h.advance(0.1);
        const Vec2 ring = h.ring_point(c.ring);
        h.drag(ring, ring + Vec2{c.finger_dx, 0}, 0.2);
        h.step();
        EXPECT_EQ(h.audio().played("object_tap_sparkle.mp3"), c.starts)
            << c.start_x << " ring " << c.ring << " by " << c.finger_dx;
    }
}

TEST(LevelScreen, ARingTapMarksTheLevelAndStartsItThroughTheFade) {
    using Check = std::function<bool(GameHarness&)>;
    // Indexed by level number minus one, so the order must match the rings. With too few entries
    // the rest would be empty functions, and calling one throws.
    const Check checks[LevelScreen::kLevelCount] = {
        [](GameHarness& h) { return h.screen<Mom_Spa>() != nullptr; },
        [](GameHarness& h) { return h.screen<Mom_Food_View>() != nullptr; },
        [](GameHarness& h) { return h.screen<invitation_cardViwe>() != nullptr; },
        [](GameHarness& h) { return h.screen<BagPacking>() != nullptr; },
        [](GameHarness& h) { return h.screen<MummyCheckUp>() != nullptr; },
        [](GameHarness& h) { return h.screen<Baby_Check>() != nullptr; },
        [](GameHarness& h) { return h.screen<Cardle_Decoration>() != nullptr; },
        [](GameHarness& h) { return h.screen<Baby_CareHome>() != nullptr; },
        [](GameHarness& h) { return h.screen<BabyFood_View>() != nullptr; },
        [](GameHarness& h) { return h.screen<Bath_viwe>() != nullptr; },
        [](GameHarness& h) { return h.screen<Instrument_Viwe>() != nullptr; },
        [](GameHarness& h) { return h.screen<BabyDressup>() != nullptr; },
        [](GameHarness& h) { return h.screen<ToyPlay_viwe>() != nullptr; },
        [](GameHarness& h) { return h.screen<SleepingViwe>() != nullptr; },
    };
    GameHarness h;
    h.to_level_map();
    for (int n = 1; n <= LevelScreen::kLevelCount; ++n) {
        h.bring_ring_into_view(n);
        // Read before the tap, as the value that Scroll_Pos must take now and that the strip must
        // return to after the level.
        const float x = stripX(h);
        h.tap(h.ring_point(n));
        const std::string key = "LevelNo" + std::to_string(n);
        // Read from the file right after the tap: the mark must be on disk before the level opens.
        EXPECT_EQ(h.stored_file()["int"][key].get<int>(), 1) << key;
        EXPECT_FLOAT_EQ(Scroll_Pos, x);
        LevelScreen* map = h.screen<LevelScreen>();
        bool burst = false;
        // The burst has no accessor, so it is recognised by its type, its depth of 20 and its
        // place at the ring's centre.
        for (Node* c : map->scrollLayer()->children())
            burst |= dynamic_cast<ParticleSystem*>(c) && c->z() == 20 && c->position() == map->ring(n)->position();
        EXPECT_TRUE(burst) << "burst at ring " << n;
        // The ring stands where the map's design puts it.
        EXPECT_EQ(map->scrollLayer()->to_world(map->ring(n)->position()), h.ring_point(n));
        // The squeeze first (0.3 s), then a 0.3 s fade through white.
        h.advance(0.25);
        EXPECT_FALSE(h.in_transition());
        h.advance(0.1);
        EXPECT_TRUE(h.in_transition());
        ExpectFadeThrough(h, 0.3, kWhite);
        EXPECT_TRUE(checks[n - 1](h)) << "level " << n;
        h.back();
        h.step(2);
        ASSERT_NE(h.screen<LevelScreen>(), nullptr);
        // Back on the map: where it was, no slide, no lock.
        EXPECT_FLOAT_EQ(stripX(h), x);
    }
}

TEST(LevelScreen, OpenedLevelsShowAYellowRingOnLaterVisitsAndLaunches) {
    GameHarness h;
    h.open_level(3);
    h.back();
    h.step(2);
    LevelScreen* map = h.screen<LevelScreen>();
    ASSERT_NE(map, nullptr);
    Texture* yellow = textures().get("Level_Ring_Yellow.png");
    Texture* white = textures().get("Level_Ring_White.png");
    EXPECT_EQ(map->ring(3)->texture(), yellow);
    // Ring 4 was not opened, so it has to stay white: the mark belongs to a single level.
    EXPECT_EQ(map->ring(4)->texture(), white);

    h.relaunch();
    // The map and the textures are fetched again, since pointers from before the relaunch may no
    // longer be valid. Ring 2 shows that opening level 3 does not mark the levels before it.
    map = h.to_level_map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->ring(3)->texture(), textures().get("Level_Ring_Yellow.png"));
    EXPECT_EQ(map->ring(2)->texture(), textures().get("Level_Ring_White.png"));
}

TEST(LevelScreen, HomeButtonLeadsToTheTitleEvenAfterADrag) {
    for (bool dragged : {false, true}) {
        GameHarness h;
        LevelScreen* map = h.to_level_map();
        // The dragged case presses on empty map at (400, 700) and lets go over the button, so the
        // release alone decides.
        const Vec2 home = map->homeButton()->position();
        if (dragged)
            h.drag({400, 700}, home, 0.3);
        else
            h.tap(home);
        EXPECT_TRUE(h.audio().played("tap.mp3"));
        h.step();
        EXPECT_TRUE(h.in_transition());
        ExpectFadeThrough(h, 0.5, kWhite);
        EXPECT_NE(h.screen<MainScreen>(), nullptr) << dragged;
    }
}

TEST(LevelScreen, OneReleaseOnARingUnderTheHomeButtonStartsOnlyTheTitle) {
    GameHarness h;
    LevelScreen* map = h.to_level_map();
    // Art where a ring reaches under the home button.
    Sprite* ring = map->ring(1);
    // The ring is a child of the scroll layer while the button's position is in the map's space,
    // so the point is converted to put both centres on the same spot.
    ring->set_position(map->scrollLayer()->to_local(map->homeButton()->position()));
    h.tap(map->homeButton()->position());
    EXPECT_FALSE(h.audio().played("object_tap_sparkle.mp3"));
    EXPECT_FALSE(h.store().has("LevelNo1"));
    h.settle();
    h.advance(1);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
}

TEST(LevelScreen, BackChainsLevelMapTitleAndTheExitDialog) {
    GameHarness h;
    h.open_level(6);
    h.back();
    h.step(2);
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
    EXPECT_FALSE(h.in_transition());
    h.back();
    h.step(2);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    h.back();
    h.step(2);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    // One call in total: the two earlier back presses changed the screen without asking for the
    // dialog.
    EXPECT_EQ(h.host_count("showExitDialog"), 1);
}

// Back pressed in the very tick the tapped ring's squeeze ends: the title wins, and the level that lost is
// never built (a losing set-up would still run, and any loop it started would play on over the title).
TEST(LevelScreen, BackInTheTickTheRingStartsItsLevelBuildsOnlyTheTitle) {
    // The harness records each random draw with its purpose, so a "shuffle" draw reveals that the
    // level's set-up has run even if its screen is never shown.
    const auto shuffles = [](GameHarness& h) {
        const auto& d = h.random().draws();
        return std::count_if(d.begin(), d.end(), [](const auto& x) { return x.purpose == "shuffle"; });
    };
    // Ticks from the tap to the one in which the ring asks for its level.
    int ticks = 0;
    {
        GameHarness h;
        h.to_level_map();
        h.bring_ring_into_view(4);
        h.tap(h.ring_point(4));
        // The bound of 600 ticks turns a request that never comes into a failure instead of an
        // endless loop.
        while (!director().change_pending() && ticks < 600) {
            h.step();
            ++ticks;
        }
        ASSERT_LT(ticks, 600);
        // Without this check, zero shuffles in the second run would prove nothing.
        ASSERT_GT(shuffles(h), 0);  // the level's set-up draws its silhouette order
    }
    GameHarness h;
    h.to_level_map();
    h.bring_ring_into_view(4);
    h.tap(h.ring_point(4));
    h.step(ticks - 1);
    ASSERT_FALSE(director().change_pending());
    h.back();
    h.step();
    h.settle();
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    EXPECT_EQ(shuffles(h), 0);
}

TEST(LevelScreen, BackDuringTheSlideInGoesToTheTitleAtOnce) {
    GameHarness h;
    h.advance(2.3);
    h.tap({512, 335});
    h.advance(0.5);
    h.settle();
    ASSERT_NE(h.screen<LevelScreen>(), nullptr);
    // The lock of the slide-in covers touches, not the back key.
    h.back();
    h.step(2);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
}

TEST(LevelScreen, RestartsTheBackgroundMusicOnlyWhenALevelReplacedIt) {
    GameHarness h;
    h.open_level(14);
    const int before = musicStarts(h);
    h.back();
    h.step(2);
    EXPECT_EQ(musicStarts(h), before);

    h.open_level(14);
    // Set by hand in place of a level that plays its own music. The first visit left it false and
    // nothing restarted; now exactly one restart is due, and the map must clear the flag so that
    // the next return does not restart the music again.
    isBg_Change = true;
    h.back();
    h.step(2);
    EXPECT_EQ(musicStarts(h), before + 1);
    EXPECT_FALSE(isBg_Change);
}

}  // namespace
