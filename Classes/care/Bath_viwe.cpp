#include "care/Bath_viwe.h"

#include <string>
#include <utility>
#include <vector>

#include "action/actions.h"
#include "common/TwinRig.h"
#include "core/log.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "render/frame_animation.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Trails.h"
#include "common/Popups.h"
#include "shell/Idles.h"
#include "common/LoopSound.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "common/Shuffle.h"

using namespace stage;

namespace {
// The largest uint32_t, given to act::repeat as a count that play does not reach.
constexpr uint32_t kEndless = 4294967295u;
constexpr Vec2 kTubAt{512, 250.5f};
constexpr Vec2 kMagnifierHome{953, 233.5f};
// Set on Spots[0] of a baby, whichever of its two hands was hit; found() reads it there.
constexpr int kFoundTag = 1;
// Marks a germ that was already tapped, so a second tap cannot count it again; Set_Popup puts the
// tag back to 0.
constexpr int kTappedTag = 5;
// Dim opacity with the germ popup open. onTouchEnded compares for equality, so the fade in
// Set_Popup must end on exactly this value.
constexpr uint8_t kPopupOpen = 180;

// Index k here is index k of Side::Rings, and a dropped toy takes its position from the ring.
constexpr Vec2 kBoyRings[Bath_viwe::kRingCount] = {{537.5f, 369}, {636.5f, 349}, {749.5f, 361}, {834.5f, 415}};
constexpr Vec2 kGirlRings[Bath_viwe::kRingCount] = {{179.5f, 415.5f}, {273.5f, 371.5f}, {383.5f, 352}, {449, 374}};

constexpr Vec2 kBoyShampoo[Bath_viwe::kShampooCount] = {
    {616, 605.5f}, {638, 632.5f}, {661.5f, 651.5f}, {693, 658},   {713.5f, 646.5f}, {737, 625},
    {750.5f, 605}, {666, 614.5f}, {697, 632.5f},    {706.5f, 601}, {640, 658.5f},   {700.5f, 652}};
constexpr Vec2 kGirlShampoo[Bath_viwe::kShampooCount] = {
    {261.5f, 609.5f}, {299.5f, 626.5f}, {336, 634},      {375, 634.5f}, {400.5f, 615}, {431, 644.5f},
    {242, 638.5f},    {256, 631},       {405.5f, 645.5f}, {352, 611.5f}, {255, 586},    {294.5f, 603}};

// Forty points a baby. moveSoap accepts 39 or 40 raised bubbles as finished, so its numbers must
// change along with this table.
constexpr Vec2 kBoySoap[Bath_viwe::kSoapCount] = {
    {547, 485},       {569, 498.5f}, {565, 446},    {588, 465.5f}, {597.5f, 427.5f}, {632.5f, 444.5f}, {641.5f, 408.5f},
    {676.5f, 443},    {685.5f, 403}, {727, 405},    {720, 437.5f}, {719, 461},       {758, 409},       {756, 446},
    {755, 472.5f},    {792, 440.5f}, {788.5f, 473}, {801.5f, 504}, {829, 476},       {634, 468.5f},    {614.5f, 494},
    {742, 490},       {767, 529.5f}, {771, 568},    {741, 579},    {696.5f, 568},    {673.5f, 582},    {636, 584.5f},
    {618.5f, 565},    {604, 526.5f}, {680, 546.5f}, {680, 521},    {685.5f, 457.5f}, {635.5f, 490.5f}, {723, 497.5f},
    {769, 503.5f},    {705, 419},    {662, 429},    {613, 452},    {636, 425.5f}};
constexpr Vec2 kGirlSoap[Bath_viwe::kSoapCount] = {
    {208.5f, 487.5f}, {218, 450},    {256, 453.5f},   {279, 488},       {240, 424},    {271.5f, 422.5f}, {301.5f, 399.5f},
    {291, 444.5f},    {308.5f, 472.5f}, {342, 455},   {376.5f, 469},    {392, 496},    {413.5f, 460.5f}, {383.5f, 428.5f},
    {331, 430.5f},    {337, 393},    {371.5f, 393.5f}, {400, 412.5f},   {417.5f, 433.5f}, {435.5f, 425.5f}, {461.5f, 455},
    {463.5f, 487.5f}, {411, 523.5f}, {410, 566.5f},   {368.5f, 581},    {329.5f, 578.5f}, {283.5f, 579.5f}, {257.5f, 547},
    {258.5f, 516.5f}, {336, 548},    {332.5f, 527},   {262.5f, 389},    {306, 371.5f},    {353.5f, 365},    {408, 384},
    {457.5f, 411},    {190, 482.5f}, {482, 496},      {208.5f, 510.5f}, {358, 419.5f}};

// Point 0 of each drop table has a second role: washShower reads the opacity of that drop to
// decide when the rinse is over.
constexpr Vec2 kBoyDrops[Bath_viwe::kDropCount] = {
    {620.5f, 568.5f}, {680, 574.5f}, {691, 536}, {727.5f, 512}, {735.5f, 591.5f}, {758, 566.5f}, {660.5f, 505},
    {636.5f, 511.5f}, {566.5f, 478}, {613, 465}, {648, 457.5f}, {697, 455.5f},    {734.5f, 462.5f}, {766, 475.5f},
    {809.5f, 494.5f}};
constexpr Vec2 kGirlDrops[Bath_viwe::kDropCount] = {
    {225.5f, 464}, {257, 452},      {282.5f, 472.5f}, {294.5f, 501}, {335, 573.5f}, {376.5f, 510}, {409.5f, 556},
    {372.5f, 591}, {300.5f, 602.5f}, {320, 470.5f},   {364.5f, 459}, {420, 471},    {456.5f, 466.5f}, {264.5f, 571.5f},
    {331, 617.5f}};

// The dust on each baby's hands, and where the magnifier wiggles after finding spot s (A, then B).
constexpr Vec2 kBoySpots[2] = {{807, 498}, {545, 496}};
constexpr Vec2 kGirlSpots[2] = {{463.5f, 491}, {216, 491}};
// Indexed [spot found][leg]: the magnifier goes to the found hand first and to the other one
// second. Finding spot 0 at x 807 wiggles at x 838, then at 552.5; finding spot 1 swaps the two.
constexpr Vec2 kBoyWiggle[2][2] = {{{838, 375}, {552.5f, 375}}, {{552.5f, 375}, {838, 375}}};
constexpr Vec2 kGirlWiggle[2][2] = {{{486, 375}, {223, 375}}, {{223, 375}, {486.5f, 375}}};

const char* const kGermFiles[Bath_viwe::kGermCount][2] = {
    {"Germs_1.json", "Germs_1.atlas"}, {"Germs_2.json", "Germs_2.atlas"}, {"Germs_3.json", "Germs_3.atlas"}};
// Five places for three germs; init shuffles them and uses the first three, so the layout differs
// between visits.
constexpr Vec2 kGermPoints[5] = {{405.5f, 397.5f}, {493, 509.5f}, {540, 302}, {432, 335}, {459, 187.5f}};

// Table x of the washing thumbs on page 1, and their y.
constexpr float kShampooX = 261, kSoapX = 521, kTowelX = 779.5f;
// Used only when the thumbs are built, because slideTo changes x and keeps the height a thumb
// already has.
constexpr float kShampooY = 110.5f, kSoapY = 70.5f, kTowelY = 66.5f;

// Skeleton slots hidden while the girl plays a washing clip and shown again by Girl_Idel.
const char* const kEyeliner[] = {"Eyeliner_Girl_Left", "Eyeliner_Girl_Right"};

// Sets the position and leaves the scale as created. The caller still has to add the sprite to a
// parent.
Sprite* plain(const std::string& picture, Vec2 at) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    return s;
}

