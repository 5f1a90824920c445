/*
 * Drives skeletal animation from files on disk to drawn quads. The fixture writes small JSON and
 * atlas files, the process-wide cache turns them into shared data, and each node created on that
 * data keeps its own tracks, pose and slot colours. Most tests then pass seconds to step_media()
 * and read the pose, slots or track state back; the drawing tests record the renderer's calls
 * instead. A log sink collects errors and warnings so that failures can be counted. The last two
 * tests add the scene clock and the director, where the order of phases within a tick decides when
 * an entry starts to advance.
 */
#include "skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine_fixtures.h"
#include "platform/files.h"
#include "render/image.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/scheduler.h"
#include "testing/harness.h"

namespace fs = std::filesystem;
using namespace stage;

namespace {

// Bones root > head; slots Body (root), Face (head, two looks), Hat (head, hidden at setup).
// Clips deliberately not in alphabetical order.
const char* kBaby = R"({
  "skeleton": { "version": 1 },
  "bones": [ { "name": "root" },
             { "name": "head", "parent": "root", "x": 0, "y": 300 } ],
  "slots": [ { "name": "Body", "bone": "root", "attachment": "body" },
             { "name": "Face", "bone": "head", "color": [1, 1, 1, 1], "attachment": "face" },
             { "name": "Hat", "bone": "head", "attachment": null } ],
  "skins": { "default": {
      "Body": { "body": { "region": "body_px", "width": 100, "height": 50 } },
      "Face": { "face": { "region": "face_px", "width": 40, "height": 40 },
                "face_sad": { "region": "face_px", "width": 40, "height": 40 } },
      "Hat": { "hat": { "width": 20, "height": 10, "y": 30 } } } },
  "animations": {
    "Walk": { "duration": 1.0,
      "bones": { "head": { "rotate": [[0, 0], [1, 10]] } },
      "slots": { "Face": { "color": [[0, 1, 0, 0, 1], [1, 0, 1, 0, 1]] } } },
    "Idle": { "duration": 1.6,
      "bones": { "head": { "rotate":    [[0, 0], [0.8, 4], [1.6, 0]],
                           "translate": [[0, 0, 0], [0.8, 0, 3], [1.6, 0, 0]] } },
      "slots": { "Face": { "color": [[0, 1, 1, 1, 1], [1.6, 0.5, 0.5, 0.5, 0.5]],
                           "attachment": [[0, "face"], [1.2, null]] } } },
    "Blink": { "duration": 0.5,
      "slots": { "Hat": { "attachment": [[0, "hat"]] },
                 "Face": { "attachment": [[0, "face_sad"]] } } }
  }
})";

// A region line gives name, x, y, width and height in page pixels, y counted from the top. The
// page line has to come first, and blank or # lines are skipped.
const char* kBabyAtlas = R"(# test atlas
page baby.png
region body_px 0 0 100 50

region face_px 100 0 40 40
region hat 0 50 20 10
)";

using test::RecordingRenderer;

class SkeletonTest : public test::AssetDirTest {
protected:
    SkeletonTest() : AssetDirTest("skeleton_test") {}
    void SetUp() override {
        AssetDirTest::SetUp();
        write("baby.json", kBaby);
        write("baby.atlas", kBabyAtlas);
        // The page is 200 x 100, the divisor behind every expected uv, and solid white, so a drawn
        // colour comes from slot colour, tint and opacity alone.
        ASSERT_TRUE(test::solid(200, 100, {255, 255, 255, 255}).save_png((dir_ / "baby.png").string()));
        // Installed last, so lines logged while the files are being written are not counted.
        log::set_sink([this](LogLevel lv, const std::string& tag, const std::string& text) {
            if (lv == LogLevel::error) errors_.push_back(tag + ": " + text);
            if (lv == LogLevel::warn) warnings_.push_back(tag + ": " + text);
        });
    }
    // Each test gets its own file name, since the cache lives for the whole process.
    std::string unique(const std::string& base) {
        // For ClipsListedInFileOrder this gives "ClipsListedInFileOrder_baby.json". Two calls with
        // the same base in one test give the same name, and so the same cached data.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + base;
    }
    // Tests that loop over rows call this once per row: the data is parsed the first time and
    // shared after that, while tracks and slot colours start fresh with each node.
    SkeletonNode* baby() {
        std::string json = unique("baby.json");
        write(json, kBaby);
        return SkeletonNode::create(skeleton_cache().get(json, "baby.atlas", 1));
    }

