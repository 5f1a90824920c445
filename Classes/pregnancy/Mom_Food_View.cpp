/*
 * Runs a feeding scene as a chain of steps for two mothers: fill and run a mixer, drink, listen to
 * music, place and colour stickers, then eat fruit. Many steps unlock the next by setting a
 * sprite's opacity to 255, often after a delay matched to the running animation. onTouchBegan
 * stores what was picked up in DragNo, onTouchMoved moves it and fires the drop as soon as it
 * reaches its target, and onTouchEnded sends home what is still held or handles a button tap. The
 * settings panel opens once both mothers have eaten.
 */
#include "pregnancy/Mom_Food_View.h"

#include <cstdio>
#include <string>
#include <vector>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "shell/Idles.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "action/actions.h"
#include "audio/audio.h"
#include "shell/mHelper.h"
#include "particle/particle_system.h"
#include "render/frame_animation.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
// Opacity doubles as the on/off flag of whatever can be touched: 255 accepts a touch, 254 looks
// the same but does not. Fading one of these sprites for looks would therefore also switch it off.
constexpr uint8_t kReady = 255;
constexpr uint8_t kUsed = 254;
constexpr int kDone = 5;  // tag: cap on the jar, mixer running, mother has drunk, slice in hand
constexpr Rgb kGrey{166, 166, 166};

constexpr Vec2 kBowlHome{715, 121};
constexpr Vec2 kBowlDrop{641, 333.5f};
constexpr Vec2 kCapHome{394, 80.5f};
constexpr Vec2 kLeftGlassHome{290, 115};
constexpr Vec2 kRightGlassHome{378.5f, 151};
constexpr Vec2 kRingAtJar{527, 311.5f};
constexpr Vec2 kHeadMom2{301.5f, 336.5f};
constexpr Vec2 kHeadMom1{672, 321};
constexpr Vec2 kStickerMom2{305, 312.5f};
constexpr Vec2 kStickerMom1{694, 306.5f};
constexpr Vec2 kColorBurstMom1{714, 306.5f};
constexpr Vec2 kHintAfterMusic{713, 310.5f};
constexpr Vec2 kSliceAway{-400, -400};

constexpr Vec2 kBerryPos[Mom_Food_View::kBowlBerries] = {{40, 60}, {70, 60}, {100, 60}, {130, 60},
                                                         {45, 60}, {80, 60}, {120, 70}};
constexpr float kBerryTurn[Mom_Food_View::kBowlBerries] = {0, 0, 0, 0, 60, 50, 0};

Vec2 centre(Node* n) {
    const Size s = n->content_size();
    return {s.w / 2, s.h / 2};
}

// Looks at bounds only, so a hidden sprite can still be hit; callers add a test of visible() or
// ready() where that matters. A sprite at scale 0 has bounds shrunk to a point, which keeps taps
// off buttons not yet shown.
bool hits(Node* n, Vec2 p) { return n && n->bounds().contains(p); }
bool ready(Node* n) { return n && n->opacity() == kReady; }
bool overlap(Node* a, Node* b) { return a && b && a->bounds().intersects(b->bounds()); }

// A sound played as a timed action; a plain delay if it cannot be made.
Action* sound(const char* file, double seconds) {
    if (SoundAction* s = SoundAction::create(file, seconds)) return s;
    return act::wait(seconds);
}

// A fade of no duration, so that the ready flag can be set as a step in a timed sequence.
Action* turnReady() { return act::fade_to(0, kReady); }
}  // namespace

Scene* Mom_Food_View::createScene() { return sceneWith<Mom_Food_View>(); }

// The parts are children of Back, so moving Back carries the whole glass. Back starts as used and
// turns ready only when the pouring is over.
Mom_Food_View::Glass Mom_Food_View::makeGlass(Vec2 at) {
    Glass g;
    g.Back = AddSprite(this, "Juice_Glass_Back.png", at);
    g.Back->set_opacity(kUsed);
    const Vec2 c = centre(g.Back);
    g.Straw = AddSprite(g.Back, "Juice_Glass_Straw.png", c + Vec2{-30, 15});
    g.Stream = AddSprite(g.Back, "Juice1_Flow_1.png", {c.x, c.y + 42});
    g.Stream->set_scale(1, 0.7f);
    g.Stream->set_visible(false);
    g.Juice = ProgressBar::create("Juice_Glass_Juice.png");
    // Origin at the bottom middle and growth along y alone make the juice rise from the bottom as
    // the percentage goes up.
    g.Juice->set_fill_origin({0.5f, 0});
    g.Juice->set_fill_axes({0, 1});
    g.Juice->set_percent(0);
    g.Juice->set_position(c);
    g.Back->add_child(g.Juice);
    g.Front = AddSprite(g.Back, "Juice_Glass_Front.png", c);
    g.Shadow = AddSprite(g.Back, "Juice_Glass_Shadow.png", c);
    return g;
}

