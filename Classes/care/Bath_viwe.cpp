#include "care/Bath_viwe.h"

#include <string>
#include <vector>

#include "action/actions.h"
#include "common/TwinRig.h"
#include "core/log.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {
constexpr uint32_t kEndless = 4294967295u;
constexpr Vec2 kTubAt{512, 250.5f};
constexpr Vec2 kMagnifierHome{953, 233.5f};
constexpr int kFoundTag = 1;
constexpr int kTappedTag = 5;
constexpr uint8_t kPopupOpen = 180;

constexpr Vec2 kBoyRings[Bath_viwe::kRingCount] = {{537.5f, 369}, {636.5f, 349}, {749.5f, 361}, {834.5f, 415}};
constexpr Vec2 kGirlRings[Bath_viwe::kRingCount] = {{179.5f, 415.5f}, {273.5f, 371.5f}, {383.5f, 352}, {449, 374}};

constexpr Vec2 kBoyShampoo[Bath_viwe::kShampooCount] = {
    {616, 605.5f}, {638, 632.5f}, {661.5f, 651.5f}, {693, 658},   {713.5f, 646.5f}, {737, 625},
    {750.5f, 605}, {666, 614.5f}, {697, 632.5f},    {706.5f, 601}, {640, 658.5f},   {700.5f, 652}};
constexpr Vec2 kGirlShampoo[Bath_viwe::kShampooCount] = {
    {261.5f, 609.5f}, {299.5f, 626.5f}, {336, 634},      {375, 634.5f}, {400.5f, 615}, {431, 644.5f},
    {242, 638.5f},    {256, 631},       {405.5f, 645.5f}, {352, 611.5f}, {255, 586},    {294.5f, 603}};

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
constexpr Vec2 kBoyWiggle[2][2] = {{{838, 375}, {552.5f, 375}}, {{552.5f, 375}, {838, 375}}};
constexpr Vec2 kGirlWiggle[2][2] = {{{486, 375}, {223, 375}}, {{223, 375}, {486.5f, 375}}};

const char* const kGermFiles[Bath_viwe::kGermCount][2] = {
    {"Germs_1.json", "Germs_1.atlas"}, {"Germs_2.json", "Germs_2.atlas"}, {"Germs_3.json", "Germs_3.atlas"}};
constexpr Vec2 kGermPoints[5] = {{405.5f, 397.5f}, {493, 509.5f}, {540, 302}, {432, 335}, {459, 187.5f}};

// Table x of the washing thumbs on page 1, and their y.
constexpr float kShampooX = 261, kSoapX = 521, kTowelX = 779.5f;
constexpr float kShampooY = 110.5f, kSoapY = 70.5f, kTowelY = 66.5f;

const char* const kEyeliner[] = {"Eyeliner_Girl_Left", "Eyeliner_Girl_Right"};

Sprite* fitted(const char* picture, Vec2 at) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    s->set_scale(FitScaleX(), FitScaleY());
    return s;
}

Sprite* plain(const std::string& picture, Vec2 at) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    return s;
}

// Twice: a turn by -5, +5, +5 and -5 degrees, 0.1 s each.
void addWiggles(std::vector<Action*>& steps) {
    for (int i = 0; i < 2; ++i)
        for (float deg : {-5.0f, 5.0f, 5.0f, -5.0f}) steps.push_back(act::rotate_by(0.1, deg));
}

// The thumbs slide along the table to x with an overshoot, keeping their height.
void slideTo(Node* n, float x) {
    n->run(act::ease(Ease::back_out, act::move_to(0.4, {x, n->position().y})));
}
}  // namespace

Scene* Bath_viwe::createScene() { return sceneWith<Bath_viwe>(); }

