#pragma once
#include <array>
#include <vector>

#include "shell/ScreenLayer.h"

namespace stage {
class Sprite;
}  // namespace stage

// The fruit chosen in the one-baby feeding scene lies on a chopping board; the knife's tip cuts it along one
// to three dotted lines, passing each line's points in order. After the last line the scene pops itself and
// the feeding scene below puts the pieces on its plate.
class Fruit_Cut : public ScreenLayer {
public:
    static constexpr int kMaxLines = 20;

    static stage::Scene* createScene();

    bool init() override;

    // Pops this scene, so the feeding scene below runs again.
    void GoBack();

    // The points of line n (1 to kMaxLines), in cutting order; empty for lines the fruit lacks.
    const std::vector<stage::Sprite*>& line(int n) const;

    stage::Sprite* Background = nullptr;
    stage::Sprite* Board = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* Fruit = nullptr;
    stage::Sprite* Knife = nullptr;     // resting knife: 255 can be taken, 254 the fruit is done
    stage::Sprite* KnifeUse = nullptr;  // carried knife

    int LineCount = 0;
    int LineNo = 1;
    int PointNo = 0;
    bool isKnifeHeld = false;
    bool isCutting = false;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Fruit_Cut() = default;

    void makeLines(int fruit);
    void showLine(int n, bool visible);
    void lineDone();
    void putKnifeBack();

    std::array<std::vector<stage::Sprite*>, kMaxLines + 1> CutLines{};  // index 0 unused
};
