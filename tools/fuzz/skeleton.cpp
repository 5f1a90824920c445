// Skeleton JSON from bytes, against a small fixed atlas; every clip it names is played for a few ticks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "render/texture.h"
#include "skeleton/skeleton.h"

namespace {
const char* kAtlas =
    "page fuzz_page.png\n"
    "region face_px 0 0 120 140\n"
    "region body_px 122 0 300 420\n"
    "region face 0 0 10 10\n"
    "region Title_Back 2 2 360 220\n"
    "region Title_Text 2 224 300 110\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    const std::string json(reinterpret_cast<const char*>(data), size);
    {
        stage::Ref<stage::SkeletonData> d(stage::SkeletonData::parse(json, kAtlas, "", 1, "fuzz.json"));
        if (!d->empty()) {
            stage::Ref<stage::SkeletonNode> node(stage::SkeletonNode::create(d.get()));
            int track = 0;
            for (const auto& clip : d->clips()) {
                node->set_clip(track % 3, clip.name, track % 2 == 0);
                node->queue_clip(track % 3, clip.name, false, 0.1f);
                ++track;
            }
            for (const auto& slot : d->slots()) {
                (void)node->slot_color(slot.name);
                (void)node->slot_attachment(slot.name);
            }
            for (const auto& bone : d->bones()) (void)node->bone_world(bone.name);
            fuzz::animate(node.get(), 8, 0.25);
            if (!d->slots().empty()) node->set_slot_alpha(d->slots().front().name, 0);
            fuzz::animate(node.get(), 2);
        }
    }
    stage::AutoreleasePool::drain();
    // Every garbage page name would stay in the picture cache for the process; a game asks for a fixed set.
    stage::textures().clear();
    return 0;
}
