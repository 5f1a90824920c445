#include "playroom/ABCViweMInigame.h"

stage::Scene* ABCViweMInigame::createScene() { return sceneWith<ABCViweMInigame>(); }