bool Bath_viwe::init() {
    if (!ScreenLayer::init()) return false;
    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Panel = Setting_panel::addTo(this, 30);

    Background = fitted("bath_BG.png", {win.x / 2, win.y / 2});
    add_child(Background, 0);
    add_child(plain("bathtub_back.png", kTubAt), 0);

    Probe = Sprite::create("Brush_1.png");
    Probe->set_position(-200 * sx, -200 * sy);
    Probe->set_visible(false);
    add_child(Probe, 50);

    const TwinPair twins = TwinRig::Build(this, TwinScene::Bath);
    Boy.Baby = twins.Boy;
    Girl.Baby = twins.Girl;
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

    Magnifier = fitted("magnifying_glass.png", kMagnifierHome);
    Magnifier->set_anchor({0.9f, 0});
    Magnifier->set_rotation(25);
    add_child(Magnifier, 15);
    Magnifier->run(act::forever(act::ease(Ease::in, 1.0, act::jump_by(0.6, {0, 0}, 15, 1))));

    ShowerHead = fitted("Baby_Shower.png", {495.5f, 798});
    ShowerHead->set_opacity(150);
    add_child(ShowerHead, 16);
    Spray = ParticleSystem::create("bath_shower.plist");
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
    GermPopup->set_scale(0);
    add_child(GermPopup, 18);
    GermPopup->add_child(plain("Bath_pupup.png", {win.x / 2, win.y / 2}));
    GermPopup->add_child(plain("Bath_hand.png", {win.x / 2, win.y / 2 - 33.5f}));
    const std::vector<int> order = ShuffleOrder(5, 8);
    for (int n = 0; n < kGermCount; ++n) {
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
    registerListeners();
    touchListener->on_cancelled = [this](Touch*) { onTouchCancelled(); };
    return true;
}

void Bath_viwe::buildTable() {
    const Vec2 win = WinSize();
    TableLayer = Layer::create();
    TableLayer->set_position(0, 0);
    add_child(TableLayer, 10);

    ToolTable = fitted("MomSpaTable.png", {win.x / 2, 65.5f});
    TableLayer->add_child(ToolTable, 0);
    NextArrow = fitted("Panel_next.png", {973.5f, 69});
    PrevArrow = fitted("Panel_previous.png", {36.07f, 69});
    for (Sprite* arrow : {NextArrow, PrevArrow}) {
        arrow->set_opacity(150);
        TableLayer->add_child(arrow, 1);
    }

    ShampooThumb = fitted("shampoo_bottle.png", {1461, kShampooY});
    const Size bottle = ShampooThumb->content_size();
    Sprite* cap = plain("shampoo_cap.png", {bottle.w / 2, bottle.h});
    cap->set_anchor({0.5f, 1});
    ShampooThumb->add_child(cap, 0);
    ShampooThumb->add_child(plain("shampoo_shadow.png", {bottle.w / 2 - 5, 86}), -1);
    SoapThumb = fitted("Mom_Soap_thumb.png", {1721, kSoapY});
    TowelThumb = fitted("Baby_towel_thumb.png", {1979.5f, kTowelY});
    for (Sprite* thumb : {ShampooThumb, SoapThumb, TowelThumb}) TableLayer->add_child(thumb, 1);
}

void Bath_viwe::buildWashing() {
    const float sx = FitScaleX(), sy = FitScaleY();
    for (int k = 0; k < kShampooCount; ++k)
        for (auto [side, at] : {std::pair{&Boy, kBoyShampoo[k]}, std::pair{&Girl, kGirlShampoo[k]}}) {
            Sprite* b = fitted("spa_Shampoo_bubble.png", at);
            b->set_opacity(0);
            add_child(b, 15);
            side->Shampoo[k] = b;
        }
    for (int k = 0; k < kSoapCount; ++k)
        for (auto [side, at] : {std::pair{&Boy, kBoySoap[k]}, std::pair{&Girl, kGirlSoap[k]}}) {
            Sprite* b = fitted("Spa_soap_bubble.png", at);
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
            const double t = double((rand32("drop") % 20u) / 2u) * 0.2;
            d->run(act::forever(act::sequence({act::move_to(t, {at.x, at.y - 10}), act::scale_to(0.3, 0),
                                               act::move_to(0.01, {at.x, at.y + 10}), act::scale_to(0.3, 1)})));
        }
    (void)sx;
    (void)sy;

    ShampooUse = fitted("shampoo_bottle.png", ParkPos);
    SoapUse = fitted("SoapUse.png", ParkPos);
    TowelUse = fitted("Baby_towel_use.png", ParkPos);
    for (Sprite* use : {ShampooUse, SoapUse, TowelUse}) {
        use->set_visible(false);
        add_child(use, 45);
    }
}

void Bath_viwe::buildToys() {
    constexpr Vec2 kToyStart[kToyCount] = {{2000, 85}, {2000, 85}, {2000, 85}, {2000, 75}};
    for (int k = 0; k < kToyCount; ++k) {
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

Vec2 Bath_viwe::tablePoint(Touch* touch) const { return TableLayer->to_local(touch->location()); }

// --- idle life ------------------------------------------------------------------------------------------

void Bath_viwe::Boy_Idel() {
    Boy.Busy = 0;
    TwinRig::Idle(Boy.Baby, TwinScene::Bath, true);
}

void Bath_viwe::Girl_Idel() {
    Girl.Busy = 0;
    if (Girl.Baby)
        for (const char* slot : kEyeliner) mHelper::showSlot(Girl.Baby, slot);
    TwinRig::Idle(Girl.Baby, TwinScene::Bath, false);
}

// --- touches ---------------------------------------------------------------------------------------------

bool Bath_viwe::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (Magnifier->bounds().contains(p) && Magnifier->opacity() == 255 && Dim->opacity() == 0) {
        Magnifier->stop_all();
        PlayEffect("tap.mp3");
        ToolNo = kMagnifier;
    }
    (void)tablePoint(touch);
    return true;
}

void Bath_viwe::onTouchMoved(Touch* touch) {
    convertTouch(touch);
    if (ToolNo == kMagnifier) moveMagnifier();
}

void Bath_viwe::onTouchEnded(Touch* touch) {
    convertTouch(touch);
    if (Dim->opacity() == kPopupOpen) {
        tapGerms();
        return;
    }
    if (ToolNo == kMagnifier) magnifierHome();
}

// A lost touch sends whatever is in hand home; nothing is tapped or dropped.
void Bath_viwe::onTouchCancelled() {
    if (ToolNo == kMagnifier) magnifierHome();
}

void Bath_viwe::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}

// --- germ hunt -------------------------------------------------------------------------------------------

bool Bath_viwe::found(const Side& s) const { return s.Spots[0]->tag() == kFoundTag; }

void Bath_viwe::moveMagnifier() {
    Probe->set_scale(2.2f);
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
    Magnifier->set_opacity(254);
    ToolNo = kNone;

    const bool boy = &s == &Boy;
    const Vec2 a = (boy ? kBoyWiggle : kGirlWiggle)[spot][0];
    const Vec2 b = (boy ? kBoyWiggle : kGirlWiggle)[spot][1];
    std::vector<Action*> steps{act::place(a)};
    addWiggles(steps);
    steps.push_back(act::move_to(0.2, b));
    addWiggles(steps);
    steps.push_back(act::place(kMagnifierHome));
    Magnifier->run(act::sequence(std::move(steps)));
    if (found(boy ? Girl : Boy))
        Magnifier->run(act::sequence({act::wait(2), act::scale_to(0, 0), act::place(ParkPos)}));

    for (ParticleSystem* dust : s.Spots) dust->run(act::sequence({act::wait(2.1), act::scale_to(0, 0)}));
    Probe->set_position(-950, touchPoint.y + 130);
    after("Set_Popup", 1.8, [this] { Set_Popup(); });
}

void Bath_viwe::magnifierHome() {
    ToolNo = kNone;
    const double t = FlightTime(Magnifier->position(), kMagnifierHome, 0.08, 100);
    Magnifier->run(act::sequence({act::fade_to(0, 254), act::move_to(t, kMagnifierHome), act::fade_to(0, 255)}));
}

void Bath_viwe::Set_Popup() {
    FadeDim(Dim, kPopupOpen, 0.2);
    GermPopup->run(act::scale_to(0.3, 1));
    Germ_count = 0;
    for (SkeletonNode* germ : Germs) {
        germ->set_tag(0);
        germ->set_opacity(255);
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
        if (!Rect{g.x - 30, g.y - 30, 60, 80}.contains(touchPoint) || germ->tag() == kTappedTag) continue;
        PlayEffect("jums.mp3");
        germ->stop_all();
        germ->set_tag(kTappedTag);
        TwinRig::React(germ, "Tap");
        germ->run(act::sequence({act::wait(2), act::fade_to(0.3, 0)}));
        if (++Germ_count != kGermCount) continue;
        Magnifier->set_opacity(255);
        Probe->set_scale(1);
        GermPopup->run(act::sequence({act::wait(2.3), act::scale_to(0.3, 0)}));
        FadeDim(Dim, 0, 0.3, 2.3);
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
    }
}

void Bath_viwe::Char_think() {}

void Bath_viwe::Setting_Check() {}
