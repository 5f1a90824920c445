#pragma once
#include "playroom/PlaceholderMiniGame.h"

// The colour game: colours dragged into their jars.
class Color_learnviwe : public PlaceholderMiniGame {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Color_learnviwe() : PlaceholderMiniGame("shape_bg.png") {}
};
