/*
 * Gives a mini-game its background, its answer sounds and two ways back to a newly built play
 * room. The button goes through a press animation and a timer into back_main, which checks for a
 * scene change already under way, while the Back key replaces the scene directly through a fade.
 */
#include "playroom/MiniGameFrame.h"

#include "shell/ScreenHelpers.h"
#include "playroom/Instrument_Viwe.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
constexpr Vec2 kBackButtonPos{51, 712.5f};
}  // namespace

Sprite* MiniGameFrame::addBackground(const std::string& picture) {
    const Vec2 win = WinSize();
    Background = Sprite::create(picture);
    Background->set_position(win.x / 2, win.y / 2);
    Background->set_scale(FitScaleX(), FitScaleY());
    add_child(Background);
    return Background;
}

Sprite* MiniGameFrame::addBackButton() {
    BackButton = Sprite::create("SAL_next_button.png");
    BackButton->set_position(kBackButtonPos);
    BackButton->set_flip_x(true);
    BackButton->set_scale(FitScaleX(), FitScaleY());
    add_child(BackButton);
    return BackButton;
}

bool MiniGameFrame::backButtonTouched(Vec2 p) {
    // Until addBackButton has run there is no button, and the answer is false.
    if (!BackButton || !BackButton->bounds().contains(p)) return false;
    PressBounce(BackButton, kBackSqueeze, 0.2, true, kBackRest);
    // By the time this timer fires the Back key may have started its fade, which is the case
    // back_main looks for.
    after("back_main", kBackDelay, [this] { back_main(); });
    return true;
}

void MiniGameFrame::back_main() {
    // A scene built for a request the director will ignore would still run its set-up.
    if (director().change_pending()) return;
    director().replace(Instrument_Viwe::createScene());
}

void MiniGameFrame::onKeyReleased(int code) {
    if (code != kKeyBack) return;
    // Stopping comes first; the other way round it would cut off the tap sound as well.
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    director().replace(Instrument_Viwe::createScene(), Fade{kBackFade, {0, 0, 0}});
}

void MiniGameFrame::WrongAnswer() { PlayEffect("negative_ding_2.mp3"); }

void MiniGameFrame::RightAnswer(Node* parent, Vec2 at, int z, const std::string& voice, const std::string& success) {
    if (!voice.empty()) PlayEffect(voice);
    PlayEffect(success);
    CompleteBurst(parent, at, z, 1.0f, false);
}

void MiniGameFrame::PulseBackButton(double after, float factor) {
    if (BackButton) BackButton->run(act::sequence({act::wait(after), AttentionPulse(factor)}));
}
