#include "care/SleepingViwe.h"

stage::Scene* SleepingViwe::createScene() { return sceneWith<SleepingViwe>(); }