// Twice: a turn by -5, +5, +5 and -5 degrees, 0.1 s each.
void addWiggles(std::vector<Action*>& steps) {
    // The four turns add up to zero, so the node ends at the angle it started with. One call adds
    // 2 x 4 x 0.1 = 0.8 s, which the delays in findGerms rely on.
    for (int i = 0; i < 2; ++i)
        for (float deg : {-5.0f, 5.0f, 5.0f, -5.0f}) steps.push_back(act::rotate_by(0.1, deg));
}

// The thumbs slide along the table to x with an overshoot, keeping their height.
void slideTo(Node* n, float x) {
    n->run(act::ease(Ease::back_out, act::move_to(0.4, {x, n->position().y})));
}
}  // namespace

Scene* Bath_viwe::createScene() { return sceneWith<Bath_viwe>(); }

// Builds the scene once. Equal z values occur often here, so the order of the add_child calls
// matters as well as the z given.
bool Bath_viwe::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Panel = Setting_panel::addTo(this, 30);

    Background = FittedSprite("bath_BG.png", {win.x / 2, win.y / 2});
    add_child(Background, 0);
    add_child(plain("bathtub_back.png", kTubAt), 0);

    // Never shown: its bounds are the hit area of whatever is in hand. The move handlers place it
    // relative to the finger, and it starts off screen so that it touches nothing.
    Probe = Sprite::create("Brush_1.png");
    Probe->set_position(-200 * sx, -200 * sy);
    Probe->set_visible(false);
    add_child(Probe, 50);

    const TwinPair twins = TwinRig::Build(this, TwinScene::Bath);
    Boy.Baby = twins.Boy;
    Girl.Baby = twins.Girl;
    // The twins may be missing, hence the check before the skeleton is used.
    if (Boy.Baby) mHelper::printAllAnimation(Boy.Baby);

    for (int k = 0; k < kRingCount; ++k) {
        Boy.Rings[k] = RingHint(this, kBoyRings[k], 0.5f, 10);
        Girl.Rings[k] = RingHint(this, kGirlRings[k], 0.5f, 10);
    }
    // The wish itself comes later; a first toy stands in.
    const std::string firstToy = NumberedName("Bath_Toy_Thumb_%d.png", 1);
    Girl.Wish = MakeWishBubble(this, "Toy_Play_popup.png", {487.5f, 617.5f}, false, firstToy, {65, 110}, 1);
    Boy.Wish = MakeWishBubble(this, "Toy_Play_popup.png", {457.5f, 617.5f}, true, firstToy, {65, 110}, 1);
    for (Side* s : {&Girl, &Boy}) {
        s->Wish.Bubble->set_z(40);
        s->Wish.Content->set_scale(0);
    }

    Magnifier = FittedSprite("magnifying_glass.png", kMagnifierHome);
    Magnifier->set_anchor({0.9f, 0});
    Magnifier->set_rotation(25);
    add_child(Magnifier, 15);
    // Hops in place to invite a touch: no net displacement, height 15. onTouchBegan ends it with
    // stop_all, otherwise the hop would fight the drag over the position.
    Magnifier->run(act::forever(act::ease(Ease::in, 1.0, act::jump_by(0.6, {0, 0}, 15, 1))));

    ShowerHead = FittedSprite("Baby_Shower.png", {495.5f, 798});
    // 150 means locked. pickWashing asks for at least 151, and Next_Tap fades the head to 255 once
    // washing starts.
    ShowerHead->set_opacity(150);
    add_child(ShowerHead, 16);
    Spray = ParticleSystem::create("bath_shower.plist");
    // The spray is a child of the head, placed near its bottom edge, so it follows the head
    // without code of its own; picking and releasing the shower just toggle its visibility.
    Spray->set_position(ShowerHead->content_size().w / 2, 25);
    Spray->set_visible(false);
    ShowerHead->add_child(Spray, 0);

    buildTable();

    Boy.Spots = {ParticleSystem::create("Hand_Dust.plist"), ParticleSystem::create("Hand_Dust.plist")};
    Girl.Spots = {ParticleSystem::create("Hand_Dust.plist"), ParticleSystem::create("Hand_Dust.plist")};
    for (int s = 0; s < 2; ++s) {
        Boy.Spots[s]->set_position(kBoySpots[s]);
        Girl.Spots[s]->set_position(kGirlSpots[s]);
    }
    for (ParticleSystem* spot : {Boy.Spots[0], Boy.Spots[1], Girl.Spots[0], Girl.Spots[1]}) add_child(spot, 1);

    add_child(plain("bathtub_front.png", kTubAt), 0);
    add_child(plain("Bay_bath_bathtub_front.png", kTubAt), 5);

    Dim = DimPopup(this, 18, 0, "Fade_black.png");

    GermPopup = Layer::create();
    GermPopup->set_position(0, 0);
    // Scale 0 is the closed state; Set_Popup grows the layer to 1 and the last tapped germ shrinks
    // it again.
    GermPopup->set_scale(0);
    add_child(GermPopup, 18);
    GermPopup->add_child(plain("Bath_pupup.png", {win.x / 2, win.y / 2}));
    GermPopup->add_child(plain("Bath_hand.png", {win.x / 2, win.y / 2 - 33.5f}));
    const std::vector<int> order = ShuffleOrder(5, 8);
    for (int n = 0; n < kGermCount; ++n) {
        // The order holds numbers from 1, hence the -1. If it begins with 4, germ 0 goes to
        // kGermPoints[3], which is (432, 335).
        GermAt[n] = kGermPoints[order[n] - 1];
        SkeletonNode* germ = mHelper::createAnimation(kGermFiles[n][0], kGermFiles[n][1], 1.0f);
        if (!germ) {
            log::error("bath", "no germ skeleton %d: an empty one stands in", n + 1);
            germ = SkeletonNode::create(SkeletonData::create_empty());
        }
        germ->set_position(GermAt[n]);
        GermPopup->add_child(germ, 0);
        Germs[n] = germ;
    }

    buildWashing();
    buildToys();

    Boy.Hand = plain("Inidication_hand.png", {343, 500});
    Girl.Hand = plain("Inidication_hand.png", {694, 500});
    for (Sprite* hand : {Boy.Hand, Girl.Hand}) {
        hand->set_visible(false);
        add_child(hand, 25);
    }

    Boy_Idel();
    Girl_Idel();
    // Must come before the next statement, which dereferences touchListener to add the cancel
    // handler.
    registerListeners();
    touchListener->on_cancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

