#include "care/BabyFood_View.h"

#include <string>

#include "action/actions.h"
#include "audio/audio.h"
#include "common/TwinRig.h"
#include "core/random.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"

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
constexpr float kListX = 58, kListTopY = 550, kListGap = 15, kFifthFruitDrop = 20;

// The cake's decoration layers 1 (the base) to 4, by choice.
const char* const kCakeLayer[] = {"Cake_ItemUse1_%d.png", "Cake_ItemUse2_%d.png", "Cake_ItemUse3_%d.png",
                                  "Cake_ItemUse4_%d.png"};

Sprite* fitted(Node* parent, const char* picture, Vec2 at, float factor = 1) {
    Sprite* s = AddSprite(parent, picture, at);
    s->set_scale(FitScaleX() * factor, FitScaleY() * factor);
    return s;
}

Layer* popupLayer(Node* parent, int z) {
    Layer* l = Layer::create();
    l->set_position(kPopupClosed);
    l->set_scale(0);
    parent->add_child(l, z);
    return l;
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

    GirlChairFront = fitted(this, "Food_Chai_front.png", kGirlChairAt, kChairScale);
    BoyChairFront = fitted(this, "Food_Chai_front.png", kBoyChairAt, kChairScale);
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
    CakePopup = popupLayer(this, 25);
    MilkPopup = popupLayer(this, 20);
    JuicePopup = popupLayer(this, 25);
    buildPlateGlass();
    buildPanelThumbs();
    CookieUse = AddSprite(this, "Cokkies_Use_1.png", ParkPos, 5);
    FeedHand = AddSprite(this, "Inidication_Hnd.png", kHandAt, 10);
    FeedHand->set_visible(false);
    PopupHand = AddSprite(this, "Inidication_Hnd.png", kHandAt, 30);
    PopupHand->set_visible(false);
    buildPlateCake();
    Probe = AddSprite(this, "brush.png", kProbeAway, 5);
    Probe->set_visible(false);
    Tissue = AddSprite(this, "Food_Tissue-Use.png", kTissueAway, 5);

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
    ProgressBar* juice = ProgressBar::create("Juice_Glass_Juice.png");
    juice->set_fill_origin({0.5f, 0});
    juice->set_fill_axes({0, 1});
    juice->set_percent(100);
    juice->set_position(c);
    PlateGlass->add_child(juice);
    AddSprite(PlateGlass, "Juice_Glass_Front.png", c);
    Sprite* shadow = Sprite::create("Juice_Glass_Shadow.png");
    shadow->set_position(c.x, shadow->content_size().h / 2);
    PlateGlass->add_child(shadow);
}

void BabyFood_View::buildPlateCake() {
    PlateCake = AddSprite(this, NumberedName(kCakeLayer[0], 1), kPlateCakeAt);
    PlateCake->set_scale(kPlateScale);
    PlateCake->set_visible(false);
    const Vec2 c = centreOf(PlateCake);
    const Vec2 at[3] = {c + Vec2{-12, 16}, c + Vec2{-12, 31}, c + Vec2{20, 78}};
    for (int n = 2; n <= 4; ++n) {
        Sprite* s = AddSprite(PlateCake, NumberedName(kCakeLayer[n - 1], 1), at[n - 2]);
        s->set_visible(false);
        PlateCakeLayers[std::size_t(n - 2)] = s;
    }
}

// Two columns at the side panel's place: each next thumb stands its own height and a gap below the last.
void BabyFood_View::buildPanelThumbs() {
    auto column = [this](const char* pattern, std::array<Sprite*, kKinds>& list) {
        float y = kListTopY;
        for (int k = 1; k <= kKinds; ++k) {
            Sprite* s = AddSprite(this, NumberedName(pattern, k), {kListX, y}, 5);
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

void BabyFood_View::Char_think() {
    bool boy;
    if (WishNo == kWipe)
        boy = WishChar != kGirl;
    else
        boy = (rand32("wish_baby") & 1u) != 0;
    WishChar = boy ? kBoy : kGirl;
    WishNo = WishNo == kWipe ? kWipe : int(rand32("wish") % 5u) + 2;

    BusyLock(Background, 0.4);
    OpenWishBubble(bubble(WishChar), NumberedName("Food_Hint%d.png", WishNo));
    if (WishNo == kJuice) {
        // Thirsty until all effects stop (the mixer's second tap, or Back): its id is not kept.
        TwinRig::React(baby(WishChar), "Hungry_Tap", true);
        audio().play_effect("Toy_Hungry2.mp3", true);
    }
}

void BabyFood_View::ToolComplet(int b) {
    const int who = b == kGirl ? kGirl : kBoy;
    CompleteBurst(this, mouth(who)->position(), 1000, (FitScaleX() + FitScaleY()) / 2);
    if (++CompletCount == 4 && Panel) Panel->OpenSettingPanel();
}

void BabyFood_View::Reset(int wish) {
    switch (wish) {
        case kCake:
            for (Sprite* s : PlateCakeLayers) s->set_visible(false);
            break;
        default: break;
    }
}

// --- touches ---------------------------------------------------------------------------------------------

bool BabyFood_View::onTouchBegan(Touch* touch) {
    convertTouch(touch);
    ScreenPoint = touch->location();
    if (Background->is_busy()) return false;
    const Vec2 p = touchPoint;
    if (Thumbs[0]->bounds().contains(p) && WishNo == kWipe) {
        PlayEffect("tap.mp3");
        Tissue->set_position(p);
        ToolNo = 1;
    }
    return true;
}

void BabyFood_View::onTouchMoved(Touch* touch) { convertTouch(touch); }

void BabyFood_View::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    ScreenPoint = touch->location();
    release();
    tableThumbs();
}

bool BabyFood_View::release() {
    switch (ToolNo) {
        case 1:
            Tissue->set_position(ParkPos);
            ToolNo = 0;
            return true;
        default: return false;
    }
}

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

void BabyFood_View::openPreparation(int) {}

void BabyFood_View::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
