// The colouring book, opened from the play room's ninth picture and painted by touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "playroom/ColorBook_Minigame.h"
#include "playroom/Instrument_Viwe.h"
#include "render/image.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;
using Book = ColorBook_Minigame;

namespace {

constexpr Vec2 kToolPos[5] = {{55.5f, 607.5f}, {58.5f, 496}, {57, 383.5f}, {57, 271}, {46, 159.5f}};
constexpr Vec2 kBackButton{51, 712.5f};

class ColorBookTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    void open() {
        h.open_minigame(9);
        book = h.screen<Book>();
        ASSERT_NE(book, nullptr);
        h.advance(0.5);  // the pencil colours have rolled into view
    }

    void tool(int k) {
        h.tap(kToolPos[k - 1]);
        h.advance(0.4);
        ASSERT_EQ(book->ToolNo, k);
    }
    void size(int k) {
        const Vec2 at = book->SizeButtons[std::size_t(k - 1)]->position();
        h.tap(at);
        ASSERT_EQ(book->SizeNo, k);
    }

    // One stroke: down at `from`, then one move per point, then up where the last move went.
    void stroke(Vec2 from, const std::vector<Vec2>& moves) {
        const int f = h.touch_down(from);
        h.step();
        for (Vec2 p : moves) {
            h.touch_move(f, p);
            h.step();
        }
        h.touch_up(f, moves.empty() ? from : moves.back());
        h.step();
    }

    uint8_t alpha(Vec2 p) { return book->Canvas->pixel(int(p.x), int(p.y)).a; }
    int paintedPixels() {
        int n = 0;
        for (int y = 0; y < book->Canvas->height(); ++y)
            for (int x = 0; x < book->Canvas->width(); ++x) n += book->Canvas->pixel(x, y).a > 0;
        return n;
    }
    // Canvas pixels whose colour or alpha is not the blank canvas's (0, 0, 0, 0).
    int changedPixels() {
        int n = 0;
        for (int y = 0; y < book->Canvas->height(); ++y)
            for (int x = 0; x < book->Canvas->width(); ++x) {
                const Rgba8 c = book->Canvas->pixel(x, y);
                n += c.r != 0 || c.g != 0 || c.b != 0 || c.a != 0;
            }
        return n;
    }
    Node* sticker(int tag) { return book->child_by_tag(tag); }
    // Play rooms built so far (each writes the boy's clips to the log once).
    int roomsBuilt() {
        int n = 0;
        for (const auto& line : h.logs()) n += line.text == "Animations of the skeleton:";
        return n;
    }

    GameHarness h;
    Book* book = nullptr;
};

// --- strokes -----------------------------------------------------------------------------------------

struct StrokeCase {
    const char* name;
    int tool;
    Vec2 from;
    std::vector<Vec2> moves;
    std::vector<Vec2> painted;  // canvas pixels that take paint
    std::vector<Vec2> clean;    // canvas pixels that stay transparent
    bool nothing = false;       // the canvas stays as blank as it was: no pixel changes, colour or alpha
};
std::ostream& operator<<(std::ostream& os, const StrokeCase& c) { return os << c.name; }

class ColorBookStrokes : public ColorBookTest, public ::testing::WithParamInterface<StrokeCase> {};

// Size 1 stamps are 10 wide: a stamp at x paints the pixels whose centres lie within 5 of it.
const StrokeCase kStrokes[] = {
    {"a pencil tap leaves no mark", Book::kPencil, {400, 300}, {}, {}, {}, true},
    {"a pencil move of length 0 draws nothing", Book::kPencil, {400, 300}, {{400, 300}}, {}, {}, true},
    {"a pencil move of length 1 stamps both ends", Book::kPencil, {400, 300}, {{401, 300}},
     {{396, 300}, {405, 300}}, {{394, 300}, {407, 300}}},
    // 11 stamps from 410.75 back to 400.75, the last 0.5 short of the previous point 400.25.
    {"a pencil move of 10.5 stops half a unit short", Book::kPencil, {400.25f, 300}, {{410.75f, 300}},
     {{396, 300}, {415, 300}, {405, 296}}, {{395, 300}, {416, 300}, {405, 310}}},
    {"a pencil line across the right edge stops at it and goes on inside", Book::kPencil, {800, 400},
     {{880, 400}, {880, 450}, {800, 450}},
     {{820, 400}, {830, 400}, {820, 450}}, {{833, 400}, {850, 400}, {850, 450}, {880, 425}}},
    {"a brush tap between the rectangles stamps", Book::kBrush, {220, 300}, {}, {{220, 300}}, {}},
    {"a brush drag stamps only inside the inner rectangle", Book::kBrush, {400, 300},
     {{220, 400}, {400, 400}},
     {{400, 300}, {400, 400}}, {{220, 400}}},
    {"the brush skips a drag point outside the canvas", Book::kBrush, {400, 300}, {{400, 640}},
     {{400, 300}}, {{400, 640}}},
    {"an eraser stroke on a blank canvas changes nothing", Book::kEraser, {400, 300}, {{500, 300}}, {}, {}, true},
};

