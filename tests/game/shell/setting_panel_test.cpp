/*
 * Tests the settings panel that each level carries: a gear that fans four buttons out to its right
 * and folds them in again. A gear tap flips Panel_Open at once while the buttons follow over about
 * a second, so the tests wait 1.05 s before checking their places. OpenSettingPanel, called on
 * completing a level, opens the panel too and makes the level button pulse. The buttons lead to
 * the sound and music flags, to a saved picture and to dialogs of the host, whose calls the
 * harness counts.
 */
#include "shell/Setting_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/GameApp.h"
#include "shell/GameFlags.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "pregnancy/Mom_Spa.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "platform/files.h"
#include "platform/host.h"
#include "render/image.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "ui/menu.h"

using namespace stage;

namespace {

using Tag = Setting_panel::Tag;

struct Fan {
    Tag tag;
    double delay;
    float step;
};
// The resting distance from the gear is four steps: share 4 x 96 = 384, music 288, sound 192 and
// level 96, which leaves 96 between neighbours.
constexpr Fan kFans[] = {{Setting_panel::kShare, 0.05, 96},
                         {Setting_panel::kMusic, 0.1, 72},
                         {Setting_panel::kSound, 0.15, 48},
                         {Setting_panel::kLevel, 0.2, 24}};

Vec2 gearPos(Setting_panel* p) { return p->button(Setting_panel::kGear)->position(); }

// Only valid once the movement is over. Visibility and enabling are checked apart, since a button
// could be seen and still refuse taps.
void expectFannedOut(Setting_panel* p, const char* when) {
    EXPECT_EQ(p->Panel_Open, 1) << when;
    for (const Fan& f : kFans) {
        MenuItem* b = p->button(f.tag);
        EXPECT_TRUE(b->visible()) << when << " " << f.tag;
        EXPECT_TRUE(b->enabled()) << when << " " << f.tag;
        EXPECT_NEAR(b->position().x, gearPos(p).x + 4 * f.step, 0.01) << when << " " << f.tag;
        EXPECT_NEAR(b->position().y, gearPos(p).y, 0.01) << when << " " << f.tag;
    }
}

// Folded buttons sit behind the gear, so they must be hidden and disabled as well, or they could
// take its taps.
void expectFolded(Setting_panel* p, const char* when) {
    EXPECT_EQ(p->Panel_Open, 0) << when;
    for (const Fan& f : kFans) {
        MenuItem* b = p->button(f.tag);
        EXPECT_FALSE(b->visible()) << when << " " << f.tag;
        EXPECT_FALSE(b->enabled()) << when << " " << f.tag;
        EXPECT_NEAR(b->position().x, gearPos(p).x, 0.01) << when << " " << f.tag;
    }
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.open_level(1);
        // Belongs to the screen of level 1 and must not be used after leaving it. Tests that move
        // on use tapButton, which asks the harness for the button's place.
        p = h.panel();
        ASSERT_NE(p, nullptr);
    }
    void tapButton(Tag t) { h.tap(h.panel_button_point(t)); }
    GameHarness h;
    Setting_panel* p = nullptr;
};

TEST_F(PanelTest, StandsFoldedAtTheTopLeftAtLevelZ) {
    EXPECT_EQ(p->z(), 15);
    EXPECT_EQ(h.panel_button_point(Setting_panel::kGear), (Vec2{52, 714}));
    expectFolded(p, "set-up");
}

TEST_F(PanelTest, GearFansTheButtonsOutOneAfterAnother) {
    tapButton(Setting_panel::kGear);
    EXPECT_TRUE(h.audio().played("tap.mp3"));
    // 0.1 s in: share and music have started, sound and level still wait.
    h.advance(0.1 - 2 * h.dt());
    EXPECT_TRUE(p->button(Setting_panel::kShare)->visible());
    EXPECT_FALSE(p->button(Setting_panel::kSound)->visible());
    EXPECT_FALSE(p->button(Setting_panel::kLevel)->visible());
    h.advance(0.95);
    expectFannedOut(p, "after the fan-out");

    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    expectFolded(p, "after the fold-in");
}

