/*
 * Runs a gear menu inside a level: a tap on the gear moves four hidden buttons out along a row or
 * back under it, and each of them then acts through one shared callback. Panel_Open records which
 * way the next gear tap goes and changes when a movement starts, not when it ends. Running actions
 * double as the input lock, since taps are dropped while the sound button is busy. The mute flags
 * live outside the panel, so init() applies them to the pictures and volumes of each new panel.
 */
#include "shell/Setting_panel.h"

#include "shell/GameApp.h"
#include "shell/GameFlags.h"
#include "shell/ScreenHelpers.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "core/log.h"
#include "shell/mHelper.h"
#include "platform/files.h"
#include "render/render_target.h"
#include "ui/menu.h"

using namespace stage;

namespace {
// Fan-out of each button: delay before it starts and its step per jump (design units).
constexpr double kShareDelay = 0.05, kMusicDelay = 0.1, kSoundDelay = 0.15, kLevelDelay = 0.2;
// Each button makes four jumps of its step, so at scale 1 they end 384, 288, 192 and 96 units from
// the gear, evenly 96 apart.
constexpr float kShareStep = 96, kMusicStep = 72, kSoundStep = 48, kLevelStep = 24;
}  // namespace

Scene* Setting_panel::createScene() { return sceneWith<Setting_panel>(); }

// The panel comes back autoreleased. With a null parent it is returned unattached, and the caller
// must retain it to keep it.
Setting_panel* Setting_panel::addTo(Node* parent, int z) {
    Setting_panel* panel = createLayer<Setting_panel>();
    if (panel && parent) parent->add_child(panel, z);
    return panel;
}

MenuItem* Setting_panel::button(Tag tag) const {
    switch (tag) {
        case kGear:
            return Gear_Btn;
        case kLevel:
            return Level_Btn;
        case kSound:
            return Sound_Btn;
        case kShare:
            return Share_Btn;
        case kMusic:
            return Music_Btn;
    }
    // Reached only by a value cast to Tag that names none of the buttons.
    return nullptr;
}

bool Setting_panel::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();
    Is_Landscape = win.x > win.y;
    mHelper::SetMultiTouch(false);

    // One picture serves both button states, and the tag is what menuItemFunction uses to tell the
    // senders apart.
    auto make = [this](const char* picture, int tag) {
        MenuItem* item = MenuItem::create(picture, picture, [this](MenuItem* sender) { menuItemFunction(sender); });
        item->set_tag(tag);
        return item;
    };
    Gear_Btn = make("setting.png", kGear);
    // The portrait offset of 15 is not scaled: at sy = 1 the gear sits at y = 467, at sy = 0.5 at
    // 241.
    Gear_Pos = Is_Landscape ? Vec2{-460 * sx, 330 * sy} : Vec2{-340 * sx, 452 * sy + 15};
    Gear_Btn->set_position(Gear_Pos);

    Level_Btn = make("level.png", kLevel);
    Sound_Btn = make("sound.png", kSound);
    Music_Btn = make("musicon.png", kMusic);
    Share_Btn = make("share.png", kShare);
    // All four start exactly under the gear, the place fanOut() returns them to.
    for (MenuItem* item : {Level_Btn, Sound_Btn, Music_Btn, Share_Btn}) item->set_position(Gear_Pos);
    for (MenuItem* item : {Gear_Btn, Level_Btn, Sound_Btn, Music_Btn, Share_Btn}) item->set_scale(sx, sy);

    // The gear last, so it is drawn on top.
    Menu_ = Menu::create({Level_Btn, Sound_Btn, Music_Btn, Share_Btn, Gear_Btn});
    add_child(Menu_, 0);

    // True means muted, in this flag and in isMusicOnOff.
    if (isSoundOnOff) {
        Sound_Btn->set_pictures("mute.png", "mute.png");
        audio().set_effects_volume(0);
    } else {
        Sound_Btn->set_pictures("sound.png", "sound.png");
        audio().set_effects_volume(1);
    }
    if (isMusicOnOff) {
        audio().set_music_volume(0);
        Music_Btn->set_pictures("musicoff.png", "musicoff.png");
    } else {
        Music_Btn->set_pictures("musicon.png", "musicon.png");
        audio().set_music_volume(kMusicVolume);
    }

    // Matches Panel_Open = 0: the folded buttons are neither drawn nor open to taps.
    for (MenuItem* item : {Level_Btn, Sound_Btn, Share_Btn, Music_Btn}) {
        item->set_enabled(false);
        item->set_visible(false);
    }

    // The level's own Back handler acts; the panel takes no touches of its own.
    registerKeyListener();
    return true;
}

