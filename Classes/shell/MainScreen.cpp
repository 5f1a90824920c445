/*
 * Builds the title screen with its opening doors, animated title and two idling characters, then
 * handles its play, sound, music and title taps. Touches act on press, not on release, and are
 * refused while the frame picture is busy, which covers the entrance and the wait after a play
 * tap. The mute choices live in process-wide flags, so each build of the screen sets the pictures
 * and volumes again from them. The play button leads to the level map after a short delay, while
 * the Back key asks the application object for its exit pop-up.
 */
#include "shell/MainScreen.h"

#include <string>

#include "care/OutfitRecord.h"
#include "shell/GameApp.h"
#include "shell/GameFlags.h"
#include "shell/ScreenHelpers.h"
#include "shell/Idles.h"
#include "shell/LevelScreen.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "shell/mHelper.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
// Where the title reacts to a tap (reaches above the top of the design area).
constexpr Rect kTitleArea{328, 515, 355, 300};
}  // namespace

Scene* MainScreen::createScene() { return sceneWith<MainScreen>(); }

bool MainScreen::init() {
    if (!ScreenLayer::init()) return false;
    // Makes the next level map play its slide-in instead of restoring the old strip position.
    IsMainScreen = false;

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Back_Bg = Sprite::create("Main_back_bg.png");
    Back_Bg->set_position(win.x / 2, win.y / 2 + 10);
    Back_Bg->set_scale(sx, sy);
    add_child(Back_Bg);

    Right_Door = Sprite::create("Main_Right-door.png");
    Right_Door->set_position(win.x / 2 + 101, win.y / 2 + 10);
    Right_Door->set_scale(sx, sy);
    add_child(Right_Door);

    Left_Door = Sprite::create("Main_Left-door.png");
    Left_Door->set_position(win.x / 2 - 100, win.y / 2 + 10);
    Left_Door->set_scale(sx, sy);
    add_child(Left_Door);

    Frame = Sprite::create("main_screen_bg.png");
    Frame->set_position(win.x / 2, win.y / 2);
    Frame->set_scale_x(sx);
    add_child(Frame);

    // The doors slide 130 apart in 1 s, stay open for 2 s and close by 4 s. The two moves cancel
    // out, so each door ends where it started; change them together.
    Right_Door->run(act::sequence({act::move_by(1, {130, 0}), act::wait(2), act::move_by(1, {-130, 0})}));
    Left_Door->run(act::sequence({act::move_by(1, {-130, 0}), act::wait(2), act::move_by(1, {130, 0})}));

    Title = mHelper::createAnimation("Title.json", "Title.atlas", 1.0f);
    Title->set_position(524.5f, 0);
    add_child(Title);

    Up_Overlay = Sprite::create("Main_up_2.png");
    Up_Overlay->set_position(win.x / 2, win.y / 2);
    Up_Overlay->set_scale(sx, sy);
    add_child(Up_Overlay);
    Up_Overlay->run(act::sequence({act::wait(2), act::hide()}));

    // Hidden for the first second, while the doors slide open.
    Title->run(act::sequence({act::hide(), act::wait(1), act::show()}));
    Title->queue_clip(0, "Entry", false, 1.0f);
    // The looping clip has to be queued last, since it does not end by itself.
    Title->queue_clip(0, "Idle", true);
    mHelper::printAllAnimation(Title);

    // Passing the title screen clears the stored outfits.
    OutfitRecord::Clear();

    PlayEffect("Title.mp3");

    // No touches until the doors and the title have come in.
    BusyLock(Frame, 2.3);

    Play_Btn = Sprite::create("Play-button.png");
    Play_Btn->set_position(win.x / 2, 335);
    Play_Btn->set_scale(0);
    add_child(Play_Btn);
    PopIn(Play_Btn, 0.7);

    Music_Btn = Sprite::create("Main_musicon.png");
    Music_Btn->set_position(win.x / 2 + 100, 140);
    Music_Btn->set_scale(0);
    add_child(Music_Btn);
    PopIn(Music_Btn, 0.4);

    Sound_Btn = Sprite::create("Main_sound.png");
    Sound_Btn->set_position(win.x / 2 - 100, 140);
    Sound_Btn->set_scale(0);
    add_child(Sound_Btn);
    PopIn(Sound_Btn, 0.4);

    Mom_Green = mHelper::createAnimation("Mom_Green.json", "Mom_Green.atlas", 1.0f);
    Mom_Green->set_position(850, -30);
    add_child(Mom_Green);
    Mom_Blue = mHelper::createAnimation("Mom_Blue.json", "Mom_Blue.atlas", 1.0f);
    Mom_Blue->set_position(170, -50);
    add_child(Mom_Blue);
    for (int n = 1; n <= 5; ++n) {
        const std::string g = "Sticker_1_" + std::to_string(n), b = "Sticker_2_" + std::to_string(n);
        mHelper::hideSlot(Mom_Green, g.c_str());
        // The joined name is a temporary that lives only until the end of this statement. For n =
        // 3 the four slots are Sticker_1_3 and Sticker_1_3_Copy on one character, Sticker_2_3 and
        // Sticker_2_3_Copy on the other.
        mHelper::hideSlot(Mom_Green, (g + "_Copy").c_str());
        mHelper::hideSlot(Mom_Blue, b.c_str());
        mHelper::hideSlot(Mom_Blue, (b + "_Copy").c_str());
    }
    // The clips are picked in advance, 200 for each character, so no timer has to alternate them.
    IdleQueue(Mom_Green, "Idle", "Idle_EB", 200);
    IdleQueue(Mom_Blue, "Idle", "Idle_EB", 200);
    for (SkeletonNode* mom : {Mom_Green, Mom_Blue}) {
        mHelper::hideSlot(mom, "Front");
        mHelper::hideSlot(mom, "Back");
    }

    // Both flags are true when muted, and they outlive the screen. Picture and volume are set in
    // both branches, so they agree with the flag whatever was in force before.
    if (isSoundOnOff) {
        Sound_Btn->set_picture("Main_mute.png");
        audio().set_effects_volume(0);
    } else {
        Sound_Btn->set_picture("Main_sound.png");
        audio().set_effects_volume(1);
    }
    if (isMusicOnOff) {
        Music_Btn->set_picture("Main_musicoff.png");
        audio().set_music_volume(0);
    } else {
        Music_Btn->set_picture("Main_musicon.png");
        audio().set_music_volume(kMusicVolume);
    }

    registerListeners();
    return true;
}

