#include "care/Food_View.h"

#include <algorithm>
#include <string>

#include "care/Fruit_Cut.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Trails.h"
#include "common/Rubbing.h"
#include "common/Popups.h"
#include "common/LoopSound.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "shell/GameFlags.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "action/actions.h"
#include "particle/particle_system.h"
#include "scene/progress_bar.h"
#include "core/random.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
constexpr Vec2 kBabyAt{379, 300};
constexpr float kChairY = 370;
constexpr Vec2 kThumbAt[Food_View::kThumbs] = {{209, 253.5f}, {113.5f, 185.5f}, {491, 129.5f},
                                               {280.5f, 148},  {405, 229.5f},  {649.5f, 229}};
// Popups wait here before their first opening. Closing sends them to kPopupGone instead, so a
// second opening slides in from y -900 rather than from 1200.
constexpr Vec2 kPopupClosed{0, 1200};
constexpr Vec2 kBottleHidden{-502, -426};
constexpr Vec2 kBottleOnTable{502, 456};
constexpr Vec2 kBottleWaits{312.5f, 560.5f};
constexpr Vec2 kProbeStart{-100, -100};
constexpr Vec2 kMouthAt{383, 577.5f};
constexpr Vec2 kSmallPlateAt{531.5f, 453};
constexpr Vec2 kPlateCakeAt{546.5f, 463};
constexpr float kPlateScale = 0.5f;
constexpr float kPanelClosedX = -220, kPanelOpenX = 68, kPanelGoneX = -300, kPanelDy = 80;
constexpr float kListX = 75, kListTopY = 805, kListGap = 35, kFruitDy = -10;
constexpr Vec2 kBubbleAt{540, 680};
constexpr Vec2 kWishAt{105, 135};
// The probe rides 120 above the finger, so it is the tip of the bottle and not the finger that has
// to reach the mouth.
constexpr Vec2 kBottleTipOffset{0, 120};
constexpr float kTissueFallY = -250;
constexpr int kTaken = 5;        // plate piece in the hand; bubble: next wish is a wipe; mouth: wiped
// Values of Background's tag during a wipe. The looping wipe clip starts when the tag is not
// kWiping, which keeps it from restarting on each move.
constexpr int kWiping = 1, kWipeStopped = 10;

constexpr Vec2 kPopupOpen{0, 0}, kPopupGone{0, -900};

// The milk popup, in its own space.
constexpr Vec2 kSpoonAt{491.5f, 455}, kTinAt{491.5f, 558.5f}, kRingAtTin{491, 630}, kRingAtBottle{294, 616.5f};
constexpr Vec2 kBottleBackAt{280, 480}, kCapAt{200, 400}, kJugAt{1191.5f, 545}, kJugIn{491.5f, 545};
constexpr Vec2 kSpoonPowderAt{28, 32};
constexpr Vec2 kSpoonProbe{-80, 0}, kJugProbe{-90, 0};
// Greatest distances between the popup probe and the ring at which the spoon or the jug counts as
// having arrived.
constexpr float kSpoonReach = 20, kJugReach = 30;
// Opacity doubles as state here: 255 and 254 look the same on screen but are compared exactly.
// Fading one of these sprites to another value would also change which taps it accepts.
constexpr uint8_t kOpen = 255, kClosed = 254, kUsed = 254, kFilled = 254;

const char* const kHiddenSlots[] = {"Dress_%d", "Cap_%d", "Goggles_%d", "Shoes_%d_Right", "Shoes_%d_Left",
                                    "Rattle_%d"};

// Scale and places, from the plate, of the two fruit pieces of each fruit.
struct PiecePlaces {
    // Applied to both pieces once they lie on the plate; the piece in the hand is a separate
    // sprite and is shown at scale 1.
    float scale;
    Vec2 a, b;
};
// Gives offsets that SetFruit adds to the plate's position. With the plate at (531.5, 453), fruit
// 2 puts piece A at (551.5, 478) and B on the plate's own point; a fruit without its own case gets
// (494.5, 458) and (551.5, 458).
PiecePlaces piecePlaces(int fruit) {
    switch (fruit) {
        case 2: return {0.7f, {20, 25}, {0, 0}};
        case 5: return {0.85f, {-27, 5}, {30, 5}};
        default: return {0.85f, {-37, 5}, {20, 5}};
    }
}

// A fade of zero length, so that an opacity change can take its place inside a sequence and happen
// at that moment instead of at once.
Action* opacityTo(uint8_t o) { return act::fade_to(0, o); }

// The plate piece the finger carries (A first).
Sprite* takenOf(Sprite* a, Sprite* b) { return a && a->tag() == kTaken ? a : b; }

// Tries A before B, so A wins where the two overlap. A hidden piece is passed over, which keeps
// one that is in the hand or already eaten from being picked again.
Sprite* pickOf(Sprite* a, Sprite* b, Vec2 p) {
    for (Sprite* s : {a, b})
        if (s && s->bounds().contains(p) && s->visible()) return s;
    return nullptr;
}
}  // namespace

Scene* Food_View::createScene() { return sceneWith<Food_View>(); }

Sprite* Food_View::cakeChoice(int c, int k) const {
    return Decor.choice(c, k);
}

// True from 0.2 s after openMilkPopup until 1.3 s after SetMilkBottle, when the overlay goes back
// to 254. Outside that span milkTap is not called.
bool Food_View::milkPopupOpen() const { return MilkOverlay->opacity() == kOpen; }

// Layer 1 is the cake sprite itself and layers 2 to 4 are its children, so n = 3 reads index 1 of
// the array. Any other number gives null.
Sprite* Food_View::plateCakeLayer(int n) const {
    if (n == 1) return PlateCake;
    return n >= 2 && n <= 4 ? PlateCakeLayers[std::size_t(n - 2)] : nullptr;
}

