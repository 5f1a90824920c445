/*
 * Declares a layer whose panel pointer is public while key handling is protected and construction
 * is left to ScreenLayer.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 5: the mothers' check-up.
class MummyCheckUp : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    MummyCheckUp() = default;
};
