#pragma once
#include <array>
#include <string>

#include "core/math.h"
#include "playroom/MiniGameFrame.h"

namespace stage {
class Label;
class Sprite;
}  // namespace stage

// The pattern of the colour and shape games: nine items shown one at a time on a panel at the bottom, with
// their name beside it, each dragged to its place among nine; a hand shows the way for the first; after the
// ninth the panels slide away and the back button pulses.
class SortingGame : public MiniGameFrame {
public:
    static constexpr int kItems = 9;

    // Entries 1 to 9: the items in the order drawn at set-up (entry 0 unused).
    std::array<int, kItems + 1> Randum_No{};
    int isDrag = 0;

    stage::Sprite* ItemPanel = nullptr;
    stage::Sprite* NamePanel = nullptr;
    stage::Label* NameLabel = nullptr;
    stage::Sprite* Hand = nullptr;

    // Starts the back button's endless pulse at the end of the game.
    virtual void ToolComplet() = 0;

protected:
    SortingGame() = default;

    // The item panel "Color_Panel.png" at (369.5, 59.5) and the name panel at (586.5, 63.5), FitScale.
    void addPanels();
    // The name label in the name panel, at scale 0 until the first item.
    void addNameLabel(const std::string& text, float size);
    // Randum_No: 1 to 9 in a ShuffleOrder of (most, least).
    void drawOrder(int most, int least);
    // The hint hand "Inidication_hand.png", FitScale, hidden, z 15.
    void addHintHand();

    // The name of the item on show: white with a black outline, growing to 1.5.
    void showName(const std::string& name);
    // The first item's hint: after 0.4 s, from `item` to `target` in `seconds`, wait 0.3 s, again and again.
    void hintFirst(stage::Vec2 item, stage::Vec2 target, double seconds);
    // A cancelled touch ends the drag as a miss would, and tests no place.
    void routeCancel();
    virtual void cancelDrag() = 0;
    // The right drop of the ninth item: panels away, the clap, ToolComplet after 1.67 s.
    void endGame();
};
