/*
 * Runs the real screens in a GameHarness to check how a level answers keys. Back must silence the
 * effects and lead to the map, while other key codes leave the scene as it is.
 */
#include <gtest/gtest.h>

#include "Born_View.h"
#include "LevelScreen.h"
#include "Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "scene/director.h"

using namespace stage;

namespace {

TEST(Levels, BirthSceneHasItsPanelAndBackLeadsToTheMap) {
    GameHarness h;
    h.to_level_map();
    director().replace(Born_View::createScene());
    h.step(2);
    Born_View* born = h.screen<Born_View>();
    ASSERT_NE(born, nullptr);
    ASSERT_NE(born->Panel, nullptr);
    EXPECT_EQ(born->Panel->z(), 15);
    EXPECT_EQ(born->Panel, h.panel());

    // A looping effect does not end by itself, so finding it silent later proves that Back stopped
    // it.
    const auto loop = audio().play_effect("tap.mp3", true);
    // Drops earlier events, so index 0 below is the first thing Back caused.
    h.audio().clear_events();
    h.back();
    h.step();
    // All effects stop first, then the tap, and the map comes at once.
    ASSERT_GE(h.audio().events().size(), 2u);
    EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
    EXPECT_EQ(h.audio().events()[1].file, "tap.mp3");
    EXPECT_FALSE(audio().effect_playing(loop));
    h.step();
    EXPECT_FALSE(h.in_transition());
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
}

TEST(Levels, KeysOtherThanBackDoNothingInALevel) {
    GameHarness h;
    h.open_level(8);
    Scene* level = h.scene();
    for (int code : {0, 1, 5, 7, 82}) h.key(code);
    h.step(3);
    EXPECT_EQ(h.scene(), level);
}

}  // namespace