bool Mom_Food_View::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    StikerColors = {Rgb{213, 4, 1},  Rgb{54, 171, 51}, Rgb{4, 128, 212},
                    Rgb{255, 91, 1}, Rgb{169, 7, 208}, Rgb{210, 149, 2}};

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Background = AddSprite(this, "Mom_Food_bg.png", {win.x / 2, win.y / 2});
    Background->set_scale(sx, sy);

    Mummy1 = mHelper::createAnimation("Mom_Green.json", "Mom_Green.atlas", 1);
    Mummy1->set_position(790, 118);
    add_child(Mummy1);
    Mummy2 = mHelper::createAnimation("Mom_Blue.json", "Mom_Blue.atlas", 1);
    Mummy2->set_position(215, 100);
    add_child(Mummy2);
    for (SkeletonNode* m : {Mummy1, Mummy2}) {
        // These two slots are the worn headphones: landHeadPhones shows them and MusicDone hides
        // them again.
        mHelper::hideSlot(m, "Front");
        mHelper::hideSlot(m, "Back");
    }
    // Each sticker design has two slots per mother, a plain one and a "_Copy" that SetStiker
    // tints. All start hidden.
    for (int d = 1; d <= kStickerCount; ++d) {
        mHelper::hideSlot(Mummy1, NumberedName("Sticker_1_%d", d).c_str());
        mHelper::hideSlot(Mummy1, NumberedName("Sticker_1_%d_Copy", d).c_str());
        mHelper::hideSlot(Mummy2, NumberedName("Sticker_2_%d", d).c_str());
        mHelper::hideSlot(Mummy2, NumberedName("Sticker_2_%d_Copy", d).c_str());
    }

    SidePanel = AddSprite(this, "Food_Side_Panel.png", {1465, win.y / 2 + 40});
    SidePanel->set_scale(sx, sy);
    // The thumbs run down a column from y 600, each one's height plus 20 below the last; a thumb
    // 80 high puts the next at 500. The last one drops a further 23.
    float y = 600;
    for (int k = 1; k <= kFruitCount; ++k) {
        if (k == kFruitCount) y -= 23;
        Sprite* t = AddSprite(this, NumberedName("Baby_Fruit_Thumb%d.png", k), {965, y}, 5);
        // At scale 0 the thumbs can be neither seen nor tapped until tapBasket pops them in. The
        // loop in onTouchEnded has no other guard for them.
        t->set_scale(0);
        FruitThumbs[k - 1] = t;
        y -= t->content_size().h + 20;
    }

    Idle_Mummy1();
    Idle_Mummy2();

    Basket = AddSprite(this, "Mom_fruit_Back.png", {win.x / 2 - 20, 370});
    Basket->set_opacity(kUsed);
    AddSprite(Basket, "Mom_Fruits.png", centre(Basket) + Vec2{0, 20});
    AddSprite(Basket, "Mom_fruit_Front.png", centre(Basket));

    Plate = AddSprite(this, "Dec_Plate.png", {win.x / 2 - 20, 350});
    Plate->set_scale(0.5f);
    Plate->set_visible(false);

    Table = AddSprite(this, "Mom_Food_table.png", {win.x / 2, 90});

    HeadPhoneThumb = AddSprite(this, "Head_Phone_thumb.png", {115, 150});
    HeadPhoneThumb->set_opacity(kUsed);

    RightGlass = makeGlass(kRightGlassHome);
    LeftGlass = makeGlass(kLeftGlassHome);

    Jar = AddSprite(this, "Baby_Jar_Back.png", {win.x / 2 + 35, win.y / 2 - 140});
    const Vec2 jc = centre(Jar);
    JarStrawberry = AddSprite(Jar, "Baby_Jar_Strawberry.png", jc);
    JarStrawberry->set_opacity(0);
    Sparkle = ParticleSystem::create("Juice_effect.plist");
    Sparkle->set_position(jc.x - 15, jc.y);
    Sparkle->set_visible(false);
    Jar->add_child(Sparkle);
    JarJuice = AddSprite(Jar, "Baby_Jar_Juice.png", jc);
    JarJuice->set_opacity(0);

    Ring = ParticleSystem::create("Ring_Hint.plist");
    Ring->set_scale(0.45f);
    Ring->set_position_type(PositionType::grouped);
    // The ring marks the drop target and is also what the overlap tests measure against, so moving
    // it moves the target. It stays at the jar until the headphones are picked up.
    Ring->set_position(kRingAtJar);
    Ring->set_visible(false);
    add_child(Ring, 2);

    AddSprite(Jar, "Baby_Jar_Up.png", jc);

    Mixer = AddSprite(this, "MomFood_Mixer.png", {win.x / 2 + 20, win.y / 2 - 255});
    MixerButton = AddSprite(this, "Baby_Mix_Off.png", {win.x / 2 + 22, win.y / 2 - 265});
    MixerButton->set_opacity(kUsed);

    Cap = AddSprite(this, "MomFood_Cap.png", kCapHome);
    Cap->set_opacity(kUsed);

    Bowl = AddSprite(this, "Strawberry_Bawol.png", kBowlHome);
    for (int i = 0; i < kBowlBerries; ++i) {
        Sprite* b = AddSprite(Bowl, "Bawol_Strawberry.png", kBerryPos[i]);
        b->set_rotation(kBerryTurn[i]);
        BowlBerries[i] = b;
    }
    AddSprite(Bowl, "Strawberry_FrontBawol.png", centre(Bowl));
    BowlShadow = AddSprite(Bowl, "Strawberry_Shadow.png", {centre(Bowl).x, 0}, -1);

    StickerBook = AddSprite(this, "Mom_Sticker_book.png", {895, 121});
    StickerBook->set_opacity(kUsed);

    // Mouth1, Mouth2 and Probe are never shown; their bounds are the hit areas. Probe follows the
    // finger and is tested against the two mouths, whose tag and opacity record whether a mother
    // has drunk and eaten.
    Mouth1 = AddSprite(this, "brush.png", {774, 575});
    Mouth1->set_visible(false);
    Probe = AddSprite(this, "brush.png", {774, 570});
    Probe->set_visible(false);
    Mouth2 = AddSprite(this, "brush.png", {226, 565});
    Mouth2->set_visible(false);

    Hand = AddSprite(this, "Inidication_Hnd.png", {226, 565}, 15);
    Hand->set_visible(false);

    Popup = AddSprite(this, "Stikr_Popup.png", {win.x / 2, win.y / 2 + 90});
    Popup->set_scale(0);
    DoneButton = AddSprite(this, "Done_btn.png", {973.5f, 578.5f});
    DoneButton->set_scale(0);

    float x = 150;
    for (int k = 1; k <= kStickerCount; ++k) {
        Sprite* b = AddSprite(this, "Stikr_Button.png", {x, 475});
        b->set_scale(0);
        StickerButtons[k - 1] = b;
        // The picture is a child of its button, so it grows, shrinks and bounces with it.
        StickerPictures[k - 1] = AddSprite(b, NumberedName("Mom2_Stikr_%d.png", k), centre(b));
        x += b->content_size().w + 10;
    }
    x = 130;
    for (int k = 1; k <= kColorCount; ++k) {
        Sprite* b = AddSprite(this, NumberedName("MomStiker_color_%d.png", k), {x, 475});
        b->set_scale(0);
        ColorButtons[k - 1] = b;
        x += b->content_size().w + 48;
    }

    HeadPhones = AddSprite(this, "Head_PhoneUse.png", ParkPos, 5);

    mHelper::Hide_Banner();

    HintHand(Hand, Bowl->position() + Vec2{0, -40}, Ring->position() + Vec2{30, -40}, 0.6);

    registerListeners();
    // A cancelled touch puts the held item back without running any of the button or tap checks
    // that a normal release makes.
    touchListener->on_cancelled = [this](Touch*) { putBack(); };
    return true;
}

