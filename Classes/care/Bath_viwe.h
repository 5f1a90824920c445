#pragma once
#include "common/PlaceholderLevel.h"

// Level 10: the bath.
class Bath_viwe : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Bath_viwe() : PlaceholderLevel(30) {}
};
