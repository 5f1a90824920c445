#pragma once
#include <array>

#include "shell/ScreenLayer.h"

namespace stage {
class Sprite;
}  // namespace stage

// The level map: a strip of 14 level rings dragged sideways; a ring tap starts its level.
class LevelScreen : public ScreenLayer {
public:
    static constexpr int kLevelCount = 14;
    // Drag range of the strip's x.
    static constexpr float kScrollMin = -860;
    static constexpr float kScrollMax = 1;
    // The strip must move this far for the touch to count as a drag.
    static constexpr float kDragDistance = 20;

    static stage::Scene* createScene();
    // Starts level Select_Level through a 0.3 s fade through white (other values do nothing).
    void GotoPlay();

    bool init() override;

    stage::Layer* scrollLayer() const { return Scroll_Layer; }
    stage::Sprite* ring(int level) const;
    stage::Sprite* homeButton() const { return Home_Btn; }
    stage::Sprite* background() const { return Level_Bg; }

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    LevelScreen() = default;

    stage::Sprite* Level_Bg = nullptr;  // BusyLock node
    stage::Sprite* Home_Btn = nullptr;
    stage::Layer* Scroll_Layer = nullptr;
    std::array<stage::Sprite*, kLevelCount> Rings{};
    int Select_Level = 0;
    stage::Vec2 Last_Touch{0, 0};
    stage::Vec2 Start_Pos{0, 0};
    bool Is_Drag = false;
};
