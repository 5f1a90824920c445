#include "Baby_CareHome.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Baby_CareHome::createScene() { return sceneWith<Baby_CareHome>(); }

bool Baby_CareHome::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Baby_CareHome::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
