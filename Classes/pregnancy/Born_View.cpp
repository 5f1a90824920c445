/*
 * Plays a two-tap scene with a curtain and two animated mothers. The first tap slides the closed
 * halves in and, behind them, starts the cry and the crying clips; the second slides them out,
 * turns each mother idle, stops the cry and opens the settings panel. The delays are actions run
 * on Bg, so Bg is busy while one is pending and onTouchEnded ignores taps. CryId links BabbyCry,
 * which starts the sound, to turnIdle, which ends it.
 */
#include "pregnancy/Born_View.h"

#include "shell/ScreenHelpers.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "core/random.h"
#include "shell/mHelper.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
constexpr int kPanelZ = 15;
constexpr int kHandZ = 15;
constexpr int kClosedTag = 1;     // Bg: the curtain was closed
constexpr int kIdleTag = 1;       // a mother: back on her idle clip
// One step below full opacity, too small a change to see, which lets Bg's opacity serve as a flag.
constexpr uint8_t kOpened = 254;  // Bg: the curtain was opened again
constexpr float kCurtainDrop = 35;
constexpr float kCurtainOff = 160;  // off-screen distance of a closed half
constexpr float kCurtainMeet = 267;
constexpr double kCurtainMove = 1.3;
// Outlasts the 1.3 s slide and the 2.3 s wait for the cry, so the curtain cannot be reopened until
// the cry has run for a second.
constexpr double kCloseLock = 3.3;
constexpr double kCryDelay = 2.3;
constexpr double kPanelDelay = 3.6;
}  // namespace

Scene* Born_View::createScene() { return sceneWith<Born_View>(); }

bool Born_View::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, kPanelZ);

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Bg = Sprite::create("Born_bg.png");
    Bg->set_position(win.x / 2, win.y / 2);
    Bg->set_scale(sx, sy);
    add_child(Bg);

    BottleStand = Sprite::create("BornBottle_stand.png");
    BottleStand->set_position(410, 370);
    add_child(BottleStand);

    Mom1_Anim = mHelper::createAnimation("born_view.json", "born_view.atlas", 1.0f);
    Mom1_Anim->set_position(520, -20);
    add_child(Mom1_Anim);
    Mom2_Anim = mHelper::createAnimation("Mom_green_born.json", "Mom_green_born.atlas", 1.0f);
    Mom2_Anim->set_position(500, -20);
    add_child(Mom2_Anim);
    Mom1_Anim->queue_clip(0, "Without_Baby", true);
    Mom2_Anim->queue_clip(0, "Without_Baby", true);

    Pole = Sprite::create("Born_Pole.png");
    Pole->set_position(win.x / 2, win.y - 40);
    Pole->set_scale(sx, sy);
    add_child(Pole);

    const float curtainY = win.y / 2 - kCurtainDrop;
    Curtain_OpenL = Sprite::create("Born_Curtain_open.png");
    Curtain_OpenL->set_position(-20, curtainY);
    Curtain_OpenL->set_scale(sx, sy);
    add_child(Curtain_OpenL);
    Curtain_OpenR = Sprite::create("Born_Curtain_open.png");
    Curtain_OpenR->set_position(win.x + 20, curtainY);
    // The negative x scale mirrors the left half's picture for the right side.
    Curtain_OpenR->set_scale(-sx, sy);
    add_child(Curtain_OpenR);

    Curtain_CloseL = Sprite::create("Born_Curtain_Closed.png");
    Curtain_CloseL->set_scale(sx, sy);
    Curtain_CloseL->set_position(-kCurtainOff, curtainY);
    Curtain_CloseL->set_visible(false);
    add_child(Curtain_CloseL);
    Curtain_CloseR = Sprite::create("Born_Curtain_Closed.png");
    Curtain_CloseR->set_scale(-sx, sy);
    Curtain_CloseR->set_position(win.x + kCurtainOff, curtainY);
    Curtain_CloseR->set_visible(false);
    add_child(Curtain_CloseR);

    Hand = Sprite::create("Inidication_Hnd.png");
    Hand->set_position(win.x / 2, win.y / 2);
    add_child(Hand, kHandZ);
    Hand->run(act::forever(act::sequence({act::scale_to(0.15, 1.0f, 0.95f), act::scale_to(0.15, 1.0f, 1.0f)})));

    registerListeners();
    return true;
}

