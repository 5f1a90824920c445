#pragma once
#include "PlaceholderLevel.h"

// Level 2: drinks, music, stickers and fruit for the mothers.
class Mom_Food_View : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Mom_Food_View() = default;
};
