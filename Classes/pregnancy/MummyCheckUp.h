#pragma once
#include "common/PlaceholderLevel.h"

// Level 5: the mothers' check-up.
class MummyCheckUp : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    MummyCheckUp() = default;
};
