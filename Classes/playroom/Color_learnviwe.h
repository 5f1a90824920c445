#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/color.h"
#include "playroom/SortingGame.h"

namespace stage {
class Node;
class Sprite;
}  // namespace stage

// The colour game: a coloured drop waits on the panel with its colour's name; the child drags it into the
// jar of that colour among nine, which then fills. Finishing it stores "Game3".
class Color_learnviwe : public SortingGame {
public:
    static stage::Scene* createScene();

    bool init() override;

    // The next colour on the panel (nothing after the ninth).
    void SetThumb();
    void ToolComplet() override;

    // Jar n's place (1 to 9).
    static stage::Vec2 JarPos(int n);
    int colourOnShow() const { return count >= 1 && count <= kItems ? Randum_No[std::size_t(count)] : 0; }

    std::vector<std::string> ColorNames;
    std::vector<stage::Rgb> ColorTable;
    int count = 0;

    stage::Node* JarLayer = nullptr;
    std::array<stage::Sprite*, kItems> JarBack{}, Paint{}, JarFront{}, HitCopy{};
    stage::Sprite* PanelDrop = nullptr;
    stage::Sprite* DropShadow = nullptr;
    stage::Sprite* DragDrop = nullptr;
    stage::Sprite* Probe = nullptr;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void cancelDrag() override;

private:
    friend class ScreenLayer;
    Color_learnviwe() = default;

    void flyBack();
};
