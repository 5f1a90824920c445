/*
 * Gives derived levels a shared init, with the panel depth taken from panelDepth_, and a shared
 * Back key.
 */
#include "PlaceholderLevel.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

bool PlaceholderLevel::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, panelDepth_);
    registerListeners();
    return true;
}

void PlaceholderLevel::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
