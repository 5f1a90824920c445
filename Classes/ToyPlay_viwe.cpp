/*
 * Makes the scene; the layer's init is the one in PlaceholderLevel.
 */
#include "ToyPlay_viwe.h"

stage::Scene* ToyPlay_viwe::createScene() { return sceneWith<ToyPlay_viwe>(); }
