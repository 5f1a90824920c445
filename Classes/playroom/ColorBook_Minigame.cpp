/*
 * Runs a colouring page with a pencil, a brush, an eraser and stickers. ToolNo decides what a
 * touch does: strokes are drawn into one render target, Canvas, while stickers are child nodes
 * found by tag. A lifted touch also works the size, tool and clear buttons. chooseTool and
 * clearAll swap the lists in and out, and a tap in a list ends in Press_Item, which stores the
 * number that later strokes or stickers use. The sticker in hand is kept in SelectedTag, and
 * dropSticker has to clear it before the tool changes.
 */
#include "playroom/ColorBook_Minigame.h"

#include <algorithm>

#include "action/actions.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "core/random.h"
#include "render/render_target.h"
#include "scene/sprite.h"
#include "ui/widget.h"

using namespace stage;

namespace {

constexpr Rgb kColors[ColorBook_Minigame::kColorCount] = {
    {255, 0, 0},    {0, 255, 0},    {0, 0, 255},     {255, 127, 0},  {255, 0, 255},  {255, 255, 0},
    {145, 36, 168}, {231, 27, 88},  {0, 180, 207},   {85, 114, 128}, {9, 248, 5},    {34, 29, 248},
    {242, 57, 48},  {88, 0, 5},     {29, 139, 241},  {128, 186, 65}, {245, 76, 31},  {110, 75, 62},
    {255, 232, 53}, {129, 14, 53},  {20, 192, 218},  {0, 0, 0}};

constexpr Vec2 kToolPos[5] = {{55.5f, 607.5f}, {58.5f, 496}, {57, 383.5f}, {57, 271}, {46, 159.5f}};
// With the sticker tool the size buttons sit 500 higher, at y 1237, and come back by the same
// step.
constexpr float kSizeY = 737, kSizeAway = 500;

// Where the lists wait off the screen or in the corner, and where they come to.
constexpr Vec2 kPencilListAway{1450.5f, 398.5f}, kPencilListIn{950.5f, 398.5f};
constexpr Vec2 kBrushListAway{1454.5f, 380.5f}, kBrushListIn{954.5f, 380.5f};
constexpr Vec2 kStickerListAway{1459.5f, 385}, kStickerListIn{959.5f, 385};
constexpr Vec2 kBrushColorListAway{503, -438}, kBrushColorListIn{503, 40};
constexpr double kListRoll = 0.3;
constexpr float kToolPulse = 0.8f;
constexpr float kEraserScale = 1.15f;
constexpr float kBrushScale[ColorBook_Minigame::kSizeCount] = {1, 0.8f, 0.6f, 0.5f};
// The size marks, which are also the pencil and eraser stamps: each its own width.
const char* const kSizeStamp[ColorBook_Minigame::kSizeCount] = {
    "Draw_Brush_Select_Size_1.png", "Draw_Brush_Select_Size_2.png", "Draw_Brush_Select_Size_3.png",
    "Draw_Brush_Select_Size_4.png"};

// A list view standing by its centre, without items yet.
ListView* makeList(Size view, ScrollView::Direction dir, Vec2 at) {
    ListView* list = ListView::create(view.w, view.h, dir);
    list->set_anchor({0.5f, 0.5f});
    list->set_position(at);
    return list;
}

// A touchable box of `box` holding `picture` at `at`; box and picture bear `tag`.
Sprite* addItem(ListView* list, Size box, const std::string& picture, Vec2 at, int tag) {
    Panel* item = Panel::create(box.w, box.h);
    // Press_Item reads this tag to learn which list and which number were picked.
    item->set_tag(tag);
    item->set_touch_enabled(true);
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    s->set_tag(tag);
    item->add_child(s);
    list->push_item(item);
    return s;
}

}  // namespace

Scene* ColorBook_Minigame::createScene() { return sceneWith<ColorBook_Minigame>(); }

Rgb ColorBook_Minigame::colorOf(int n) const {
    return n >= 1 && n <= int(ColorTable.size()) ? ColorTable[std::size_t(n - 1)] : Rgb{};
}

