/*
 * Adds the settings panel and then the listeners, both skipped when the base init fails, and
 * leaves the level on Back.
 */
#include "BagPacking.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* BagPacking::createScene() { return sceneWith<BagPacking>(); }

bool BagPacking::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void BagPacking::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
