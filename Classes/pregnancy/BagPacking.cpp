/*
 * Runs a sorting game in which fifteen items are dragged from a room onto matching black
 * silhouettes at two bags. init makes a thumb, a draggable copy and a silhouette for each item,
 * then opens one silhouette per bag. A touch swaps a thumb for its copy and stores the item in
 * DragNo; the release either packs the copy, which may open another silhouette at the same bag, or
 * flies it home. Both bags draw from one shuffled list through the shared ShadowIndex, so the
 * order of packing decides which bag gets which item.
 */
#include "pregnancy/BagPacking.h"

#include <cstdio>
#include <string>
#include <vector>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "common/Shuffle.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "core/random.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
// Where the items lie about the room.
constexpr Vec2 kItemPos[BagPacking::kItemCount] = {{418, 109.5f}, {639, 194},       {838, 127.5f}, {164, 204.5f},
                                                   {506, 178},    {150, 142.5f},    {61, 94.5f},   {636.5f, 64.5f},
                                                   {959.5f, 215}, {937, 140},       {302, 174},    {166.5f, 327.5f},
                                                   {816, 313.5f}, {818.5f, 413.5f}, {517.5f, 285}};

constexpr int kCopyZ = 5;
// Added to an item's number to make its silhouette's tag: item 7 has copy tag 7 and silhouette tag
// 107, so the drop test can pair them without a lookup.
constexpr int kShadowTagBase = 100;
constexpr uint8_t kShadowOpacity = 190;
// A bag takes its first item and at most seven more.
constexpr int kLastOpeningCount = 6;
// A silhouette stands this far below its bag; this close to Bag1 it is one of bag 1's.
constexpr float kShadowDrop = 20;

// The items hop in place now and then, each to its own rhythm.
Action* idleHop() {
    // Both draws are made once per item, so its pauses stay the same on every round. Draws of 0.5
    // give 0.25 s before the hop, 0.3 s for it and 0.7 s after, a round of 1.25 s.
    const double a = rand_unit("hop");
    const double b = rand_unit("hop");
    return act::repeat(4294967295u,
                       act::sequence({act::wait(0.1 + 0.3 * a),
                                      act::together({act::scale_to(0.3, 0.8f), act::jump_by(0.3, {0, 0}, 30, 1)}),
                                      act::scale_to(0, 1.0f), act::wait(0.4 + 0.6 * b)}));
}
}  // namespace

Scene* BagPacking::createScene() { return sceneWith<BagPacking>(); }

bool BagPacking::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Background = Sprite::create("BagPack_bg.png");
    Background->set_position(win.x / 2, win.y / 2);
    Background->set_scale(sx, sy);
    add_child(Background);

    PackingPanel = Sprite::create("Packing_Panel.png");
    PackingPanel->set_position(70, win.y / 2 + 80);
    PackingPanel->set_scale(sx, sy);
    add_child(PackingPanel);

    Bag1 = Sprite::create("Packing_Bag_1.png");
    Bag1->set_position(70, 536);
    Bag1->set_scale(0.95f * sx, 0.95f * sy);
    add_child(Bag1);

    Bag2 = Sprite::create("Packing_Bag_2.png");
    Bag2->set_position(70, 400);
    Bag2->set_scale(0.95f * sx, 0.95f * sy);
    add_child(Bag2);

    for (int n = 1; n <= kItemCount; ++n) {
        Sprite* thumb = Sprite::create(NumberedName("Packing_Obj_Thumb%d.png", n));
        thumb->set_position(kItemPos[n - 1]);
        add_child(thumb);
        thumb->run(idleHop());
        Thumbs[n - 1] = thumb;

        Sprite* copy = Sprite::create(NumberedName("Packing_Obj_%d.png", n));
        copy->set_position(ParkPos);
        add_child(copy, kCopyZ, n);
        Copies[n - 1] = copy;
    }

    // Shadows is filled in shuffled order: the index tells when a silhouette opens, the tag tells
    // which item it wants.
    const std::vector<int> order = ShuffleOrder(kItemCount, kItemCount);
    for (int k = 1; k <= kItemCount; ++k) {
        const int item = order[k - 1];
        Sprite* shadow = Sprite::create(NumberedName("Packing_Obj_%d.png", item));
        shadow->set_color(kBlack);
        shadow->set_opacity(kShadowOpacity);
        const Size size = shadow->content_size();
        shadow->set_scale(size.w > 90 || size.h > 90 ? 0.72f : 0.85f);
        shadow->set_position(Bag1->position());
        // Unopened silhouettes all wait hidden on Bag1, which is why the drop test also asks
        // whether a silhouette is visible.
        shadow->set_visible(false);
        add_child(shadow, 0, item + kShadowTagBase);
        Shadows[k - 1] = shadow;
    }

    Hand = Sprite::create("Inidication_Hnd.png");
    Hand->set_visible(false);
    add_child(Hand);

    // Bag1 goes first, because the hint is given only if this call has just brought ShadowIndex to
    // 1.
    SetShadow();
    SetShadow2();

    registerListeners();
    touchListener->on_cancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