    std::vector<std::string> errors_, warnings_;
};

constexpr float kTol = 1e-4f;

TEST_F(SkeletonTest, TwoInstancesShareDataLoadedOnceButKeepTheirOwnSlots) {
    std::string json = unique("baby.json");
    write(json, kBaby);
    SkeletonData* d1 = skeleton_cache().get(json, "baby.atlas", 1);
    // Another atlas and scale: still the first load's data.
    SkeletonData* d2 = skeleton_cache().get(json, "other.atlas", 3);
    // The cache is keyed by the JSON name alone. No "other.atlas" is ever written, so a second
    // load would also show up in the error count at the end.
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(skeleton_cache().parse_count(json), 1);
    EXPECT_FALSE(d1->empty());

    Ref<SkeletonNode> a = SkeletonNode::create(d1);
    Ref<SkeletonNode> b = SkeletonNode::create(d2);
    a->set_slot_alpha("Face", 0);
    EXPECT_EQ(a->slot_color("Face")->a, 0.f);
    EXPECT_EQ(b->slot_color("Face")->a, 1.f);

    // 0.8 s falls exactly on Idle's middle rotation key, 4 degrees. Node b has no clip and must
    // stay at the setup rotation.
    a->set_clip(0, "Idle", true);
    a->step_media(0.8);
    auto pa = a->bone_pose("head");
    auto pb = b->bone_pose("head");
    ASSERT_TRUE(pa && pb);
    EXPECT_NEAR(pa->rotation, 4, kTol);
    EXPECT_NEAR(pb->rotation, 0, kTol);
    EXPECT_EQ(b->current_clip(0), "");
    EXPECT_EQ(errors_.size(), 0u);
}

TEST_F(SkeletonTest, ClipsListedInFileOrder) {
    Ref<SkeletonNode> n = baby();
    const auto& clips = n->clips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].name, "Walk");
    EXPECT_FLOAT_EQ(clips[0].duration, 1.0f);
    EXPECT_EQ(clips[1].name, "Idle");
    EXPECT_FLOAT_EQ(clips[1].duration, 1.6f);
    EXPECT_EQ(clips[2].name, "Blink");
    EXPECT_FLOAT_EQ(clips[2].duration, 0.5f);
}

TEST_F(SkeletonTest, PoseFollowsKeysWithSetupAsBase) {
    Ref<SkeletonNode> n = baby();
    // Rotation and y are offsets added to the setup pose, while colour keys replace the setup
    // colour. At 1.3 s, 0.3 of the last 0.8 s remains: rotation 4 * 0.375 = 1.5, y 300 + 3 * 0.375
    // = 301.125, red 1 - 0.5 * 1.3 / 1.6 = 0.59375. The attachment is empty from its null key at
    // 1.2 s.
    struct Row {
        double t;
        float rotation, y;
        float face_r;
        std::string face;
    } rows[] = {
        {0.0, 0, 300, 1, "face"},
        {0.4, 2, 301.5f, 0.875f, "face"},
        {0.8, 4, 303, 0.75f, "face"},
        {1.3, 1.5f, 301.125f, 0.59375f, ""},
        {1.6 + 0.4, 2, 301.5f, 0.875f, "face"},  // looped
    };
    n->set_clip(0, "Idle", true);
    double now = 0;
    for (const Row& r : rows) {
        // Rows hold absolute times but step_media() takes elapsed time, so they must stay in
        // rising order. The last step, 0.7 s from 1.3, crosses the loop end at 1.6 and lands on
        // 0.4.
        n->step_media(r.t - now);
        now = r.t;
        SCOPED_TRACE("t = " + std::to_string(r.t));
        EXPECT_NEAR(n->bone_pose("head")->rotation, r.rotation, kTol);
        EXPECT_NEAR(n->bone_pose("head")->y, r.y, kTol);
        EXPECT_NEAR(n->slot_color("Face")->r, r.face_r, kTol);
        EXPECT_EQ(*n->slot_attachment("Face"), r.face);
    }
}

