#pragma once
#include "PlaceholderLevel.h"

// Level 8: caring for the twins at home.
class Baby_CareHome : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Baby_CareHome() = default;
};