TEST_F(PanelTest, TapsWaitForTheSoundButtonsJumps) {
    tapButton(Setting_panel::kGear);
    h.advance(0.85);
    tapButton(Setting_panel::kGear);  // about 0.9 s after the first: dropped
    // Panel_Open changes in the moment a tap is accepted, so it tells a dropped tap from an
    // accepted one without waiting for the buttons.
    EXPECT_EQ(p->Panel_Open, 1);
    h.advance(0.1);
    tapButton(Setting_panel::kGear);
    EXPECT_EQ(p->Panel_Open, 0);
}

TEST_F(PanelTest, CompletionFansOutAndPulsesTheLevelButtonUntilFolded) {
    p->OpenSettingPanel();
    h.advance(1.05);
    expectFannedOut(p, "after completion");
    MenuItem* level = p->button(Setting_panel::kLevel);
    h.advance(0.1);
    EXPECT_LT(level->scale(), 1.0f);
    // The scale swings back to 1 during a pulse, so being busy is the steadier sign that it is
    // still going.
    EXPECT_TRUE(level->is_busy());
    // Much later the pulse goes on.
    h.advance(30);
    EXPECT_TRUE(level->is_busy());

    tapButton(Setting_panel::kGear);
    // The fold-in puts the scale back right away; otherwise the button would stay at whatever size
    // the pulse had reached.
    EXPECT_FLOAT_EQ(level->scale(), 1.0f);
    h.advance(1.05);
    expectFolded(p, "gear after completion");
    EXPECT_FALSE(level->is_busy());
}

TEST_F(PanelTest, CompletionOnAnOpenPanelOnlyAddsAPulse) {
    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    MenuItem* level = p->button(Setting_panel::kLevel);
    const int before = level->running_actions();
    p->OpenSettingPanel();
    p->OpenSettingPanel();
    // One more running action per call and no new fan-out: the buttons keep their places, and
    // pulses add up instead of replacing each other.
    EXPECT_EQ(level->running_actions(), before + 2);
    h.advance(1.05);
    expectFannedOut(p, "after two more completions");
}

TEST_F(PanelTest, CompletionWhileFoldingInLeavesThePanelFannedOut) {
    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    // Interrupts the fold-in early, midway and near its end. Each pass ends fanned out, which is
    // what lets the next gear tap fold the panel again.
    for (double into : {0.05, 0.3, 0.6, 0.9}) {
        tapButton(Setting_panel::kGear);  // fold in
        ASSERT_EQ(p->Panel_Open, 0);
        h.advance(into);
        p->OpenSettingPanel();
        h.advance(1.05);
        expectFannedOut(p, "completion during the fold-in");
        // Looks again later, in case a leftover part of the fold-in still hides or disables a
        // button.
        h.advance(2);
        expectFannedOut(p, "long after");
        EXPECT_TRUE(p->button(Setting_panel::kLevel)->is_busy());  // pulsing
    }
}

TEST_F(PanelTest, LevelButtonAsksForTheBackDialogEachTime) {
    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    for (int press = 1; press <= 2; ++press) {
        // Events are cleared for each press so that the indexes below start at the tap, while the
        // host's count keeps growing.
        h.audio().clear_events();
        tapButton(Setting_panel::kLevel);
        EXPECT_EQ(h.host_count("OpenKeyBackDialog"), press);
        const auto& ev = h.audio().events();
        ASSERT_GE(ev.size(), 3u);
        EXPECT_EQ(ev[0].op, "play_effect");
        EXPECT_EQ(ev[1].op, "stop_all_effects");
        // The order matters: stopping all effects after the tap sound would cut that sound off.
        EXPECT_EQ(ev[2].op, "play_effect");
        EXPECT_EQ(ev[2].file, "tap.mp3");
        // Lets the button come to rest before the second press.
        h.advance(0.45);
    }
    EXPECT_NE(h.screen<Mom_Spa>(), nullptr);
}

