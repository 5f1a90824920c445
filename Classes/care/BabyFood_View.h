#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/CakeDecor.h"
#include "common/Sprites.h"
#include "common/WishBubble.h"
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
    // Choice k (1 to 5) of cake category c (1 to 4) on the popup cake and the plate cake.
    void SetCake(int category, int choice);
    // Two cookies of `kind` (two slices of `fruit`, 1 to 5) on the wishing baby's plate, replacing the last pair.
    void SetCokkies(int kind);
    void SetFruit(int fruit);

    // Table thumb k (1 to 6), cookie and fruit thumb k of the side panel (1 to 5); null out of range.
    stage::Sprite* thumb(int k) const { return NthOf(Thumbs, k); }
    stage::Sprite* cookieThumb(int k) const { return NthOf(CookieThumbs, k); }
    stage::Sprite* fruitThumb(int k) const { return NthOf(FruitThumbs, k); }
    stage::SkeletonNode* baby(int b) const { return b == kGirl ? Girl : Boy; }
    stage::Sprite* mouth(int b) const { return b == kGirl ? GirlMouth : BoyMouth; }
    const WishBubble& bubble(int b) const { return b == kGirl ? GirlBubble : BoyBubble; }
    stage::Sprite* plate(int b) const { return b == kBoy ? BoyPlate : GirlPlate; }
    // The cake popup's icon c, choice k of category c and cake layer c; the plate cake's layer (1 its base).
    stage::Sprite* cakeIcon(int c) const { return Decor.icon(c); }
    stage::Sprite* cakeChoice(int c, int k) const { return Decor.choice(c, k); }
    stage::Sprite* cakeLayer(int c) const { return Decor.layer(c); }
    stage::Sprite* plateCakeLayer(int n) const { return n == 1 ? PlateCake : NthOf(PlateCakeLayers, n - 1); }
    // Piece i (1 or 2) of the cookie or fruit pair on the plate; null before the first.
    stage::Sprite* cookie(int i) const { return NthOf(Cookies, i); }
    stage::Sprite* slice(int i) const { return NthOf(Slices, i); }
    // Set while baby b plays its wiping clip.
    bool wiping(int b) const { return Wiping[b == kGirl ? 0 : 1]; }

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
    stage::Sprite* SliceUse = nullptr;  // the fruit slice in hand, made by SetFruit

    // The cake popup.
    stage::Sprite* CakeBoard = nullptr;
    stage::Sprite* BigPlate = nullptr;
    stage::Sprite* DoneButton = nullptr;
    CakeDecor Decor;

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
    void buildCakePopup();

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

    void cakeDone();
    void cakeTouch(stage::Vec2 inPopup);
    void sidePanelTouch(stage::Vec2 p);
    void openSidePanel(int wish);
    void closeSidePanel(int wish);
    // The cookie or slice pair's piece under p taken into `use`; false when none.
    bool takePiece(const std::array<stage::Sprite*, 2>& pair, stage::Sprite* use, stage::Vec2 p);
    // The feeding hand's loop from the wishing baby's plate to its mouth, when food first lies there.
    void plateHint();
    // Replaces the pair of plate pieces with two of `picture` at the wishing plate plus (-25, dy) and (25, dy).
    void layPair(std::array<stage::Sprite*, 2>& pair, const std::string& picture, float dy);
    void moveTissue(stage::Vec2 p);
    void wipeDone(int b, stage::Vec2 p);
    void moveCake(stage::Vec2 p);
    void movePiece(stage::Sprite* use, stage::Vec2 p);
    void bite(bool fruit);
    void idleNow(int b);
    // A used tissue made at `at` (depth z) falls to `y` in `seconds` and goes.
    void dropTissue(stage::Vec2 at, int z, float y, double seconds);
    // The wishing baby's idle life again after `seconds` (a later schedule replaces a pending one).
    void idleAfter(int b, double seconds);
    stage::ProgressBar* PlateJuice = nullptr;
    // The feeding hand's loop from `from` to the wishing baby's mouth, after `delay`.
    void feedHint(stage::Vec2 from, double delay);

    std::array<stage::Sprite*, kThumbs> Thumbs{};
    std::array<stage::Sprite*, kKinds> CookieThumbs{};
    std::array<stage::Sprite*, kKinds> FruitThumbs{};
    std::array<stage::Sprite*, 3> PlateCakeLayers{};
    std::array<stage::Sprite*, 2> Cookies{};
    std::array<stage::Sprite*, 2> Slices{};
    std::array<bool, 2> Wiping{};  // girl, boy
    bool& wipingFlag(int b) { return Wiping[b == kGirl ? 0 : 1]; }
};
