#include "care/BabyDressup.h"

stage::Scene* BabyDressup::createScene() { return sceneWith<BabyDressup>(); }
