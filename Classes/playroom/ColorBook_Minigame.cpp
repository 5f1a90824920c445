#include "playroom/ColorBook_Minigame.h"

stage::Scene* ColorBook_Minigame::createScene() { return sceneWith<ColorBook_Minigame>(); }
