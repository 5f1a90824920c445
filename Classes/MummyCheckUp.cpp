/*
 * Creates the scene, fills the layer with a settings panel and listeners, and passes a released
 * Back key to BackToLevelScreen.
 */
#include "MummyCheckUp.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* MummyCheckUp::createScene() { return sceneWith<MummyCheckUp>(); }

bool MummyCheckUp::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void MummyCheckUp::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
