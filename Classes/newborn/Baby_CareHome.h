#pragma once
#include <array>
#include <cstdint>

#include "shell/ScreenLayer.h"
#include "audio/audio.h"
#include "common/TwinRig.h"

namespace stage {
class Layer;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 8: caring for the twins at home. Six tools slide in on a table: pacifier, diaper and toy open a
// side list of ten (two pages of five); lotion, powder and milk are dragged onto the babies; a rub hand
// comes in to rub the lotion. Ten tasks; all done opens the settings panel once.
class Baby_CareHome : public ScreenLayer {
public:
    static constexpr int kTools = 6;
    static constexpr int kItems = 10;
    static constexpr int kDrops = 8;

    static stage::Scene* createScene();

    bool init() override;

    void Boy_Idel();
    void Girl_Idel();
    void Setting_Check();
    // Closes the side panel.
    void Reset();

    // Thumb i (1 to 6); list items k (1 to 10); drop targets k (1 to 8). Null out of range.
    stage::Sprite* thumb(int i) const { return i >= 1 && i <= kTools ? Thumbs[i - 1] : nullptr; }
    stage::Sprite* pacifierItem(int k) const { return k >= 1 && k <= kItems ? PacifierItems[k - 1] : nullptr; }
    stage::Sprite* toyItem(int k) const { return k >= 1 && k <= kItems ? ToyItems[k - 1] : nullptr; }
    stage::Sprite* diaperItem(int k) const { return k >= 1 && k <= kItems ? DiaperItems[k - 1] : nullptr; }
    stage::Sprite* boyDrop(int k) const { return k >= 1 && k <= kDrops ? BoyDrops[k - 1] : nullptr; }
    stage::Sprite* girlDrop(int k) const { return k >= 1 && k <= kDrops ? GirlDrops[k - 1] : nullptr; }
    // The list of a list tool (1 pacifiers, 2 diapers, 3 toys), item k; null otherwise.
    stage::Sprite* listItem(int tool, int k) const;

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Layer* ToolLayer = nullptr;
    stage::Sprite* SidePanel = nullptr;
    stage::Sprite* Table = nullptr;
    stage::Sprite* NextArrow = nullptr;
    stage::Sprite* PrevArrow = nullptr;
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* BoyMouth = nullptr;
    stage::Sprite* GirlMouth = nullptr;
    stage::Sprite* PacifierCopy = nullptr;
    stage::Sprite* DiaperCopy = nullptr;
    stage::Sprite* PowderUse = nullptr;
    stage::Sprite* MilkUse = nullptr;
    stage::Sprite* LotionUse = nullptr;
    stage::Sprite* RubHand = nullptr;
    stage::Sprite* Toy = nullptr;
    stage::Sprite* BoyMouthHint = nullptr;
    stage::Sprite* GirlMouthHint = nullptr;
    stage::Sprite* BoyDiaperHint = nullptr;
    stage::Sprite* GirlDiaperHint = nullptr;

    int ToolNo = 0;  // 0 none, 1-3 list tools, 4 lotion, 5 powder, 6 milk, 7 rub hand
    int ItemNo = 0;
    int OpenList = 0;  // list shown on the side panel (1-3), 0 none; outlives ToolNo while the rub hand is used
    int ToyNo = 0;
    int BoyPacifierNo = 0, GirlPacifierNo = 0;
    int BoyDiaperNo = 0, GirlDiaperNo = 0;
    uint8_t BoyBusy = 0, GirlBusy = 0;
    int BoyDropCount = 0, GirlDropCount = 0;
    int BoyRubCount = 0, GirlRubCount = 0;
    float BoyCreamAlpha = 0, GirlCreamAlpha = 0;
    stage::EffectId SoundId = 0;

    uint8_t BoyPacifierDone = 0, GirlPacifierDone = 0, BoyDiaperDone = 0, GirlDiaperDone = 0, ToyDone = 0,
            PowderDone = 0, BoyRubDone = 0, GirlRubDone = 0, BoyMilkDone = 0, GirlMilkDone = 0;
    uint8_t LevelDone = 0;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Baby_CareHome() = default;

    void selectThumbs(stage::Vec2 p);
    void openList(int tool);
    bool turnPage(stage::Vec2 p);
    bool tapToy(stage::Vec2 p);
    void takePacifierOut(stage::Vec2 p);
    void pickFromList(stage::Vec2 p);
    void pickRubHand(stage::Vec2 p);

    // Ends the drag of the tool in the hand (4 to 7) as after a miss; false when none is held.
    bool releaseTool();
    void onTouchCancelled(stage::Touch* touch);

    void dropPacifier();
    void pacifierHome();
    void dropDiaper();
    void diaperHome();
    void chooseToy(stage::Vec2 p);
    void randomLaugh(double idleAfter, bool pacifierBlocks);
    // The boy's or the girl's way back to the idle after a timed reaction.
    TwinRig::IdleReturn idleOf(bool boy);

    void moveLotion(stage::Vec2 p);
    void lotionDone();
    void releaseLotion();
    void movePowder(stage::Vec2 p);
    void releasePowder();
    void moveMilk(stage::Vec2 p);
    void drink(bool boy);
    void releaseMilk();
    void moveRubHand(stage::Vec2 p);
    bool rubStep(bool boy);
    void handLeaves();
    void releaseRubHand();
    void stopLoopSound();

    std::array<stage::Sprite*, kTools> Thumbs{};
    std::array<stage::Sprite*, kItems> PacifierItems{}, ToyItems{}, DiaperItems{};
    std::array<stage::Sprite*, kDrops> BoyDrops{}, GirlDrops{};
};
