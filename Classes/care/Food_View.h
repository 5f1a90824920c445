#pragma once
#include <array>
#include <cstdint>

#include "common/CakeDecor.h"
#include "shell/ScreenLayer.h"
#include "common/HintHand.h"

namespace stage {
class Layer;
class ParticleSystem;
class ProgressBar;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// One baby in a high chair behind six food thumbs; a thought bubble wishes, one at a time and without end, for
// a wipe, milk, cookies, cake or fruit. Wish k is answered through table thumb k: the food is prepared (milk
// popup, side panel, cake popup, fruit cutting) and carried to the mouth. Milk and cake leave dirt on the face,
// so the wish after them is a wipe. No completion: the Back key leaves.
class Food_View : public ScreenLayer {
public:
    static constexpr int kThumbs = 6;
    static constexpr int kKinds = 5;
    static constexpr int kCakeLayers = 4;
    enum Wish { kWipe = 1, kMilk, kCookies, kCake, kFruit, kSkip };
    enum Drag { kNone = 0, kTissue = 1, kCookie = 3, kCakeDrag = 4, kPiece = 5, kBottle = 7, kSpoon = 8, kJug = 9 };

    static stage::Scene* createScene();

    bool init() override;

    void Set_Thinking();
    void BabyIdel();
    void ToolComplet(stage::Vec2 at);
    void SetCokkies();
    void gotoCut();
    void SetFruit();
    void SetDust(int kind);
    // Closes the milk popup and puts the full bottle on the table.
    void SetMilkBottle();
    // Applies choice k (1 to 5) of cake category c (1 to 4) to the preview and the plate cake.
    void SetCake(int c, int k);

    // Table thumb k (1 to 6), cookie thumb k and fruit thumb k of the side panel (1 to 5); null out of range.
    stage::Sprite* thumb(int k) const { return k >= 1 && k <= kThumbs ? Thumbs[k - 1] : nullptr; }
    stage::Sprite* cookieThumb(int k) const { return k >= 1 && k <= kKinds ? CookieThumbs[k - 1] : nullptr; }
    stage::Sprite* fruitThumb(int k) const { return k >= 1 && k <= kKinds ? FruitThumbs[k - 1] : nullptr; }
    // Layer n (2 to 4) of the plate cake; the plate cake itself for 1.
    stage::Sprite* plateCakeLayer(int n) const;
    // The cake popup's category icon c (1 to 4), its choice k (1 to 5) and its preview layer c.
    stage::Sprite* cakeIcon(int c) const { return Decor.icon(c); }
    stage::Sprite* cakeChoice(int c, int k) const;
    stage::Sprite* cakePreview(int c) const { return Decor.layer(c); }
    bool milkPopupOpen() const;

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;  // BusyLock node
    stage::Sprite* ChairBack = nullptr;
    stage::SkeletonNode* Baby = nullptr;
    stage::Sprite* ChairFront = nullptr;
    stage::Sprite* Table = nullptr;  // lock of the wipe steps
    stage::Layer* MilkPopup = nullptr;
    stage::Sprite* HintHand = nullptr;
    stage::Sprite* MilkBottle = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* Mouth = nullptr;
    stage::Sprite* TissueUse = nullptr;
    stage::Sprite* CookieUse = nullptr;
    stage::Sprite* CakeDim = nullptr;
    stage::Layer* CakePopup = nullptr;
    stage::Sprite* SmallPlate = nullptr;
    stage::Sprite* PlateCake = nullptr;
    stage::Sprite* SidePanel = nullptr;
    stage::Sprite* Bubble = nullptr;
    stage::Sprite* WishPicture = nullptr;
    // The milk popup.
    stage::Sprite* MilkOverlay = nullptr;  // 255 open, 254 closed
    stage::Sprite* MilkBoard = nullptr;
    stage::Sprite* SpoonUse = nullptr;
    stage::Sprite* BottleBack = nullptr;
    stage::ProgressBar* Water = nullptr;
    stage::Sprite* BottlePowder = nullptr;
    stage::Sprite* BottleMilk = nullptr;
    stage::Sprite* BottleFront = nullptr;
    stage::Sprite* Cap = nullptr;          // 254: filled, waits to be shaken
    stage::Sprite* Tin = nullptr;
    stage::Sprite* Lid = nullptr;          // tag 1: the tin is open
    stage::Sprite* Spoon = nullptr;        // resting spoon; 254 used
    stage::Sprite* SpoonPowder = nullptr;  // tag 0 empty, 1 scooped, 2 poured
    stage::ParticleSystem* Ring = nullptr;
    stage::Sprite* Jug = nullptr;          // resting jug; 254 used
    stage::Sprite* JugUse = nullptr;
    stage::Sprite* PopupProbe = nullptr;
    // The cake popup.
    stage::Sprite* CakeBoard = nullptr;
    stage::Sprite* PreviewPlate = nullptr;
    stage::Sprite* DoneButton = nullptr;

    // Made later: the plate cookies, the plate fruit pieces and the carried piece.
    stage::Sprite* CookieA = nullptr;
    stage::Sprite* CookieB = nullptr;
    stage::Sprite* FruitA = nullptr;
    stage::Sprite* FruitB = nullptr;
    stage::Sprite* FruitUse = nullptr;

    int WishNo = 0;
    int DragNo = kNone;
    int DirtKind = 0;  // 1 milk, 2 cake
    int CookieNo = 0;
    int CookieBites = 0;
    int FruitBites = 0;
    int CakeCategory = 1;
    uint32_t CleanSoundId = 0;
    bool isBabyBusy = false;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Food_View() = default;

    void buildPanelThumbs();
    void buildPlateCake();

    void takeThumbs(stage::Vec2 p);
    void openList(int wish);
    bool sidePanelTouch(stage::Vec2 p);
    void takeFood(stage::Vec2 p);
    bool takeFromPlate(stage::Sprite* a, stage::Sprite* b, stage::Sprite* use, stage::Vec2 p);

    void moveTissue(stage::Vec2 p);
    void wipeDone(stage::Vec2 p);
    void moveBottle(stage::Vec2 p);
    void moveCookie(stage::Vec2 p);
    void movePiece(stage::Vec2 p);
    void bite(stage::Sprite* use, int& bites, stage::Sprite* a, stage::Sprite* b, bool fruit);
    void moveCake(stage::Vec2 p);
    void playOnce(std::initializer_list<const char*> clips);
    void closeList(const std::array<stage::Sprite*, kKinds>& thumbs);
    void thenWipe(double after);
    void dropTissue(stage::Vec2 at);
    // The release of a carried thing: a lifted finger and a cancelled touch alike.
    void releaseCarried(stage::Vec2 p);

    void buildMilkPopup();
    void openMilkPopup();
    bool milkTap(stage::Vec2 p);
    void moveSpoon(stage::Vec2 p);
    void scoop();
    void pour();
    void moveJug(stage::Vec2 p);
    void shake();

    void buildCakePopup();
    void openCakePopup();
    void cakeTap(stage::Vec2 p);
    void cakeDone();

    std::array<stage::Sprite*, kThumbs> Thumbs{};
    std::array<stage::Sprite*, kKinds> CookieThumbs{};
    std::array<stage::Sprite*, kKinds> FruitThumbs{};
    std::array<stage::Sprite*, 3> PlateCakeLayers{};
    CakeDecor Decor;
};
