/*
 * Prepares the layer with a settings panel and listeners after the base init succeeds, and answers
 * the released Back key.
 */
#include "Bath_viwe.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Bath_viwe::createScene() { return sceneWith<Bath_viwe>(); }

bool Bath_viwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 30);
    registerListeners();
    return true;
}

void Bath_viwe::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