TEST_P(ColorBookStrokes, DrawStampsWhereThePageAllows) {
    const StrokeCase& c = GetParam();
    if (c.tool != Book::kPencil) tool(c.tool);
    stroke(c.from, c.moves);
    if (c.nothing) {
        EXPECT_EQ(changedPixels(), 0);
    }
    for (Vec2 p : c.painted) EXPECT_GT(alpha(p), 0) << "paint at " << p.x << "," << p.y;
    for (Vec2 p : c.clean) EXPECT_EQ(alpha(p), 0) << "no paint at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Table, ColorBookStrokes, ::testing::ValuesIn(kStrokes));

TEST_F(ColorBookTest, PencilAndBrushPaintInTheChosenColourAndSize) {
    stroke({300, 300}, {{340, 300}});
    const Rgba8 red = book->Canvas->pixel(320, 300);
    EXPECT_EQ(red.a, 255);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    // Size 4 is the widest pencil.
    size(4);
    stroke({300, 500}, {{340, 500}});
    EXPECT_GT(alpha({320, 517}), 0);
    EXPECT_EQ(alpha({320, 308}), 0) << "size 1 is narrow";
    // At size 4 the brush stamp has half its picture's size.
    tool(Book::kBrush);
    const Size stamp = Sprite::create("Draw_brush_use1.png")->content_size();
    stroke({600, 300}, {});
    EXPECT_GT(alpha({600, 300}), 0);
    const Rgba8 brushRed = book->Canvas->pixel(600, 300);
    EXPECT_GT(brushRed.r, 200) << "the brush's first colour, red";
    EXPECT_LT(brushRed.g, 40);
    EXPECT_LT(brushRed.b, 40);
    EXPECT_EQ(alpha({600 + stamp.w * 0.25f + 3, 300}), 0);
    EXPECT_EQ(alpha({600, 300 + stamp.h * 0.25f + 3}), 0);
}

TEST_F(ColorBookTest, TheEraserClearsThePaintAndLeavesTheOutline) {
    // A line of this visit's page on row 381 (the page stands at (514, 381.5), 600 x 450), and a clear spot of
    // the page on the same row near it.
    const auto page = load_image((std::filesystem::path(STAGE_TEST_ASSETS) /
                                  ("outline" + std::to_string(book->PageNo) + ".png")).string());
    ASSERT_TRUE(page.has_value());
    auto pageAlpha = [&](int x, int dy) { return page->pixel(x - 214, 224 + dy).a; };
    auto solid = [&](int x) {
        for (int dy = -1; dy <= 2; ++dy)
            if (pageAlpha(x, dy) != 255) return false;
        return true;
    };
    auto clear = [&](int x) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 3; ++dy)
                if (pageAlpha(x + dx, dy) != 0) return false;
        return true;
    };
    int outlineX = -1, clearX = -1;
    for (int x = 260; x < 760 && (outlineX < 0 || clearX < 0); ++x) {
        if (outlineX < 0 && solid(x)) outlineX = x;
        if (outlineX >= 0 && clearX < 0 && x > outlineX + 4 && x < outlineX + 40 && clear(x)) clearX = x;
    }
    ASSERT_GE(outlineX, 0) << "page " << book->PageNo << " has a line on row 381";
    ASSERT_GE(clearX, 0) << "page " << book->PageNo << " has a clear spot beside it";
    const float from = float(outlineX - 40), to = float(outlineX + 50);
    // Paint a wide band across the page's middle, through that line.
    size(4);
    for (float y = 320; y <= 400; y += 10) stroke({from, y}, {{to, y}});
    ASSERT_EQ(alpha({float(clearX), 380}), 255);
    const Image before = h.screenshot();
    tool(Book::kEraser);
    stroke({from, 380}, {{to, 380}});
    EXPECT_EQ(alpha({float(clearX), 380}), 0) << "the eraser clears where it passes";
    EXPECT_EQ(alpha({float(clearX), 330}), 255) << "and nowhere else";
    // The outline lies over the canvas: the screen keeps it where the eraser went.
    const Image after = h.screenshot();
    EXPECT_EQ(after.pixel(outlineX, 381).r, before.pixel(outlineX, 381).r);
    EXPECT_EQ(after.pixel(outlineX, 381).g, before.pixel(outlineX, 381).g);
    // And the blank page shows through where the paint was.
    const Rgba8 blank = after.pixel(clearX, 381);
    EXPECT_GT(blank.r, 240);
    EXPECT_GT(blank.g, 240);
    EXPECT_GT(blank.b, 240);
}