void Mom_Food_View::Idle_Mummy1() { IdleQueue(Mummy1, "Idle", "Idle_EB", 200); }
void Mom_Food_View::Idle_Mummy2() { IdleQueue(Mummy2, "Idle", "Idle_EB", 200); }

// --- hint hand ----------------------------------------------------------------

void Mom_Food_View::stopHint() {
    StopHintHand(Hand);
    // A pulse changes the hand's scale and may be stopped halfway, so the next hint must start
    // from full size.
    Hand->set_scale(1);
}

void Mom_Food_View::hintPulse(Vec2 at) { HintHand(Hand, {HintJump(at), HintShow(), HintPulse(1, 0.9f)}); }

void Mom_Food_View::hintTwoLegs(Vec2 from1, Vec2 to1, double t1, Vec2 from2, Vec2 to2, double t2) {
    HintHand(Hand, {HintJump(from1), HintShow(), HintWait(0.1), HintMove(to1, t1), HintWait(0.1), HintHide(),
                    HintJump(from2), HintShow(), HintWait(0.1), HintMove(to2, t2), HintWait(0.1), HintHide()});
}

// Delayed hints wait on the hand itself, so a hint stopped before it starts never appears.
void Mom_Food_View::hintLater(double delay, std::function<void()> start) {
    Hand->run(act::sequence({act::wait(delay), act::call(std::move(start))}));
}

// --- touches --------------------------------------------------------------------

bool Mom_Food_View::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // tapDone keeps Background busy while the sticker and colour rows change places; touches that
    // begin in that time are refused.
    if (Background->is_busy()) return false;

    // All three slices are made together in tapFruit, so when the two on the plate exist HandSlice
    // does too and can be used unchecked. Slices are tested ahead of the other items.
    if (PlateSlice1 && PlateSlice2) {
        Sprite* slice = nullptr;
        if (hits(PlateSlice1, p) && PlateSlice1->visible())
            slice = PlateSlice1;
        else if (hits(PlateSlice2, p) && PlateSlice2->visible())
            slice = PlateSlice2;
        if (slice) {
            stopHint();
            PlayEffect("tap.mp3");
            slice->set_visible(false);
            // Marks which plate slice is in the hand: putBack shows the marked one again, and bite
            // parks it for good.
            slice->set_tag(kDone);
            HandSlice->set_position(p);
            HandSlice->set_scale(1);
            HandSlice->set_z(5);
            DragNo = 6;
            return true;
        }
    }

    // One else-if chain, so a touch picks up a single item even where bounds overlap. The ready
    // flags keep later items out of reach until their step comes.
    if (hits(Bowl, p) && ready(Bowl)) {
        PlayEffect("tap.mp3");
        stopHint();
        Bowl->set_z(5);
        Ring->set_visible(true);
        BowlShadow->set_visible(false);
        DragNo = 1;
    } else if (hits(Cap, p) && ready(Cap)) {
        PlayEffect("tap.mp3");
        stopHint();
        Cap->set_z(5);
        Ring->set_visible(true);
        DragNo = 2;
    } else if (hits(LeftGlass.Back, p) && ready(LeftGlass.Back)) {
        PlayEffect("tap.mp3");
        stopHint();
        LeftGlass.Back->set_z(8);
        LeftGlass.Shadow->set_visible(false);
        DragNo = 3;
    } else if (hits(RightGlass.Back, p) && ready(RightGlass.Back)) {
        PlayEffect("tap.mp3");
        stopHint();
        RightGlass.Back->set_z(8);
        RightGlass.Shadow->set_visible(false);
        DragNo = 4;
    } else if (hits(HeadPhoneThumb, p) && ready(HeadPhoneThumb)) {
        PlayEffect("tap.mp3");
        stopHint();
        // Tag 1 on Mummy2 means she has had her music, so the target moves to the other mother's
        // head.
        Ring->set_position(Mummy2->tag() == 1 ? kHeadMom1 : kHeadMom2);
        Ring->set_visible(true);
        HeadPhones->set_z(10);
        HeadPhones->set_position(p);
        HeadPhoneThumb->set_visible(false);
        DragNo = 5;
    }
    return true;
}

