/*
 * Runs the cutting of one fruit by drag, with Eat_Fruit_No choosing the picture and the cut lines.
 * A touch on the resting knife shows the carried knife and the current line; moves then push an
 * unseen probe over the line's points in order. LineNo, PointNo, isKnifeHeld and isCutting carry
 * the state between touch events. Each finished line advances the fruit picture by one stage, and
 * the last one locks the knife and pops the scene after a short delay.
 */
#include "care/Fruit_Cut.h"

#include <string>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/LevelFlow.h"
#include "shell/GameFlags.h"
#include "action/actions.h"
#include "core/log.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
constexpr Vec2 kKnifeAt{652.5f, 500};
// Below the screen, so the carried knife stays out of sight until a touch picks it up.
constexpr Vec2 kKnifeUseStart{652.5f, -500};
constexpr Vec2 kKnifeDone{-500, 450};
constexpr Vec2 kKnifePutBack{-400, -500};
// The probe sits up and left of the finger: a touch at (369.5, 460) puts it at (309.5, 540), the
// first point of fruit 1.
constexpr Vec2 kTipOffset{-60, 80};
// Where the carried knife stands, from the point just passed, while it cuts.
constexpr Vec2 kOnLineOffset{80, -100};
constexpr float kPointScale = 0.5f, kTipScale = 0.4f;
constexpr Rgb kPassed{255, 0, 0}, kNext{0, 255, 0};
constexpr double kPopAfter = 0.6;

// A line given as points, or as x with y from `from` down to `to` in steps of `step`.
struct Line {
    // Kept in cutting order, since only the point at PointNo is tested.
    std::vector<Vec2> points;
};

// Both ends are included: 540 down to 490 by 25 gives 540, 515 and 490. The 0.01 slack keeps the
// last point if repeated subtraction rounds slightly below `to`.
Line column(float x, float from, float to, float step) {
    Line l;
    for (float y = from; y >= to - 0.01f; y -= step) l.points.push_back({x, y});
    return l;
}

// Lines are cut in the order listed, and their number must fit the stage pictures: three lines end
// at stage 4, the single line of fruit 5 at stage 2. An unknown fruit gets no lines.
std::vector<Line> linesOf(int fruit) {
    switch (fruit) {
        case 1: return {column(309.5f, 540, 490, 25), column(361.5f, 540, 490, 25), column(421.5f, 530, 480, 25)};
        case 2: return {column(379, 609, 453, 26), column(435, 609, 453, 26), column(334, 609, 453, 26)};
        case 3:
            return {column(357, 570, 462, 27),
                    {{{412, 565}, {402, 538}, {392, 511}, {382, 484}, {372, 457}}},
                    {{{326, 552}, {336, 525}, {346, 498}, {356, 471}, {366, 444}}}};
        case 4:
            return {column(379, 572, 432, 28),
                    {{{430, 562}, {420, 534}, {410, 506}, {400, 478}, {390, 450}}},
                    {{{346, 558}, {356, 530}, {366, 502}, {376, 474}, {386, 446}}}};
        case 5: return {column(380, 568, 464, 26)};
        default: return {};
    }
}

// The cut stages of each fruit, 1 whole to 4 (2 for fruit 5).
const char* const kStagePicture[] = {"Eat_Fruit_1_cut_%d.png", "Eat_Fruit_2_cut_%d.png", "Eat_Fruit_3_cut_%d.png",
                                     "Eat_Fruit_4_cut_%d.png", "Eat_Fruit_5_cut_%d.png"};

std::string fruitPicture(int fruit, int stage) {
    if (fruit < 1 || fruit > 5) {
        log::warn("game", "Fruit_Cut: no fruit %d", fruit);
        return {};  // an empty sprite
    }
    return NumberedName(kStagePicture[fruit - 1], stage);
}
}  // namespace

Scene* Fruit_Cut::createScene() { return sceneWith<Fruit_Cut>(); }

bool Fruit_Cut::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();
    auto fitted = [&](const char* picture, Vec2 at) {
        Sprite* s = Sprite::create(picture);
        s->set_position(at);
        s->set_scale(sx, sy);
        add_child(s);
        return s;
    };

    Background = fitted("Fruit_Cut_bg.png", {win.x / 2, win.y / 2});
    Board = fitted("Chopping-board.png", {win.x / 2, win.y / 2 - 25});

    Probe = Sprite::create("brush.png");
    Probe->set_position(ParkPos);
    Probe->set_visible(false);
    add_child(Probe, 30);

    Fruit = fitted(fruitPicture(Eat_Fruit_No, 1).c_str(), {win.x / 2, win.y / 2});
    if (Eat_Fruit_No == 2) Fruit->set_position(win.x / 2, win.y / 2 + 20);

    Knife = fitted("Cut_Knife_3.png", kKnifeAt);
    // Opacity doubles as a lock: 255 means the knife can be picked up, 254 that the cutting is
    // over. The difference is too small to notice.
    Knife->set_opacity(255);
    KnifeUse = Sprite::create("Cut_Knife_1.png");
    KnifeUse->set_position(kKnifeUseStart);
    KnifeUse->set_anchor({0.7f, 0.2f});
    KnifeUse->set_scale(sx, sy);
    add_child(KnifeUse, 10);

    makeLines(Eat_Fruit_No);
    LineNo = 1;
    PointNo = 0;

    registerListeners();
    // A touch the system cuts off ends like a lifted finger: a knife not yet on a line goes back.
    touchListener->on_cancelled = [this](Touch* t) { onTouchEnded(t); };
    return true;
}

