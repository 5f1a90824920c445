// The twins: one skeleton, two instances, boy and girl by their face slots, each with its idle life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TwinRig.h"
#include "game_harness.h"
#include "level_checks.h"
#include "shell/mHelper.h"
#include "scene/scene.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

// Every test gets a new harness and uses the layer of the level map as the parent of the twins.
// The layer belongs to the map's scene, so the pointer is good only while the map is on.
class TwinRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.to_level_map();
        layer = h.layer<Node>();
        ASSERT_NE(layer, nullptr);
    }

    // Reads one instance's slot: the tests take 0 as hidden and 1 as shown.
    static float alpha(SkeletonNode* n, const std::string& slot) { return SlotAlpha(n, slot); }

    GameHarness h;
    Node* layer = nullptr;
};

TEST_F(TwinRigTest, OneFileMakesABoyAndAGirl) {
    const TwinPair pair = TwinRig::Build(layer, TwinScene::CareHome);
    ASSERT_NE(pair.Boy, nullptr);
    ASSERT_NE(pair.Girl, nullptr);
    // The pointers are equal, so the data is shared and not merely the same in content. What
    // differs between the twins has to live in the instances.
    EXPECT_EQ(pair.Boy->data(), pair.Girl->data()) << "both share the one loaded skeleton";
    EXPECT_EQ(pair.Boy->parent(), layer);
    EXPECT_EQ(pair.Girl->parent(), layer);
    EXPECT_EQ(pair.Boy->z(), 0);
    EXPECT_EQ(pair.Boy->position(), (Vec2{688, 197}));
    EXPECT_EQ(pair.Girl->position(), (Vec2{328.5f, 197}));
    EXPECT_FLOAT_EQ(pair.Boy->scale_x(), 0.97f);
    EXPECT_FLOAT_EQ(pair.Girl->scale_y(), 0.97f);

    ASSERT_EQ(TwinRig::GirlFace().size(), 7u);
    ASSERT_EQ(TwinRig::BoyFace().size(), 7u);
    // Each face list is hidden on one twin and shown on the other, so the two loops together prove
    // that neither twin wears parts of both faces.
    for (const std::string& s : TwinRig::GirlFace()) {
        EXPECT_EQ(alpha(pair.Boy, s), 0.0f) << s;
        EXPECT_EQ(alpha(pair.Girl, s), 1.0f) << s;
    }
    for (const std::string& s : TwinRig::BoyFace()) {
        EXPECT_EQ(alpha(pair.Girl, s), 0.0f) << s;
        EXPECT_EQ(alpha(pair.Boy, s), 1.0f) << s;
    }
    // The scene's further slots go on both, and the body stays.
    for (const char* s : {"ice_red", "bubble", "Pacifier _1", "Pacifier _10", "Diaper_1", "Diaper_10",
                          "cream_drop_1", "cream_drop_8", "cream_drop_8_shadow"}) {
        EXPECT_EQ(alpha(pair.Boy, s), 0.0f) << s;
        EXPECT_EQ(alpha(pair.Girl, s), 0.0f) << s;
    }
    EXPECT_EQ(alpha(pair.Boy, "Body"), 1.0f);

    // A slot hidden or shown on one instance leaves the other untouched.
    mHelper::showSlot(pair.Boy, "Diaper_3");
    EXPECT_EQ(alpha(pair.Boy, "Diaper_3"), 1.0f);
    EXPECT_EQ(alpha(pair.Girl, "Diaper_3"), 0.0f);
    mHelper::hideSlot(pair.Girl, "Face_Girl");
    // The boy's copy has been hidden since Build, and the girl's was hidden just now. Showing it
    // on the boy next must not bring hers back.
    EXPECT_EQ(alpha(pair.Boy, "Face_Girl"), 0.0f);
    EXPECT_EQ(alpha(pair.Girl, "Face_Girl"), 0.0f);
    mHelper::showSlot(pair.Boy, "Face_Girl");
    EXPECT_EQ(alpha(pair.Girl, "Face_Girl"), 0.0f);
}

