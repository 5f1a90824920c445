#include "Mom_Food_View.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Mom_Food_View::createScene() { return sceneWith<Mom_Food_View>(); }

bool Mom_Food_View::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Mom_Food_View::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
