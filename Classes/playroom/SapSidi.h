#pragma once
#include "playroom/PlaceholderMiniGame.h"

// Snakes and ladders against the computer.
class SapSidi : public PlaceholderMiniGame {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    SapSidi() : PlaceholderMiniGame("SnakAndLadders_bg.png") {}
};
