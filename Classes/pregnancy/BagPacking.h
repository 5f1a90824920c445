#pragma once
#include <array>

#include "shell/ScreenLayer.h"

namespace stage {
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 4: packing the two hospital bags. Items lie about the room; one black silhouette per bag asks for
// the next item, in a shuffled order; dragging the item onto it packs it and opens the bag's next one.
class BagPacking : public ScreenLayer {
public:
    static constexpr int kItemCount = 15;
    // A wrongly dropped item flies home in |distance x 0.1 / kReturnK| seconds.
    static constexpr double kReturnK = 120;

    static stage::Scene* createScene();

    bool init() override;

    // Opens the next silhouette on Bag1 (the first one with the hint hand), or completes the level once all
    // fifteen are open. SetShadow2 does the same on Bag2, without the hand.
    void SetShadow();
    void SetShadow2();

    // Item n (1 to 15): its thumb in the room and its dragged copy; silhouette k (1 to 15) in shuffled order.
    stage::Sprite* thumb(int n) const { return n >= 1 && n <= kItemCount ? Thumbs[n - 1] : nullptr; }
    stage::Sprite* copy(int n) const { return n >= 1 && n <= kItemCount ? Copies[n - 1] : nullptr; }
    stage::Sprite* shadow(int k) const { return k >= 1 && k <= kItemCount ? Shadows[k - 1] : nullptr; }

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Sprite* PackingPanel = nullptr;
    stage::Sprite* Bag1 = nullptr;
    stage::Sprite* Bag2 = nullptr;
    stage::Sprite* Hand = nullptr;

    int DragNo = 0;       // item whose copy is being dragged, 0 none
    int ShadowIndex = 0;  // silhouettes opened so far
    int Bag1Count = 0;
    int Bag2Count = 0;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    BagPacking() = default;

    // Opens the next silhouette on `bag`; false (nothing opened) once all are open.
    bool openShadow(stage::Sprite* bag);
    void complete();
    // A drag that ends without a pack: the copy flies home and parks, the thumb shows again.
    void sendBack();
    // A drag cut off by the system (the app leaving the screen): the item goes home as after a miss.
    void onTouchCancelled();

    std::array<stage::Sprite*, kItemCount> Thumbs{};
    std::array<stage::Sprite*, kItemCount> Copies{};
    std::array<stage::Sprite*, kItemCount> Shadows{};
};
