#include "playroom/SapSidi.h"

stage::Scene* SapSidi::createScene() { return sceneWith<SapSidi>(); }
