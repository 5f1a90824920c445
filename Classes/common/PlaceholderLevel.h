#pragma once
#include "shell/ScreenLayer.h"

class Setting_panel;

// A level whose play is not built yet: its settings panel at its depth and the Back key to the level map.
class PlaceholderLevel : public ScreenLayer {
public:
    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    explicit PlaceholderLevel(int panelDepth = 15) : panelDepth_(panelDepth) {}
    void onKeyReleased(int code) override;

private:
    int panelDepth_;
};