TEST_F(TwinRigTest, EachSceneHasItsPlaceScaleAndClips) {
    // One scene's expected setup. The three lists are samples, not the full contents: the test
    // asks only that these slots are among those hidden on both twins, on the boy alone or on the
    // girl alone.
    struct Row {
        TwinScene scene;
        const char* json;
        Vec2 boy, girl;
        float scale;
        const char *boy2, *girl1, *girl2;
        std::vector<std::string> both, boyOnly, girlOnly;
    };
    const Row rows[] = {
        {TwinScene::Check, "Baby_Care_Home.json", {682.5f, 178.5f}, {332, 178.5f}, 0.93f, "Idle_Eb", "Idle",
         "Idle_Eb_G", {"Pacifier _5", "Diaper_7", "cream_drop_4", "cream_drop_4_shadow"}, {}, {}},
        {TwinScene::CareHome, "Baby_Care_Home.json", {688, 197}, {328.5f, 197}, 0.97f, "Idle_Eb", "Idle",
         "Idle_Eb_G", {"ice_red", "bubble", "Pacifier _10"}, {}, {}},
        {TwinScene::Bath, "Baby_bath.json", {682.5f, 217.5f}, {337, 217.5f}, 0.9f, "Idle_EB", "Idle", "Idle_EB_G",
         {}, {}, {}},
        {TwinScene::Food, "Food_View.json", {725.5f, 155.5f}, {302, 155}, 1, "Idle_EB", "Idle", "Idle_EB_G",
         {"Dirt_1", "Dirt_6", "Shadow"}, {}, {}},
        {TwinScene::Instrument, "Food_View.json", {316, 161.5f}, {646, 161.5f}, 1, "Idle_EB", "Idle", "Idle_EB_G",
         {"Dirt_3", "Eat_dress"}, {}, {}},
        {TwinScene::Sleeping, "Food_View.json", {687, 76}, {328, 90}, 1.3f, "Idle_Main_EB", "Idle_Main",
         "Idle_Main_EB_G", {"Dirt_2", "Eat_dress"}, {}, {}},
        {TwinScene::Dressup, "Baby_Dressup.json", {0, 110}, {0, 110}, 0.95f, "", "Idle_G", "",
         {"Girl_Cap_1", "Sticker_5", "Shoes_3_Left", "Shoes_3_Right", "Girl_Cap_3_Back", "Girl_Cap_4_Back"},
         {"Hair_Girl_Right", "Hair_Girl_Left"}, {}},
    };
    for (const Row& r : rows) {
        const TwinSetup s = TwinRig::SetupFor(r.scene);
        EXPECT_EQ(s.Json, r.json);
        // Cuts the five characters of ".json" and adds ".atlas", so "Baby_bath.json" gives
        // "Baby_bath.atlas".
        EXPECT_EQ(s.Atlas, std::string(r.json).substr(0, std::string(r.json).size() - 5) + ".atlas");
        if (r.scene == TwinScene::Dressup) {
            // The dress-up places are checked by their distance, and the row's x values are not
            // read. The girl stands 320 left of the boy, 160 on each side of the middle: a boy at
            // 700 would give a middle of 540 and a girl at 380.
            const float mid = s.BoyAt.x - 160;
            EXPECT_FLOAT_EQ(s.GirlAt.x, mid - 160);
            EXPECT_FLOAT_EQ(s.BoyAt.y, 110);
        } else {
            EXPECT_EQ(s.BoyAt, r.boy) << r.json;
            EXPECT_EQ(s.GirlAt, r.girl) << r.json;
        }
        EXPECT_FLOAT_EQ(s.Scale, r.scale);
        EXPECT_EQ(s.BoyIdle2, r.boy2);
        EXPECT_EQ(s.GirlIdle1, r.girl1);
        EXPECT_EQ(s.GirlIdle2, r.girl2);
        // Looks for an exact match, so blanks and capitals in a slot name count.
        auto has = [](const std::vector<std::string>& v, const std::string& x) {
            for (const auto& e : v)
                if (e == x) return true;
            return false;
        };
        for (const auto& x : r.both) EXPECT_TRUE(has(s.HideOnBoth, x)) << x;
        // The slot must be in the boy's list and missing from the common one, otherwise the girl
        // would lose it too.
        for (const auto& x : r.boyOnly) EXPECT_TRUE(has(s.HideOnBoy, x) && !has(s.HideOnBoth, x)) << x;
        for (const auto& x : r.girlOnly) EXPECT_TRUE(has(s.HideOnGirl, x) && !has(s.HideOnBoth, x)) << x;
        // Built for real: the listed slots go on the right instances, and the pair stands where the scene says.
        const TwinPair pair = TwinRig::Build(layer, r.scene);
        // Each pass adds one more pair to the same layer. The checks use the returned pointers, so
        // the earlier pairs do not disturb them.
        ASSERT_NE(pair.Boy, nullptr);
        EXPECT_EQ(pair.Boy->position(), s.BoyAt);
        EXPECT_FLOAT_EQ(pair.Girl->scale_x(), r.scale);
        for (const auto& x : r.both) {
            EXPECT_EQ(alpha(pair.Boy, x), 0.0f) << r.json << " " << x;
            EXPECT_EQ(alpha(pair.Girl, x), 0.0f) << r.json << " " << x;
        }
        for (const auto& x : r.boyOnly) {
            EXPECT_EQ(alpha(pair.Boy, x), 0.0f) << x;
            // The girl must still show what was taken from the boy alone.
            EXPECT_EQ(alpha(pair.Girl, x), 1.0f) << x;
        }
        for (const auto& x : r.girlOnly) {
            EXPECT_EQ(alpha(pair.Girl, x), 0.0f) << x;
            EXPECT_EQ(alpha(pair.Boy, x), 0.0f) << "a girl's slot, gone from the boy anyway: " << x;
        }
        EXPECT_EQ(alpha(pair.Boy, "Face"), 1.0f) << r.json;
        EXPECT_EQ(alpha(pair.Girl, "Face_Girl"), 1.0f) << r.json;
        EXPECT_EQ(alpha(pair.Girl, "Eyebrow_Girl"), 1.0f) << r.json;
        // An empty name means the scene has no such clip and is skipped. The boy is asked for the
        // girl's clips as well, which works because the twins share one skeleton.
        for (const auto& clip : {s.BoyIdle1, s.BoyIdle2, s.GirlIdle1, s.GirlIdle2})
            if (!clip.empty()) {
                EXPECT_TRUE(pair.Boy->has_clip(clip)) << r.json << " " << clip;
            }
        // The snot bubble and the fever glow stay on at the check-up.
        if (r.scene == TwinScene::Check) {
            // The same skeleton file serves the care home, where these two slots are hidden, so
            // the difference has to come from the scene's setup.
            EXPECT_FALSE(has(s.HideOnBoth, "bubble"));
            EXPECT_FALSE(has(s.HideOnBoth, "ice_red"));
            EXPECT_EQ(alpha(pair.Girl, "bubble"), 1.0f);
        }
    }
    // The blank before the underscore is part of the slot name.
    EXPECT_EQ(TwinRig::Numbered("Pacifier _%d", 1, 10).back(), "Pacifier _10");
}

