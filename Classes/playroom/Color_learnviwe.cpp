/*
 * Sets up nine jars in a three by three grid and deals the child one coloured drop after another.
 * SetThumb raises count, and colourOnShow turns it into the number shared by the panel and the jar
 * test. A touch on the panel swaps the waiting drop for DragDrop; the release compares the hidden
 * Probe with the hidden HitCopy boxes, and either fills the jar and calls SetThumb again or sends
 * the drop home through flyBack.
 */
#include "playroom/Color_learnviwe.h"

#include "action/actions.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "platform/store.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;

namespace {
constexpr double kReturnK = 180;

struct ColourItem {
    const char* name;
    Rgb colour;
};
// The order carries meaning: entry n - 1 is the paint of jar n, and its voice is Color_n.mp3.
// Blue, entry 3, thus belongs to jar 4 and Color_4.mp3.
constexpr ColourItem kColours[SortingGame::kItems] = {
    {"Red", {255, 4, 0}},     {"Green", {102, 255, 0}},   {"Pink", {250, 0, 255}},
    {"Blue", {51, 0, 255}},   {"Yellow", {255, 176, 0}},  {"Cyan", {1, 254, 255}},
    {"Grey", {127, 127, 127}}, {"Black", {28, 28, 28}},   {"White", {227, 227, 227}}};
}  // namespace

Scene* Color_learnviwe::createScene() { return sceneWith<Color_learnviwe>(); }

// Jars run three to a row: jar 5 has column 1 and row 1, so it stands at 319.8 + 185 = 504.8 and
// 597 - 195 = 402.
Vec2 Color_learnviwe::JarPos(int n) {
    return {319.8f + 185 * float((n - 1) % 3), 597 - 195 * float((n - 1) / 3)};
}

bool Color_learnviwe::init() {
    if (!ScreenLayer::init()) return false;
    const float sx = FitScaleX(), sy = FitScaleY();
    addBackground("shape_bg.png");
    addPanels();
    JarLayer = Layer::create();
    add_child(JarLayer);

    for (const ColourItem& c : kColours) {
        ColorNames.emplace_back(c.name);
        ColorTable.push_back(c.colour);
    }
    drawOrder(14, 2);

    for (int n = 1; n <= kItems; ++n) {
        const std::size_t i = std::size_t(n - 1);
        Sprite* back = Sprite::create("Color_jar_back.png");
        back->set_position(JarPos(n));
        back->set_scale(sx, sy);
        JarLayer->add_child(back, 0);
        Sprite* paint = Sprite::create("Jar_color_half.png");
        paint->set_anchor({0.5f, 0});
        paint->set_position(back->content_size().w / 2, 0);
        paint->set_color(ColorTable[i]);
        back->add_child(paint);
        Sprite* front = Sprite::create("Color_jar_front.png");
        front->set_position(JarPos(n));
        front->set_scale(sx, sy);
        JarLayer->add_child(front, 5);
        Sprite* hit = Sprite::create("Color_jar_front.png");
        hit->set_position(JarPos(n));
        hit->set_scale(0.8f);
        hit->set_visible(false);
        JarLayer->add_child(hit, 15);
        JarBack[i] = back;
        Paint[i] = paint;
        JarFront[i] = front;
        HitCopy[i] = hit;
    }

    addNameLabel("Color", 39);
    auto drop = [this](const char* picture) {
        Sprite* s = Sprite::create(picture);
        s->set_position(ItemPanel->position());
        s->set_scale(0);
        add_child(s, 10);
        return s;
    };
    PanelDrop = drop("Color_Drop.png");
    DropShadow = drop("Color_Drop_Shadow.png");
    DragDrop = drop("Color_Drop.png");
    Probe = Sprite::create("Color_Drop.png");
    Probe->set_position(0, 0);
    Probe->set_scale(sx, sy);
    Probe->set_visible(false);
    JarLayer->add_child(Probe, -1);

    addBackButton();
    addHintHand();
    SetThumb();
    registerListeners();
    routeCancel();
    return true;
}

