#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 3: the baby-shower invitation card.
class invitation_cardViwe : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    invitation_cardViwe() = default;
};
