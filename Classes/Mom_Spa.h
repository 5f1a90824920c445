#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 1: the face spa for two mothers.
class Mom_Spa : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Mom_Spa() = default;
};
