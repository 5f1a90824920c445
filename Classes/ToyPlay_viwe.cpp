#include "ToyPlay_viwe.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* ToyPlay_viwe::createScene() { return sceneWith<ToyPlay_viwe>(); }

bool ToyPlay_viwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void ToyPlay_viwe::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