// Builds the table with its contents already in place but out of reach: the arrows are dimmed to
// 150, and the washing thumbs wait far to the right until Next_Tap slides them in.
void Bath_viwe::buildTable() {
    const Vec2 win = WinSize();
    TableLayer = Layer::create();
    TableLayer->set_position(0, 0);
    add_child(TableLayer, 10);

    ToolTable = FittedSprite("MomSpaTable.png", {win.x / 2, 65.5f});
    TableLayer->add_child(ToolTable, 0);
    NextArrow = FittedSprite("Panel_next.png", {973.5f, 69});
    PrevArrow = FittedSprite("Panel_previous.png", {36.07f, 69});
    for (Sprite* arrow : {NextArrow, PrevArrow}) {
        arrow->set_opacity(150);
        TableLayer->add_child(arrow, 1);
    }

    ShampooThumb = FittedSprite("shampoo_bottle.png", {1461, kShampooY});
    // The cap and the shadow are placed in the bottle's own coordinates, so they move and hide
    // with it. The cap hangs by its top edge from the bottle's top, and z -1 puts the shadow
    // behind the bottle.
    const Size bottle = ShampooThumb->content_size();
    Sprite* cap = plain("shampoo_cap.png", {bottle.w / 2, bottle.h});
    cap->set_anchor({0.5f, 1});
    ShampooThumb->add_child(cap, 0);
    ShampooThumb->add_child(plain("shampoo_shadow.png", {bottle.w / 2 - 5, 86}), -1);
    SoapThumb = FittedSprite("Mom_Soap_thumb.png", {1721, kSoapY});
    TowelThumb = FittedSprite("Baby_towel_thumb.png", {1979.5f, kTowelY});
    for (Sprite* thumb : {ShampooThumb, SoapThumb, TowelThumb}) TableLayer->add_child(thumb, 1);
}

// Creates foam and drops at opacity 0, which is the state raise() takes as not yet applied.
// Washing never creates or removes these sprites, it only changes their opacity and scale.
void Bath_viwe::buildWashing() {
    const float sx = FitScaleX(), sy = FitScaleY();
    for (int k = 0; k < kShampooCount; ++k)
        for (auto [side, at] : {std::pair{&Boy, kBoyShampoo[k]}, std::pair{&Girl, kGirlShampoo[k]}}) {
            Sprite* b = FittedSprite("spa_Shampoo_bubble.png", at);
            b->set_opacity(0);
            add_child(b, 15);
            side->Shampoo[k] = b;
        }
    for (int k = 0; k < kSoapCount; ++k)
        for (auto [side, at] : {std::pair{&Boy, kBoySoap[k]}, std::pair{&Girl, kGirlSoap[k]}}) {
            Sprite* b = FittedSprite("Spa_soap_bubble.png", at);
            b->set_opacity(0);
            add_child(b, 15);
            side->Soap[k] = b;
        }
    // The drops drip for ever; they show only once the shower raises them.
    for (int k = 0; k < kDropCount; ++k)
        for (auto [side, at] : {std::pair{&Boy, kBoyDrops[k]}, std::pair{&Girl, kGirlDrops[k]}}) {
            Sprite* d = plain("water_drop.png", at);
            d->set_anchor({0.5f, 1});
            d->set_opacity(0);
            add_child(d, 0);
            side->Drops[k] = d;
            // Gives each drop its own sliding time so they do not drip in step: rand % 20 / 2 is a
            // whole number from 0 to 9, so t runs from 0 to 1.8 s. A draw of 13 gives 6, thus 1.2
            // s.
            const double t = double((rand32("drop") % 20u) / 2u) * 0.2;
            // Slides down to 10 below the point, shrinks away, jumps to 10 above it and grows
            // back. These loops carry on while the drop is transparent, so nothing that resets the
            // drops may call stop_all on them.
            d->run(act::forever(act::sequence({act::move_to(t, {at.x, at.y - 10}), act::scale_to(0.3, 0),
                                               act::move_to(0.01, {at.x, at.y + 10}), act::scale_to(0.3, 1)})));
        }
    (void)sx;
    (void)sy;

    // Copies for the hand, separate from the thumbs because they are children of the scene and are
    // moved in its coordinates, while the thumbs belong to TableLayer.
    ShampooUse = FittedSprite("shampoo_bottle.png", ParkPos);
    SoapUse = FittedSprite("SoapUse.png", ParkPos);
    TowelUse = FittedSprite("Baby_towel_use.png", ParkPos);
    for (Sprite* use : {ShampooUse, SoapUse, TowelUse}) {
        use->set_visible(false);
        add_child(use, 45);
    }
}

void Bath_viwe::buildToys() {
    // The toys begin beyond the right edge and come in when page 2 opens.
    constexpr Vec2 kToyStart[kToyCount] = {{2000, 85}, {2000, 85}, {2000, 85}, {2000, 75}};
    for (int k = 0; k < kToyCount; ++k) {
        // Files count from 1 and the arrays from 0; ToyNo follows the files, so ToyNo 3 means
        // ToyThumbs[2].
        Sprite* thumb = plain(NumberedName("Baby_Toy_thumb_%d.png", k + 1), kToyStart[k]);
        const Size box = thumb->content_size();
        thumb->add_child(plain(NumberedName("Bath_Toy_Shadow_%d.png", k + 1), {box.w / 2, box.h / 2}), -1);
        TableLayer->add_child(thumb, 20);
        ToyThumbs[k] = thumb;
    }
    for (int k = 0; k < kToyCount; ++k) {
        Sprite* copy = plain(NumberedName("Baby_Toy_thumb_%d.png", k + 1), ParkPos);
        copy->set_visible(false);
        add_child(copy, 20);
        ToyCopies[k] = copy;
    }
}

// The thumbs and arrows report their bounds in TableLayer's coordinates, so a touch has to be
// converted before it is compared with them.
Vec2 Bath_viwe::tablePoint(Touch* touch) const { return TableLayer->to_local(touch->location()); }

// --- idle life ------------------------------------------------------------------------------------------

void Bath_viwe::Boy_Idel() {
    // Clearing Busy lets the next stroke or toy start a reaction again.
    Boy.Busy = 0;
    TwinRig::Idle(Boy.Baby, TwinScene::Bath, true);
}

void Bath_viwe::Girl_Idel() {
    Girl.Busy = 0;
    // Brings back the slots that the soap, towel and shower clips hid, before the idle clips take
    // over.
    if (Girl.Baby)
        for (const char* slot : kEyeliner) mHelper::showSlot(Girl.Baby, slot);
    TwinRig::Idle(Girl.Baby, TwinScene::Bath, false);
}

