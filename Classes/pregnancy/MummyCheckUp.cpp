#include "pregnancy/MummyCheckUp.h"

stage::Scene* MummyCheckUp::createScene() { return sceneWith<MummyCheckUp>(); }
