#pragma once
#include "common/PlaceholderLevel.h"

// Level 12: dressing the twins.
class BabyDressup : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    BabyDressup() = default;
};
