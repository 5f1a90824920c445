#pragma once
#include <functional>
#include <string>

#include "ui/label.h"

namespace stage {
class Action;
}  // namespace stage

// A text label whose letters can be animated one by one, with ready-made entrance and emphasis effects.
class LabelBMFontAnimated : public stage::Label {
public:
    using Callback = std::function<void()>;

    // Null when the font file cannot be used.
    static LabelBMFontAnimated* createWithBMFont(const std::string& font_file, const std::string& text,
                                                 stage::HAlign align = stage::HAlign::left, float max_width = 0,
                                                 stage::Vec2 image_offset = {0, 0});
    static LabelBMFontAnimated* createWithTTF(const std::string& text, const std::string& font_file, float font_size,
                                              stage::Size dimensions = {0, 0},
                                              stage::HAlign h_align = stage::HAlign::left,
                                              stage::VAlign v_align = stage::VAlign::top);

    int numLetters() const { return letter_count(); }

    // An index outside 0 .. numLetters() - 1 logs an out-of-range line and changes nothing.
    void setCharScale(int index, float scale);
    void setCharOpacity(int index, float opacity);
    void setCharRotation(int index, float degrees);
    void setAllCharsScale(float scale);
    void setAllCharsOpacity(float opacity);
    void setAllCharsRotation(float degrees);
    void offsetAllCharsPositionBy(stage::Vec2 offset);

    void runActionOnSpriteAtIndex(int index, stage::Action* action);
    // Every letter runs its own copy at once; the last letter's copy is followed by the callback and, if
    // asked, by removing the label.
    void runActionOnAllSprites(stage::Action* action, bool removeOnCompletion = false, Callback callback = {});
    // Letter i starts after duration / (n - 1) x i; the last one to start gets the callback and removal.
    void runActionOnAllSpritesSequentially(stage::Action* action, float duration, bool removeOnCompletion = false,
                                           Callback callback = {});
    void runActionOnAllSpritesSequentiallyReverse(stage::Action* action, float duration,
                                                  bool removeOnCompletion = false, Callback callback = {});
    void stopActionsOnAllSprites();

    // Effects.
    void animateInTypewriter(float duration);
    void animateInFlyInFromLeft(float duration);
    void animateInFlyInFromRight(float duration);
    void animateInFlyInFromTop(float duration);
    void animateInFlyInFromBottom(float duration);
    void animateInDropFromTop(float duration);
    void animateInSwell(float duration);
    void animateSwell(float duration);
    void animateInRevealFromLeft(float duration);
    void animateJump(float duration, float height);
    void animateStretchElastic(float stretchDuration, float releaseDuration, float stretchAmount);
    void animateInSpin(float duration, int spins);
    void animateInVortex(float duration, int spins);
    void animateInVortex(bool removeOnCompletion, bool reverse, float duration, int spins);
    void animateRainbow(float duration);
    void flyPastAndRemove();

protected:
    LabelBMFontAnimated() = default;

private:
    stage::Sprite* letterAt(int index);
    // Visible window size in the label's own units.
    stage::Vec2 visibleInLabel() const;
    void runSequentially(stage::Action* action, float duration, bool removeOnCompletion, Callback callback,
                         bool reverse);
    stage::Action* withEnd(stage::Action* action, bool removeOnCompletion, Callback callback);
};
