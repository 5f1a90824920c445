#pragma once
// Checks every level test shares (gtest assertions, so kept out of the support library).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/color.h"
#include "game_harness.h"
#include "playroom/Instrument_Viwe.h"
#include "scene/director.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"

// A slot's alpha on a skeleton node; -1 (and a failure) when the skeleton lacks the slot, so neither a hidden
// nor a shown check passes on a slot that is not there.
inline float SlotAlpha(stage::SkeletonNode* node, const std::string& slot) {
    const auto color = node->slot_color(slot);
    EXPECT_TRUE(color.has_value()) << "no slot \"" << slot << "\"";
    return color ? color->a : -1.0f;
}

// The clips on a skeleton's track in the order they will play, the current one first. The node's own clock
// runs through each entry in turn to bring the next one up, so the node is left on the track's last entry.
inline std::vector<std::string> QueuedClips(stage::SkeletonNode* node, int track = 0) {
    std::vector<std::string> out;
    for (std::size_t left = node->track_size(track); left > 0; left = node->track_size(track)) {
        out.push_back(node->current_clip(track));
        if (left == 1) break;
        float duration = 0;
        for (const auto& clip : node->clips())
            if (clip.name == out.back()) duration = clip.duration;
        // A delayed entry first runs out its delay.
        for (int guard = 0; guard < 100000 && !node->track_started(track); ++guard) node->step_media(0.01);
        node->step_media(duration - node->track_time(track) + 1e-4);
        EXPECT_EQ(node->track_size(track), left - 1) << "entry " << out.size() << " never ends";
        if (node->track_size(track) != left - 1) break;
    }
    return out;
}

// A level's completion signal, in the tick it was given: the panel's level button starts to move at once, fans
// out and then pulses (down to 0.8 and back to 1), one pulse only, so the signal came once. Advances 1.6 s.
inline void ExpectTheLevelButtonPulses(GameHarness& h, Setting_panel* panel) {
    stage::MenuItem* level = panel->button(Setting_panel::kLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->is_busy()) << "the level button moves at once";
    h.advance(1.2);  // past the fan-out
    float low = 2, high = 0;
    for (int i = 0; i < 24; ++i) {
        h.step();
        low = std::min(low, level->scale());
        high = std::max(high, level->scale());
    }
    EXPECT_TRUE(level->visible());
    EXPECT_NEAR(low, 0.8f, 0.03f) << "the level button pulses";
    EXPECT_NEAR(high, 1.0f, 0.03f);
    EXPECT_EQ(level->running_actions(), 1) << "one pulse: the signal came once";
}

// No completion signal yet: the level button has not moved since the level began.
inline bool LevelButtonIdle(Setting_panel* panel) {
    stage::MenuItem* level = panel->button(Setting_panel::kLevel);
    return level && !level->is_busy() && !level->visible();
}

// Presses Back: every effect stops first, then "tap.mp3" plays; `loop`, when not 0, is an effect that must be
// cut.
inline void PressBack(GameHarness& h, stage::EffectId loop) {
    h.audio().clear_events();
    h.back();
    h.step();
    ASSERT_GE(h.audio().events().size(), 2u);
    EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
    EXPECT_EQ(h.audio().events()[1].op, "play_effect");
    EXPECT_EQ(h.audio().events()[1].file, "tap.mp3");
    if (loop) {
        EXPECT_FALSE(stage::audio().effect_playing(loop));
    }
}

// Back in a level: every effect stops, then "tap.mp3" plays, the level map comes at once, and nothing of the
// level plays on for `quiet` seconds. `loop`, when not 0, is an effect started before that must be cut;
// `at_once` holds the caller's own checks of the tick Back was taken in.
inline void ExpectBackLeavesForTheMap(GameHarness& h, double quiet, stage::EffectId loop = 0,
                                      const std::function<void()>& at_once = {}) {
    PressBack(h, loop);
    if (::testing::Test::HasFatalFailure()) return;
    if (at_once) at_once();
    ASSERT_EQ(h.audio().playing().size(), 1u);
    EXPECT_EQ(h.audio().playing()[0].file, "tap.mp3");
    h.step();
    EXPECT_FALSE(h.in_transition());
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
    h.advance(quiet);
    EXPECT_EQ(h.audio().events().size(), 2u) << "nothing of the level plays on";
}

// Back in a scene that leaves through a fade: every effect stops, then "tap.mp3" plays; when the fade of
// `fade` seconds is over the level map runs alone (no covered scene is left under it), and nothing of the scene
// plays during the fade nor for `quiet` seconds after it. `loop`, when not 0, is an effect that must be cut.
inline void ExpectBackFadesToTheMap(GameHarness& h, double fade, double quiet, stage::EffectId loop = 0) {
    PressBack(h, loop);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(h.in_transition());
    h.advance(fade);
    EXPECT_FALSE(h.in_transition());
    EXPECT_EQ(h.scene_count(), 1u) << "no covered scene stays under the map";
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
    h.advance(quiet);
    int plays = 0;
    for (const auto& e : h.audio().events())
        if (e.op == "play_effect") ++plays;
    EXPECT_EQ(plays, 1) << "nothing of the scene plays on";
    for (const auto& e : h.audio().playing()) EXPECT_EQ(e.file, "tap.mp3") << "still playing";
}

// A scene change just asked for (or already fading) runs as a fade through `rgb` lasting `seconds`: the
// window is that colour at the half-way point.
inline void ExpectFadeThrough(GameHarness& h, double seconds, stage::Rgb rgb) {
    for (int i = 0; i < 120 && !h.in_transition(); ++i) h.step();
    ASSERT_TRUE(h.in_transition());
    const double p0 = stage::director().transition_progress(), t0 = h.time();
    ASSERT_LT(p0, 0.5);
    while (h.in_transition() && stage::director().transition_progress() < 0.5) h.step();
    ASSERT_TRUE(h.in_transition());
    const double p1 = stage::director().transition_progress(), t1 = h.time();
    EXPECT_NEAR((t1 - t0) / (p1 - p0), seconds, 0.01) << "the fade's length";
    EXPECT_GE(stage::director().fade_alpha(), 230);
    const stage::Image shot = h.screenshot();
    const stage::Rgba8 mid = shot.pixel(shot.w / 2, shot.h / 2);
    // Near the half-way point the overlay covers nearly all of the scene below.
    EXPECT_NEAR(mid.r, rgb.r, 12);
    EXPECT_NEAR(mid.g, rgb.g, 12);
    EXPECT_NEAR(mid.b, rgb.b, 12);
    h.settle();
}

// Back in a mini-game: every effect stops, then "tap.mp3" plays, and a new play room comes through a 0.5 s
// fade through black. `loop`, when not 0, is an effect started before that must be cut.
inline void ExpectBackLeavesForThePlayRoom(GameHarness& h, stage::EffectId loop = 0) {
    stage::Node* game = h.layer<stage::Node>();
    PressBack(h, loop);
    if (::testing::Test::HasFatalFailure()) return;
    ExpectFadeThrough(h, 0.5, {0, 0, 0});
    h.step();
    EXPECT_NE(h.screen<Instrument_Viwe>(), nullptr);
    EXPECT_NE(h.layer<stage::Node>(), game);
}