TEST_F(PanelTest, ToggleChoicesCarryAcrossScreens) {
    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    tapButton(Setting_panel::kSound);
    h.advance(0.45);
    tapButton(Setting_panel::kMusic);
    EXPECT_TRUE(isSoundOnOff);
    EXPECT_TRUE(isMusicOnOff);
    EXPECT_FLOAT_EQ(audio().effects_volume(), 0);
    EXPECT_FLOAT_EQ(audio().music_volume(), 0);

    h.back();
    h.step(2);
    ASSERT_NE(h.screen<LevelScreen>(), nullptr);
    // Entering the map must not bring the music back while it is muted.
    EXPECT_FLOAT_EQ(audio().music_volume(), 0);
    h.back();
    h.step(2);
    MainScreen* title = h.screen<MainScreen>();
    ASSERT_NE(title, nullptr);
    // The title is newly built, so its pictures have to come from the flags. The textures are
    // searched for because the toggles have no accessor here.
    bool muted_picture = false, music_off_picture = false;
    for (Node* n : title->children())
        if (auto* s = dynamic_cast<Sprite*>(n)) {
            muted_picture |= s->texture() == textures().get("Main_mute.png");
            music_off_picture |= s->texture() == textures().get("Main_musicoff.png");
        }
    EXPECT_TRUE(muted_picture);
    EXPECT_TRUE(music_off_picture);
    EXPECT_FLOAT_EQ(audio().effects_volume(), 0);

    // And back on in a level.
    h.open_level(2);
    // The panel of the new level starts folded, so the gear has to be tapped before the sound
    // button can be reached.
    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    tapButton(Setting_panel::kSound);
    EXPECT_FALSE(isSoundOnOff);
    EXPECT_FLOAT_EQ(audio().effects_volume(), 1);
}

TEST_F(PanelTest, ShareSavesTheLevelWithoutThePanelThenAsksToShare) {
    const std::string path = files().writable_dir() + "Image_Save.png";
    bool file_there_at_call = false;
    // Stands in for the host's share call and notes whether the picture exists at that very
    // moment. Checking only after the tap would miss a call made before the file was written.
    h.host().add(kHostActivityClass, "ShowShareDailog", "()V", [&](std::span<const HostValue>) {
        file_there_at_call = std::filesystem::exists(path);
        return HostValue{};
    });
    tapButton(Setting_panel::kGear);
    h.advance(1.05);
    tapButton(Setting_panel::kShare);
    EXPECT_TRUE(file_there_at_call);
    auto img = load_image(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->w, 1024);
    EXPECT_EQ(img->h, 768);
    // The panel's buttons are not in the picture: it holds what the level itself draws there.
    p->set_visible(false);
    const Image bare = h.screenshot();
    p->set_visible(true);
    EXPECT_EQ(img->pixel(52, 714), bare.pixel(52, 714));
    EXPECT_NE(img->pixel(52, 714), h.screenshot().pixel(52, 714)) << "the gear's own button is drawn there";
    // The panel is hidden for the picture and has to be back afterwards.
    EXPECT_TRUE(p->menu()->visible());
    EXPECT_EQ(h.host_count("ShowShareDailog"), 1);
}

TEST_F(PanelTest, TouchSwitchesWithoutAListenerAreHarmless) {
    // No listener was set in this test; the switches must cope with that and leave the gear
    // working.
    p->setTouchOff();
    p->setTouchOn();
    tapButton(Setting_panel::kGear);
    EXPECT_EQ(p->Panel_Open, 1);
}

TEST(SettingPanel, PortraitPlacesTheGearAndSavesAPortraitPicture) {
    GameHarness h({768, 1024});
    h.open_level(5);
    Setting_panel* p = h.panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(h.panel_button_point(Setting_panel::kGear), (Vec2{44, 979}));
    h.tap(h.panel_button_point(Setting_panel::kGear));
    h.advance(1.05);
    h.tap(h.panel_button_point(Setting_panel::kShare));
    auto img = load_image(files().writable_dir() + "Image_Save.png");
    ASSERT_TRUE(img.has_value());
    // The picture takes the portrait design size, so width and height are swapped against the
    // landscape test.
    EXPECT_EQ(img->w, 768);
    EXPECT_EQ(img->h, 1024);
}

TEST(SettingPanel, EachLevelAddsItsPanelAtItsDepth) {
    GameHarness h;
    h.to_level_map();
    for (int n = 1; n <= LevelScreen::kLevelCount; ++n) {
        h.open_level(n);
        Setting_panel* p = h.panel();
        ASSERT_NE(p, nullptr) << n;
        // Level 10 uses depth 30 and level 9 depth 35; the other levels use 15. A new level with
        // another depth needs its own case here.
        EXPECT_EQ(p->z(), n == 10 ? 30 : n == 9 ? 35 : 15) << n;
        h.back();
        h.step(2);
    }
}

}  // namespace
