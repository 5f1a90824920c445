/*
 * Runs a screen where the twins are examined and treated with tools from a two-page table. pick()
 * stores the touched tool's number in ToolNo, the move handlers drag it and test it against a
 * nose, mouth or ring, and a hit marks the task, starts the reaction and clears ToolNo; the tissue
 * stays in hand until both noses are wiped. A lift with a tool still held goes to release(), one
 * with ToolNo 0 to turnPage(). Actions running on Background are the shared input lock, because
 * onTouchBegan() refuses touches while it is busy. Boy_Idel() and Girl_Idel() end the reactions
 * and show again the slots hidden for them.
 */
#include "newborn/Baby_Check.h"

#include <string>

#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Rubbing.h"
#include "common/LoopSound.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "common/TwinRig.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "action/actions.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "render/frame_animation.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "ui/label.h"

using namespace stage;

namespace {
constexpr float kWaitRight = 1200;  // page thumbs wait off the right edge
constexpr float kWaitLeft = -200;   // and off the left one
constexpr float kReturnK = 200;
constexpr float kOffTop = -100;  // released tools fall below the bottom edge (y up)
// Opacity is also the arrow's state: turnPage() takes a tap only at exactly 255, so an arrow at
// this value is off.
constexpr uint8_t kArrowOff = 150;

ParticleSystem* ring(Node* parent, Vec2 at) {
    ParticleSystem* r = ParticleSystem::create("Ring_Hint.plist");
    r->set_position(at);
    r->set_scale(0.45f);
    r->set_visible(false);
    parent->add_child(r);
    return r;
}

// The arrow's double bounce.
void bounce(Node* arrow) {
    arrow->run(act::sequence(
        {act::scale_to(0.2, 0.9f), act::scale_to(0.2, 1.0f), act::scale_to(0.2, 0.9f), act::scale_to(0.2, 1.0f)}));
}

// Straight down from where n is now: a tool at (400, 300) gets (400, -100).
Vec2 below(Node* n) { return {n->position().x, kOffTop}; }
}  // namespace

Scene* Baby_Check::createScene() { return sceneWith<Baby_Check>(); }

