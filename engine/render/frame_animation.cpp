#include "render/frame_animation.h"

#include <cmath>

#include "core/log.h"

namespace stage {

FrameAnimation* FrameAnimation::create(std::vector<std::string> frames, double delay, uint32_t loops) {
    auto* a = new FrameAnimation(std::move(frames), delay, loops);
    a->autorelease();
    return a;
}

FrameAnimation::FrameAnimation(std::vector<std::string> frames, double delay, uint32_t loops)
    : frames_(std::move(frames)), delay_(delay), loops_(loops) {
    if (!(delay_ >= 0) || !std::isfinite(delay_)) {
        log::error("anim", "frame delay %g is not usable; using 0", delay_);
        delay_ = 0;
    }
}

}  // namespace stage
