#pragma once
#include "playroom/PlaceholderMiniGame.h"

// The shape game: shapes dragged onto their shadows.
class ShapeViwe_minigame : public PlaceholderMiniGame {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    ShapeViwe_minigame() : PlaceholderMiniGame("shape_bg.png") {}
};
