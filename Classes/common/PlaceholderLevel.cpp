/*
 * Gives a level that has no play its settings panel and lets the Back key leave for the level
 * screen.
 */
#include "common/PlaceholderLevel.h"

#include "common/LevelHelpers.h"
#include "shell/Setting_panel.h"

bool PlaceholderLevel::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, panelDepth_);
    registerListeners();
    return true;
}

void PlaceholderLevel::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
