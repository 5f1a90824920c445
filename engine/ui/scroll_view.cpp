/*
 * Shows a clipped window onto a larger inner container and moves that container by finger or by
 * timed scroll. A claimed touch first acts as a press on the front-most widget under it; once it
 * travels past the threshold, the press is cancelled and the touch drags instead. A timed scroll
 * only records its start, target and duration, and step_media then places the container from the
 * scene clock. Position 0 shows the bottom or left end, and the opposite end lies at a negative
 * offset.
 */
#include "ui/scroll_view.h"

#include <algorithm>

#include "input/touch.h"
#include "render/renderer.h"
#include "scene/scene.h"

namespace stage {

namespace {
// Movement from the start point beyond which a touch becomes a drag.
constexpr float kDragThreshold = 10.0f;
// Rounding in summed frame times must not make a scroll last one step longer than its duration.
constexpr double kEps = 1e-6;
}  // namespace

ScrollView::ScrollView(float w, float h, Direction dir) : direction_(dir) {
    content_size_ = Size(w, h);
    inner_ = Node::create();
    inner_->set_content_size(Size(w, h));
    add_child(inner_);
}

// The ScrollView constructor does not call listen(), so a derived class has to call it itself or
// its view gets no touches.
ScrollView* ScrollView::create(float view_w, float view_h, Direction dir) {
    auto* v = new ScrollView(view_w, view_h, dir);
    v->autorelease();
    v->listen();
    return v;
}

void ScrollView::listen() {
    auto* l = TouchListener::create();
    l->needs_visible = true;
    l->on_began = [this](Touch* t) { return began(t); };
    l->on_moved = [this](Touch* t) { moved(t); };
    l->on_ended = [this](Touch* t) { ended(t); };
    l->on_cancelled = [this](Touch* t) { cancelled(t); };
    add_listener(l);
}

// --- sizes and range ----------------------------------------------------------

Size ScrollView::inner_size() const { return inner_->content_size(); }

// Zero or negative: a view 100 high over an inner area of 300 gives -200, which brings the two top
// edges together.
float ScrollView::top_y() const { return content_size_.h - inner_->content_size().h; }
float ScrollView::right_x() const { return content_size_.w - inner_->content_size().w; }

// The size is raised to the view's because set_inner_axis needs top_y() and right_x() to be at
// most 0.
void ScrollView::set_inner_size(float w, float h) {
    const Size old = inner_->content_size();
    const Size now(std::max(w, content_size_.w), std::max(h, content_size_.h));
    inner_->set_content_size(now);
    // Keep what is shown at the top edge where it was.
    Vec2 p = inner_->position();
    // Growing from 300 to 500 at y = -150 moves to -350, so the inner top stays at 150.
    p.y -= now.h - old.h;
    inner_->set_position(p);
    clamp_inner();
}

// Moves the container with the view's top edge first; set_inner_size then raises it to the new
// view size and clamps. A view growing from 100 to 150 over an inner 300 goes from -200 to -150,
// still at the top.
void ScrollView::set_content_size(Size s) {
    const Size inner = inner_ ? inner_->content_size() : s;
    const float old_h = content_size_.h;
    Node::set_content_size(s);
    if (!inner_) return;
    Vec2 p = inner_->position();
    p.y += s.h - old_h;
    inner_->set_position(p);
    set_inner_size(inner.w, inner.h);
}

// std::min keeps the lower bound from passing 0, since std::clamp is undefined when its bounds
// cross.
void ScrollView::clamp_inner() {
    Vec2 p = inner_->position();
    p.x = std::clamp(p.x, std::min(right_x(), 0.0f), 0.0f);
    p.y = std::clamp(p.y, std::min(top_y(), 0.0f), 0.0f);
    inner_->set_position(p);
}

void ScrollView::set_inner_axis(float v) {
    Vec2 p = inner_->position();
    if (direction_ == Direction::vertical)
        p.y = std::clamp(v, top_y(), 0.0f);
    else
        p.x = std::clamp(v, right_x(), 0.0f);
    inner_->set_position(p);
}

// --- timed scrolls --------------------------------------------------------------

void ScrollView::start_scroll(Vec2 target, double d, Scroll s) {
    scroll_ = Timed{};
    if (d <= 0) {
        inner_->set_position(target);
        return;
    }
    scroll_.active = true;
    scroll_.from = inner_->position();
    scroll_.to = target;
    scroll_.duration = d;
    scroll_.mode = s;
    Scene* sc = scene();
    // On a live scene time counts from now; otherwise step_media stamps the start at its first
    // step.
    if (sc && sc->ticking()) {
        scroll_.start_clock = sc->clock();
        scroll_.stamped = true;
    }
}

void ScrollView::scroll_to_top(double d, Scroll s) { start_scroll({inner_->position().x, top_y()}, d, s); }
void ScrollView::scroll_to_bottom(double d, Scroll s) { start_scroll({inner_->position().x, 0}, d, s); }
void ScrollView::scroll_to_left(double d, Scroll s) { start_scroll({0, inner_->position().y}, d, s); }
void ScrollView::scroll_to_right(double d, Scroll s) { start_scroll({right_x(), inner_->position().y}, d, s); }
void ScrollView::jump_to_top() { scroll_to_top(0); }
void ScrollView::jump_to_bottom() { scroll_to_bottom(0); }
void ScrollView::jump_to_left() { scroll_to_left(0); }
void ScrollView::jump_to_right() { scroll_to_right(0); }

void ScrollView::step_media(double dt) {
    Node::step_media(dt);
    if (!scroll_.active) return;
    Scene* sc = scene();
    if (!sc) return;
    // Counted by the scene clock, like actions: one started off-scene counts from when its scene went live.
    if (!scroll_.stamped) {
        scroll_.start_clock = sc->previous_clock();
        scroll_.stamped = true;
    }
    const double elapsed = sc->clock() - scroll_.start_clock;
    double t = elapsed >= scroll_.duration - kEps ? 1.0 : std::clamp(elapsed / scroll_.duration, 0.0, 1.0);
    // Decelerate has covered three quarters of the way at half time.
    const double p = scroll_.mode == Scroll::linear ? t : 1.0 - (1.0 - t) * (1.0 - t);
    if (t >= 1.0) {
        scroll_.active = false;
        inner_->set_position(scroll_.to);
        return;
    }
    const Vec2 d = scroll_.to - scroll_.from;
    inner_->set_position({scroll_.from.x + float(d.x * p), scroll_.from.y + float(d.y * p)});
}

// --- touches --------------------------------------------------------------------

// Front-most visible, enabled, touch-enabled widget under the point, in paint order reversed.
Widget* ScrollView::widget_at(Node* n, Vec2 world) const {
    // Children with z >= 0 lie in front of their parent and the rest behind it, so the parent is
    // tested between the two loops. A widget that does not qualify does not block what is behind
    // it.
    const auto& kids = n->children();
    auto it = kids.rbegin();
    for (; it != kids.rend() && (*it)->z() >= 0; ++it) {
        if (!(*it)->visible()) continue;
        if (Widget* w = widget_at(*it, world)) return w;
    }
    if (n != inner_) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->enabled() && w->touch_enabled() && w->hit(world)) return w;
    }
    for (; it != kids.rend(); ++it) {
        if (!(*it)->visible()) continue;
        if (Widget* w = widget_at(*it, world)) return w;
    }
    return nullptr;
}

