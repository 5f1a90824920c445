/*
 * Builds the layer in init, which stops with false before the panel and listeners if the base
 * fails, and handles Back.
 */
#include "Baby_Check.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Baby_Check::createScene() { return sceneWith<Baby_Check>(); }

bool Baby_Check::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Baby_Check::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
