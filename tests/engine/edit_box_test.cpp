// Edit box: code-point limits, focus rules and text input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/touch.h"
#include "render/image.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "engine_fixtures.h"
#include "testing/harness.h"
#include "ui/edit_box.h"
#include "ui/label.h"
#include "ui/utf8.h"

namespace {
using namespace stage;

const std::string& picture_dir() {
    // The static local makes the folder on first use, and every later World in this program shares
    // it.
    static const std::string dir = test::picture_dir("edit_box_test", {{"box.png", 40, 30, {255, 255, 255, 255}}});
    return dir;
}

// The layer's listener is switched on because the focus test hooks into it through on_layer_began.
struct World : test::SceneWorld {
    World() : SceneWorld({.assets = picture_dir(), .layer_listener = true}) {}
};

TEST(Utf8, CountsAndCutsByCodePoint) {
    struct Case {
        std::string text;
        int length;
        int cut;
        std::string prefix;
    };
    // "h\xC3\xA9llo" has six bytes but five code points, so a cut of 2 keeps three bytes.
    // Malformed bytes still count, so length, prefix and split agree on any of these rows.
    const Case cases[] = {
        {"", 0, 3, ""},
        {"abc", 3, 2, "ab"},
        {"h\xC3\xA9llo", 5, 2, "h\xC3\xA9"},               // é is two bytes
        {"\xE2\x80\x9Cq\xE2\x80\x9D", 3, 1, "\xE2\x80\x9C"},  // curly quotes, three bytes each
        {"\xF0\x9F\x98\x80!", 2, 1, "\xF0\x9F\x98\x80"},      // four-byte emoji
        {"\xE2\x80", 1, 1, "\xE2\x80"},                        // truncated sequence counts once
        {"\x80\x80", 2, 1, "\x80"},                            // stray continuation bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8::length(c.text), c.length);
        EXPECT_EQ(utf8::prefix(c.text, c.cut), c.prefix);
        EXPECT_EQ(int(utf8::split(c.text).size()), c.length);
    }
    // The last code point here is two bytes long, and both must go, or a broken sequence would be
    // left behind.
    EXPECT_EQ(utf8::drop_last("a\xC3\xA9"), "a");
    EXPECT_EQ(utf8::drop_last(""), "");
}

TEST(EditBox, MaximumLengthCountsCodePoints) {
    struct Case {
        const char* name;
        int max;
        std::string set, typed, expected;
    };
    // A maximum of 0 means no limit. When adding rows, remember that a hex escape swallows any hex
    // digits that follow it, so text starting with a to f or a digit needs a separate string
    // literal.
    const Case cases[] = {
        {"unlimited", 0, "", "h\xC3\xA9llo w\xC3\xB6rld", "h\xC3\xA9llo w\xC3\xB6rld"},
        {"typing stops at the limit", 5, "", "h\xC3\xA9llo w\xC3\xB6rld", "h\xC3\xA9llo"},
        {"set_text truncates", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"full box ignores input", 2, "ab", "c", "ab"},
        {"emoji fill the last place", 3, "ab", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80"},
        {"newlines count", 4, "a", "\n\nbc", "a\n\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto* box = EditBox::create(400, 300, "box.png");
        // The limit is set before the text, so set_text() itself has to cut. The next test takes
        // the other order.
        box->set_max_length(c.max);
        box->set_text(c.set);
        box->set_position({512, 384});
        w.layer->add_child(box);
        box->set_focused(true);
        w.h.step();
        if (!c.typed.empty()) w.h.type(c.typed);
        w.h.step();
        EXPECT_EQ(box->text(), c.expected);
    }
}

// The text is four code points of 1, 2, 3 and 4 bytes. A limit of 3 drops the emoji at once,
// without waiting for the next edit.
TEST(EditBox, LoweringTheLimitTruncatesAndBackspaceRemovesACodePoint) {
    World w;
    auto* box = EditBox::create(100, 100, "box.png");
    box->set_text("a\xC3\xA9\xE2\x80\x9C\xF0\x9F\x98\x80");
    box->set_max_length(3);
    EXPECT_EQ(box->text(), "a\xC3\xA9\xE2\x80\x9C");
    box->text_backspace();
    EXPECT_EQ(box->text(), "a\xC3\xA9");
    box->text_backspace();
    box->text_backspace();
    // Only two code points were left before these three calls, so the last one meets an empty text
    // and must do nothing.
    box->text_backspace();
    EXPECT_EQ(box->text(), "");
}

// Focus is decided by where a touch begins: (400, 300) lies inside the box and (100, 100) outside
// it. Text typed while nothing has focus is dropped and not queued, which is why "lost" and "x"
// never show up later.
TEST(EditBox, FocusFollowsWhereTouchesBegin) {
    World w;
    auto* box = EditBox::create(400, 300, "box.png");  // world 312..712 x 234..534
    box->set_position({512, 384});
    box->set_font(STAGE_SYSTEM_FONT, 20);
    w.layer->add_child(box);
    w.h.step();
    EXPECT_EQ(box->content_size(), Size(400, 300));
    EXPECT_FALSE(box->focused());

    w.h.type("lost");  // nobody is focused
    w.h.step();
    EXPECT_EQ(box->text(), "");

    w.h.tap({400, 300});
    EXPECT_TRUE(box->focused());
    w.h.type("hi");
    w.h.step();
    EXPECT_EQ(box->text(), "hi");

    w.h.tap({100, 100});  // elsewhere: unfocused before the layer's handler runs
    EXPECT_FALSE(box->focused());
    w.h.type("x");
    w.h.step();
    EXPECT_EQ(box->text(), "hi");

    // A handler of the touch that unfocused it may focus it again.
    w.on_layer_began = [box] { box->set_focused(true); };
    w.h.tap({100, 100});
    EXPECT_TRUE(box->focused());
    // The box lost focus and got it back within one tap, because unfocusing comes before the
    // layer's handler. In the opposite order the handler's choice would be undone.
    w.h.type("!");
    w.h.step();
    EXPECT_EQ(box->text(), "hi!");
}

TEST(EditBox, HiddenBoxTakesNoTouchAndRemovalDropsFocus) {
    World w;
    auto* box = EditBox::create(400, 300, "box.png");
    box->set_position({512, 384});
    w.layer->add_child(box);
    // Visibility alone is tested here: the same tap at the centre of the box focuses it once it is
    // visible again.
    box->set_visible(false);
    w.h.step();
    w.h.tap({512, 384});
    EXPECT_FALSE(box->focused());

    box->set_visible(true);
    w.h.tap({512, 384});
    ASSERT_TRUE(box->focused());
    box->remove_from_parent();
    w.h.step();
    // Focus must not keep pointing at a box that has left the scene, or the typing below would go
    // to it. The box may be gone after the step, so the test does not use it again.
    EXPECT_EQ(text_focus(), nullptr);
    w.h.type("safe");
    w.h.step();
}

// Dark pixels (text, caret) inside a world rectangle of a screenshot.
int dark_pixels(const Image& shot, int x0, int y0, int x1, int y1) {
    // The rectangle includes x0 and y0 but not x1 and y1, and y grows upwards. Only clearly dark
    // pixels count, so faint glyph edges are left out.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (shot.pixel(x, y).r < 100) ++n;
    return n;
}

// A 200 x 300 white box standing at world 412..612 x 234..534, black text.
TEST(EditBox, TextIsDrawnWrappedFromTheTopLeftInsideTheInset) {
    World w;
    auto* box = EditBox::create(200, 300, "box.png");
    box->set_font(STAGE_SYSTEM_FONT, 20);
    box->set_text_color({0, 0, 0, 255});
    box->set_text("one two three four five six seven eight nine ten");
    box->set_position({512, 384});
    w.layer->add_child(box);
    w.h.step();
    // The inset is 10 on each side. The strips checked for emptiness are 412..422 on the left,
    // 602..612 on the right and 524..534 at the top. A dark pixel on the right would mean a line
    // that did not wrap.
    const Image shot = w.h.screenshot();
    EXPECT_EQ(shot.pixel(420, 240).r, 255);                  // background, stretched over the box
    EXPECT_EQ(dark_pixels(shot, 412, 234, 422, 534), 0);      // left inset
    EXPECT_EQ(dark_pixels(shot, 412, 524, 612, 534), 0);      // top inset
    EXPECT_EQ(dark_pixels(shot, 602, 234, 612, 534), 0);      // right inset: wrapped
    EXPECT_GT(dark_pixels(shot, 422, 494, 602, 524), 50);     // first line at the top
    EXPECT_GT(dark_pixels(shot, 422, 400, 602, 494), 50);     // more lines below it
    EXPECT_EQ(dark_pixels(shot, 422, 244, 602, 300), 0);      // the bottom stays empty
}

TEST(EditBox, CaretOnlyWhileFocused) {
    World w;
    auto* box = EditBox::create(200, 300, "box.png");
    box->set_font(STAGE_SYSTEM_FONT, 20);
    box->set_text_color({0, 0, 0, 255});
    box->set_position({512, 384});
    w.layer->add_child(box);
    w.h.step();
    // The box has no text, so any dark pixel found in this test belongs to the caret.
    EXPECT_EQ(dark_pixels(w.h.screenshot(), 412, 234, 612, 534), 0);
    box->set_focused(true);
    // There is no step between focusing and the screenshot, so the caret has to show at once. It
    // stands where the first character would go, at the top left.
    const int caret = dark_pixels(w.h.screenshot(), 412, 494, 440, 524);
    EXPECT_GT(caret, 10);
    EXPECT_EQ(dark_pixels(w.h.screenshot(), 440, 234, 612, 534), 0);
}

// A missing picture or font costs only the drawing: create() still returns a box, and editing
// works as usual.
TEST(EditBox, MissingBackgroundOrFontIsHarmless) {
    World w;
    auto* box = EditBox::create(200, 300, "no_such_box.png");
    ASSERT_NE(box, nullptr);
    box->set_font("NoSuchFont.ttf", 20);
    box->set_text("still kept");
    box->set_position({512, 384});
    // Focus is given before the box joins the layer, and it must still be in place when the typing
    // arrives.
    box->set_focused(true);
    w.layer->add_child(box);
    w.h.type("!");
    w.h.step();
    EXPECT_EQ(box->text(), "still kept!");
    // The picture is not checked. The call makes the box draw without its background or font,
    // which has to finish normally.
    w.h.screenshot();
}

}  // namespace