void Mom_Food_View::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // DragNo values: 1 bowl, 2 cap, 3 left glass, 4 right glass, 5 headphones, 6 fruit slice. The
    // drop handlers set it to 0 while the finger is still down, so the remaining moves of that
    // touch reach default and do nothing.
    switch (DragNo) {
        case 1:
            Bowl->set_position(p);
            if (overlap(Bowl, Ring)) dropBowl();
            break;
        case 2:
            Cap->set_position(p);
            if (overlap(Cap, Ring)) dropCap();
            break;
        case 3:
        case 4: {
            const bool left = DragNo == 3;
            // For a glass, the probe sits up and to the left of the finger. A touch at (266, 505)
            // puts it at (226, 565), the centre of Mouth2.
            Probe->set_position(p + Vec2{-40, 60});
            (left ? LeftGlass : RightGlass).Back->set_position(p);
            // The kDone test lets each mother drink once; a second glass held to the same mouth is
            // ignored and can go on to the other.
            if (overlap(Probe, Mouth2) && Mouth2->tag() != kDone)
                drink(2, left);
            else if (overlap(Probe, Mouth1) && Mouth1->tag() != kDone)
                drink(1, left);
            break;
        }
        case 5:
            Probe->set_position(p);
            HeadPhones->set_position(p);
            // Bounds that merely touch are not enough here: the centres must come within 30 of
            // each other.
            if (overlap(HeadPhones, Ring) && distance(HeadPhones->position(), Ring->position()) < 30) landHeadPhones();
            break;
        case 6:
            Probe->set_position(p);
            if (HandSlice) HandSlice->set_position(p);
            // Unlike drinking, eating has no done test, so a mother can be fed any number of
            // slices.
            if (overlap(Probe, Mouth2))
                bite(2);
            else if (overlap(Probe, Mouth1))
                bite(1);
            break;
        default:
            break;
    }
}

void Mom_Food_View::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    logTouchPoint();
    // Only items still held get here with 1 to 5, since a drop that reached its target has already
    // cleared DragNo.
    if (DragNo >= 1 && DragNo <= 5) {
        putBack();
    } else if (hits(MixerButton, p) && ready(MixerButton)) {
        tapMixer();
    } else if (hits(DoneButton, p) && ready(DoneButton)) {
        tapDone();
    } else if (hits(Basket, p) && ready(Basket)) {
        tapBasket();
    } else if (hits(StickerBook, p) && ready(StickerBook)) {
        tapBook();
    } else if (DragNo == 6) {
        putBack();
    }

    // These loops run after every release, whichever branch was taken above. Buttons that are not
    // on offer are at scale 0, and that alone keeps them from answering.
    for (int k = 1; k <= kFruitCount; ++k)
        if (hits(FruitThumbs[k - 1], p)) tapFruit(k);
    for (int k = 1; k <= kColorCount; ++k)
        if (hits(ColorButtons[k - 1], p)) tapColor(k);
    for (int k = 1; k <= kStickerCount; ++k)
        if (hits(StickerButtons[k - 1], p)) tapSticker(k);
}

// Undoes what onTouchBegan did for the held item. With nothing held it returns at once, so it can
// be called for any cancelled touch.
void Mom_Food_View::putBack() {
    switch (DragNo) {
        case 1:
            Ring->set_visible(false);
            Bowl->set_position(kBowlHome);
            BowlShadow->set_visible(true);
            break;
        case 2:
            Ring->set_visible(false);
            Cap->set_position(kCapHome);
            break;
        case 3:
            LeftGlass.Shadow->set_visible(true);
            LeftGlass.Back->set_position(kLeftGlassHome);
            LeftGlass.Back->set_z(2);
            break;
        case 4:
            RightGlass.Back->set_z(2);
            RightGlass.Shadow->set_visible(true);
            RightGlass.Back->set_position(kRightGlassHome);
            break;
        case 5:
            HeadPhones->set_position(ParkPos);
            HeadPhoneThumb->set_visible(true);
            Ring->set_visible(false);
            break;
        case 6:
            if (HandSlice) HandSlice->set_position(ParkPos);
            // Only the plate slices are checked for kDone. HandSlice's tag is the fruit number,
            // which may also be 5.
            for (Sprite* s : {PlateSlice1, PlateSlice2})
                if (s && s->tag() == kDone) {
                    s->set_tag(0);
                    s->set_visible(true);
                }
            break;
        default:
            return;
    }
    DragNo = 0;
}

void Mom_Food_View::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}

// --- juice ------------------------------------------------------------------------

