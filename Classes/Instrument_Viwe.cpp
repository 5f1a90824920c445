/*
 * Starts the layer in a fixed order, base init, panel, listeners, and stops at the first step if
 * the base reports failure.
 */
#include "Instrument_Viwe.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* Instrument_Viwe::createScene() { return sceneWith<Instrument_Viwe>(); }

bool Instrument_Viwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void Instrument_Viwe::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