bool Food_View::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();
    auto fitted = [&](const char* picture, Vec2 at) {
        Sprite* s = AddSprite(this, picture, at);
        s->set_scale(sx, sy);
        return s;
    };

    Background = fitted("BabyFood_bg.png", {win.x / 2, win.y / 2});
    Background->set_tag(0);
    ChairBack = fitted("Food_Chair_Back.png", {win.x / 2, kChairY});

    Baby = mHelper::createAnimation("Baby_Dressup.json", "Baby_Dressup.atlas", 1);
    Baby->set_position(kBabyAt);
    add_child(Baby);
    mHelper::hideSlot(Baby, "Dirt_Cake");
    mHelper::hideSlot(Baby, "Dirt_Milk");
    for (int i = 1; i <= 5; ++i)
        for (const char* slot : kHiddenSlots) mHelper::hideSlot(Baby, NumberedName(slot, i).c_str());
    mHelper::printAllAnimation(Baby);

    ChairFront = fitted("Food_Chair_Front.png", {win.x / 2, kChairY});
    Table = fitted("Food_Table.png", {win.x / 2, 0});
    Table->set_position(win.x / 2, Table->content_size().h / 2);

    for (int k = 1; k <= kThumbs; ++k) {
        Sprite* t = AddSprite(this, NumberedName("Food_Main_thumb_%d.png", k), kThumbAt[k - 1]);
        // takeThumbs accepts a thumb at exactly 255; 254 marks one that is shown but cannot be
        // taken yet.
        t->set_opacity(255);
        Thumbs[std::size_t(k - 1)] = t;
    }

    MilkPopup = ClosedPopup(this, 20, kPopupClosed);
    buildMilkPopup();
    HintHand = AddSprite(this, "Inidication_hand.png", {0, 0}, 30);
    HintHand->set_visible(false);
    MilkBottle = AddSprite(this, "baby_Milk_bottle.png", kBottleHidden, 5);
    MilkBottle->set_anchor({0.5f, 0.2f});
    // An invisible sprite whose bounds serve as the hit area for the tip of the bottle.
    Probe = AddSprite(this, "brush.png", kProbeStart, 5);
    Probe->set_visible(false);
    // An invisible target: food and tissue are tested against its bounds, and its tag records that
    // a wipe has finished.
    Mouth = AddSprite(this, "brush.png", kMouthAt);
    Mouth->set_visible(false);
    Mouth->set_tag(0);
    TissueUse = AddSprite(this, "Food_Tissue_Use.png", ParkPos, 30);
    // The picture is a placeholder, since takeFood sets the picture of the chosen cookie at each
    // pick.
    CookieUse = AddSprite(this, "Food_Tissue_Use.png", ParkPos, 30);
    CakeDim = AddSprite(this, "popup_Blackimg.png", {win.x / 2, win.y / 2}, 20);
    CakeDim->set_opacity(0);
    CakePopup = ClosedPopup(this, 25, kPopupClosed);
    buildCakePopup();

    SmallPlate = AddSprite(this, "Dec_Plate.png", kSmallPlateAt);
    SmallPlate->set_scale(kPlateScale);
    SmallPlate->set_visible(false);
    buildPlateCake();

    SidePanel = fitted("Inv_Side_panel.png", {kPanelClosedX, win.y / 2 + kPanelDy});
    buildPanelThumbs();

    Bubble = AddSprite(this, "Food_Think_pop.png", kBubbleAt);
    Bubble->set_anchor({0.2f, 0.2f});
    Bubble->set_scale(0);
    Bubble->set_tag(0);
    WishPicture = AddSprite(Bubble, "Think_Thumb_1.png", kWishAt);

    // There is nothing to wipe yet, so the tissue starts locked. thenWipe unlocks it after milk or
    // cake, and wipeDone locks it again.
    Thumbs[0]->set_opacity(254);
    Set_Thinking();
    BabyIdel();

    registerListeners();
    // A touch the system cuts off releases what the finger carries, as a lift would; it taps nothing.
    touchListener->on_cancelled = [this](Touch* t) { releaseCarried(convertTouch(t)); };
    return true;
}

// The upper layers are children of the base, so moving, scaling or hiding PlateCake handles the
// whole cake. Their places are measured from the centre of the base picture at full size, before
// the plate scale is applied.
void Food_View::buildPlateCake() {
    PlateCake = AddSprite(this, CakeDecor::layerPicture(1, 1), kPlateCakeAt);
    PlateCake->set_scale(kPlateScale);
    PlateCake->set_visible(false);
    const Size c = PlateCake->content_size();
    const Vec2 at[3] = {{c.w / 2 - 12, c.h / 2 + 16}, {c.w / 2 - 12, c.h / 2 + 31}, {c.w / 2 + 20, c.h / 2 + 78}};
    for (int n = 2; n <= 4; ++n)
        PlateCakeLayers[std::size_t(n - 2)] = AddSprite(PlateCake, CakeDecor::layerPicture(n, 1), at[n - 2]);
}

// Cookies and fruit share one column, stepping down by the cookie's height plus 35: with a cookie
// 100 high the rows would stand at 805, 670 and 535. The lists are closed by scale 0 rather than
// by hiding, because sidePanelTouch looks at bounds and does not ask whether a thumb is visible.
void Food_View::buildPanelThumbs() {
    float y = kListTopY;
    for (int k = 1; k <= kKinds; ++k) {
        Sprite* cookie = AddSprite(this, NumberedName("Panel_Cokkies_Thumb_%d.png", k), {kListX, y});
        cookie->set_scale(0);
        Sprite* fruit = AddSprite(this, NumberedName("Panel_Eat_Fruit%d.png", k), {kListX, y + kFruitDy});
        fruit->set_scale(0);
        CookieThumbs[std::size_t(k - 1)] = cookie;
        FruitThumbs[std::size_t(k - 1)] = fruit;
        y -= cookie->content_size().h + kListGap;
    }
}

// --- wishes and the baby ---------------------------------------------------------------------------------

void Food_View::Set_Thinking() {
    Bubble->set_scale(0);
    int wish;
    // The kTaken tag is a one-time request left by a milk or cake meal. It is cleared here, so the
    // wish after the wipe is drawn at random again.
    if (Bubble->tag() == kTaken) {
        Bubble->set_tag(0);
        wish = kWipe;
    } else {
        // Yields 2 to 6, so a wipe cannot come up by chance. A draw of 13, for example, leaves 3
        // and gives wish 5.
        wish = 2 + int(rand32("wish") % 5u);
    }
    // takeThumbs compares against this number, so it has to change together with the picture in
    // the bubble.
    WishNo = wish;
    WishPicture->set_picture(NumberedName("Think_Thumb_%d.png", wish));
    PopIn(Bubble, 0, 0.3);
}

// Clearing the tracks also drops clips still queued by playOnce, so a call made too early cuts the
// eating or drinking short.
void Food_View::BabyIdel() {
    isBabyBusy = false;
    Baby->clear_tracks();
    Baby->set_clip(0, "Idle", true);
}

// The clips play one after another on track 0 without looping. Nothing here returns to idle, so
// callers schedule BabyIdel themselves with a delay that fits the clips.
void Food_View::playOnce(std::initializer_list<const char*> clips) {
    Baby->clear_tracks();
    for (const char* clip : clips) Baby->queue_clip(0, clip, false);
}

void Food_View::ToolComplet(Vec2 at) {
    CompleteBurst(this, at, 1000, (FitScaleX() + FitScaleY()) / 2, true, "complet.plist", "object_tap_sparkle.mp3");
}

