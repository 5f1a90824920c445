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

#include <algorithm>

#include "action/action.h"
#include "render/texture.h"
#include "scene/sprite.h"

namespace stage {

namespace {

// Shows the animation's frames on a sprite; the frame is chosen from the elapsed time in double precision, so
// loop counts in the billions stay exact.
class AnimateAction : public IntervalAction {
public:
    explicit AnimateAction(FrameAnimation* anim) : IntervalAction(anim ? anim->duration() : 0), anim_(anim) {}
    AnimateAction* clone() const override { return make_auto<AnimateAction>(anim_.get()); }

protected:
    void on_start(Node* target) override {
        sprite_ = dynamic_cast<Sprite*>(target);
        shown_ = -1;
        first_ = sprite_ ? sprite_->texture() : nullptr;
        if (!sprite_ && target) log::warn("anim", "frame animation runs on a node that is not a sprite");
        show(0);
    }

    void on_update(float e) override {
        if (!anim_ || anim_->frames().empty()) return;
        const std::size_t n = anim_->frames().size();
        if (e >= 1 || anim_->delay() <= 0) {
            if (anim_->restore_first() && sprite_) {
                sprite_->set_texture(first_.get());
                shown_ = -1;
            } else {
                show(n - 1);
            }
            return;
        }
        // Eases drive update(t) without the clock; otherwise the clock is the precise measure.
        const double d = duration();
        double t = elapsed();
        if (d <= 0 || std::abs(t / d - double(e)) > 1e-3) t = double(e) * d;
        // Frames shown so far, counted over all loops (a frame starts on time within epsilon).
        const double shown = std::floor((std::max(0.0, t) + kActionEpsilon) / anim_->delay());
        auto i = std::size_t(std::fmod(shown, double(n)));
        show(std::min(i, n - 1));
    }

private:
    void show(std::size_t i) {
        if (!sprite_ || !anim_ || i >= anim_->frames().size() || long(i) == shown_) return;
        shown_ = long(i);
        sprite_->set_picture(anim_->frames()[i]);
        // Frames shown stay loaded while the animation runs, though the sprite shows another one.
        if (held_.size() != anim_->frames().size()) held_.resize(anim_->frames().size());
        held_[i] = sprite_->texture();
    }

    Ref<FrameAnimation> anim_;
    Sprite* sprite_ = nullptr;
    Ref<Texture> first_;
    std::vector<Ref<Texture>> held_;
    long shown_ = -1;
};

}  // namespace

namespace act {
IntervalAction* animate(FrameAnimation* anim) {
    if (!anim) log::error("anim", "animate: no frame animation");
    return make_auto<AnimateAction>(anim);
}
}  // namespace act

}  // namespace stage
