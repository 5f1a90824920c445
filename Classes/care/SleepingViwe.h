#pragma once
#include <array>
#include <cstdint>

#include "shell/ScreenLayer.h"

namespace stage {
class Node;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 14: bedtime. The steps come in a fixed order, each armed by the one before through OpacityState:
// both babies shiver in turn until their blanket is tapped, four bees fly in to be tapped away, a toy goes on
// the bed, the lamp goes off and the babies fall asleep, and the musical box plays a lullaby. Every step acts
// on touch ended; the scene has no input lock.
class SleepingViwe : public ScreenLayer {
public:
    static constexpr int kBeeCount = 4;
    static constexpr int kToyCount = 5;

    static stage::Scene* createScene();

    bool init() override;

    // One music note floats up from the musical box.
    void SetNode();
    // The level's completion signal.
    void SetSetting();

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Sprite* Lamp = nullptr;
    stage::Sprite* LampLight = nullptr;
    stage::Sprite* DarkScreen = nullptr;
    stage::Sprite* MusicBox = nullptr;
    stage::Sprite* Bed = nullptr;
    stage::Sprite* BedToy = nullptr;
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
    stage::Sprite* BoyBlanket = nullptr;
    stage::Sprite* GirlBlanket = nullptr;
    stage::Sprite* Hand = nullptr;
    stage::Sprite* BedFront = nullptr;
    std::array<stage::SkeletonNode*, kBeeCount> Bees{};
    std::array<stage::Sprite*, kBeeCount> Probes{};
    stage::Node* ToyPanel = nullptr;
    stage::Sprite* ToyTable = nullptr;
    std::array<stage::Sprite*, kToyCount> ToyThumbs{};

    uint32_t ShiverSoundId = 0;
    int BeeCount = 0;
    int ToyNo = 0;
    // The bees' resting places: P1 drawn at set-up, P2 = P4 = (680, 534), P3 = (680, 384).
    std::array<stage::Vec2, kBeeCount> BeePlace{};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    SleepingViwe() = default;

    void buildBees();
    void buildToyPanel();

    void Shiver(bool boy);
    void CoverBaby(bool boy);
    void BeesCome(bool boyLast);
    void CatchBee(int k);
    void ChooseToy(int k);
    void LampOff();
    void OpenMusicBox();
    void ShowEyeliner(bool show);
};