void Mom_Food_View::dropBowl() {
    PlayEffect("Strobary_fall.mp3");
    Ring->set_visible(false);
    Bowl->set_z(0);
    // The bowl is used once: its berries are hidden below and not brought back, and it does not
    // turn ready again.
    Bowl->set_opacity(kUsed);
    DragNo = 0;
    Bowl->set_position(kBowlDrop);
    // Tipping, holding and righting take 0.2 + 0.25 + 0.2 = 0.65 s, after which the bowl is placed
    // at home. The shadow, the cap's ready flag and the next hint all wait the same 0.65 s, so
    // change them together.
    Bowl->run(
        act::sequence({act::rotate_to(0.2, -30), act::wait(0.25), act::rotate_to(0.2, 0), act::place(kBowlHome)}));
    // The berries leave the bowl in 0.1 + 0.15 = 0.25 s, while the strawberries in the jar fade in
    // over the same 0.25 s.
    for (Sprite* b : BowlBerries)
        b->run(act::sequence({act::move_by(0.1, {-80, 0}), act::move_by(0.15, {-52, -40}), act::hide()}));
    JarStrawberry->run(act::fade_to(0.25, 255));
    BowlShadow->run(act::sequence({act::wait(0.65), act::show()}));
    Cap->run(act::sequence({act::wait(0.65), turnReady()}));
    hintLater(0.65, [this] { HintHand(Hand, Cap->position() + Vec2{20, -40}, Ring->position() + Vec2{30, -40}, 0.6); });
}

void Mom_Food_View::dropCap() {
    PlayEffect("Put_Part.mp3");
    // The mixer can be tapped as soon as the cap is dropped, without waiting for the cap's 0.1 s
    // jump.
    MixerButton->set_opacity(kReady);
    Ring->set_visible(false);
    Cap->set_opacity(kUsed);
    Cap->set_tag(kDone);
    const Vec2 win = WinSize();
    Cap->run(act::jump_to(0.1, {win.x / 2 + 22, win.y / 2 - 85}, 30, 1));
    DragNo = 0;
    hintPulse({561.5f, 83});
}

void Mom_Food_View::tapMixer() {
    stopHint();
    // The tag tells the two taps apart: kDone means running, so the first tap starts the mixer and
    // the next one stops it and pours.
    if (MixerButton->tag() != kDone) {
        PlayEffect("tap.mp3");
        audio().play_effect("mixer.mp3", true);
        MixerButton->set_picture("Baby_Mix_On.png");
        MixerButton->set_opacity(kUsed);
        MixerButton->set_tag(kDone);
        // The button stays locked for 2.5 s, so the mixer cannot be stopped before the juice is
        // ready: the cross-fade from strawberries to juice ends at 0.8 + 1.5 = 2.3 s.
        MixerButton->run(act::sequence({act::wait(2.5), turnReady()}));
        Sparkle->run(act::sequence({act::show(), act::wait(1.5), act::fade_to(1, 0), act::hide()}));
        JarJuice->run(act::sequence({act::wait(0.8), act::fade_to(1.5, 255)}));
        JarStrawberry->run(act::sequence({act::wait(0.8), act::fade_to(1.5, 0)}));
        // The position is read when the hint starts, so the hand pulses where the last hint left
        // it.
        hintLater(2.3, [this] { hintPulse(Hand->position()); });
        return;
    }

    // Switched off: the jar pours into the left glass, then the right one.
    audio().stop_all_effects();
    // Played after all effects are stopped; the other way round, the tap would be cut off along
    // with the mixer.
    PlayEffect("tap.mp3");
    MixerButton->set_picture("Baby_Mix_Off.png");
    // No step turns the button ready after this, so the mixer runs and pours once.
    MixerButton->set_opacity(kUsed);
    MixerButton->set_tag(0);
    Cap->run(act::jump_to(0.2, kCapHome, 30, 1));

    const Vec2 win = WinSize();
    // The jar is fully tilted from 0.6 s to 4.0 s at the left glass and from 4.6 s to 8.0 s at the
    // right one. The streams, glass fills and jar juice below are timed to these moments, so a
    // change to one step means changing them all.
    Jar->run(
        act::sequence({act::wait(0.2), act::move_to(0.2, {354, 293}), act::rotate_to(0.2, -80), act::wait(3.4),
                       act::rotate_to(0.2, 0), act::move_to(0.2, {441.5f, 330}), act::rotate_to(0.2, -80),
                       act::wait(3.4), act::rotate_to(0.2, 0), act::move_to(0.2, {win.x / 2 + 35, win.y / 2 - 140})}));
    JarJuice->run(act::sequence({act::wait(0.7), act::fade_to(3.6, 170), act::wait(0.5), act::fade_to(3.6, 30)}));

    // Three pictures at 0.2 s each, six times over, last 3.6 s, the same as a glass takes to fill.
    FrameAnimation* flow =
        FrameAnimation::create({"Juice1_Flow_1.png", "Juice1_Flow_2.png", "Juice1_Flow_3.png"}, 0.2, 6);
    const Glass* glasses[2] = {&LeftGlass, &RightGlass};
    for (int i = 0; i < 2; ++i) {
        // Gives 0.6 s for the left glass and 4.6 s for the right, the moments at which the jar
        // reaches its tilt.
        const double start = 0.6 + 4.0 * i;
        const Glass& g = *glasses[i];
        g.Stream->run(act::sequence({act::wait(start), act::show(), act::animate(flow), act::hide()}));
        g.Stream->run(act::sequence({act::wait(start), sound("juice_pauring.mp3", 2), sound("juice_pauring.mp3", 1)}));
        g.Juice->run(act::sequence({act::wait(start + 0.1), act::progress_to(3.6, 100)}));
    }
    // The right glass starts to fill at 4.7 s and is full 3.6 s later, at 8.3 s. Both glasses turn
    // ready then, so neither can be taken during the pouring.
    for (Sprite* g : {LeftGlass.Back, RightGlass.Back}) g->run(act::sequence({act::wait(8.3), turnReady()}));
    hintLater(8.3, [this] {
        hintTwoLegs(LeftGlass.Back->position() + Vec2{20, -30}, Mouth2->position() + Vec2{25, -35}, 0.65,
                    RightGlass.Back->position() + Vec2{20, -30}, Mouth1->position() + Vec2{25, -45}, 0.8);
    });
}

