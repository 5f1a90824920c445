#include "pregnancy/Mom_Spa.h"

stage::Scene* Mom_Spa::createScene() { return sceneWith<Mom_Spa>(); }
