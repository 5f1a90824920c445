#pragma once
#include "shell/ScreenLayer.h"

namespace stage {
class Sprite;
class SkeletonNode;
}  // namespace stage

// The title screen: doors, the animated title, two idle mothers, play and the two toggles.
class MainScreen : public ScreenLayer {
public:
    static stage::Scene* createScene();
    // The level map through a 0.3 s fade through white.
    void gotocatogry();

    bool init() override;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    MainScreen() = default;

    stage::Sprite* Back_Bg = nullptr;
    stage::Sprite* Right_Door = nullptr;
    stage::Sprite* Left_Door = nullptr;
    stage::Sprite* Frame = nullptr;  // BusyLock node
    stage::Sprite* Up_Overlay = nullptr;
    stage::SkeletonNode* Title = nullptr;
    stage::SkeletonNode* Mom_Green = nullptr;
    stage::SkeletonNode* Mom_Blue = nullptr;
    stage::Sprite* Play_Btn = nullptr;
    stage::Sprite* Music_Btn = nullptr;
    stage::Sprite* Sound_Btn = nullptr;
};
