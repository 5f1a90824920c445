#pragma once
#include <array>
#include <vector>

#include "common/Sprites.h"
#include "common/LevelFlow.h"
#include "shell/ScreenLayer.h"
#include "core/color.h"
#include "ui/widget.h"

namespace stage {
class Layer;
class RenderTarget;
class ScrollView;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 7: the twins' nursery. Two greyed cradles are built in a popup by dragging four parts onto a
// silhouette; each is then decorated in a second popup (colour, seat, stickers, text stickers, or a reset),
// and Done bakes its stickers onto the room cradle. Once both have been decorated the nursery panel dresses the
// room (wall, floor, carpet, lamp, wall decoration and the two mobiles). A choice in every one of the seven
// categories completes the level.
class Cardle_Decoration : public ScreenLayer {
public:
    static constexpr int kPartCount = 4;
    static constexpr int kRoomCategories = 7;
    static constexpr int kThumbSets = 6;  // the two mobiles share one set
    static constexpr int kThumbCount = 5;
    // A held part snaps onto its target closer than this.
    static constexpr float kSnapDistance = 20;
    // Front opacity: the state of a room cradle.
    static constexpr uint8_t kNotBuilt = 220, kBuilt = 255, kDecoratable = 254;
    static constexpr int kMenuCount = 5;
    // Sticker opacity: its owner, or dragged off the big cradle.
    static constexpr uint8_t kCradle1Sticker = 255, kCradle2Sticker = 254, kOffCradle = 150;
    static constexpr int kFirstStickerTag = 500;
    static constexpr int kCloseTag = 1;
    // Room body tag: the cradle was opened for decoration. ResetBg tag: the reset popup is open.
    static constexpr int kOpenedTag = 5, kResetOpenTag = 5;
    // The room front's baked sticker picture.
    static constexpr int kBakedTag = 5;

    static stage::Scene* createScene();
    static Cardle_Decoration* create();

    bool init() override;

    // Callback of the decoration lists' buttons; acts on touch ended only, by the sender's tag.
    void Select(stage::Node* sender, stage::Widget::TouchEvent type);
    // Applies the colour (101 to 106) or seat (201 to 206) of a button tag to the big cradle being decorated.
    void SetObject(int tag);
    // A choice in nursery category 1 to 7: marks it, and opens the settings panel once all seven have one.
    void Setting_Check(int category);

    // Nodes by number (from 1); null outside the range.
    stage::Sprite* partThumb(int i) const { return NthOf(PartThumbs, i); }
    stage::Sprite* partUse(int i) const { return NthOf(PartUses, i); }
    stage::Vec2 partTarget(int i) const { return i >= 1 && i <= kPartCount ? PartTargets[i - 1] : stage::Vec2{}; }
    stage::Sprite* roomButton(int m) const { return NthOf(RoomMenuBtns, m); }
    stage::Sprite* roomIcon(int m) const { return NthOf(RoomMenuIcons, m); }
    // Thumb t of nursery category c (categories 6 and 7 give the same nodes).
    stage::Sprite* roomThumb(int c, int t) const;
    // The room item category c changes (the mobile for 6 and 7).
    stage::Sprite* roomItem(int c) const;
    const TaskLatch& roomTasks() const { return RoomTasks; }
    stage::Sprite* menuIcon(int i) const { return NthOf(MenuIcons, i); }
    stage::ScrollView* menuList(int i) const { return NthOf(MenuLists, i); }
    // The list button of a tag (101 to 106, 201 to 206, 301 to 310, 401 to 410), or null.
    stage::Button* listButton(int tag) const;
    // A sticker of the popup by tag, or null once it was removed.
    stage::Sprite* sticker(int tag) const;
    bool resetOpen() const;

    Setting_panel* Panel = nullptr;
    stage::Sprite* Floor = nullptr;
    stage::Sprite* Wall = nullptr;
    stage::Sprite* Lamp = nullptr;
    stage::Sprite* Carpet = nullptr;
    stage::Sprite* Decoration = nullptr;
    stage::Sprite* Jhumer1 = nullptr;
    stage::Sprite* Jhumer2 = nullptr;
    stage::Sprite* Jhumer1_Pool = nullptr;
    stage::Sprite* Jhumer2_Pool = nullptr;
    stage::Sprite* BlackBg = nullptr;

