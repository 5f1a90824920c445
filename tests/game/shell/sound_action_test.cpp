/*
 * Runs SoundAction on a node and judges it by the audio event log. The fixture adds a node to the
 * running scene and notes the time; a test then advances the clock, and effects() turns the log
 * into start and stop times counted from that moment.
 */
#include <gtest/gtest.h>

#include "shell/SoundAction.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "scene/director.h"

using namespace stage;

namespace {

struct Effect {
    // -1 means not seen; an effect that is never stopped keeps it.
    double started = -1, stopped = -1;
    EffectId id = 0;
};

// Plays and stops of `file`, matched by id, times relative to `t0`.
std::vector<Effect> effects(GameHarness& h, const std::string& file, double t0) {
    std::vector<Effect> out;
    for (const auto& e : h.audio().events()) {
        if (e.op == "play_effect" && e.file == file) out.push_back({e.time - t0, -1, e.id});
        // Stops are matched by id alone, and only the first one counts, because stopped is no
        // longer negative after it.
        if (e.op == "stop_effect")
            for (auto& x : out)
                if (x.id == e.id && x.stopped < 0) x.stopped = e.time - t0;
    }
    return out;
}

class SoundActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.advance(0.1);
        node = Node::create();
        h.scene()->add_child(node);
        t0 = h.time();
    }
    GameHarness h;
    Node* node = nullptr;
    double t0 = 0;
};

TEST_F(SoundActionTest, ARepeatOf21PlaysTheEffect21TimesEachCutAfterItsDuration) {
    node->run(act::repeat(21, SoundAction::create("tap.mp3", 1.0)));
    // 21 plays of 1 s fill 21 s; the spare second lets the last stop be logged and the node fall
    // idle.
    h.advance(22);
    const auto played = effects(h, "tap.mp3", t0);
    ASSERT_EQ(played.size(), 21u);
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_NEAR(played[i].started, double(i), 0.02) << i;
        EXPECT_NEAR(played[i].stopped, double(i) + 1, 0.02) << i;
    }
    EXPECT_FALSE(node->is_busy());
}

TEST_F(SoundActionTest, AfterADelayInASequence) {
    node->run(act::sequence({act::wait(0.5), SoundAction::create("done.mp3", 0.8)}));
    // Still inside the 0.5 s wait. The next 1.0 s leads to 1.45 s, past the stop due at 0.5 + 0.8
    // = 1.3 s.
    h.advance(0.45);
    EXPECT_TRUE(effects(h, "done.mp3", t0).empty());
    EXPECT_TRUE(node->is_busy());
    h.advance(1.0);
    const auto played = effects(h, "done.mp3", t0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NEAR(played[0].started, 0.5, 0.02);
    EXPECT_NEAR(played[0].stopped, 1.3, 0.02);
}

TEST_F(SoundActionTest, DroppedWholesaleTheEffectPlaysOn) {
    auto* a = SoundAction::create("tap.mp3", 2.0);
    node->run(a);
    h.advance(0.5);
    // Copied before stop_all, so the later checks do not need the action to exist.
    const EffectId id = a->getID();
    EXPECT_NE(id, 0u);
    node->stop_all();
    // 3.5 s in all, well past the 2 s duration, so a late cut would show.
    h.advance(3);
    const auto played = effects(h, "tap.mp3", t0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_LT(played[0].stopped, 0);
    EXPECT_TRUE(audio().effect_playing(id));
}

TEST_F(SoundActionTest, CopiesKeepFileAndDuration) {
    auto* a = SoundAction::create("tap.mp3", 1.5);
    ASSERT_NE(a, nullptr);
    for (SoundAction* c : {a->clone(), a->reverse()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getFileName(), "tap.mp3");
        EXPECT_FLOAT_EQ(float(c->duration()), 1.5f);
        // A copy that has not run has no effect yet, hence id 0.
        EXPECT_EQ(c->getID(), 0u);
    }
}

}  // namespace