bool ColorBook_Minigame::init() {
    if (!ScreenLayer::init()) return false;
    ColorTable.assign(std::begin(kColors), std::end(kColors));
    const Vec2 win = WinSize();

    addBackground("paint_bg.png");
    BlankPage = FittedSprite("Dumy_canvas.png", {512, 379.5f});
    add_child(BlankPage);
    Canvas = RenderTarget::create(int(win.x), int(win.y), RenderTarget::Backing::cpu);
    Canvas->set_position(win.x / 2, win.y / 2);
    add_child(Canvas);
    ProbeSprite = FittedSprite("Draw_brush1.png", {win.x / 2, win.y / 2});
    add_child(ProbeSprite, -1);
    TopPanel = FittedSprite("Top_Panel.png", {win.x / 2, 731.5f});
    add_child(TopPanel);

    for (int k = 1; k <= kSizeCount; ++k) {
        Sprite* button = AddSprite(this, NumberedName("Draw_Brush_Size_%d.png", k), {430.5f + 51.0f * float(k - 1), kSizeY});
        const Size box = button->content_size();
        Sprite* mark = AddSprite(button, kSizeStamp[k - 1], {box.w / 2, box.h / 2});
        mark->set_visible(k == SizeNo);
        SizeButtons[std::size_t(k - 1)] = button;
        SizeMarks[std::size_t(k - 1)] = mark;
    }

    BottomPanel = AddSprite(this, "Main_panel.png", {505, 45});
    BottomPanel->set_rotation(-90);
    LeftPanel = AddSprite(this, "Main_panel.png", {60.5f, 385});
    for (int k = 1; k <= 5; ++k) {
        ButtonBacks[std::size_t(k - 1)] = AddSprite(this, "Button_backpanel.png", kToolPos[k - 1]);
        ToolButtons[std::size_t(k - 1)] = AddSprite(this, NumberedName("Draw_Tutton_thumb_%d.png", k), kToolPos[k - 1]);
    }
    ListPanel = FittedSprite("panel_sub.png", {958, 383.5f});
    add_child(ListPanel);

    const auto selected = [this](ListView* list, ListView::Select type) { Press_Item(list, type); };
    PencilColorList = makeList({150, 545}, ScrollView::Direction::vertical, {950.5f, 358.5f});
    add_child(PencilColorList);
    for (int n = 1; n <= kColorCount; ++n) {
        // The tag is a base plus the number: 100 for pencils, 200 for brushes, 300 for stickers,
        // 400 for brush colours. A list of more than 100 items would run into the next range.
        Sprite* pencil = addItem(PencilColorList, {150, 60}, "Draw_Pencle_1.png", {50, 30}, 100 + n);
        pencil->set_color(colorOf(n));
        const Size box = pencil->content_size();
        AddSprite(pencil, "Draw_Pencle_2.png", {box.w / 2 + 35, box.h / 2}, -1);
    }
    BrushList = makeList({100, 515}, ScrollView::Direction::vertical, kBrushListAway);
    add_child(BrushList, 20);
    for (int k = 1; k <= kBrushCount; ++k)
        addItem(BrushList, {120, 120}, NumberedName("Draw_brush%d.png", k), {50, 60}, 200 + k);
    StickerList = makeList({100, 515}, ScrollView::Direction::vertical, kStickerListAway);
    add_child(StickerList, 20);
    for (int k = 1; k <= kStickerCount; ++k)
        addItem(StickerList, {120, 110}, NumberedName("Draw_sticker_thumb_%d.png", k), {50, 57}, 300 + k);
    BrushColorList = makeList({530, 100}, ScrollView::Direction::horizontal, kBrushColorListIn);
    add_child(BrushColorList);
    for (int n = 1; n <= kColorCount; ++n) {
        Sprite* paint = addItem(BrushColorList, {120, 50}, "Draw_brushcolor2.png", {50, 30}, 400 + n);
        paint->set_color(colorOf(n));
        const Size box = paint->content_size();
        AddSprite(paint, "Draw_brushcolor1.png", {box.w / 2, box.h / 2}, -1);
    }
    for (ListView* list : {PencilColorList, BrushList, StickerList, BrushColorList}) list->on_select(selected);

    // The remainder runs from 0 to kPageCount - 1, so adding 1 gives a page number from 1 to
    // kPageCount.
    PageNo = int(rand32("page") % kPageCount) + 1;
    // Added after Canvas and with no z of its own, so the line art stays visible over the paint.
    OutlinePage = FittedSprite(NumberedName("outline%d.png", PageNo), {514, 381.5f});
    add_child(OutlinePage);
    FrontPicture = FittedSprite("Color_front.png", {512, 379.5f});
    add_child(FrontPicture);
    addBackButton();

    for (ListView* list : {PencilColorList, BrushList, StickerList}) list->jump_to_bottom();
    showPressed(kPencil);
    ToolButtons[0]->run(AttentionPulse(kToolPulse));
    BrushColorList->set_position(970.5f, -360);
    BottomPanel->set_visible(false);
    after("Setscroll", 0.01, [this] { Setscroll(); });

    registerListeners();
    // A lost lift lets the sticker in hand go where it is; strokes need nothing.
    touchListener->on_cancelled = [this](Touch*) { dropSticker(); };
    return true;
}

