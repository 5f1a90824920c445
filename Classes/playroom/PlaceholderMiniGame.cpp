/*
 * Shows a background with a working back button and Back key, and has no play of its own.
 */
#include "playroom/PlaceholderMiniGame.h"

bool PlaceholderMiniGame::init() {
    if (!ScreenLayer::init()) return false;
    addBackground(background_);
    addBackButton();
    registerListeners();
    return true;
}

bool PlaceholderMiniGame::onTouchBegan(stage::Touch* touch) {
    backButtonTouched(convertTouch(touch));
    return true;
}
