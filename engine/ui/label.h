#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/object.h"
#include "scene/node.h"

namespace stage {

class Sprite;
class Texture;

enum class HAlign { left, centre, right };
enum class VAlign { top, centre, bottom };

// A text block (TTF or bitmap font) laid out at once and drawn as one quad, or letter by letter.
class Label : public Node {
public:
    // Never null: a missing font gives an empty 0 x 0 label and one error line.
    static Label* create(const std::string& text, const std::string& font_file, float size);
    // A text bitmap-font description and its page pictures; null when the file cannot be used.
    static Label* create_bitmap(const std::string& font_file, const std::string& text, HAlign align = HAlign::left,
                                float max_width = 0, Vec2 offset = {0, 0});
    ~Label() override;

    bool font_ok() const { return font_ok_; }
    const std::string& text() const { return text_; }
    void set_text(const std::string& utf8);
    Rgba8 text_color() const { return text_color_; }
    void set_text_color(Rgba8 c);
    // Width 0 = no outline.
    void set_outline(Rgba8 c, float width);
    void set_bold(bool b);
    // 0 = no wrapping; the height grows with the text.
    void set_wrap_width(float w);
    // 0 on an axis = grow to the text.
    void set_dimensions(float w, float h);
    void set_align(HAlign h, VAlign v = VAlign::top);
    // TTF: changes the font; a missing one empties the label.
    void set_font(const std::string& font_file, float size);

    // Letters as sprites of their own, placed where the layout put them. Asking for one makes the label
    // draw its letters instead of the text block.
    int letter_count() const { return int(glyphs_.size()); }
    Sprite* letter(int i);

    // Content-space point just after the last letter, at the bottom of its line (the caret's place).
    Vec2 end_point() const { return end_point_; }
    float line_height() const { return line_height_; }
    // The rendered block (null when empty or before any text).
    Texture* texture() const { return block_.get(); }

    void draw(Renderer& r, const Affine& world) override;

protected:
    Label();
    // Sets a fresh label up with a bitmap font (what create_bitmap does); false when the file cannot be used.
    bool init_bitmap(const std::string& font_file, const std::string& text, HAlign align, float max_width,
                     Vec2 offset);

private:
    void relayout();
    void build_letters();
    void drop_letters();

    std::string text_;
    std::string font_file_;
    std::string font_path_;
    float font_size_ = 0;
    bool font_ok_ = false;
    bool bitmap_ = false;
    Rgba8 text_color_{255, 255, 255, 255};
    Rgba8 outline_color_{0, 0, 0, 255};
    float outline_ = 0;
    bool bold_ = false;
    float wrap_ = 0;
    Size dims_{0, 0};
    HAlign halign_ = HAlign::left;
    VAlign valign_ = VAlign::top;
    Vec2 bitmap_offset_{0, 0};

    // Where one letter sits (content space, y up) and where its picture comes from.
    struct Glyph {
        Rect box;
        std::string cp;
        int page = -1;  // bitmap fonts: page and texels (top-left origin)
        Rect texels;
    };
    Ref<Texture> block_;
    std::vector<Glyph> glyphs_;
    float line_height_ = 0;
    std::vector<Ref<Sprite>> letters_;  // children once asked for
    bool letters_on_ = false;
    Vec2 end_point_{0, 0};
    struct BitmapFont;
    std::shared_ptr<const BitmapFont> bmfont_;
};

}  // namespace stage
