/*
 * Offers the level as a scene or as a bare layer; init adds the panel and listeners after the base
 * succeeds, and Back returns to the map.
 */
#include "Cardle_Decoration.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Cardle_Decoration::createScene() { return sceneWith<Cardle_Decoration>(); }

Cardle_Decoration* Cardle_Decoration::create() { return createLayer<Cardle_Decoration>(); }

bool Cardle_Decoration::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Cardle_Decoration::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
