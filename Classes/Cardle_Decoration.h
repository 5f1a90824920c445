#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 7: building and decorating the cradles and the nursery.
class Cardle_Decoration : public ScreenLayer {
public:
    static stage::Scene* createScene();
    static Cardle_Decoration* create();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Cardle_Decoration() = default;
};
