#include "newborn/Baby_Check.h"

stage::Scene* Baby_Check::createScene() { return sceneWith<Baby_Check>(); }