TEST_F(SkeletonTest, TrackTable) {
    // After setup, step_media(dt) runs steps times; the last four fields are what track 0 must
    // then report. The size counts the current entry too, even one still waiting out its delay.
    struct Row {
        const char* name;
        std::function<void(SkeletonNode&)> setup;
        int steps;
        double dt;
        std::string clip;
        bool started;
        double time;
        std::size_t size;
    };
    // Sixty additions of 1.0 / 60 need not total exactly 1, yet a 1 s delay has to end on tick 60,
    // so the start test must allow for rounding.
    const double f = 1.0 / 60;
    std::vector<Row> rows = {
        {"queue on empty track starts at once", [](SkeletonNode& n) { n.queue_clip(0, "Idle", true); }, 1, 0.25, "Idle",
         true, 0.25, 1},
        {"1 s delay: waiting at 59 ticks", [](SkeletonNode& n) { n.queue_clip(0, "Idle", false, 1.0f); }, 59, f, "Idle",
         false, 0, 1},
        {"1 s delay: started at 60 ticks", [](SkeletonNode& n) { n.queue_clip(0, "Idle", false, 1.0f); }, 60, f, "Idle",
         true, 0, 1},
        {"1 s delay: running at 61 ticks", [](SkeletonNode& n) { n.queue_clip(0, "Idle", false, 1.0f); }, 61, f, "Idle",
         true, f, 1},
        {"queue waits for the previous entry",
         [](SkeletonNode& n) {
             // Walk lasts 1 s, so at 0.75 s it is still current and Idle waits behind it: two
             // entries.
             n.queue_clip(0, "Walk", false);
             n.queue_clip(0, "Idle", true);
         },
         3, 0.25, "Walk", true, 0.75, 2},
        {"queue advances at the previous entry's end",
         [](SkeletonNode& n) {
             // The fourth step reaches 1.0 exactly. Walk leaves the track and Idle starts at 0 in
             // that same update.
             n.queue_clip(0, "Walk", false);
             n.queue_clip(0, "Idle", true);
         },
         4, 0.25, "Idle", true, 0, 1},
        {"leftover carries into the next entry",
         [](SkeletonNode& n) {
             n.queue_clip(0, "Walk", false);
             n.queue_clip(0, "Idle", true);
         },
         5, 0.25, "Idle", true, 0.25, 1},
        {"a queued delay counts from the previous end",
         [](SkeletonNode& n) {
             // Walk ends at 1.0, so Idle is due at 1.5. At 1.25 it is already the current clip but
             // has not started.
             n.queue_clip(0, "Walk", false);
             n.queue_clip(0, "Idle", true, 0.5f);
         },
         5, 0.25, "Idle", false, 0, 1},
        {"a queued delay then starts",
         [](SkeletonNode& n) {
             // Seven steps make 1.75 s, which is 0.25 past the start at 1.5.
             n.queue_clip(0, "Walk", false);
             n.queue_clip(0, "Idle", true, 0.5f);
         },
         7, 0.25, "Idle", true, 0.25, 1},
        {"last pose held: time stays at the duration", [](SkeletonNode& n) { n.set_clip(0, "Walk", false); }, 8, 0.25,
         "Walk", true, 1.0, 1},
        {"queue behind a finished entry starts at once",
         [](SkeletonNode& n) {
             // With steps at 0 the state is read straight after queue_clip(): the finished Walk is
             // replaced by the call itself, not by the next update.
             n.set_clip(0, "Walk", false);
             n.step_media(3);
             n.queue_clip(0, "Idle", true);
         },
         0, 0.25, "Idle", true, 0, 1},
        {"a loop followed by a queue ends at its cycle's end",
         [](SkeletonNode& n) {
             // Blink lasts 0.5 s, so 0.75 is halfway through its second cycle. That cycle ends at
             // 1.0, one step later, and Walk takes over there.
             n.set_clip(0, "Blink", true);
             n.step_media(0.75);  // second cycle
             n.queue_clip(0, "Walk", false);
         },
         1, 0.25, "Walk", true, 0, 1},
        {"one boundary per update, leftover capped at the duration",
         [](SkeletonNode& n) {
             // The 2 s step finishes the first Blink at 0.5 and hands 1.5 s to the second, which
             // is capped at 0.5. Just one entry is removed, leaving 499, so a huge step cannot run
             // through the whole queue.
             for (int i = 0; i < 500; ++i) n.queue_clip(0, "Blink", false);
         },
         1, 2.0, "Blink", true, 0.5, 499},
        {"set_clip drops the queue",
         [](SkeletonNode& n) {
             n.queue_clip(0, "Walk", false);
             n.queue_clip(0, "Idle", false);
             n.set_clip(0, "Blink", false);
         },
         1, 0.25, "Blink", true, 0.25, 1},
        {"tracks are independent",
         [](SkeletonNode& n) {
             n.set_clip(1, "Blink", true);
             n.queue_clip(0, "Walk", false, 10);
         },
         2, 0.25, "Walk", false, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Ref<SkeletonNode> n = baby();
        r.setup(*n);
        for (int i = 0; i < r.steps; ++i) n->step_media(r.dt);
        EXPECT_EQ(n->current_clip(0), r.clip);
        EXPECT_EQ(n->track_started(0), r.started);
        EXPECT_NEAR(n->track_time(0), r.time, 1e-6);
        EXPECT_EQ(n->track_size(0), r.size);
    }
}

TEST_F(SkeletonTest, DelayedEntryLeavesThePoseAloneUntilItStarts) {
    Ref<SkeletonNode> n = baby();
    // Blink keys the hat at its time 0. During the delay the slot must keep its empty setup
    // attachment, and at 0.5 s the key applies in the update that starts the clip.
    n->queue_clip(0, "Blink", false, 0.5f);
    n->step_media(0.25);
    EXPECT_EQ(*n->slot_attachment("Hat"), "");
    n->step_media(0.25);
    EXPECT_EQ(*n->slot_attachment("Hat"), "hat");
}

TEST_F(SkeletonTest, LastPoseHeldAndClearKeepsPoseAndColours) {
    Ref<SkeletonNode> n = baby();
    n->set_clip(0, "Walk", false);
    n->step_media(0.5);
    EXPECT_NEAR(n->bone_pose("head")->rotation, 5, kTol);
    Rgba mid = *n->slot_color("Face");
    EXPECT_NEAR(mid.r, 0.5f, kTol);
    EXPECT_NEAR(mid.g, 0.5f, kTol);

    // Clearing removes the entries without going back to the setup pose. The ten idle steps show
    // that nothing resets it later, and the exact colour comparison that nothing recomputes it.
    n->clear_tracks();
    EXPECT_EQ(n->current_clip(0), "");
    for (int i = 0; i < 10; ++i) n->step_media(0.25);
    EXPECT_NEAR(n->bone_pose("head")->rotation, 5, kTol);
    EXPECT_EQ(*n->slot_color("Face"), mid);

    // Finished, not cleared: the end pose stays.
    n->set_clip(0, "Walk", false);
    // The step overshoots Walk's 1 s duration, so the pose is taken from its last keys: 10
    // degrees, full green.
    n->step_media(3);
    EXPECT_NEAR(n->bone_pose("head")->rotation, 10, kTol);
    n->step_media(1);
    EXPECT_NEAR(n->bone_pose("head")->rotation, 10, kTol);
    EXPECT_NEAR(n->slot_color("Face")->g, 1, kTol);

    // Clearing one track leaves the pose too.
    n->clear_track(0);
    n->step_media(1);
    EXPECT_NEAR(n->bone_pose("head")->rotation, 10, kTol);
}

TEST_F(SkeletonTest, GameSetColourSurvivesClipsThatKeyTheSlot) {
    Ref<SkeletonNode> n = baby();
    // Setting alpha alone takes over the whole colour, not just that channel, until
    // release_slot_color() gives it back.
    n->set_slot_alpha("Face", 0);
    n->set_clip(0, "Idle", true);
    // 5 s is 0.2 s into the fourth 1.6 s cycle. If the clip still wrote red it would read 0.9375
    // here instead of 1.
    for (int i = 0; i < 300; ++i) n->step_media(1.0 / 60);  // several loops
    Rgba c = *n->slot_color("Face");
    EXPECT_EQ(c.a, 0.f);
    EXPECT_EQ(c.r, 1.f);  // the clip's colour keys no longer write any channel
    // Attachment keys still apply on a game-owned slot.
    n->set_clip(0, "Idle", false);
    n->step_media(1.3);
    EXPECT_EQ(*n->slot_attachment("Face"), "");

    // Tint of a hidden slot keeps it hidden; showing it again makes it opaque.
    n->set_slot_rgb("Face", 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(*n->slot_color("Face"), (Rgba{0.2f, 0.3f, 0.4f, 0.f}));
    n->set_slot_alpha("Face", 0.4f);
    n->set_slot_alpha("Face", 1);
    EXPECT_EQ(n->slot_color("Face")->a, 1.f);

    // Handed back, the clip drives it again.
    n->release_slot_color("Face");
    n->set_clip(0, "Walk", false);
    n->step_media(0.5);
    EXPECT_NEAR(n->slot_color("Face")->r, 0.5f, kTol);
}

TEST_F(SkeletonTest, SlotColoursAreStoredUnclamped) {
    Ref<SkeletonNode> n = baby();
    // Two values just outside 0 to 1 by rounding, two far outside, and one with a rounding tail.
    // Exact equality rules out clamping or a byte conversion on storing; clamping belongs to
    // drawing.
    const float values[] = {-1.6e-7f, 1.0000001f, 2.5f, -3.f, 0.1f + 0.2f};
    for (float v : values) {
        n->set_slot_alpha("Face", v);
        EXPECT_EQ(n->slot_color("Face")->a, v);
    }
    Rgba odd{1.7f, -0.2f, 0.333333f, 9.f};
    n->set_slot_color("Face", odd);
    EXPECT_EQ(*n->slot_color("Face"), odd);
}

TEST_F(SkeletonTest, UnknownSlotIsANoOpAndReadsEmpty) {
    Ref<SkeletonNode> n = baby();
    Rgba face = *n->slot_color("Face");
    n->set_slot_alpha("Nope", 0);
    n->set_slot_rgb("Nope", 0, 0, 0);
    n->set_slot_color("Nope", {0, 0, 0, 0});
    n->release_slot_color("Nope");
    // An empty optional means there is no such slot, whereas a known slot with nothing attached
    // yields an empty string.
    EXPECT_FALSE(n->slot_color("Nope").has_value());
    EXPECT_FALSE(n->slot_attachment("Nope").has_value());
    EXPECT_FALSE(n->bone_pose("nope").has_value());
    EXPECT_EQ(*n->slot_color("Face"), face);
    EXPECT_EQ(n->slot_color("Body")->a, 1.f);
}

TEST_F(SkeletonTest, UnknownClipLogsAndChangesNothing) {
    Ref<SkeletonNode> n = baby();
    n->queue_clip(0, "Walk", false);
    // From here one warning per failed call is expected. The name has to be looked up before
    // set_clip() drops the queue, otherwise Walk would be lost.
    warnings_.clear();
    n->set_clip(0, "Dance", true);
    n->queue_clip(0, "Dance", true, 1);
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_EQ(n->current_clip(0), "Walk");
    EXPECT_EQ(n->track_size(0), 1u);
    EXPECT_FALSE(n->has_clip("Dance"));
    EXPECT_TRUE(n->has_clip("Blink"));
}

TEST_F(SkeletonTest, DamagedFilesGiveEmptyDataAndOneErrorLine) {
    // Each row damages or omits one input, except the junk row, which damages both. Among the
    // rules covered: a parent bone must be listed before its child, a duration must be above 0,
    // and region names must be unique. In the number range row, 2147483000 + 1000 passes the
    // 32-bit maximum of 2147483647.
    struct Row {
        const char* name;
        const char* json;   // null: file absent
        const char* atlas;  // null: file absent
    } rows[] = {
        {"missing json", nullptr, kBabyAtlas},
        {"missing atlas", kBaby, nullptr},
        {"not json", "{ \"bones\": [ ", kBabyAtlas},
        {"bones not a list", R"({"bones": {"name": "root"}})", kBabyAtlas},
        {"parent after child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", kBabyAtlas},
        {"slot on unknown bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", kBabyAtlas},
        {"number as text", R"({"bones": [{"name": "a", "x": "12"}]})", kBabyAtlas},
        {"zero duration", R"({"bones": [{"name": "a"}], "animations": {"A": {"duration": 0}}})", kBabyAtlas},
        {"short key", R"({"bones": [{"name": "a"}], "animations": {"A": {"duration": 1,
            "bones": {"a": {"rotate": [[0]]}}}}})",
         kBabyAtlas},
        {"unknown setup attachment", R"({"bones": [{"name": "a"}],
            "slots": [{"name": "s", "bone": "a", "attachment": "ghost"}]})",
         kBabyAtlas},
        {"region before page", kBaby, "region face_px 0 0 1 1\n"},
        {"bad region number", kBaby, "page baby.png\nregion face_px 0 0 x 1\n"},
        {"region missing a field", kBaby, "page baby.png\nregion face_px 0 0 1\n"},
        {"duplicate region", kBaby, "page baby.png\nregion a 0 0 1 1\nregion a 0 0 1 1\n"},
        {"region past the number range", kBaby, "page baby.png\nregion face_px 2147483000 0 1000 1\n"},
        {"unknown statement", kBaby, "page baby.png\nfilter linear\n"},
        {"binary junk", "\x01\x02\xff\xfe", "\xff\x00\x01"},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The cache keeps failed loads as well, so reusing a name would return the previous row's
        // empty data without reading the new files.
        std::string json = unique("damaged" + std::to_string(i) + ".json");
        std::string atlas = unique("damaged" + std::to_string(i) + ".atlas");
        ++i;
        if (r.json) write(json, r.json);
        if (r.atlas) write(atlas, r.atlas);
        errors_.clear();
        SkeletonData* d = skeleton_cache().get(json, atlas, 1);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->empty());
        EXPECT_EQ(errors_.size(), 1u);
        // Kept as empty: not parsed again.
        EXPECT_EQ(skeleton_cache().get(json, atlas, 1), d);
        EXPECT_EQ(skeleton_cache().parse_count(json), 1);

        // Empty data must still give a usable node: an unknown clip warns once, slot calls do
        // nothing, and stepping and visiting run without producing a quad.
        Ref<SkeletonNode> n = SkeletonNode::create(d);
        warnings_.clear();
        n->set_clip(0, "Idle", true);
        EXPECT_EQ(warnings_.size(), 1u);
        n->set_slot_alpha("Face", 0);
        EXPECT_FALSE(n->slot_color("Face").has_value());
        EXPECT_TRUE(n->clips().empty());
        n->step_media(0.5);
        RecordingRenderer rr;
        n->visit(rr, Affine::identity());
        EXPECT_EQ(rr.quads(), 0u);
    }
}

