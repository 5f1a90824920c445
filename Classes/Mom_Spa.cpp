/*
 * Runs the base init before adding the panel and listeners, so a failed base leaves the layer
 * without either.
 */
#include "Mom_Spa.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Mom_Spa::createScene() { return sceneWith<Mom_Spa>(); }

bool Mom_Spa::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Mom_Spa::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
