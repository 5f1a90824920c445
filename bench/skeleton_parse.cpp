// Parse time of a large skeleton (JSON + atlas text), and of a 500-entry queue stepped to its end.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/log.h"
#include "core/object.h"
#include "skeleton/skeleton.h"

namespace {

struct Big {
    std::string json, atlas;
};

// bones in a chain of `bones`, one slot and region per bone, `clips` clips keying every bone and slot.
Big make_big(int bones, int clips, int keys) {
    // An ordered_json keeps keys in the order they are inserted, so dump() writes the sections,
    // slots and clips in the order built here.
    nlohmann::ordered_json doc;
    doc["skeleton"] = {{"version", 1}};
    auto jb = nlohmann::ordered_json::array();
    auto js = nlohmann::ordered_json::array();
    nlohmann::ordered_json skin = nlohmann::ordered_json::object();
    std::string atlas = "page big.png\n";
    for (int i = 0; i < bones; ++i) {
        std::string b = "bone" + std::to_string(i);
        nlohmann::ordered_json bone = {{"name", b}, {"x", 3}, {"y", 5}, {"rotation", 1}};
        // Halving the index picks a parent that is already in the list: bone5 hangs under bone2,
        // bone2 under bone1 and bone1 under bone0.
        if (i > 0) bone["parent"] = "bone" + std::to_string(i / 2);
        jb.push_back(bone);
        std::string s = "slot" + std::to_string(i);
        js.push_back({{"name", s}, {"bone", b}, {"color", {1, 1, 1, 1}}, {"attachment", s}});
        skin[s][s] = {{"region", s}, {"width", 32}, {"height", 32}};
        // Regions sit on a grid of 34-unit cells, 32 to a row, which leaves a gap of 2 around
        // 32-wide regions. For example i = 33 lands in column 1 of row 1, at 34 34.
        atlas += "region " + s + " " + std::to_string(i % 32 * 34) + " " + std::to_string(i / 32 * 34) + " 32 32\n";
    }
    doc["bones"] = jb;
    doc["slots"] = js;
    doc["skins"] = {{"default", skin}};
    nlohmann::ordered_json anims = nlohmann::ordered_json::object();
    for (int c = 0; c < clips; ++c) {
        nlohmann::ordered_json cb = nlohmann::ordered_json::object();
        nlohmann::ordered_json cs = nlohmann::ordered_json::object();
        for (int i = 0; i < bones; ++i) {
            auto rot = nlohmann::ordered_json::array(), tr = nlohmann::ordered_json::array();
            auto col = nlohmann::ordered_json::array();
            for (int k = 0; k < keys; ++k) {
                // Spreads the keys evenly from 0 to the clip's 2.0 s end. It needs at least two
                // keys, because one key would divide 0 by 0.
                double t = 2.0 * k / (keys - 1);
                rot.push_back({t, k * 3.5});
                tr.push_back({t, k * 0.5, -k * 0.25});
                col.push_back({t, 1, 1 - k * 0.01, 1, 1});
            }
            cb["bone" + std::to_string(i)] = {{"rotate", rot}, {"translate", tr}};
            cs["slot" + std::to_string(i)] = {{"color", col}};
        }
        anims["Clip" + std::to_string(c)] = {{"duration", 2.0}, {"bones", cb}, {"slots", cs}};
    }
    doc["animations"] = anims;
    return {doc.dump(), atlas};
}

void BM_ParseLargeSkeleton(benchmark::State& state) {
    stage::log::set_stderr(false);
    // The text is built before the timed loop, so the figure covers parsing alone and not the JSON
    // building.
    Big big = make_big(int(state.range(0)), int(state.range(1)), 8);
    for (auto _ : state) {
        stage::Ref<stage::SkeletonData> d = stage::SkeletonData::parse(big.json, big.atlas, "", 1, "bench");
        benchmark::DoNotOptimize(d->bones().size());
        // Releases whatever the pass left in the autorelease pool, so nothing piles up over many
        // passes; this release counts in the measured time.
        stage::AutoreleasePool::drain();
    }
    state.counters["json_kb"] = double(big.json.size()) / 1024;
}
// The second size has ten times the bone and clip pairs of the first, 200 x 30 = 6000 against 60 x
// 10 = 600, with 8 keys per timeline in both.
BENCHMARK(BM_ParseLargeSkeleton)->Args({60, 10})->Args({200, 30})->Unit(benchmark::kMillisecond);

void BM_StepAndPoseLargeSkeleton(benchmark::State& state) {
    stage::log::set_stderr(false);
    Big big = make_big(200, 4, 8);
    stage::Ref<stage::SkeletonData> d = stage::SkeletonData::parse(big.json, big.atlas, "", 1, "bench");
    stage::Ref<stage::SkeletonNode> n = stage::SkeletonNode::create(d.get());
    n->set_clip(0, "Clip0", true);
    // One iteration is one 1/60 s tick, so 120 iterations cover the 2 s of the clip.
    for (auto _ : state) n->step_media(1.0 / 60);
    stage::AutoreleasePool::drain();
}
BENCHMARK(BM_StepAndPoseLargeSkeleton)->Unit(benchmark::kMicrosecond);

void BM_Queue500(benchmark::State& state) {
    stage::log::set_stderr(false);
    Big big = make_big(10, 2, 2);
    stage::Ref<stage::SkeletonData> d = stage::SkeletonData::parse(big.json, big.atlas, "", 1, "bench");
    for (auto _ : state) {
        // A new node for each pass gives every pass a track that nothing has been queued on
        // before.
        stage::Ref<stage::SkeletonNode> n = stage::SkeletonNode::create(d.get());
        for (int i = 0; i < 500; ++i) n->queue_clip(0, "Clip1", false);
        // Clips last 2.0 s, so a step of 2.0 s covers one queue entry and 500 steps cover the 1000
        // s of the whole queue.
        for (int i = 0; i < 500; ++i) n->step_media(2.0);
        benchmark::DoNotOptimize(n->track_size(0));
        stage::AutoreleasePool::drain();
    }
}
BENCHMARK(BM_Queue500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
