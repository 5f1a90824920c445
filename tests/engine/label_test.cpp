// Labels: layout at once, wrapping, outline, missing fonts, per-letter sprites and bitmap fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/image.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "engine_fixtures.h"
#include "testing/harness.h"
#include "ui/label.h"

namespace {
using namespace stage;

const char* kText = "Join us for a baby Shower Do Come and grace this hour";

// Writes the test fonts into a temporary directory and returns its path. The static initialiser
// runs once per process, so every later World reuses the same files.
std::string font_dir() {
    static const std::string dir = [] {
        const auto d = test::process_temp_dir("label_test");
        std::filesystem::create_directories(d / "fonts");
        // A 64 x 32 page: 'A' at (0, 0) 10 x 20, 'B' at (10, 0) 12 x 20, both opaque.
        Image page{64, 32, std::vector<uint8_t>(64 * 32 * 4, 0)};
        // Only the alpha byte, the fourth of each pixel, is set, so the glyphs are opaque black.
        // The 22 columns are the 10 of 'A' followed by the 12 of 'B'; the rest of the page stays
        // transparent.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 22; ++x) page.rgba[(size_t(y) * 64 + x) * 4 + 3] = 255;
        page.save_png((d / "fonts" / "page.png").string());
        // The space has an empty box and still moves the pen by 6, so it counts in the width
        // without drawing anything.
        std::ofstream((d / "fonts" / "good.fnt").string()) << "info face=\"Test\" size=20\n"
                                                              "common lineHeight=24 base=20 scaleW=64 scaleH=32 pages=1\n"
                                                              "page id=0 file=\"page.png\"\n"
                                                              "chars count=3\n"
                                                              "char id=65 x=0 y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0\n"
                                                              "char id=66 x=10 y=0 width=12 height=20 xoffset=0 yoffset=2 xadvance=14 page=0\n"
                                                              "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n";
        // One file lacks the common line and with it the line height; the next has a line height
        // but names a picture that is not there.
        std::ofstream((d / "fonts" / "no_common.fnt").string()) << "info face=\"Test\"\npage id=0 file=\"page.png\"\n"
                                                                   "char id=65 x=0 y=0 width=10 height=20 xadvance=12\n";
        std::ofstream((d / "fonts" / "no_page.fnt").string()) << "common lineHeight=24\npage id=0 file=\"gone.png\"\n"
                                                                 "char id=65 x=0 y=0 width=10 height=20 xadvance=12\n";
        std::ofstream((d / "fonts" / "garbage.fnt").string()) << "\x01\x02\xFF not a font";
        // Damaged numbers: each file is good.fnt with one value broken.
        const std::pair<const char*, const char*> damaged[] = {
            {"nan_height", "common lineHeight=nan\n"},
            {"huge_height", "common lineHeight=1e30\n"},
            {"negative_width", "char id=66 x=10 y=0 width=-12 height=20 xadvance=14 page=0\n"},
            {"huge_box", "char id=66 x=0 y=0 width=1000000000 height=1000000000 xadvance=14 page=0\n"},
            {"huge_advance", "char id=66 x=10 y=0 width=12 height=20 xadvance=1e9 page=0\n"},
            {"nan_place", "char id=66 x=nan y=0 width=12 height=20 xoffset=inf xadvance=14 page=0\n"},
        };
        // Every value in range, but a text in it would need a picture of gigabytes.
        std::ofstream((d / "fonts" / "vast.fnt").string()) << "common lineHeight=16384\npage id=0 file=\"page.png\"\n"
                                                              "char id=65 x=0 y=0 width=10 height=20 xadvance=16384\n";
        // The damaged line comes last, after a valid common line, page and 'A'. The two height
        // files therefore hold two common lines, and the broken second one must still cause the
        // file to be refused.
        for (const auto& [name, line] : damaged)
            std::ofstream((d / "fonts" / (std::string(name) + ".fnt")).string())
                << "common lineHeight=24\npage id=0 file=\"page.png\"\n"
                   "char id=65 x=0 y=0 width=10 height=20 xadvance=12 page=0\n"
                << line;
        return d.string();
    }();
    return dir;
}

// Makes the generated directory the asset root, so that names such as "fonts/good.fnt" resolve.
struct World : test::SceneWorld {
    World() : SceneWorld({.assets = font_dir()}) {}
};

// Counts over the whole log of the harness, so callers take the count before and after and compare
// the difference.
int error_lines(const test::Harness& h) {
    int n = 0;
    for (const auto& l : h.logs())
        if (l.level == LogLevel::error) ++n;
    return n;
}

TEST(Label, MissingFontGivesAnEmptyLabelAndOneErrorLine) {
    World w;
    const int before = error_lines(w.h);
    Label* l = Label::create("Hello", "NoSuchFont.ttf", 30);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->font_ok());
    EXPECT_EQ(l->content_size(), Size(0, 0));
    EXPECT_EQ(l->letter_count(), 0);
    EXPECT_EQ(l->letter(0), nullptr);
    EXPECT_EQ(error_lines(w.h), before + 1);
    // A second label on the same missing font: empty as well, without a second error line.
    Label* again = Label::create("Hi", "NoSuchFont.ttf", 20);
    // The size differs, 20 against 30, so the single report is for each font name and not for each
    // name and size.
    EXPECT_FALSE(again->font_ok());
    EXPECT_EQ(error_lines(w.h), before + 1);
    // Everything still works and stays empty.
    l->set_text("More text");
    l->set_wrap_width(100);
    l->set_outline({255, 255, 255, 255}, 5);
    // On a working label the outline would add 10 to both sides and the wrap would fix the width
    // at 100. An empty label keeps 0 by 0.
    EXPECT_EQ(l->content_size(), Size(0, 0));
    w.scene->add_child(l);
    w.h.step();
    w.h.screenshot();
    EXPECT_EQ(error_lines(w.h), before + 1);
}

