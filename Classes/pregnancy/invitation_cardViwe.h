#pragma once
#include <array>
#include <vector>

#include "common/Sprites.h"
#include "common/LevelFlow.h"
#include "shell/ScreenLayer.h"
#include "core/color.h"
#include "core/object.h"
#include "ui/widget.h"

namespace stage {
class EditBox;
class Label;
class ListView;
class ScrollView;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 3: the baby-shower invitation card. Six categories on a side bar: paper, pattern, corners and title
// swap pictures on the card, stickers are placed, dragged, pinched, turned and deleted, and the text is
// edited in a pop-up editor. The level is done once each category has been used.
class invitation_cardViwe : public ScreenLayer {
public:
    enum Category { kPaper = 1, kPattern, kCorners, kTitle, kStickers, kText };
    // Task flags of the completion latch, in this order.
    enum Task { kPaperUsed, kPatternUsed, kCornersUsed, kTitleUsed, kStickerUsed, kTextUsed, kTaskCount };

    static constexpr int kColourCount = 18;
    static constexpr int kThumbCount = 5;
    static constexpr int kStickerCount = 10;
    static constexpr int kFirstStickerTag = 501;
    static constexpr int kStickerListTag = 1001;
    static constexpr int kColourListTag = 1002;
    static constexpr int kCloseTag = 1;
    static constexpr uint8_t kOpenOpacity = 254;
    static constexpr uint8_t kOffPaperOpacity = 150;

    static stage::Scene* createScene();

    bool init() override;

    // Callback of the sticker and colour buttons; acts on touch-ended events only, by the sender's tag.
    void Select(stage::Node* sender, stage::Widget::TouchEvent type);
    // One step of the two-finger pinch and turn of `sticker`.
    void tryBasicToolsGesturesMoved(stage::Node* sticker, stage::Touch* a, stage::Touch* b);
    // Marks `task` used and runs the completion latch.
    void Complet_Check(Task task);
    // Scrolls the card text list to its top in 0.5 s.
    void ScrollTex();

    // Nodes (k from 1).
    stage::Sprite* categoryButton(int k) const { return NthOf(CategoryButtons, k); }
    stage::Sprite* paperThumb(int k) const { return NthOf(PaperThumbs, k); }
    stage::Sprite* patternThumb(int k) const { return NthOf(PatternThumbs, k); }
    stage::Sprite* cornerThumb(int k) const { return NthOf(CornerThumbs, k); }
    stage::Sprite* titleThumb(int k) const { return NthOf(TitleThumbs, k); }
    stage::Button* stickerButton(int k) const { return NthOf(StickerButtons, k); }
    stage::Button* titleColourButton(int k) const { return NthOf(TitleColourButtons, k); }
    stage::Button* textColourButton(int k) const { return NthOf(TextColourButtons, k); }
    // A sticker by tag, or null when it was removed (or never made).
    stage::Sprite* sticker(int tag) const;
    bool editorOpen() const;
    const TaskLatch& latch() const { return Latch; }

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Sprite* Paper = nullptr;
    stage::Sprite* CardLine = nullptr;
    stage::Sprite* Pattern = nullptr;
    stage::Sprite* Corners = nullptr;
    stage::Sprite* Title = nullptr;
    stage::Sprite* TitlePicture = nullptr;
    stage::Sprite* SidePanel = nullptr;
    stage::ScrollView* StickerList = nullptr;
    stage::ScrollView* TitleColourList = nullptr;
    stage::ScrollView* TextColourList = nullptr;
    stage::ListView* TextList = nullptr;
    stage::Label* CardText = nullptr;
    stage::Sprite* ColourPanel = nullptr;
    stage::Sprite* Overlay = nullptr;
    stage::EditBox* Editor = nullptr;
    stage::Sprite* EditorDone = nullptr;
    stage::Sprite* EditorClose = nullptr;

    int CategoryNo = kPaper;
    int PaperNo = 0, PatternNo = 0, CornerNo = 0, TitleNo = 0;
    std::vector<stage::Rgb> Palette;

    int StickerTag = kFirstStickerTag;
    int StickerDepth = 10;
    int SelectedTag = 0;
    int DragTag = 0;
    std::vector<stage::Ref<stage::Touch>> Touches;
    int TouchCount = 0;
    float LastAngle = 0;
    float IsTurning = 0;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    invitation_cardViwe() = default;

    void buildCard();
    void buildCategories();
    void buildLists();
    void buildEditor();

    void update();
    // The category switch and the picture columns of a touch that ended on nothing held.
    void categoryTouch();
    void pictureTouch();
    void showCategory(int k);
    void hideCategory(int k);
    void starTrail(stage::Node* from, stage::Vec2 to);
    void addSticker(int k);
    void releaseHold();
    void openEditor();
    void closeEditor(bool keepText);

    std::array<stage::Sprite*, 6> CategoryButtons{};
    std::array<stage::Sprite*, kThumbCount> PaperThumbs{};
    std::array<stage::Sprite*, kThumbCount> PatternThumbs{};
    std::array<stage::Sprite*, kThumbCount> CornerThumbs{};
    std::array<stage::Sprite*, kThumbCount> TitleThumbs{};
    std::array<stage::Button*, kStickerCount> StickerButtons{};
    std::array<stage::Button*, kColourCount> TitleColourButtons{};
    std::array<stage::Button*, kColourCount> TextColourButtons{};
    TaskLatch Latch{kTaskCount};
};