TEST_F(SkeletonTest, LoadScaleMultipliesPositionsAndSizes) {
    std::string json = unique("baby.json");
    write(json, kBaby);
    // The scale applies to the setup offset, 300 * 2, and to translation keys: the key at 0.8 s
    // adds 3 * 2, giving 606.
    Ref<SkeletonNode> n = SkeletonNode::create(skeleton_cache().get(json, "baby.atlas", 2));
    EXPECT_NEAR(n->bone_pose("head")->y, 600, kTol);
    n->set_clip(0, "Idle", false);
    n->step_media(0.8);
    EXPECT_NEAR(n->bone_pose("head")->y, 606, kTol);
    RecordingRenderer rr;
    n->draw(rr, Affine::identity());
    ASSERT_FALSE(rr.calls.empty());
    const auto& v = rr.calls[0].verts;
    EXPECT_NEAR(v[1].pos.x - v[0].pos.x, 200, kTol);  // body 100 wide at scale 2
}

TEST_F(SkeletonTest, DrawsRegionsAsTexturedQuadsInSlotOrder) {
    Ref<SkeletonNode> n = baby();
    n->set_position(100, 50);
    RecordingRenderer rr;
    // draw() takes the complete world transform and does not add the node's own position.
    // Otherwise the body would be centred on x = 200, not 100.
    n->draw(rr, Affine::translate({100, 50}));
    ASSERT_EQ(rr.calls.size(), 1u);  // one page: one batch
    // Each quad has four vertices: top left, top right, bottom right, bottom left. Indices 0 and 2
    // are therefore opposite corners. World y points up while uv y runs down from the page's top
    // row.
    const RecordingRenderer::Call& c = rr.calls[0];
    ASSERT_NE(c.tex, nullptr);
    EXPECT_EQ(c.tex->width(), 200);
    ASSERT_EQ(c.verts.size(), 8u);  // Body then Face; Hat has no setup attachment
    // Body: 100 x 50 centred on the origin, picture top row at the top.
    EXPECT_NEAR(c.verts[0].pos.x, 50, kTol);
    EXPECT_NEAR(c.verts[0].pos.y, 75, kTol);
    EXPECT_NEAR(c.verts[2].pos.x, 150, kTol);
    EXPECT_NEAR(c.verts[2].pos.y, 25, kTol);
    EXPECT_NEAR(c.verts[0].uv.x, 0, kTol);
    EXPECT_NEAR(c.verts[0].uv.y, 0, kTol);
    EXPECT_NEAR(c.verts[2].uv.x, 0.5f, kTol);
    EXPECT_NEAR(c.verts[2].uv.y, 0.5f, kTol);
    // Face: on the head bone, 300 up.
    EXPECT_NEAR(c.verts[4].pos.x, 80, kTol);
    // 50 for the transform, 300 for the head bone and 20 for half the face height.
    EXPECT_NEAR(c.verts[4].pos.y, 370, kTol);
    EXPECT_NEAR(c.verts[4].uv.x, 0.5f, kTol);
    EXPECT_NEAR(c.verts[6].uv.x, 0.7f, kTol);
    EXPECT_NEAR(c.verts[6].uv.y, 0.4f, kTol);

    // A head turn moves the face around the head bone, clockwise.
    n->set_clip(0, "Walk", false);
    n->step_media(2);  // head rotated 10 degrees
    // The recorder keeps adding calls, so the first draw has to be dropped before indexing again.
    rr.calls.clear();
    n->draw(rr, Affine::identity());
    // The midpoint of two opposite corners does not move under rotation about the centre, so it
    // must still sit on the head bone.
    Vec2 centre = (rr.calls[0].verts[4].pos + rr.calls[0].verts[6].pos) * 0.5f;
    EXPECT_NEAR(centre.x, 0, kTol);
    EXPECT_NEAR(centre.y, 300, kTol);
    EXPECT_GT(rr.calls[0].verts[4].pos.y, rr.calls[0].verts[5].pos.y);  // top edge tilts down to the right
}

