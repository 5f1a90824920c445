#pragma once
#include "common/PlaceholderLevel.h"

// Level 11: the play room that opens the learning mini-games.
class Instrument_Viwe : public PlaceholderLevel {
public:
    static stage::Scene* createScene();

private:
    friend class ScreenLayer;
    Instrument_Viwe() = default;
};
