/*
 * Shows one centred picture; the repeating timer calls an empty function, so it changes nothing on
 * the screen.
 */
#include "shell/SplashScreen.h"

#include "shell/ScreenHelpers.h"
#include "scene/sprite.h"

using namespace stage;

Scene* SplashScreen::createScene() { return sceneWith<SplashScreen>(); }

bool SplashScreen::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    Splash = Sprite::create("SplashIPAD.png");
    Splash->set_position(win.x / 2, win.y / 2);
    add_child(Splash, 0);
    every("OpenLevel2", 0.5, forever, 0.5, [this] { OpenLevel2(); });
    registerListeners();
    return true;
}

void SplashScreen::OpenLevel2() {}
void SplashScreen::OpenLevel() {}
void SplashScreen::OpenZip() {}

// Replaces the base handler with an empty one, so releasing a key does nothing here.
void SplashScreen::onKeyReleased(int) {}
