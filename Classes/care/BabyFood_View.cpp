/*
 * Runs a feeding loop for two babies: Char_think picks a baby and a wish, a tap on the matching
 * table thumb opens a popup or the side panel, and the finished food is dragged to that baby's
 * mouth. The feeding method then counts the task through ToolComplet and calls Char_think for the
 * next wish. WishChar and WishNo say who wants what; ToolNo says what the finger holds and steers
 * onTouchMoved and release. Progress inside the popups is kept on the sprites themselves, as
 * opacity 255 or 254 and as small tags. Actions running on Background lock out new touches.
 */
#include "care/BabyFood_View.h"

#include <string>

#include "action/actions.h"
#include "audio/audio.h"
#include "common/TwinRig.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "render/frame_animation.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"
#include "shell/ScreenHelpers.h"
#include "common/Trails.h"
#include "common/Rubbing.h"
#include "common/Popups.h"
#include "common/LoopSound.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"

using namespace stage;

namespace {
constexpr Vec2 kPopupClosed{0, 1200};
constexpr Vec2 kGirlChairAt{312, 219}, kBoyChairAt{735.5f, 219};
constexpr float kChairScale = 0.95f;
constexpr Vec2 kGirlMouthAt{300.5f, 378}, kBoyMouthAt{726, 378};
constexpr Vec2 kBoyBubbleAt{831.5f, 475.5f}, kGirlBubbleAt{435, 475.5f};
constexpr Vec2 kBubbleInside{100, 145};
constexpr Vec2 kThumbAt[BabyFood_View::kThumbs] = {{75, 90}, {220, 100}, {345, 100}, {505, 90}, {715, 75}, {910, 85}};
constexpr Vec2 kBoyPlateAt{870, 300}, kGirlPlateAt{445, 300};
constexpr float kPlateScale = 0.5f;
constexpr Vec2 kBottleAway{-502, -426};
constexpr Vec2 kPlateGlassAway{473, -400};
constexpr Vec2 kHandAt{250.5f, 536.5f};
constexpr Vec2 kPlateCakeAt{546.5f, 463};
constexpr Vec2 kProbeAway{-100, -100};
constexpr Vec2 kTissueAway{546.5f, -500};
constexpr Vec2 kPopupOpen{0, 0}, kPopupGone{0, -900};
// Milk popup places.
constexpr Vec2 kSpoonUseAt{491.5f, 455}, kBottleBackAt{410, 270}, kCapStart{300, 400}, kCapAt{300, 280};
constexpr Vec2 kTinAt{641.5f, 348.5f}, kSpoonAt{641.5f, 245}, kSpoonPowderAt{28, 32}, kMilkRingAt{641, 420};
constexpr Vec2 kBottleMouth{415, 401}, kJugAt{1311.5f, 335}, kJugUseAt{1191.5f, 545};
// Offsets from the finger to the working end of the spoon and of the jug. With the scoop ring at
// (641, 420) the finger has to come within 20 of (721, 420).
constexpr Vec2 kSpoonTip{-80, 0}, kJugTip{-90, 0};
constexpr float kSpoonReach = 20, kJugReach = 30;
constexpr Vec2 kBoyBottleAt{871, 294};
// Juice popup places.
constexpr Vec2 kGlassAt{473, 301}, kJarCapAt{692, 293}, kBowlAt{343, 301}, kJuiceRingAt{499.5f, 480.5f};
constexpr Vec2 kBerryAt[7] = {{40, 60}, {70, 60}, {100, 60}, {130, 60}, {45, 60}, {80, 60}, {120, 70}};
constexpr float kBerryTurn[7] = {0, 0, 0, 0, 60, 50, 0};
// Opacity doubles as a state: 255 means the part can be used, 254 that it cannot yet or no longer,
// and the two look alike on screen. The milk bottle's cap is the exception, where 254 means ready
// to shake. kRunning is a tag on the switch while the blender turns.
constexpr int kReady = 255, kUsed = 254, kRunning = 5;
constexpr float kListX = 58, kListTopY = 550, kListGap = 15, kFifthFruitDrop = 20;
constexpr float kPanelOpenX = 57, kPanelGoneX = -300;
constexpr Vec2 kDoneAt{810, 646};
// Tag on the laid piece that is hidden because a copy of it is in the finger.
constexpr int kPicked = 5;
constexpr float kWipeStep = 0.01f, kWipeDoneBelow = 0.03f;
constexpr double kWipeLock = 0.01;
constexpr float kCakeReach = 20, kGlassReach = 30;

const char* idleKey(int b) { return b == BabyFood_View::kGirl ? "Girl_Idel" : "Boy_Idel"; }

// The piece of a plate pair the finger has taken, or null.
Sprite* pickedOf(const std::array<Sprite*, 2>& pair) {
    for (Sprite* s : pair)
        if (s && s->tag() == kPicked) return s;
    return nullptr;
}

Sprite* fitted(Node* parent, const char* picture, Vec2 at, float factor = 1) {
    Sprite* s = AddSprite(parent, picture, at);
    s->set_scale(FitScaleX() * factor, FitScaleY() * factor);
    return s;
}

Vec2 centreOf(Node* n) { return {n->content_size().w / 2, n->content_size().h / 2}; }
}  // namespace

Scene* BabyFood_View::createScene() { return sceneWith<BabyFood_View>(); }

BabyFood_View* BabyFood_View::create() { return createLayer<BabyFood_View>(); }

bool BabyFood_View::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();

    Panel = Setting_panel::addTo(this, 35);
    Background = fitted(this, "BabyFood_bg.png", {win.x / 2, win.y / 2});
    SidePanel = fitted(this, "Food_Side_Panel.png", {-243, win.y / 2});
    GirlChair = fitted(this, "Food_Chai_1.png", kGirlChairAt, kChairScale);
    BoyChair = fitted(this, "Food_Chai_2.png", kBoyChairAt, kChairScale);

    const TwinPair twins = TwinRig::Build(this, TwinScene::Food);
    Boy = twins.Boy;
    Girl = twins.Girl;

    // Draw order follows the order of adding: chair, twins, chair front, so each baby sits between
    // the two chair pictures.
    GirlChairFront = fitted(this, "Food_Chai_front.png", kGirlChairAt, kChairScale);
    BoyChairFront = fitted(this, "Food_Chai_front.png", kBoyChairAt, kChairScale);
    // The mouths are hidden sprites that serve as hit areas: the feeding methods test bounds
    // against them, and hints and bursts take their positions.
    GirlMouth = AddSprite(this, "brush.png", kGirlMouthAt);
    GirlMouth->set_visible(false);
    BoyMouth = AddSprite(this, "brush.png", kBoyMouthAt);
    BoyMouth->set_visible(false);

    BoyBubble = MakeWishBubble(this, "Baby_Think_Popup.png", kBoyBubbleAt, false, "Food_Hint1.png", kBubbleInside, 1);
    GirlBubble =
        MakeWishBubble(this, "Baby_Think_Popup.png", kGirlBubbleAt, false, "Food_Hint1.png", kBubbleInside, 1);

    Table = fitted(this, "MomSpaTable.png", {win.x / 2, 65});
    for (int k = 1; k <= kThumbs; ++k)
        Thumbs[std::size_t(k - 1)] = AddSprite(this, NumberedName("Baby_Food_Thumb_%d.png", k), kThumbAt[k - 1]);
    Boy_Idel();
    Girl_Idel();

    BoyPlate = AddSprite(this, "Dec_Plate.png", kBoyPlateAt);
    GirlPlate = AddSprite(this, "Dec_Plate.png", kGirlPlateAt);
    for (Sprite* plate : {BoyPlate, GirlPlate}) {
        plate->set_scale(kPlateScale);
        plate->set_visible(false);
    }

    Dim = DimPopup(this, 10, 0);
    FeedingBottle = AddSprite(this, "baby_Milk_bottle.png", kBottleAway, 5);
    FeedingBottle->set_anchor({0.5f, 0.2f});
    CakePopup = ClosedPopup(this, 25, kPopupClosed);
    buildCakePopup();
    MilkPopup = ClosedPopup(this, 20, kPopupClosed);
    buildMilkPopup();
    JuicePopup = ClosedPopup(this, 25, kPopupClosed);
    buildJuicePopup();
    buildPlateGlass();
    buildPanelThumbs();
    CookieUse = AddSprite(this, "Cokkies_Use_1.png", ParkPos, 5);
    FeedHand = AddSprite(this, "Inidication_Hnd.png", kHandAt, 10);
    FeedHand->set_visible(false);
    // At z 30 this hand shows above the food popups at 20 and 25, while the feeding hand at 10
    // stays below them.
    PopupHand = AddSprite(this, "Inidication_Hnd.png", kHandAt, 30);
    PopupHand->set_visible(false);
    buildPlateCake();
    Probe = AddSprite(this, "brush.png", kProbeAway, 5);
    Probe->set_visible(false);
    Tissue = AddSprite(this, "Food_Tissue-Use.png", kTissueAway, 5);

    // Both calls need the parts built above: Char_think opens a bubble and may start a clip, and
    // Reset writes to the milk popup's sprites.
    Char_think();
    Reset(kMilk);
    registerListeners();
    // A touch the system cuts off ends the drag as a lift would; it taps nothing.
    touchListener->on_cancelled = [this](Touch* t) {
        convertTouch(t);
        release();
    };
    return true;
}

