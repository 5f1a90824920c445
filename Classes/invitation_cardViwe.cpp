#include "invitation_cardViwe.h"

#include "LevelHelpers.h"
#include "Setting_panel.h"

stage::Scene* invitation_cardViwe::createScene() { return sceneWith<invitation_cardViwe>(); }

bool invitation_cardViwe::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    registerListeners();
    return true;
}

void invitation_cardViwe::onKeyReleased(int code) {
    if (code == stage::kKeyBack) BackToLevelScreen();
}
