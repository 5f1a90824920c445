/*
 * Lets the player pick a look for each of five toy parts. A touch first goes to the category
 * thumbs and then to the open column of choices; a picked choice waits on a 0.5 s timer, after
 * which SettexterImg changes the part. CategoryNo and ItemNo carry the pick from touch to timer,
 * so the category must not change while a pick is waiting. Hidden columns stay in the scene at
 * scale 0.
 */
#include "care/ToyPlay_viwe.h"

#include <cstdio>
#include <string>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
constexpr float kThumbX = 68, kChoiceX = 210, kTopY = 600, kStep = 105;

// Part positions, body to ribbon.
constexpr Vec2 kPartPos[ToyPlay_viwe::kCategoryCount] = {
    {654.5f, 384}, {648.5f, 444}, {651.5f, 359}, {652.5f, 281.5f}, {654, 195}};
// Part pictures, body to ribbon, by choice.
const char* const kPartPicture[ToyPlay_viwe::kCategoryCount] = {
    "Toy_use_1_%d.png", "Eye_use_2_%d.png", "Nose_use_3_%d.png", "Mouth_use_4_%d.png", "Ribbin_use_5_%d.png"};
// Choice pictures of each category's column, by choice.
const char* const kChoicePicture[ToyPlay_viwe::kCategoryCount] = {
    "MainThumb_1_%d.png", "MainThumb_2_%d.png", "MainThumb_3_%d.png", "MainThumb_4_%d.png", "MainThumb_5_%d.png"};

const char* const kSetKey = "SettexterImg";

// Rows count from 1 downwards: row 1 is at y 600 and row 5 at 600 - 4 * 105 = 180. Thumbs and
// choices share these heights.
float rowY(int n) { return kTopY - kStep * float(n - 1); }

bool inRange(int n, int count) { return n >= 1 && n <= count; }
}  // namespace

Scene* ToyPlay_viwe::createScene() { return sceneWith<ToyPlay_viwe>(); }

bool ToyPlay_viwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    const Vec2 win = WinSize();
    Background = Sprite::create("Toy_playBG.png");
    Background->set_position(win.x / 2, win.y / 2);
    Background->set_scale(FitScaleX(), FitScaleY());
    add_child(Background);

    SidePanel = Sprite::create("Inv_Side_panel.png");
    SidePanel->set_position(135, 391);
    add_child(SidePanel);

    for (int c = 1; c <= kCategoryCount; ++c) {
        Sprite* thumb = Sprite::create(NumberedName("MainThumb_%d.png", c));
        thumb->set_position(kThumbX, rowY(c));
        add_child(thumb);
        Thumbs[std::size_t(c - 1)] = thumb;
        for (int k = 1; k <= kChoiceCount; ++k) {
            Sprite* s = Sprite::create(NumberedName(kChoicePicture[c - 1], k));
            s->set_position(kChoiceX, rowY(k));
            // Every column is built closed; the first is opened further down.
            s->set_scale(0);
            add_child(s);
            Choices[std::size_t(c - 1)][std::size_t(k - 1)] = s;
        }
    }

    for (int c = 1; c <= kCategoryCount; ++c) {
        // Each part starts with its first picture, but that does not count as done: the latch is
        // told only when a choice is applied.
        Sprite* p = Sprite::create(NumberedName(kPartPicture[c - 1], 1));
        p->set_position(kPartPos[c - 1]);
        add_child(p);
        Parts[std::size_t(c - 1)] = p;
    }

    CategoryNo = kBody;
    ItemNo = 0;
    // Leaves the first category in the state openCategory would give it, matching CategoryNo.
    for (Sprite* s : Choices[0]) s->set_scale(1);
    Thumbs[0]->set_picture(NumberedName("MainThumb_Press_%d.png", 1));

    registerListeners();
    return true;
}

Sprite* ToyPlay_viwe::categoryThumb(int c) const {
    return inRange(c, kCategoryCount) ? Thumbs[std::size_t(c - 1)] : nullptr;
}

Sprite* ToyPlay_viwe::choice(int c, int k) const {
    return inRange(c, kCategoryCount) && inRange(k, kChoiceCount) ? Choices[std::size_t(c - 1)][std::size_t(k - 1)]
                                                                  : nullptr;
}