bool BagPacking::openShadow(Sprite* bag) {
    // At most 16 silhouettes are asked for, one per bag at set-up and seven per bag after drops,
    // while only 15 exist; the sixteenth request ends here and completes the level.
    if (ShadowIndex == kItemCount) {
        complete();
        return false;
    }
    ++ShadowIndex;
    Sprite* shadow = Shadows[ShadowIndex - 1];
    shadow->set_position(bag->position().x, bag->position().y - kShadowDrop);
    shadow->set_visible(true);
    return true;
}

void BagPacking::SetShadow() {
    if (!openShadow(Bag1) || ShadowIndex != 1) return;
    // The very first silhouette shows the child the move.
    Sprite* shadow = Shadows[0];
    const Vec2 at = shadow->position();
    const Vec2 from = thumb(shadow->tag() - kShadowTagBase)->position() + Vec2{10, -25};
    HintHand(Hand, from, at + Vec2{20, -30}, FlightTime(from, at, 0.15, 100));
}

void BagPacking::SetShadow2() { openShadow(Bag2); }

void BagPacking::complete() {
    if (Panel) Panel->OpenSettingPanel();
    const Vec2 win = WinSize();
    CompleteBurst(this, {win.x / 2 - 100, win.y / 2}, 30, 1.0f, false);
    CompleteBurst(this, {win.x / 2 + 100, win.y / 2}, 30, 1.0f, false);
    PlayEffect("done.mp3");
}

bool BagPacking::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    for (int n = 1; n <= kItemCount; ++n) {
        Sprite* t = Thumbs[n - 1];
        // A hidden thumb still has bounds, so without the visibility test an item already packed
        // could be picked up again.
        if (!t->bounds().contains(p) || !t->visible()) continue;
        StopHintHand(Hand);
        PlayEffect("tap.mp3");
        t->set_visible(false);
        Copies[n - 1]->set_position(p);
        DragNo = n;
        break;
    }
    return true;
}

void BagPacking::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (DragNo >= 1) Copies[DragNo - 1]->set_position(p);
}

void BagPacking::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    if (DragNo < 1) return;
    Sprite* copy = Copies[DragNo - 1];
    const Rect box = copy->bounds();

    for (Sprite* shadow : Shadows) {
        if (!box.intersects(shadow->bounds()) || shadow->tag() != copy->tag() + kShadowTagBase || !shadow->visible())
            continue;
        PlayEffect("Put_Part.mp3");
        shadow->set_visible(false);
        copy->set_position(shadow->position());
        // The silhouette decides the bag, not where the finger lifted.
        const bool bag1 = distance(shadow->position(), Bag1->position()) <= kShadowDrop;
        // A silhouette at Bag1 sits exactly 20 below it. One at Bag2 stands at y 380, which is 156
        // from Bag1, and so counts for bag 2.
        int& count = bag1 ? Bag1Count : Bag2Count;
        // Taken before the count goes up: a bag's first seven drops see 0 to 6 and ask for another
        // silhouette, an eighth sees 7 and does not.
        const bool opensNext = count <= kLastOpeningCount;
        ++count;
        std::vector<Action*> steps{act::scale_to(0.1, 0.0f)};
        if (opensNext) steps.push_back(act::call([this, bag1] { bag1 ? SetShadow() : SetShadow2(); }));
        copy->run(act::sequence(steps));
        DragNo = 0;
        return;
    }

    // Only a miss at one of the bags gets the error sound; a release elsewhere in the room sends
    // the item home without it.
    if (box.intersects(Bag1->bounds()) || box.intersects(Bag2->bounds())) PlayEffect("nagative_2.mp3");
    sendBack();
}

void BagPacking::sendBack() {
    // DragNo is used as an index, so callers must first check that it is at least 1, and it is
    // cleared only after both sprites are looked up.
    ToolReturn(Copies[DragNo - 1], Thumbs[DragNo - 1], kReturnK);
    DragNo = 0;
}

void BagPacking::onTouchCancelled() {
    if (DragNo >= 1) sendBack();
}

void BagPacking::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