// --- stickers ----------------------------------------------------------------------------------------

TEST_F(ColorBookTest, StickersArePickedTopmostFirstAndErasedTheSameWay) {
    tool(Book::kSticker);
    h.tap({400, 400});  // 500 at z 1
    h.tap({700, 400});  // 501 at z 2, away from the others
    ASSERT_NE(sticker(500), nullptr);
    ASSERT_NE(sticker(501), nullptr);
    EXPECT_EQ(sticker(500)->z(), 1);
    EXPECT_EQ(sticker(501)->z(), 2);
    EXPECT_EQ(book->SelectedTag, 0);
    // Raising 500 leaves the counter at its depth; the next sticker shares it.
    h.tap({400, 400});
    EXPECT_EQ(sticker(500)->z(), 4);
    EXPECT_EQ(book->StickerZ, 4);
    h.tap({420, 400});  // still on 500: raised again to z 5, and it moves to where the tap ended
    EXPECT_EQ(sticker(500)->z(), 5);
    EXPECT_EQ(sticker(500)->position(), Vec2(420, 400));
    h.tap({330, 400});  // on no sticker: 502 at z 5
    ASSERT_NE(sticker(502), nullptr);
    EXPECT_EQ(sticker(502)->z(), 5);
    EXPECT_EQ(book->StickerTag, 503);
    h.advance(0.3);
    // Where 500 and 502 overlap, the higher tag of the shared depth is on top.
    const Vec2 overlap{375, 400};
    ASSERT_TRUE(sticker(500)->bounds().contains(overlap));
    ASSERT_TRUE(sticker(502)->bounds().contains(overlap));
    const int f = h.touch_down(overlap);
    h.step();
    EXPECT_EQ(book->SelectedTag, 502);
    EXPECT_EQ(sticker(502)->z(), 7);
    h.touch_up(f, overlap);
    h.step();
    h.advance(0.3);
    EXPECT_FLOAT_EQ(sticker(502)->scale(), 1);
    // The eraser takes the topmost: 502, then 500; each stays a hidden child, parked.
    tool(Book::kEraser);
    h.audio().clear_events();
    h.tap(overlap);
    EXPECT_FALSE(sticker(502)->visible());
    EXPECT_EQ(sticker(502)->position(), Book::kErasedPos);
    EXPECT_TRUE(sticker(500)->visible());
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    h.tap(overlap);
    EXPECT_FALSE(sticker(500)->visible());
    EXPECT_EQ(book->StickerZ, 7) << "erasing leaves the counters";
    EXPECT_EQ(book->StickerTag, 503);
    h.tap(overlap);
    EXPECT_EQ(h.effect_count("tap.mp3"), 2) << "nothing left to erase there";
}

TEST_F(ColorBookTest, AStickerStaysOnTheCanvas) {
    tool(Book::kSticker);
    h.tap({150, 400});  // left of the canvas rectangle, on no button
    EXPECT_EQ(book->StickerTag, 500) << "nothing placed off the canvas";
    // A sticker dragged out stops at the last point inside and drops there.
    const int f = h.touch_down({700, 400});
    h.step();
    ASSERT_EQ(book->SelectedTag, 500);
    h.advance(0.3);
    EXPECT_FLOAT_EQ(sticker(500)->scale(), 1) << "a new sticker keeps scale 1";
    h.touch_move(f, {800, 420});
    h.step();
    h.touch_move(f, {900, 440});
    h.step();
    EXPECT_EQ(sticker(500)->position(), Vec2(800, 420));
    h.touch_up(f, {950, 460});
    h.step();
    EXPECT_EQ(sticker(500)->position(), Vec2(800, 420));
    EXPECT_EQ(book->SelectedTag, 0);
}