TEST_F(SkeletonTest, DrawColourMultipliesNodeColourAndOpacityThenClamps) {
    struct Row {
        // Alpha is slot alpha times opacity, clamped last: 2.0 * 100 gives 200, where clamping the
        // slot first would give 100. 0.5 * 255 = 127.5 rounds to 128, and 1.2 * 255 = 306 is cut
        // to 255. A result of zero or below draws no quad.
        float slot_alpha;
        uint8_t opacity;
        Rgb tint;
        bool drawn;
        Rgba8 expect;
    } rows[] = {
        {1, 255, kWhite, true, {255, 255, 255, 255}},
        {0.5f, 255, kWhite, true, {255, 255, 255, 128}},
        {2.0f, 100, kWhite, true, {255, 255, 255, 200}},  // clamped after multiplying
        {1.2f, 255, {255, 0, 128}, true, {255, 0, 128, 255}},
        {-1.6e-7f, 255, kWhite, false, {}},
        {0, 255, kWhite, false, {}},
        {1, 0, kWhite, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.slot_alpha) + " / " + std::to_string(r.opacity));
        Ref<SkeletonNode> n = baby();
        // Hides the body so that the face is the first and only quad.
        n->set_slot_alpha("Body", 0);
        n->set_slot_alpha("Face", r.slot_alpha);
        n->set_opacity(r.opacity);
        n->set_color(r.tint);
        RecordingRenderer rr;
        n->draw(rr, Affine::identity());
        ASSERT_EQ(rr.quads(), r.drawn ? 1u : 0u);
        if (r.drawn) {
            EXPECT_EQ(rr.calls[0].verts[0].color, r.expect);
        }
    }
}