bool Baby_Check::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, 15);
    // cool() starts the fading of the glow only while this is still at least 1, so it has to start
    // at full value.
    BoyFever = GirlFever = 1.0f;

    const Vec2 win = WinSize();
    const float sx = FitScaleX(), sy = FitScaleY();

    Background = AddSprite(this, "baby_care_hospital_bg.png", {win.x / 2, win.y / 2});
    Background->set_scale(sx, sy);

    const TwinPair pair = TwinRig::Build(this, TwinScene::Check);
    Boy = pair.Boy;
    Girl = pair.Girl;
    Stethoscope = mHelper::createAnimation("Stethoscope.json", "Stethoscope.atlas", 1.0f);
    Stethoscope->set_position(629.5f, 786.5f);
    Stethoscope->set_scale(-0.97f, 0.97f);
    Stethoscope->set_visible(false);
    add_child(Stethoscope);

    ToolLayer = Layer::create();
    // The layer stays at the origin, so a thumb's position in it can be used as it is for moves of
    // the tools, which are children of the screen.
    ToolLayer->set_position(0, 0);
    add_child(ToolLayer, 10);
    Table = AddSprite(ToolLayer, "MomSpaTable.png", {win.x / 2, 65.5f});
    NextArrow = AddSprite(ToolLayer, "Panel_next.png", {980 * sx, 137.24f * sy - 65}, 15);
    PrevArrow = AddSprite(ToolLayer, "Panel_previous.png", {30.69f * sx, 136.16f * sy - 65}, 15);
    PrevArrow->set_opacity(kArrowOff);
    TissueThumb = AddSprite(ToolLayer, "Baby_tissue_paper_thumb.png", {kWaitRight, 90}, 1);
    StethoscopeThumb = AddSprite(ToolLayer, "Baby_stethoscope_thumb.png", {kWaitRight, 70}, 1);
    ThermometerThumb = AddSprite(ToolLayer, "Thermometer_thumb.png", {kWaitRight, 75}, 1);
    IcePackThumb = AddSprite(ToolLayer, "Baby_icepack_thumb.png", {kWaitRight, 75}, 1);
    MedicineBox = AddSprite(ToolLayer, "Baby_medicine_box.png", {kWaitRight, 120}, 1);
    SyrupBottle = AddSprite(ToolLayer, "syrup_thumb.png", {kWaitRight, 105}, 1);
    Spoon = AddSprite(ToolLayer, "Baby_spoon.png", {kWaitRight, 85}, 1);
    for (Sprite* s : {Table, NextArrow, PrevArrow, TissueThumb, StethoscopeThumb, ThermometerThumb, IcePackThumb,
                      MedicineBox, SyrupBottle, Spoon})
        s->set_scale(sx, sy);
    // As a child of the bottle the shadow would tilt with it, so pour() hides it for as long as
    // the bottle is away from its place.
    SyrupShadow = AddSprite(SyrupBottle, "syrup_bottle_shadow.png", {47.5f, 79.5f}, -1);
    SpoonShadow = Sprite::create("spoon_shadow.png");
    SpoonShadow->set_position(SpoonShadow->content_size().w / 2, SpoonShadow->content_size().h / 2);
    Spoon->add_child(SpoonShadow, -1);
    const Size spoon = Spoon->content_size();
    SpoonSyrup = AddSprite(Spoon, "Baby_syrup_in_spoon.png", {spoon.w / 2, spoon.h / 2}, 30);
    // This opacity doubles as the spoon's state: 0 is empty, 255 is full. pick() hands out the
    // spoon only at 255, pour() brings it there and sip() sets it back to 0.
    SpoonSyrup->set_opacity(0);

    // Targets and the probe lie under the background: only their places and boxes count.
    BoyNose = AddSprite(this, "brush.png", {696, 450}, -1);
    Probe = AddSprite(this, "brush.png", {573, -630.5f}, -1);
    GirlNose = AddSprite(this, "brush.png", {352, 450}, -1);
    BoyMouth = AddSprite(this, "brush.png", {687.5f, 422.5f}, -1);
    GirlMouth = AddSprite(this, "brush.png", {324, 422.5f}, -1);
    TissueUse = AddSprite(this, "Food_Tissue-Use.png", {211, -300}, 30);
    MedicineUse = AddSprite(this, "Mom_Medicone_use1.png", {211, -300}, 30);

    // Next_Tap() reads PageNo to choose which thumbs slide in, so it must be set first. Here it
    // brings page one in from the right edge.
    PageNo = 1;
    BoyBubbleAlpha = GirlBubbleAlpha = 1.0f;
    Next_Tap();
    Boy_Idel();
    Girl_Idel();

    // The hints take their places from the noses and mouths, so those targets have to exist by
    // now.
    BoyNoseHint = AddSprite(this, "Inidication_Hnd.png", BoyNose->position() + Vec2{35, -50}, 20);
    GirlNoseHint = AddSprite(this, "Inidication_Hnd.png", GirlNose->position() + Vec2{35, -50}, 20);
    BoyMouthHint = AddSprite(this, "Inidication_Hnd.png", BoyMouth->position() + Vec2{-35, -40}, 20);
    GirlMouthHint = AddSprite(this, "Inidication_Hnd.png", GirlMouth->position() + Vec2{-32, -40}, 20);
    for (Sprite* hint : {BoyNoseHint, GirlNoseHint, BoyMouthHint, GirlMouthHint}) {
        hint->set_scale(sx, sy);
        hint->set_visible(false);
        HintHand(hint, {HintPulse(1, 1.2f, 0.3)});
    }
    // Mirrored by flip, so the pulse keeps the mirror.
    BoyMouthHint->set_flip_x(true);
    GirlMouthHint->set_flip_x(true);
    StethoscopeUse = AddSprite(this, "Baby_Stethoscope-Use.png", {254, -300}, 20);
    StethoscopeUse->set_anchor({0.8f, 0.9f});
    ThermometerUse = AddSprite(this, "Thermometer_use.png", {254, -300}, 20);
    ThermometerUse->set_rotation(90);
    ThermometerUse->set_anchor({0.8f, 0.7f});
    for (Sprite* use : {StethoscopeUse, ThermometerUse}) {
        use->set_scale(sx, sy);
        use->set_visible(false);
    }

    BoyStethoscopeRing = ring(this, {639, 396});
    GirlStethoscopeRing = ring(this, {302, 396.5f});
    BoyIceRing = ring(this, {680, 554});
    GirlIceRing = ring(this, {333, 554});

    // Waits above the top edge; measure() brings it down to win.y - 70 and sends it up again.
    Meter = AddSprite(this, "Baby_meter.png", {win.x / 2, win.y + 170});
    const Size meter = Meter->content_size();
    Needle = AddSprite(Meter, "Baby_line.png", {55, meter.h / 2});
    TempLabel = Label::create("00F", "Gotham-Black.ttf", 30);
    TempLabel->set_position(meter.w - 60, meter.h / 2 + 5);
    Meter->add_child(TempLabel);
    Clock = AddSprite(this, "checkup_clock.png", {win.x / 2 + 10, 600}, 30);
    Clock->set_scale(sx, sy);
    Clock->set_visible(false);
    const Vec2 centre{Clock->content_size().w / 2, Clock->content_size().h / 2};
    ClockFace = AddSprite(Clock, "checkup_clockpart2.png", centre, 30);
    ClockHand = AddSprite(Clock, "checkup_clockpart1.png", centre + Vec2{3, 5}, 20);
    // Anchored at the middle of its lower edge, so the turn in cool() swings it round its foot and
    // not round its middle.
    ClockHand->set_anchor({0.5f, 0});
    IcePackUse = AddSprite(this, "icepack_use.png", {win.x / 2, -300}, 30);
    SpoonUse = AddSprite(this, "Baby_spoon.png", {win.x / 2 + 190, 450}, 30);
    SpoonUse->set_anchor({0.8f, 0.5f});
    SpoonUse->set_visible(false);
    SpoonUseSyrup = AddSprite(SpoonUse, "Baby_syrup_in_spoon.png",
                           {SpoonUse->content_size().w / 2, SpoonUse->content_size().h / 2});
    SyrupStream = AddSprite(this, "Baby_filling1.png", {687, 192}, 30);
    // Anchored at its top edge, so when pour() scales it up from 0 the syrup grows downwards from
    // the bottle's mouth.
    SyrupStream->set_anchor({0.2f, 1});
    SyrupStream->set_scale(0);

    registerListeners();
    // A cut-off touch puts the tool back as a lift would, and never turns a page.
    touchListener->on_cancelled = [this](Touch*) { release(); };
    return true;
}

