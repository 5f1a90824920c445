#include "newborn/Cardle_Decoration.h"

stage::Scene* Cardle_Decoration::createScene() { return sceneWith<Cardle_Decoration>(); }

Cardle_Decoration* Cardle_Decoration::create() { return createLayer<Cardle_Decoration>(); }
