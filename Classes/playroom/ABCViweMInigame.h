#pragma once
#include "playroom/PlaceholderMiniGame.h"

// The alphabet game: letter tiles, each opening a picture quiz.
class ABCViweMInigame : public PlaceholderMiniGame {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    ABCViweMInigame() : PlaceholderMiniGame("alphabet_bg.png") {}
};