// Adds a fifth of full opacity per call, so the five calls made by moveBottle take the dirt from 0
// to 1. Other kinds are ignored; the cake dirt is shown in one step by moveCake.
void Food_View::SetDust(int kind) {
    if (kind != 1) return;
    mHelper::SetOpacityItem(Baby, "Dirt_Milk", mHelper::GetItemOpacity(Baby, "Dirt_Milk") + 0.2f);
}

// Thumb 1 waits at 254 while a meal ends, then the wipe wish shows and the thumb can be taken.
void Food_View::thenWipe(double after) {
    Sprite* tissue = Thumbs[0];
    tissue->set_opacity(254);
    // Callers tag the bubble kTaken beforehand, which is what makes this Set_Thinking choose the
    // wipe. The thumb goes to 255 last, after the new wish is in place.
    tissue->run(act::sequence({act::wait(after), act::call([this] { Set_Thinking(); }), opacityTo(255)}));
}

// --- touch began -----------------------------------------------------------------------------------------

bool Food_View::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // Meals, popup steps and bounces run actions on Background for as long as input has to wait.
    // Adding a long action to it for another purpose would also block touches.
    if (Background->is_busy()) return false;
    // The handlers run in turn on the same point and their results are not used, so a later one
    // may replace the DragNo that an earlier one set.
    takeThumbs(p);
    sidePanelTouch(p);
    takeFood(p);
    // The popup has its own position and scale, so the point is converted into its space before it
    // is compared with sprites inside it.
    if (milkPopupOpen()) milkTap(MilkPopup->to_local(touch->location()));
    return true;
}

void Food_View::takeThumbs(Vec2 p) {
    for (int k = 1; k <= kThumbs; ++k) {
        Sprite* t = Thumbs[std::size_t(k - 1)];
        // Four conditions must hold: the finger is on the thumb, it is shown, it is unlocked at
        // 255, and it matches the current wish. Tapping some other food does nothing.
        if (!t->bounds().contains(p) || !t->visible() || t->opacity() != 255 || k != WishNo) continue;
        PlayEffect("tap.mp3");
        switch (k) {
            case kWipe:
                DragNo = kTissue;
                TissueUse->set_position(p);
                break;
            case kMilk:
                // The thumb stays hidden while the bottle is prepared and drunk; moveBottle shows
                // it again 2.67 s after the baby starts drinking.
                t->set_visible(false);
                openMilkPopup();
                break;
            case kCookies:
                // Locks the thumb until the second bite, which sets it back to 255.
                t->set_opacity(254);
                CookieBites = 0;
                openList(kCookies);
                break;
            case kCake:
                t->set_visible(false);
                openCakePopup();
                break;
            case kFruit:
                t->set_opacity(254);
                openList(kFruit);
                break;
            // Draws another wish straight away. The draw does not exclude the old one, so the same
            // wish can come up again.
            case kSkip:
                Bubble->set_scale(0);
                Set_Thinking();
                break;
        }
    }
}

// Opens the panel with one of the two lists scaled up. The first bite closes it through closeList.
void Food_View::openList(int wish) {
    SidePanel->set_position(kPanelOpenX, WinSize().y / 2 + kPanelDy);
    for (Sprite* s : wish == kCookies ? CookieThumbs : FruitThumbs) s->set_scale(1);
}

bool Food_View::sidePanelTouch(Vec2 p) {
    // A fruit thumb still bouncing has already sent its fruit to be cut: until it stops, no fruit thumb answers.
    const bool fruitChosen = std::any_of(FruitThumbs.begin(), FruitThumbs.end(), [](Sprite* s) { return s->is_busy(); });
    for (int k = 1; k <= kKinds; ++k) {
        Sprite* cookie = CookieThumbs[std::size_t(k - 1)];
        if (cookie->bounds().contains(p) && CookieNo != k) {
            PlayEffect("tap.mp3");
            StarTrail(this, cookie->position(), SmallPlate->position(), 0.2, [this] { SetCokkies(); });
            CookieNo = k;
            PressBounce(cookie, 0.8f, 0.15, false);
            return true;
        }
        Sprite* fruit = FruitThumbs[std::size_t(k - 1)];
        if (fruit->bounds().contains(p) && !fruitChosen) {
            Eat_Fruit_No = k;
            PlayEffect("button_release.mp3");
            fruit->run(act::sequence(
                {act::scale_to(0.15, 0.8f), act::scale_to(0.15, 1.0f), act::call([this] { gotoCut(); })}));
            return true;
        }
    }
    return false;
}

// The bottle is tried before the cake, so one touch cannot take both. The plate pieces are then
// tested separately.
void Food_View::takeFood(Vec2 p) {
    if (MilkBottle->bounds().contains(p) && MilkBottle->visible()) {
        PlayEffect("tap.mp3");
        DragNo = kBottle;
        MilkBottle->set_position(p);
    } else if (PlateCake->bounds().contains(p) && PlateCake->visible()) {
        PlayEffect("tap.mp3");
        PlateCake->set_position(p);
        DragNo = kCakeDrag;
    }
    if (takeFromPlate(CookieA, CookieB, CookieUse, p)) {
        // One carried sprite serves all cookie kinds, so its picture is set at the pick. Fruit
        // needs no such step, as SetFruit makes a new carried sprite for each fruit.
        CookieUse->set_picture(NumberedName("Cokkies_Use_%d.png", CookieNo));
        DragNo = kCookie;
    }
    if (takeFromPlate(FruitA, FruitB, FruitUse, p)) DragNo = kPiece;
}

bool Food_View::takeFromPlate(Sprite* a, Sprite* b, Sprite* use, Vec2 p) {
    // Before the first cookies or fruit are laid out there are no pieces, and for fruit no carried
    // sprite either.
    if (!a) return false;
    Sprite* s = pickOf(a, b, p);
    if (!s) return false;
    PlayEffect("tap.mp3");
    s->set_visible(false);
    // The tag tells the later steps which of the two pieces is in the hand: a lift shows that
    // piece again, a bite uses it up.
    s->set_tag(kTaken);
    use->set_position(p);
    // The previous bite shrank the carried sprite to 0, so it needs its full size back.
    use->set_scale(1);
    return true;
}

// --- cookies and fruit -----------------------------------------------------------------------------------

void Food_View::SetCokkies() {
    // The two pieces are created and removed as a pair, so testing A is enough. Choosing another
    // kind replaces whatever is on the plate.
    if (CookieA) {
        CookieA->remove_from_parent();
        CookieB->remove_from_parent();
    }
    const Vec2 plate = SmallPlate->position();
    const std::string picture = NumberedName("Cokkies_Thumb_%d.png", CookieNo);
    CookieA = AddSprite(this, picture, plate + Vec2{-37, 0});
    CookieB = AddSprite(this, picture, plate + Vec2{37, 0});
    SmallPlate->set_visible(true);
}

