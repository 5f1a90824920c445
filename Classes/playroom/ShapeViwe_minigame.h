#pragma once
#include <array>
#include <string>
#include <vector>

#include "playroom/SortingGame.h"

namespace stage {
class Sprite;
}  // namespace stage

// The shape game: a shape waits on the panel with its name; the child drags it onto its shadow among nine.
class ShapeViwe_minigame : public SortingGame {
public:
    static stage::Scene* createScene();

    bool init() override;

    // The next shape on the panel (nothing after the ninth).
    void SetThumb();
    void ToolComplet() override;

    // Slot n's place (1 to 9).
    static stage::Vec2 SlotPos(int n);
    // The thumb on show, or null before the first.
    stage::Sprite* thumbOnShow() const;

    std::vector<std::string> ShapeNames;
    int Shape_Count = 0;
    stage::Sprite* DragSprite = nullptr;
    std::array<stage::Sprite*, kItems> Shapes{};
    std::array<stage::Sprite*, kItems> Thumb_Shape{};
    std::array<stage::Sprite*, kItems> Dumy_shap{};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void cancelDrag() override;

private:
    friend class ScreenLayer;
    ShapeViwe_minigame() = default;

    void flyBack();
};
