#pragma once
#include "common/PlaceholderLevel.h"

// Level 1: the face spa for two mothers.
class Mom_Spa : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Mom_Spa() = default;
};