void Food_View::gotoCut() {
    director().push(Fruit_Cut::createScene());
    // A covered scene's timers wait: this runs just after the cutting scene has gone.
    after("SetFruit", 0.05, [this] { SetFruit(); });
}

void Food_View::SetFruit() {
    if (FruitA) {
        FruitA->remove_from_parent();
        FruitB->remove_from_parent();
    }
    // The carried piece has a picture of its own for each fruit, so it is rebuilt together with
    // the plate pieces and parked until one is picked.
    if (FruitUse) FruitUse->remove_from_parent();
    const int fruit = Eat_Fruit_No;
    const Vec2 plate = SmallPlate->position();
    const PiecePlaces places = piecePlaces(fruit);
    const std::string piece = NumberedName("Eat_Fruit_%d_cut_Thumb.png", fruit);
    FruitA = AddSprite(this, piece, plate + places.a);
    FruitB = AddSprite(this, piece, plate + places.b);
    FruitUse = AddSprite(this, NumberedName("Eat_Fruit_%d_cut_Use.png", fruit), ParkPos, 30);
    for (Sprite* s : {FruitA, FruitB}) {
        s->set_scale(places.scale);
        // A jump with no travel: the pieces hop 10 high and land where they were.
        s->run(act::jump_by(0.1, {0, 0}, 10, 1));
    }
    SmallPlate->set_visible(true);
}

// --- touch moved -----------------------------------------------------------------------------------------

void Food_View::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    switch (DragNo) {
        case kTissue: moveTissue(p); break;
        case kBottle: moveBottle(p); break;
        case kCookie: moveCookie(p); break;
        case kPiece: movePiece(p); break;
        case kCakeDrag: moveCake(p); break;
        case kSpoon: moveSpoon(p); break;
        case kJug: moveJug(p); break;
        default: break;
    }
}

void Food_View::moveTissue(Vec2 p) {
    Probe->set_position(p);
    TissueUse->set_position(p);
    if (TissueUse->bounds().intersects(Mouth->bounds())) {
        // Runs once per contact. Without the tag test each move of the finger would restart the
        // wipe clip from its first frame.
        if (Background->tag() != kWiping) {
            isBabyBusy = true;
            Background->set_tag(kWiping);
            Baby->clear_tracks();
            Baby->set_clip(0, "Tissue_Apply", true);
        }
        // DirtKind is 1 after milk and 2 after cake, so the rubbing fades the dirt that the last
        // meal left.
        const char* slot = DirtKind == 1 ? "Dirt_Milk" : "Dirt_Cake";
        if (RubStep(Baby, slot, Table, 0.01, 0.01f, 0.03f)) Mouth->set_tag(kTaken);
        if (Mouth->tag() == kTaken) wipeDone(p);
    }
    // Tested again: a finished wipe has parked the tissue, and its sound must not start for good.
    if (TissueUse->bounds().intersects(Mouth->bounds())) {
        StartLoopSound(CleanSoundId, "babycleaning.mp3");
    } else {
        if (isBabyBusy) BabyIdel();
        // Leaving the mouth changes the tag, so the next contact starts the clip again. A finished
        // wipe also passes through here, because its tissue has just been parked.
        Background->set_tag(kWipeStopped);
        StopLoopSound(CleanSoundId);
    }
}

void Food_View::wipeDone(Vec2 p) {
    // The wipe ends while the finger is still down. Clearing the drag stops further moves from
    // rubbing and keeps the lift from dropping a second tissue.
    DragNo = kNone;
    if (isBabyBusy) BabyIdel();
    Mouth->set_tag(0);
    ToolComplet(Mouth->position());
    // A separate sprite falls from the finger while the carried one goes back to its parking place
    // for the next wipe.
    dropTissue(p);
    TissueUse->set_position(ParkPos);
    StopLoopSound(CleanSoundId);
    Bubble->run(act::scale_to(0.15, 0));
    Thumbs[0]->set_opacity(254);
    // The bubble's tag was cleared when the wipe wish was shown, so the Set_Thinking that follows
    // draws one of the wishes 2 to 6.
    WishNo = 0;
    Set_Thinking();
}

void Food_View::dropTissue(Vec2 at) {
    Sprite* used = AddSprite(this, "Food_Tissue_Use.png", at, 25);
    used->run(act::move_to(0.25, {at.x, kTissueFallY}));
}

void Food_View::moveBottle(Vec2 p) {
    Probe->set_position(p + kBottleTipOffset);
    MilkBottle->set_position(p);
    if (!Probe->bounds().intersects(Mouth->bounds())) return;

    PlayEffect("drinkmilk.mp3");
    DirtKind = 1;
    run(act::sequence({act::wait(2.67), SoundAction::create("happay.mp3", 0.55)}));
    StopHintHand(HintHand);
    // Ends the drag at the first contact, so further moves cannot start the drink again and the
    // lift does not put the bottle back on the table.
    DragNo = kNone;
    MilkBottle->set_position(kBottleWaits);
    MilkBottle->set_visible(false);
    MilkBottle->set_picture("Baby_care_Thumb_6.png");
    playOnce({"Drink_Milk_Bottle", "Laugh_Normal"});
    Thumbs[1]->run(act::sequence({act::wait(2.67), act::show()}));
    // The milk dirt rises from 0 to 1 over 2.65 s while the baby drinks.
    const Vec2 mouth = Mouth->position();
    // The longest of the three parts is the plain wait, so Background stays busy for 2.87 s,
    // slightly past the 2.67 s at which the burst and the wipe wish appear.
    Background->run(act::together(
        {act::repeat(5, act::sequence({act::wait(0.53), act::call([this] { SetDust(1); })})), act::wait(2.87),
         act::sequence({act::wait(2.67), act::call([this, mouth] { ToolComplet(mouth); })})}));
    Bubble->run(act::scale_to(0.15, 0));
    // Set at once so that no food thumb matches while the baby drinks. The tissue does match, but
    // thenWipe holds it at 254 until the drink is over.
    WishNo = kWipe;
    Bubble->set_tag(kTaken);
    thenWipe(2.67);
    // Twice 2.67 s, which leaves time for the laugh queued behind the drinking clip.
    after("BabyIdel", 5.34, [this] { BabyIdel(); });
}

void Food_View::moveCookie(Vec2 p) {
    CookieUse->set_position(p);
    if (CookieUse->bounds().intersects(Mouth->bounds())) bite(CookieUse, CookieBites, CookieA, CookieB, false);
}

