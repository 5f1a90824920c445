#pragma once
#include <array>
#include <vector>

#include "core/color.h"
#include "core/math.h"
#include "playroom/MiniGameFrame.h"
#include "ui/scroll_view.h"

namespace stage {
class RenderTarget;
class Sprite;
class Touch;
}  // namespace stage

// The colouring book: one of ten outline pages over a blank page, and between them a canvas painted by the
// pencil, the brush and the eraser; stickers are placed, raised, moved and erased over it; clear wipes it all.
// Nothing is scored and the game has no end.
class ColorBook_Minigame : public MiniGameFrame {
public:
    enum Tool { kPencil = 1, kBrush = 2, kEraser = 3, kSticker = 4, kClear = 5 };
    static constexpr int kColorCount = 22, kBrushCount = 10, kStickerCount = 10, kPageCount = 10, kSizeCount = 4;
    static constexpr int kFirstStickerTag = 500;
    // The canvas rectangle (strokes, sticker places) and the inner one (brush stamps of a drag).
    static constexpr stage::Rect kCanvasRect{206, 149.5f, 620, 466};
    static constexpr stage::Rect kInnerRect{236, 174.5f, 563, 412};
    // Where an erased sticker waits, hidden, until the next clear.
    static constexpr stage::Vec2 kErasedPos{54564, 564564};

    static stage::Scene* createScene();
    bool init() override;
    void Setscroll();
    void Press_Item(stage::ListView* list, stage::ListView::Select type);

    int ToolNo = kPencil;
    int PressedNo = kPencil;
    int SizeNo = 1;
    int PencilColorNo = 1;
    int BrushNo = 1;
    int BrushColorNo = 1;
    int StickerNo = 1;
    int StickerTag = kFirstStickerTag;
    int StickerZ = 1;
    int SelectedTag = 0;
    // Entry n - 1 is pencil and brush colour n.
    std::vector<stage::Rgb> ColorTable;
    // The outline page of this visit, 1 to 10.
    int PageNo = 0;

    stage::Sprite* BlankPage = nullptr;
    stage::RenderTarget* Canvas = nullptr;
    stage::Sprite* ProbeSprite = nullptr;
    stage::Sprite* TopPanel = nullptr;
    std::array<stage::Sprite*, kSizeCount> SizeButtons{};
    std::array<stage::Sprite*, kSizeCount> SizeMarks{};
    stage::Sprite* BottomPanel = nullptr;
    stage::Sprite* LeftPanel = nullptr;
    std::array<stage::Sprite*, 5> ButtonBacks{};
    std::array<stage::Sprite*, 5> ToolButtons{};
    stage::Sprite* ListPanel = nullptr;
    stage::ListView* PencilColorList = nullptr;
    stage::ListView* BrushList = nullptr;
    stage::ListView* StickerList = nullptr;
    stage::ListView* BrushColorList = nullptr;
    stage::Sprite* OutlinePage = nullptr;
    stage::Sprite* FrontPicture = nullptr;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;

private:
    friend class ScreenLayer;
    ColorBook_Minigame() = default;

    stage::Rgb colorOf(int n) const;
    // A line of stamps from the touch's current point back towards its previous one.
    void drawLine(stage::Touch* touch, bool erase);
    // One brush stamp at p, drawn when `inside` holds it.
    void brushStamp(stage::Vec2 p, const stage::Rect& inside);
    // True when the probe, moved to p, lies in the canvas rectangle.
    bool probeOnCanvas(stage::Vec2 p);
    // The topmost sticker under p (highest depth, then highest tag), or null.
    stage::Node* stickerAt(stage::Vec2 p) const;
    void stickerBegan(stage::Vec2 p);
    void eraseSticker(stage::Vec2 p);
    // The sticker in hand scales back to 1 and is let go.
    void dropSticker();
    void chooseSize(int k);
    void chooseTool(int k);
    void clearAll();
    // Every list leaves (the vertical ones jump to their bottom) and the bottom panel hides.
    void listsLeave();
    void showPressed(int k);
};