void BabyFood_View::buildPlateGlass() {
    PlateGlass = AddSprite(this, "Juice_Glass_Back.png", kPlateGlassAway, 4);
    const Vec2 c = centreOf(PlateGlass);
    AddSprite(PlateGlass, "Juice_Glass_Straw.png", c + Vec2{-30, 15});
    PlateJuice = ProgressBar::create("Juice_Glass_Juice.png");
    // Fill from the bottom, growing along y alone: at 50 percent the lower half of the juice
    // shows. The water and the glass in the popups are set up the same way.
    PlateJuice->set_fill_origin({0.5f, 0});
    PlateJuice->set_fill_axes({0, 1});
    PlateJuice->set_percent(100);
    PlateJuice->set_position(c);
    PlateGlass->add_child(PlateJuice);
    AddSprite(PlateGlass, "Juice_Glass_Front.png", c);
    PlateGlassShadow = Sprite::create("Juice_Glass_Shadow.png");
    PlateGlassShadow->set_position(c.x, PlateGlassShadow->content_size().h / 2);
    PlateGlass->add_child(PlateGlassShadow);
}

void BabyFood_View::buildMilkPopup() {
    const Vec2 win = WinSize();
    Layer* pop = MilkPopup;
    // The milk popup brings its own dark picture, where cake and juice use Dim. Its opacity is
    // also a state: 255 sends touches to milkTouch, 254 lets the feeding bottle be dragged
    // instead.
    MilkOverlay = AddSprite(pop, "bg_black.png", {win.x / 2, win.y / 2});
    MilkOverlay->set_opacity(255);
    AddSprite(pop, "Milk_popup.png", {win.x / 2, win.y / 2});
    SpoonUse = AddSprite(pop, "Milk_spoon1.png", kSpoonUseAt);
    SpoonUse->set_anchor({0.8f, 0.8f});
    SpoonUse->set_visible(false);
    BottleBack = AddSprite(pop, "Pop_Bottel_Back.png", kBottleBackAt);
    BottleBack->set_anchor({0.5f, 0.1f});
    const Vec2 c = centreOf(BottleBack);
    Water = ProgressBar::create("Pop_Bottel_Water.png");
    Water->set_fill_origin({0.5f, 0});
    Water->set_fill_axes({0, 1});
    Water->set_position(c + Vec2{-3, 7});
    Water->set_opacity(140);
    BottleBack->add_child(Water);
    BottlePowder = Sprite::create("Milk_spoon2.png");
    BottlePowder->set_position(c.x, BottlePowder->content_size().h / 2 + 17);
    BottlePowder->set_opacity(0);
    BottleBack->add_child(BottlePowder);
    BottleMilk = AddSprite(BottleBack, "Pop_Bottel_milk.png", c);
    // Front and cap stand at z 4, which leaves lower places for things that go into the bottle:
    // the pouring spoon at 1, the jug at 2 and the water flow at 3 are drawn behind the front.
    BottleFront = AddSprite(pop, "Pop_Bottel_Front.png", kBottleBackAt, 4);
    BottleFront->set_anchor({0.5f, 0.1f});
    Cap = AddSprite(pop, "Pop_Bottel_cap.png", kCapStart, 4);
    Cap->set_anchor({0.5f, 0.1f});
    Tin = AddSprite(pop, "Milk_Powder_2.png", kTinAt);
    Lid = AddSprite(pop, "Milk_Powder_3.png", kTinAt);
    Lid->set_tag(0);
    Spoon = AddSprite(pop, "Milk_spoon3.png", kSpoonAt);
    // Child of the spoon in use, so the powder moves and tilts with it, and its positions are in
    // the spoon's space.
    SpoonPowder = AddSprite(SpoonUse, "Milk_spoon2.png", kSpoonPowderAt);
    SpoonPowder->set_tag(0);
    MilkRing = RingHint(pop, kMilkRingAt, 0.45f);
    Jug = AddSprite(pop, "Milk_Water_1.png", kJugAt);
    JugUse = AddSprite(pop, "Milk_Water_2.png", kJugUseAt, 5);
    JugUse->set_anchor({0.8f, 0.5f});
    JugUse->set_visible(false);
    ToolTip = AddSprite(pop, "brush.png", ParkPos);
    ToolTip->set_visible(false);
}

void BabyFood_View::buildJuicePopup() {
    const Vec2 win = WinSize();
    Layer* pop = JuicePopup;
    AddSprite(pop, "Milk_popup.png", {win.x / 2, win.y / 2});
    Glass = AddSprite(pop, "Juice_Glass_Back.png", kGlassAt);
    const Vec2 g = centreOf(Glass);
    AddSprite(Glass, "Juice_Glass_Straw.png", g + Vec2{-30, 15});
    Stream = AddSprite(Glass, "Juice1_Flow_1.png", {g.x, g.y + 42});
    Stream->set_scale(1, 0.7f);
    Stream->set_visible(false);
    GlassJuice = ProgressBar::create("Juice_Glass_Juice.png");
    GlassJuice->set_fill_origin({0.5f, 0});
    GlassJuice->set_fill_axes({0, 1});
    GlassJuice->set_position(g);
    Glass->add_child(GlassJuice);
    AddSprite(Glass, "Juice_Glass_Front.png", g);
    Sprite* shadow = Sprite::create("Juice_Glass_Shadow.png");
    shadow->set_position(g.x, shadow->content_size().h / 2);
    Glass->add_child(shadow);

    Jar = AddSprite(pop, "Baby_Jar_Back.png", {win.x / 2 + 75, win.y / 2 + 35});
    const Vec2 j = centreOf(Jar);
    JarStrawberry = AddSprite(Jar, "Baby_Jar_Strawberry.png", j);
    JarStrawberry->set_opacity(0);
    JuiceParticles = ParticleSystem::create("Juice_effect.plist");
    JuiceParticles->set_position(j.x - 15, j.y);
    JuiceParticles->set_visible(false);
    Jar->add_child(JuiceParticles);
    JarJuice = AddSprite(Jar, "Baby_Jar_Juice.png", j);
    AddSprite(Jar, "Baby_Jar_Up.png", j);
    AddSprite(pop, "Baby_Mixer.png", {win.x / 2 + 60, win.y / 2 - 70});
    JuiceRing = RingHint(pop, kJuiceRingAt, 0.45f, 2);
    // Switch and cap start locked, so the bowl is the first part that answers. moveBowl then
    // unlocks the cap, and moveJarCap the switch.
    Switch = AddSprite(pop, "Baby_Mix_Off.png", {win.x / 2 + 62, win.y / 2 - 80});
    Switch->set_opacity(kUsed);
    JarCap = AddSprite(pop, "Baby_Cap.png", kJarCapAt);
    JarCap->set_opacity(kUsed);
    Bowl = AddSprite(pop, "Strawberry_Bawol.png", kBowlAt);
    for (int i = 0; i < 7; ++i) {
        Sprite* berry = AddSprite(Bowl, "Bawol_Strawberry.png", kBerryAt[i]);
        berry->set_rotation(kBerryTurn[i]);
        Strawberries[std::size_t(i)] = berry;
    }
    // Added after the berries, so the front of the bowl is drawn over them.
    AddSprite(Bowl, "Strawberry_FrontBawol.png", centreOf(Bowl));
}

