/*
 * Builds labels and animates their letters, each letter being a sprite of its own. Most effects
 * first put the letters into a starting state (shifted, scaled to 0 or transparent) and then run
 * actions that bring them back to their layout position. The shared runners clone one action per
 * letter and either start the copies together or spread the starts over a duration. A callback or
 * the label's removal is attached to a single letter's action, so it happens once. Effects that
 * need a different path for each letter build their actions themselves.
 */
#include "shell/LabelBMFontAnimated.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "action/actions.h"
#include "core/log.h"
#include "core/random.h"
#include "platform/files.h"
#include "scene/director.h"
#include "scene/sprite.h"

using namespace stage;

LabelBMFontAnimated* LabelBMFontAnimated::createWithBMFont(const std::string& font_file, const std::string& text,
                                                           HAlign align, float max_width, Vec2 image_offset) {
    auto* label = new LabelBMFontAnimated();
    if (!label->init_bitmap(font_file, text, align, max_width, image_offset)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelBMFontAnimated* LabelBMFontAnimated::createWithTTF(const std::string& text, const std::string& font_file,
                                                        float font_size, Size dimensions, HAlign h_align,
                                                        VAlign v_align) {
    // A missing file ends here before a label is made; a file that exists but does not work as a
    // font is caught by font_ok() below.
    if (!files().exists(font_file)) return nullptr;
    auto* label = new LabelBMFontAnimated();
    label->set_font(font_file, font_size);
    label->set_dimensions(dimensions.w, dimensions.h);
    label->set_align(h_align, v_align);
    label->set_text(text);
    if (!label->font_ok()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Sprite* LabelBMFontAnimated::letterAt(int index) {
    // The index is checked before letter() is called, and callers only have to test for null.
    Sprite* s = (index >= 0 && index < letter_count()) ? letter(index) : nullptr;
    if (!s) log::warn("label", "letter index %d out of range (%d letters)", index, letter_count());
    return s;
}

Vec2 LabelBMFontAnimated::visibleInLabel() const {
    const Size win = director().win_size();
    // Dividing by the scale turns window units into label units: a 1024 wide window and a label at
    // scale 0.5 give 2048, which is one full window width on screen. A scale of 0 is taken as 1 to
    // avoid dividing by zero.
    const float sx = scale_x() != 0 ? scale_x() : 1, sy = scale_y() != 0 ? scale_y() : 1;
    return {win.w / sx, win.h / sy};
}

void LabelBMFontAnimated::setCharScale(int index, float scale) {
    if (Sprite* s = letterAt(index)) s->set_scale(scale);
}

void LabelBMFontAnimated::setCharOpacity(int index, float opacity) {
    // Clamped before the cast, since converting a float outside 0..255 to uint8_t is undefined;
    // 300 becomes 255 and -5 becomes 0.
    if (Sprite* s = letterAt(index)) s->set_opacity(uint8_t(std::clamp(opacity, 0.0f, 255.0f)));
}

void LabelBMFontAnimated::setCharRotation(int index, float degrees) {
    if (Sprite* s = letterAt(index)) s->set_rotation(degrees);
}

void LabelBMFontAnimated::setAllCharsScale(float scale) {
    for (int i = 0; i < numLetters(); ++i) setCharScale(i, scale);
}

void LabelBMFontAnimated::setAllCharsOpacity(float opacity) {
    for (int i = 0; i < numLetters(); ++i) setCharOpacity(i, opacity);
}

void LabelBMFontAnimated::setAllCharsRotation(float degrees) {
    for (int i = 0; i < numLetters(); ++i) setCharRotation(i, degrees);
}

void LabelBMFontAnimated::offsetAllCharsPositionBy(Vec2 offset) {
    for (int i = 0; i < numLetters(); ++i)
        if (Sprite* s = letterAt(i)) s->set_position(s->position() + offset);
}

void LabelBMFontAnimated::runActionOnSpriteAtIndex(int index, Action* action) {
    if (Sprite* s = letterAt(index); s && action) s->run(action);
}

// Wraps the action in a sequence only when there is something to add. The callback comes before
// the removal, so it runs before this method's own step takes the label from its parent.
Action* LabelBMFontAnimated::withEnd(Action* action, bool removeOnCompletion, Callback callback) {
    if (!callback && !removeOnCompletion) return action;
    std::vector<Action*> steps{action};
    if (callback) steps.push_back(act::call(std::move(callback)));
    if (removeOnCompletion) steps.push_back(act::call([this] { remove_from_parent(); }));
    return act::sequence(steps);
}

void LabelBMFontAnimated::runActionOnAllSprites(Action* action, bool removeOnCompletion, Callback callback) {
    const int n = numLetters();
    if (!action) return;
    // With no letters there is no action to carry the ending, so neither the callback nor the
    // removal happens.
    if (n == 0) {
        log::error("label", "runActionOnAllSprites: the label has no letters");
        return;
    }
    for (int i = 0; i < n; ++i) {
        Action* copy = action->clone();
        if (i == n - 1) copy = withEnd(copy, removeOnCompletion, callback);
        letter(i)->run(copy);
    }
}

void LabelBMFontAnimated::runSequentially(Action* action, float duration, bool removeOnCompletion, Callback callback,
                                          bool reverse) {
    const int n = numLetters();
    if (!action) return;
    if (n < 2) {
        log::error("label", "sequential letter action needs at least 2 letters, the label has %d", n);
        // One letter: nothing to spread; it runs at once so the caller's callback still comes.
        if (n == 1) letter(0)->run(withEnd(action->clone(), removeOnCompletion, std::move(callback)));
        return;
    }
    // The duration covers the starts, not the whole effect. Five letters and 2 seconds give a step
    // of 0.5 and starts at 0, 0.5, 1, 1.5 and 2; the total is 2 seconds plus the length of the
    // action.
    const double step = double(duration) / (n - 1);
    for (int i = 0; i < n; ++i) {
        // In reverse with five letters, letter 4 gets order 0 and starts at once, while letter 0
        // gets order 4, starts last and carries the ending.
        const int order = reverse ? n - 1 - i : i;
        Action* copy = action->clone();
        if (order == n - 1) copy = withEnd(copy, removeOnCompletion, callback);
        letter(i)->run(act::sequence({act::wait(step * order), copy}));
    }
}

void LabelBMFontAnimated::runActionOnAllSpritesSequentially(Action* action, float duration, bool removeOnCompletion,
                                                            Callback callback) {
    runSequentially(action, duration, removeOnCompletion, std::move(callback), false);
}

void LabelBMFontAnimated::runActionOnAllSpritesSequentiallyReverse(Action* action, float duration,
                                                                   bool removeOnCompletion, Callback callback) {
    runSequentially(action, duration, removeOnCompletion, std::move(callback), true);
}

// Also drops a callback or removal still to come, because these are steps of a letter's action.
// Letters stay as the stop leaves them, and actions on the label itself, such as the turn in
// animateInSpin, go on.
void LabelBMFontAnimated::stopActionsOnAllSprites() {
    for (int i = 0; i < numLetters(); ++i) letter(i)->stop_all();
}

void LabelBMFontAnimated::animateInTypewriter(float duration) {
    setAllCharsScale(0);
    // A scale action of zero length makes each letter appear whole when its turn comes.
    runActionOnAllSpritesSequentially(act::scale_to(0, 1.0f), duration);
}

void LabelBMFontAnimated::animateInFlyInFromLeft(float duration) {
    const float w = visibleInLabel().x;
    // The letters jump one window width away and the move below covers the same distance back, so
    // they end where the layout put them. Each flight takes 1 second on top of the spread of
    // starts.
    offsetAllCharsPositionBy({-w, 0});
    runActionOnAllSpritesSequentially(act::ease(Ease::expo_out, act::move_by(1, {w, 0})), duration);
}

void LabelBMFontAnimated::animateInFlyInFromRight(float duration) {
    const float w = visibleInLabel().x;
    offsetAllCharsPositionBy({w, 0});
    // Reversed, so the last letter flies in first.
    runActionOnAllSpritesSequentiallyReverse(act::ease(Ease::expo_out, act::move_by(1, {-w, 0})), duration);
}

void LabelBMFontAnimated::animateInFlyInFromTop(float duration) {
    const float h = visibleInLabel().y;
    offsetAllCharsPositionBy({0, h});
    runActionOnAllSpritesSequentially(act::ease(Ease::expo_out, act::move_by(1, {0, -h})), duration);
}

void LabelBMFontAnimated::animateInFlyInFromBottom(float duration) {
    const float h = visibleInLabel().y;
    offsetAllCharsPositionBy({0, -h});
    runActionOnAllSpritesSequentially(act::ease(Ease::expo_out, act::move_by(1, {0, h})), duration);
}

void LabelBMFontAnimated::animateInDropFromTop(float duration) {
    const float h = visibleInLabel().y;
    offsetAllCharsPositionBy({0, h});
    runActionOnAllSpritesSequentially(act::ease(Ease::bounce_out, act::move_by(1, {0, -h})), duration);
}

void LabelBMFontAnimated::animateInSwell(float duration) {
    setAllCharsScale(0);
    animateSwell(duration);
}

void LabelBMFontAnimated::animateSwell(float duration) {
    // Each letter takes 0.4 seconds and ends at scale 1, whatever scale it had before.
    runActionOnAllSpritesSequentially(act::sequence({act::scale_to(0.2, 1.5f), act::scale_to(0.2, 1.0f)}), duration);
}

void LabelBMFontAnimated::animateInRevealFromLeft(float duration) {
    const int n = numLetters();
    if (n == 0) return;
    Sprite* first = letter(0);
    // The first letter stays in front while the others come out from under it.
    const int z = first->z();
    first->set_z(z + 1);
    // The other letters all move for the same duration, so the old z order returns when they
    // arrive.
    first->run(act::sequence({act::wait(duration), act::call([first, z] { first->set_z(z); })}));
    for (int i = 1; i < n; ++i) {
        Sprite* s = letter(i);
        // Measured before the letter is moved. With the first letter at x 10 and this one at 70,
        // dx is 60: it is placed at 10 and travels 60 back to 70.
        const float dx = s->position().x - first->position().x;
        s->set_opacity(0);
        s->set_position(first->position().x, s->position().y);
        s->run(act::together({act::ease(Ease::expo_out, act::move_by(duration, {dx, 0})), act::fade_in(duration)}));
    }
}

void LabelBMFontAnimated::animateJump(float duration, float height) {
    const int n = numLetters();
    // A single letter gets step 0, which avoids dividing by zero.
    const double step = n > 1 ? double(duration) / (n - 1) : 0;
    for (int i = 0; i < n; ++i) {
        Sprite* s = letter(i);
        // The landing point is the position at the time of this call, not the one when the wait
        // ends.
        s->run(act::sequence({act::wait(step * i), act::jump_to(0.5, s->position(), height, 1)}));
    }
}

void LabelBMFontAnimated::animateStretchElastic(float stretchDuration, float releaseDuration, float stretchAmount) {
    const float quarter = content_size().w / 4;
    for (int i = 0; i < numLetters(); ++i) {
        Sprite* s = letter(i);
        // Letters are pulled towards a line a quarter of the way along the label. With width 200
        // and amount 0.5, a letter at x 150 moves by (50 - 150) x 0.5 = -50 and one at 30 by 10;
        // the release undoes exactly that.
        const Vec2 pull{(quarter - s->position().x) * stretchAmount, 0};
        s->run(act::sequence({act::move_by(stretchDuration, pull),
                              act::ease(Ease::elastic_out, 0.3, act::move_by(releaseDuration, -pull))}));
    }
}

void LabelBMFontAnimated::animateInSpin(float duration, int spins) {
    const float centre = content_size().w / 2;
    for (int i = 0; i < numLetters(); ++i) {
        Sprite* s = letter(i);
        const Vec2 back{s->position().x - centre, 0};
        s->set_opacity(0);
        s->set_position(centre, s->position().y);
        s->run(act::together({act::ease(Ease::expo_out, act::move_by(duration, back)),
                              act::ease(Ease::sine_out, act::rotate_by(duration, -360.0f * spins)),
                              act::fade_in(duration)}));
    }
    // The label turns one way while its letters turn the other by the same angle, time and easing,
    // so the letters keep their upright look as the line spins.
    run(act::ease(Ease::sine_out, act::rotate_by(duration, 360.0f * spins)));
}

void LabelBMFontAnimated::animateInVortex(float duration, int spins) { animateInVortex(false, false, duration, spins); }

void LabelBMFontAnimated::animateInVortex(bool removeOnCompletion, bool reverse, float duration, int spins) {
    const int n = numLetters();
    if (n == 0) return;
    const Vec2 vis = visibleInLabel();
    const float radius = std::max(vis.x, vis.y) / 2;
    // Each letter starts within the first third of the run and comes in on four quarter arcs.
    const double legs = 4.0 * std::max(spins, 1);
    const double span = duration * 2.0 / 3.0;
    // With duration 3 and one spin, span is 2 and each of the 4 legs lasts 0.25 seconds, so a
    // letter travels for 1 second after its wait.
    const double leg = (duration - span) / legs;
    int lastStarter = 0;
    double lastStart = -1;
    std::vector<double> starts(n);
    for (int i = 0; i < n; ++i) {
        starts[i] = span * rand_unit("vortex") / 2;
        // Starting from -1, the first letter is accepted, and on a tie the later one wins. All
        // paths last equally long, so the latest starter also finishes last and can carry the
        // removal.
        if (starts[i] >= lastStart) {
            lastStart = starts[i];
            lastStarter = i;
        }
    }
    for (int i = 0; i < n; ++i) {
        Sprite* s = letter(i);
        const Vec2 home = s->position();
        const float sign = reverse ? -1.0f : 1.0f;
        std::vector<Action*> steps{act::wait(starts[i])};
        Vec2 at{home.x + radius, home.y};
        s->set_position(at);
        s->set_opacity(0);
        // Hidden during its wait, the letter shows up in one step at the outer point.
        steps.push_back(act::fade_in(0));
        for (int k = 0; k < int(legs); ++k) {
            // The radius shrinks by an equal part per leg as the angle grows by 90 degrees. With
            // radius 400 and 4 legs it goes 300, 200, 100, 0, so the last leg ends at home.
            const double r = radius * (1.0 - (k + 1) / legs);
            const double a = (k + 1) * kPi / 2 * sign;
            const Vec2 next{home.x + float(r * std::cos(a)), home.y + float(r * std::sin(a))};
            // Moves are relative, so each one is taken from the end of the leg before it.
            steps.push_back(act::ease(k % 2 ? Ease::sine_in : Ease::sine_out, act::move_by(leg, next - at)));
            at = next;
        }
        Action* path = act::sequence(steps);
        if (i == lastStarter) path = withEnd(path, removeOnCompletion, {});
        s->run(path);
    }
}

void LabelBMFontAnimated::animateRainbow(float duration) {
    // Eight tints of 0.2 seconds make 1.6 seconds per letter, and the last one leaves the letter
    // with a white tint.
    runActionOnAllSpritesSequentially(
        act::sequence({act::tint_to(0.2, 255, 0, 0), act::tint_to(0.2, 255, 153, 51), act::tint_to(0.2, 255, 255, 0),
                       act::tint_to(0.2, 0, 255, 0), act::tint_to(0.2, 0, 0, 255), act::tint_to(0.2, 102, 0, 204),
                       act::tint_to(0.2, 255, 51, 255), act::tint_to(0.2, 255, 255, 255)}),
        duration);
}

void LabelBMFontAnimated::flyPastAndRemove() {
    const float w = visibleInLabel().x;
    offsetAllCharsPositionBy({-w, 0});
    // The three moves add up to 0.975 + 0.05 + 0.975 = 2 window widths, from one width left of
    // home to one width right. The slow middle part drifts from 0.025 before home to 0.025 past it
    // while the letter swells.
    Action* pass =
        act::sequence({act::ease(Ease::expo_in_out, act::move_by(0.5, {0.975f * w, 0})),
                       act::together({act::move_by(0.9, {0.05f * w, 0}),
                                      act::sequence({act::scale_to(0.45, 1.5f), act::scale_to(0.45, 1.0f)})}),
                       act::ease(Ease::expo_in_out, act::move_by(0.5, {0.975f * w, 0}))});
    // Each letter needs 1.9 seconds, so with two or more letters the label is removed after about
    // 2.6 seconds, when the first letter, which starts last, is done.
    runActionOnAllSpritesSequentiallyReverse(pass, 0.7f, true);
}