// Either glass may go to either mother. Marking both the mouth and the glass as used leaves
// exactly one pairing for the second drink.
void Mom_Food_View::drink(int mother, bool leftGlass) {
    Sprite* mouth = mother == 1 ? Mouth1 : Mouth2;
    SkeletonNode* mom = mother == 1 ? Mummy1 : Mummy2;
    const Glass& g = leftGlass ? LeftGlass : RightGlass;
    const Glass& other = leftGlass ? RightGlass : LeftGlass;

    mouth->set_tag(kDone);
    g.Back->set_opacity(kUsed);
    if (mother == 1)
        g.Back->set_position(813, 510);
    else
        g.Back->set_position(leftGlass ? Vec2{273.5f, 507.5f} : Vec2{273.5f, 510.5f});
    DragNo = 0;

    mom->clear_tracks();
    mom->queue_clip(0, "Drink", false);
    mom->queue_clip(0, "Drink", false);

    g.Juice->run(act::progress_to(3.34, 0));
    g.Back->run(act::sequence({sound("drink_juird.mp3", 1), sound("drink_juird.mp3", 1), sound("drink_juird.mp3", 1)}));
    // The glass stays at the mouth for the 3.34 s in which the juice runs down, then goes back to
    // its own place in 0.2 s.
    g.Back->run(act::sequence({act::wait(3.34), act::move_to(0.2, leftGlass ? kLeftGlassHome : kRightGlassHome)}));

    // True only at the second drink, as both glasses turn ready together. The headphones unlock
    // after 3.34 + 0.2 = 3.54 s, when this glass is home again.
    if (other.Back->opacity() == kUsed) {
        HeadPhoneThumb->run(act::sequence({act::wait(3.54), turnReady()}));
        hintLater(3.54, [this] { HintHand(Hand, HeadPhoneThumb->position() + Vec2{0, -40}, {315, 270}, 0.6); });
    }
}

// --- headphones -----------------------------------------------------------------------

void Mom_Food_View::landHeadPhones() {
    // Mummy2 always goes first; her tag, set here, sends the next pair to Mummy1. The thumb stays
    // ready after this first round so that it can be picked up again.
    if (Mummy2->tag() != 1) {
        Mummy2->set_tag(1);
        mHelper::showSlot(Mummy2, "Front");
        mHelper::showSlot(Mummy2, "Back");
        Mummy2->clear_tracks();
        Mummy2->set_clip(0, "Music", true);
        // The 3.33 s must match the length given to the sound, since MusicDone takes the
        // headphones off and returns her to idle.
        after("MusicDone:2", 3.33, [this] { MusicDone(2); });
        Mummy2->run(sound("Mom2_Music.mp3", 3.33));
        hintLater(0.1, [this] { HintHand(Hand, HeadPhoneThumb->position() + Vec2{0, -40}, kHintAfterMusic, 1); });
    } else {
        mHelper::showSlot(Mummy1, "Front");
        mHelper::showSlot(Mummy1, "Back");
        // An opacity of 180 dims the thumb and also fails ready(), so the headphones cannot be
        // taken a third time.
        HeadPhoneThumb->set_opacity(180);
        HeadPhoneThumb->set_color(kGrey);
        // The sound is played twice to fill the time: 2.56 + 0.77 = 3.33 s.
        Mummy1->run(act::sequence({sound("Mom1_Music.mp3", 2.56), sound("Mom1_Music.mp3", 0.77)}));
        Mummy1->clear_tracks();
        Mummy1->set_clip(0, "Music", true);
        after("MusicDone:1", 3.33, [this] { MusicDone(1); });
        StickerBook->run(act::sequence({act::wait(2), turnReady()}));
        hintLater(2, [this] { hintPulse(StickerBook->position() + Vec2{0, -20}); });
    }
    HeadPhones->set_position(ParkPos);
    HeadPhoneThumb->set_visible(true);
    Ring->set_visible(false);
    DragNo = 0;
}

void Mom_Food_View::MusicDone(int mother) {
    // Any other number is ignored, so no slot is hidden and no idle clip queued.
    if (mother != 1 && mother != 2) return;
    SkeletonNode* mom = mother == 2 ? Mummy2 : Mummy1;
    mHelper::hideSlot(mom, "Front");
    mHelper::hideSlot(mom, "Back");
    mother == 2 ? Idle_Mummy2() : Idle_Mummy1();
}

