#include "playroom/Color_learnviwe.h"

stage::Scene* Color_learnviwe::createScene() { return sceneWith<Color_learnviwe>(); }