TEST_F(SkeletonTest, EntrySetDuringATickAdvancesFromTheNextTick) {
    const double dt = 1.0 / 60;
    Ref<Scene> scene = Scene::create();
    scene->set_ticking(true);
    Ref<SkeletonNode> n = baby();
    scene->add_child(n.get());
    // One tick in order: the tick number rises, the scene clock advances, game code runs, then the
    // node's media step. An entry set by game code therefore meets a media step in its own tick
    // and must not advance in it.
    auto tick = [&](const std::function<void()>& game_phase) {
        detail::set_tick_number(detail::tick_number() + 1);
        scene->advance_clock(dt, 1);
        if (game_phase) game_phase();
        n->step_media(dt);
    };
    tick(nullptr);
    tick([&] { n->set_clip(0, "Walk", false); });
    EXPECT_EQ(n->track_time(0), 0);  // drawn at its time-0 pose
    tick(nullptr);
    EXPECT_NEAR(n->track_time(0), dt, 1e-9);

    // Set between ticks (after the last tick's media phase): advances in the next tick.
    n->set_clip(0, "Idle", false);
    // This entry carries the previous tick's number, so the coming media step counts in full.
    tick(nullptr);
    EXPECT_NEAR(n->track_time(0), dt, 1e-9);
    // Queued during a tick with a delay: the delay counts from the next tick.
    tick([&] {
        n->clear_track(0);
        // The tick that queues the entry does not count, so it starts on the second tick after.
        // float(1.0 / 60) is slightly above the double, which leaves two ticks under 2e-9 s short
        // of the delay; the start must tolerate that.
        n->queue_clip(0, "Blink", false, 2 * float(dt));
    });
    EXPECT_FALSE(n->track_started(0));
    tick(nullptr);
    EXPECT_FALSE(n->track_started(0));
    tick(nullptr);
    EXPECT_TRUE(n->track_started(0));
}