TEST_F(TwinRigTest, IdleQueuesFiveHundredRandomClipsFromAnEmptyTrack) {
    const TwinPair pair = TwinRig::Build(layer, TwinScene::CareHome);
    // Odd draws queue the first clip, even ones the second.
    h.random().fn([](std::size_t, std::string_view) { return 7u; });
    // The fixed draw of 7 is odd, so each choice falls on the first clip. The track size of 500
    // counts the clip now playing too.
    TwinRig::Idle(pair.Boy, "Idle", "Idle_Eb");
    EXPECT_EQ(pair.Boy->track_size(0), 500u);
    EXPECT_EQ(pair.Boy->current_clip(0), "Idle");
    h.random().fn([](std::size_t, std::string_view) { return 4u; });
    // With 4 each choice is even, and the girl's second clip comes up.
    TwinRig::Idle(pair.Girl, "Idle", "Idle_Eb_G");
    EXPECT_EQ(pair.Girl->current_clip(0), "Idle_Eb_G");
    EXPECT_EQ(pair.Girl->track_size(0), 500u);

    // A reaction replaces the queue; a second idle call restarts it from empty, not on top of the old one.
    TwinRig::React(pair.Boy, "Sad");
    EXPECT_EQ(pair.Boy->current_clip(0), "Sad");
    EXPECT_EQ(pair.Boy->track_size(0), 1u);
    // Two calls in a row must still leave 500 entries; adding to the old queue would give 1000.
    // The draw is still fixed at 4, so the second clip is the current one.
    TwinRig::Idle(pair.Boy, "Idle", "Idle_Eb");
    TwinRig::Idle(pair.Boy, "Idle", "Idle_Eb");
    EXPECT_EQ(pair.Boy->track_size(0), 500u);
    EXPECT_EQ(pair.Boy->current_clip(0), "Idle_Eb");

    // One looping clip when the scene names no second clip.
    TwinRig::Idle(pair.Boy, "Idle", "");
    // An empty second name queues a single entry, and only its looping keeps the clip current
    // through the 5 s that follow.
    EXPECT_EQ(pair.Boy->track_size(0), 1u);
    EXPECT_EQ(pair.Boy->current_clip(0), "Idle");
    h.advance(5);
    EXPECT_EQ(pair.Boy->current_clip(0), "Idle") << "loops for ever";
}

