#pragma once
#include "common/PlaceholderLevel.h"

// Level 6: the newborn twins' health check.
class Baby_Check : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Baby_Check() = default;
};
