#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 11: the play room that opens the learning mini-games.
class Instrument_Viwe : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Instrument_Viwe() = default;
};