// A page thumb's slide: 0.4 s to x at its own height, overshooting. A thumb still on its way (a page turned back
// at once) or tilted (the syrup bottle pouring) moves by the way from where its last slide was taking it, so that
// the moves add up to its place instead of keeping what the other move had done when this one began.
void Baby_Check::slide(Node* thumb, float x) {
    const Vec2 now = thumb->position();
    // The first slide of a thumb finds no entry and stores its present x, so from equals now.x and
    // the move is absolute. Later calls get the target of the slide before.
    const auto last = SlideTo.try_emplace(thumb, now.x).first;
    const float from = last->second;
    last->second = x;
    // Example: a thumb going from 1200 to 240 is at 700 when it is sent back to 1200. It gets a
    // move by 1200 - 240 = 960, while the old move still adds -460, and 700 - 460 + 960 = 1200. An
    // absolute move would mix with the old one.
    IntervalAction* move = now.x == from ? act::move_to(0.4, {x, now.y}) : act::move_by(0.4, {x - from, 0});
    thumb->run(act::ease(Ease::back_out, move));
}

// Brings in the thumbs of the page PageNo names. The leaving page is not touched here: turnPage()
// slides it out first and calls this 0.15 s later.
void Baby_Check::Next_Tap() {
    const float sx = FitScaleX();
    if (PageNo == 1) {
        slide(TissueThumb, 167.91f * sx);
        slide(StethoscopeThumb, 396.03f * sx);
        slide(ThermometerThumb, 607.63f * sx);
        slide(IcePackThumb, 820 * sx);
    } else if (PageNo == 2) {
        slide(MedicineBox, 240 * sx);
        slide(SyrupBottle, 515 * sx);
        slide(Spoon, 530 * sx + 235);
    }
}

// Besides starting the idle clips this clears BoyBusy and shows the eyebrow that takePill() hides,
// so a reaction that hides it must end here.
void Baby_Check::Boy_Idel() {
    BoyBusy = 0;
    mHelper::showSlot(Boy, "Eyebrow_Boy");
    TwinRig::Idle(Boy, "Idle", "Idle_Eb");
}

// Undoes what the girl's reactions hide: the eyebrow from takePill() and both eyeliners from
// rubStep(). Without these calls they would stay away after the reaction.
void Baby_Check::Girl_Idel() {
    GirlBusy = 0;
    mHelper::showSlot(Girl, "Eyebrow_Girl");
    mHelper::showSlot(Girl, "Eyeliner_Girl_Left");
    mHelper::showSlot(Girl, "Eyeliner_Girl_Right");
    TwinRig::Idle(Girl, "Idle", "Idle_Eb_G");
}

// Uses the same "Boy_Idel" and "Girl_Idel" keys as the timers in measure() and takePill(), so each
// baby's way back to the idle goes by one name.
TwinRig::IdleReturn Baby_Check::idleOf(bool boy) {
    if (boy) return {this, "Boy_Idel", [this] { Boy_Idel(); }, nullptr};
    return {this, "Girl_Idel", [this] { Girl_Idel(); }, nullptr};
}

// ---- touch began ----------------------------------------------------------------------------------------------

bool Baby_Check::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    if (Background->is_busy()) return false;
    // The result is not used: a touch that picks nothing must still be accepted, since the arrows
    // are read on the lift.
    pick(p, ToolLayer->to_local(to_world(p)));
    return true;
}

// p places the tool on the screen, inBar is the same point in the table's space for testing the
// thumbs. The first match wins, and a thumb with a running action, such as one still sliding in,
// can't be picked. A bottle below opacity 255 has already been poured, so the test passes on to
// the spoon, which must be full and not in use.
bool Baby_Check::pick(Vec2 p, Vec2 inBar) {
    const auto ready = [inBar](Sprite* thumb) { return thumb->bounds().contains(inBar) && !thumb->is_busy(); };
    if (ready(TissueThumb)) {
        PlayEffect("tap.mp3");
        ToolNo = 1;
        // tissueLeaves() lowers the tissue to 9, so it has to be raised again for the next use.
        TissueUse->set_z(30);
        TissueUse->set_position(p);
        TissueUse->set_visible(true);
        // A nose already wiped gets no hint until its bubble comes back and clears the flag.
        if (!BoyWiped) BoyNoseHint->set_visible(true);
        if (!GirlWiped) GirlNoseHint->set_visible(true);
    } else if (ready(StethoscopeThumb)) {
        PlayEffect("tap.mp3");
        ToolNo = 2;
        StethoscopeUse->set_position(p);
        StethoscopeUse->set_visible(true);
        StethoscopeThumb->set_visible(false);
        BoyStethoscopeRing->set_visible(true);
        GirlStethoscopeRing->set_visible(true);
    } else if (ready(ThermometerThumb)) {
        PlayEffect("tap.mp3");
        ToolNo = 3;
        ThermometerUse->set_position(p);
        ThermometerUse->set_visible(true);
        ThermometerThumb->set_visible(false);
        BoyMouthHint->set_visible(true);
        GirlMouthHint->set_visible(true);
    } else if (ready(IcePackThumb)) {
        PlayEffect("tap.mp3");
        ToolNo = 4;
        IcePackUse->set_position(p);
        IcePackUse->set_visible(true);
        IcePackThumb->set_visible(false);
        BoyIceRing->set_visible(true);
        GirlIceRing->set_visible(true);
    } else if (ready(MedicineBox)) {
        pickMedicine(p);
    } else if (ready(SyrupBottle) && SyrupBottle->opacity() == 255) {
        pour();
    } else if (ready(Spoon) && SpoonSyrup->opacity() == 255 && Spoon->visible()) {
        PlayEffect("tap.mp3");
        BoyMouthHint->set_visible(true);
        GirlMouthHint->set_visible(true);
        SpoonUse->set_position(p);
        SpoonUse->set_visible(true);
        Spoon->set_visible(false);
        ToolNo = 7;
    } else {
        return false;
    }
    return true;
}