bool ScrollView::began(Touch* t) {
    if (!enabled_ || touch_ || !visible_chain() || !hit(t->location())) return false;
    touch_ = t;
    dragging_ = false;
    pressed_ = widget_at(inner_, t->location());
    if (pressed_) {
        // The local reference keeps the widget alive if its handler causes pressed_ to be cleared.
        Ref<Widget> w = pressed_;
        w->touch_event(TouchEvent::began, t);
        item_pressed(w.get());
    }
    return true;
}

void ScrollView::moved(Touch* t) {
    if (t != touch_.get()) return;
    Vec2 from = t->previous_location();
    if (!dragging_) {
        if (distance(t->location(), t->start_location()) <= kDragThreshold) {
            if (pressed_) Ref<Widget>(pressed_)->touch_event(TouchEvent::moved, t);
            return;
        }
        dragging_ = true;
        scroll_.active = false;
        // The first drag step is measured from the start point, so the distance spent reaching the
        // threshold is not lost.
        from = t->start_location();
        if (Ref<Widget> w = pressed_) {
            pressed_.reset();
            w->touch_event(TouchEvent::cancelled, t);
            item_released(w.get(), false);
        }
    }
    // Local coordinates make the content follow the finger when the view is scaled.
    const Vec2 a = to_local(from), b = to_local(t->location());
    if (!a.is_finite() || !b.is_finite()) return;
    const Vec2 p = inner_->position();
    set_inner_axis(direction_ == Direction::vertical ? p.y + (b.y - a.y) : p.x + (b.x - a.x));
}

void ScrollView::ended(Touch* t) {
    if (t != touch_.get()) return;
    last_end_ = t->location();
    Ref<Widget> w = pressed_;
    const bool was_drag = dragging_;
    // State is cleared before the handlers run, so they find the view idle.
    touch_.reset();
    pressed_.reset();
    dragging_ = false;
    if (!w || was_drag) return;
    // A widget can reach beyond the clipped view, so lifting there is no tap.
    const bool inside = w->hit(t->location()) && hit(t->location());
    w->touch_event(inside ? TouchEvent::ended : TouchEvent::cancelled, t);
    item_released(w.get(), inside);
}

void ScrollView::cancelled(Touch* t) {
    if (t != touch_.get()) return;
    touch_.reset();
    pressed_.reset();
    dragging_ = false;
}

// --- drawing --------------------------------------------------------------------

void ScrollView::visit(Renderer& r, const Affine& parent_world) {
    if (!visible()) return;
    const Affine world = parent_world * local_transform();
    if (!world.is_finite()) return;
    r.push_clip(world.apply(Rect(0, 0, content_size_.w, content_size_.h)));
    Node::visit(r, parent_world);
    r.pop_clip();
}

}  // namespace stage
