#pragma once
#include "common/PlaceholderLevel.h"

// Level 9: preparing and feeding the twins' food.
class BabyFood_View : public PlaceholderLevel {
public:
    static stage::Scene* createScene();
    static BabyFood_View* create();

private:
    friend class ScreenLayer;
    BabyFood_View() : PlaceholderLevel(35) {}
};
