/*
 * Sets up a layer with a settings panel, registers its listeners once the panel is there, and
 * leads a released Back key to the level map.
 */
#include "BabyFood_View.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* BabyFood_View::createScene() { return sceneWith<BabyFood_View>(); }

BabyFood_View* BabyFood_View::create() { return createLayer<BabyFood_View>(); }

bool BabyFood_View::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 35);
    registerListeners();
    return true;
}

void BabyFood_View::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
