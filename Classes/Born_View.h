#pragma once
#include "PlaceholderLevel.h"

// The birth scene that follows the check-up.
class Born_View : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Born_View() = default;
};
