#include "BabyDressup.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* BabyDressup::createScene() { return sceneWith<BabyDressup>(); }

bool BabyDressup::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void BabyDressup::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
