#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// The birth scene that follows the check-up.
class Born_View : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Born_View() = default;
};
