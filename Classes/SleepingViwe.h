/*
 * Declares a layer that is made as a scene and keeps its settings panel pointer, null before init.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 14: bedtime.
class SleepingViwe : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    SleepingViwe() = default;
};