// --- touches ---------------------------------------------------------------------------------------------

bool Bath_viwe::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    const Vec2 tp = tablePoint(touch);
    // Opacity 254 means the magnifier is flying home or has just made a find, and a Dim above 0
    // means the popup is still on screen. Either one refuses the pick.
    if (Magnifier->bounds().contains(p) && Magnifier->opacity() == 255 && Dim->opacity() == 0) {
        Magnifier->stop_all();
        PlayEffect("tap.mp3");
        ToolNo = kMagnifier;
    } else {
        pickWashing(tp);
    }
    pickToy(tp);
    // The touch is claimed even if nothing was picked, because a germ or an arrow is answered on
    // release.
    return true;
}

void Bath_viwe::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    switch (ToolNo) {
        case kShampoo: moveShampoo(); break;
        case kSoap: moveSoap(); break;
        case kTowel: moveTowel(); break;
        case kShower: moveShower(); break;
        case kMagnifier: moveMagnifier(); break;
        default:
            // With ToyNo at 0 there is no copy to find, so a drag with empty hands moves nothing.
            if (Sprite* copy = NthOf(ToyCopies, ToyNo)) copy->set_position(p);
            break;
    }
}

// The order sets the priority: an open popup takes the release first, then a tool in hand, then a
// toy. The arrows react only when nothing was being carried.
void Bath_viwe::onTouchEnded(Touch* touch) {
    // Called for its effect, with the result dropped: tapGerms works from touchPoint, which has to
    // hold the place of the release.
    convertTouch(touch);
    const Vec2 tp = tablePoint(touch);
    if (Dim->opacity() == kPopupOpen) {
        tapGerms();
        return;
    }
    if (toolHome()) return;
    if (ToyNo >= 1)
        dropToy();
    else
        pageArrows(tp);
}

// A lost touch sends whatever is in hand home and stops its loop; nothing is tapped or dropped.
void Bath_viwe::onTouchCancelled() {
    if (!toolHome() && ToyNo >= 1) toyHome();
}

bool Bath_viwe::toolHome() {
    // Relies on the washing tools having consecutive numbers from kShampoo to kShower, with
    // kMagnifier outside that range. A new washing tool must go between the two ends and also
    // needs a case in returnTool.
    if (ToolNo >= kShampoo && ToolNo <= kShower)
        returnTool();
    else if (ToolNo == kMagnifier)
        magnifierHome();
    else
        return false;
    return true;
}

void Bath_viwe::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}

// --- germ hunt -------------------------------------------------------------------------------------------

bool Bath_viwe::found(const Side& s) const { return s.Spots[0]->tag() == kFoundTag; }

void Bath_viwe::moveMagnifier() {
    Probe->set_scale(2.2f);
    // Searches above the finger, as the magnifier is held by its lower end; the 2.2 scale widens
    // the search area.
    Probe->set_position(touchPoint + Vec2{-25, 150});
    Magnifier->set_position(touchPoint);
    const Rect probe = Probe->bounds();
    for (Side* s : {&Boy, &Girl})
        for (int k = 0; k < 2; ++k)
            if (probe.intersects(s->Spots[k]->bounds()) && !found(*s)) {
                findGerms(*s, k);
                return;
            }
}

void Bath_viwe::findGerms(Side& s, int spot) {
    s.Spots[0]->set_tag(kFoundTag);
    // Locks the magnifier until the third germ is tapped.
    Magnifier->set_opacity(254);
    // Lets go while the finger is still down. Otherwise further moves would drag the magnifier out
    // of its wiggle, and the release would start a flight home on top of it.
    ToolNo = kNone;

    const bool boy = &s == &Boy;
    const Vec2 a = (boy ? kBoyWiggle : kGirlWiggle)[spot][0];
    const Vec2 b = (boy ? kBoyWiggle : kGirlWiggle)[spot][1];
    // Place, 0.8 s of wiggles, 0.2 s of travel and 0.8 s of wiggles make 1.8 s, the same delay
    // after which Set_Popup is called. Change the two together.
    std::vector<Action*> steps{act::place(a)};
    addWiggles(steps);
    steps.push_back(act::move_to(0.2, b));
    addWiggles(steps);
    steps.push_back(act::place(kMagnifierHome));
    Magnifier->run(act::sequence(std::move(steps)));
    // This baby's mark is already set, so asking about the other one tells whether both are done.
    // The magnifier then vanishes at 2 s, after the sequence above has put it home at 1.8 s.
    if (found(boy ? Girl : Boy))
        Magnifier->run(act::sequence({act::wait(2), act::scale_to(0, 0), act::place(ParkPos)}));

    // At 2.1 s the popup, opened at 1.8 s with 0.3 s of growth, has reached full size, so the dust
    // goes away behind it.
    for (ParticleSystem* dust : s.Spots) dust->run(act::sequence({act::wait(2.1), act::scale_to(0, 0)}));
    // Moves the hit area off screen, away from the other baby's dust.
    Probe->set_position(-950, touchPoint.y + 130);
    after("Set_Popup", 1.8, [this] { Set_Popup(); });
}

void Bath_viwe::magnifierHome() {
    ToolNo = kNone;
    const double t = FlightTime(Magnifier->position(), kMagnifierHome, 0.08, 100);
    // 254 during the flight and 255 on arrival: the magnifier cannot be caught halfway. The fades
    // of zero length serve as switches inside the sequence.
    Magnifier->run(act::sequence({act::fade_to(0, 254), act::move_to(t, kMagnifierHome), act::fade_to(0, 255)}));
}

// Runs once for each baby found, so it first undoes what the previous round left: the count, the
// tapped tags and the faded germs.
void Bath_viwe::Set_Popup() {
    FadeDim(Dim, kPopupOpen, 0.2);
    GermPopup->run(act::scale_to(0.3, 1));
    Germ_count = 0;
    for (SkeletonNode* germ : Germs) {
        germ->set_tag(0);
        germ->set_opacity(255);
        // A separate pause for each germ, from 1 s up to 2.5 s, keeps their hops out of step; a
        // draw of 0.4 gives 1.6 s.
        const double delay = 1 + 1.5 * rand_unit("germ_delay");
        germ->run(act::repeat(kEndless, act::sequence({act::wait(delay), act::jump_by(0.5, {0, 0}, 30, 2)})));
    }
    // Germs 1 and 2 pick their second clip one time in three, germ 3 one time in two.
    IdleQueue(Germs[0], "Idle", "Idle_EB", 300, "germ", 3, false);
    IdleQueue(Germs[1], "Idle", "Idle_EB", 300, "germ", 3, false);
    IdleQueue(Germs[2], "Idle", "Idle_EB", 300, "germ", 2, false);
}