void Color_learnviwe::SetThumb() {
    // count stays at nine here, so colourOnShow keeps a valid number even after the last jar.
    if (count == kItems) return;
    ++count;
    const int n = colourOnShow();
    PanelDrop->set_color(ColorTable[std::size_t(n - 1)]);
    PopIn(DropShadow, 0, 0.4, FitScaleX(), FitScaleY());
    PopIn(PanelDrop, 0, 0.4, FitScaleX(), FitScaleY());
    showName(ColorNames[std::size_t(n - 1)]);
    if (count == 1) {
        const Vec2 jar = JarPos(n);
        const Vec2 target{jar.x + JarFront[0]->content_size().w / 2, jar.y};
        hintFirst(PanelDrop->position(), target, FlightTime(DragDrop->position(), jar, 0.4, kReturnK));
    }
}

bool Color_learnviwe::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    backButtonTouched(p);
    if (PanelDrop->bounds().contains(p) && !PanelDrop->is_busy()) {
        StopHintHand(Hand);
        PlayEffect("tap.mp3");
        // Tag 1 means that the drop has to go home unless a jar takes it. It outlives isDrag,
        // which a wrong jar already clears during the release.
        DragDrop->set_tag(1);
        isDrag = 1;
        DropShadow->set_scale(0);
        PanelDrop->set_scale(0);
        DragDrop->set_color(ColorTable[std::size_t(colourOnShow() - 1)]);
        DragDrop->set_position(ItemPanel->position());
        DragDrop->set_scale(FitScaleX(), FitScaleY());
    }
    return true;
}

void Color_learnviwe::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (!isDrag) return;
    DragDrop->set_position(p);
    // The jar test uses this shifted point, not the box of the drop under the finger.
    Probe->set_position(p.x, p.y - 30);
}

void Color_learnviwe::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    if (!isDrag) return;
    for (int k = 1; k <= kItems; ++k) {
        if (!Probe->bounds().intersects(HitCopy[std::size_t(k - 1)]->bounds())) continue;
        // A wrong jar does not end the search, since the probe may overlap two boxes. With jar 2
        // wanted and jars 1 and 2 touched, the wrong sound plays for jar 1 and jar 2 is then
        // filled.
        if (k != colourOnShow()) {
            WrongAnswer();
            isDrag = 0;
            continue;
        }
        isDrag = 0;
        RightAnswer(this, JarFront[std::size_t(k - 1)]->position(), 20, NumberedName("Color_%d.mp3", k),
                    "object_tap_sparkle.mp3");
        Sprite* paint = Paint[std::size_t(k - 1)];
        paint->set_picture("Jar_color_full.png");
        paint->set_color(ColorTable[std::size_t(k - 1)]);
        DragDrop->set_tag(0);
        DragDrop->set_scale(0);
        NameLabel->set_scale(0);
        // Tested before SetThumb raises count; tested after it, the eighth drop would already read
        // as the ninth.
        if (count == kItems) {
            endGame();
            store().set_bool("Game3", true);
            store().flush();
        }
        SetThumb();
        // One drop fills one jar: the next colour is never tested in the same release.
        break;
    }
    // Tag still 1: no jar took the drop, whether it touched a wrong one or none.
    if (DragDrop->tag() == 1) flyBack();
}

void Color_learnviwe::flyBack() {
    // Both marks are cleared first, so a cancel during the flight finds nothing left to send back.
    DragDrop->set_tag(0);
    isDrag = 0;
    const float sx = FitScaleX(), sy = FitScaleY();
    const double t = ToolReturn(DragDrop, PanelDrop, kReturnK, ReturnEnd::fit, {act::scale_to(0, sx, sy)});
    // The shadow stays at scale 0 until the drop's flight of t seconds is over.
    DropShadow->run(act::sequence({act::move_to(t, ItemPanel->position()), act::scale_to(0, sx, sy)}));
}

void Color_learnviwe::cancelDrag() {
    if (isDrag && DragDrop->tag() == 1) flyBack();
}

void Color_learnviwe::ToolComplet() { PulseBackButton(0, 0.85f); }