void Baby_Check::pickMedicine(Vec2 p) {
    ToolNo = 5;
    const int n = int(rand32("medicine") % 6) + 1;
    // The tag keeps the picture's number, 1 to 6, so that release() can make a falling copy that
    // looks like the pill in hand.
    MedicineUse->set_tag(n);
    MedicineUse->set_picture(NumberedName("Mom_Medicone_use%d.png", n));
    PlayEffect("tap.mp3");
    MedicineUse->set_position(p);
    MedicineUse->set_visible(true);
    BoyMouthHint->set_visible(true);
    GirlMouthHint->set_visible(true);
    // A return to the idle still pending from an earlier reaction would close a mouth while the
    // pill is being carried.
    cancel("Boy_Idel");
    cancel("Girl_Idel");
    BoyBusy = 1;
    // Both mouths open for the pill.
    TwinRig::React(Boy, "Eat_Idle", true);
    TwinRig::React(Girl, "Eat_Idle", true);
    PlayEffect("open_mouth2.mp3");
    const float sx = FitScaleX(), sy = FitScaleY();
    MedicineBox->run(act::sequence({act::scale_to(0.3, 0.8f * (sx + sy) / 2), act::scale_to(0.3, sx, sy)}));
}

// Fills the spoon. This is a tap and not a drag, so ToolNo is not set and the move and release
// switches have no case for the bottle.
void Baby_Check::pour() {
    PlayEffect("tap.mp3");
    // Looks the same as 255 but marks the bottle as poured. pick() refuses it until sip() puts it
    // back to 255, so a full spoon can't be filled again.
    SyrupBottle->set_opacity(254);
    SyrupBottle->set_picture("Baby_syrup_bottle_use_1.png");
    // 1.45 s is the bottle's whole trip: 0.15 out, 1.15 pouring and 0.15 back.
    SyrupShadow->run(act::sequence({act::hide(), act::wait(1.45), act::show()}));
    SpoonSyrup->run(act::sequence({act::wait(0.3), act::fade_to(0.5, 255)}));
    // After fading out, the stream is scaled to 0 and only then made opaque again, so it stays
    // unseen and is ready for the next pour.
    SyrupStream->run(act::sequence(
        {act::wait(0.15), act::scale_to(0.15, 1.0f),
         act::animate(FrameAnimation::create({"Baby_filling2.png", "Baby_filling1.png"}, 0.15, 3)),
         act::fade_to(0.2, 0), act::scale_to(0, 0.0f), act::fade_to(0, 255)}));
    SyrupStream->run(SoundAction::create("syrup_Flow.mp3", 1.78));
    SyrupBottle->run(act::sequence({act::together({act::move_by(0.15, {107, 70}), act::rotate_by(0.15, 70)}),
                                    act::wait(1.15),
                                    act::together({act::move_by(0.15, {-107, -70}), act::rotate_by(0.15, -70)}),
                                    act::animate(FrameAnimation::create({"syrup_thumb.png"}, 0.1)),
                                    act::fade_to(0, 254)}));
    // The syrup in the carried spoon was faded out by the last sip(), so it is filled again here
    // together with the one on the table.
    SpoonUseSyrup->set_opacity(255);
}

// ---- touch moved ----------------------------------------------------------------------------------------------

void Baby_Check::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // Once a hit has set ToolNo to 0, the rest of the same drag falls to the default and can't
    // start the treatment twice.
    switch (ToolNo) {
        case 1: moveTissue(p); break;
        case 2: moveStethoscope(p); break;
        case 3: moveThermometer(p); break;
        case 4: moveIcePack(p); break;
        case 5: moveMedicine(p); break;
        case 7: moveSpoon(p); break;
        default: break;
    }
}

void Baby_Check::moveTissue(Vec2 p) {
    TissueUse->set_position(p);
    const Rect box = TissueUse->bounds();
    const bool boy = box.intersects(BoyNose->bounds()), girl = box.intersects(GirlNose->bounds());
    // The rub plays on while the tissue is over a nose still to wipe; it stops anywhere else.
    if ((boy && !BoyWiped) || (girl && !GirlWiped))
        StartLoopSound(RubSoundId, "sc3_vata_stick.mp3");
    else
        StopLoopSound(RubSoundId);
    if (boy && !BoyWiped) rubStep(true);
    if (girl && !GirlWiped) rubStep(false);
}