void Food_View::movePiece(Vec2 p) {
    FruitUse->set_position(p);
    if (FruitUse->bounds().intersects(Mouth->bounds())) bite(FruitUse, FruitBites, FruitA, FruitB, true);
}

// The panel leaves to x -300, further out than its starting place at -220, and keeps its height.
void Food_View::closeList(const std::array<Sprite*, kKinds>& thumbs) {
    SidePanel->set_position(kPanelGoneX, SidePanel->position().y);
    for (Sprite* s : thumbs) s->set_scale(0);
}

// Shared by cookies and fruit, with two bites to a meal. The counter is passed by reference, so
// the count lasts from one piece to the next and the second bite can set it back to 0.
void Food_View::bite(Sprite* use, int& bites, Sprite* a, Sprite* b, bool fruit) {
    const Vec2 mouth = Mouth->position();
    use->set_position(mouth);
    use->run(act::scale_to(0.4, 0));
    // Closing the list at the first bite keeps the child from choosing another food halfway
    // through the meal.
    if (bites == 0) closeList(fruit ? FruitThumbs : CookieThumbs);
    ++bites;
    isBabyBusy = true;
    if (bites == 1) {
        PlayEffect("Ckooies_eat.mp3");
        if (fruit)
            playOnce({"Eat_2", "Mouth_Clean_After_Eat"});
        else
            playOnce({"Eat_2"});
        // Touches are refused until the first piece is chewed; the timer that returns the baby to
        // idle uses the same 1.33 s.
        BusyLock(Background, 1.33);
        after("BabyIdel", 1.33, [this] { BabyIdel(); });
    } else {
        if (!fruit) CookieNo = 0;
        playOnce({"Eat_2", "Mouth_Clean_After_Eat"});
        Background->run(SoundAction::create("Eat2.mp3", 4));
        after("BabyIdel", 4, [this] { BabyIdel(); });
        Thumbs[std::size_t((fruit ? kFruit : kCookies) - 1)]->set_opacity(255);
        bites = 0;
        SmallPlate->run(act::sequence({act::wait(4), act::hide()}));
        // With no wish set, no thumb matches until Set_Thinking runs 4 s later.
        WishNo = 0;
        Bubble->run(act::scale_to(0.15, 0));
        if (fruit) {
            BusyLock(Background, 4);
            Background->run(act::sequence({act::wait(4), act::call([this, mouth] { ToolComplet(mouth); })}));
            Background->run(act::sequence({act::wait(4), act::call([this] { Set_Thinking(); })}));
        } else {
            Background->run(act::sequence({act::wait(4), act::call([this, mouth] { ToolComplet(mouth); }),
                                           act::call([this] { Set_Thinking(); })}));
        }
    }
    Sprite* eaten = takenOf(a, b);
    eaten->set_opacity(0);
    // Clearing the tag matters for the second bite. takenOf looks at A first, so an A still marked
    // from the first bite would be found again in place of B.
    eaten->set_tag(0);
    DragNo = kNone;
}

void Food_View::moveCake(Vec2 p) {
    PlateCake->set_position(p);
    if (!PlateCake->bounds().intersects(Mouth->bounds())) return;
    DirtKind = 2;
    // The whole cake goes in one bite: it snaps to the mouth and shrinks away after 0.1 s.
    // cakeDone restores its place and scale for the next cake.
    PlateCake->set_position(Mouth->position());
    PlateCake->run(act::sequence({act::wait(0.1), act::scale_to(0.2, 0)}));
    mHelper::showSlot(Baby, "Dirt_Cake");
    if (!isBabyBusy) {
        PlayEffect("Cake_eat.mp3");
        isBabyBusy = true;
        playOnce({"Eat_1"});
        after("BabyIdel", 3, [this] { BabyIdel(); });
    }
    SmallPlate->run(act::sequence({act::wait(3), act::hide()}));
    // Follows the order used for milk: the wish number closes the other thumbs, the tag asks for a
    // wipe, and thenWipe shows that wish after 3 s.
    WishNo = kWipe;
    Bubble->run(act::scale_to(0.15, 0));
    Thumbs[std::size_t(kCake - 1)]->run(act::sequence({act::wait(3), act::show()}));
    Bubble->set_tag(kTaken);
    thenWipe(3);
    DragNo = kNone;
}

// --- touch ended -----------------------------------------------------------------------------------------

void Food_View::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    logTouchPoint();
    // The carried thing is released before the cake popup sees the tap. A cancelled touch does the
    // first part without the second.
    releaseCarried(p);
    cakeTap(CakePopup->to_local(touch->location()));
}

// Handles a drag that did not reach its goal. Where a step was completed, DragNo is already kNone
// and nothing is moved.
void Food_View::releaseCarried(Vec2 p) {
    switch (DragNo) {
        case kTissue:
            TissueUse->set_position(ParkPos);
            if (isBabyBusy) BabyIdel();
            StopLoopSound(CleanSoundId);
            // A lifted tissue falls away even when the mouth is not clean yet. The wish and the
            // thumb are left as they were, so a new tissue can be taken at once.
            dropTissue(p);
            DragNo = kNone;
            break;
        case kCookie:
        case kPiece: {
            const bool cookie = DragNo == kCookie;
            Sprite* a = cookie ? CookieA : FruitA;
            if (!a) break;
            DragNo = kNone;
            (cookie ? CookieUse : FruitUse)->set_position(ParkPos);
            // Finds the piece by its tag and shows it again on the plate. The bite count is
            // untouched, since the piece was not eaten.
            Sprite* back = takenOf(a, cookie ? CookieB : FruitB);
            back->set_tag(0);
            back->set_visible(true);
            break;
        }
        case kCakeDrag:
            PlateCake->set_position(kPlateCakeAt);
            DragNo = kNone;
            break;
        case kBottle:
            MilkBottle->set_position(kBottleOnTable);
            DragNo = kNone;
            break;
        case kSpoon:
            // The powder keeps its tag: a spoon that has scooped pours at its next pick.
            SpoonUse->set_position({-500, -100});
            Spoon->set_visible(true);
            // The ring is hidden but not moved, so the next pick shows it where the work stopped:
            // at the tin before a scoop, at the bottle after one.
            Ring->set_visible(false);
            DragNo = kNone;
            break;
        case kJug:
            Jug->set_visible(true);
            JugUse->set_position({-400, -400});
            Ring->set_visible(false);
            DragNo = kNone;
            break;
        default: break;
    }
}

void Food_View::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen(Fade{0.5, kBlack});
}

// --- milk popup -----------------------------------------------------------------------------------------