TEST_F(TwinRigTest, ATimedReactionSetsBusyAndComesBackToTheIdleOnce) {
    const TwinPair pair = TwinRig::Build(layer, TwinScene::CareHome);
    uint8_t busy = 0;
    int idles = 0;
    // Bundles what a timed reaction needs to end: the node that runs the timer, the timer's name,
    // the function to call and the busy byte. The function holds the locals by reference, so they
    // must outlive the wait.
    const TwinRig::IdleReturn back{layer, "Boy_Idel", [&] {
                                       ++idles;
                                       busy = 0;
                                       TwinRig::Idle(pair.Boy, TwinScene::CareHome, true);
                                   },
                                   &busy};
    TwinRig::Idle(pair.Boy, TwinScene::CareHome, true);
    TwinRig::React(pair.Boy, "Drink", 2, back);
    // Queued after React, because React empties the track first; in the other order this clip
    // would be lost.
    pair.Boy->queue_clip(0, "Happy_Eb", false);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(pair.Boy->current_clip(0), "Drink");
    EXPECT_EQ(pair.Boy->track_size(0), 2u) << "the idle queue is gone, the follow-up waits";
    EXPECT_TRUE(layer->timer_pending("Boy_Idel"));

    // A reaction inside the wait replaces the clip and restarts the wait: one idle, 2 s after the second.
    h.advance(1.5);
    // The first wait would have ended at 2 s. This call at 1.5 s moves the end to 3.5 s and also
    // drops the waiting follow-up clip, so one entry is left on the track.
    TwinRig::React(pair.Boy, "Laugh", 2, back);
    EXPECT_EQ(pair.Boy->current_clip(0), "Laugh");
    EXPECT_EQ(pair.Boy->track_size(0), 1u);
    // Now at 3.3 s: past the end of the first wait but before that of the second, so the idle must
    // not have come and the byte stays set.
    h.advance(1.8);
    EXPECT_EQ(idles, 0);
    EXPECT_EQ(busy, 1);
    // At 3.6 s the second wait is over, and the idle has run exactly once.
    h.advance(0.3);
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(pair.Boy->track_size(0), 500u);
    // Three more seconds would show a second idle if the replaced timer were still alive.
    h.advance(3);
    EXPECT_EQ(idles, 1);

    // A scene without a busy byte; the girl's idle reads her own clips.
    h.random().fn([](std::size_t, std::string_view) { return 4u; });
    auto girlIdle = [&] { TwinRig::Idle(pair.Girl, TwinScene::CareHome, false); };
    // The braces leave out the busy pointer, so this reaction has to work without one. The last
    // argument of Idle is false for the girl and true for the boy.
    TwinRig::React(pair.Girl, "Sad_G", 1, {layer, "Girl_Idel", girlIdle});
    EXPECT_EQ(pair.Girl->current_clip(0), "Sad_G");
    h.advance(1.1);
    EXPECT_EQ(pair.Girl->current_clip(0), "Idle_Eb_G");
    EXPECT_EQ(pair.Girl->track_size(0), 500u);
    // A scene whose idle is one looping clip.
    TwinRig::Idle(pair.Boy, TwinScene::Dressup, true);
    EXPECT_EQ(pair.Boy->track_size(0), 1u);
    EXPECT_EQ(pair.Boy->current_clip(0), "Idle");
}

}  // namespace
