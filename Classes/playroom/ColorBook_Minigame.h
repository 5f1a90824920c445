#pragma once
#include "playroom/PlaceholderMiniGame.h"

// The colouring book: pencil, brush, eraser and stickers on a canvas.
class ColorBook_Minigame : public PlaceholderMiniGame {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    ColorBook_Minigame() : PlaceholderMiniGame("paint_bg.png") {}
};
