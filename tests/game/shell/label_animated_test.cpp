/*
 * Checks a label whose letters can be changed and animated one by one. The fixture builds labels
 * from a real font and puts them in the harness scene, and the tests then advance time by hand to
 * look at letters between the steps of an animation. Covered are missing fonts, letter indices,
 * the timing of sequences, very short texts and the label's removal of itself.
 */
#include <gtest/gtest.h>

#include "shell/LabelBMFontAnimated.h"
#include "action/actions.h"
#include "game_harness.h"
#include "scene/sprite.h"

using namespace stage;

namespace {

class AnimatedLabel : public ::testing::Test {
protected:
    // A label that could not be created is passed back as null, so callers assert on it before
    // use.
    LabelBMFontAnimated* make(const std::string& text) {
        auto* l = LabelBMFontAnimated::createWithTTF(text, "PoetsenOne-Regular.ttf", 40);
        if (l) {
            l->set_position(300, 300);
            h.scene()->add_child(l);
        }
        return l;
    }
    GameHarness h;
};

TEST_F(AnimatedLabel, MissingFontsGiveNoLabel) {
    EXPECT_EQ(LabelBMFontAnimated::createWithTTF("abc", "NoSuchFont.ttf", 30), nullptr);
    EXPECT_EQ(LabelBMFontAnimated::createWithBMFont("NoSuchFont.fnt", "abc"), nullptr);
}

TEST_F(AnimatedLabel, LetterSettersRefuseIndicesOutOfRange) {
    auto* l = make("Hello");
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->numLetters(), 5);
    l->setCharScale(1, 2);
    l->setCharOpacity(2, 100);
    l->setCharRotation(3, 45);
    EXPECT_FLOAT_EQ(l->letter(1)->scale(), 2);
    EXPECT_EQ(l->letter(2)->opacity(), 100);
    EXPECT_FLOAT_EQ(l->letter(3)->rotation(), 45);
    // With five letters the valid indices are 0 to 4, so 5 is the first one past the end.
    for (int bad : {-1, 5, 99}) {
        l->setCharScale(bad, 3);
        l->setCharOpacity(bad, 3);
        l->runActionOnSpriteAtIndex(bad, act::fade_out(1));
    }
    // The valid calls never use scale 3, so finding it would mean a bad index had reached some
    // letter.
    for (int i = 0; i < 5; ++i) EXPECT_NE(l->letter(i)->scale(), 3);
}

TEST_F(AnimatedLabel, SequentialActionsSpreadOverTheDurationAndEndWithTheCallback) {
    auto* l = make("abcde");
    ASSERT_NE(l, nullptr);
    int called = 0;
    l->setAllCharsScale(0);
    // Five letters leave four gaps in 1.0 s. At 0.3 s letter 1 (0.25 s) has grown and letter 2
    // (0.5 s) has not; by 1.05 s the last letter and the callback are done.
    l->runActionOnAllSpritesSequentially(act::scale_to(0, 1.0f), 1.0f, false, [&] { ++called; });
    // Letter i shows at i * 0.25 s.
    h.advance(0.3);
    EXPECT_FLOAT_EQ(l->letter(1)->scale(), 1);
    EXPECT_FLOAT_EQ(l->letter(2)->scale(), 0);
    EXPECT_EQ(called, 0);
    h.advance(0.75);
    EXPECT_FLOAT_EQ(l->letter(4)->scale(), 1);
    EXPECT_EQ(called, 1);
}

TEST_F(AnimatedLabel, OneLetterSequencesAreSafeAndStillFinish) {
    // One letter leaves no gap to spread the duration over, and the empty text leaves no letter at
    // all.
    for (const char* text : {"A", ""}) {
        auto* l = make(text);
        ASSERT_NE(l, nullptr);
        int called = 0;
        l->animateInTypewriter(1.0f);
        l->runActionOnAllSpritesSequentiallyReverse(act::fade_to(0.1, 200), 1.0f, false, [&] { ++called; });
        l->animateJump(0.5f, 20);
        h.advance(1.0);
        EXPECT_EQ(l->numLetters(), std::string(text).size());
        // For the empty text only the letter count is checked, not the callback.
        if (l->numLetters() == 1) {
            EXPECT_FLOAT_EQ(l->letter(0)->scale(), 1);
            EXPECT_EQ(called, 1);
        }
    }
}

TEST_F(AnimatedLabel, FlyPastRemovesTheLabel) {
    // The reference keeps the label alive after it leaves the scene, so its parent can still be
    // asked for.
    Ref<LabelBMFontAnimated> l = make("bye");
    ASSERT_TRUE(l);
    l->flyPastAndRemove();
    h.advance(1.5);
    // Still attached after 1.5 s, and gone by 3 s.
    EXPECT_NE(l->parent(), nullptr);
    h.advance(1.5);
    EXPECT_EQ(l->parent(), nullptr);
}

}  // namespace
