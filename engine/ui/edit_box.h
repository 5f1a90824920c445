#pragma once
#include <string>

#include "core/color.h"
#include "core/object.h"
#include "input/touch.h"
#include "ui/widget.h"

namespace stage {

class Label;
class Texture;

// A multi-line text field over a stretched background. While focused it receives text input.
class EditBox : public Widget, public TextInputTarget {
public:
    static EditBox* create(float w, float h, const std::string& background);
    ~EditBox() override;

    void set_font(const std::string& font_file, float size);
    void set_text_color(Rgba8 c);
    // In UTF-8 code points; 0 = unlimited. Truncates the current text.
    void set_max_length(int n);
    int max_length() const { return max_length_; }
    void set_text(const std::string& utf8);
    const std::string& text() const { return text_; }

    bool focused() const;
    void set_focused(bool f);

    // TextInputTarget
    void text_input(const std::string& utf8) override;
    void text_backspace() override;
    void touch_began_anywhere(Vec2 world) override;

    void set_content_size(Size s) override;
    void draw(Renderer& r, const Affine& world) override;
    void on_exit() override;

protected:
    EditBox(float w, float h);

private:
    void update_label();
    Ref<Texture> background_;
    Ref<Label> label_;
    std::string text_;
    Rgba8 text_color_{0, 0, 0, 255};
    int max_length_ = 0;
};

}  // namespace stage