Sprite* ToyPlay_viwe::part(int c) const { return inRange(c, kCategoryCount) ? Parts[std::size_t(c - 1)] : nullptr; }

bool ToyPlay_viwe::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    return true;
}

void ToyPlay_viwe::onTouchMoved(Touch* touch) { convertTouch(touch); }

// The category goes first, so choiceTouch tests the column that is open after a possible switch.
void ToyPlay_viwe::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    categoryTouch();
    choiceTouch();
}

void ToyPlay_viwe::categoryTouch() {
    for (int c = 1; c <= kCategoryCount; ++c) {
        Sprite* thumb = Thumbs[std::size_t(c - 1)];
        // The open category's own thumb is skipped, so tapping it neither closes the column nor
        // restarts its bounce.
        if (c == CategoryNo || !thumb->bounds().contains(touchPoint)) continue;
        // A choice still waiting to be applied goes to the part it was chosen for, not to the new category's.
        if (timer_pending(kSetKey)) {
            // The timer is cancelled before the direct call, or the same pick would be applied a
            // second time, by then to the new category. This has to happen before CategoryNo
            // changes, since SettexterImg reads it.
            cancel(kSetKey);
            SettexterImg();
        }
        PlayEffect("tap.mp3");
        closeCategory(CategoryNo);
        CategoryNo = c;
        PressBounce(thumb, 0.9f, 0.2, false);
        openCategory(c);
    }
}

void ToyPlay_viwe::closeCategory(int c) {
    Thumbs[std::size_t(c - 1)]->set_picture(NumberedName("MainThumb_%d.png", c));
    // A choice left mid-bounce would grow back into view: its bounce stops with the column.
    for (Sprite* s : Choices[std::size_t(c - 1)]) {
        s->stop_all();
        s->set_scale(0);
    }
}

void ToyPlay_viwe::openCategory(int c) {
    Thumbs[std::size_t(c - 1)]->set_picture(NumberedName("MainThumb_Press_%d.png", c));
    for (Sprite* s : Choices[std::size_t(c - 1)]) s->set_scale(1);
}

void ToyPlay_viwe::choiceTouch() {
    const int c = CategoryNo;
    for (int k = 1; k <= kChoiceCount; ++k) {
        Sprite* s = Choices[std::size_t(c - 1)][std::size_t(k - 1)];
        // Scale 0 means hidden, and a choice still busy with its bounce is passed over, so quick
        // repeated taps on it do not restart the effect.
        if (s->scale() == 0 || s->is_busy() || !s->bounds().contains(touchPoint)) continue;
        PlayEffect("Char_Jump.mp3");
        ItemNo = k;

        auto* trail = ParticleSystem::create("star_tails.plist");
        trail->set_position(s->position());
        add_child(trail, 500);
        // The star needs 0.5 s to reach the part, the same as the timer below, so the picture
        // changes on arrival; keep the two times equal.
        trail->run(act::move_to(0.5, Parts[std::size_t(c - 1)]->position()));

        PressBounce(s, 0.9f, 0.2, false);
        // The timer carries no choice of its own. If choice 2 is tapped and choice 4 soon after,
        // ItemNo is 4 by the time the call runs, and 4 is applied.
        after(kSetKey, 0.5, [this] { SettexterImg(); });
    }
}

void ToyPlay_viwe::SettexterImg() {
    const int c = CategoryNo, k = ItemNo;
    // With ItemNo still 0, before any pick, this returns without sound, burst or progress.
    if (!inRange(c, kCategoryCount) || !inRange(k, kChoiceCount)) return;
    // Cuts the tap and jump sounds first; in the other order the "done" sound would be cut too.
    audio().stop_all_effects();
    PlayEffect("done.mp3");
    // The latch counts its tasks from 0, so the body, category 1, is task 0. Panel is handed over
    // with each report.
    Latch.Done(c - 1, Panel);
    Sprite* p = Parts[std::size_t(c - 1)];
    CompleteBurst(this, p->position(), 1000, (FitScaleX() + FitScaleY()) / 2, false);
    p->set_picture(NumberedName(kPartPicture[c - 1], k));
}

void ToyPlay_viwe::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
