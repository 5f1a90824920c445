#include "care/BabyFood_View.h"

stage::Scene* BabyFood_View::createScene() { return sceneWith<BabyFood_View>(); }

BabyFood_View* BabyFood_View::create() { return createLayer<BabyFood_View>(); }
