/*
 * Sets up the layer only after the base init succeeds, then leaves for the level map when Back is
 * released.
 */
#include "SleepingViwe.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* SleepingViwe::createScene() { return sceneWith<SleepingViwe>(); }

bool SleepingViwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void SleepingViwe::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