// One counted rub on a nose. Twenty steps of 0.05 take the bubble from 1.0 to about 0, so it has
// faded by the time its slot is hidden. The wiped flag then keeps moveTissue() from calling again
// until the bubble returns. The clip starts on the first step only, guarded by busy.
void Baby_Check::rubStep(bool boy) {
    SkeletonNode* baby = boy ? Boy : Girl;
    uint8_t& busy = boy ? BoyBusy : GirlBusy;
    int& count = boy ? BoyWipeCount : GirlWipeCount;
    float& alpha = boy ? BoyBubbleAlpha : GirlBubbleAlpha;
    // The boy's step locks all input, the girl's only her nose.
    if (!RubStep(boy ? static_cast<Node*>(Background) : GirlNose, 0.25, count, alpha, 0.05)) return;
    (boy ? BoyNoseHint : GirlNoseHint)->set_visible(false);
    if (!busy) {
        if (!boy) {
            mHelper::hideSlot(Girl, "Eyeliner_Girl_Left");
            mHelper::hideSlot(Girl, "Eyeliner_Girl_Right");
        }
        busy = 1;
        TwinRig::React(baby, boy ? "Tissue_apply" : "Tissue_apply_G", true);
    }
    mHelper::SetOpacityItem(baby, "bubble", alpha);
    if (count != 20) return;
    Char_Expression(boy ? 1 : 2, 2);
    (boy ? BoyWiped : GirlWiped) = 1;
    mHelper::hideSlot(baby, "bubble");
    Tasks.Mark(boy ? BoyTissueDone : GirlTissueDone);
    Setting_check();
    ToolComplet(boy ? 1 : 2);
    // Needed here as well as in release(): after the second nose tissueLeaves() clears ToolNo, so
    // neither another move nor the lift would stop the loop.
    StopLoopSound(RubSoundId);
    // With the other nose still to wipe, the tissue stays in hand and the same drag can go on to
    // it.
    if (boy ? GirlWiped : BoyWiped) tissueLeaves();
    // The random number divided by 2^32 lies in [0, 1), so the bubble is back after 30 s up to
    // just under 40 s; a draw in the middle gives 35 s.
    const double back = 30 + 10 * (double(rand32("bubble")) / 4294967296.0);
    if (boy)
        after("Boy_MakeBabul", back, [this] { Boy_MakeBabul(); });
    else
        after("Girl_MakeBabul", back, [this] { Girl_MakeBabul(); });
}

void Baby_Check::tissueLeaves() {
    ToolNo = 0;
    // Below the tool layer's 10, so the tissue falls behind the table instead of over it.
    TissueUse->set_z(9);
    TissueUse->stop_all();
    TissueUse->run(act::sequence({act::move_to(0.3, below(TissueUse)), act::hide()}));
}

// Makes the nose wipeable again. Flag, count and opacity must be reset together: with the old
// count of 20 the test for exactly 20 would not be met again. BoyTissueDone is left alone, so the
// task stays done.
void Baby_Check::Boy_MakeBabul() {
    mHelper::showSlot(Boy, "bubble");
    BoyWiped = 0;
    BoyWipeCount = 0;
    BoyBubbleAlpha = 1.0f;
}

void Baby_Check::Girl_MakeBabul() {
    mHelper::showSlot(Girl, "bubble");
    GirlWiped = 0;
    GirlWipeCount = 0;
    GirlBubbleAlpha = 1.0f;
}

// The probe sits 100 above the finger, where the tool's head is tested. The boy's ring at (639,
// 396) therefore answers to a finger within 20 of (639, 296).
void Baby_Check::moveStethoscope(Vec2 p) {
    Probe->set_position(p.x, p.y + 100);
    StethoscopeUse->set_position(p);
    if (distance(Probe->position(), BoyStethoscopeRing->position()) < 20)
        listen(true);
    else if (distance(Probe->position(), GirlStethoscopeRing->position()) < 20)
        listen(false);
}

void Baby_Check::listen(bool boy) {
    BoyStethoscopeRing->set_visible(false);
    GirlStethoscopeRing->set_visible(false);
    // The boy holds still while he is listened to; the girl idles on till her laugh.
    if (boy) Boy->clear_tracks();
    (boy ? BoyBusy : GirlBusy) = 1;
    Tasks.Mark(boy ? BoyStethoscopeDone : GirlStethoscopeDone);

    const float side = boy ? 1.0f : -1.0f;
    // A check that starts while the last one's rig still leaves takes the rig back from that leave.
    Stethoscope->stop_all();
    Stethoscope->set_position(boy ? Vec2{954, 500} : Vec2{70, 500});
    Stethoscope->set_scale(0.97f * side, 0.97f);
    Stethoscope->set_visible(true);
    Stethoscope->set_clip(0, "Stethoscope1", false);
    Stethoscope->queue_clip(0, "Stethoscope2", false);
    Stethoscope->queue_clip(0, "Stethoscope2", false);
    // Leaves on the side it came in from: 500 to the right from 954 for the boy, 500 to the left
    // from 70 for the girl.
    Stethoscope->run(act::sequence({act::wait(3), act::move_by(0.3, {500 * side, 0}), act::hide()}));

    StethoscopeUse->run(act::repeat(2, SoundAction::create("heart.mp3", 2)));
    StethoscopeUse->run(act::repeat(2, SoundAction::create("x-ray.mp3", 1.87)));
    StethoscopeUse->set_position(boy ? Vec2{652, 275.5f} : Vec2{286.5f, 275.5f});
    const int who = boy ? 1 : 2;
    // The waits on Background also lock input for the 3 s of the check. The task was marked above,
    // but it is only checked now, through ToolComplet(), so the panel can't cut the check short.
    Background->run(act::sequence({act::wait(3), act::call([this, who] { ToolComplet(who); })}));
    Background->run(act::sequence({act::wait(3), act::call([this, who] { Char_Expression(who, 2); })}));
    StethoscopeUse->run(act::sequence({act::wait(3), act::move_to(0.2, StethoscopeThumb->position()), act::hide()}));
    StethoscopeThumb->run(act::sequence({act::wait(3.2), act::show()}));
    ToolNo = 0;
}