TEST_F(SkeletonTest, ThroughTheDirectorDelayFreshEntriesAndDrawing) {
    std::string json = unique("baby.json");
    write(json, kBaby);
    test::Harness h({.assets = dir_.string()});
    Scene* scene = Scene::create();
    auto* n = SkeletonNode::create(skeleton_cache().get(json, "baby.atlas", 1));
    n->set_position(512, 300);
    scene->add_child(n);
    // Queued outside any tick, so the delay counts from the first one: still waiting after 59,
    // started at time 0 after 60.
    n->queue_clip(0, "Walk", false, 1.0f);  // set-up, before the scene runs
    director().run(scene);

    h.step(59);
    EXPECT_FALSE(n->track_started(0));
    h.step();
    EXPECT_TRUE(n->track_started(0));
    EXPECT_NEAR(n->track_time(0), 0, 1e-6);

    // Set from a per-frame update: time 0 after that tick, dt after the next.
    bool set = false;
    // The flag limits this to one call; setting the clip on each frame would keep restarting it at
    // 0.
    scene->on_frame([&](float) {
        if (!set) n->set_clip(1, "Blink", false);
        set = true;
    });
    h.step();
    EXPECT_EQ(n->current_clip(1), "Blink");
    EXPECT_EQ(n->track_time(1), 0);
    h.step();
    EXPECT_NEAR(n->track_time(1), h.dt(), 1e-9);

    // Hidden nodes keep animating.
    n->set_visible(false);
    h.step(6);
    // One tick before hiding plus six while hidden. 7 / 60 s is well short of Blink's 0.5 s, so
    // the cap at the duration plays no part.
    EXPECT_NEAR(n->track_time(1), 7 * h.dt(), 1e-9);
    n->set_visible(true);

    // The body region (white page) covers the node's position; hiding the slot clears it.
    Image shot = h.screenshot();
    // The 100 x 50 body is centred on this pixel and the face sits 300 higher, so hiding the body
    // alone uncovers the dark background.
    EXPECT_GT(shot.pixel(512, 300).r, 200);
    EXPECT_GT(shot.pixel(512, 300).a, 200);
    n->set_slot_alpha("Body", 0);
    shot = h.screenshot();
    EXPECT_LT(shot.pixel(512, 300).r, 50);
}

}  // namespace
