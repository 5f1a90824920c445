#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 13: making a toy.
class ToyPlay_viwe : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    ToyPlay_viwe() = default;
};