void BabyFood_View::buildPlateCake() {
    PlateCake = AddSprite(this, CakeDecor::layerPicture(1, 1), kPlateCakeAt);
    PlateCake->set_scale(kPlateScale);
    PlateCake->set_visible(false);
    const Vec2 c = centreOf(PlateCake);
    const Vec2 at[3] = {c + Vec2{-12, 16}, c + Vec2{-12, 31}, c + Vec2{20, 78}};
    // Layers 2 to 4 go to array places 0 to 2. As children of the cake they move, scale and hide
    // with it.
    for (int n = 2; n <= 4; ++n) {
        Sprite* s = AddSprite(PlateCake, CakeDecor::layerPicture(n, 1), at[n - 2]);
        s->set_visible(false);
        PlateCakeLayers[std::size_t(n - 2)] = s;
    }
}

void BabyFood_View::buildCakePopup() {
    const Vec2 win = WinSize();
    Layer* pop = CakePopup;
    CakeBoard = AddSprite(pop, "Dec_popup.png", {win.x / 2, win.y / 2 + 50});
    BigPlate = AddSprite(pop, "Dec_Plate.png", {win.x / 2 + 100, win.y / 2});
    DoneButton = AddSprite(pop, "Done_btn.png", kDoneAt);
    Decor.build(pop, {{247, 605}, 115, {352, 600}, 82,
                      {{{win.x / 2 + 125, win.y / 2 + 35}, {win.x / 2 + 113, win.y / 2 + 50},
                        {win.x / 2 + 120, win.y / 2 + 65}, {win.x / 2 + 140, win.y / 2 + 113}}}});
}

// Two columns at the side panel's place: each next thumb stands its own height and a gap below the last.
void BabyFood_View::buildPanelThumbs() {
    auto column = [this](const char* pattern, std::array<Sprite*, kKinds>& list) {
        float y = kListTopY;
        for (int k = 1; k <= kKinds; ++k) {
            Sprite* s = AddSprite(this, NumberedName(pattern, k), {kListX, y}, 5);
            // Scale 0 is the closed state of these thumbs; PopIn in openSidePanel brings them up.
            s->set_scale(0);
            list[std::size_t(k - 1)] = s;
            y -= s->content_size().h + kListGap;
        }
    };
    column("Panel_Cokkies_Thumb_%d.png", CookieThumbs);
    column("Baby_Fruit_Thumb%d.png", FruitThumbs);
    Sprite* fifth = FruitThumbs[kKinds - 1];
    fifth->set_position(fifth->position() + Vec2{0, -kFifthFruitDrop});
}

// --- the twins and their wishes --------------------------------------------------------------------------

void BabyFood_View::Boy_Idel() { TwinRig::Idle(Boy, "Idle", "Idle_EB"); }

void BabyFood_View::Girl_Idel() { TwinRig::Idle(Girl, "Idle", "Idle_EB_G"); }

// After a cake WishNo is already kWipe, and then baby and wish stay as they are, so the baby that
// got dirty asks to be wiped. Otherwise both are drawn afresh.
void BabyFood_View::Char_think() {
    bool boy;
    if (WishNo == kWipe)
        boy = WishChar != kGirl;
    else
        boy = (rand32("wish_baby") & 1u) != 0;
    WishChar = boy ? kBoy : kGirl;
    // A draw of 13 gives 13 % 5 + 2 = 5, so new wishes run from 2 to 6. The number also picks the
    // hint picture and, less one, the table thumb.
    WishNo = WishNo == kWipe ? kWipe : int(rand32("wish") % 5u) + 2;

    BusyLock(Background, 0.4);
    OpenWishBubble(bubble(WishChar), NumberedName("Food_Hint%d.png", WishNo));
    if (WishNo == kJuice) {
        // Thirsty until all effects stop (the mixer's second tap, or Back): its id is not kept. No idle due from a
        // meal of the same baby may cut the clip.
        cancel(idleKey(WishChar));
        TwinRig::React(baby(WishChar), "Hungry_Tap", true);
        audio().play_effect("Toy_Hungry2.mp3", true);
    }
}

// Counts meals and wipes alike. The test is for equality, so the panel opens at the fourth task
// and the fifth and later ones do not open it again.
void BabyFood_View::ToolComplet(int b) {
    const int who = b == kGirl ? kGirl : kBoy;
    CompleteBurst(this, mouth(who)->position(), 1000, (FitScaleX() + FitScaleY()) / 2);
    if (++CompletCount == 4 && Panel) Panel->OpenSettingPanel();
}

// Puts one preparation back to its first step. tableThumbs calls it before anything opens, because
// the sprites still hold the end state of the last round. Cookies and fruit need nothing here.
void BabyFood_View::Reset(int wish) {
    switch (wish) {
        case kMilk:
            Jug->set_opacity(255);
            Jug->set_position(kJugAt);
            BottleMilk->set_opacity(0);
            BottlePowder->set_opacity(0);
            SpoonUse->set_visible(false);
            Water->set_opacity(140);
            Water->set_percent(0);
            Tin->set_position(kTinAt);
            Cap->set_position(kCapAt);
            MilkRing->set_position(kMilkRingAt);
            SpoonPowder->set_position(kSpoonPowderAt);
            SpoonPowder->set_scale(1);
            // The powder's tag is left alone: after a pour it is 2, and moveSpoon takes any tag
            // but 1 as an empty spoon.
            SpoonPowder->set_opacity(0);
            Spoon->set_position(kSpoonAt);
            Spoon->set_opacity(255);
            Lid->set_position(Tin->position());
            Lid->set_tag(0);
            break;
        // Cap and switch are not touched here: by the end of a juice moveJarCap and tapSwitch have
        // left both locked at 254, with the cap sent back to its place.
        case kJuice:
            JuiceRing->set_position(kJuiceRingAt);
            JarJuice->set_opacity(0);
            GlassJuice->set_percent(0);
            Bowl->set_opacity(255);
            for (int i = 0; i < 7; ++i) {
                Sprite* berry = Strawberries[std::size_t(i)];
                berry->set_position(kBerryAt[i]);
                berry->set_rotation(kBerryTurn[i]);
                berry->set_visible(true);
            }
            break;
        case kCake:
            // Starts at 2, so category 1 keeps the picture chosen last time.
            for (int c = 2; c <= CakeDecor::kCategories; ++c) {
                Decor.layer(c)->set_visible(false);
                plateCakeLayer(c)->set_visible(false);
            }
            break;
        default: break;
    }
}

// --- touches ---------------------------------------------------------------------------------------------

bool BabyFood_View::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    // Each popup has its own space, so the screen point is kept and converted for the one being
    // tested; touchPoint is in this layer's space.
    ScreenPoint = touch->location();
    // This refusal is what gives BusyLock its effect: the steps below rely on it so that nothing
    // is grabbed while their clips and moves run.
    if (Background->is_busy()) return false;
    const Vec2 p = touchPoint;
    // The first table thumb is the tissue. It is taken as the finger comes down, unlike the food
    // thumbs, which act when the finger lifts.
    if (Thumbs[0]->bounds().contains(p) && WishNo == kWipe) {
        PlayEffect("tap.mp3");
        Tissue->set_position(p);
        ToolNo = 1;
    }
    if (takePiece(Cookies, CookieUse, p)) {
        CookieUse->set_picture(NumberedName("Cokkies_Use_%d.png", CokkiesNo));
        ToolNo = 5;
    }
    if (takePiece(Slices, SliceUse, p)) ToolNo = 6;
    if (MilkOverlay->opacity() != 255) {
        if (FeedingBottle->visible() && FeedingBottle->bounds().contains(p)) {
            StopHintHand(FeedHand);
            PlayEffect("tap.mp3");
            // Remembered so that release can put the bottle back if it is let go short of the
            // mouth. Glass and cake share the field, which works because one tool is held at a
            // time.
            PickPos = FeedingBottle->position();
            ToolNo = 2;
            FeedingBottle->set_position(p);
        }
    } else {
        milkTouch(MilkPopup->to_local(ScreenPoint));
    }
    // Once a part of the juice popup is taken, the checks for cake and glass are skipped, since
    // they would overwrite ToolNo.
    if (juiceTouch(JuicePopup->to_local(ScreenPoint))) return true;
    if (PlateCake->visible() && PlateCake->bounds().contains(p)) {
        StopHintHand(FeedHand);
        PlayEffect("tap.mp3");
        ToolNo = 4;
        PickPos = PlateCake->position();
        PlateCake->set_position(p);
    } else if (PlateGlass->bounds().contains(p)) {
        StopHintHand(FeedHand);
        PlayEffect("tap.mp3");
        PlateGlassShadow->set_visible(false);
        PickPos = PlateGlass->position();
        ToolNo = 3;
    }
    return true;
}