// --- stickers -----------------------------------------------------------------------------

void Mom_Food_View::tapBook() {
    PlayEffect("tap.mp3");
    stopHint();
    // The book opens once; nothing turns it ready again.
    StickerBook->set_opacity(kUsed);
    PressBounce(StickerBook, 0.8f, 0.2, false);
    PopIn(Popup, 0, 0.15);
    for (Sprite* b : StickerButtons) PopIn(b, 0, 0.15);
}

// The phase is handed over as it was at the tap. The star flies for 0.3 s, and a tap on the done
// button in that time may advance StikerPhase; the sticker or colour must still go to the mother
// it was chosen for.
void Mom_Food_View::starTrail(Vec2 from, Vec2 to, int phase) {
    auto* trail = ParticleSystem::create("star_tails.plist");
    trail->set_position(from);
    add_child(trail, 10);
    // The trail is spent once it has arrived; it leaves the scene rather than simulate on hidden.
    trail->run(act::sequence(
        {act::move_to(0.3, to), act::hide(), act::call([this, phase] { SetStiker(phase); }), act::remove_self()}));
}

void Mom_Food_View::tapSticker(int k) {
    PlayEffect("tap.mp3");
    // The done button appears only after a choice, so a phase cannot be passed without picking
    // something.
    DoneButton->set_scale(1);
    // Stickers are on offer in phases 0 and 2; phase 2 belongs to Mummy1, phase 0 to Mummy2.
    const bool mom1 = StikerPhase == 2;
    int& number = mom1 ? StikerNo1 : StikerNo2;
    // The old sticker goes at once and the new one comes when the star lands. Changing from 3 to 5
    // hides slot 3 now and shows slot 5 after 0.3 s. A number of 0 means none chosen yet.
    if (number >= 1)
        mHelper::hideSlot(mom1 ? Mummy1 : Mummy2, NumberedName(mom1 ? "Sticker_1_%d" : "Sticker_2_%d", number).c_str());
    PressBounce(StickerButtons[k - 1], 0.95f, 0.1, false);
    number = k;
    starTrail(StickerButtons[k - 1]->position(), mom1 ? kStickerMom1 : kStickerMom2, StikerPhase);
}

void Mom_Food_View::tapColor(int k) {
    PlayEffect("tap.mp3");
    DoneButton->set_scale(1);
    PressBounce(ColorButtons[k - 1], 0.95f, 0.1, false);
    // One field serves both mothers; it is set before the star leaves, so SetStiker finds the new
    // colour when it lands.
    ColorNo = k;
    starTrail(ColorButtons[k - 1]->position(), StikerPhase == 1 ? kStickerMom2 : kStickerMom1, StikerPhase);
}

