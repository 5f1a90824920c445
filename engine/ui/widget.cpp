/*
 * Answers hit and ancestor questions for widgets and implements the image button and the plain
 * box. A button claims touches through its own listener, except inside a scroll view, which calls
 * touch_event directly; both routes end in the user's callback. Hits are tested in local space, so
 * rotation and scale are taken into account.
 */
#include "ui/widget.h"

#include "input/touch.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "ui/scroll_view.h"

namespace stage {

Widget::Widget() = default;

bool Widget::hit(Vec2 world) const {
    const Size s = content_size();
    return Rect(0, 0, s.w, s.h).contains(to_local(world));
}

bool Widget::visible_chain() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

ScrollView* Widget::enclosing_scroll_view() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
    return nullptr;
}

// --- Button -----------------------------------------------------------------

Button::Button() { anchor_ = {0.5f, 0.5f}; }

Button* Button::create(const std::string& picture) {
    auto* b = new Button();
    b->autorelease();
    b->texture_ = textures().get(picture);
    if (b->texture_) b->content_size_ = Size(float(b->texture_->width()), float(b->texture_->height()));
    b->listen();
    return b;
}

void Button::listen() {
    auto* l = TouchListener::create();
    l->needs_visible = true;
    // Inside a scroll view the view dispatches to the button instead.
    l->on_began = [this](Touch* t) {
        if (!enabled_ || !touch_enabled_ || !visible_chain() || enclosing_scroll_view()) return false;
        if (!hit(t->location())) return false;
        touch_event(TouchEvent::began, t);
        return true;
    };
    l->on_moved = [this](Touch* t) { touch_event(TouchEvent::moved, t); };
    l->on_ended = [this](Touch* t) {
        // The touch stays with the button after leaving its box, so only the lifting point decides
        // whether it was a tap.
        touch_event(hit(t->location()) ? TouchEvent::ended : TouchEvent::cancelled, t);
    };
    // A cancelled touch is never a tap: nothing to report.
    l->on_cancelled = [](Touch*) {};
    add_listener(l);
}

void Button::touch_event(TouchEvent e, Touch*) {
    if (!callback_) return;
    // The callback may remove the button or replace callback_, so both are kept alive by local
    // copies until it returns.
    Ref<Button> keep(this);
    Callback fn = callback_;
    fn(this, e);
}

void Button::draw(Renderer& r, const Affine& world) {
    if (!texture_) return;
    const Size pic(float(texture_->width()), float(texture_->height()));
    const Size box = content_size();
    // A 60 wide picture in a 100 wide box starts at 20; a wider picture gets a negative offset and
    // overhangs evenly.
    const Affine at = world * Affine::translate({(box.w - pic.w) / 2, (box.h - pic.h) / 2});
    r.draw_quad(texture_.get(), at, pic, Rect(0, 0, 1, 1), Rgba8{color_.r, color_.g, color_.b, opacity_});
}

// --- Panel ------------------------------------------------------------------

Panel::Panel() = default;

Panel* Panel::create(float w, float h) {
    auto* p = new Panel();
    p->autorelease();
    p->content_size_ = Size(w, h);
    return p;
}

}  // namespace stage