void Born_View::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    if (Bg->is_busy()) return;
    // Three states are told apart: tag not yet 1 is the first tap, tag 1 at opacity 255 is the
    // second, and tag 1 at 254 matches neither branch, so later taps do nothing.
    if (Bg->tag() != kClosedTag) {
        closeCurtain();
    } else if (Bg->opacity() == 255) {
        openCurtain();
    }
}

void Born_View::closeCurtain() {
    PlayEffect("tap.mp3");
    Hand->set_visible(false);
    BusyLock(Bg, kCloseLock);
    // The hand comes back just as the lock ends, when a tap counts again.
    Hand->run(act::sequence({act::wait(kCloseLock), act::show()}));
    Bg->set_tag(kClosedTag);

    // At a width of 1024 the halves stop at x 245 and 779, 267 to either side of the middle.
    const float meet = WinSize().x / 2;
    Curtain_CloseL->run(
        act::sequence({act::show(), act::move_to(kCurtainMove, {meet - kCurtainMeet, Curtain_CloseL->position().y})}));
    Curtain_CloseR->run(
        act::sequence({act::show(), act::move_to(kCurtainMove, {meet + kCurtainMeet, Curtain_CloseR->position().y})}));
    Curtain_OpenL->set_visible(false);
    Curtain_OpenR->set_visible(false);

    Bg->run(act::sequence({act::wait(kCryDelay), act::call([this] { BabbyCry(); })}));
}

void Born_View::openCurtain() {
    PlayEffect("tap.mp3");
    Hand->set_visible(false);
    // Set before any of the delays below run, so that once Bg is idle again a tap finds 254 and is
    // ignored.
    Bg->set_opacity(kOpened);

    const float right = WinSize().x + kCurtainOff;
    Curtain_CloseL->run(act::sequence(
        {act::show(), act::move_to(kCurtainMove, {-kCurtainOff, Curtain_CloseL->position().y}), act::hide()}));
    Curtain_CloseR->run(
        act::sequence({act::show(), act::move_to(kCurtainMove, {right, Curtain_CloseR->position().y}), act::hide()}));

    Bg->run(act::sequence({act::wait(kPanelDelay), act::call([this] { Setting_Open(); })}));
    // The random parts let the mothers calm down at different moments. Draws of 0.5 give 3.4 s for
    // Mom1_Anim and 3.35 s for Mom2_Anim, so the cry stops at 3.4 s, ahead of the panel at 3.6 s.
    const double r1 = rand_unit("mom_idle");
    Bg->run(act::sequence({act::wait(3.3 + 0.2 * r1), act::call([this] { Mom1_idle(); })}));
    const double r2 = rand_unit("mom_idle");
    Bg->run(act::sequence({act::wait(3.1 + 0.5 * r2), act::call([this] { Mom2_idle(); })}));

    // The open halves reappear after the same 1.3 s that the closed ones need to slide away.
    Curtain_OpenL->run(act::sequence({act::wait(kCurtainMove), act::show()}));
    Curtain_OpenR->run(act::sequence({act::wait(kCurtainMove), act::show()}));
}

void Born_View::BabbyCry() {
    // The id is kept because turnIdle needs it to stop this one sound.
    CryId = audio().play_effect("BabyCry.mp3", true);
    Mom1_Anim->clear_tracks();
    Mom1_Anim->queue_clip(0, "Cry_2_blue", true);
    Mom2_Anim->clear_tracks();
    Mom2_Anim->queue_clip(0, "Start_view", false);
    Mom2_Anim->queue_clip(0, "Cry_2", true);
}

void Born_View::turnIdle(SkeletonNode* mom) {
    mom->clear_tracks();
    mom->queue_clip(0, "Idle", true);
    mom->set_tag(kIdleTag);
    // The tag is set before this test, so whichever mother turns idle second finds both tags at 1
    // and stops the sound; the order of the two calls does not matter.
    if (Mom1_Anim->tag() == kIdleTag && Mom2_Anim->tag() == kIdleTag) audio().stop_effect(CryId);
}

void Born_View::Mom1_idle() { turnIdle(Mom1_Anim); }

void Born_View::Mom2_idle() { turnIdle(Mom2_Anim); }

void Born_View::Setting_Open() {
    if (Panel) Panel->OpenSettingPanel();
}

void Born_View::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