void Food_View::buildMilkPopup() {
    const Vec2 win = WinSize();
    Layer* pop = MilkPopup;
    MilkOverlay = AddSprite(pop, "popup_Blackimg.png", {win.x / 2, win.y / 2});
    // The overlay carries the open flag, so it starts at 254, where milkPopupOpen is false.
    MilkOverlay->set_opacity(kClosed);
    MilkBoard = AddSprite(pop, "Milk_popup.png", {win.x / 2 + 30, win.y / 2 + 80});
    SpoonUse = AddSprite(pop, "Milk_spoon1.png", kSpoonAt);
    SpoonUse->set_anchor({0.8f, 0.8f});
    SpoonUse->set_visible(false);

    BottleBack = AddSprite(pop, "Pop_Bottel_Back.png", kBottleBackAt);
    BottleBack->set_anchor({0.5f, 0.1f});
    const Size back = BottleBack->content_size();
    Water = ProgressBar::create("Pop_Bottel_Water.png");
    // The fill starts at the bottom edge and grows along the vertical axis, so the water level
    // rises as the percentage goes up.
    Water->set_fill_origin({0.5f, 0});
    Water->set_fill_axes({0, 1});
    Water->set_position(Water->content_size().w / 2, Water->content_size().h / 2);
    Water->set_opacity(140);
    Water->set_percent(0);
    BottleBack->add_child(Water);
    BottlePowder = Sprite::create("Milk_spoon2.png");
    BottlePowder->set_position(back.w / 2, BottlePowder->content_size().h / 2 + 10);
    BottlePowder->set_opacity(0);
    BottleBack->add_child(BottlePowder);
    BottleMilk = AddSprite(BottleBack, "Pop_Bottel_milk.png", {back.w / 2, back.h / 2});
    BottleMilk->set_opacity(0);

    // Stands on the same point and anchor as the back, but at z 4. The water, powder and milk are
    // children of the back and so appear inside the bottle.
    BottleFront = AddSprite(pop, "Pop_Bottel_Front.png", kBottleBackAt, 4);
    BottleFront->set_anchor({0.5f, 0.1f});
    Cap = AddSprite(pop, "Pop_Bottel_cap.png", kCapAt, 4);
    Cap->set_anchor({0.5f, 0.1f});
    Cap->set_opacity(255);
    Tin = AddSprite(pop, "Milk_Powder_2.png", kTinAt);
    Lid = AddSprite(pop, "Milk_Powder_3.png", kTinAt);
    // Tag 0 means the tin is closed and 1 that its lid is off; milkTap refuses the spoon until
    // then.
    Lid->set_tag(0);
    Spoon = AddSprite(pop, "Milk_spoon3.png", kSpoonAt);
    Spoon->set_opacity(255);
    SpoonPowder = AddSprite(SpoonUse, "Milk_spoon2.png", kSpoonPowderAt);
    SpoonPowder->set_opacity(0);
    // The tag follows the powder: 0 for an empty spoon, 1 once it has scooped, 2 once it has
    // poured.
    SpoonPowder->set_tag(0);
    // More than a hint: moveSpoon and moveJug measure their distance to this ring, so moving it
    // also moves the place where a step happens.
    Ring = ParticleSystem::create("Ring_Hint.plist");
    Ring->set_position(kRingAtTin);
    Ring->set_scale(0.45f);
    Ring->set_visible(false);
    pop->add_child(Ring);
    Jug = AddSprite(pop, "Milk_Water_1.png", kJugAt);
    Jug->set_opacity(255);
    JugUse = AddSprite(pop, "Milk_Water_2.png", kJugAt, 5);
    JugUse->set_anchor({0.8f, 0.5f});
    PopupProbe = AddSprite(pop, "brush.png", ParkPos);
    PopupProbe->set_visible(false);
}

// Undoes what the last bottle left behind: contents, tags, opacities, and the tin, lid, spoon and
// jug that had slid to other places. A new piece of state in the popup needs its reset here too.
void Food_View::openMilkPopup() {
    Water->set_percent(0);
    BottlePowder->set_opacity(0);
    BottleMilk->set_opacity(0);
    SpoonPowder->set_position(kSpoonPowderAt);
    SpoonPowder->set_opacity(0);
    SpoonPowder->set_scale(1);
    SpoonPowder->set_tag(0);
    Ring->set_position(kRingAtTin);
    Lid->set_tag(0);
    Cap->set_opacity(255);
    Cap->set_position(kCapAt);
    Jug->set_position(kJugAt);
    Tin->set_position(kTinAt);
    Lid->set_position(Tin->position());
    Jug->set_opacity(255);
    Spoon->set_opacity(255);
    Spoon->set_position(kSpoonAt);
    // Taps are accepted only after 0.2 s, when the popup has finished sliding and growing.
    MilkOverlay->run(act::sequence({act::wait(0.2), opacityTo(kOpen)}));
    HintHandPulse(HintHand, {501, 588.5f}, 0.2);
    MilkPopup->run(act::together({act::scale_to(0.2, 1), act::move_to(0.2, kPopupOpen)}));
}

// Tags and opacities keep the steps in order: lid, spoon, jug, bottle. Each branch tests the mark
// left by an earlier step or by its own use, so a step already done is not repeated.
bool Food_View::milkTap(Vec2 p) {
    if (Lid->bounds().contains(p) && Lid->tag() != 1) {
        StopHintHand(HintHand);
        PlayEffect("button_release.mp3");
        BusyLock(Background, 0.3);
        Lid->set_tag(1);
        Spoon->run(act::sequence({act::wait(0.3), AttentionPulse()}));
        Lid->run(act::jump_to(0.3, {615.5f, 430.5f}, 40, 1));
        return true;
    }
    if (Spoon->bounds().contains(p) && Lid->tag() == 1 && Spoon->opacity() == 255) {
        PlayEffect("tap.mp3");
        Spoon->stop_all();
        Spoon->set_scale(1);
        Spoon->set_visible(false);
        SpoonUse->set_position(p);
        // Above the bottle's front at z 4 while it is carried; pour lowers it to 1.
        SpoonUse->set_z(6);
        SpoonUse->set_visible(true);
        DragNo = kSpoon;
        Ring->set_visible(true);
        return true;
    }
    // No earlier step is tested here. The jug stands aside at x 1191.5 until pour slides it in to
    // 491.5.
    if (Jug->bounds().contains(p) && Jug->opacity() == 255) {
        PlayEffect("tap.mp3");
        DragNo = kJug;
        Jug->set_visible(false);
        JugUse->set_position(p);
        JugUse->set_visible(true);
        Ring->set_visible(true);
        return true;
    }
    // The cap reaches 254 when the water is in and it has landed on the bottle. Waiting until it
    // is no longer busy keeps the shake from starting during that landing, and shake sets 255 so
    // that a second tap is refused.
    if (BottleFront->bounds().contains(p) && Cap->opacity() == kFilled && !Cap->is_busy()) {
        shake();
        return true;
    }
    return false;
}

