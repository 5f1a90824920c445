#pragma once
#include <string>

#include "core/math.h"
#include "shell/ScreenLayer.h"

namespace stage {
class Node;
class Sprite;
}  // namespace stage

// The frame of the learning mini-games: opened only from the play room (at once), back to a new play room.
//
// A game derives from it and, in its init():
//   if (!ScreenLayer::init()) return false;
//   addBackground("alphabet_bg.png");            // first node: window centre, FitScale
//   ... the game's own nodes ...
//   addBackButton();                              // mirrored "SAL_next_button.png" at (51, 712.5), z 0
//   registerListeners();                          // last
// and starts its touch began with
//   const Vec2 p = convertTouch(touch);
//   backButtonTouched(p);                         // "tap.mp3", squeeze, back_main after 0.22 s
// then goes on with its own tests. The Back key (stop all effects, "tap.mp3", a new play room through a
// 0.5 s fade through black) is the frame's onKeyReleased; a game that ignores Back overrides it.
// Answers: WrongAnswer(), RightAnswer(...); the end: PulseBackButton(after, factor).
class MiniGameFrame : public ScreenLayer {
public:
    static constexpr float kBackSqueeze = 0.6f, kBackRest = 0.8f;
    static constexpr double kBackDelay = 0.22;
    static constexpr double kBackFade = 0.5;

    // A new play room at once. Does nothing while a scene change is already on its way (the Back key's fade).
    virtual void back_main();

    stage::Sprite* Background = nullptr;
    stage::Sprite* BackButton = nullptr;

protected:
    MiniGameFrame() = default;

    // The background picture at the window centre, FitScale (sx, sy), z 0.
    stage::Sprite* addBackground(const std::string& picture);
    // The back button: mirrored (a picture flip, so its squeeze keeps the mirror), FitScale, z 0.
    stage::Sprite* addBackButton();
    // The back button's test in touch began: when `p` is on it, "tap.mp3", a squeeze to 0.6 and back to
    // 0.8 (0.2 s each) and back_main once after 0.22 s. True when it was hit; the touch goes on either way.
    bool backButtonTouched(stage::Vec2 p);
    // Back: stop all effects, "tap.mp3", a new play room through a 0.5 s fade through black.
    void onKeyReleased(int code) override;

    // A wrong answer: "negative_ding_2.mp3".
    static void WrongAnswer();
    // A right answer: the item's `voice` (none when empty), the `success` sound and "SpaComplete.plist"
    // unscaled at `at` on `parent` (depth z), without "done.mp3".
    static void RightAnswer(stage::Node* parent, stage::Vec2 at, int z, const std::string& voice,
                            const std::string& success);
    // The end of a game: the back button waits `after` seconds, then pulses to `factor` without end.
    void PulseBackButton(double after, float factor);
};