TEST_F(ColorBookTest, AStickerHeldOntoAToolButtonIsLetGo) {
    tool(Book::kSticker);
    h.tap({400, 400});
    // Pick the sticker up and let go on the pencil's button.
    const int f = h.touch_down({400, 400});
    h.step();
    ASSERT_EQ(book->SelectedTag, 500);
    h.touch_move(f, kToolPos[0]);
    h.step();
    h.touch_up(f, kToolPos[0]);
    h.step();
    EXPECT_EQ(book->ToolNo, Book::kPencil);
    EXPECT_EQ(book->SelectedTag, 0) << "no sticker stays in hand";
    h.advance(0.3);
    EXPECT_FLOAT_EQ(sticker(500)->scale(), 1);
    // With the eraser parking it, a later drag must not pull it back.
    tool(Book::kEraser);
    h.tap({400, 400});
    ASSERT_FALSE(sticker(500)->visible());
    tool(Book::kSticker);
    h.tap({600, 300});
    ASSERT_NE(sticker(501), nullptr) << "the next tap places a sticker";
    EXPECT_EQ(sticker(501)->position(), Vec2(600, 300));
    stroke({300, 300}, {{320, 320}});
    EXPECT_FALSE(sticker(500)->visible());
    EXPECT_EQ(sticker(500)->position(), Book::kErasedPos);
    // The same on clear.
    const int g = h.touch_down({600, 300});
    h.step();
    ASSERT_EQ(book->SelectedTag, 501);
    h.touch_up(g, kToolPos[4]);
    h.step();
    EXPECT_EQ(book->SelectedTag, 0);
    EXPECT_EQ(book->ToolNo, Book::kPencil);
}

TEST_F(ColorBookTest, ACancelledStickerDragLetsTheStickerGoWhereItIs) {
    tool(Book::kSticker);
    const int f = h.touch_down({400, 400});
    h.step();
    h.touch_move(f, {450, 420});
    h.step();
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(book->SelectedTag, 0);
    EXPECT_EQ(sticker(500)->position(), Vec2(450, 420));
    EXPECT_EQ(book->StickerTag, 501) << "a cancel places nothing";
    h.advance(0.3);
    EXPECT_FLOAT_EQ(sticker(500)->scale(), 1);
}

// --- buttons and lists -------------------------------------------------------------------------------

TEST_F(ColorBookTest, ClearWipesTheCanvasAndTheStickersAndTakesThePencil) {
    stroke({300, 300}, {{400, 300}});
    tool(Book::kSticker);
    h.tap({500, 400});
    h.tap({600, 400});
    tool(Book::kEraser);
    h.tap({600, 400});
    ASSERT_GT(paintedPixels(), 0);
    h.audio().clear_events();
    h.tap(kToolPos[4]);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_EQ(paintedPixels(), 0);
    EXPECT_EQ(sticker(500), nullptr);
    EXPECT_EQ(sticker(501), nullptr) << "erased stickers go too";
    EXPECT_EQ(book->ToolNo, Book::kPencil);
    EXPECT_EQ(book->PressedNo, Book::kPencil);
    EXPECT_TRUE(book->ToolButtons[0]->is_busy()) << "the pencil pulses";
    EXPECT_FALSE(book->ToolButtons[2]->is_busy());
    EXPECT_FLOAT_EQ(book->ToolButtons[2]->scale(), 1);
    EXPECT_EQ(book->StickerTag, 500);
    EXPECT_EQ(book->StickerZ, 1);
    tool(Book::kSticker);
    h.tap({500, 400});
    ASSERT_NE(sticker(500), nullptr);
    EXPECT_EQ(sticker(500)->z(), 1);
}

TEST_F(ColorBookTest, TheSizeRowLeavesWithTheStickerToolAndComesBack) {
    const auto rowY = [&] { return book->SizeButtons[0]->position().y; };
    EXPECT_EQ(rowY(), 737);
    tool(Book::kSticker);
    for (Sprite* b : book->SizeButtons) EXPECT_EQ(b->position().y, 1237);
    tool(Book::kBrush);
    EXPECT_EQ(rowY(), 737);
    tool(Book::kSticker);
    h.tap(kToolPos[4]);
    for (Sprite* b : book->SizeButtons) EXPECT_EQ(b->position().y, 737);
    // A tap on the active tool's button does nothing, not even a sound.
    h.audio().clear_events();
    h.tap(kToolPos[0]);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    // Sizes: one mark at a time.
    size(3);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(book->SizeMarks[std::size_t(k - 1)]->visible(), k == 3);
}

// The world point of the list item of `tag`, once its list has come and rolled to its top.
Vec2 itemPoint(stage::ListView* list, int tag) {
    for (Node* item : list->items())
        if (item->tag() == tag) return item->to_world({item->content_size().w / 2 - 10, item->content_size().h / 2});
    ADD_FAILURE() << "no item " << tag;
    return {};
}