void ColorBook_Minigame::Setscroll() {
    PencilColorList->set_position(950.5f, 388.5f);
    PencilColorList->scroll_to_top(kListRoll);
}

// The old button's picture goes back first, so pressing the one already down, as clearAll may do
// with the pencil, still ends with it shown pressed.
void ColorBook_Minigame::showPressed(int k) {
    if (Sprite* old = NthOf(ToolButtons, PressedNo)) old->set_picture(NumberedName("Draw_Tutton_thumb_%d.png", PressedNo));
    PressedNo = k;
    NthOf(ToolButtons, k)->set_picture(NumberedName("Draw_Tutton_thumb_press_%d.png", k));
}

// Moves ProbeSprite even when the answer is false. Only the centre point is tested, so a stamp
// near the edge can reach past kCanvasRect.
bool ColorBook_Minigame::probeOnCanvas(Vec2 p) {
    ProbeSprite->set_position(p);
    return kCanvasRect.contains(ProbeSprite->position());
}

// --- touches ---------------------------------------------------------------------------------------------

bool ColorBook_Minigame::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    backButtonTouched(p);
    // The pencil has no case here: its line needs a previous point, so a tap without a move draws
    // nothing. The eraser takes away a sticker on the first touch and rubs out strokes only while
    // moving.
    switch (ToolNo) {
        case kSticker: stickerBegan(p); break;
        case kEraser: eraseSticker(p); break;
        case kBrush: brushStamp(p, kCanvasRect); break;
        default: break;
    }
    return true;
}

void ColorBook_Minigame::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    switch (ToolNo) {
        case kPencil: drawLine(touch, false); break;
        case kBrush: brushStamp(p, kInnerRect); break;
        case kEraser: drawLine(touch, true); break;
        case kSticker:
            // Off the canvas the sticker keeps its last allowed place while the finger goes on.
            if (Node* sticker = SelectedTag ? child_by_tag(SelectedTag) : nullptr)
                if (probeOnCanvas(p)) sticker->set_position(p);
            break;
        default: break;
    }
}

void ColorBook_Minigame::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    for (int k = 1; k <= kSizeCount; ++k)
        if (SizeButtons[std::size_t(k - 1)]->bounds().contains(p)) chooseSize(k);
    for (int k = kPencil; k <= kSticker; ++k) {
        if (k != ToolNo && ToolButtons[std::size_t(k - 1)]->bounds().contains(p)) {
            chooseTool(k);
            break;
        }
    }
    if (NthOf(ToolButtons, kClear)->bounds().contains(p)) clearAll();
    // If this lift also changed the tool, chooseTool has already dropped the sticker, so this step
    // is passed over and the sticker stays where the last move left it.
    if (ToolNo == kSticker && SelectedTag) {
        if (Node* sticker = child_by_tag(SelectedTag)) {
            if (probeOnCanvas(p)) sticker->set_position(p);
        }
        dropSticker();
    }
}

// --- strokes -------------------------------------------------------------------------------------------

