/*
 * Declares a layer that keeps its settings panel in a public pointer, which stays null if the base
 * init fails.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 4: packing the two hospital bags.
class BagPacking : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    BagPacking() = default;
};