void BabyFood_View::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // A step that fires sets ToolNo to 0, so the rest of the same drag falls through to the
    // default and moves nothing.
    switch (ToolNo) {
        case 1: moveTissue(p); break;
        case 2: moveBottle(p); break;
        case 3: moveGlass(p); break;
        case 4: moveCake(p); break;
        case 5: movePiece(CookieUse, p); break;
        case 6: movePiece(SliceUse, p); break;
        case 8: moveSpoon(p); break;
        case 9: moveJug(p); break;
        case 10: moveBowl(p); break;
        case 11: moveJarCap(p); break;
        default: break;
    }
}

void BabyFood_View::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    ScreenPoint = touch->location();
    const Vec2 inCake = CakePopup->to_local(ScreenPoint);
    // A lift that ends a drag is not also a tap on Done or on the switch. The three calls after
    // this block run in either case.
    if (!release()) {
        const Vec2 inJuice = JuicePopup->to_local(ScreenPoint);
        if (DoneButton->visible() && DoneButton->bounds().contains(inCake))
            cakeDone();
        else if (Switch->bounds().contains(inJuice) && Switch->opacity() == kReady)
            tapSwitch();
    }
    cakeTouch(inCake);
    sidePanelTouch(touchPoint);
    tableThumbs();
}

// Ends the drag in hand and puts its part back. Returns false when nothing is held or when the
// spoon carries powder. A step that succeeded has already set ToolNo to 0, so its sprites are not
// moved again here.
bool BabyFood_View::release() {
    switch (ToolNo) {
        case 1:
            StopLoopSound(CleanSoundId);
            // A copy falls from the finger; the tissue itself is parked at once, ready for the
            // next grab.
            dropTissue(touchPoint, 5, -300, 0.5);
            Tissue->set_position(ParkPos);
            // A wipe broken off leaves the baby in the looping towel clip, so the idle has to be
            // started here.
            for (int b : {kBoy, kGirl}) {
                if (!wiping(b)) continue;
                wipingFlag(b) = false;
                idleNow(b);
            }
            ToolNo = 0;
            return true;
        case 2:
            FeedingBottle->set_position(PickPos);
            ToolNo = 0;
            return true;
        case 3:
            PlateGlass->set_position(PickPos);
            PlateGlassShadow->set_visible(true);
            ToolNo = 0;
            return true;
        case 4:
            PlateCake->set_position(PickPos);
            ToolNo = 0;
            return true;
        case 5:
        case 6: {
            const bool cookie = ToolNo == 5;
            ToolNo = 0;
            (cookie ? CookieUse : SliceUse)->set_position(ParkPos);
            // The hidden piece shows on the plate again, and clearing its tag keeps pickedOf from
            // finding it later.
            if (Sprite* back = pickedOf(cookie ? Cookies : Slices)) {
                back->set_tag(0);
                back->set_visible(true);
            }
            return true;
        }
        case 8:
            // Powder on the spoon: the next drag carries it on.
            if (SpoonPowder->tag() == 1) return false;
            MilkRing->set_visible(false);
            Spoon->set_visible(true);
            SpoonUse->set_position(-500, -250);
            Spoon->run(act::sequence({act::wait(0.1), AttentionPulse()}));
            ToolNo = 0;
            return true;
        case 9:
            Jug->set_visible(true);
            JugUse->set_position(ParkPos);
            MilkRing->set_visible(false);
            ToolNo = 0;
            return true;
        case 10:
            JuiceRing->set_visible(false);
            Bowl->set_position(kBowlAt);
            ToolNo = 0;
            return true;
        case 11:
            JuiceRing->set_visible(false);
            JarCap->set_position(kJarCapAt);
            ToolNo = 0;
            return true;
        default: return false;
    }
}

// Opens a preparation when the touched thumb matches the current wish and is showing. The thumb
// hides at 0.3 s and comes back when the baby has been fed, so one wish is not prepared twice.
void BabyFood_View::tableThumbs() {
    for (int n = kMilk; n <= kFruit; ++n) {
        Sprite* t = Thumbs[std::size_t(n - 1)];
        if (!t->bounds().contains(touchPoint) || n != WishNo || !t->visible()) continue;
        BusyLock(Background, 0.3);
        PressBounce(t, 0.8f, 0.15);
        Reset(n);
        t->run(act::sequence({act::wait(0.3), act::hide()}));
        openPreparation(n);
        break;
    }
}

void BabyFood_View::openPreparation(int wish) {
    switch (wish) {
        case kMilk:
            MilkPopup->run(act::together({act::move_to(0.3, kPopupOpen), act::scale_to(0.3, 1)}));
            MilkOverlay->run(act::sequence({act::wait(0.3), act::fade_to(0, 255)}));
            HintHandPulse(PopupHand, {671, 351}, 0.3, 0.2);
            break;
        case kCake:
            FadeDim(Dim, 255, 0.3);
            CakePopup->run(act::together({act::move_to(0.3, kPopupOpen), act::scale_to(0.3, 1)}));
            break;
        case kCookies:
        case kFruit: openSidePanel(wish); break;
        case kJuice:
            FadeDim(Dim, 255, 0.3);
            JuicePopup->run(act::together({act::move_to(0.3, kPopupOpen), act::scale_to(0.3, 1)}));
            HintHand(PopupHand,
                     {HintJump({345, 231}), HintShow(), HintWait(0.1), HintMove({573.5f, 439.5f}, 0.5), HintWait(0.1),
                      HintHide()},
                     0.3);
            break;
        default: break;
    }
}

// Shows the drag from the food to the mouth. WishChar is read at the call, not after the delay, so
// the hint belongs to the baby whose wish is open now.
void BabyFood_View::feedHint(Vec2 from, double delay) {
    const Vec2 to = mouth(WishChar)->position() + Vec2{25, WishChar == kGirl ? -39.0f : -38.0f};
    HintHand(FeedHand, {HintJump(from), HintShow(), HintMove(to, 0.5), HintWait(0.2), HintHide()}, delay);
}

// --- milk ------------------------------------------------------------------------------------------------

bool BabyFood_View::milkTouch(Vec2 p) {
    // The milk steps unlock one another: lid tag 1 frees the spoon, the pour brings the jug into
    // reach, and the cap at 254 lets the bottle be shaken.
    if (Lid->bounds().contains(p) && Lid->tag() != 1) {
        StopHintHand(PopupHand);
        PlayEffect("tap.mp3");
        BusyLock(Background, 0.3);
        Lid->set_tag(1);
        HintHand(PopupHand, {HintJump({661.5f, 205}), HintShow(), HintWait(0.1), HintMove({663, 379.5f}, 0.35),
                             HintWait(0.1), HintHide()});
        Lid->run(act::jump_to(0.3, {514, 202.5f}, 40, 1));
        return true;
    }
    if (Spoon->bounds().contains(p) && Lid->tag() == 1 && Spoon->opacity() == 255) {
        StopHintHand(PopupHand);
        PlayEffect("tap.mp3");
        // Ends the attention pulse that release starts, which could otherwise leave the spoon at a
        // changed scale.
        Spoon->stop_all();
        Spoon->set_scale(1);
        MilkRing->set_visible(true);
        Spoon->set_visible(false);
        // p is in the popup's space and touchPoint in this layer's; with the popup open at (0, 0)
        // and scale 1 the two agree, so moveSpoon can go on with layer points.
        SpoonUse->set_position(touchPoint);
        SpoonUse->set_z(6);
        SpoonUse->set_visible(true);
        ToolNo = 8;
        return true;
    }
    if (Jug->bounds().contains(p) && Jug->opacity() == 255) {
        StopHintHand(PopupHand);
        JugUse->set_z(10);
        PlayEffect("tap.mp3");
        ToolNo = 9;
        Jug->set_visible(false);
        JugUse->set_position(touchPoint);
        JugUse->set_visible(true);
        MilkRing->set_visible(true);
        return true;
    }
    if (BottleFront->bounds().contains(p) && Cap->opacity() == kUsed && !Cap->is_busy()) {
        shake();
        return true;
    }
    return false;
}

