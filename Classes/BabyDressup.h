/*
 * Declares a layer that overrides init and the key release and keeps a Setting_panel pointer, null
 * until it is assigned.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 12: dressing the twins.
class BabyDressup : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    BabyDressup() = default;
};
