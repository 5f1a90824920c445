#pragma once
#include "common/PlaceholderLevel.h"

// Level 14: bedtime.
class SleepingViwe : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    SleepingViwe() = default;
};
