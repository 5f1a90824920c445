#include "Born_View.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Born_View::createScene() { return sceneWith<Born_View>(); }

bool Born_View::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Born_View::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