void BabyFood_View::moveSpoon(Vec2 p) {
    // The scoop's flick runs on the spoon; the finger takes it again once it is over.
    if (SpoonUse->is_busy()) return;
    ToolTip->set_position(p + kSpoonTip);
    SpoonUse->set_position(p);
    if (distance(ToolTip->position(), MilkRing->position()) >= kSpoonReach) return;
    // Tag 1 means powder on the spoon. Tags 0 and 2 both count as empty, so the first visit to the
    // ring scoops and the next one pours.
    if (SpoonPowder->tag() != 1)
        scoop();
    else if (SpoonPowder->tag() != 2)
        pour();
}

void BabyFood_View::scoop() {
    PlayEffect("Powder_Get.mp3");
    MilkRing->set_visible(false);
    // The ring moves from the tin to the bottle mouth, so the same reach test now waits for the
    // pour: the finger has to come near (415 + 80, 401) = (495, 401).
    MilkRing->set_position(kBottleMouth);
    MilkRing->set_visible(true);
    SpoonPowder->set_tag(1);
    SpoonUse->set_position(731, 438.5f);
    // Takes 0.1 + 0.1 = 0.2 s, and moveSpoon ignores the finger for that long, so the flick plays
    // in place over the tin.
    SpoonUse->run(act::sequence({act::rotate_by(0, -30), act::wait(0.1), act::rotate_by(0.1, 30)}));
    SpoonPowder->run(act::sequence({act::wait(0.1), act::fade_to(0.1, 255)}));
}

void BabyFood_View::pour() {
    // At 254 the spoon can no longer be picked up, so powder goes in once per bottle.
    Spoon->set_opacity(kUsed);
    MilkRing->set_visible(false);
    ToolTip->set_position(-200, -500);
    SpoonPowder->set_tag(2);
    SpoonUse->set_position(503, 441);
    SpoonUse->set_z(1);
    // The spoon is tipped for 0.6 s, upright at 0.8 and back at its place and hidden at 1.0. The
    // resting spoon shows at that same moment and slides out, so the two sprites change over in
    // one spot.
    SpoonUse->run(act::sequence({act::skew_by(0, 20, 10), act::wait(0.6), act::skew_to(0.2, 0, 0),
                                 act::move_to(0.2, Spoon->position()), act::hide()}));
    ToolNo = 0;
    BottlePowder->run(act::sequence({act::wait(0.6), act::fade_to(0.2, 160)}));
    SpoonPowder->run(act::together({act::move_by(0.6, {20, -120}),
                                    act::sequence({act::wait(0.4), act::fade_to(0, 180), act::scale_to(0.2, 0),
                                                   act::fade_to(0, 0)})}));
    // The tin, its lid and the spoon slide out; the jug slides in.
    const float tinY = Tin->position().y;
    Tin->run(act::sequence({act::wait(1), act::move_to(0.3, {1200, tinY})}));
    Tin->run(SoundAction::create("sand_pouring.mp3", 1));
    // The lid is on the tin at 0.7 + 0.3 = 1.0 s, just when the tin starts to slide, so the two
    // leave together.
    Lid->run(act::sequence({act::wait(0.7), act::jump_to(0.3, Tin->position(), 40, 1), act::move_to(0.3, {1200, tinY})}));
    Spoon->run(act::sequence({act::wait(1), act::show(), act::move_to(0.3, {1200, Spoon->position().y})}));
    // Covers 1.0 s of waiting and 0.3 s of sliding, after which the jug stands still and may be
    // picked up.
    BusyLock(Background, 1.3);
    const Vec2 ring = MilkRing->position();
    HintHand(PopupHand, {HintJump({598.5f, 312.5f}), HintShow(), HintWait(0.1), HintMove(ring + Vec2{0, -25}, 0.35),
                         HintWait(0.1), HintHide()},
             1.3);
    // From x 1311.5 the jug comes to 1311.5 - 700 = 611.5. Reset puts it back for the next bottle.
    Jug->run(act::sequence({act::wait(1), act::show(), act::move_by(0.3, {-700, 0})}));
}

void BabyFood_View::moveJug(Vec2 p) {
    ToolTip->set_position(p + kJugTip);
    JugUse->set_position(p);
    // The ring is still at the bottle mouth (415, 401) from the scoop. With the jug's tip 90 to
    // the left, the finger has to come within 30 of (505, 401).
    if (distance(ToolTip->position(), MilkRing->position()) > kJugReach) return;

    // From z 10 in the finger down to 2 for the pour, so that the bottle front at 4 is drawn over
    // the jug.
    JugUse->set_z(2);
    Jug->set_opacity(kUsed);
    MilkRing->set_visible(false);
    // The pour takes 1.3 s and the jug's way home 0.4 s. The two jug sprites change over at 1.7 s,
    // as the lock ends.
    BusyLock(Background, 1.7);
    auto* flow = ParticleSystem::create("Jug_Flow.plist");
    flow->set_position(MilkRing->position() + Vec2{2, 20});
    MilkPopup->add_child(flow, 3);
    flow->run(act::sequence({act::wait(1.3), act::hide()}));
    ToolTip->set_position(-120, -400);
    JugUse->set_position(513.5f, 496.5f);
    JugUse->set_rotation(-70);
    Water->run(act::progress_to(1.3, 100));
    JugUse->run(act::sequence({act::wait(1.3), act::rotate_to(0.1, 0), act::move_to(0.3, Jug->position()), act::hide()}));
    JugUse->run(SoundAction::create("juice_pauring.mp3", 1.3));
    Jug->run(act::sequence({act::wait(1.7), act::show()}));
    // The cap lands on the bottle at 1.9 s, ready (254) as it lands; the hand shows the shake from that moment.
    // Its click plays on the bottle, so that the sound does not keep the cap busy and the shake refused.
    const Vec2 onBottle = BottleBack->position() + Vec2{-2, 78};
    Cap->run(act::sequence({act::wait(1.7),
                            act::together({act::jump_to(0.2, onBottle, 20, 1),
                                           act::sequence({act::wait(0.1), act::fade_to(0.1, kUsed)})}),
                            act::call([this] { HintHandPulse(PopupHand, {436.5f, 311.5f}, 0, 0.1); })}));
    BottleFront->run(act::sequence({act::wait(1.9), SoundAction::create("tap.mp3", 1.12)}));
    ToolNo = 0;
    StopHintHand(PopupHand);
}

void BabyFood_View::shake() {
    PlayEffect("tap.mp3");
    StopHintHand(PopupHand);
    // Takes the cap out of its ready state, so a second tap during the shake is refused.
    Cap->set_opacity(255);
    BottlePowder->run(act::sequence({act::wait(0.4), act::fade_to(1, 0)}));
    BottleMilk->run(act::sequence({act::wait(0.4), act::fade_to(1.4, 255)}));
    // Front, back and cap run the same two jumps of 1 s, so the three sprites move as one bottle.
    // SetMilkBottle follows the cap's jumps at 2 s, after the milk has faded in at 0.4 + 1.4 = 1.8
    // s.
    auto jumps = [] { return std::vector<Action*>{act::jump_by(1, {0, 0}, 60, 2), act::jump_by(1, {0, 0}, 60, 3)}; };
    BottleFront->run(act::sequence(jumps()));
    BottleBack->run(act::sequence(jumps()));
    std::vector<Action*> cap = jumps();
    cap.push_back(act::call([this] { SetMilkBottle(); }));
    Cap->run(act::sequence(cap));
    BottleBack->run(act::sequence({SoundAction::create("tap.mp3", 0.5), SoundAction::create("tap.mp3", 0.5),
                                   SoundAction::create("syrup_Flow.mp3", 0.4),
                                   act::repeat(2, SoundAction::create("tap.mp3", 0.5))}));
}

// The popup closes between 1.0 and 1.3 s, and the feeding bottle shows at 1.3 s beside the baby
// with the wish. The overlay drops to 254 at the same time, and from then on onTouchBegan lets the
// bottle be taken.
void BabyFood_View::SetMilkBottle() {
    CompleteBurst(MilkPopup, BottleFront->position(), 1000, (FitScaleX() + FitScaleY()) / 2);
    MilkPopup->run(act::sequence({act::wait(1), act::together({act::scale_to(0.3, 0), act::move_to(0.3, kPopupGone)})}));
    FeedingBottle->set_visible(false);
    FeedingBottle->set_picture("baby_Milk_bottle.png");
    FeedingBottle->run(act::sequence({act::wait(1.3), act::show(), act::fade_to(0, 254)}));
    FeedingBottle->set_position(WishChar == kBoy ? kBoyBottleAt : kGirlPlateAt);
    FeedingBottle->run(act::sequence({act::wait(1.3), act::show()}));
    feedHint(FeedingBottle->position(), 1);
    MilkOverlay->run(act::sequence({act::wait(1.3), act::fade_to(0, 254)}));
}

