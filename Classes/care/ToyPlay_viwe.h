#pragma once
#include <array>

#include "common/LevelFlow.h"
#include "shell/ScreenLayer.h"

namespace stage {
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 13: making a toy. Five category thumbs open a column of five choices each; a choice flies a star to
// its part of the toy, which takes the chosen picture half a second later. The level is done once every part
// has had a choice applied.
class ToyPlay_viwe : public ScreenLayer {
public:
    enum Category { kBody = 1, kEyes, kNose, kMouth, kRibbon };
    static constexpr int kCategoryCount = 5;
    static constexpr int kChoiceCount = 5;

    static stage::Scene* createScene();

    bool init() override;

    // Applies choice ItemNo to the part of category CategoryNo (both read when it runs).
    void SettexterImg();

    // Nodes (numbers from 1; null out of range).
    stage::Sprite* categoryThumb(int c) const;
    stage::Sprite* choice(int c, int k) const;
    stage::Sprite* part(int c) const;
    const TaskLatch& latch() const { return Latch; }

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Sprite* SidePanel = nullptr;

    int CategoryNo = kBody;
    int ItemNo = 0;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    ToyPlay_viwe() = default;

    void categoryTouch();
    void choiceTouch();
    void openCategory(int c);
    void closeCategory(int c);

    std::array<stage::Sprite*, kCategoryCount> Thumbs{};
    std::array<std::array<stage::Sprite*, kChoiceCount>, kCategoryCount> Choices{};
    std::array<stage::Sprite*, kCategoryCount> Parts{};
    TaskLatch Latch{kCategoryCount};
};