void ColorBook_Minigame::drawLine(Touch* touch, bool erase) {
    const Vec2 now = touchPoint, before = to_local(touch->previous_location());
    const float d = distance(now, before);
    // A touch that did not move gives d = 0, and d is a divisor below.
    if (!(d > 0)) return;
    // One stamp sprite, moved along the line: it is drawn into the canvas and never joins the graph.
    Sprite* stamp = Sprite::create(kSizeStamp[std::clamp(SizeNo, 1, kSizeCount) - 1]);
    // The eraser's stamp is 15 percent larger than the pencil's at the same size, so going over a
    // line again covers its edges too.
    if (erase) {
        stamp->set_scale(kEraserScale);
    } else {
        stamp->set_color(colorOf(PencilColorNo));
    }
    Canvas->begin();
    // One stamp per unit of length, from the new point back to the old. For a move from (100, 100)
    // to (103, 104) d is 5, so k = 0 to 5 draws six stamps, the first at (103, 104) and the last
    // at (100, 100).
    for (int k = 0; float(k) <= d; ++k) {
        const Vec2 at = now + (before - now) * (float(k) / d);
        stamp->set_position(at);
        // Testing each stamp lets a line that leaves the canvas keep its inner part. Erasing
        // changes Canvas alone; stickers are separate nodes and go through eraseSticker.
        if (probeOnCanvas(at)) Canvas->draw(stamp, erase ? Blend::erase : Blend::normal);
    }
    Canvas->end();
}

// One stamp per touch event with nothing filled in between, so a quick stroke can leave separate
// marks. The caller sets the limit: kCanvasRect for the first touch, kInnerRect while moving.
void ColorBook_Minigame::brushStamp(Vec2 p, const Rect& inside) {
    Sprite* stamp = Sprite::create(NumberedName("Draw_brush_use%d.png", BrushNo));
    stamp->set_position(p);
    stamp->set_color(colorOf(BrushColorNo));
    stamp->set_scale(kBrushScale[std::clamp(SizeNo, 1, kSizeCount) - 1]);
    Canvas->begin();
    if (inside.contains(stamp->position())) Canvas->draw(stamp);
    Canvas->end();
}

// --- stickers ------------------------------------------------------------------------------------------

Node* ColorBook_Minigame::stickerAt(Vec2 p) const {
    Node* top = nullptr;
    for (Node* child : children()) {
        const int tag = child->tag();
        // Page parts and lists are children of the same layer, so a child counts as a sticker only
        // if both its tag and its z lie in the range in use.
        if (tag < kFirstStickerTag || tag > StickerTag || child->z() < 1 || child->z() > StickerZ) continue;
        if (!child->bounds().contains(p)) continue;
        // Equal z can happen. With StickerZ at 3, picking up an old sticker raises it to z 4 and
        // leaves StickerZ at 4, so the next new sticker also gets z 4. The higher tag, which is
        // the newer sticker, then wins.
        if (!top || child->z() > top->z() || (child->z() == top->z() && tag > top->tag())) top = child;
    }
    return top;
}

void ColorBook_Minigame::stickerBegan(Vec2 p) {
    ProbeSprite->set_position(p);
    if (Node* sticker = stickerAt(p)) {
        PlayEffect("tap.mp3");
        ++StickerZ;
        sticker->set_z(StickerZ);
        sticker->run(act::scale_to(0.2, 1.2f));
        SelectedTag = sticker->tag();
        return;
    }
    if (!probeOnCanvas(p) || SelectedTag != 0) return;
    PlayEffect("tap.mp3");
    Sprite* sticker = Sprite::create(NumberedName("Draw_sticker%d.png", StickerNo));
    sticker->set_position(p);
    // The tag and z are used before they are stepped on, so StickerTag is left naming the next
    // sticker, not this one.
    add_child(sticker, StickerZ, StickerTag);
    SelectedTag = StickerTag;
    ++StickerTag;
    ++StickerZ;
}

void ColorBook_Minigame::eraseSticker(Vec2 p) {
    Node* sticker = stickerAt(p);
    if (!sticker) return;
    PlayEffect("tap.mp3");
    // Moving it matters as well as hiding it, since stickerAt tests bounds and not visibility. The
    // node stays a child until clearAll removes it by tag.
    sticker->set_position(kErasedPos);
    sticker->set_visible(false);
}

// Runs on a lift, a cancelled touch, a tool change and a clear, so an empty hand is normal and
// changes nothing. The scale goes back from the 1.2 that stickerBegan gives a sticker it picks up.
void ColorBook_Minigame::dropSticker() {
    if (!SelectedTag) return;
    if (Node* sticker = child_by_tag(SelectedTag)) sticker->run(act::scale_to(0.2, 1.0f));
    SelectedTag = 0;
}

// --- buttons and lists ---------------------------------------------------------------------------------