TEST_F(ColorBookTest, ListItemsChooseByTheirTags) {
    struct Row {
        int tool, tag;
        int Book::*choice;
        int value;
    };
    const Row rows[] = {
        {Book::kPencil, 103, &Book::PencilColorNo, 3},
        {Book::kBrush, 202, &Book::BrushNo, 2},
        {Book::kBrush, 404, &Book::BrushColorNo, 4},
        {Book::kSticker, 305, &Book::StickerNo, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        if (book->ToolNo != r.tool) tool(r.tool);
        stage::ListView* list = r.tag < 200   ? book->PencilColorList
                                : r.tag < 300 ? book->BrushList
                                : r.tag < 400 ? book->StickerList
                                              : book->BrushColorList;
        h.audio().clear_events();
        const int before = paintedPixels();
        h.tap(itemPoint(list, r.tag));
        EXPECT_EQ(book->*r.choice, r.value);
        EXPECT_EQ(h.effect_count("tap.mp3"), 1);
        EXPECT_EQ(paintedPixels(), before) << "a choice draws nothing";
        EXPECT_EQ(book->StickerTag, 500) << "nor places a sticker";
    }
    // A drag on a list scrolls it and chooses nothing.
    tool(Book::kPencil);
    const Vec2 from = itemPoint(book->PencilColorList, 102);
    h.drag(from, from + Vec2(0, 120), 0.3);
    EXPECT_EQ(book->PencilColorNo, 3);
    // The chosen colours paint: the pencil's blue, and the brush's orange (255, 127, 0).
    stroke({300, 300}, {{340, 300}});
    const Rgba8 blue = book->Canvas->pixel(320, 300);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 40);
    tool(Book::kBrush);
    stroke({600, 300}, {});
    const Rgba8 orange = book->Canvas->pixel(600, 300);
    EXPECT_GT(orange.r, 200);
    EXPECT_NEAR(orange.g, orange.r / 2, 12);
    EXPECT_LT(orange.b, 40);
}

TEST_F(ColorBookTest, EachVisitShowsOneOfTenPagesAtRandom) {
    for (uint32_t draw : {0u, 6u, 19u}) {
        SCOPED_TRACE(draw);
        h.tap(kBackButton);
        h.advance(0.3);
        ASSERT_NE(h.screen<Instrument_Viwe>(), nullptr);
        h.random().push_for("page", {draw});
        open();
        const int page = int(draw % 10) + 1;
        EXPECT_EQ(book->PageNo, page);
        EXPECT_EQ(book->OutlinePage->texture(), textures().get("outline" + std::to_string(page) + ".png"));
        EXPECT_EQ(paintedPixels(), 0) << "nothing of an earlier visit";
    }
}

// --- leaving -----------------------------------------------------------------------------------------

TEST_F(ColorBookTest, BackKeyFadesToANewPlayRoom) {
    tool(Book::kSticker);
    const int f = h.touch_down({400, 400});  // a sticker in hand
    h.step();
    ExpectBackLeavesForThePlayRoom(h);
    h.touch_up(f);
    h.step();
}

TEST_F(ColorBookTest, APlayThroughByTouches) {
    // A pencil line, a brush stamp, an eraser line, two stickers, clear, then back.
    stroke({300, 300}, {{360, 300}, {420, 340}});
    ASSERT_GT(alpha({360, 300}), 0);
    tool(Book::kBrush);
    stroke({500, 450}, {});
    ASSERT_GT(alpha({500, 450}), 0);
    tool(Book::kEraser);
    stroke({280, 300}, {{380, 300}});
    EXPECT_EQ(alpha({340, 300}), 0);
    tool(Book::kSticker);
    h.tap({600, 300});
    h.tap({700, 500});
    EXPECT_NE(sticker(500), nullptr);
    EXPECT_NE(sticker(501), nullptr);
    h.tap(kToolPos[4]);
    EXPECT_EQ(paintedPixels(), 0);
    EXPECT_EQ(sticker(500), nullptr);
    const int rooms = roomsBuilt();
    h.audio().clear_events();
    h.tap(kBackButton);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_NE(h.screen<Book>(), nullptr) << "the squeeze runs first";
    h.tap(kBackButton);  // a second tap within 0.22 s
    h.advance(0.25);
    ASSERT_NE(h.screen<Instrument_Viwe>(), nullptr);
    EXPECT_FALSE(h.in_transition());
    h.advance(1);
    EXPECT_EQ(roomsBuilt(), rooms + 1) << "one play room";
    EXPECT_EQ(h.scene_count(), 1u);
}

}  // namespace