void Food_View::moveSpoon(Vec2 p) {
    // The scoop's flick runs on the spoon; the finger takes it again once it is over.
    if (SpoonUse->is_busy()) return;
    // The moves arrive in the screen's coordinates and are used unconverted inside the popup. That
    // works because the open popup rests at (0, 0) with scale 1.
    PopupProbe->set_position(p + kSpoonProbe);
    SpoonUse->set_position(p);
    // The probe is 80 to the left of the finger, so the scoop happens with the finger near (571,
    // 630) while the ring is at the tin.
    if (distance(PopupProbe->position(), Ring->position()) >= kSpoonReach) return;
    if (SpoonPowder->tag() != 1)
        scoop();
    else
        pour();
}

void Food_View::scoop() {
    PlayEffect("Powder_Get.mp3");
    Ring->set_visible(false);
    // Moves the goal to the bottle, about 197 away. With a reach of 20, the point that scooped
    // cannot also pour.
    Ring->set_position(kRingAtBottle);
    Ring->set_visible(true);
    SpoonPowder->set_tag(1);
    SpoonUse->set_position(565, 685.5f);
    // Tips by 30 degrees at once and turns back over 0.1 s, so the spoon ends level. moveSpoon
    // ignores the finger for the 0.2 s this takes.
    SpoonUse->run(act::sequence({act::rotate_by(0, -30), act::wait(0.1), act::rotate_by(0.1, 30)}));
    SpoonPowder->run(act::sequence({act::wait(0.1), act::fade_to(0.1, 255)}));
}

void Food_View::pour() {
    // Marks the spoon as spent, so milkTap no longer offers it although it is shown again while
    // sliding out.
    Spoon->set_opacity(kUsed);
    Ring->set_visible(false);
    PopupProbe->set_position(-400, -500);
    SpoonPowder->set_tag(2);

    SpoonUse->set_position(383, 651);
    // The spoon moves by itself from here. If the drag stayed on, a lift would park the spoon in
    // the middle of its pour.
    DragNo = kNone;
    // Now below the bottle's front, so the powder seems to fall into the bottle and not over it.
    SpoonUse->set_z(1);
    // Takes 0.6 + 0.2 + 0.2 = 1 s and then hides. The resting spoon shows itself after the same
    // second and takes over at that spot.
    SpoonUse->run(act::sequence({act::skew_by(0, 20, 10), act::wait(0.6), act::skew_to(0.2, 0, 0),
                                 act::move_to(0.2, Spoon->position()), act::hide()}));
    BottlePowder->run(act::sequence({act::wait(0.6), act::fade_to(0.2, 160)}));
    PopupProbe->set_position(-200, -500);
    SpoonPowder->run(act::together({act::move_by(0.6, {20, -120}),
                                    act::sequence({act::wait(0.4), opacityTo(180), act::scale_to(0.2, 0),
                                                   opacityTo(0)})}));

    // The tin, its lid and the spoon slide out; the jug slides in, 700 to the left of its place.
    Tin->run(act::sequence({SoundAction::create("sand_pouring.mp3", 1), act::move_to(0.3, {1200, 558.5f})}));
    // Hops back onto the tin by 0.7 + 0.3 = 1 s, then slides out with the tin and the spoon. They
    // are gone at 1.3 s, when the jug has arrived and the lock set below ends.
    Lid->run(act::sequence({act::wait(0.7), act::jump_to(0.3, kTinAt, 40, 1), act::move_to(0.3, {1200, 430.5f})}));
    Spoon->run(act::sequence({act::wait(1), act::show(), act::move_to(0.3, {1200, 455})}));
    Jug->run(act::sequence({act::wait(1), act::show(), act::move_to(0.3, kJugIn)}));
    BusyLock(Background, 1.3);
}

void Food_View::moveJug(Vec2 p) {
    PopupProbe->set_position(p + kJugProbe);
    JugUse->set_position(p);
    if (distance(PopupProbe->position(), Ring->position()) > kJugReach) return;

    Jug->set_opacity(kUsed);
    Ring->set_visible(false);
    BusyLock(Background, 1.7);
    auto* flow = ParticleSystem::create("Jug_Flow.plist");
    flow->set_position(Ring->position() + Vec2{0, 20});
    MilkPopup->add_child(flow, 3);
    PopupProbe->set_position(-120, -400);
    JugUse->set_position(393.5f, 716.5f);
    JugUse->set_rotation(-70);

    Water->run(act::progress_from_to(1.3, 0, 100));
    flow->run(act::sequence({act::wait(1.3), act::hide()}));
    JugUse->run(act::sequence(
        {act::wait(1.3), act::rotate_to(0.1, 0), act::move_to(0.3, Jug->position()), act::hide()}));
    JugUse->run(SoundAction::create("juice_pauring.mp3", 1.3));
    Jug->run(act::sequence({act::wait(1.7), act::show()}));
    // The cap lands on the bottle at 1.9 s, filled (254) as it lands; the hand shows the shake from that moment.
    // Its click plays on the bottle, so that the sound does not keep the cap busy and the shake refused.
    Cap->run(act::sequence({act::wait(1.7),
                            act::together({act::jump_to(0.2, BottleBack->position(), 20, 1),
                                           act::sequence({act::wait(0.1), act::fade_to(0.1, kFilled)})}),
                            act::call([this] { HintHandPulse(HintHand, {306, 505}, 0); })}));
    BottleFront->run(act::sequence({act::wait(1.9), SoundAction::create("tap.mp3", 1.12)}));
    DragNo = kNone;
    StopHintHand(HintHand);
}

