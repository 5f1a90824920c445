/*
 * Wraps the level in a scene; its behaviour is inherited.
 */
#include "invitation_cardViwe.h"

stage::Scene* invitation_cardViwe::createScene() { return sceneWith<invitation_cardViwe>(); }