TEST(Label, LaysOutAtOnceAndGrowsWithWrapping) {
    World w;
    Label* one = Label::create(kText, STAGE_SYSTEM_FONT, 38);
    ASSERT_TRUE(one->font_ok());
    // Read with no tick in between: the layout is done by the time create returns.
    const Size line = one->content_size();
    EXPECT_GT(line.w, 500);
    EXPECT_GT(line.h, 30);
    EXPECT_EQ(one->anchor(), Vec2(0.5f, 0.5f));

    // Narrower wrapping: the width is the wrapping width and the height grows.
    float last_h = line.h;
    // Each height must exceed the one before it, starting from the unwrapped line, so every step
    // down in width has to add at least one line.
    for (float wrap : {500.0f, 300.0f, 150.0f}) {
        SCOPED_TRACE(wrap);
        Label* l = Label::create(kText, STAGE_SYSTEM_FONT, 38);
        l->set_wrap_width(wrap);
        EXPECT_FLOAT_EQ(l->content_size().w, wrap);
        EXPECT_GT(l->content_size().h, last_h);
        last_h = l->content_size().h;
    }

    // More text in the same width: taller.
    Label* l = Label::create("short", STAGE_SYSTEM_FONT, 38);
    l->set_wrap_width(300);
    const float short_h = l->content_size().h;
    l->set_text(std::string(kText) + " " + kText);
    EXPECT_GT(l->content_size().h, short_h);

    // Explicit newlines break lines; a single word wider than the wrap still breaks.
    Label* nl = Label::create("a\nb\nc", STAGE_SYSTEM_FONT, 38);
    Label* a = Label::create("a", STAGE_SYSTEM_FONT, 38);
    // Three lines against one. The factor is 2.5 and not 3 because a block need not be an exact
    // multiple of a one-line label.
    EXPECT_GT(nl->content_size().h, 2.5f * a->content_size().h);
    Label* word = Label::create("Supercalifragilistic", STAGE_SYSTEM_FONT, 38);
    word->set_wrap_width(100);
    // There is no space to break at, so a height above two lines shows that the word itself was
    // split.
    EXPECT_GT(word->content_size().h, 2 * a->content_size().h);
}

TEST(Label, OutlineDimensionsAndBold) {
    World w;
    Label* plain = Label::create("Outline", STAGE_SYSTEM_FONT, 30);
    Label* outlined = Label::create("Outline", STAGE_SYSTEM_FONT, 30);
    outlined->set_outline({255, 255, 255, 255}, 5);
    // An outline of 5 adds 5 on the left and 5 on the right, 10 in all; the height grows the same
    // way.
    EXPECT_FLOAT_EQ(outlined->content_size().w, plain->content_size().w + 10);
    EXPECT_FLOAT_EQ(outlined->content_size().h, plain->content_size().h + 10);
    outlined->set_outline({255, 255, 255, 255}, 0);
    // A width of 0 takes the outline away again, border included.
    EXPECT_EQ(outlined->content_size(), plain->content_size());

    Label* bold = Label::create("Outline", STAGE_SYSTEM_FONT, 30);
    bold->set_bold(true);
    EXPECT_GT(bold->content_size().w, plain->content_size().w);

    Label* boxed = Label::create("Outline", STAGE_SYSTEM_FONT, 30);
    boxed->set_dimensions(400, 200);
    EXPECT_EQ(boxed->content_size(), Size(400, 200));
    // A height of 0 means that the text decides it, while the width stays fixed at 400.
    boxed->set_dimensions(400, 0);
    EXPECT_FLOAT_EQ(boxed->content_size().w, 400);
    EXPECT_FLOAT_EQ(boxed->content_size().h, plain->content_size().h);
    ASSERT_NE(boxed->texture(), nullptr);
    // The picture is as wide as the box, not as the text in it.
    EXPECT_EQ(boxed->texture()->width(), 400);
}