// --- juice -----------------------------------------------------------------------------------------------

bool BabyFood_View::juiceTouch(Vec2 p) {
    // The bowl answers until it has been emptied, the cap once moveBowl has unlocked it. The
    // switch is a tap, not a drag, and is handled in onTouchEnded.
    if (Bowl->bounds().contains(p) && Bowl->opacity() == 255) {
        PlayEffect("tap.mp3");
        StopHintHand(PopupHand);
        Bowl->set_z(5);
        JuiceRing->set_visible(true);
        ToolNo = 10;
        return true;
    }
    if (JarCap->bounds().contains(p) && JarCap->opacity() == kReady) {
        PlayEffect("tap.mp3");
        StopHintHand(PopupHand);
        JarCap->set_z(5);
        // The cap's target lies 70 to the right of the bowl's; Reset moves the ring back for the
        // next juice.
        JuiceRing->set_position(569.5f, 480.5f);
        JuiceRing->set_visible(true);
        ToolNo = 11;
        return true;
    }
    return false;
}

void BabyFood_View::moveBowl(Vec2 p) {
    Bowl->set_position(p);
    if (!Bowl->bounds().intersects(JuiceRing->bounds())) return;
    PlayEffect("Strobary_fall.mp3");
    JuiceRing->set_visible(false);
    Bowl->set_z(0);
    Bowl->set_opacity(kUsed);
    ToolNo = 0;
    Bowl->set_position(481, 521);
    // Tipping takes 0.2 + 0.25 + 0.2 = 0.65 s and ends with the bowl at home. The cap unlocks and
    // the hand points to it after the same time.
    Bowl->run(act::sequence({act::rotate_to(0.2, 45), act::wait(0.25), act::rotate_to(0.2, 0), act::place(kBowlAt)}));
    JarCap->run(act::sequence({act::wait(0.65), act::fade_to(0, kReady)}));
    HintHand(PopupHand, {HintJump({701, 260.5f}), HintShow(), HintWait(0.1), HintMove({601, 422.5f}, 0.5),
                         HintWait(0.1), HintHide()},
             0.65);
    JarStrawberry->run(act::fade_to(0.25, 255));
    // The berries are children of the bowl, so these moves follow its tilt. They hide after 0.1 +
    // 0.15 = 0.25 s, just as the strawberries in the jar have faded in.
    for (Sprite* berry : Strawberries)
        berry->run(act::sequence({act::move_by(0.1, {80, 0}), act::move_by(0.15, {42, -40}), act::hide()}));
}

void BabyFood_View::moveJarCap(Vec2 p) {
    JarCap->set_position(p);
    if (!JarCap->bounds().intersects(JuiceRing->bounds())) return;
    const Vec2 win = WinSize();
    PlayEffect("Put_Part.mp3");
    Switch->set_opacity(kReady);
    JuiceRing->set_visible(false);
    JarCap->set_opacity(kUsed);
    JarCap->run(act::jump_to(0.1, {win.x / 2 + 62, win.y / 2 + 80}, 30, 1));
    ToolNo = 0;
    PopupHand->stop_all();
    // tapSwitch later repeats the pulse at the hand's current position, so the hand has to stand
    // on the switch from here on.
    PopupHand->set_position(601, 260.5f);
    PopupHand->set_visible(true);
    HintHandPulse(PopupHand, {601, 260.5f}, 0, 0.2);
}

// Two taps, told apart by the tag: the first starts the blender, the second stops it and pours.
// Between them the switch is locked for 2.5 s; by then juice has taken the strawberries' place, at
// 0.8 + 1.5 = 2.3 s.
void BabyFood_View::tapSwitch() {
    StopHintHand(PopupHand);
    if (Switch->tag() != kRunning) {
        PlayEffect("tap.mp3");
        audio().play_effect("mixer.mp3", true);
        Switch->set_picture("Baby_Mix_On.png");
        Switch->set_opacity(kUsed);
        Switch->set_tag(kRunning);
        Switch->run(act::sequence({act::wait(2.5), act::fade_to(0, kReady)}));
        JuiceParticles->run(act::sequence({act::show(), act::wait(1.5), act::fade_to(1, 0), act::hide()}));
        JarJuice->run(act::sequence({act::wait(0.8), act::fade_to(1.5, 255)}));
        JarStrawberry->run(act::sequence({act::wait(0.8), act::fade_to(1.5, 0)}));
        HintHandPulse(PopupHand, PopupHand->position(), 2.3, 0.2);
        return;
    }
    // The blender loop and a thirsty baby's cry end together.
    audio().stop_all_effects();
    // Played after the stop, which would otherwise silence this tap with the rest.
    PlayEffect("tap.mp3");
    Switch->set_picture("Baby_Mix_Off.png");
    Switch->set_opacity(kUsed);
    // The next tap counts as a first one again, but the switch stays locked until moveJarCap puts
    // the cap on for another juice.
    Switch->set_tag(0);
    JarCap->run(act::jump_to(0.2, kJarCapAt, 30, 1));
    // The jar is fully tipped from 0.6 to 4.0 s. The stream starts at 0.6 s and runs 3 pictures *
    // 0.2 s * 6 rounds = 3.6 s; the glass fills from 0.7 to 4.3 s, and then Juice_Done takes over.
    Jar->run(act::sequence({act::wait(0.2), act::move_by(0.2, {-50, 60}), act::rotate_to(0.2, -80), act::wait(3.4),
                            act::rotate_to(0.2, 0), act::move_by(0.2, {50, -60})}));
    FrameAnimation* flow =
        FrameAnimation::create({"Juice1_Flow_1.png", "Juice1_Flow_2.png", "Juice1_Flow_3.png"}, 0.2, 6);
    Stream->run(act::sequence({act::wait(0.6), act::show(), act::animate(flow), act::hide()}));
    Stream->run(act::sequence({act::wait(0.6), SoundAction::create("juice_pauring.mp3", 2),
                               SoundAction::create("juice_pauring.mp3", 1)}));
    GlassJuice->run(
        act::sequence({act::wait(0.7), act::progress_to(3.6, 100), act::call([this] { Juice_Done(); })}));
    JarJuice->run(act::sequence({act::wait(0.7), act::fade_to(3.6, 40)}));
}

void BabyFood_View::Juice_Done() {
    FadeDim(Dim, 0, 0.3, 1);
    CompleteBurst(JuicePopup, Glass->position(), 1000, (FitScaleX() + FitScaleY()) / 2);
    JuicePopup->run(
        act::sequence({act::wait(1), act::together({act::scale_to(0.3, 0), act::move_to(0.3, kPopupGone)})}));
    PlateGlassShadow->set_visible(true);
    const Vec2 plate = (WishChar == kGirl ? GirlPlate : BoyPlate)->position();
    // The popup has closed at 1.0 + 0.3 = 1.3 s, and the glass is put on the table at that moment;
    // until then it stays parked.
    PlateGlass->run(act::sequence({act::wait(1.3), act::place(plate + Vec2{0, 24})}));
    feedHint(plate + Vec2{0, 20}, 1.3);
}

// --- feeding ---------------------------------------------------------------------------------------------

void BabyFood_View::idleAfter(int b, double seconds) {
    // Keyed by baby, so one baby's pending idle does not touch the other's, and a longer clip can
    // cancel the one still due for its own baby.
    after(idleKey(b), seconds, [this, b] { idleNow(b); });
}