// Runs when a star lands. Even phases show the plain sticker just chosen, odd phases swap it for
// the tinted copy: 0 and 1 for Mummy2, 2 and 3 for Mummy1.
void Mom_Food_View::SetStiker(int phase) {
    PlayEffect("done.mp3");
    auto tintCopy = [this](SkeletonNode* mom, const char* plain, const char* copy, int number) {
        // With no sticker chosen there is no slot to tint, so out-of-range numbers stop here.
        if (number < 1 || number > kStickerCount) return;
        mHelper::hideSlot(mom, NumberedName(plain, number).c_str());
        const std::string slot = NumberedName(copy, number);
        mHelper::showSlot(mom, slot.c_str());
        if (ColorNo > 0 && ColorNo <= kColorCount) {
            // ColorNo counts from 1, and SetColor is given channels from 0 to 1: colour 1, {213,
            // 4, 1}, becomes about 0.84, 0.016 and 0.004.
            const Rgb c = StikerColors[ColorNo - 1];
            mHelper::SetColor(mom, slot.c_str(), c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
        }
    };
    switch (phase) {
        case 0:
            CompleteBurst(this, kStickerMom2, 5, 1, false);
            if (StikerNo2 >= 1) mHelper::showSlot(Mummy2, NumberedName("Sticker_2_%d", StikerNo2).c_str());
            break;
        case 1:
            CompleteBurst(this, kStickerMom2, 5, 1, false);
            tintCopy(Mummy2, "Sticker_2_%d", "Sticker_2_%d_Copy", StikerNo2);
            break;
        case 2:
            CompleteBurst(this, kStickerMom1, 5, 1, false);
            if (StikerNo1 >= 1) mHelper::showSlot(Mummy1, NumberedName("Sticker_1_%d", StikerNo1).c_str());
            break;
        case 3:
            CompleteBurst(this, kColorBurstMom1, 5, 1, false);
            tintCopy(Mummy1, "Sticker_1_%d", "Sticker_1_%d_Copy", StikerNo1);
            break;
        default:
            break;
    }
}

void Mom_Food_View::tapDone() {
    // The lock lasts as long as the 0.2 s scaling below, so no touch can begin on a button that is
    // still growing or shrinking.
    BusyLock(Background, 0.2);
    PlayEffect("tap.mp3");
    // Raised before the switch, so the cases name the phase being entered, not the one just
    // finished.
    ++StikerPhase;
    DoneButton->run(act::scale_to(0.2, 0));
    auto scaleAll = [](auto& buttons, float to) {
        for (Sprite* b : buttons) b->run(act::scale_to(0.2, to));
    };
    switch (StikerPhase) {
        case 1:
        case 3:
            scaleAll(StickerButtons, 0);
            scaleAll(ColorButtons, 1);
            break;
        case 2:
            // The same buttons serve both mothers, so their pictures are changed to the second set
            // before they grow back.
            for (int k = 1; k <= kStickerCount; ++k)
                StickerPictures[k - 1]->set_picture(NumberedName("Mom1_Stikr_%d.png", k));
            scaleAll(StickerButtons, 1);
            scaleAll(ColorButtons, 0);
            break;
        case 4:
            // The basket has been on show but locked until now; the end of the stickers is what
            // unlocks the fruit.
            Basket->set_opacity(kReady);
            hintLater(0.1, [this] { hintPulse(Basket->position() + Vec2{0, -20}); });
            scaleAll(ColorButtons, 0);
            Popup->run(act::scale_to(0.2, 0));
            break;
        default:
            break;
    }
}

// --- fruit ------------------------------------------------------------------------------------

void Mom_Food_View::tapBasket() {
    PlayEffect("tap.mp3");
    stopHint();
    hintLater(0.15, [this] { hintPulse(FruitThumbs[0]->position() + Vec2{25, -25}); });
    // Scale 0 takes the basket and its contents away, clears the spot where the plate will appear,
    // and keeps the basket from being tapped again.
    Basket->set_scale(0);
    SidePanel->set_position(965, WinSize().y / 2 + 40);
    for (Sprite* t : FruitThumbs) PopIn(t, 0, 0.15);
}

void Mom_Food_View::tapFruit(int k) {
    PlayEffect("tap.mp3");
    stopHint();
    PressBounce(FruitThumbs[k - 1], 0.8f, 0.2, false);
    // The slices of the last fruit are removed before new ones are made. The pointers are cleared
    // as well, since the touch handlers test them and must not reach a removed sprite.
    for (Sprite** s : {&PlateSlice1, &PlateSlice2, &HandSlice}) {
        if (*s) (*s)->remove_from_parent();
        *s = nullptr;
    }
    // The plate is hidden only before the first fruit, so the feeding hint is given once.
    if (!Plate->visible()) {
        hintLater(0.1, [this] {
            const Vec2 from = Plate->position() + Vec2{20, -30};
            hintTwoLegs(from, Mouth2->position() + Vec2{25, -35}, 0.65, from, Mouth1->position() + Vec2{25, -45}, 0.8);
        });
    }
    Plate->set_visible(true);
    const std::string picture = NumberedName("Baby_fruit_slice%d.png", k);
    // Lifts the slices on the plate by fruit: 10 for fruits 1 to 3, 0 for fruit 4 and 20 for the
    // rest.
    const float d = k <= 3 ? 10.0f : (k == 4 ? 0.0f : 20.0f);
    const Vec2 at = Plate->position();
    HandSlice = AddSprite(this, picture, kSliceAway);
    // The tag keeps the fruit's number, from which bite picks the picture to show at the mouth.
    HandSlice->set_tag(k);
    PlateSlice1 = AddSprite(this, picture, {at.x - 25, at.y + d});
    PlateSlice2 = AddSprite(this, picture, {at.x + 25, at.y + d});
}

void Mom_Food_View::bite(int mother) {
    Sprite* mouth = mother == 1 ? Mouth1 : Mouth2;
    Sprite* otherMouth = mother == 1 ? Mouth2 : Mouth1;
    SkeletonNode* mom = mother == 1 ? Mummy1 : Mummy2;
    // The glasses have no further part by now and serve as timers: a wait running on one means
    // that mother is still chewing.
    Sprite* lock = mother == 1 ? LeftGlass.Back : RightGlass.Back;

    PlayEffect("Eat.mp3");
    // A separate slice shrinks at the mouth and removes itself, so HandSlice can be moved
    // off-screen and used again for the second slice.
    Sprite* eaten =
        AddSprite(this, NumberedName("Baby_fruit_slice%d.png", HandSlice ? HandSlice->tag() : 1), mouth->position());
    eaten->run(act::sequence({act::scale_to(0.2, 0), act::remove_self()}));
    if (HandSlice) HandSlice->set_position(kSliceAway);

    // Must come before this mouth is marked as used. If mother 2 eats first, mother 1's first bite
    // finds the other mouth at 254 and her own at 255 and opens the panel; later bites find both
    // at 254 and do not.
    if (otherMouth->opacity() == kUsed && mouth->opacity() == kReady && Panel) Panel->OpenSettingPanel();
    mouth->set_opacity(kUsed);

    // A bite during the 1.33 s of chewing still eats the slice but does not restart the clip.
    if (!lock->is_busy()) {
        lock->run(act::wait(1.33));
        const char* key = mother == 1 ? "Idle_Mummy1" : "Idle_Mummy2";
        // Drops a return to idle that is still waiting, which would otherwise break into the new
        // clip.
        cancel(key);
        mom->clear_tracks();
        mom->queue_clip(0, "Eat", false);
        after(key, 1.33, [this, mother] { mother == 1 ? Idle_Mummy1() : Idle_Mummy2(); });
    }

    DragNo = 0;
    // The eaten slice is already hidden; clearing its tag keeps a later putBack from bringing it
    // back to the plate.
    for (Sprite* s : {PlateSlice1, PlateSlice2})
        if (s && s->tag() == kDone) {
            s->set_tag(0);
            s->set_position(ParkPos);
        }
}
