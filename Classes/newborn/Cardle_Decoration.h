#pragma once
#include "common/PlaceholderLevel.h"

// Level 7: building and decorating the cradles and the nursery.
class Cardle_Decoration : public PlaceholderLevel {
public:
    static stage::Scene* createScene();
    static Cardle_Decoration* create();

private:
    friend class ScreenLayer;
    Cardle_Decoration() = default;
};
