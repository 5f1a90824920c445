/*
 * Builds a map of level rings on a sideways strip and turns each accepted touch into a scroll, a
 * level start or a return to the title screen. The choice falls on release: the moves before it
 * only shift the strip and note whether it travelled far enough to be a drag. A tapped ring
 * records its level, bounces and then calls GotoPlay, which builds the chosen scene. The busy
 * state of the background picture gates new touches, and process-wide flags carry the strip
 * position and the kind of entrance from one build of the map to the next.
 */
#include "shell/LevelScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "care/BabyDressup.h"
#include "care/BabyFood_View.h"
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "pregnancy/BagPacking.h"
#include "care/Bath_viwe.h"
#include "newborn/Cardle_Decoration.h"
#include "shell/GameFlags.h"
#include "playroom/Instrument_Viwe.h"
#include "shell/ScreenHelpers.h"
#include "shell/MainScreen.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "pregnancy/MummyCheckUp.h"
#include "care/SleepingViwe.h"
#include "care/ToyPlay_viwe.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "pregnancy/invitation_cardViwe.h"
#include "particle/particle_system.h"
#include "platform/store.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
constexpr Vec2 kRingPos[LevelScreen::kLevelCount] = {
    {165, 576},   {129, 189.5},    {325, 363},    {502.5, 552},  {537, 190},  {703.5, 384}, {913.5, 543},
    {907, 213.5}, {1119.5, 356.5}, {1239, 576.5}, {1326, 186.5}, {1461, 418}, {1662, 592},  {1660, 235}};

// `pattern` must hold exactly one %d; text beyond 63 characters is cut off.
std::string withNumber(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::string levelKey(int n) { return withNumber("LevelNo%d", n); }
}  // namespace

Scene* LevelScreen::createScene() { return sceneWith<LevelScreen>(); }

Sprite* LevelScreen::ring(int level) const { return level >= 1 && level <= kLevelCount ? Rings[level - 1] : nullptr; }

bool LevelScreen::init() {
    if (!ScreenLayer::init()) return false;
    if (isBg_Change) {
        audio().play_music("Bg_Music.mp3", true);
        // Cleared at once, so the next build of the map leaves the running music alone.
        isBg_Change = false;
    }

    const Vec2 win = WinSize();
    Level_Bg = Sprite::create("Level_bg.png");
    Level_Bg->set_position(win.x / 2, win.y / 2);
    Level_Bg->set_scale(FitScaleX(), FitScaleY());
    add_child(Level_Bg);

    Home_Btn = Sprite::create("home.png");
    Home_Btn->set_position(51, 712.5f);
    Home_Btn->set_scale(0);
    add_child(Home_Btn);

    auto* sparkle = ParticleSystem::create("LevelScreen.plist");
    sparkle->set_position(win.x / 2, -50);
    add_child(sparkle);

    Scroll_Layer = Layer::create();
    Scroll_Layer->set_position(0, 0);
    add_child(Scroll_Layer);

    // MainScreen::init clears this flag, so the first map after the title slides in from the left,
    // and later ones reopen where the last ring was tapped.
    if (IsMainScreen) {
        PopIn(Home_Btn, 0, 0.2);
        Scroll_Layer->set_position(Scroll_Pos, 0);
    } else {
        BusyLock(Level_Bg, 1);
        Scroll_Layer->set_position(-900, 0);
        Scroll_Layer->run(act::move_to(1, {0, 0}));
        PopIn(Home_Btn, 0.75, 0.3);
        IsMainScreen = true;
    }

    for (int n = 1; n <= kLevelCount; ++n) {
        Sprite* r = Sprite::create("Level_Ring_White.png");
        Scroll_Layer->add_child(r);
        const Size rs = r->content_size();
        Sprite* thumb = Sprite::create(withNumber("Level_Thumb_%d.png", n));
        thumb->set_position(rs.w / 2, rs.h / 2 - 14.3f);
        r->add_child(thumb);
        // The key is written when a ring is tapped, so yellow means the level was opened, not that
        // it was finished.
        if (store().get_int(levelKey(n), 0) != 0) r->set_picture("Level_Ring_Yellow.png");
        Rings[n - 1] = r;
    }
    for (int n = 0; n < kLevelCount; ++n) Rings[n]->set_position(kRingPos[n]);

    registerListeners();
    return true;
}