void Bath_viwe::tapGerms() {
    for (SkeletonNode* germ : Germs) {
        const Vec2 g = germ->position();
        // The box reaches 30 to each side, 30 down and 50 up from the germ's origin. A germ at
        // (405.5, 397.5) answers from x 375.5 to 435.5 and y 367.5 to 447.5. The popup lies at (0,
        // 0) with scale 1, so touchPoint needs no conversion.
        if (!Rect{g.x - 30, g.y - 30, 60, 80}.contains(touchPoint) || germ->tag() == kTappedTag) continue;
        PlayEffect("jums.mp3");
        // Ends the endless hop before the tap clip and the fade begin.
        germ->stop_all();
        germ->set_tag(kTappedTag);
        TwinRig::React(germ, "Tap");
        germ->run(act::sequence({act::wait(2), act::fade_to(0.3, 0)}));
        // Up to the third germ the loop just goes on; what follows closes the round.
        if (++Germ_count != kGermCount) continue;
        // Unlocks the magnifier for the other baby's hands. The Dim test in onTouchBegan still
        // holds it back until the popup has faded.
        Magnifier->set_opacity(255);
        Probe->set_scale(1);
        // 2.3 s is the last germ's 2 s wait plus its 0.3 s fade, so the popup shrinks only after
        // that germ is gone.
        GermPopup->run(act::sequence({act::wait(2.3), act::scale_to(0.3, 0)}));
        FadeDim(Dim, 0, 0.3, 2.3);
        // Washing starts after both babies were cleared; after the first one the player goes back
        // to searching.
        if (found(Boy) && found(Girl)) after("Next_Tap", 2.5, [this] { Next_Tap(); });
    }
}

// --- the table -------------------------------------------------------------------------------------------

void Bath_viwe::Next_Tap() {
    const float sx = FitScaleX();
    if (PageNo == 1) {
        NextArrow->set_opacity(255);
        slideTo(ShampooThumb, kShampooX * sx);
        slideTo(SoapThumb, kSoapX * sx);
        slideTo(TowelThumb, kTowelX * sx);
        ShowerHead->run(act::sequence({act::wait(0.3), act::fade_to(0.1, 255)}));
    } else if (PageNo == 2) {
        // Char_think needs at least one baby with a free place, so no new wish is made once both
        // have four toys.
        if (Boy_Toy_Cnt != kToyCount || Girl_Toy_Cnt != kToyCount) Char_think();
        // The fixed offsets are added outside the scaling. With sx = 1 the toys stop at x 150,
        // 377, 614 and 846.
        const float x[kToyCount] = {150 * sx, 100 + 277 * sx, 140 + 474 * sx, 215 + 631 * sx};
        for (int k = 0; k < kToyCount; ++k) slideTo(ToyThumbs[k], x[k]);
    }
}

void Bath_viwe::pageArrows(Vec2 tp) {
    auto squeeze = [](Sprite* arrow) {
        PlayEffect("tap.mp3");
        arrow->run(act::sequence(
            {act::scale_to(0.2, 0.9f), act::scale_to(0.2, 1), act::scale_to(0.2, 0.9f), act::scale_to(0.2, 1)}));
    };
    // Shuts both bubbles at once. stop_all goes first, since an opening still in progress would
    // scale the bubble up again.
    auto closeWishes = [this] {
        for (Side* s : {&Boy, &Girl}) {
            s->Wish.Bubble->stop_all();
            s->Wish.Bubble->set_scale(0);
        }
    };
    const float sx = FitScaleX();
    // Opacity 255 is what makes an arrow work; at 150 a tap on it does nothing.
    if (NextArrow->bounds().contains(tp) && NextArrow->opacity() == 255) {
        squeeze(NextArrow);
        PrevArrow->set_opacity(255);
        NextArrow->set_opacity(150);
        for (Sprite* thumb : {ShampooThumb, SoapThumb, TowelThumb}) slideTo(thumb, -200 * sx);
        // Fades the head back to its locked value, as it hangs in the scene and does not slide
        // away with the table thumbs.
        ShowerHead->run(act::sequence({act::wait(0.3), act::fade_to(0.1, 150)}));
        closeWishes();
        // The washing picture is wiped; the flags stay.
        Bubbal_count = G_Bubbal_count = Soap_count = G_Soap_count = Towel_count = G_Towel_count = 0;
        for (Side* s : {&Boy, &Girl}) {
            // stop_all cuts off a raise() that is still running, which would otherwise bring the
            // bubble back to 255. The drops below get no stop_all because it would end their
            // dripping for good.
            for (Sprite* b : s->Shampoo) b->stop_all(), b->set_opacity(0);
            for (Sprite* b : s->Soap) b->stop_all(), b->set_opacity(0);
            for (Sprite* d : s->Drops) d->set_opacity(0);
        }
        ++PageNo;
        // Next_Tap reads PageNo when it fires, so the new number is in place before the call is
        // scheduled.
        after("Next_Tap", 0.15, [this] { Next_Tap(); });
    } else if (PrevArrow->bounds().contains(tp) && PrevArrow->opacity() == 255) {
        squeeze(PrevArrow);
        PrevArrow->set_opacity(150);
        NextArrow->set_opacity(255);
        closeWishes();
        for (Sprite* thumb : ToyThumbs) slideTo(thumb, 1200 * sx);
        --PageNo;
        after("Next_Tap", 0.15, [this] { Next_Tap(); });
    }
}

// --- washing ---------------------------------------------------------------------------------------------

namespace {
// A thumb can be taken while it is shown and still (not sliding, not waiting to come back).
bool ready(Node* thumb, Vec2 tp) { return thumb->visible() && !thumb->is_busy() && thumb->bounds().contains(tp); }

// The soap's and the towel's hint: from `from`, up and right, then back a little, for ever.
void twoLegHint(Sprite* hand, Vec2 from) {
    // The two legs add up to (25, -240), a zigzag down the body: from (257.5, 599) to (387.5, 439)
    // and on to (282.5, 359).
    HintHand(hand, {HintJump(from), HintShow(), HintMoveBy({130, -160}, 1), HintWait(0.1),
                    HintMoveBy({-105, -80}, 0.7), HintWait(0.1), HintHide()});
}

// Fills in the bubbles the player missed, because a step counts as finished slightly before the
// last one is touched.
void showAll(const float sx, const float sy, Sprite* const* bubbles, int n) {
    for (int k = 0; k < n; ++k) {
        bubbles[k]->set_scale(sx, sy);
        bubbles[k]->set_opacity(255);
    }
}

// Given as x, y, width and height: the boy's body spans x 567.5 to 767.5 and y 352.5 to 752.5. The
// towel and the shower both use these boxes.
constexpr Rect kBoyBody{567.5f, 352.5f, 200, 400}, kGirlBody{160, 386.5f, 200, 400};
constexpr Rect kBoySoapClears{463, 633, 200, 400}, kGirlSoapClears{82, 633, 200, 400};
constexpr Vec2 kBoyBurst{682.5f, 452.5f}, kGirlBurst{329.5f, 479};
}  // namespace

