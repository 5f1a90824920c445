#pragma once
#include <array>
#include <cstdint>

#include "common/LevelHelpers.h"
#include "shell/ScreenLayer.h"

namespace stage {
class Layer;
class ParticleSystem;
class ProgressBar;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 9: the twins in their high chairs behind six food thumbs. One baby at a time wishes in a bubble for a
// wipe, milk, juice, cake, cookies or fruit; only the wished thumb answers. The food is prepared in a popup or
// taken from the side panel and carried to the wishing baby's mouth. The fourth completion opens the panel.
class BabyFood_View : public ScreenLayer {
public:
    static constexpr int kThumbs = 6;
    static constexpr int kKinds = 5;
    enum Wish { kWipe = 1, kMilk, kJuice, kCake, kCookies, kFruit };
    enum Baby { kGirl = 1, kBoy = 2 };

    static stage::Scene* createScene();
    static BabyFood_View* create();

    bool init() override;

    void Boy_Idel();
    void Girl_Idel();
    void Char_think();
    // baby: 1 the girl, any other value the boy.
    void ToolComplet(int baby);
    void Reset(int wish);
    // The shaken bottle goes to the wishing baby's plate; the full glass likewise.
    void SetMilkBottle();
    void Juice_Done();

    // Table thumb k (1 to 6), cookie and fruit thumb k of the side panel (1 to 5); null out of range.
    stage::Sprite* thumb(int k) const { return NthOf(Thumbs, k); }
    stage::Sprite* cookieThumb(int k) const { return NthOf(CookieThumbs, k); }
    stage::Sprite* fruitThumb(int k) const { return NthOf(FruitThumbs, k); }
    stage::SkeletonNode* baby(int b) const { return b == kGirl ? Girl : Boy; }
    stage::Sprite* mouth(int b) const { return b == kGirl ? GirlMouth : BoyMouth; }
    const WishBubble& bubble(int b) const { return b == kGirl ? GirlBubble : BoyBubble; }

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;  // BusyLock node
    stage::Sprite* SidePanel = nullptr;
    stage::Sprite* GirlChair = nullptr;
    stage::Sprite* BoyChair = nullptr;
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
    stage::Sprite* GirlChairFront = nullptr;
    stage::Sprite* BoyChairFront = nullptr;
    stage::Sprite* GirlMouth = nullptr;
    stage::Sprite* BoyMouth = nullptr;
    WishBubble BoyBubble;
    WishBubble GirlBubble;
    stage::Sprite* Table = nullptr;  // lock of the wipe steps
    stage::Sprite* BoyPlate = nullptr;
    stage::Sprite* GirlPlate = nullptr;
    stage::Sprite* Dim = nullptr;
    stage::Sprite* FeedingBottle = nullptr;
    stage::Layer* CakePopup = nullptr;
    stage::Layer* MilkPopup = nullptr;
    stage::Layer* JuicePopup = nullptr;
    stage::Sprite* PlateGlass = nullptr;
    stage::Sprite* CookieUse = nullptr;
    stage::Sprite* FeedHand = nullptr;
    stage::Sprite* PopupHand = nullptr;
    stage::Sprite* PlateCake = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* Tissue = nullptr;

    int WishChar = 0;
    int WishNo = 0;
    int ToolNo = 0;
    int CompletCount = 0;
    int CakeCategory = 1;
    int CokkiesNo = 0;
    int BiteCount = 0;
    uint32_t CleanSoundId = 0;
    stage::Vec2 PickPos{0, 0};

    // The milk popup.
    stage::Sprite* MilkOverlay = nullptr;  // 255 preparing, 254 bottle ready
    stage::Sprite* SpoonUse = nullptr;     // the pouring spoon
    stage::Sprite* BottleBack = nullptr;
    stage::ProgressBar* Water = nullptr;
    stage::Sprite* BottlePowder = nullptr;
    stage::Sprite* BottleMilk = nullptr;
    stage::Sprite* BottleFront = nullptr;
    stage::Sprite* Cap = nullptr;
    stage::Sprite* Tin = nullptr;
    stage::Sprite* Lid = nullptr;
    stage::Sprite* Spoon = nullptr;
    stage::Sprite* SpoonPowder = nullptr;  // tag 0 empty, 1 scooped, 2 poured
    stage::ParticleSystem* MilkRing = nullptr;
    stage::Sprite* Jug = nullptr;
    stage::Sprite* JugUse = nullptr;
    stage::Sprite* ToolTip = nullptr;
    // The juice popup.
    stage::Sprite* Glass = nullptr;
    stage::Sprite* Stream = nullptr;
    stage::ProgressBar* GlassJuice = nullptr;
    stage::Sprite* Jar = nullptr;
    stage::Sprite* JarStrawberry = nullptr;
    stage::ParticleSystem* JuiceParticles = nullptr;
    stage::Sprite* JarJuice = nullptr;
    stage::ParticleSystem* JuiceRing = nullptr;
    stage::Sprite* Switch = nullptr;
    stage::Sprite* JarCap = nullptr;
    stage::Sprite* Bowl = nullptr;
    std::array<stage::Sprite*, 7> Strawberries{};
    stage::Sprite* PlateGlassShadow = nullptr;
    stage::Vec2 ScreenPoint{0, 0};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    BabyFood_View() = default;

    void buildMilkPopup();
    void buildJuicePopup();
    void buildPlateGlass();
    void buildPlateCake();
    void buildPanelThumbs();

    // The release of the drag mode; true when one applied (a lift and a cancel alike).
    bool release();
    void tableThumbs();
    void openPreparation(int wish);

    bool milkTouch(stage::Vec2 p);
    bool juiceTouch(stage::Vec2 p);
    void moveSpoon(stage::Vec2 p);
    void scoop();
    void pour();
    void moveJug(stage::Vec2 p);
    void shake();
    void moveBowl(stage::Vec2 p);
    void moveJarCap(stage::Vec2 p);
    void tapSwitch();
    void moveBottle(stage::Vec2 p);
    void moveGlass(stage::Vec2 p);
    // The wishing baby's idle life again after `seconds` (a later schedule replaces a pending one).
    void idleAfter(int b, double seconds);
    stage::ProgressBar* PlateJuice = nullptr;
    // The feeding hand's loop from `from` to the wishing baby's mouth, after `delay`.
    void feedHint(stage::Vec2 from, double delay);

    std::array<stage::Sprite*, kThumbs> Thumbs{};
    std::array<stage::Sprite*, kKinds> CookieThumbs{};
    std::array<stage::Sprite*, kKinds> FruitThumbs{};
    std::array<stage::Sprite*, 3> PlateCakeLayers{};
};