bool LevelScreen::onTouchBegan(Touch* touch) {
    Last_Touch = convertTouch(touch);
    Start_Pos = Scroll_Layer->position();
    if (Level_Bg->is_busy()) return false;
    // Reset for each accepted touch, since onTouchMoved only ever sets it.
    Is_Drag = false;
    return true;
}

void LevelScreen::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    Vec2 pos = Scroll_Layer->position();
    if (pos.x >= kScrollMin && pos.x <= kScrollMax) {
        pos.x += p.x - Last_Touch.x;
        Last_Touch = p;
    }
    // With the strip at -850, a finger moving 30 to the left gives -880, which is clamped to -860.
    // The strip has then moved only 10, below kDragDistance, so the release can still count as a
    // tap.
    pos.x = std::clamp(pos.x, kScrollMin, kScrollMax);
    Scroll_Layer->set_position(pos);
    // Measured on the strip: a finger sliding while the strip stands at an end is no drag.
    if (distance(pos, Start_Pos) >= kDragDistance) Is_Drag = true;
}

void LevelScreen::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // The rings are children of the strip, so their bounds need the point in strip space; the home
    // button is a child of the screen and is tested with `p`.
    const Vec2 ringPoint = Scroll_Layer->to_local(touch->location());

    // One release starts one navigation: the home button wins over a ring under it.
    const bool home = Home_Btn->bounds().contains(p);
    if (!home && !Is_Drag) {
        for (int n = 1; n <= kLevelCount; ++n) {
            Sprite* r = Rings[n - 1];
            if (!r->bounds().contains(ringPoint)) continue;
            Select_Level = n;
            // Saved for the next build of the map, which puts the strip back here.
            Scroll_Pos = Scroll_Layer->position().x;
            store().set_int(levelKey(n), 1);
            store().flush();
            PlayEffect("object_tap_sparkle.mp3");
            CompleteBurst(Scroll_Layer, r->position(), 20, 1.0f, false);
            // Outlasts the 0.30 s bounce below, so no new touch can pick another level before
            // GotoPlay runs.
            BusyLock(Level_Bg, 0.35);
            r->run(act::sequence(
                {act::scale_to(0.15, 0.8f), act::scale_to(0.15, 1.0f, 1.0f), act::call([this] { GotoPlay(); })}));
            // Where rings overlap, the lowest level number wins.
            break;
        }
    }
    // Not subject to the drag test: a release on the home button leaves the map even after a drag.
    if (home) {
        PlayEffect("tap.mp3");
        BusyLock(Level_Bg, 0.4);
        Home_Btn->run(act::sequence({act::scale_to(0.15, 0.85f), act::scale_to(0.15, 1.0f, 1.0f)}));
        director().replace(MainScreen::createScene(), Fade{0.5, kWhite});
    }
    Is_Drag = false;
}

// Works while the background is busy too, so it can come between a ring tap and its delayed
// GotoPlay.
void LevelScreen::onKeyReleased(int code) {
    if (code != kKeyBack) return;
    audio().stop_all_effects();
    director().replace(MainScreen::createScene());
}

void LevelScreen::GotoPlay() {
    using Factory = Scene* (*)();
    // Indexed by level - 1, so level 3 opens invitation_cardViwe. The order must match the ring
    // positions, thumbnails and stored keys.
    static constexpr Factory kLevels[kLevelCount] = {
        &Mom_Spa::createScene,           &Mom_Food_View::createScene,   &invitation_cardViwe::createScene,
        &BagPacking::createScene,        &MummyCheckUp::createScene,    &Baby_Check::createScene,
        &Cardle_Decoration::createScene, &Baby_CareHome::createScene,   &BabyFood_View::createScene,
        &Bath_viwe::createScene,         &Instrument_Viwe::createScene, &BabyDressup::createScene,
        &ToyPlay_viwe::createScene,      &SleepingViwe::createScene};
    if (Select_Level < 1 || Select_Level > kLevelCount) return;
    // A change already asked for this tick (Back) wins; don't build a level that would never be shown.
    if (director().change_pending()) return;
    director().replace(kLevels[Select_Level - 1](), Fade{0.3, kWhite});
}