bool MainScreen::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (Frame->is_busy()) return false;

    if (Play_Btn->bounds().contains(p)) {
        // Lasts longer than the 0.5 s delay below, so a second tap cannot schedule another scene
        // change in the meantime.
        BusyLock(Frame, 1);
        audio().stop_all_effects();
        PlayEffect("tap.mp3");
        Play_Btn->run(act::sequence({act::scale_to(0.3, 0.85f), act::scale_to(0.3, 1.0f)}));
        after("gotocatogry", 0.5, [this] { gotocatogry(); });
        return true;
    }
    // A button that is still busy does not take the tap, which then goes on to the tests below.
    if (Sound_Btn->bounds().contains(p) && !Sound_Btn->is_busy()) {
        PressBounce(Sound_Btn);
        if (isSoundOnOff) {
            audio().set_effects_volume(1);
            Sound_Btn->set_picture("Main_sound.png");
            // The flag must change along with volume and picture, because the next build of this
            // screen reads only the flag.
            isSoundOnOff = false;
        } else {
            isSoundOnOff = true;
            audio().set_effects_volume(0);
            Sound_Btn->set_picture("Main_mute.png");
        }
        return true;
    }
    if (Music_Btn->bounds().contains(p) && !Music_Btn->is_busy()) {
        PressBounce(Music_Btn);
        if (isMusicOnOff) {
            isMusicOnOff = false;
            audio().set_music_volume(kMusicVolume);
            Music_Btn->set_picture("Main_musicon.png");
        } else {
            isMusicOnOff = true;
            // Only the volume drops to 0; the music is not stopped here, so unmuting needs no
            // restart.
            audio().set_music_volume(0);
            Music_Btn->set_picture("Main_musicoff.png");
        }
        return true;
    }
    // The opacity doubles as the lock for this reaction: only exactly 255 lets a tap through.
    if (kTitleArea.contains(p) && Title->opacity() == 255) {
        // Drops the endless idle clip, so the tap clips do not have to wait behind it.
        Title->clear_tracks();
        Title->queue_clip(0, "Tap", false);
        Title->queue_clip(0, "Tap", false);
        Title->queue_clip(0, "Idle", true);
        // 254 blocks a second tap until the reaction is over.
        Title->set_opacity(254);
        // The zero-length fade brings back the 255 that the test above needs. A tap 1 s after the
        // first still finds 254 and is ignored; one after 2.3 s starts the reaction again.
        Title->run(act::sequence({act::wait(2.3), act::fade_to(0, 255)}));
        PlayEffect("Title.mp3");
    }
    return true;
}

void MainScreen::onKeyReleased(int code) {
    if (code != kKeyBack) return;
    PlayEffect("tap.mp3");
    // shared() is null when no application object is running, and the key then only plays the
    // sound.
    if (GameApp* app = GameApp::shared()) app->ExitPopUp();
}

// The map is built during this call and finds IsMainScreen still false from init, so it slides in.
void MainScreen::gotocatogry() { director().replace(LevelScreen::createScene(), Fade{0.3, kWhite}); }
