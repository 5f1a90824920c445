#pragma once
#include <cstdint>

#include "shell/ScreenLayer.h"

namespace stage {
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// The birth scene that follows the check-up. A tap closes the curtain and the baby cries behind it; a second
// tap opens it again on two calm mothers, and the settings panel opens. The background holds the state:
// tag 1 once closed, opacity 254 once opened again, and its running actions lock the taps.
class Born_View : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    // Each runs once, from a delayed call on Bg.
    void BabbyCry();
    void Mom1_idle();
    void Mom2_idle();
    void Setting_Open();

    stage::Sprite* Bg = nullptr;
    stage::Sprite* Pole = nullptr;
    stage::Sprite* Curtain_CloseL = nullptr;
    stage::Sprite* Curtain_CloseR = nullptr;
    stage::Sprite* Curtain_OpenL = nullptr;
    stage::Sprite* Curtain_OpenR = nullptr;
    stage::Sprite* Hand = nullptr;
    stage::Sprite* BottleStand = nullptr;
    stage::SkeletonNode* Mom1_Anim = nullptr;
    stage::SkeletonNode* Mom2_Anim = nullptr;
    Setting_panel* Panel = nullptr;
    uint32_t CryId = 0;

protected:
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Born_View() = default;

    void closeCurtain();
    void openCurtain();
    // Puts the mother on her looping idle clip; the cry stops once both are idle.
    void turnIdle(stage::SkeletonNode* mom);
};
