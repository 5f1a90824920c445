#include <gtest/gtest.h>

#include "pregnancy/Born_View.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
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

    // All effects stop first, then the tap, and the map comes at once.
    ExpectBackLeavesForTheMap(h, 0, audio().play_effect("tap.mp3", true));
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
