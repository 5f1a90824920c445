/*
 * Lays out a string as lines and paints them on the CPU into one RGBA block, which draw() shows as
 * a single quad. relayout() is the hub: the setters store their value and call it, and it
 * measures, wraps, paints and records one Glyph per letter. A TTF font and a bitmap font differ
 * there mainly in the measuring function and the painting step. letter() switches the label to
 * separate child sprites built from those glyphs; from then on draw() skips the block, and each
 * relayout with a usable font replaces the sprites.
 */
#include "ui/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "core/log.h"
#include "platform/files.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "ui/font.h"
#include "ui/utf8.h"

namespace stage {

// Completes the type that label.h only forward-declares, so that header needs nothing from
// ui/font.h. The shared pointer keeps the parsed font alive while relayout() works with a raw
// pointer to it.
struct Label::BitmapFont {
    std::shared_ptr<const detail::BitmapFontData> data;
};

namespace {

// Decodes one letter as cut by utf8::split; the byte count selects how many bits of the lead byte
// count. For E2 82 AC the steps give 0x2, 0x82, then 0x20AC. An empty string gives 0.
uint32_t code_point(const std::string& cp) {
    const auto* s = reinterpret_cast<const unsigned char*>(cp.data());
    const size_t n = cp.size();
    if (n == 0) return 0;
    if (n == 1 || s[0] < 0x80) return s[0];
    uint32_t v = s[0] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < n; ++i) v = (v << 6) | (s[i] & 0x3F);
    return v;
}

// White text rendered by SDL_ttf, as straight RGBA8 (tinted later).
Image render_white(TTF_Font* font, const std::string& text, int outline) {
    Image img;
    if (text.empty()) return img;
    TTF_SetFontOutline(font, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    // The outline is state of the font object, which is shared by path and size, so it goes back
    // to 0 even when rendering failed; the plain measurements elsewhere rely on that.
    TTF_SetFontOutline(font, 0);
    if (!s) return img;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return img;
    img.w = c->w;
    img.h = c->h;
    img.rgba.resize(size_t(img.w) * img.h * 4);
    SDL_LockSurface(c);
    // Copied row by row because the surface pitch may be larger than the four bytes per pixel that
    // the packed image uses.
    for (int row = 0; row < img.h; ++row)
        std::copy_n(static_cast<const uint8_t*>(c->pixels) + size_t(row) * c->pitch, size_t(img.w) * 4,
                    img.rgba.data() + size_t(row) * img.w * 4);
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return img;
}

// Outline pass in the outline colour, then the fill on top, inset by the width.
void stamp_text(Image& dst, TTF_Font* font, const std::string& text, int x, int y, int outline, Rgba8 fill,
                Rgba8 outline_color) {
    if (outline > 0) {
        const Image o = render_white(font, text, outline);
        detail::blit(dst, o.rgba.data(), o.w, o.h, 0, 0, o.w, o.h, x, y, outline_color);
    }
    // The outlined picture is larger by the outline width on each side, so the fill moves in by
    // that much: with outline 2 it starts at x + 2, y + 2.
    const Image f = render_white(font, text, 0);
    detail::blit(dst, f.rgba.data(), f.w, f.h, 0, 0, f.w, f.h, x + outline, y + outline, fill);
}

// For "a b" broken at the space, the first line has cps {"a", " "}, shown 1 and text "a". The
// space keeps a Glyph that way without affecting width or alignment.
struct Line {
    std::vector<std::string> cps;  // letters of the line, a break space included
    size_t shown = 0;              // letters drawn and measured (the break space is not)
    std::string text;              // the shown letters
    float width = 0;
};

// Greedy word wrap; words wider than the line break between letters.
std::vector<Line> wrap_lines(const std::string& text, float wrap, float extra,
                             const std::function<float(const std::string&)>& measure) {
    std::vector<Line> lines;
    auto join = [](const std::vector<std::string>& cps, size_t a, size_t b) {
        std::string s;
        for (size_t i = a; i < b; ++i) s += cps[i];
        return s;
    };
    // Makes a line from letters [a, b). With break_space set, the letter at b must exist and is
    // the swallowed space. extra is the outline's share of the width, added once per line and not
    // per letter.
    auto push = [&](const std::vector<std::string>& cps, size_t a, size_t b, bool break_space) {
        Line l;
        l.cps.assign(cps.begin() + a, cps.begin() + b + (break_space ? 1 : 0));
        l.shown = b - a;
        l.text = join(cps, a, b);
        l.width = l.text.empty() ? 0 : measure(l.text) + extra;
        lines.push_back(std::move(l));
    };
    size_t p0 = 0;
    while (true) {
        size_t p1 = text.find('\n', p0);
        const std::string para = text.substr(p0, p1 == std::string::npos ? std::string::npos : p1 - p0);
        const auto cps = utf8::split(para);
        const size_t n = cps.size();
        // An empty paragraph still yields a line, so "a\n\nb" gives three and empty text gives
        // one. The result is therefore never empty, and relayout() can subtract 1 from its size.
        // The newlines themselves get no letter.
        if (wrap <= 0 || n == 0) {
            push(cps, 0, n, false);
        } else {
            size_t start = 0;
            while (start < n) {
                size_t k = start;
                size_t last_space = std::string::npos;
                // Measures the whole candidate line each time instead of summing letters, so that
                // kerning in a TTF font is counted.
                while (k < n && measure(join(cps, start, k + 1)) + extra <= wrap) {
                    if (cps[k] == " ") last_space = k;
                    ++k;
                }
                if (k == n) {
                    push(cps, start, n, false);
                    break;
                }
                // Not even one letter fits. It is placed all the same, because otherwise start
                // would not move and the loop would not end.
                if (k == start) {
                    push(cps, start, start + 1, false);
                    start += 1;
                } else if (cps[k] == " ") {
                    // The letter that overflowed is itself a space, so everything before it fits
                    // and the space becomes the break.
                    push(cps, start, k, true);
                    start = k + 1;
                } else if (last_space != std::string::npos && last_space > start) {
                    // Goes back to the last space that fitted. With letters 10 wide, no outline
                    // and wrap 50, "ab cdef" stops at "e" (k = 5) with last_space = 2, giving "ab"
                    // and then "cdef". A space at the very start of the line does not count, as
                    // breaking there would give a line with nothing shown.
                    push(cps, start, last_space, true);
                    start = last_space + 1;
                } else {
                    push(cps, start, k, false);
                    start = k;
                }
            }
        }
        if (p1 == std::string::npos) break;
        p0 = p1 + 1;
    }
    return lines;
}

Texture* to_texture(Image&& img) {
    if (img.empty()) return nullptr;
    const int w = img.w, h = img.h;
    return Texture::create(w, h, std::move(img.rgba));
}

}  // namespace

Label::Label() { anchor_ = {0.5f, 0.5f}; }
Label::~Label() = default;

Label* Label::create(const std::string& text, const std::string& font_file, float size) {
    auto* l = new Label();
    l->autorelease();
    l->text_ = text;
    // Comes after the text is stored, since set_font() runs the first layout.
    l->set_font(font_file, size);
    return l;
}

Label* Label::create_bitmap(const std::string& font_file, const std::string& text, HAlign align, float max_width,
                            Vec2 offset) {
    auto* l = new Label();
    // autorelease() waits until setup has succeeded: on failure the only reference is dropped
    // here, and a pending autorelease would drop it a second time.
    if (!l->init_bitmap(font_file, text, align, max_width, offset)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::init_bitmap(const std::string& font_file, const std::string& text, HAlign align, float max_width,
                        Vec2 offset) {
    // Loaded before any member changes, so a failure leaves the label as it was.
    auto data = detail::bitmap_font(font_file);
    if (!data) return false;
    drop_letters();
    letters_on_ = false;
    bitmap_ = true;
    font_ok_ = true;
    font_file_ = font_file;
    bmfont_ = std::make_shared<BitmapFont>(BitmapFont{data});
    text_ = text;
    halign_ = align;
    wrap_ = std::max(0.0f, max_width);
    bitmap_offset_ = offset;
    relayout();
    return true;
}

void Label::set_font(const std::string& font_file, float size) {
    if (bitmap_) return;
    font_file_ = font_file;
    font_size_ = size;
    font_path_ = files().full_path(font_file);
    // relayout() and build_letters() look the font up again with the same rounding (15.6 becomes
    // 16). They must stay in step, because font_ok_ vouches only for this path and rounded size.
    font_ok_ = !font_path_.empty() && detail::ttf_font(font_path_, int(std::lround(size)));
    if (!font_ok_) {
        // One error line per font name; later labels asking for it only rate a debug line.
        static std::set<std::string> reported;
        if (reported.insert(font_file).second)
            log::error("ui", "label font missing or unusable: %s", font_file.c_str());
        else
            log::debug("ui", "label font missing or unusable: %s", font_file.c_str());
    }
    // Also needed after a failure: with font_ok_ false it clears the block, glyphs, letters and
    // size.
    relayout();
}

void Label::set_text(const std::string& utf8) {
    // Equal text returns early, which also keeps existing letter sprites and whatever callers did
    // to them; a relayout would replace them.
    if (utf8 == text_) return;
    text_ = utf8;
    relayout();
}

void Label::set_text_color(Rgba8 c) {
    text_color_ = c;
    // The text colour is painted into the pixels, so a change needs a new block, unlike the node
    // colour that draw() applies as a tint.
    relayout();
}

void Label::set_outline(Rgba8 c, float width) {
    outline_color_ = c;
    // Outline and bold affect TTF labels only; the bitmap path in relayout() reads neither.
    outline_ = std::max(0.0f, width);
    relayout();
}

void Label::set_bold(bool b) {
    bold_ = b;
    relayout();
}

void Label::set_wrap_width(float w) {
    wrap_ = std::max(0.0f, w);
    relayout();
}

void Label::set_dimensions(float w, float h) {
    dims_ = Size(std::max(0.0f, w), std::max(0.0f, h));
    relayout();
}

void Label::set_align(HAlign h, VAlign v) {
    halign_ = h;
    valign_ = v;
    relayout();
}

// Rebuilds all derived state from the text, font and settings. Work inside runs top-down in
// pixels; glyph boxes and the end point are flipped to y up when stored. Pointers obtained from
// letter() or texture() should be fetched again afterwards.
void Label::relayout() {
    block_.reset();
    glyphs_.clear();
    end_point_ = {0, 0};
    line_height_ = 0;
    if (!font_ok_) {
        // letters_on_ stays as it is, so a label in letter mode gets its sprites back once a
        // usable font is set.
        drop_letters();
        content_size_ = Size(0, 0);
        return;
    }

    TTF_Font* font = nullptr;
    const detail::BitmapFontData* bm = bitmap_ ? bmfont_->data.get() : nullptr;
    int ow = 0;
    float line_h, skip;
    std::function<float(const std::string&)> measure;
    if (bm) {
        line_h = skip = bm->line_height;
        // Letters the font lacks add no width, matching the painting loop below, which skips them
        // without moving the pen.
        measure = [bm](const std::string& s) {
            float w = 0;
            for (const auto& cp : utf8::split(s))
                if (auto it = bm->chars.find(code_point(cp)); it != bm->chars.end()) w += it->second.xadvance;
            return w;
        };
    } else {
        font = detail::ttf_font(font_path_, int(std::lround(font_size_)));
        // Set on each layout because labels with the same path and size share this font object and
        // may differ in boldness.
        TTF_SetFontStyle(font, bold_ ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(font, 0);
        ow = int(std::lround(outline_));
        // Line height includes the outline above and below, while the distance between lines does
        // not. With font height 20, outline 1 and skip 24, three lines take 2 * 24 + 22 = 70.
        line_h = float(TTF_FontHeight(font) + 2 * ow);
        skip = float(TTF_FontLineSkip(font));
        measure = [font](const std::string& s) {
            int w = 0, h = 0;
            if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
            return float(w);
        };
    }
    line_height_ = line_h;

    // A fixed width from set_dimensions() takes precedence over the wrap width.
    const float wrap = dims_.w > 0 ? dims_.w : wrap_;
    const auto lines = wrap_lines(text_, wrap, float(2 * ow), measure);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    const float text_h = text_.empty() ? 0 : float(lines.size() - 1) * skip + line_h;
    const float W = dims_.w > 0 ? dims_.w : (wrap > 0 && !text_.empty() ? wrap : widest);
    const float H = dims_.h > 0 ? dims_.h : text_h;
    content_size_ = Size(W, H);

    // Distance from the top of the box down to the first line. For H 100 and text 70 it is 0, 15
    // or 30. Text taller than the box makes it negative for centre and bottom, and blit() clips
    // the overhang.
    const float top0 = valign_ == VAlign::top ? 0 : valign_ == VAlign::centre ? (H - text_h) / 2 : H - text_h;
    auto line_x = [&](const Line& l) {
        return halign_ == HAlign::left ? 0.0f : halign_ == HAlign::centre ? (W - l.width) / 2 : W - l.width;
    };

    // Far beyond any screen: such a block is laid out but not drawn.
    constexpr double kMaxBlockPixels = 4096.0 * 4096.0;
    const double area = double(std::ceil(W)) * double(std::ceil(H));
    // Written as a negated comparison so that a NaN area also counts as too large.
    const bool too_large = !(area <= kMaxBlockPixels);
    if (too_large && !text_.empty())
        log::error("ui", "label text block %.0f x %.0f is too large to draw", double(W), double(H));
    const int iw = too_large ? 0 : int(std::ceil(W)), ih = too_large ? 0 : int(std::ceil(H));
    Image block;
    if (iw > 0 && ih > 0 && !text_.empty()) {
        block.w = iw;
        block.h = ih;
        block.rgba.assign(size_t(iw) * ih * 4, 0);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // Whole pixels, so the painted text and the glyph boxes derived from the same x0 and top
        // agree.
        const float x0 = std::floor(line_x(l));
        const float top = std::floor(top0 + float(i) * skip);
        if (!block.empty() && !l.text.empty()) {
            if (font) {
                stamp_text(block, font, l.text, int(x0), int(top), ow, text_color_, outline_color_);
            } else {
                float pen = x0;
                for (size_t k = 0; k < l.shown; ++k) {
                    auto it = bm->chars.find(code_point(l.cps[k]));
                    if (it == bm->chars.end()) continue;
                    const auto& c = it->second;
                    auto page = bm->pages.find(c.page);
                    if (page != bm->pages.end()) {
                        const Texture* t = page->second.get();
                        detail::blit(block, t->pixels().data(), t->width(), t->height(),
                                     int(c.texels.x + bitmap_offset_.x), int(c.texels.y + bitmap_offset_.y),
                                     int(c.texels.w), int(c.texels.h), int(pen + c.xoffset), int(top + c.yoffset),
                                     text_color_);
                    }
                    pen += c.xadvance;
                }
            }
        }
        // Letter places, y up.
        std::string prefix;
        for (size_t k = 0; k < l.cps.size(); ++k) {
            Glyph g;
            g.cp = l.cps[k];
            // The break space sits right after the shown text: if "ab" measures 20 and the outline
            // is 1, l.width is 22 and the space starts at x0 + 20.
            const float px = x0 + (k < l.shown ? measure(prefix) : l.width - 2 * ow);
            if (bm) {
                auto it = bm->chars.find(code_point(g.cp));
                if (it != bm->chars.end()) {
                    const auto& c = it->second;
                    g.page = c.page;
                    g.texels = Rect(c.texels.x + bitmap_offset_.x, c.texels.y + bitmap_offset_.y, c.texels.w,
                                    c.texels.h);
                    g.box = Rect(px + c.xoffset, H - (top + c.yoffset + c.texels.h), c.texels.w, c.texels.h);
                } else {
                    g.box = Rect(px, H - top - line_h, 0, 0);
                }
            } else {
                // Flips to y up: with H 70, top 24 and line_h 22 the box starts at y = 24.
                // Neighbouring boxes overlap by the outline, since px advances by plain text
                // width.
                g.box = Rect(px, H - top - line_h, measure(g.cp) + 2 * ow, line_h);
            }
            glyphs_.push_back(g);
            prefix += g.cp;
        }
        if (i + 1 == lines.size()) {
            // l.width holds the outline twice, so taking one off lands just after the last
            // letter's fill: text 40 wide with outline 2 gives x0 + 42. An empty last line has
            // width 0 and is set separately.
            end_point_ = {x0 + std::max(0.0f, l.width - float(ow)), H - top - line_h + float(ow)};
            if (l.text.empty()) end_point_.x = x0 + float(ow);
        }
    }
    if (!block.empty()) block_ = to_texture(std::move(block));
    if (letters_on_) build_letters();
}

void Label::drop_letters() {
    for (auto& s : letters_)
        if (s->parent() == this) s->remove_from_parent();
    letters_.clear();
}

// Makes one sprite per glyph, in the same order, so an index into letters_ is also an index into
// glyphs_.
void Label::build_letters() {
    drop_letters();
    letters_on_ = true;
    TTF_Font* font = bitmap_ ? nullptr : detail::ttf_font(font_path_, int(std::lround(font_size_)));
    const int ow = int(std::lround(outline_));
    if (font) TTF_SetFontStyle(font, bold_ ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    for (const Glyph& g : glyphs_) {
        Sprite* s = nullptr;
        if (bitmap_) {
            const auto& pages = bmfont_->data->pages;
            auto page = pages.find(g.page);
            // page is still -1 for a letter the font lacks, which then gets the empty sprite
            // below.
            if (g.page >= 0 && page != pages.end()) {
                s = Sprite::create(page->second.get());
                s->set_texture_rect(g.texels);
                // Page pictures are shared, so the text colour goes on as tint and opacity; TTF
                // letters have it painted in by stamp_text().
                s->set_color(Rgb{text_color_.r, text_color_.g, text_color_.b});
                s->set_opacity(text_color_.a);
            }
        } else if (font && g.cp != " ") {
            Image img;
            TTF_SetFontOutline(font, 0);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, g.cp.c_str(), &w, &h) == 0 && w > 0) {
                img.w = w + 2 * ow;
                img.h = h + 2 * ow;
                img.rgba.assign(size_t(img.w) * img.h * 4, 0);
                stamp_text(img, font, g.cp, 0, 0, ow, text_color_, outline_color_);
                s = Sprite::create(to_texture(std::move(img)));
            }
        }
        // Spaces and letters without a picture still get a sprite, which keeps the indices
        // aligned.
        if (!s) s = Sprite::create();
        s->set_position(g.box.center());
        add_child(s);
        letters_.push_back(Ref<Sprite>(s));
    }
}

Sprite* Label::letter(int i) {
    // Checked against glyphs_, because letters_ is empty until the first valid request builds it.
    if (i < 0 || i >= int(glyphs_.size())) return nullptr;
    if (!letters_on_) build_letters();
    return i < int(letters_.size()) ? letters_[i].get() : nullptr;
}

void Label::draw(Renderer& r, const Affine& world) {
    if (letters_on_ || !block_) return;
    r.draw_quad(block_.get(), world, content_size_, Rect(0, 0, 1, 1), Rgba8{color_.r, color_.g, color_.b, opacity_});
}

}  // namespace stage
