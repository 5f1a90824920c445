/*
 * Checks what a launch sets up and what survives a relaunch, a second run of the init hook and a
 * trip to the background. Most tests let a GameHarness launch the game, then read the results from
 * global state: the director, the audio object, the flags in GameFlags.h and the settings file.
 * Because that state is shared, the order of taps, waits and relaunches inside a test matters. Two
 * tests build the application object directly and need no harness.
 */
#include <gtest/gtest.h>

#include "shell/GameApp.h"
#include "shell/GameFlags.h"
#include "shell/MainScreen.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "platform/files.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;

namespace {

struct DesignCase {
    int w, h;
    float design_w, design_h;
};

class LaunchDesignSize : public ::testing::TestWithParam<DesignCase> {};

// The design size follows the shape of the window, not its pixels: 1920x1080 is wider than tall
// and gets 1024x768, 600x1000 gets 768x1024, and a square such as 500x500 gets 1024x1024.
TEST_P(LaunchDesignSize, FollowsTheWindowsOrientation) {
    const DesignCase c = GetParam();
    GameHarness h({c.w, c.h});
    EXPECT_EQ(director().win_size(), (Size{c.design_w, c.design_h}));
    ASSERT_NE(h.screen<MainScreen>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, LaunchDesignSize,
                         ::testing::Values(DesignCase{1024, 768, 1024, 768}, DesignCase{768, 1024, 768, 1024},
                                           DesignCase{1024, 1024, 1024, 1024}, DesignCase{1920, 1080, 1024, 768},
                                           DesignCase{600, 1000, 768, 1024}, DesignCase{500, 500, 1024, 1024}));

TEST(Launch, StartsTheMusicAndStoresTheTwoSettings) {
    GameHarness h;
    const auto& events = h.audio().events();
    auto music = std::find_if(events.begin(), events.end(), [](const AudioEvent& e) { return e.op == "play_music"; });
    // An ASSERT, because the next lines dereference the iterator.
    ASSERT_NE(music, events.end());
    EXPECT_EQ(music->file, "Bg_Music.mp3");
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(audio().music_volume(), 0.15f);

    // Flushed, so they are on disk.
    const auto file = h.stored_file();
    EXPECT_FLOAT_EQ(file["float"]["AdScaleRatio"].get<float>(), 1.0f);
    EXPECT_EQ(file["bool"]["IsDraw"].get<bool>(), false);

    // Assets are looked up in the writable directory first.
    ASSERT_EQ(files().search_paths().size(), 1u);
    EXPECT_EQ(files().search_paths()[0], files().writable_dir());
}

TEST(Launch, MusicIsBackAtFullVolumeAfterARelaunchEvenIfItWasMuted) {
    GameHarness h;
    // Gets past the title's 2.3 s touch lock before the music is muted by hand.
    h.advance(2.4);
    isMusicOnOff = true;
    audio().set_music_volume(0);
    h.relaunch();
    EXPECT_FALSE(isMusicOnOff);
    EXPECT_FLOAT_EQ(audio().music_volume(), 0.15f);
}

TEST(Launch, AsksForTheContextAttributes) {
    GameApp app;
    const ContextAttributes a = app.context_attributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.multisample, 0);
}

TEST(Launch, ASecondInitLeavesAValidApplicationObject) {
    GameApp* first = GameAppInit(nullptr);
    EXPECT_EQ(App::instance(), first);
    GameApp* second = GameAppInit(nullptr);
    // After the second call the first pointer is neither dereferenced nor compared, so the test
    // holds whether or not that object still exists.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(App::instance(), second);
    EXPECT_EQ(GameApp::shared(), second);
}

TEST(Launch, TheMuteChoicesSurviveASecondRunOfTheInitHook) {
    GameHarness h;
    h.advance(2.4);
    h.tap({412, 140});  // the title's sound button
    // 0.45 s lets a button's bounce finish before the next tap.
    h.advance(0.45);
    h.tap({612, 140});  // and its music button
    h.advance(0.45);
    ASSERT_TRUE(isSoundOnOff);
    ASSERT_TRUE(isMusicOnOff);
    h.to_level_map();
    // Compared exactly later on: the second init must leave the value untouched, not merely close.
    const float scroll = Scroll_Pos;
    // The activity is recreated: the hook runs again in the same process, then the launch.
    GameApp* again = GameAppInit(nullptr);
    ASSERT_TRUE(again->launch());
    h.settle();
    h.step();
    EXPECT_TRUE(isSoundOnOff);
    EXPECT_TRUE(isMusicOnOff);
    EXPECT_EQ(Scroll_Pos, scroll);
    ASSERT_NE(h.screen<MainScreen>(), nullptr);
    bool muted_picture = false;
    // The title is a new object whose button picture must follow the surviving flag, so the test
    // searches its sprites for the muted texture.
    for (Node* n : h.screen<MainScreen>()->children())
        if (auto* s = dynamic_cast<Sprite*>(n)) muted_picture |= s->texture() == textures().get("Main_mute.png");
    EXPECT_TRUE(muted_picture) << "the new title shows sound off";

    // A new process starts from a fresh load.
    h.relaunch();
    EXPECT_FALSE(isSoundOnOff);
    EXPECT_FALSE(isMusicOnOff);
}

TEST(Launch, ConfiguresTheDirectorAndMakesAViewOnlyWhenThereIsNone) {
    // With a view already there its title must not be "SampleProject", which shows that the launch
    // kept that view; the other settings are applied in both cases.
    for (bool view_exists : {false, true}) {
        GameHarness h({1024, 768}, view_exists);
        EXPECT_TRUE(director().has_view());
        EXPECT_EQ(director().view_title() == "SampleProject", !view_exists);
        EXPECT_FALSE(director().stats_shown());
        EXPECT_DOUBLE_EQ(director().frame_interval(), 1.0 / 60);
    }
}

TEST(Launch, BackgroundAndForegroundKeepTheMusicAndTheScreen) {
    GameHarness h;
    h.advance(0.5);
    Scene* title = h.scene();
    auto musicStarts = [&] {
        return std::count_if(h.audio().events().begin(), h.audio().events().end(),
                             [](const AudioEvent& e) { return e.op == "play_music"; });
    };
    const auto starts = musicStarts();
    h.background();
    h.advance(3);
    h.foreground();
    EXPECT_EQ(h.scene(), title);
    EXPECT_EQ(musicStarts(), starts);
    EXPECT_TRUE(h.audio().music_playing());
    // The screen's time stood still: about 0.5 s in, its 2.3 s lock still refuses the play button.
    h.tap({512, 335});
    // If the 3 s in the background counted, the screen would be about 3.5 s old and the tap would
    // have started the game within this second.
    h.advance(1);
    EXPECT_EQ(h.scene(), title);
    EXPECT_FALSE(h.audio().played("tap.mp3"));
}

}  // namespace
