#include "playroom/ShapeViwe_minigame.h"

stage::Scene* ShapeViwe_minigame::createScene() { return sceneWith<ShapeViwe_minigame>(); }
