/*
 * Declares a level that adds a scene maker to PlaceholderLevel's behaviour.
 */
#pragma once
#include "PlaceholderLevel.h"

// Level 13: making a toy.
class ToyPlay_viwe : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    ToyPlay_viwe() = default;
};
