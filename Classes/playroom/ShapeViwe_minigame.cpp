/*
 * Runs a matching round over nine shapes. init gives each slot a shadow and a shape at scale 0,
 * and stacks nine thumbs, also at scale 0, on the panel; SetThumb then brings up one thumb at a
 * time. A touch on that thumb swaps it for DragSprite, which follows the finger, and the release
 * tests it against the shadows. A match schedules the next SetThumb, and the ninth also calls
 * endGame; any other drop flies back. Shape_Count selects the current thumb, while isDrag gates
 * move, release and cancel.
 */
#include "playroom/ShapeViwe_minigame.h"

#include "action/actions.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;

namespace {
constexpr double kReturnK = 180;
const char* const kNames[SortingGame::kItems] = {"Square", "Hexagon",  "Pentagon", "Round",  "Triangle",
                                                 "Heart",  "Star",     "Octagon",  "Rhombus"};
constexpr Vec2 kSlots[SortingGame::kItems] = {{315.5f, 621.5f}, {496.5f, 621.5f}, {681, 621.5f},
                                              {311, 432.5f},    {488, 425},       {677.5f, 426},
                                              {294, 235},       {485.5f, 233},    {683, 236}};
}  // namespace

Scene* ShapeViwe_minigame::createScene() { return sceneWith<ShapeViwe_minigame>(); }

// Numbers outside 1 to 9 give {0, 0} instead of indexing past kSlots; n = 5 reads kSlots[4], the
// middle slot.
Vec2 ShapeViwe_minigame::SlotPos(int n) { return n >= 1 && n <= kItems ? kSlots[n - 1] : Vec2{0, 0}; }

Sprite* ShapeViwe_minigame::thumbOnShow() const {
    if (Shape_Count < 1 || Shape_Count > kItems) return nullptr;
    // Randum_No is applied twice: here to pick the thumb, and in init to give each thumb its
    // picture and tag. With Randum_No[1] = 4 and Randum_No[4] = 7, the first thumb shows shape 7,
    // so take the shape number from the tag.
    return Thumb_Shape[std::size_t(Randum_No[std::size_t(Shape_Count)] - 1)];
}

bool ShapeViwe_minigame::init() {
    if (!ScreenLayer::init()) return false;
    const float sx = FitScaleX(), sy = FitScaleY();
    ShapeNames.assign(std::begin(kNames), std::end(kNames));

    addBackground("shape_bg.png");
    DragSprite = Sprite::create("Learn_Shape_1.png");
    DragSprite->set_position(950, 465.37f);
    DragSprite->set_scale(sx, sy);
    DragSprite->set_visible(false);
    add_child(DragSprite, 10);
    addPanels();
    addNameLabel("shape", 32);
    NameLabel->set_text_color({255, 255, 255, 255});
    NameLabel->set_outline({0, 0, 0, 255}, 2);

    drawOrder(10, 1);
    for (int n = 1; n <= kItems; ++n) {
        const std::size_t i = std::size_t(n - 1);
        Sprite* shape = Sprite::create(NumberedName("Learn_Shape_%d.png", n));
        shape->set_position(SlotPos(n));
        shape->set_scale(0);
        add_child(shape);
        const int shown = Randum_No[std::size_t(n)];
        Sprite* thumb = Sprite::create(NumberedName("Learn_ShapeThumb_%d.png", shown));
        thumb->set_position(ItemPanel->position());
        thumb->set_scale(0);
        thumb->set_tag(shown);
        add_child(thumb);
        Sprite* shadow = Sprite::create(NumberedName("0%d_Shadow.png", n));
        shadow->set_position(SlotPos(n));
        shadow->set_scale(sx, sy);
        add_child(shadow);
        Shapes[i] = shape;
        Thumb_Shape[i] = thumb;
        Dumy_shap[i] = shadow;
    }

    addBackButton();
    addHintHand();
    Shape_Count = 0;
    SetThumb();
    registerListeners();
    routeCancel();
    return true;
}

void ShapeViwe_minigame::SetThumb() {
    // The call scheduled by the ninth match still arrives; without this return the count would
    // reach 10, thumbOnShow would give null and thumb->tag() would dereference it.
    if (Shape_Count == kItems) return;
    ++Shape_Count;
    Sprite* thumb = thumbOnShow();
    PopIn(thumb, 0, 0.4, FitScaleX(), FitScaleY());
    const int n = thumb->tag();
    showName(ShapeNames[std::size_t(n - 1)]);
    if (Shape_Count == 1) {
        const Vec2 slot = SlotPos(n);
        hintFirst(thumb->position(), slot + Vec2{30, -30}, FlightTime(thumb->position(), slot, 0.4, kReturnK));
    }
}

bool ShapeViwe_minigame::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    backButtonTouched(p);
    Sprite* thumb = thumbOnShow();
    // A matched thumb stays current for 0.25 seconds until SetThumb moves on; its opacity of 0
    // keeps it from being picked up again.
    if (thumb && thumb->bounds().contains(p) && thumb->opacity() == 255 && !thumb->is_busy()) {
        StopHintHand(Hand);
        isDrag = 1;
        PlayEffect("tap.mp3");
        thumb->set_visible(false);
        DragSprite->set_position(ItemPanel->position());
        // The tag carries the shape number to the release, where it is compared with the slot
        // number.
        DragSprite->set_tag(thumb->tag());
        DragSprite->set_picture(NumberedName("Learn_Shape_%d.png", thumb->tag()));
        DragSprite->set_visible(true);
    }
    return true;
}

void ShapeViwe_minigame::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (isDrag) DragSprite->set_position(p);
}

void ShapeViwe_minigame::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    if (!isDrag) return;
    isDrag = 0;
    for (int k = 1; k <= kItems; ++k) {
        Sprite* shadow = Dumy_shap[std::size_t(k - 1)];
        if (!DragSprite->bounds().intersects(shadow->bounds())) continue;
        if (k != DragSprite->tag()) {
            WrongAnswer();
            // The search goes on after a wrong shadow, since the dragged sprite can overlap its
            // own shadow at a higher k as well.
            continue;
        }
        thumbOnShow()->set_opacity(0);
        shadow->set_opacity(0);
        Shapes[std::size_t(k - 1)]->run(act::together(
            {act::scale_to(0.2, FitScaleX(), FitScaleY()), act::jump_by(0.2, {0, 0}, 15, 1)}));
        NameLabel->set_scale(0);
        RightAnswer(this, SlotPos(k), 20, NumberedName("Shape_%d.mp3", k), "object_tap_sparkle.mp3");
        after("SetThumb", 0.25, [this] { SetThumb(); });
        DragSprite->set_visible(false);
        // Shape_Count still counts the shape just placed, because SetThumb runs later, so 9 here
        // means the last match.
        if (Shape_Count == kItems) endGame();
        break;
    }
    // A match has hidden the sprite by now; still visible means no shadow accepted it, including a
    // drop that touched none.
    if (DragSprite->visible()) flyBack();
}

void ShapeViwe_minigame::flyBack() { ToolReturn(DragSprite, thumbOnShow(), kReturnK, ReturnEnd::hide); }

void ShapeViwe_minigame::cancelDrag() {
    if (!isDrag) return;
    isDrag = 0;
    flyBack();
}

void ShapeViwe_minigame::ToolComplet() { PulseBackButton(1, 0.8f); }
