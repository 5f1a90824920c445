/*
 * Makes the scene of a level whose behaviour comes from PlaceholderLevel.
 */
#include "Mom_Food_View.h"

stage::Scene* Mom_Food_View::createScene() { return sceneWith<Mom_Food_View>(); }