void ColorBook_Minigame::chooseSize(int k) {
    PlayEffect("tap.mp3");
    if (Sprite* old = NthOf(SizeMarks, SizeNo)) old->set_visible(false);
    SizeNo = k;
    NthOf(SizeMarks, k)->set_visible(true);
}

// Puts all four lists away; the caller then brings back the ones its tool needs. Jumping to the
// bottom here is what gives scroll_to_top a distance to roll on the next entry.
void ColorBook_Minigame::listsLeave() {
    PencilColorList->set_position(kPencilListAway);
    BrushList->set_position(kBrushListAway);
    StickerList->set_position(kStickerListAway);
    BrushColorList->set_position(kBrushColorListAway);
    for (ListView* list : {PencilColorList, BrushList, StickerList}) list->jump_to_bottom();
    BottomPanel->set_visible(false);
}

void ColorBook_Minigame::chooseTool(int k) {
    // A sticker in hand is let go before the tool changes, or it would stay raised and in hand.
    dropSticker();
    PlayEffect("tap.mp3");
    // ToolNo still names the old tool here. Stopping the pulse can leave the button at a scale
    // between beats, so the scale is set to 1 afterwards.
    Sprite* active = NthOf(ToolButtons, ToolNo);
    active->stop_all();
    active->set_scale(1);
    // Leaving the sticker tool brings the size buttons down and entering it lifts them. Both steps
    // are relative, so one without the other would leave the buttons 500 off.
    if (ToolNo == kSticker)
        for (Sprite* b : SizeButtons) b->set_position(b->position().x, b->position().y - kSizeAway);
    showPressed(k);
    ToolNo = k;
    if (k == kSticker)
        for (Sprite* b : SizeButtons) b->set_position(b->position().x, b->position().y + kSizeAway);
    listsLeave();
    switch (k) {
        case kPencil:
            PencilColorList->set_position(kPencilListIn);
            PencilColorList->scroll_to_top(kListRoll);
            break;
        case kBrush:
            BrushColorList->set_position(kBrushColorListIn);
            BottomPanel->set_visible(true);
            BrushList->set_position(kBrushListIn);
            BrushList->scroll_to_top(kListRoll);
            break;
        case kSticker:
            StickerList->set_position(kStickerListIn);
            StickerList->scroll_to_top(kListRoll);
            break;
        default: break;
    }
    NthOf(ToolButtons, k)->run(AttentionPulse(kToolPulse));
}

void ColorBook_Minigame::clearAll() {
    dropSticker();
    PlayEffect("tap.mp3");
    Sprite* active = NthOf(ToolButtons, ToolNo);
    active->stop_all();
    active->set_scale(1);
    showPressed(kPencil);
    // Set outright and not by the 500 step, so the height comes out right from whichever tool was
    // active.
    for (Sprite* b : SizeButtons) b->set_position(b->position().x, kSizeY);
    Canvas->clear({0, 0, 0, 0});
    ToolNo = kPencil;
    listsLeave();
    PencilColorList->set_position(kPencilListIn);
    PencilColorList->scroll_to_top(kListRoll);
    NthOf(ToolButtons, kPencil)->run(AttentionPulse(kToolPulse));
    // Erased stickers go too, as they kept their tags. The counters are reset only after this
    // loop, which needs the old StickerTag as its end.
    for (int tag = kFirstStickerTag; tag <= StickerTag; ++tag)
        while (Node* sticker = child_by_tag(tag)) sticker->remove_from_parent();
    StickerTag = kFirstStickerTag;
    StickerZ = 1;
    SelectedTag = 0;
}

void ColorBook_Minigame::Press_Item(ListView* list, ListView::Select type) {
    if (type != ListView::Select::end) return;
    Node* item = list->item(list->selected_index());
    if (!item) return;
    item->run(act::blink(0.2, 1));
    PlayEffect("tap.mp3");
    // The tag gives both the list and the number: 203 falls in 201 to 300 and sets BrushNo to 3,
    // while 403 sets BrushColorNo to 3.
    const int t = item->tag();
    if (t > 100 && t <= 200) {
        PencilColorNo = t - 100;
    } else if (t > 200 && t <= 300) {
        BrushNo = t - 200;
    } else if (t > 300 && t <= 400) {
        StickerNo = t - 300;
    } else if (t > 400 && t <= 500) {
        BrushColorNo = t - 400;
    }
}
