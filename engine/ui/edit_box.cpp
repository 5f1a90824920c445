/*
 * A text field that keeps its contents in text_ and mirrors them into a label for layout and
 * drawing. A touch inside takes the process-wide text focus; a touch elsewhere, leaving the scene
 * or destruction gives it up. Changes to text, limit, font or size end in update_label(), which
 * does nothing until set_font() has made the label.
 */
#include "ui/edit_box.h"

#include <algorithm>

#include "render/renderer.h"
#include "render/texture.h"
#include "ui/label.h"
#include "ui/utf8.h"

namespace stage {

namespace {
constexpr float kInset = 10;
constexpr float kCaretWidth = 2;
}  // namespace

EditBox::EditBox(float w, float h) {
    anchor_ = {0.5f, 0.5f};
    content_size_ = Size(w, h);
}

EditBox::~EditBox() {
    // Otherwise the global focus would still point at the destroyed box.
    if (text_focus() == this) set_text_focus(nullptr);
}

EditBox* EditBox::create(float w, float h, const std::string& background) {
    auto* e = new EditBox(w, h);
    e->autorelease();
    e->background_ = textures().get(background);
    auto* l = TouchListener::create();
    l->needs_visible = true;
    l->on_began = [e](Touch* t) {
        if (!e->enabled_ || !e->visible_chain() || !e->hit(t->location())) return false;
        e->set_focused(true);
        return true;
    };
    l->on_cancelled = [](Touch*) {};
    e->add_listener(l);
    return e;
}

void EditBox::set_font(const std::string& font_file, float size) {
    // A font change keeps the current label's colour; the first call uses the one stored by
    // set_text_color().
    Rgba8 color = label_ ? label_->text_color() : text_color_;
    label_ = Label::create(text_, font_file, size);
    label_->set_anchor({0, 0});
    label_->set_align(HAlign::left, VAlign::top);
    label_->set_text_color(color);
    update_label();
}

void EditBox::set_text_color(Rgba8 c) {
    text_color_ = c;
    if (label_) label_->set_text_color(c);
}

void EditBox::set_max_length(int n) {
    max_length_ = std::max(0, n);
    if (max_length_ > 0 && utf8::length(text_) > max_length_) text_ = utf8::prefix(text_, max_length_);
    update_label();
}

void EditBox::set_text(const std::string& s) {
    text_ = max_length_ > 0 ? utf8::prefix(s, max_length_) : s;
    update_label();
}

bool EditBox::focused() const { return text_focus() == this; }

void EditBox::set_focused(bool f) {
    // Clearing happens only when this box holds the focus, so unfocusing it cannot take the focus
    // from another box.
    if (f)
        set_text_focus(this);
    else if (focused())
        set_text_focus(nullptr);
}

void EditBox::text_input(const std::string& s) {
    if (max_length_ <= 0) {
        text_ += s;
    } else {
        // With a limit of 10 and 8 code points stored, typing 5 keeps the first 2 and drops the
        // rest.
        const int room = max_length_ - utf8::length(text_);
        if (room <= 0) return;
        text_ += utf8::prefix(s, room);
    }
    update_label();
}

void EditBox::text_backspace() {
    if (text_.empty()) return;
    text_ = utf8::drop_last(text_);
    update_label();
}

void EditBox::touch_began_anywhere(Vec2 world) {
    if (!(visible_chain() && hit(world))) set_focused(false);
}

void EditBox::on_exit() {
    Widget::on_exit();
    set_focused(false);
}

void EditBox::set_content_size(Size s) {
    Widget::set_content_size(s);
    update_label();
}

void EditBox::update_label() {
    if (!label_) return;
    const Size s = content_size();
    // The floor of 1 keeps the label's size positive in a tiny box: width 200 gives 180, width 15
    // gives 1.
    label_->set_dimensions(std::max(1.0f, s.w - 2 * kInset), std::max(1.0f, s.h - 2 * kInset));
    label_->set_position({kInset, kInset});
    label_->set_text(text_);
}

void EditBox::draw(Renderer& r, const Affine& world) {
    const Rgba8 tint{color_.r, color_.g, color_.b, opacity_};
    if (background_) r.draw_quad(background_.get(), world, content_size(), Rect(0, 0, 1, 1), tint);
    if (!label_) return;
    label_->visit(r, world);
    if (!focused()) return;
    const Vec2 end = label_->end_point();
    // The label sits at the inset with its anchor at zero, so adding the inset turns its end point
    // into box coordinates.
    const Affine at = world * Affine::translate({kInset + end.x, kInset + end.y});
    const Rgba8 c = label_->text_color();
    // The caret fades with the box: text alpha 200 at opacity 128 gives 100.
    r.draw_quad(nullptr, at, Size(kCaretWidth, label_->line_height()), Rect(0, 0, 1, 1),
                Rgba8{c.r, c.g, c.b, uint8_t(c.a * opacity_ / 255)});
}

}  // namespace stage
