/*
 * Hands BabyDressup to the sceneWith template, which gives back the level's scene.
 */
#include "BabyDressup.h"

stage::Scene* BabyDressup::createScene() { return sceneWith<BabyDressup>(); }