void BabyFood_View::moveBottle(Vec2 p) {
    FeedingBottle->set_position(p);
    // The test point lies 120 above the finger, so the upper part of the bottle has to reach the
    // mouth, not the finger.
    Probe->set_position(p + Vec2{0, 120});
    // Copied for the delayed calls: Char_think runs at 2.33 s and may give WishChar to the other
    // baby before this one's idle is due at 4 s.
    const int b = WishChar;
    if (!Probe->bounds().intersects(mouth(b)->bounds())) return;
    PlayEffect("drinkmilk.mp3");
    run(act::sequence({act::wait(2.67), SoundAction::create("happay.mp3", 0.55)}));
    StopHintHand(FeedHand);
    ToolNo = 0;
    FeedingBottle->set_position(312.5f, 560.5f);
    FeedingBottle->set_visible(false);
    SkeletonNode* baby = this->baby(b);
    TwinRig::React(baby, b == kGirl ? "Drink_G" : "Drink");
    baby->queue_clip(0, "Clapping", false);
    BusyLock(Background, 4);
    Background->run(act::sequence({act::wait(2.33), act::call([this, b] { ToolComplet(b); }),
                                   act::call([this] { Char_think(); })}));
    bubble(b).Bubble->run(act::scale_to(0.15, 0));
    Thumbs[kMilk - 1]->run(act::sequence({act::wait(2.33), act::show()}));
    idleAfter(b, 4);
}

void BabyFood_View::moveGlass(Vec2 p) {
    PlateGlass->set_position(p);
    Probe->set_position(p + Vec2{-40, 60});
    const int b = WishChar;
    Sprite* m = mouth(b);
    // Touching is not enough: the probe must also come within 30 of the mouth's position. It
    // stands at (-40, 60) from the finger, so for the girl the finger does best at (340.5, 318).
    if (!Probe->bounds().intersects(m->bounds()) || distance(Probe->position(), m->position()) >= kGlassReach) return;
    PlayEffect("eatcake.mp3");
    ToolNo = 0;
    PlateGlass->set_position(m->position() + Vec2{b == kGirl ? 45.0f : 43.0f, -55});
    SkeletonNode* baby = this->baby(b);
    TwinRig::React(baby, "Eat_Idle");
    baby->queue_clip(0, "Eat_Idle", false);
    baby->queue_clip(0, "Eat_After_Movement", false);
    idleAfter(b, 4.83);
    bubble(b).Bubble->run(act::scale_to(0.15, 0));
    // The sequence also keeps Background busy, so no new touch is taken during the 2.66 s of
    // drinking.
    Background->run(act::sequence({act::wait(2.66), act::call([this, b] { ToolComplet(b); }),
                                   act::call([this] { Char_think(); })}));
    ProgressBar* juice = PlateJuice;
    // Drains during the drink and is set to full while hidden, so the next glass comes to the
    // table full.
    juice->run(act::sequence({act::progress_to(2.66, 0), act::hide(), act::call([juice] { juice->set_percent(100); }),
                              act::wait(0.2), act::show()}));
    PlateGlass->run(act::sequence({act::wait(2.66), act::place({-300, -230})}));
    Thumbs[kJuice - 1]->run(act::sequence({act::wait(2.66), act::show()}));
}

// --- cake ------------------------------------------------------------------------------------------------

void BabyFood_View::cakeTouch(Vec2 inPopup) {
    const int open = CakeCategory;
    // The category is captured by value: if another one is opened before the pick arrives, the
    // choice still goes to the category it came from.
    if (const int k = Decor.choiceAt(open, inPopup)) Decor.pick(open, k, [this, open, k] { SetCake(open, k); });
    if (const int c = Decor.iconAt(inPopup, open)) {
        PlayEffect("tap.mp3");
        Decor.open(open, c);
        CakeCategory = c;
        PressBounce(Decor.icon(c), 0.8f, 0.1, false);
        BusyLock(Background, 0.2);
    }
}

// Writes the choice to the cake in the popup and to the small one for the table, so both look the
// same. A missing layer or a choice out of range changes nothing.
void BabyFood_View::SetCake(int c, int k) {
    Sprite* layer = Decor.layer(c);
    if (!layer || k < 1 || k > CakeDecor::kChoices) return;
    const std::string picture = CakeDecor::layerPicture(c, k);
    layer->set_picture(picture);
    layer->set_visible(true);
    Sprite* onPlate = plateCakeLayer(c);
    onPlate->set_picture(picture);
    // Category 1 is left out because cakeDone decides when the cake as a whole appears on the
    // table.
    if (c > 1) onPlate->set_visible(true);
    CompleteBurst(CakePopup, layer->position(), 1000, (FitScaleX() + FitScaleY()) / 2);
}

void BabyFood_View::cakeDone() {
    // Done acts once: while the popup closes it is no longer there to be pressed.
    if (CakePopup->is_busy()) return;
    PlayEffect("tap.mp3");
    PressBounce(DoneButton, 0.8f, 0.15, false);
    CakePopup->run(
        act::sequence({act::wait(0.3), act::together({act::scale_to(0.3, 0), act::move_to(0.3, kPopupGone)})}));
    FadeDim(Dim, 0, 0.3);
    FadeDim(Dim, 0, 0.2, 0.3);
    Sprite* plate = this->plate(WishChar);
    plate->set_visible(false);
    // The popup is gone at 0.3 + 0.3 = 0.6 s; plate and cake show then, and the hand follows at
    // 0.7 s.
    plate->run(act::sequence({act::wait(0.6), act::show()}));
    PlateCake->set_position(plate->position() + Vec2{0, 15});
    // moveCake shrinks the eaten cake to 0, so the scale has to be set again for the next one.
    PlateCake->set_scale(kPlateScale);
    PlateCake->set_visible(false);
    PlateCake->run(act::sequence({act::wait(0.6), act::show()}));
    const bool girl = WishChar == kGirl;
    const Vec2 to = mouth(WishChar)->position() + Vec2{girl ? 20.0f : 25.0f, -37};
    HintHand(FeedHand,
             {HintJump(PlateCake->position() + Vec2{0, -37}), HintShow(), HintMove(to, girl ? 1.0 : 0.6),
              HintWait(0.2), HintHide()},
             0.7);
}

void BabyFood_View::moveCake(Vec2 p) {
    PlateCake->set_position(p);
    const int b = WishChar;
    Sprite* m = mouth(b);
    if (!PlateCake->bounds().intersects(m->bounds()) || distance(PlateCake->position(), m->position()) >= kCakeReach)
        return;
    SkeletonNode* baby = this->baby(b);
    const bool girl = b == kGirl;
    PlayEffect("eatcake.mp3");
    for (int d = 1; d <= 6; ++d) mHelper::showSlot(baby, NumberedName("Dirt_%d", d).c_str());
    // Set now, not when the clip ends: Char_think finds kWipe at 2 s and stays with this baby,
    // whose dirt slots were just shown.
    WishNo = kWipe;
    PlateCake->set_position(m->position());
    // An idle still due from this baby's last meal would break into the eating clip.
    cancel(idleKey(b));
    TwinRig::React(baby, girl ? "Eat_G" : "Eat");
    baby->queue_clip(0, girl ? "Eat_After_Mouth_Clean_G" : "Eat_After_Mouth_Clean", false);
    PlateCake->run(act::scale_to(0.2, 0));
    idleAfter(b, 4.33);
    bubble(b).Bubble->run(act::scale_to(0.15, 0));
    plate(b)->run(act::sequence({act::wait(2), act::hide()}));
    Background->run(act::sequence({act::wait(2), act::call([this, b] { ToolComplet(b); }),
                                   act::call([this] { Char_think(); })}));
    Thumbs[kCake - 1]->run(act::sequence({act::wait(2), act::show()}));
    ToolNo = 0;
}

// --- the tissue ------------------------------------------------------------------------------------------

void BabyFood_View::idleNow(int b) {
    if (b == kGirl)
        Girl_Idel();
    else
        Boy_Idel();
}

void BabyFood_View::dropTissue(Vec2 at, int z, float y, double seconds) {
    Sprite* used = AddSprite(this, "Food_Tissue-Use.png", at, z);
    used->run(act::sequence({act::move_to(seconds, {at.x, y}), act::remove_self()}));
}

