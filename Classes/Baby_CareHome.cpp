/*
 * Makes the level's scene; init and the Back key are inherited from PlaceholderLevel.
 */
#include "Baby_CareHome.h"

stage::Scene* Baby_CareHome::createScene() { return sceneWith<Baby_CareHome>(); }