// The outline pass lies under the fill: a filled pixel shows the text colour, the rim the outline colour.
TEST(Label, OutlineDrawnUnderTheFill) {
    World w;
    Label* l = Label::create("I", STAGE_SYSTEM_FONT, 60);
    l->set_text_color({255, 0, 0, 255});
    l->set_outline({0, 0, 255, 255}, 4);
    ASSERT_NE(l->texture(), nullptr);
    const Texture* t = l->texture();
    const auto& px = t->pixels();
    int red = 0, blue = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Pixels that are not fully opaque are smoothed edges with mixed colours, so they are left
        // out of both counts.
        if (px[i + 3] < 250) continue;
        if (px[i] > 200 && px[i + 2] < 50) ++red;
        if (px[i + 2] > 200 && px[i] < 50) ++blue;
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
    // The middle column of the stroke is fill.
    const int mid = t->width() / 2, row = t->height() / 2;
    // The byte offset is (row * width + column) * 4, which lands on the red byte. An "I" has its
    // stroke in the middle, so outline colour here would mean that the rim had been drawn over the
    // fill.
    EXPECT_GT(px[(size_t(row) * t->width() + mid) * 4], 200);
}

TEST(Label, LettersAreSpritesAtTheirPlaces) {
    World w;
    Label* l = Label::create("Ab\xC2\xBA c\nde", STAGE_SYSTEM_FONT, 30);  // "º" is one letter; the newline is none
    w.scene->add_child(l);
    // Five on the first line, 'A', 'b', the two-byte sign, the space and 'c', then 'd' and 'e'.
    // The count goes by characters, not bytes, and includes the space.
    ASSERT_EQ(l->letter_count(), 7);
    EXPECT_EQ(l->letter(-1), nullptr);
    EXPECT_EQ(l->letter(7), nullptr);
    EXPECT_TRUE(l->children().empty());  // letters are made on demand

    Sprite* first = l->letter(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), l);
    // Asking for one letter makes the sprites for all seven.
    EXPECT_EQ(int(l->children().size()), 7);
    const Size box = l->content_size();
    for (int i = 0; i < 7; ++i) {
        const Vec2 p = l->letter(i)->position();
        EXPECT_TRUE(p.x >= 0 && p.x <= box.w && p.y >= 0 && p.y <= box.h) << i;
    }
    // First line left to right at one height; the second line lower.
    for (int i = 1; i < 5; ++i) {
        EXPECT_GT(l->letter(i)->position().x, l->letter(i - 1)->position().x) << i;
        EXPECT_FLOAT_EQ(l->letter(i)->position().y, first->position().y) << i;
    }
    // Positions have y running up, so the lower line has the smaller y. Index 5 is 'd', the first
    // letter after the newline, which also puts it back to the left of 'c'.
    EXPECT_LT(l->letter(5)->position().y, first->position().y);
    EXPECT_LT(l->letter(5)->position().x, l->letter(4)->position().x);
    EXPECT_GT(l->letter(0)->content_size().w, 0);

    // Letters move and fade on their own; new text gives new letters.
    l->letter(1)->set_opacity(0);
    // The old sprites are replaced here, so pointers taken earlier, such as first, no longer stand
    // for a letter of this label.
    l->set_text("xyz");
    EXPECT_EQ(l->letter_count(), 3);
    EXPECT_EQ(int(l->children().size()), 3);
    // Letter 1 was faded to 0 before the change; 255 shows that its sprite was not carried over.
    EXPECT_EQ(l->letter(1)->opacity(), 255);
    w.h.step();
    w.h.screenshot();
}

