/*
 * Declares a layer made through createScene, with a private constructor and a settings panel
 * pointer that init fills.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 10: the bath.
class Bath_viwe : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Bath_viwe() = default;
};