// The tip is tested 70 to the left of the finger and 90 above it: for the boy's mouth at (687.5,
// 422.5) the finger has to be near (757.5, 332.5).
void Baby_Check::moveThermometer(Vec2 p) {
    Probe->set_position(p.x - 70, p.y + 90);
    ThermometerUse->set_position(p);
    if (distance(Probe->position(), BoyMouth->position()) < 20)
        measure(true);
    else if (distance(Probe->position(), GirlMouth->position()) < 20)
        measure(false);
}

void Baby_Check::measure(bool boy) {
    const Vec2 win = WinSize();
    TempLabel->set_text("00F");
    // Start of the reading: two moves of -55 in Set_temperature() take the needle from 165 to 110
    // and then to 55.
    Needle->set_position(165, Meter->content_size().h / 2);
    BoyMouthHint->set_visible(false);
    GirlMouthHint->set_visible(false);
    (boy ? BoyBusy : GirlBusy) = 1;
    TwinRig::React(boy ? Boy : Girl, "Thermametor", false);
    Tasks.Mark(boy ? BoyThermometerDone : GirlThermometerDone);
    PlayEffect("thermomiter.mp3");
    // Outlasts the meter (2.0 s), the return to the idle (2.1 s) and the thumb's return (2.4 s),
    // so no new touch starts while one of them is pending.
    BusyLock(Background, 2.6);
    ThermometerUse->set_visible(false);
    ThermometerThumb->run(act::sequence({act::wait(2.4), act::show()}));
    const int who = boy ? 1 : 2;
    const auto read = [this] { return act::call([this] { Set_temperature(); }); };
    // The readings come at 0.4, 0.9 and 1.4 s, the burst at 1.8 s, and the meter is gone at 2.0 s.
    // There must be three readings, since Set_temperature() starts over after its third step.
    Meter->run(act::sequence({act::move_to(0.2, {win.x / 2, win.y - 70}), act::wait(0.2), read(), act::wait(0.5),
                              read(), act::wait(0.5), read(), act::wait(0.4),
                              act::call([this, who] { ToolComplet(who); }),
                              act::move_to(0.2, {win.x / 2, win.y + 150})}));
    if (boy)
        after("Boy_Idel", 2.1, [this] { Boy_Idel(); });
    else
        after("Girl_Idel", 2.1, [this] { Girl_Idel(); });
    ToolNo = 0;
}

// One step of the reading per call, with TempStep kept between calls: 25F, 50F, then 104F and back
// to step 0. The needle moves in the first two steps only, as it has then reached its end.
void Baby_Check::Set_temperature() {
    const int s = TempStep;
    TempStep = s + 1;
    switch (s) {
        case 0:
            Needle->run(act::move_by(0.5, {-55, 0}));
            TempLabel->set_text("25F");
            break;
        case 1:
            Needle->run(act::move_by(0.5, {-55, 0}));
            TempLabel->set_text("50F");
            break;
        case 2:
            TempStep = 0;
            TempLabel->set_text("104F");
            break;
        default: break;
    }
}

void Baby_Check::moveIcePack(Vec2 p) {
    Probe->set_position(p);
    IcePackUse->set_position(p);
    if (distance(Probe->position(), BoyIceRing->position()) < 20)
        cool(true);
    else if (distance(Probe->position(), GirlIceRing->position()) < 20)
        cool(false);
}

// Clearing ToolNo first fixes the pack on the ring: later moves no longer drag it, and the lift
// does not send it home. Clock hand, pack, thumb and reaction all go by the same 6 s.
void Baby_Check::cool(bool boy) {
    ToolNo = 0;
    IcePackUse->set_position((boy ? BoyIceRing : GirlIceRing)->position());
    Clock->set_visible(true);
    Tasks.Mark(boy ? BoyIceDone : GirlIceDone);
    BoyIceRing->set_visible(false);
    GirlIceRing->set_visible(false);
    ClockHand->run(act::rotate_by(6, 360));
    // 21 taps of the ice bag; they lock input too.
    Background->run(act::repeat(21, act::sequence({act::wait(0.15), SoundAction::create("put_icebag.mp3", 0.13)})));
    Clock->run(act::sequence({act::wait(6.2), act::hide()}));
    const int who = boy ? 1 : 2;
    Background->run(act::sequence({act::wait(6), act::call([this, who] { ToolComplet(who); })}));
    Background->run(act::sequence({act::wait(6), act::call([this, who] { Char_Expression(who, 1); })}));
    IcePackUse->run(act::sequence({act::wait(6), act::place({-200, -200}), act::hide()}));
    IcePackThumb->run(act::sequence({act::wait(6), act::show()}));
    // Only the first cooling of a baby takes its glow away.
    if (boy && BoyFever >= 1)
        every("RemoveRed", 0.4, 7, 0.2, [this] { RemoveRed(); });
    else if (!boy && GirlFever >= 1)
        every("RemoveGRed", 0.4, 7, 0.2, [this] { RemoveGRed(); });
}

void Baby_Check::RemoveRed() {
    // Seven steps of 0.1 take the value from 1.0 to just under 0.3, where the slot is hidden
    // altogether. As it is then below 1, a later cooling does not start the fading again.
    BoyFever = float(double(BoyFever) - 0.1);
    mHelper::SetOpacityItem(Boy, "ice_red", BoyFever);
    if (BoyFever <= 0.3) mHelper::hideSlot(Boy, "ice_red");
}

void Baby_Check::RemoveGRed() {
    GirlFever = float(double(GirlFever) - 0.1);
    mHelper::SetOpacityItem(Girl, "ice_red", GirlFever);
    if (GirlFever <= 0.3) mHelper::hideSlot(Girl, "ice_red");
}