// Takes at most one tool for a touch, as the tests form a single else-if chain. Each branch sets
// ToolNo, which routes the moves that follow and tells returnTool what to put back.
void Bath_viwe::pickWashing(Vec2 tp) {
    auto useAt = [this](Sprite* use, Sprite* thumb) {
        // Goes from the table's coordinates through world space to the scene's, so that the copy
        // appears exactly over its thumb.
        use->set_position(to_local(TableLayer->to_world(thumb->position())));
        use->set_visible(true);
    };
    if (ready(ShampooThumb, tp)) {
        PlayEffect("tap.mp3");
        ToolNo = kShampoo;
        ShampooThumb->set_visible(false);
        useAt(ShampooUse, ShampooThumb);
        // Tilts the bottle for pouring; returnTool sets it upright again.
        ShampooUse->set_rotation(-60);
        HintHand(Boy.Hand, {HintJump({604.5f, 610}), HintShow(), HintMoveBy({150, 0}, 1), HintWait(0.1), HintHide()});
        HintHand(Girl.Hand, {HintJump({220.5f, 610}), HintShow(), HintMoveBy({150, 0}, 1), HintWait(0.1), HintHide()});
    } else if (ready(SoapThumb, tp)) {
        twoLegHint(Girl.Hand, {257.5f, 599});
        twoLegHint(Boy.Hand, {634.5f, 599});
        PlayEffect("tap.mp3");
        ToolNo = kSoap;
        // The soap thumb stays in view with another picture, unlike the other thumbs, which are
        // hidden. returnTool has to restore the picture.
        SoapThumb->set_picture("soap_thumb_2.png");
        // Tested against touchPoint and not tp, since the shower head is a child of the scene and
        // not of the table.
        useAt(SoapUse, SoapThumb);
    } else if (ShowerHead->bounds().contains(touchPoint) && ShowerHead->opacity() >= 151) {
        // Picked again on its way home: the flight stops here.
        DropToolReturn(ShowerHead, nullptr);
        Spray->set_visible(true);
        PlayEffect("tap.mp3");
        StartLoopSound(LoopSoundId, "p1_p2_p4_shower.mp3");
        ToolNo = kShower;
    } else if (ready(TowelThumb, tp)) {
        twoLegHint(Girl.Hand, {257.5f, 599});
        twoLegHint(Boy.Hand, {634.5f, 599});
        PlayEffect("tap.mp3");
        ToolNo = kTowel;
        TowelThumb->set_visible(false);
        useAt(TowelUse, TowelThumb);
    }
}

void Bath_viwe::raise(Sprite* bubble, int& count) {
    // A bubble counts once. The busy test is needed beside the opacity test, because a bubble that
    // has just begun to fade in can still read 0 on the next move.
    if (bubble->opacity() != 0 || bubble->is_busy()) return;
    PlayEffect("Soap.mp3");
    bubble->run(act::together(
        {act::ease(Ease::back_out, act::scale_to(0.3, FitScaleX(), FitScaleY())), act::fade_to(0.3, 255)}));
    ++count;
}

void Bath_viwe::burst(bool boy) { CompleteBurst(this, boy ? kBoyBurst : kGirlBurst, 50); }

void Bath_viwe::moveShampoo() {
    // The hit area lies 50 left of and 30 above the finger, on the side where the tilted bottle
    // pours.
    Probe->set_position(touchPoint + Vec2{-50, 30});
    ShampooUse->set_position(touchPoint);
    const Rect probe = Probe->bounds();
    for (int k = 0; k < kShampooCount; ++k)
        for (auto [side, count] : {std::pair{&Boy, &Bubbal_count}, std::pair{&Girl, &G_Bubbal_count}})
            if (probe.intersects(side->Shampoo[k]->bounds())) {
                StopHintHand(side->Hand);
                raise(side->Shampoo[k], *count);
            }
    for (auto [side, count] : {std::pair{&Boy, &Bubbal_count}, std::pair{&Girl, &G_Bubbal_count}}) {
        // Both numbers are tested since one move can raise several bubbles and jump from 10 to 12.
        // The count then goes to 13, which matches neither, so the burst plays once until the
        // shower or a page change resets it to 0.
        if (*count != 11 && *count != 12) continue;
        const bool boy = side == &Boy;
        *count = 13;
        burst(boy);
        Setting_Check(boy ? BoyShampoo : GirlShampoo);
        showAll(FitScaleX(), FitScaleY(), side->Shampoo.data(), kShampooCount);
    }
}

void Bath_viwe::moveSoap() {
    Probe->set_position(touchPoint);
    SoapUse->set_position(touchPoint);
    const Rect probe = Probe->bounds();
    // Soap held in the band above a baby wipes that baby's water drops, so the shower has to
    // gather them again from 0.
    if (probe.intersects(kBoySoapClears))
        for (Sprite* d : Boy.Drops) d->set_opacity(0);
    if (probe.intersects(kGirlSoapClears))
        for (Sprite* d : Girl.Drops) d->set_opacity(0);
    for (auto [side, count] : {std::pair{&Boy, &Soap_count}, std::pair{&Girl, &G_Soap_count}}) {
        const bool boy = side == &Boy;
        for (Sprite* bubble : side->Soap) {
            if (!probe.intersects(bubble->bounds())) continue;
            StopHintHand(side->Hand);
            // Busy makes the clip start once for a hold of the soap and not anew at each bubble;
            // the release clears it through idleBusy.
            if (!side->Busy) {
                if (!boy)
                    for (const char* slot : kEyeliner) mHelper::hideSlot(side->Baby, slot);
                side->Busy = 1;
                TwinRig::React(side->Baby, boy ? "Soap_apply" : "Soap_apply_G", true);
            }
            raise(bubble, *count);
        }
    }
    for (auto [side, count] : {std::pair{&Boy, &Soap_count}, std::pair{&Girl, &G_Soap_count}}) {
        // 39 or 40 of the 40 bubbles finish the step, as a move that raises two can go from 38 to
        // 40. The count then becomes 81, out of reach of this test.
        if (*count != 39 && *count != 40) continue;
        const bool boy = side == &Boy;
        Setting_Check(boy ? BoySoap : GirlSoap);
        *count = 81;
        burst(boy);
        showAll(FitScaleX(), FitScaleY(), side->Soap.data(), kSoapCount);
    }
}