// Fills CutLines from index 1, so that the index equals LineNo. Points are appended without
// clearing, so a second call would add to the earlier lines. They start hidden until the knife is
// picked up.
void Fruit_Cut::makeLines(int fruit) {
    const std::vector<Line> lines = linesOf(fruit);
    LineCount = int(lines.size());
    for (int n = 1; n <= LineCount; ++n)
        for (Vec2 p : lines[std::size_t(n - 1)].points) {
            Sprite* point = Sprite::create("brush.png");
            point->set_scale(kPointScale);
            point->set_position(p);
            CutLines[std::size_t(n)].push_back(point);
            point->set_visible(false);
            add_child(point);
        }
}

// Out of range gives a shared empty list, static so that the returned reference stays valid.
const std::vector<Sprite*>& Fruit_Cut::line(int n) const {
    static const std::vector<Sprite*> none;
    return n >= 1 && n <= kMaxLines ? CutLines[std::size_t(n)] : none;
}

void Fruit_Cut::showLine(int n, bool visible) {
    for (Sprite* p : line(n)) p->set_visible(visible);
}

void Fruit_Cut::GoBack() { director().pop(); }

bool Fruit_Cut::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (Knife->bounds().contains(p) && Knife->opacity() == 255) {
        PlayEffect("tap.mp3");
        Knife->set_visible(false);
        // During a cut the knife stays at the last passed point instead of jumping to the finger.
        if (!isCutting) KnifeUse->set_position(p);
        showLine(LineNo, true);
        KnifeUse->set_visible(true);
        isKnifeHeld = true;
    }
    return true;
}

void Fruit_Cut::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (!isKnifeHeld) return;
    if (!isCutting) KnifeUse->set_position(p);
    Probe->set_position(p + kTipOffset);

    const std::vector<Sprite*>& points = line(LineNo);
    // Must come before the indexing below: a fruit without lines gives an empty list.
    if (PointNo >= int(points.size()) || LineNo > 3) return;
    Sprite* point = points[std::size_t(PointNo)];
    if (!point->bounds().intersects(Probe->bounds())) return;
    // The probe shrinks after the first hit, so later points need a closer pass than the first.
    // lineDone() restores the full size.
    Probe->set_scale(kTipScale);
    isCutting = true;
    point->set_color(kPassed);
    KnifeUse->set_position(point->position() + kOnLineOffset);
    // At most one point is passed per move event, so a fast drag cannot finish a line in one jump.
    ++PointNo;
    if (PointNo == int(points.size())) lineDone();
}

// Leaves isKnifeHeld set while lines remain, so the same drag can go straight on to the next one.
void Fruit_Cut::lineDone() {
    PlayEffect("knife_cut.mp3");
    isCutting = false;
    showLine(LineNo, false);
    ++LineNo;
    Fruit->set_picture(fruitPicture(Eat_Fruit_No, LineNo));
    PointNo = 0;
    Probe->set_scale(1);

    if (LineNo <= LineCount) {
        showLine(LineNo, true);
        line(LineNo).front()->set_color(kNext);
        return;
    }
    // Blocks another pick-up during the wait before GoBack().
    Knife->set_opacity(254);
    KnifeUse->set_position(kKnifeDone);
    isKnifeHeld = false;
    CompleteBurst(this, Fruit->position(), 10, 1, true, "complet.plist", "object_tap_sparkle.mp3");
    Knife->set_visible(true);
    after("GoBack", kPopAfter, [this] { GoBack(); });
}

void Fruit_Cut::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    logTouchPoint();
    // While cutting the knife stays on the line: the next touch goes on with it.
    if (isKnifeHeld && !isCutting) putKnifeBack();
}

// Called only between lines, when PointNo is 0. LineNo is kept, so finished cuts remain and the
// next pick-up shows the same line again.
void Fruit_Cut::putKnifeBack() {
    Knife->set_visible(true);
    KnifeUse->set_position(kKnifePutBack);
    showLine(LineNo, false);
    isKnifeHeld = false;
}

void Fruit_Cut::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen(Fade{0.5, kBlack});
}