// The pill's whole box is tested against the mouth, not a probe point, so a touch of the edges is
// enough. If it meets both mouths, the boy gets it.
void Baby_Check::moveMedicine(Vec2 p) {
    MedicineUse->set_position(p);
    const Rect pill = MedicineUse->bounds();
    if (pill.intersects(BoyMouth->bounds()))
        takePill(true);
    else if (pill.intersects(GirlMouth->bounds()))
        takePill(false);
}

void Baby_Check::takePill(bool boy) {
    Tasks.Mark(boy ? BoyMedicineDone : GirlMedicineDone);
    Setting_check();
    BoyMouthHint->set_visible(false);
    GirlMouthHint->set_visible(false);
    // Slightly longer than the 2 s sad face, so the baby is back in its idle before another tool
    // can be picked.
    BusyLock(Background, 2.1);
    ToolNo = 0;
    PlayEffect(boy ? "baby_sade.mp3" : "baby_sade2.mp3");
    SkeletonNode* baby = boy ? Boy : Girl;
    TwinRig::React(baby, boy ? "Sad_Eb" : "Sad_Eb_G", false);
    if (boy)
        after("Boy_Idel", 2, [this] { Boy_Idel(); });
    else
        after("Girl_Idel", 2, [this] { Girl_Idel(); });
    // Hidden for the sad face only; the idle call scheduled above shows it again.
    mHelper::hideSlot(baby, boy ? "Eyebrow_Boy" : "Eyebrow_Girl");
    // The other mouth stood open: that baby idles at once.
    if (boy)
        Girl_Idel();
    else
        Boy_Idel();
    // The pill hops into the mouth and vanishes.
    MedicineUse->set_position((boy ? BoyMouth : GirlMouth)->position());
    // The shrinking leaves the pill at scale 0, so its size is restored once it is hidden.
    // Otherwise the next pill picked would not be seen.
    MedicineUse->run(act::sequence({act::together({act::scale_to(0.4, 0.0f), act::jump_by(0.4, {0, 0}, 20, 1)}),
                                    act::hide(), act::scale_to(0, FitScaleX(), FitScaleY())}));
}

void Baby_Check::moveSpoon(Vec2 p) {
    // The bowl is 130 to the left of the finger, so the probe's box stands for it and the handle
    // can't feed a baby.
    Probe->set_position(p.x - 130, p.y);
    SpoonUse->set_position(p);
    const Rect bowl = Probe->bounds();
    if (bowl.intersects(BoyMouth->bounds()))
        sip(true);
    else if (bowl.intersects(GirlMouth->bounds()))
        sip(false);
}

// Empties the spoon and makes the bottle ready again. The carried spoon is hidden at 2.2 s, just
// when the one on the table appears and the bottle returns to 255, which closes the round of
// pouring and feeding.
void Baby_Check::sip(bool boy) {
    BoyMouthHint->set_visible(false);
    GirlMouthHint->set_visible(false);
    // Only the boy's sip counts as the syrup task.
    if (boy) Tasks.Mark(SyrupDone);
    TwinRig::React(boy ? Boy : Girl, "Eat_Idle", false);
    SpoonSyrup->run(SoundAction::create("Sip.mp3", 1.78));
    SpoonUseSyrup->run(act::fade_to(2, 0));
    SpoonUse->set_position(boy ? Vec2{823, 410.5f} : Vec2{463.5f, 410.5f});
    SpoonUse->run(act::sequence({act::wait(2), act::move_to(0.2, SyrupBottle->position()), act::hide(),
                                 act::move_to(0.2, Spoon->position()), act::hide()}));
    // Done at once and not faded, so pick() refuses the spoon until the bottle has been poured
    // again.
    SpoonSyrup->set_opacity(0);
    Spoon->run(act::sequence({act::wait(2.2), act::show()}));
    SyrupBottle->run(act::sequence({act::wait(2.2), act::fade_to(0, 255)}));
    ToolNo = 0;
    if (boy) Tasks.Mark(SpoonDone);
    const int who = boy ? 1 : 2;
    Background->run(act::sequence({act::wait(2), act::call([this, who] { ToolComplet(who); })}));
    Background->run(act::sequence({act::wait(2), act::call([this, who] { Char_Expression(who, 2); })}));
}

// who is 1 for the boy, otherwise the girl; type 1 is happy and 2 is laughing, and other types do
// nothing. React() also gets the way back to the idle, so callers need not schedule one.
void Baby_Check::Char_Expression(int who, int type) {
    if (type != 1 && type != 2) return;
    const bool boy = who == 1;
    const char* sound = boy ? (type == 1 ? "b_happy_1.mp3" : "b_happy_2.mp3")
                            : (type == 1 ? "b_happy_2.mp3" : "g_happy_2.mp3");
    const char* clip = boy ? (type == 1 ? "Happy_Eb" : "Laugh") : (type == 1 ? "Happy" : "Laugh");
    PlayEffect(sound);
    TwinRig::React(boy ? Boy : Girl, clip, 2, idleOf(boy));
}

void Baby_Check::Setting_check() { Tasks.Check(Panel); }

// Checks the tasks before the burst, so callers that only marked a task, such as listen(),
// measure(), cool() and sip(), must reach this for the mark to be looked at.
void Baby_Check::ToolComplet(int baby) {
    Setting_check();
    CompleteBurst(this, baby == 1 ? Vec2{688, 399} : Vec2{325, 399}, 50);
}

