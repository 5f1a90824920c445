// Atlas text from bytes, under a fixed skeleton that uses two regions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "render/texture.h"
#include "skeleton/skeleton.h"

namespace {
const char* kSkeleton = R"({
  "skeleton": {"version": 1},
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 30}],
  "slots": [{"name": "Face", "bone": "head", "color": [1, 1, 1, 1], "attachment": "face"},
            {"name": "Body", "bone": "root", "color": [1, 1, 1, 1], "attachment": "body"}],
  "skins": {"default": {"Face": {"face": {"region": "face_px", "width": 120, "height": 140}},
                        "Body": {"body": {"region": "body_px", "width": 300, "height": 420}}}},
  "animations": {"Idle": {"duration": 1, "bones": {"head": {"rotate": [[0, 0], [1, 10]]}}}}
})";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    const std::string atlas(reinterpret_cast<const char*>(data), size);
    {
        stage::Ref<stage::SkeletonData> d(stage::SkeletonData::parse(kSkeleton, atlas, "", 1, "fuzz.atlas"));
        for (int page = 0; page < int(d->pages().size()) && page < 4; ++page) (void)d->page_texture(page);
        stage::Ref<stage::SkeletonNode> node(stage::SkeletonNode::create(d.get()));
        node->set_clip(0, "Idle", true);
        fuzz::animate(node.get(), 3);
    }
    stage::AutoreleasePool::drain();
    // Every garbage page name would stay in the picture cache for the process; a game asks for a fixed set.
    stage::textures().clear();
    return 0;
}