// The gear is left out, so it stays enabled and can open the panel again.
void Setting_panel::setButtonsEnabled(bool on) {
    for (MenuItem* item : {Level_Btn, Sound_Btn, Share_Btn, Music_Btn}) item->set_enabled(on);
}

void Setting_panel::fanOut(MenuItem* item, double delay, float step, Action* then) {
    const float sx = FitScaleX(), sy = FitScaleY();
    // Start from the folded place, whatever was running (a fold-in cut short must not leave it astray).
    item->stop_all();
    item->set_position(Gear_Pos);
    item->set_scale(sx, sy);
    item->set_visible(false);
    // The jumps arc up, down, up, down and move only sideways, so a button ends level with the
    // gear.
    const Vec2 v{step * sx, 0};
    std::vector<Action*> steps{act::wait(delay),
                               act::show(),
                               act::jump_by(0.2, v, 25 * sy, 1),
                               act::jump_by(0.2, v, -25 * sy, 1),
                               act::jump_by(0.2, v, 25 * sy, 1),
                               act::jump_by(0.2, v, -25 * sy, 1)};
    // Being last in the sequence, it starts only once the button has arrived. An endless one keeps
    // the button running actions until stop_all().
    if (then) steps.push_back(then);
    item->run(act::sequence(steps));
}

// Moves back by the same four steps from where the button stands, without resetting it first, so
// it reaches the gear only from its full fan-out distance. Hiding comes last to keep the way back
// visible.
void Setting_panel::foldIn(MenuItem* item, double delay, float step) {
    const float sx = FitScaleX(), sy = FitScaleY();
    const Vec2 v{-step * sx, 0};
    item->run(act::sequence({act::wait(delay), act::jump_by(0.2, v, 25 * sy, 1), act::jump_by(0.2, v, -25 * sy, 1),
                             act::jump_by(0.2, v, 25 * sy, 1), act::jump_by(0.2, v, -25 * sy, 1), act::hide()}));
}

