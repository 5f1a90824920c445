#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/object.h"

namespace stage {

class IntervalAction;

// Shared frame list: pictures shown one after another, `delay` seconds each, `loops` times.
class FrameAnimation : public Object {
public:
    static FrameAnimation* create(std::vector<std::string> frames, double delay, uint32_t loops = 1);

    const std::vector<std::string>& frames() const { return frames_; }
    double delay() const { return delay_; }
    uint32_t loops() const { return loops_; }
    // frames x delay x loops, in seconds.
    double duration() const { return double(frames_.size()) * delay_ * double(loops_); }
    // At the end, put back the picture the sprite had at the start instead of keeping the last frame.
    void set_restore_first(bool r) { restore_first_ = r; }
    bool restore_first() const { return restore_first_; }

private:
    FrameAnimation(std::vector<std::string> frames, double delay, uint32_t loops);
    std::vector<std::string> frames_;
    double delay_;
    uint32_t loops_;
    bool restore_first_ = false;
};

namespace act {
// Plays a frame animation on a sprite: each frame sets its picture; the last frame stays.
IntervalAction* animate(FrameAnimation* anim);
}  // namespace act

}  // namespace stage