void BabyFood_View::moveTissue(Vec2 p) {
    Tissue->set_position(p);
    const int b = WishChar;
    if (b == 0) return;
    bool& wipingNow = wipingFlag(b);
    // Off the mouth, sound and clip stop, but the dirt slots are left as they are, so the next
    // contact goes on from there.
    if (!Tissue->bounds().intersects(mouth(b)->bounds())) {
        StopLoopSound(CleanSoundId);
        if (wipingNow) {
            wipingNow = false;
            idleNow(b);
        }
        return;
    }
    SkeletonNode* baby = this->baby(b);
    // Clip and sound start at first contact. Without the flag each small move of the finger over
    // the mouth would restart the clip.
    if (!wipingNow) {
        wipingNow = true;
        // The wiping clip lasts as long as the tissue stays: no idle due from the meal may cut it.
        cancel(idleKey(b));
        TwinRig::React(baby, "Towel_Apply", true);
        StartLoopSound(CleanSoundId, "babycleaning.mp3");
    }
    // Works on the same six slots that moveCake showed. A true result ends the wipe; until then
    // the next move of the finger carries on.
    if (RubStep(baby, {"Dirt_1", "Dirt_2", "Dirt_3", "Dirt_4", "Dirt_5", "Dirt_6"}, Table, kWipeLock, kWipeStep,
                kWipeDoneBelow))
        wipeDone(b, p);
}

void BabyFood_View::wipeDone(int b, Vec2 p) {
    // Must be cleared before Char_think, which would otherwise find kWipe and ask for the same
    // baby to be wiped again.
    WishNo = 0;
    // The idle comes before Char_think because a new juice wish may start the hungry clip on this
    // same baby, and a later idle would cut it off.
    idleNow(b);
    ToolComplet(b);
    wipingFlag(b) = false;
    StopLoopSound(CleanSoundId);
    dropTissue(p, 25, -250, 0.25);
    Tissue->set_position(ParkPos);
    ToolNo = 0;
    bubble(b).Bubble->set_scale(0);
    Char_think();
}

// --- cookies and fruit -----------------------------------------------------------------------------------

void BabyFood_View::openSidePanel(int wish) {
    SidePanel->run(act::move_to(0.15, {kPanelOpenX, SidePanel->position().y}));
    const std::array<Sprite*, kKinds>& list = wish == kCookies ? CookieThumbs : FruitThumbs;
    for (Sprite* t : list) PopIn(t, 0.15, 0.15);
    const Vec2 by = wish == kCookies ? Vec2{15, -25} : Vec2{20, -30};
    HintHandPulse(PopupHand, list[0]->position() + by, 0.15, 0.2);
}

void BabyFood_View::closeSidePanel(int wish) {
    SidePanel->stop_all();
    SidePanel->set_position(kPanelGoneX, SidePanel->position().y);
    for (Sprite* t : wish == kCookies ? CookieThumbs : FruitThumbs) {
        // A pop-in still running would bring the thumb up again after its scale is set to 0.
        t->stop_all();
        t->set_scale(0);
    }
}

// No flag says whether the panel is open: a closed column stands at scale 0 and so offers the
// finger no area. While a column is open it may be tapped again to change the kind, until the
// first bite closes it.
void BabyFood_View::sidePanelTouch(Vec2 p) {
    for (int k = 1; k <= kKinds; ++k) {
        for (const bool cookie : {true, false}) {
            Sprite* t = cookie ? cookieThumb(k) : fruitThumb(k);
            if (!t->bounds().contains(p)) continue;
            PlayEffect("tap.mp3");
            BusyLock(Background, 0.2);
            StopHintHand(PopupHand);
            t->stop_all();
            t->set_scale(0.85f);
            PopIn(t, 0, 0.2);
            StarTrail(this, t->position(), plate(WishChar)->position(), 0.2, [this, cookie, k] {
                if (cookie)
                    SetCokkies(k);
                else
                    SetFruit(k);
            });
        }
    }
}

void BabyFood_View::plateHint() {
    const Vec2 to = mouth(WishChar)->position() + Vec2{25, -38};
    HintHand(FeedHand, {HintJump(plate(WishChar)->position()), HintShow(), HintWait(0.1), HintMove(to, 0.5),
                        HintWait(0.1), HintHide()});
}

// Replaces whatever pair lies there with two new pieces, 25 to the left and right of the plate's
// middle. The old sprites are removed first, so unused ones do not pile up in the layer.
void BabyFood_View::layPair(std::array<Sprite*, 2>& pair, const std::string& picture, float dy) {
    for (Sprite*& s : pair) {
        if (s) s->remove_from_parent();
        s = nullptr;
    }
    Sprite* plate = this->plate(WishChar);
    for (int i = 0; i < 2; ++i) {
        pair[std::size_t(i)] = AddSprite(this, picture, plate->position() + Vec2{i == 0 ? -25.0f : 25.0f, dy});
        pair[std::size_t(i)]->set_tag(0);
    }
    // Tested before the plate is shown: a hidden plate means the first choice of this meal, so the
    // hint does not run again when the kind is changed.
    if (!plate->visible()) plateHint();
    plate->set_visible(true);
}

void BabyFood_View::SetCokkies(int kind) {
    // A piece still in the finger goes back before its pair is replaced.
    if (ToolNo == 5 || ToolNo == 6) release();
    CokkiesNo = kind;
    layPair(Cookies, NumberedName("Cokkies_Use_%d.png", kind), 0);
}

void BabyFood_View::SetFruit(int fruit) {
    // SliceUse is about to be removed, so a slice in the finger has to be let go first.
    if (ToolNo == 5 || ToolNo == 6) release();
    const std::string picture = NumberedName("Baby_fruit_slice%d.png", fruit);
    if (SliceUse) SliceUse->remove_from_parent();
    SliceUse = AddSprite(this, picture, ParkPos, 8);
    layPair(Slices, picture, fruit == 4 ? 0.0f : fruit == 5 ? 20.0f : 10.0f);
}

// Hides the piece on the plate and gives the finger the sprite in use in its place. Returns false
// before a first pair is laid and for eaten pieces, which stay hidden.
bool BabyFood_View::takePiece(const std::array<Sprite*, 2>& pair, Sprite* use, Vec2 p) {
    if (!pair[0] || !use) return false;
    Sprite* piece = nullptr;
    for (Sprite* s : pair)
        if (s->visible() && s->bounds().contains(p)) {
            piece = s;
            break;
        }
    if (!piece) return false;
    StopHintHand(FeedHand);
    PlayEffect("tap.mp3");
    piece->set_visible(false);
    piece->set_tag(kPicked);
    // bite shrinks this sprite to 0 over 0.4 s; without the stop and the full scale below, the
    // next piece would be invisible in the finger.
    use->stop_all();
    use->set_position(p);
    use->set_scale(1);
    return true;
}

void BabyFood_View::movePiece(Sprite* use, Vec2 p) {
    use->set_position(p);
    if (use->bounds().intersects(mouth(WishChar)->bounds())) bite(ToolNo == 6);
}

// A snack is two bites. The first closes the side panel, so the kind cannot change halfway, and
// locks touches for 1.33 s. The second sets the count back to 0 and ends the meal after 4 s.
void BabyFood_View::bite(bool fruit) {
    const int b = WishChar;
    const bool girl = b == kGirl;
    if (!fruit && girl) PlayEffect("eatcake.mp3");
    ToolNo = 0;
    Sprite* use = fruit ? SliceUse : CookieUse;
    use->set_position(mouth(b)->position());
    use->run(act::scale_to(0.4, 0));
    // The eaten piece stays hidden; with its tag cleared, a later release does not bring it back.
    if (Sprite* eaten = pickedOf(fruit ? Slices : Cookies)) eaten->set_tag(0);
    const int wish = fruit ? kFruit : kCookies;
    if (BiteCount == 0) closeSidePanel(wish);
    ++BiteCount;
    SkeletonNode* baby = this->baby(b);
    TwinRig::React(baby, girl ? "Eat_G" : "Eat");
    if (BiteCount == 1) {
        PlayEffect("Ckooies_eat.mp3");
        BusyLock(Background, 1.33);
        idleAfter(b, 1.33);
        return;
    }
    CokkiesNo = 0;
    baby->queue_clip(0, girl ? "Eat_After_Mouth_Clean_G" : "Eat_After_Mouth_Clean", false);
    Background->run(SoundAction::create("Eat2.mp3", 4));
    idleAfter(b, 4);
    BiteCount = 0;
    plate(b)->run(act::sequence({act::wait(4), act::hide()}));
    Thumbs[std::size_t(wish - 1)]->run(act::sequence({act::wait(4), act::show()}));
    bubble(b).Bubble->run(act::scale_to(0.15, 0));
    Background->run(act::sequence({act::wait(4), act::call([this, b] { ToolComplet(b); }),
                                   act::call([this] { Char_think(); })}));
}

void BabyFood_View::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