void Bath_viwe::moveTowel() {
    Probe->set_position(touchPoint);
    TowelUse->set_position(touchPoint);
    const Rect probe = Probe->bounds();
    // One baby at a time, with the boy tested first if the hit area touches both boxes.
    Side* on = probe.intersects(kBoyBody) ? &Boy : probe.intersects(kGirlBody) ? &Girl : nullptr;
    if (on) {
        StopHintHand(on->Hand);
        if (!on->Busy) {
            on->Busy = 1;
            TwinRig::React(on->Baby, on == &Boy ? "Towel_Apply" : "Towel_Apply_G", true);
            if (on == &Girl)
                for (const char* slot : kEyeliner) mHelper::hideSlot(Girl.Baby, slot);
        }
        StartLoopSound(LoopSoundId, "towel.mp3");
    } else {
        // Off both bodies the rubbing sound stops, although the towel is still in hand.
        StopLoopSound(LoopSoundId);
    }
    // A drop dries 4 at a stroke; strokes from 49 down to 31 count.
    const Rect towel = TowelUse->bounds();
    for (int k = 0; k < kDropCount; ++k)
        for (auto [side, count] : {std::pair{&Boy, &Towel_count}, std::pair{&Girl, &G_Towel_count}}) {
            Sprite* drop = side->Drops[k];
            // Drops below 21 are taken as dry, which also keeps the subtraction of 4 from going
            // below zero in the uint8_t.
            if (!towel.intersects(drop->bounds()) || drop->opacity() < 21) continue;
            const int o = drop->opacity() - 4;
            drop->set_opacity(uint8_t(o));
            // A drop that starts at 255 passes 47, 43, 39, 35 and 31 in this window, so it gives 5
            // counts.
            if (o >= 31 && o <= 49) ++*count;
        }
    for (auto [side, count] : {std::pair{&Boy, &Towel_count}, std::pair{&Girl, &G_Towel_count}}) {
        // Thirteen counts are needed. Two drops rubbed down from 255 give 10, so at least three
        // must be dried before the rest are cleared in one go.
        if (*count <= 12) continue;
        const bool boy = side == &Boy;
        Setting_Check(boy ? BoyTowel : GirlTowel);
        *count = 0;
        burst(boy);
        for (Sprite* d : side->Drops) d->set_opacity(0);
    }
}

void Bath_viwe::moveShower() {
    // The head follows the finger sideways at all times but upward only past y 800, which keeps it
    // above the babies. This runs first because the hit area below is taken from the head's new
    // height.
    if (touchPoint.y > 800) ShowerHead->set_position(ShowerHead->position().x, touchPoint.y);
    // The water lands 170 below the head: with the head at y 798 the test is made at y 628, inside
    // both body boxes.
    Probe->set_position(touchPoint.x, ShowerHead->position().y - 170);
    ShowerHead->set_position(touchPoint.x, ShowerHead->position().y);
    const Rect probe = Probe->bounds();
    if (probe.intersects(kBoyBody))
        washShower(Boy, true);
    else if (probe.intersects(kGirlBody))
        washShower(Girl, false);
}

// One shower move over a baby: the foam thins by 1, the drops gather by 1, until the first drop reaches 231.
void Bath_viwe::washShower(Side& s, bool boy) {
    if (!s.Busy) {
        s.Busy = 1;
        TwinRig::React(s.Baby, boy ? "Towel_Apply" : "Towel_Apply_G", true);
        if (!boy)
            for (const char* slot : kEyeliner) mHelper::hideSlot(s.Baby, slot);
    }
    for (Sprite* b : s.Shampoo)
        if (b->opacity() > 0) b->set_opacity(b->opacity() - 1);
    for (Sprite* b : s.Soap)
        if (b->opacity() > 0) b->set_opacity(b->opacity() - 1);
    for (Sprite* d : s.Drops)
        if (d->opacity() < 255) d->set_opacity(d->opacity() + 1);
    const int first = s.Drops[0]->opacity();
    // The first drop is the gauge. Starting from 0 it takes 231 moves to get here, and foam that
    // began at 255 is then down to 24. Afterwards the drops are set to 255, outside this range, so
    // the finish does not repeat on the next move.
    if (first < 231 || first > 254) return;
    // Clears the remaining foam and zeroes this baby's two foam counts, so shampoo and soap can be
    // applied again.
    for (Sprite* b : s.Shampoo) b->set_opacity(0);
    for (Sprite* b : s.Soap) b->set_opacity(0);
    (boy ? Soap_count : G_Soap_count) = 0;
    (boy ? Bubbal_count : G_Bubbal_count) = 0;
    burst(boy);
    Setting_Check(boy ? BoyShower : GirlShower);
    // Full drops are what the towel needs; on a baby without them it finds nothing to dry.
    for (Sprite* d : s.Drops) d->set_opacity(255);
}

// A baby that is not reacting is left alone, so its running idle clip does not restart.
void Bath_viwe::idleBusy() {
    if (Boy.Busy) Boy_Idel();
    if (Girl.Busy) Girl_Idel();
}

// Undoes what pickWashing did for the tool in hand: stops hints and loops, calms the babies and
// flies the tool back. ToolNo is cleared last because the switch depends on it.
void Bath_viwe::returnTool() {
    switch (ToolNo) {
        case kShampoo:
            StopHintHand(Boy.Hand);
            StopHintHand(Girl.Hand);
            idleBusy();
            ShampooUse->set_rotation(0);
            ToolReturn(ShampooUse, ShampooThumb, 100, ReturnEnd::hide);
            break;
        case kSoap:
            idleBusy();
            StopHintHand(Boy.Hand);
            StopHintHand(Girl.Hand);
            // The extra action puts the ordinary soap picture back after the swap made in
            // pickWashing.
            ToolReturn(SoapUse, SoapThumb, 100, ReturnEnd::hide,
                       {act::animate(FrameAnimation::create({"Mom_Soap_thumb.png"}, 0.1))});
            break;
        case kTowel:
            StopHintHand(Boy.Hand);
            StopHintHand(Girl.Hand);
            StopLoopSound(LoopSoundId);
            idleBusy();
            ToolReturn(TowelUse, TowelThumb, 100, ReturnEnd::hide);
            break;
        case kShower: {
            StopLoopSound(LoopSoundId);
            Spray->set_visible(false);
            idleBusy();
            const float sx = FitScaleX(), sy = FitScaleY();
            const double t = FlightTime(ShowerHead->position(), {570 * sx, 50 * sy + 727}, 0.1, 100);
            // The head has no thumb to return to, so it gets a flight of its own to mid-width, at
            // y 807 when sy is 1.
            Action* flight = act::move_to(t, {WinSize().x / 2, 50 * sy + 757});
            // The tag identifies this flight, so that pickWashing can stop it when the shower is
            // grabbed on its way home.
            flight->set_tag(kToolReturnTag);
            ShowerHead->run(flight);
            break;
        }
        default: break;
    }
    ToolNo = kNone;
}

// --- bath toys -------------------------------------------------------------------------------------------

void Bath_viwe::Char_think() {
    // Takes the 254 mark off the previous wish before a new one is set.
    for (Sprite* thumb : ToyThumbs) thumb->set_opacity(255);
    const uint32_t r = rand32("wisher") % 8u + 1;
    // With places free on both sides an odd r picks the boy and an even r the girl, an equal
    // chance. If the girl is full, either parity gives the boy; if the boy is full, neither does
    // and the girl is chosen.
    const bool boy = (Girl_Toy_Cnt == kToyCount && r % 2 == 0) || (Boy_Toy_Cnt <= 3 && r % 2 == 1);
    WishChar = boy ? 2 : 1;
    const int t = int(rand32("toy") % 4u) + 1;
    OpenWishBubble((boy ? Boy : Girl).Wish, NumberedName("Bath_Toy_Thumb_%d.png", t));
    // One step below full opacity is not visible, but it is how pickToy recognises the wished toy.
    ToyThumbs[t - 1]->set_opacity(254);
}

