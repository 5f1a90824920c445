/*
 * Makes the scene of a level that inherits its set-up and Back handling.
 */
#include "Born_View.h"

stage::Scene* Born_View::createScene() { return sceneWith<Born_View>(); }
