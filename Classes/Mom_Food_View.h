#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 2: drinks, music, stickers and fruit for the mothers.
class Mom_Food_View : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Mom_Food_View() = default;
};