// Drawn letters replace the block: hiding every letter leaves nothing on screen.
TEST(Label, DrawsLettersInsteadOfTheBlockOnceAskedFor) {
    World w;
    Label* l = Label::create("HHHH", STAGE_SYSTEM_FONT, 60);
    l->set_position({512, 384});
    w.scene->add_child(l);
    w.h.step();
    // Counts the bright pixels inside the label's box. The label sits at the centre of the 1024 by
    // 768 view, so the box covers the same rows whether y is counted from the top or from the
    // bottom.
    auto covered = [&] {
        const auto shot = w.h.screenshot();
        int lit = 0;
        const Size s = l->content_size();
        for (int y = int(384 - s.h / 2); y < int(384 + s.h / 2); ++y)
            for (int x = int(512 - s.w / 2); x < int(512 + s.w / 2); ++x)
                if (shot.pixel(x, y).r > 128) ++lit;
        return lit;
    };
    const int block = covered();
    EXPECT_GT(block, 100);
    // The first call to letter switches the label from one block to separate sprites. Were the
    // block still drawn as well, the count would not drop to 0.
    for (int i = 0; i < l->letter_count(); ++i) l->letter(i)->set_visible(false);
    EXPECT_EQ(covered(), 0);
    for (int i = 0; i < l->letter_count(); ++i) l->letter(i)->set_visible(true);
    // Letters drawn one by one may differ from the block at their edges, so the two counts need to
    // agree only to within a fifth.
    EXPECT_NEAR(covered(), block, block / 5);
}

TEST(Label, BitmapFontLaysOutFromItsDescription) {
    World w;
    Label* l = Label::create_bitmap("fonts/good.fnt", "AB A", HAlign::left, 0, {0, 0});
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->font_ok());
    // The width is the sum of the advances for 'A', 'B', the space and 'A', 44 in all; the height
    // is the lineHeight of 24.
    EXPECT_EQ(l->content_size(), Size(12 + 14 + 6 + 12, 24));
    ASSERT_EQ(l->letter_count(), 4);
    Sprite* a = l->letter(0);
    Sprite* b = l->letter(1);
    EXPECT_EQ(a->content_size(), Size(10, 20));
    EXPECT_EQ(b->content_size(), Size(12, 20));
    EXPECT_EQ(b->texture_rect(), Rect(10, 0, 12, 20));
    // 'A' at pen 0 + xoffset 1, 2 below the line top: centre (6, 24 - 2 - 10).
    EXPECT_EQ(a->position(), Vec2(6, 12));
    // 'B' starts at pen 12 with no offset, and half its width of 12 puts the centre at 18. Its y
    // is the same 24 - 2 - 10.
    EXPECT_EQ(b->position(), Vec2(12 + 6, 12));
    // The pen stands at 12 + 14 + 6 = 32, then offset 1 and half of 10 give 38. The space keeps
    // its index, so the second 'A' is letter 3.
    EXPECT_EQ(l->letter(3)->position(), Vec2(32 + 6, 12));

    // Wrapping at the maximum width, lines centred.
    Label* two = Label::create_bitmap("fonts/good.fnt", "AB A", HAlign::centre, 30, {0, 0});
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two->content_size().h, 48);
    EXPECT_FLOAT_EQ(two->letter(3)->position().y, 12);
    // In a block 48 high the top line's glyph centre is 48 - 2 - 10 = 36; the line below sits 24
    // lower, at 12.
    EXPECT_FLOAT_EQ(two->letter(0)->position().y, 36);
}

TEST(Label, UnusableBitmapFontsGiveNull) {
    World w;
    for (const char* f : {"fonts/missing.fnt", "fonts/no_common.fnt", "fonts/no_page.fnt", "fonts/garbage.fnt",
                          "fonts/nan_height.fnt", "fonts/huge_height.fnt", "fonts/negative_width.fnt",
                          "fonts/huge_box.fnt", "fonts/huge_advance.fnt", "fonts/nan_place.fnt"}) {
        SCOPED_TRACE(f);
        const int before = error_lines(w.h);
        // Null, unlike a missing font given to create, which yields an empty label. The text
        // includes 'B' because four of the damaged files break that glyph's entry.
        EXPECT_EQ(Label::create_bitmap(f, "AB", HAlign::left, 0, {0, 0}), nullptr);
        // At least one line and not exactly one: a file may be reported more than once.
        EXPECT_GE(error_lines(w.h), before + 1);
    }
}

TEST(Label, TextBlockTooLargeToDrawIsSkippedWithOneErrorLine) {
    World w;
    const int before = error_lines(w.h);
    // 64 letters advancing 16384 each make a block 1048576 wide and 16384 high, which at four
    // bytes a pixel would be 64 GiB.
    Label* l = Label::create_bitmap("fonts/vast.fnt", std::string(64, 'A'), HAlign::left, 0, {0, 0});
    ASSERT_NE(l, nullptr);
    // Layout is arithmetic on the advances, so the size is still reported in full. Only the
    // picture is refused.
    EXPECT_EQ(l->content_size(), Size(64 * 16384, 16384));
    EXPECT_EQ(l->texture(), nullptr);
    // Counted from before the label was made, so creating it, measuring it and asking for its
    // texture may log one error between them.
    EXPECT_EQ(error_lines(w.h), before + 1);
    EXPECT_EQ(l->letter_count(), 64);
}

}  // namespace