// ---- touch ended ----------------------------------------------------------------------------------------------

void Baby_Check::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // A tool used up during the drag has already cleared ToolNo, so its lift comes here too and
    // does nothing unless it is over an arrow.
    if (ToolNo == 0)
        turnPage(ToolLayer->to_local(to_world(p)));
    else
        release();
}

// p is in the table's space, like the arrows. One arrow is switched off as the other is switched
// on, which keeps PageNo within 1 and 2.
void Baby_Check::turnPage(Vec2 p) {
    if (NextArrow->bounds().contains(p) && NextArrow->opacity() == 255) {
        PlayEffect("tap.mp3");
        bounce(NextArrow);
        PrevArrow->set_opacity(255);
        const float left = kWaitLeft * FitScaleX();
        if (PageNo == 1) {
            TissueThumb->set_opacity(255);
            // A thumb can still be hidden when the page turns: listen() unlocks input after 3 s
            // but shows its thumb at 3.2 s.
            StethoscopeThumb->set_visible(true);
            ThermometerThumb->set_visible(true);
            slide(TissueThumb, left);
            slide(StethoscopeThumb, left);
            slide(ThermometerThumb, left);
            slide(IcePackThumb, kWaitLeft);
        } else if (PageNo == 2) {
            for (Sprite* s : {MedicineBox, SyrupBottle, Spoon}) slide(s, kWaitLeft);
        }
        // Set before the delayed Next_Tap(), which uses it to choose the incoming page.
        PageNo = 2;
        NextArrow->set_opacity(kArrowOff);
    } else if (PrevArrow->bounds().contains(p) && PrevArrow->opacity() == 255) {
        PlayEffect("tap.mp3");
        bounce(PrevArrow);
        NextArrow->set_opacity(255);
        for (Sprite* s : {MedicineBox, SyrupBottle, Spoon}) slide(s, kWaitRight);
        PageNo = 1;
        PrevArrow->set_opacity(kArrowOff);
    } else {
        return;
    }
    // Covers the 0.15 s until the new page starts in, so no touch begins between the two halves of
    // the turn.
    BusyLock(Background, 0.15);
    after("Next_Tap", 0.15, [this] { Next_Tap(); });
}

// Sends home a tool that is still held, on a lift or a cancelled touch; with ToolNo 0 it does
// nothing. Treatments that clear ToolNo themselves arrange their own return, so their running
// actions are not stopped here.
void Baby_Check::release() {
    switch (ToolNo) {
        case 1:
            BoyNoseHint->set_visible(false);
            GirlNoseHint->set_visible(false);
            StopLoopSound(RubSoundId);
            TissueUse->stop_all();
            ToolReturn(TissueUse, TissueThumb, below(TissueThumb), below(TissueUse), kReturnK, ReturnEnd::hide);
            ToolNo = 0;
            // Busy means the wiping clip was started, so only a baby that was being rubbed goes
            // back; the other one's idle is not restarted.
            if (BoyBusy) Boy_Idel();
            if (GirlBusy) Girl_Idel();
            break;
        case 2:
            BoyStethoscopeRing->set_visible(false);
            GirlStethoscopeRing->set_visible(false);
            ToolNo = 0;
            StethoscopeUse->stop_all();
            ToolReturn(StethoscopeUse, StethoscopeThumb, StethoscopeThumb->position(), below(StethoscopeThumb),
                       kReturnK, ReturnEnd::hide);
            break;
        case 3:
            ThermometerUse->stop_all();
            ToolReturn(ThermometerUse, ThermometerThumb, ThermometerThumb->position(), below(ThermometerThumb),
                       kReturnK, ReturnEnd::hide);
            BoyMouthHint->set_visible(false);
            GirlMouthHint->set_visible(false);
            ToolNo = 0;
            break;
        case 4:
            BoyIceRing->set_visible(false);
            GirlIceRing->set_visible(false);
            IcePackUse->stop_all();
            ToolReturn(IcePackUse, IcePackThumb, below(IcePackThumb), IcePackThumb->position(), kReturnK,
                       ReturnEnd::hide);
            BoyMouthHint->set_visible(false);
            GirlMouthHint->set_visible(false);
            ToolNo = 0;
            break;
        case 5: {
            // Both babies go back, whichever was nearer, because pickMedicine() opened both
            // mouths.
            Boy_Idel();
            Girl_Idel();
            // A copy of the pill falls off the bottom; the pill in hand parks at once.
            const double t = FlightTime(MedicineUse->position(), below(MedicineUse), 0.1, kReturnK);
            Sprite* copy = AddSprite(this, NumberedName("Mom_Medicone_use%d.png", MedicineUse->tag()),
                                  MedicineUse->position(), 20);
            copy->run(act::sequence({act::move_to(t, below(MedicineUse)), act::hide(), act::remove_self()}));
            // The copy does the falling, so the real pill is free at once and can be picked again
            // while the copy is still on its way.
            MedicineUse->set_position(ParkPos);
            BoyBusy = 0;
            ToolNo = 0;
            BoyMouthHint->set_visible(false);
            GirlMouthHint->set_visible(false);
            break;
        }
        case 7:
            BoyMouthHint->set_visible(false);
            GirlMouthHint->set_visible(false);
            ToolNo = 0;
            ToolReturn(SpoonUse, Spoon, kReturnK, ReturnEnd::hide);
            break;
        default: break;
    }
}

void Baby_Check::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}
