/*
 * Checks that time, taps, drags and Back leave the splash scene running, with no host call made
 * and its timer still pending.
 */
#include <gtest/gtest.h>

#include "shell/SplashScreen.h"
#include "game_harness.h"
#include "scene/director.h"

using namespace stage;

namespace {

TEST(SplashScreen, StaysOnItsPictureForEver) {
    GameHarness h;
    director().replace(SplashScreen::createScene());
    h.step(2);
    SplashScreen* s = h.screen<SplashScreen>();
    ASSERT_NE(s, nullptr);
    // Compared by pointer later, so a second splash scene would fail too.
    Scene* scene = h.scene();
    h.advance(3);
    EXPECT_TRUE(s->timer_pending("OpenLevel2"));
    h.tap({512, 384});
    h.drag({100, 100}, {600, 500}, 0.3);
    h.back();
    h.step(2);
    h.advance(2);
    EXPECT_EQ(h.scene(), scene);
    EXPECT_TRUE(h.host().calls().empty());
    EXPECT_TRUE(s->timer_pending("OpenLevel2"));
}

}  // namespace
