#include "care/Bath_viwe.h"

stage::Scene* Bath_viwe::createScene() { return sceneWith<Bath_viwe>(); }