// The sound button's own 0.4 s press bounce also holds up the whole panel, gear included.
void Setting_panel::menuItemFunction(MenuItem* sender) {
    // The sound button jumps for 0.95 s in a fan-out or fold-in: the whole panel waits for it.
    if (!sender || Sound_Btn->is_busy()) return;
    PlayEffect("tap.mp3");
    // One mean scale for the squeezes, which take a single factor: sx = 0.5 and sy = 0.7 give s =
    // 0.6, so the gear swells to 0.72 and then settles back at (0.5, 0.7).
    const float sx = FitScaleX(), sy = FitScaleY(), s = (sx + sy) / 2;

    switch (sender->tag()) {
        case kGear:
            // The share button's jumps end at 0.85 s, before the sound button's, so this mainly
            // waits for its 0.4 s press bounce, which would otherwise overlap the fold-in.
            if (Share_Btn->is_busy()) return;
            Gear_Btn->run(act::sequence({act::scale_to(0.2, 1.2f * s), act::scale_to(0.2, sx, sy)}));
            if (Panel_Open == 0) {
                fanOut(Share_Btn, kShareDelay, kShareStep);
                fanOut(Music_Btn, kMusicDelay, kMusicStep);
                fanOut(Sound_Btn, kSoundDelay, kSoundStep);
                fanOut(Level_Btn, kLevelDelay, kLevelStep);
                setButtonsEnabled(true);
                Panel_Open = 1;
            } else {
                setButtonsEnabled(false);
                // Ends any pulse of the level button.
                Level_Btn->stop_all();
                // A pulse cut short leaves the scale somewhere in between. Both lines must precede
                // foldIn(), because stop_all() would also remove the fold-in.
                Level_Btn->set_scale(sx, sy);
                foldIn(Share_Btn, kShareDelay, kShareStep);
                foldIn(Music_Btn, kMusicDelay, kMusicStep);
                foldIn(Sound_Btn, kSoundDelay, kSoundStep);
                foldIn(Level_Btn, kLevelDelay, kLevelStep);
                Panel_Open = 0;
            }
            break;
        case kLevel:
            audio().stop_all_effects();
            // The tap started at the top was just cut off with the other effects, so it is played
            // again.
            PlayEffect("tap.mp3");
            // An endless pulse would otherwise keep changing the scale against the press bounce.
            Level_Btn->stop_all();
            Level_Btn->set_scale(s);
            Level_Btn->run(act::sequence({act::scale_to(0.2, 0.8f * s), act::scale_to(0.2, sx, sy)}));
            if (GameApp* app = GameApp::shared()) app->OpenKeyBackDialog();
            break;
        case kSound:
            Sound_Btn->run(act::sequence({act::scale_to(0.2, 0.8f * s), act::scale_to(0.2, sx, sy)}));
            // The flag, picture and volume change together, as init() sets them, so the next panel
            // built shows the same state.
            if (isSoundOnOff) {
                isSoundOnOff = false;
                Sound_Btn->set_pictures("sound.png", "sound.png");
                audio().set_effects_volume(1);
            } else {
                isSoundOnOff = true;
                Sound_Btn->set_pictures("mute.png", "mute.png");
                audio().set_effects_volume(0);
            }
            break;
        case kMusic:
            Music_Btn->run(act::sequence({act::scale_to(0.2, 1.2f * s), act::scale_to(0.2, sx, sy)}));
            if (isMusicOnOff) {
                isMusicOnOff = false;
                Music_Btn->set_pictures("musicon.png", "musicon.png");
                audio().set_music_volume(kMusicVolume);
            } else {
                isMusicOnOff = true;
                Music_Btn->set_pictures("musicoff.png", "musicoff.png");
                audio().set_music_volume(0);
            }
            break;
        case kShare:
            Share_Btn->run(act::sequence({act::scale_to(0.2, 1.2f * s), act::scale_to(0.2, sx, sy)}));
            takeScreenshot();
            break;
        default:
            break;
    }
}

// Draws the parent, which holds this panel too, into an off-screen target of the window's size.
void Setting_panel::takeScreenshot() {
    const Vec2 win = WinSize();
    RenderTarget* target = RenderTarget::create(int(win.x), int(win.y));
    target->set_position(win.x / 2, win.y / 2);
    target->begin();
    // Hidden only for this draw, so the buttons stay out of the picture but are back before the
    // next frame.
    Menu_->set_visible(false);
    // Without a parent nothing is drawn, yet the picture is still saved.
    if (Node* level = parent()) target->draw(level);
    Menu_->set_visible(true);
    target->end();
    log::debug("game", "Path is => %s", files().writable_dir().c_str());
    target->save_png("Image_Save.png", [](const std::string&) { mHelper::shareImage(); });
}

// Does not wait for running jumps as a gear tap does: fanOut() stops them and starts again from
// the gear. When the panel is already open, only the pulse is added.
void Setting_panel::OpenSettingPanel() {
    if (Panel_Open != 0) {
        Level_Btn->run(AttentionPulse());
        return;
    }
    fanOut(Share_Btn, kShareDelay, kShareStep);
    fanOut(Music_Btn, kMusicDelay, kMusicStep);
    fanOut(Sound_Btn, kSoundDelay, kSoundStep);
    fanOut(Level_Btn, kLevelDelay, kLevelStep, AttentionPulse());
    setButtonsEnabled(true);
    // Makes the next gear tap fold the buttons in rather than fan them out again.
    Panel_Open = 1;
}