void Bath_viwe::pickToy(Vec2 tp) {
    for (int k = 1; k <= kToyCount; ++k) {
        Sprite* thumb = ToyThumbs[k - 1];
        if (!thumb->bounds().contains(tp)) continue;
        // Not while it is hidden (its toy is out) or slides: that would pick a toy that is already in hand.
        if (!thumb->visible() || thumb->is_busy()) return;
        PlayEffect("tap.mp3");
        // Any toy can be lifted, but only the wished one reveals rings, and those are the free
        // ones of the wishing baby. dropToy accepts visible rings alone, so a wrong toy always
        // goes back.
        if (thumb->opacity() == 254)
            for (ParticleSystem* ring : (WishChar == 2 ? Boy : Girl).Rings)
                if (ring->tag() != 1) ring->set_visible(true);
        thumb->set_visible(false);
        ToyNo = k;
        ToyCopies[k - 1]->set_position(touchPoint);
        ToyCopies[k - 1]->set_visible(true);
        return;
    }
}

// Looks for a free, visible ring closer than 40 to the copy. With or without one the copy goes
// home, because placeToy makes a new sprite for the ring.
void Bath_viwe::dropToy() {
    Sprite* copy = NthOf(ToyCopies, ToyNo);
    if (!copy) return;
    for (int k = 0; k < kRingCount; ++k)
        for (Side* s : {&Girl, &Boy}) {
            ParticleSystem* ring = s->Rings[k];
            if (distance(ring->position(), copy->position()) < 40 && ring->tag() != 1 && ring->visible()) {
                // Has to come before toyHome, which sets ToyNo to 0, while placeToy still needs
                // that number for the picture.
                placeToy(*s, ring);
                toyHome();
                return;
            }
        }
    toyHome();
}

void Bath_viwe::toyHome() {
    for (Side* s : {&Girl, &Boy})
        for (ParticleSystem* ring : s->Rings) ring->set_visible(false);
    if (Sprite* copy = NthOf(ToyCopies, ToyNo)) ToolReturn(copy, ToyThumbs[ToyNo - 1], 100, ReturnEnd::hide);
    ToyNo = 0;
}

void Bath_viwe::placeToy(Side& s, ParticleSystem* ring) {
    const bool boy = &s == &Boy;
    // Tag 1 marks the ring as taken for good: it is not shown again and accepts no second toy.
    ring->set_tag(1);
    Sprite* toy = plain(NumberedName("Bath_Toy_%d.png", ToyNo), ring->position());
    toy->set_scale(0.9f);
    add_child(toy, 0);
    // A coin picks skewing or pulsing. Both loops return to their starting shape in each round, so
    // the toy does not drift out of form.
    if (rand32("sway") & 1u)
        toy->run(act::repeat(kEndless, act::sequence({act::skew_by(0.25, 10, -5), act::skew_by(0.25, -10, 5)})));
    else
        toy->run(act::repeat(kEndless, act::sequence({act::scale_to(0.2, 0.85f), act::scale_to(0.2, 0.9f)})));
    CloseWishBubble(Boy.Wish);
    CloseWishBubble(Girl.Wish);
    const int count = ++(boy ? Boy_Toy_Cnt : Girl_Toy_Cnt);
    boy ? boyReacts() : girlReacts();
    // With both babies full, this reports the last task and leaves before another wish is
    // scheduled. In the other case the next wish comes after 0.3 s, and a baby that has just
    // received its fourth toy is reported below.
    if (Boy_Toy_Cnt == kToyCount && Girl_Toy_Cnt == kToyCount) {
        Setting_Check(boy ? BoyToys : GirlToys);
        return;
    }
    after("Char_think", 0.3, [this] { Char_think(); });
    if (count == kToyCount) Setting_Check(boy ? BoyToys : GirlToys);
}

namespace {
// The draw of 0 to 2 plus 2 selects Happy2, Happy3 or Happy4.
std::string happySound() { return NumberedName("Happy%d.mp3", int(rand32("happy") % 3u) + 2); }
}  // namespace

void Bath_viwe::girlReacts() {
    // A baby already in a reaction keeps it, and the toy still counts because placeToy has raised
    // the count beforehand.
    if (Girl.Busy) return;
    // Bundles the owner, a schedule name, the callback and the Busy flag, so that React can lead
    // this baby back to its idle clips after the given seconds.
    const TwinRig::IdleReturn boyBack{this, "Boy_Idel", [this] { Boy_Idel(); }, &Boy.Busy};
    const TwinRig::IdleReturn girlBack{this, "Girl_Idel", [this] { Girl_Idel(); }, &Girl.Busy};
    if (rand32("coin") & 1u) {
        // The boy laughs with her while she babbles.
        if (!Boy.Busy) {
            PlayEffect(happySound());
            TwinRig::React(Boy.Baby, rand32("happy") & 1u ? "Happy" : "Happy_EB", 2, boyBack);
        }
        Background->run(SoundAction::create("idel.mp3", 2.2));
        TwinRig::React(Girl.Baby, "Random_G", 1.33, girlBack);
    } else {
        PlayEffect(happySound());
        TwinRig::React(Girl.Baby, rand32("happy") & 1u ? "Happy" : "Happy_EB_G", 2, girlBack);
    }
}

// Mirrors girlReacts: either he is happy alone, or he babbles while the girl laughs with him,
// provided she is not busy.
void Bath_viwe::boyReacts() {
    if (Boy.Busy) return;
    const TwinRig::IdleReturn boyBack{this, "Boy_Idel", [this] { Boy_Idel(); }, &Boy.Busy};
    const TwinRig::IdleReturn girlBack{this, "Girl_Idel", [this] { Girl_Idel(); }, &Girl.Busy};
    if (rand32("coin") & 1u) {
        PlayEffect("happay.mp3");
        TwinRig::React(Boy.Baby, rand32("happy") & 1u ? "Happy" : "Happy_EB", 2, boyBack);
    } else {
        Background->run(SoundAction::create("idel.mp3", 2.2));
        TwinRig::React(Boy.Baby, "Random", 1.33, boyBack);
        if (!Girl.Busy) {
            PlayEffect(happySound());
            TwinRig::React(Girl.Baby, rand32("happy") & 1u ? "Happy" : "Happy_EB_G", 2, girlBack);
        }
    }
}

// The single way by which finished steps reach the panel. Steps can be repeated, so the same task
// may be reported more than once.
void Bath_viwe::Setting_Check(int task) { Tasks.Done(task, Panel); }