    stage::Layer* BuildPopup = nullptr;
    stage::Sprite* BuildSilhouette = nullptr;
    int PartNo = 0;
    int PartCnt = 0;

    stage::Sprite* Cradle1_Body = nullptr;
    stage::Sprite* Cradle1_Sit = nullptr;
    stage::Sprite* Cradle1_Front = nullptr;
    stage::Sprite* Cradle2_Body = nullptr;
    stage::Sprite* Cradle2_Sit = nullptr;
    stage::Sprite* Cradle2_Front = nullptr;
    stage::Sprite* Hand1 = nullptr;
    stage::Sprite* Hand2 = nullptr;

    int Cradle1_ColorNo = 1, Cradle1_SitNo = 1, Cradle2_ColorNo = 1, Cradle2_SitNo = 1;
    std::vector<stage::Rgb> CradleColors;

    int CradleNo = 0;
    stage::Layer* DecorPopup = nullptr;
    stage::Sprite* BigCradle1_Body = nullptr;
    stage::Sprite* BigCradle1_Sit = nullptr;
    stage::Sprite* BigCradle1_Front = nullptr;
    stage::Sprite* BigCradle2_Body = nullptr;
    stage::Sprite* BigCradle2_Sit = nullptr;
    stage::Sprite* BigCradle2_Front = nullptr;
    stage::Sprite* DoneBtn = nullptr;
    int MenuNo = 1;
    stage::RenderTarget* StickerTexture = nullptr;

    stage::Sprite* Probe = nullptr;
    int StickerTag = kFirstStickerTag;
    int StickerZ = 1;
    int DragSticker = 0;
    int SelSticker = 0;

    stage::Layer* ResetPopup = nullptr;
    stage::Sprite* ResetBg = nullptr;
    stage::Sprite* ResetBoard = nullptr;
    stage::Sprite* NoBtn = nullptr;
    stage::Sprite* YesBtn = nullptr;
    int Last_press = 0;

    stage::Layer* RoomPanel = nullptr;
    stage::Sprite* RoomPanelLeft = nullptr;
    stage::Sprite* RoomPanelRight = nullptr;
    int RoomMenuNo = 1;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Cardle_Decoration() = default;

    void buildRoom();
    void buildBuildPopup();
    void buildCradles();
    void buildRoomPanel();
    void buildDecorPopup();
    void buildResetPopup();
    void update();

    // Building: open the popup for a cradle, pick a part, follow the finger, snap, release.
    void openBuild(int cradle);
    void pickPart(int i, stage::Vec2 at);
    void dragPart(stage::Vec2 at);
    void snapPart();
    void releasePart();
    void buildDone();
    // A touch cut off by the system while a part is held: the part goes as after a release.
    void onTouchCancelled();

    // Decorating: the opening, the category icons, Done and its bake.
    void openDecor(int cradle);
    void menuTouch(stage::Vec2 inPopup);
    void showList(int i);
    void hideList(int i, stage::Vec2 at);
    void decorDone();
    void bake();

    // Stickers: new, pick or delete, drag, release; the reset popup's buttons.
    void addSticker(int tag);
    bool stickerTouch(stage::Vec2 inPopup, stage::Vec2 world);
    void dragSticker(stage::Vec2 inPopup);
    void releaseSticker(stage::Vec2 inPopup);
    void resetTouch(stage::Vec2 inReset);
    void openReset();
    void closeReset();
    void setListsEnabled(bool on);

    // The cradle taps and the nursery panel of a touch that ended with no popup open.
    void roomTouch(stage::Vec2 p);
    void roomMenuTouch(stage::Vec2 inPanel);
    void roomThumbTouch(stage::Vec2 inPanel);
    void chooseRoomItem(int c, int t);

    std::array<stage::Sprite*, kMenuCount> MenuIcons{};
    std::array<stage::ScrollView*, kMenuCount> MenuLists{};
    std::array<stage::Sprite*, kPartCount> PartThumbs{};
    std::array<stage::Sprite*, kPartCount> PartUses{};
    std::array<stage::Vec2, kPartCount> PartTargets{};
    std::array<stage::Sprite*, kRoomCategories> RoomMenuBtns{};
    std::array<stage::Sprite*, kRoomCategories> RoomMenuIcons{};
    std::array<std::array<stage::Sprite*, kThumbCount>, kThumbSets> RoomThumbs{};
    TaskLatch RoomTasks{kRoomCategories};
};
