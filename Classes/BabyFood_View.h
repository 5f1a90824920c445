/*
 * Declares a layer with two static makers, one for a whole scene and one for the bare layer, and a
 * settings panel pointer.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 9: preparing and feeding the twins' food.
class BabyFood_View : public ScreenLayer {
public:
    static stage::Scene* createScene();
    static BabyFood_View* create();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    BabyFood_View() = default;
};
