#pragma once
#include <array>

#include "care/OutfitRecord.h"
#include "common/LevelFlow.h"
#include "shell/ScreenLayer.h"
#include "ui/scroll_view.h"

namespace stage {
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 12: dressing the twins. Two buttons choose the baby, five thumbs the category, and a list rolls in
// with "none" and five items; a picked item flies a star to the baby and is put on when it lands. Every pick
// goes into the outfit record at once, so the twins stay dressed until the title screen shows again. A pick
// in each category for both babies opens the settings panel.
class BabyDressup : public ScreenLayer {
public:
    static constexpr int kListCount = 7;
    static constexpr int kCategoryCount = OutfitRecord::kCategoryCount;

    static stage::Scene* createScene();

    bool init() override;

    // Shows list n (1 to 7): it moves into view and scrolls to its top.
    void SetScroll(int n);
    // Puts the item of tag t on the active baby in the open category.
    void SetChar(int t);
    // Reads the outfit record and shows what each baby wears.
    void SetDefaultChar();
    void BoyIdel();
    void GirlIdel();

    // The list of category c (1 to 5) for baby 1 (boy) or 2 (girl).
    static int ListOf(int category, int charNo);

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Sprite* LeftPanel = nullptr;
    std::array<stage::ListView*, kListCount> Lists{};
    std::array<stage::Sprite*, kCategoryCount> Thumbs{};
    stage::Sprite* RightPanel = nullptr;
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
    stage::Sprite* BoyButton = nullptr;
    stage::Sprite* GirlButton = nullptr;

    int CharNo = 1;
    int ThumbNo = 1;
    int ScrollNo = 0;
    OutfitRecord::Outfit Worn{};
    const TaskLatch& latch() const { return Latch; }

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    BabyDressup() = default;

    void onListItemSelected(stage::ListView* list, stage::ListView::Select type);
    void SwitchBaby(int b);
    void SwitchCategory(int k);
    void TakeListAway();
    void SetStickerThumb();
    void ShowSlots(OutfitRecord::Baby baby, int category, int v, bool show);
    stage::SkeletonNode* baby(int charNo) const { return charNo == 1 ? Boy : Girl; }

    TaskLatch Latch{10};
};