void Food_View::shake() {
    PlayEffect("tap.mp3");
    StopHintHand(HintHand);
    // Takes away the mark that milkTap looks for, so one filled bottle is shaken once.
    Cap->set_opacity(255);
    // The powder fades out while the milk fades in from the same moment, so the contents seem to
    // mix during the shake.
    BottlePowder->run(act::sequence({act::wait(0.4), act::fade_to(1, 0)}));
    BottleMilk->run(act::sequence({act::wait(0.4), act::fade_to(1.4, 255)}));
    // Makes a new set of actions on each call, with equal timing for front, back and cap so that
    // they move as one bottle. The turns of -10, 20 and -10 add up to 0, and the whole takes 2.4
    // s.
    auto shaking = [] {
        return std::vector<Action*>{act::jump_by(1, {0, 0}, 60, 2), act::rotate_by(0.1, -10), act::rotate_by(0.2, 20),
                                    act::rotate_by(0.1, -10), act::jump_by(1, {0, 0}, 60, 3)};
    };
    BottleFront->run(act::sequence(shaking()));
    BottleBack->run(act::sequence(shaking()));
    std::vector<Action*> cap = shaking();
    // Added to the cap alone, so SetMilkBottle runs once and not once for each of the three parts.
    cap.push_back(act::call([this] { SetMilkBottle(); }));
    Cap->run(act::sequence(cap));
    BottleBack->run(act::sequence({SoundAction::create("tap.mp3", 0.5), SoundAction::create("tap.mp3", 0.5),
                                   SoundAction::create("syrup_Flow.mp3", 0.4),
                                   act::repeat(2, SoundAction::create("tap.mp3", 0.5))}));
}

void Food_View::SetMilkBottle() {
    PlayEffect("2_menu_toggle_click.mp3");
    auto* burst = ParticleSystem::create("FullScreen_tool.plist");
    burst->set_position(BottleFront->position());
    burst->set_scale((FitScaleX() + FitScaleY()) / 2);
    MilkPopup->add_child(burst, 1000);
    MilkPopup->run(act::sequence(
        {act::wait(1), act::together({act::scale_to(0.3, 0), act::move_to(0.3, kPopupGone)})}));
    MilkBottle->set_picture("baby_Milk_bottle.png");
    // Appears on the table at 1.3 s, when the popup has gone after its wait of 1 s and slide of
    // 0.3 s. Being visible is what allows takeFood to pick it up.
    MilkBottle->run(act::sequence({act::wait(1.3), act::show(), opacityTo(254), act::place(kBottleOnTable)}));
    MilkOverlay->run(act::sequence({act::wait(1.3), opacityTo(kClosed)}));
}

// --- cake popup ------------------------------------------------------------------------------------------

void Food_View::buildCakePopup() {
    const Vec2 win = WinSize();
    Layer* pop = CakePopup;
    CakeBoard = AddSprite(pop, "Dec_popup.png", {win.x / 2, win.y / 2 + 50});
    PreviewPlate = AddSprite(pop, "Dec_Plate.png", {win.x / 2 + 100, win.y / 2});
    DoneButton = AddSprite(pop, "Done_btn.png", {682, 779.5f});
    DoneButton->set_visible(false);
    Decor.build(pop, {{120, 732}, 114, {225, 719}, 80,
                      {{{win.x / 2 + 125, win.y / 2 + 35}, {win.x / 2 + 113, win.y / 2 + 50},
                        {win.x / 2 + 120, win.y / 2 + 65}, {win.x / 2 + 140, win.y / 2 + 113}}}});
    // A tag of 0 means that nothing has been chosen in that category; kTaken means that something
    // has.
    for (Sprite* icon : Decor.Icons) icon->set_tag(0);
    CakeCategory = 1;
}

void Food_View::openCakePopup() {
    FadeDim(CakeDim, 255, 0);
    CakePopup->run(act::together({act::scale_to(0.2, 1), act::move_to(0.2, kPopupOpen)}));
    for (int c = 1; c <= kCakeLayers; ++c) {
        Decor.icon(c)->set_tag(0);
        Sprite* layer = Decor.layer(c);
        layer->set_visible(false);
        layer->set_picture(CakeDecor::layerPicture(c, 1));
    }
    // The old category is passed along with the new one, so CakeCategory may be overwritten only
    // after this call.
    Decor.open(CakeCategory, 1);
    CakeCategory = 1;
    DoneButton->set_visible(false);
    // The base is shown from the start, which is why the Done button does not wait for a choice in
    // category 1.
    Decor.layer(1)->set_visible(true);
    Thumbs[std::size_t(kCake - 1)]->set_visible(false);
}

void Food_View::cakeTap(Vec2 p) {
    if (const int c = Decor.iconAt(p, CakeCategory)) {
        Decor.open(CakeCategory, c);
        CakeCategory = c;
        PressBounce(Decor.icon(c), 0.8f, 0.1);
        BusyLock(Background, 0.2);
    }
    if (DoneButton->bounds().contains(p) && DoneButton->visible()) {
        cakeDone();
        return;
    }
    // Read after the icon test, so it already holds the new category if this tap has just switched
    // it.
    const int c = CakeCategory;
    if (const int k = Decor.choiceAt(c, p)) {
        Decor.icon(c)->set_tag(kTaken);
        // The category and choice are captured by value, so switching category before the callback
        // runs does not change which layer it fills.
        Decor.pick(c, k, [this, c, k] { SetCake(c, k); });
    }
}

void Food_View::cakeDone() {
    // Done acts once: while the popup closes it is no longer there to be pressed.
    if (CakePopup->is_busy()) return;
    PlayEffect("tap.mp3");
    DoneButton->stop_all();
    PressBounce(DoneButton, 0.8f, 0.15, false);
    CakePopup->run(act::sequence(
        {act::wait(0.3), act::together({act::scale_to(0.3, 0), act::move_to(0.3, kPopupGone)})}));
    SmallPlate->run(act::sequence({act::wait(0.6), act::show()}));
    PlateCake->set_position(kPlateCakeAt);
    PlateCake->set_scale(kPlateScale);
    PlateCake->set_visible(false);
    PlateCake->run(act::sequence({act::wait(0.6), act::show()}));
    FadeDim(CakeDim, 0, 0.2, 0.3);
}

void Food_View::SetCake(int c, int k) {
    if (c < 1 || c > kCakeLayers) return;
    const std::string picture = CakeDecor::layerPicture(c, k);
    Sprite* preview = Decor.layer(c);
    preview->set_picture(picture);
    preview->set_visible(true);
    // The cake on the table gets the same picture as the preview, so what the child decorated is
    // what the baby is given.
    plateCakeLayer(c)->set_picture(picture);
    CompleteBurst(CakePopup, preview->position(), 1000, (FitScaleX() + FitScaleY()) / 2, true, "complet.plist",
                  "object_tap_sparkle.mp3");
    // Asks for one choice in each of the categories 2, 3 and 4, in whatever order they were made.
    const bool ready = Decor.icon(2)->tag() == kTaken && Decor.icon(3)->tag() == kTaken && Decor.icon(4)->tag() == kTaken;
    // Later changes to a finished cake come here as well; testing the button keeps its pulse from
    // being started a second time.
    if (ready && !DoneButton->visible()) {
        DoneButton->set_visible(true);
        DoneButton->run(AttentionPulse());
    }
}
