#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 8: caring for the twins at home.
class Baby_CareHome : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Baby_CareHome() = default;
};
