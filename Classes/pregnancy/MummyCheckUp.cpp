/*
 * Runs a drag-and-drop check-up of two mothers, followed for each by a close-up of her baby.
 * StepNo holds the stage from 1 (cap) to 7 (ultrasound), CharNo the mother in turn and ToolNo the
 * tool in use, 0 for none. A touch picks a tool whose thumb is ready, moves go to that tool's
 * handler, and a release puts the tool back, pumps the cuff or taps the next button. On a hit the
 * handler starts a timed show, moves Ring to the next target and has SetIndication unlock the
 * step's thumb and aim the hint hand, so Ring and StepNo must be set before that call.
 */
#include "pregnancy/MummyCheckUp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "action/actions.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "shell/Idles.h"
#include "common/LoopSound.h"
#include "common/ToolReturn.h"
#include "common/HintHand.h"
#include "common/LevelFlow.h"
#include "core/random.h"
#include "particle/particle_system.h"
#include "pregnancy/Born_View.h"
#include "render/frame_animation.h"
#include "scene/director.h"
#include "scene/progress_bar.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "shell/SoundAction.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"
#include "ui/label.h"

using namespace stage;

namespace {
constexpr int kPanelZ = 15;
constexpr int kHandZ = 5;
constexpr int kProbeZ = -1;
constexpr int kUseZ = 20;
constexpr int kBulbZ = 10;
constexpr int kBurstZ = 50;

// The two values differ by one level of opacity, so a waiting thumb looks like a ready one on
// screen, but the pick tests in onTouchBegan and pickInZoom compare with 255 exactly. Fading a
// thumb to some other value therefore also locks it.
constexpr uint8_t kWaiting = 254;
constexpr uint8_t kReady = 255;
constexpr uint32_t kEndless = 4294967295u;

// The hint hand flies |distance x 0.15 / 100| seconds and rests 0.15 s at each end.
constexpr double kHintFactor = 0.15, kHintK = 100, kHintPause = 0.15;
constexpr float kHintLift = 35;
constexpr Vec2 kHintTip{15, -35}, kHintRingTip{25, -35};

// Where the ring stands, per step and mother.
constexpr Vec2 kCapRing1{139, 626.5f}, kCapRing2{871.5f, 613.5f};
constexpr Vec2 kThermoRing1{156.5f, 486.5f}, kThermoRing2{846, 473};
constexpr Vec2 kStethoRing1{202, 443}, kStethoRing2{856.5f, 393.5f};
constexpr Vec2 kTapeRing1{273.5f, 253}, kTapeRing2{749.5f, 274.5f};
constexpr Vec2 kCuffRing1{74, 335.5f};

// A cap hits within this distance of the ring, the ring inside its box.
constexpr float kCapReach = 35;

// Probe offsets from the finger.
constexpr Vec2 kThermoProbe{-110, -40}, kStethoProbe{0, 100};

// Thermometer: the display shows for 5.16 s; the thumb is back at 5.36 s, and so is mother 2's hand; the hand
// for the stethoscope comes at 5.16 s.
constexpr double kThermoShow = 5.16, kThermoThumb = 5.36, kThermoUseBack = 5.01;
constexpr double kThermoTick = 1.1;
constexpr Vec2 kThermoRest1{274.5f, 527}, kThermoRest2{959.5f, 514.5f};

// Stethoscope: 4 s of heart lines and read-outs, the hand back at 4.2 s.
constexpr double kStethoShow = 4, kStethoLock = 4.2;
constexpr Vec2 kStethoRest1{214, 320.5f}, kStethoRest2{864.5f, 268.5f};

// Tape: the hand comes back at 3.7 s; mother 2's burst and thumb come at 3.75 s.
constexpr double kTapeShow = 3.7, kTapeShow2 = 3.75;
constexpr Vec2 kTapeAt1{20, -65}, kTapeAt2{10, -95};

// Cuff: placed within 35 of the ring, then five pumps at least 0.4 s apart.
constexpr float kCuffReach = 35;
constexpr int kPumps = 5;
constexpr double kPumpGap = 0.4, kPumpSound = 1.1, kCuffHome = 0.6;
constexpr Vec2 kCuffRing2{927, 320.5f};
constexpr Vec2 kBulb2{807.5f, 238};
constexpr Vec2 kCuffArm2{859.5f, 275};
constexpr Vec2 kBulbHint1{226.5f, 192.5f}, kBulbHint2{810, 207};
constexpr int kOnMother2 = 5;  // CuffDrag's tag once the cuff went on mother 2

// Cream: the tube hits within 35 of the patch; rubbing and scanning finish at 246.
constexpr float kCreamReach = 35;
constexpr Vec2 kTubeProbe{-80, -65}, kRubProbe{-90, -35}, kScanProbe{-100, 0};
constexpr uint8_t kLayerDone = 246;
constexpr int kRubbedIn = 5;  // a patch's tag once its cream is rubbed in
constexpr Vec2 kRubHandAway{-300, -300};

// The zoom view.
constexpr Vec2 kZoomTapeRing{413.5f, 271}, kZoomStethoRing{507, 448.5f};
constexpr Vec2 kZoomAway{-400, -600};
constexpr float kZoomStethoReach = 30;
constexpr double kZoomOpen = 0.3, kPatchesGo = 0.6;
constexpr double kZoomTapeLock = 4.75, kZoomTapeBurst = 4.15;
constexpr double kZoomStethoLock = 5, kZoomStethoBurst = 3.8, kZoomNextAfter = 5.1;

const char* const kDigital = "digital-7.ttf";
const char* const kFutura = "FuturaPTHeavy.ttf";

// A tool's return from its show: back to the thumb in `seconds`, hidden, parked (and shown again, ready to
// be picked up next time, when `reshow`).
Action* flyHome(Node* thumb, double seconds, bool reshow) {
    std::vector<Action*> steps{act::move_to(seconds, thumb->position()), act::hide(), act::place(ParkPos)};
    if (reshow) steps.push_back(act::show());
    return act::sequence(steps);
}

// A thumb's end of a show: shown again after `delay`, greyed as done when `done`.
Action* thumbBack(double delay, bool done) {
    std::vector<Action*> steps{act::wait(delay)};
    if (done) steps.push_back(ThumbOff());
    steps.push_back(act::show());
    return act::sequence(steps);
}

// The label becomes a child of the machine, so `at` is in the machine's own coordinates. It starts
// hidden; showReadOuts fills in a fresh value and shows it for the length of a stethoscope show.
Label* readOut(Node* machine, const char* text, Vec2 at, Rgba8 color) {
    Label* l = Label::create(text, kDigital, 30);
    l->set_dimensions(0, 0);
    l->set_align(HAlign::left, VAlign::top);
    l->set_text_color(color);
    l->set_position(at);
    l->set_visible(false);
    machine->add_child(l);
    return l;
}
}  // namespace

Scene* MummyCheckUp::createScene() { return sceneWith<MummyCheckUp>(); }

bool MummyCheckUp::init() {
    if (!ScreenLayer::init()) return false;
    Panel = Setting_panel::addTo(this, kPanelZ);

    const Vec2 win = WinSize();
    Bg = FittedSprite("Mom_checkup_bg.png", {win.x / 2, win.y / 2});
    add_child(Bg);

    NextBtn = Sprite::create("SAL_next_button.png");
    NextBtn->set_position(965, 705);
    NextBtn->set_scale(0);
    add_child(NextBtn);

    // The builders have to come before SetIndication below, which reads CapThumb, Ring and Hand.
    // That first call also depends on StepNo being 1 already, because any value outside 1 to 7
    // makes it return without a hint.
    buildMachine();
    buildTable();
    buildTools();

    IsZoom = false;
    StepNo = 1;
    SetIndication();
    CharNo = 1;

    registerListeners();
    // The app leaving the screen mid-drag: the tool goes home as after a miss, and nothing else.
    touchListener->on_cancelled = [this](Touch*) { putBack(); };
    return true;
}

void MummyCheckUp::buildMachine() {
    const Vec2 win = WinSize();
    Machine = FittedSprite("Mom_Check_bg_machine.png", {win.x / 2, win.y / 2});
    add_child(Machine);

    ReadOut1 = readOut(Machine, "120", {270, 370}, {148, 255, 255, 255});
    ReadOut2 = readOut(Machine, "100", {270, 335}, {120, 214, 255, 255});
    ReadOut3 = readOut(Machine, "30", {270, 295}, {220, 219, 21, 255});
    ReadOut4 = readOut(Machine, "39", {270, 260}, {255, 255, 255, 255});

    const Size m = Machine->content_size();
    const Vec2 centre{m.w / 2, m.h / 2};
    HeartLine = Sprite::create("Mom_Check_heartline_1.png");
    HeartLine->set_position(centre + Vec2{-37, 135});
    HeartLine->set_visible(false);
    Machine->add_child(HeartLine);
    WhiteLine = Sprite::create("Mom_Check_White_line1.png");
    WhiteLine->set_position(centre + Vec2{-37, 60});
    WhiteLine->set_visible(false);
    Machine->add_child(WhiteLine);

    MonitorBaby = mHelper::createAnimation("Baby_boy_girl.json", "Baby_boy_girl.atlas", 1.0f);
    MonitorBaby->set_position(win.x / 2 - 40, win.y / 2 + 40);
    MonitorBaby->set_scale(0.23f);
    // The baby starts fully transparent, and moveScan raises its opacity move by move as the probe
    // works over the patch.
    MonitorBaby->set_opacity(0);
    // This clip suits mother 1. moveZoomStethoscope swaps it for the boy's before mother 2 is
    // scanned.
    MonitorBaby->set_clip(0, "Idle_Girl", true);
    mHelper::printAllAnimation(MonitorBaby);
    add_child(MonitorBaby);

    MachineGlass = FittedSprite("Mom_Check_bg_machine_glass.png", {win.x / 2, win.y / 2});
    add_child(MachineGlass);

    Mommy_Anim = mHelper::createAnimation("Mommy.json", "Mommy.atlas", 1.0f);
    Mommy_Anim->set_position(win.x / 2 + 10, -10);
    mHelper::printAllAnimation(Mommy_Anim);
    // Both caps belong to the one skeleton that carries the two mothers, so they are hidden here
    // and moveCap reveals each slot when its cap is put on.
    mHelper::hideSlot(Mommy_Anim, "Blue_Cap");
    mHelper::hideSlot(Mommy_Anim, "Green_cap");
    Mommy_Anim->set_clip(0, "Idle", true);
    add_child(Mommy_Anim);
}

void MummyCheckUp::buildTable() {
    const Vec2 win = WinSize();
    Table = FittedSprite("MomSpaTable.png", {win.x / 2, 65});
    add_child(Table);

    auto thumb = [this](const char* picture, Vec2 at, uint8_t opacity) {
        Sprite* t = FittedSprite(picture, at);
        t->set_opacity(opacity);
        add_child(t);
        return t;
    };
    // The cap is the single thumb that starts ready. The others wait at 254 until SetIndication
    // reaches their step and raises them to 255, which keeps the tools in order.
    CapThumb = thumb("blue_cap_thumb.png", {100, 73}, kReady);
    StethoscopeThumb = thumb("Mom_stethoscope_thumb.png", {310, 73}, kWaiting);
    TapeThumb = thumb("Mom_measure_tape_thumb.png", {520, 73}, kWaiting);
    CuffThumb = thumb("Mom_blood_pressure_thumb.png", {720, 73}, kWaiting);
    CreamThumb = thumb("Mom_cream-thumb.png", {930, 73}, kWaiting);
    ThermometerThumb = thumb("mom_Thermometer_thumb.png", {425, 360}, kWaiting);

    ThermoBack = FittedSprite("Mom_Thermometer_machine_back.png", {440, 430});
    ThermoBack->set_visible(false);
    add_child(ThermoBack);
    const Size b = ThermoBack->content_size();
    ThermoLabel = Label::create("10º", kFutura, 20);
    ThermoLabel->set_dimensions(0, 0);
    ThermoLabel->set_align(HAlign::left, VAlign::top);
    ThermoLabel->set_position(b.w / 2, b.h / 2 + 70);
    // The tag is the state of the reading: SetTemPacher takes it from 0 to 3, one tick at a time.
    ThermoLabel->set_tag(0);
    ThermoBack->add_child(ThermoLabel);
    ThermoGauge = ProgressBar::create("Mom_Thermometer_machine_front.png");
    ThermoGauge->set_position(b.w / 2, b.h / 2);
    // An origin of 0,0 with the fill axis along y makes the gauge fill vertically, so it rises
    // like a thermometer column.
    ThermoGauge->set_fill_origin({0, 0});
    ThermoGauge->set_fill_axes({0, 1});
    ThermoGauge->set_percent(0);
    ThermoBack->add_child(ThermoGauge);

    UltrasoundThumb = thumb("Mom_Ultrasound_thumb.png", {585, 355}, kWaiting);
}

void MummyCheckUp::buildTools() {
    Hand = Sprite::create("Inidication_Hnd.png");
    Hand->set_visible(false);
    add_child(Hand, kHandZ);

    // Stays hidden for the whole scene. The handlers keep it at an offset from the finger, so its
    // bounds mark the working tip of a tool rather than the middle of the picture.
    Probe = Sprite::create("Brush_1.png");
    Probe->set_visible(false);
    add_child(Probe, kProbeZ);

    CapUse = FittedSprite("Mom1_Use_cap.png", {585, -355});
    add_child(CapUse);

    StethoscopeUse = FittedSprite("Baby_Stethoscope-Use.png", {254, -300});
    StethoscopeUse->set_anchor({0.8f, 0.9f});
    add_child(StethoscopeUse, kUseZ);

    ThermometerUse = FittedSprite("Mom_Thermometer_use.png", {254, -300});
    ThermometerUse->set_anchor({0.8f, 0.9f});
    add_child(ThermometerUse, kUseZ);

    TapeUse = FittedSprite("Mom_Measure_tape_use.png", {34, -300});
    add_child(TapeUse, kUseZ);
    // The strip behind the case, rolled in; scaling x to 1 pulls it out to the left of its anchor.
    TapeBack = Sprite::create("Mom_Measure_tape_use_back.png");
    TapeBack->set_anchor({1, 0.5f});
    TapeBack->set_position(52, 28);
    TapeBack->set_scale(0, 1);
    TapeUse->add_child(TapeBack, -1);

    CuffDrag = Sprite::create("Mom_blood_pressure_thumb.png");
    CuffDrag->set_position(-147.5f, -400);
    add_child(CuffDrag);

    BulbTarget = Sprite::create("Draw_brushcolor2.png");
    BulbTarget->set_position(197, 257);
    // Not meant to be seen: its bounds, enlarged by 1.25, are the touch area for the bulb, its tag
    // counts the pumps and its busy state spaces them.
    BulbTarget->set_visible(false);
    BulbTarget->set_scale(1.25f);
    add_child(BulbTarget, kBulbZ, 0);

    CuffOnArm = Sprite::create("Mom_blood_pressure_use1.png");
    CuffOnArm->set_position(147.5f, 294.5f);
    // Visibility doubles as state here: pumpBulb refuses to work while this sprite is hidden, so
    // showing it in moveCuff is what enables pumping.
    CuffOnArm->set_visible(false);
    add_child(CuffOnArm);

    CreamUse = Sprite::create("Mom_cream_use.png");
    CreamUse->set_position(-547.5f, -294.5f);
    CreamUse->set_anchor({0.8f, 0.8f});
    add_child(CreamUse);

    // Each mother has two stacked sprites on the same spot, a lower patch and a layer above it,
    // both starting transparent. Rubbing and scanning work by shifting opacity between them, and
    // their pictures are swapped when rubbing ends so the same pair serves for the gel scan.
    auto cream = [this](const char* picture, Vec2 at, bool mirrored) {
        Sprite* c = Sprite::create(picture);
        c->set_position(at);
        c->set_flip_x(mirrored);
        c->set_opacity(0);
        add_child(c);
        return c;
    };
    Mummy1_Cream = cream("Mom_cream1.png", {303, 322.5f}, false);
    Mummy1_CreamTop = cream("Mom_cream2.png", Mummy1_Cream->position(), false);
    Mummy2_Cream = cream("Mom_cream1.png", {702.5f, 305}, true);
    Mummy2_CreamTop = cream("Mom_cream2.png", Mummy2_Cream->position(), true);

    RubHand = Sprite::create("Mom_Hand.png");
    RubHand->set_position(-649.5f, -286);
    RubHand->set_anchor({0.9f, 0.5f});
    add_child(RubHand);

    Ring = ParticleSystem::create("Ring_Hint.plist");
    Ring->set_position(kCapRing1);
    Ring->set_scale(0.5f);
    Ring->set_position_type(PositionType::grouped);
    Ring->set_visible(false);
    add_child(Ring);

    UltrasoundUse = Sprite::create("Mom_Ultrasound_Machine_use.png");
    UltrasoundUse->set_position(-649.5f, -286);
    UltrasoundUse->set_anchor({0.9f, 0.5f});
    add_child(UltrasoundUse);

    buildZoomView();
}

void MummyCheckUp::buildZoomView() {
    const Vec2 win = WinSize();
    ZoomLayer = Layer::create();
    // The closed state of the zoom view is scale 0; openZoom scales it to 1 and handOver takes it
    // back to 0, so its children stay in place between the two mothers.
    ZoomLayer->set_scale(0);
    add_child(ZoomLayer);

    ZoomBg = Sprite::create("Baby_zoom_bg.png");
    ZoomBg->set_position(win.x / 2, win.y / 2);
    ZoomLayer->add_child(ZoomBg);

    ZoomBaby = mHelper::createAnimation("Baby_boy_girl.json", "Baby_boy_girl.atlas", 1.0f);
    ZoomBaby->set_position(win.x / 2 - 40, win.y / 2 - 165);
    ZoomBaby->set_scale(0.78f);
    ZoomLayer->add_child(ZoomBaby);

    ZoomGlass = Sprite::create("Baby_zoom_Glass.png");
    ZoomGlass->set_position(win.x / 2, win.y / 2 + 65);
    ZoomLayer->add_child(ZoomGlass);

    ZoomTable = FittedSprite("MomSpaTable.png", {win.x / 2, 65});
    ZoomLayer->add_child(ZoomTable);
    ZoomTapeThumb = FittedSprite("Mom_measure_tape_thumb.png", {win.x / 2 - 100, 65});
    ZoomTapeThumb->set_opacity(kReady);
    ZoomLayer->add_child(ZoomTapeThumb);
    ZoomStethoscopeThumb = FittedSprite("Mom_stethoscope_thumb.png", {win.x / 2 + 100, 65});
    ZoomStethoscopeThumb->set_opacity(kReady);
    ZoomLayer->add_child(ZoomStethoscopeThumb);

    ZoomTapeBack = FittedSprite("Mom_Measure_tape_use_back.png", {400, 431});
    // With the anchor on the left edge the strip grows to the right, the way the case travels in
    // moveZoomTape. The strip in the table view is anchored on its right edge instead.
    ZoomTapeBack->set_anchor({0, 0.5f});
    ZoomTapeBack->set_scale(0, 1);
    ZoomLayer->add_child(ZoomTapeBack);
    ZoomTapeUse = FittedSprite("Mom_Measure_tape_use.png", {-400, -431});
    ZoomLayer->add_child(ZoomTapeUse);

    ZoomProbe = Sprite::create("Brush_1.png");
    ZoomProbe->set_position(ParkPos);
    ZoomProbe->set_visible(false);
    ZoomLayer->add_child(ZoomProbe, kProbeZ);

    HeartShadow = Sprite::create("Baby_zoom_Heart_shadow.png");
    HeartShadow->set_position(827.5f, 602);
    HeartShadow->set_visible(false);
    ZoomLayer->add_child(HeartShadow);

    // On the scene layer, so it draws over the whole zoom view.
    HeartGauge = ProgressBar::create("Baby_zoom_Heart.png");
    HeartGauge->set_position(HeartShadow->position());
    HeartGauge->set_fill_origin({0, 0});
    HeartGauge->set_fill_axes({0, 1});
    HeartGauge->set_percent(0);
    add_child(HeartGauge);

    ZoomStethoscopeUse = FittedSprite("Baby_Stethoscope-Use.png", {-400, -431});
    ZoomStethoscopeUse->set_anchor({0.8f, 0.9f});
    ZoomLayer->add_child(ZoomStethoscopeUse);

    ZoomRing = ParticleSystem::create("Ring_Hint.plist");
    ZoomRing->set_position(413.5f, 271);
    ZoomRing->set_scale(0.5f);
    ZoomRing->set_position_type(PositionType::grouped);
    ZoomRing->set_visible(false);
    ZoomLayer->add_child(ZoomRing);
}

// --- steps and hints ---------------------------------------------------------

void MummyCheckUp::SetIndication() {
    Sprite* thumb = nullptr;
    switch (StepNo) {
        case 1:
            thumb = CapThumb;
            break;
        case 2:
            thumb = ThermometerThumb;
            break;
        case 3:
            thumb = StethoscopeThumb;
            break;
        case 4:
            thumb = TapeThumb;
            break;
        case 5:
            thumb = CuffThumb;
            break;
        case 6:
            thumb = CreamThumb;
            break;
        case 7:
            thumb = UltrasoundThumb;
            break;
        default:
            return;
    }
    const Vec2 at = thumb->position();
    const Vec2 ring = Ring->position();
    // For the first hint the thumb is at (100, 73) and the ring at (139, 626.5), so the hand aims
    // for (139, 591.5). That is about 520 points away, and 520 x 0.15 / 100 gives a flight of
    // roughly 0.78 s.
    Vec2 from = at, to{ring.x, ring.y - kHintLift};
    if (StepNo != 1) {
        thumb->set_opacity(kReady);
        from = at + kHintTip;
        to = ring + kHintRingTip;
    }
    // The flight is timed from the thumb itself, not from the hand's start beside it.
    HintHand(Hand, from, to, FlightTime(at, {ring.x, ring.y - kHintLift}, kHintFactor, kHintK), kHintPause);
}

// IsZoom is read when the burst starts, not when it was scheduled. For a burst delayed inside a
// show, a change of IsZoom in the meantime decides which layer it lands on.
void MummyCheckUp::Complete(Vec2 point) {
    CompleteBurst(IsZoom ? static_cast<Node*>(ZoomLayer) : this, point, kBurstZ);
}

// --- touches -------------------------------------------------------------------

bool MummyCheckUp::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // The shows run their timed steps on Bg, or lock it with BusyLock, so its busy state serves as
    // the input lock of the scene. Moving those timers to another node would let a tool be picked
    // up in the middle of a show.
    if (Bg->is_busy()) return false;
    if (IsZoom) {
        pickInZoom(p);
        return true;
    }

    // Picks ignore visibility: a thumb's opacity is its state.
    for (int tool : {1, 2, 3, 4, 5, 6, 8}) {
        Sprite* thumb = thumbOf(tool);
        if (!thumb->bounds().contains(p) || thumb->opacity() != kReady) continue;
        PlayEffect("tap.mp3");
        StopHintHand(Hand);
        // After the close-up of mother 1's baby the scan is repeated on mother 2, so the ring is
        // set over her patch at pick-up.
        if (tool == 8 && CharNo != 1) Ring->set_position(Mummy2_Cream->position());
        Ring->set_visible(true);
        // The tool jumps under the finger at once, so it is already visible there before the first
        // move arrives.
        useOf(tool)->set_position(p);
        thumb->set_visible(false);
        ToolNo = tool;
        break;
    }
    // The touch is accepted even when nothing was picked, because the bulb and the next button are
    // handled on release, and rubbing with tool 7 continues on moves without a new pick.
    return true;
}

void MummyCheckUp::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    switch (ToolNo) {
        case 1:
            moveCap(p);
            break;
        case 2:
            moveThermometer(p);
            break;
        case 3:
            moveStethoscope(p);
            break;
        case 4:
            moveTape(p);
            break;
        case 5:
            moveCuff(p);
            break;
        case 6:
            moveCream(p);
            break;
        case 7:
            moveRubHand(p);
            break;
        case 8:
            moveScan(p);
            break;
        case 9:
            moveZoomTape(p);
            break;
        case 10:
            moveZoomStethoscope(p);
            break;
        default:
            break;
    }
}

void MummyCheckUp::onTouchEnded(Touch* touch) {
    const Vec2 p = convertTouch(touch);
    // Tool 7 stays in hand after a release, so the player may lift the finger and go on rubbing
    // with the next touch. The loop sound still has to stop here, since no move will come to end
    // it.
    if (ToolNo == 0 || ToolNo == 7) {
        StopLoopSound(SoundId);
        if (!pumpBulb(p)) tapNext(p);
        return;
    }
    putBack();
}

// Also the whole of a cancelled touch: never a pump nor a tap on the next button.
void MummyCheckUp::putBack() {
    StopLoopSound(SoundId);
    // useOf gives null for tools 0 and 7 and for the two zoom tools. With 0 or 7 nothing but the
    // sound is affected, so a cancelled touch does not lose the progress of rubbing.
    if (Sprite* use = useOf(ToolNo)) {
        Ring->set_visible(false);
        use->set_position(ParkPos);
        thumbOf(ToolNo)->set_visible(true);
        // Cleared last, as thumbOf above still needs the number of the tool being dropped.
        ToolNo = 0;
    } else if (ToolNo == 9 || ToolNo == 10) {
        // Remembered before ToolNo is cleared, because the two lines at the end of this branch
        // still have to choose between tape and stethoscope.
        const bool tape = ToolNo == 9;
        ZoomRing->set_visible(false);
        ToolNo = 0;
        (tape ? ZoomTapeThumb : ZoomStethoscopeThumb)->set_visible(true);
        (tape ? ZoomTapeUse : ZoomStethoscopeUse)->set_position(kZoomAway);
    }
}

void MummyCheckUp::onKeyReleased(int code) {
    if (code == kKeyBack) BackToLevelScreen();
}

// Tools 1 to 6 match the step numbers, but the ultrasound is step 7 and tool 8, with tool 7 used
// for rubbing. A tool added here needs the matching case in thumbOf, because putBack uses the
// thumb without a null check once this returns a sprite.
Sprite* MummyCheckUp::useOf(int tool) const {
    switch (tool) {
        case 1:
            return CapUse;
        case 2:
            return ThermometerUse;
        case 3:
            return StethoscopeUse;
        case 4:
            return TapeUse;
        case 5:
            return CuffDrag;
        case 6:
            return CreamUse;
        case 8:
            return UltrasoundUse;
        default:
            return nullptr;
    }
}

Sprite* MummyCheckUp::thumbOf(int tool) const {
    switch (tool) {
        case 1:
            return CapThumb;
        case 2:
            return ThermometerThumb;
        case 3:
            return StethoscopeThumb;
        case 4:
            return TapeThumb;
        case 5:
            return CuffThumb;
        case 6:
            return CreamThumb;
        case 8:
            return UltrasoundThumb;
        default:
            return nullptr;
    }
}

// Compares bounding boxes, so a mere overlap at the edge is enough. The cap and the cuff add a
// distance limit of 35 to demand a closer fit.
bool MummyCheckUp::ringIn(const Node* node) const { return node->bounds().intersects(Ring->bounds()); }

// --- cap -----------------------------------------------------------------------

void MummyCheckUp::moveCap(Vec2 p) {
    Probe->set_position(p);
    CapUse->set_position(p);
    const bool hit = ringIn(CapUse) && distance(CapUse->position(), Ring->position()) <= kCapReach;
    if (!hit) return;
    // Copied because Ring is moved to the next target further down, while the burst belongs at the
    // spot just hit.
    const Vec2 ring = Ring->position();
    if (CharNo == 1) {
        CharNo = 2;
        Ring->set_visible(false);
        mHelper::showSlot(Mommy_Anim, "Blue_Cap");
        CapUse->set_position(ParkPos);
        CapThumb->set_picture("green_cap_thumb.png");
        CapThumb->set_visible(true);
        CapUse->set_picture("Mom2_Use_cap.png");
        mHelper::hideSlot(Mommy_Anim, "Hair_f_blue");
        mHelper::hideSlot(Mommy_Anim, "H_back_b");
        Complete(ring);
        Ring->set_position(kCapRing2);
        // StepNo is still 1, so the hint runs again from the same thumb, now to the second
        // mother's head. Ring must already have moved, or the hand would point back at the first
        // mother.
        SetIndication();
        ToolNo = 0;
    } else if (CharNo == 2) {
        ToolNo = 0;
        CharNo = 1;
        Ring->set_visible(false);
        mHelper::showSlot(Mommy_Anim, "Green_cap");
        CapUse->set_position(ParkPos);
        CapThumb->set_picture("green_cap_thumb.png");
        DisableThumb(CapThumb);
        CapThumb->set_visible(true);
        Complete(ring);
        // Has to change before SetIndication, which then unlocks the thermometer. CharNo is back
        // at 1, so the new step begins with mother 1 again.
        StepNo = 2;
        Ring->set_position(kThermoRing1);
        SetIndication();
    }
}

// --- thermometer -----------------------------------------------------------------

void MummyCheckUp::moveThermometer(Vec2 p) {
    Probe->set_position(p + kThermoProbe);
    ThermometerUse->set_position(p);
    // The tip is tested, not the picture: with an offset of (-110, -40), a finger at (266.5,
    // 526.5) puts the probe exactly on mother 1's ring at (156.5, 486.5).
    if (!ringIn(Probe) || (CharNo != 1 && CharNo != 2)) return;
    const Vec2 ring = Ring->position();
    const bool first = CharNo == 1;
    auto sounds = [this] { Bg->run(act::repeat(4, SoundAction::create("thermomiter.mp3", 0.99))); };
    if (first) {
        CharNo = 2;
        Ring->set_visible(false);
        ThermometerUse->set_position(kThermoRest1);
        ThermometerUse->set_visible(false);
    } else {
        sounds();
        CharNo = 1;
        Ring->set_visible(false);
        ThermometerUse->set_position(kThermoRest2);
        ThermometerUse->set_visible(false);
    }
    // Clearing drops the looping Idle, so the queue begins with the reaction clip. It plays three
    // times and then falls back to a looping Idle.
    Mommy_Anim->clear_tracks();
    const char* clip = first ? "Thermametor_b" : "Thermametor_g";
    for (int i = 0; i < 3; ++i) Mommy_Anim->queue_clip(0, clip, false);
    Mommy_Anim->queue_clip(0, "Idle", true);
    if (first) sounds();

    // The times add up to the thumb's return: 5.01 s hidden, 0.2 s shown at rest and 0.15 s of
    // flight make 5.36 s, which is kThermoThumb. For mother 2 the tool stays hidden after parking,
    // as the thermometer is finished.
    ThermometerUse->run(act::sequence(
        {act::wait(kThermoUseBack), act::show(), act::wait(0.2), flyHome(ThermometerThumb, 0.15, first)}));
    ThermometerThumb->run(thumbBack(kThermoThumb, !first));
    if (!first) {
        // Mother 2 reads from the start again; mother 1 reads what the set-up left.
        ThermoLabel->set_tag(0);
        ThermoLabel->set_text("10º");
        ThermoGauge->set_percent(0);
    }
    ThermoBack->run(act::sequence({act::show(), act::wait(kThermoShow), act::hide()}));
    ThermoGauge->run(act::progress_to(1, 35));
    // Ticks at 1.1, 2.2 and 3.3 s carry the display through its three readings, well before it is
    // hidden at 5.16 s.
    every("SetTemPacher", kThermoTick, 3, kThermoTick, [this] { SetTemPacher(); });
    // The lambda holds its own copy of the old ring position, as Ring is moved just below, long
    // before this burst runs.
    Bg->run(act::sequence({act::wait(kThermoShow), act::call([this, ring] { Complete(ring); })}));
    if (first) {
        Ring->set_position(kThermoRing2);
        Bg->run(act::sequence({act::wait(kThermoThumb), act::call([this] { SetIndication(); })}));
    } else {
        Ring->set_position(kStethoRing1);
        StepNo = 3;
        Bg->run(act::sequence({act::wait(kThermoShow), act::call([this] { SetIndication(); })}));
    }
    ToolNo = 0;
}

// Advances the display one stage per tick, with the tag as the stage. The first tick writes 35,
// the value the gauge is already heading for; later ticks draw a number and send label and gauge
// to the same one. At tag 3 further ticks change nothing.
void MummyCheckUp::SetTemPacher() {
    auto show = [this](uint32_t value) { ThermoLabel->set_text(std::to_string(value) + "º"); };
    switch (ThermoLabel->tag()) {
        case 0:
            ThermoLabel->set_tag(1);
            ThermoLabel->set_text("35º");
            break;
        case 1: {
            // The remainder is 0 to 10, so this gives 55 to 65. The next stage adds 0 to 9 to 90,
            // giving 90 to 99, so the reading rises from stage to stage and stays below the
            // gauge's 100.
            const uint32_t r = rand32("thermometer") % 11 + 55;
            ThermoLabel->set_tag(2);
            show(r);
            ThermoGauge->run(act::progress_to(1, float(r)));
            break;
        }
        case 2: {
            const uint32_t r = rand32("thermometer") % 10 + 90;
            ThermoGauge->run(act::progress_to(1, float(r)));
            ThermoLabel->set_tag(3);
            show(r);
            break;
        }
        default:
            break;
    }
}

// --- stethoscope -------------------------------------------------------------------

void MummyCheckUp::moveStethoscope(Vec2 p) {
    Probe->set_position(p + kStethoProbe);
    StethoscopeUse->set_position(p);
    if (!ringIn(Probe) || (CharNo != 1 && CharNo != 2)) return;
    const Vec2 ring = Ring->position();
    const bool first = CharNo == 1;
    auto sounds = [this] {
        HeartLine->run(act::repeat(2, SoundAction::create("heart.mp3", 2.0)));
        HeartLine->run(act::repeat(2, SoundAction::create("x-ray.mp3", 1.87)));
    };
    auto look = [this](const char* a, const char* b) {
        Mommy_Anim->clear_tracks();
        Mommy_Anim->queue_clip(0, a, false);
        Mommy_Anim->queue_clip(0, b, false);
        Mommy_Anim->queue_clip(0, a, false);
        Mommy_Anim->queue_clip(0, "Idle", true);
    };
    if (first) {
        look("Look_b", "Look_g");
        CharNo = 2;
        // The lines keep cycling for the rest of the scene, shown or not.
        auto* heart = FrameAnimation::create(
            {"Mom_Check_heartline_1.png", "Mom_Check_heartline_2.png", "Mom_Check_heartline_3.png"}, 0.2, kEndless);
        auto* white =
            FrameAnimation::create({"Mom_Check_White_line2.png", "Mom_Check_White_line1.png"}, 0.22, kEndless);
        sounds();
        HeartLine->run(act::sequence({act::show(), act::animate(heart)}));
        WhiteLine->run(act::sequence({act::show(), act::animate(white)}));
    } else {
        sounds();
        CharNo = 1;
        look("Look_g", "Look_b");
    }
    // Runs beside the endless picture cycling as a separate action: it controls visibility alone,
    // so hiding the line after 4 s does not stop the cycle.
    for (Node* line : {static_cast<Node*>(HeartLine), static_cast<Node*>(WhiteLine)})
        line->run(act::sequence({act::show(), act::wait(kStethoShow), act::hide()}));
    Ring->set_visible(false);
    Bg->run(act::sequence({act::wait(kStethoLock), act::call([this, ring] { Complete(ring); })}));
    Ring->set_position(first ? kStethoRing2 : kTapeRing1);
    if (!first) StepNo = 4;
    Bg->run(act::sequence({act::wait(kStethoLock), act::call([this] { SetIndication(); })}));
    showReadOuts();
    StethoscopeUse->set_position(first ? kStethoRest1 : kStethoRest2);
    // 4 s of rest plus 0.2 s of flight end at 4.2 s, the moment the thumb returns and the burst
    // and next hint come. The tool is shown again even after mother 2, but it is parked by then.
    StethoscopeUse->run(act::sequence({act::wait(kStethoShow), flyHome(StethoscopeThumb, 0.2, true)}));
    StethoscopeThumb->run(thumbBack(kStethoLock, !first));
    ToolNo = 0;
}

void MummyCheckUp::showReadOuts() {
    // The ranges are 50 to 120, 90 to 100, 8 to 30 and 36 to 39. A braced list is evaluated from
    // left to right, so the random draws keep this order.
    const uint32_t values[4] = {rand32("readout") % 71 + 50, rand32("readout") % 11 + 90, rand32("readout") % 23 + 8,
                                36 + rand32("readout") % 4};
    Label* labels[4] = {ReadOut1, ReadOut2, ReadOut3, ReadOut4};
    for (int i = 0; i < 4; ++i) {
        labels[i]->set_text(std::to_string(values[i]));
        labels[i]->run(act::sequence({act::show(), act::wait(kStethoShow), act::hide()}));
    }
}

// --- tape --------------------------------------------------------------------------

void MummyCheckUp::moveTape(Vec2 p) {
    TapeUse->set_position(p);
    Probe->set_position(p);
    if (!ringIn(Probe) || (CharNo != 1 && CharNo != 2)) return;
    const Vec2 ring = Ring->position();
    // The strip pulls out, rolls in, and pulls out again on the second measure.
    auto unroll = [this] {
        // The strip is a child of the case and turns with it. It is rolled in at 0.1 + 0.25 + 1.4
        // = 1.75 s, just when the case starts its 0.2 s turn in either branch, and pulls out again
        // at 1.95 s when the turn is over. Changing a wait here means changing the matching one in
        // the case's sequence.
        TapeBack->run(
            act::sequence({act::wait(0.1), act::scale_to(0.25, 1, 1), act::wait(1.4), act::scale_to(0, 0, 1),
                           act::wait(0.2), act::scale_to(0.25, 1, 1), act::wait(1.4), act::scale_to(0, 0, 1)}));
    };
    if (CharNo == 1) {
        TapeUse->set_position(ring + kTapeAt1);
        Ring->set_visible(false);
        // The turn back to 0 happens while the case is hidden and parked, so it is upright when
        // picked up for mother 2. The flight ends at 3.5 s, shortly before the thumb returns at
        // 3.7 s.
        TapeUse->run(
            act::sequence({act::rotate_by(0.1, 135), act::wait(1.65),
                           act::together({act::rotate_to(0.2, 220), act::move_by(0.2, {-200, 185})}), act::wait(1.4),
                           flyHome(TapeThumb, 0.15, false), act::rotate_to(0, 0), act::show()}));
        unroll();
        TapeThumb->run(thumbBack(kTapeShow, false));
        Bg->run(act::sequence({act::wait(kTapeShow), act::call([this, ring] { Complete(ring); })}));
        Ring->set_position(kTapeRing2);
        Bg->run(act::sequence({act::wait(kTapeShow), act::call([this] { SetIndication(); })}));
        CharNo = 2;
    } else {
        CharNo = 1;
        TapeUse->set_position(ring + kTapeAt2);
        Ring->set_visible(false);
        Bg->run(act::sequence({act::wait(kTapeShow2), act::call([this, ring] { Complete(ring); })}));
        Ring->set_position(kCuffRing1);
        StepNo = 5;
        Bg->run(act::sequence({act::wait(kTapeShow), act::call([this] { SetIndication(); })}));
        unroll();
        // Not parked: the tape is not used again.
        TapeUse->run(act::sequence({act::rotate_by(0.1, 30), act::wait(1.65),
                                    act::together({act::move_by(0.2, {-60, -70}), act::rotate_to(0.2, 130)}),
                                    act::wait(1.65), act::move_to(0.15, TapeThumb->position()), act::hide()}));
        TapeThumb->run(thumbBack(kTapeShow2, true));
    }
    ToolNo = 0;
}

// --- cuff ----------------------------------------------------------------------------

void MummyCheckUp::moveCuff(Vec2 p) {
    CuffDrag->set_position(p);
    if (!ringIn(CuffDrag) || distance(CuffDrag->position(), Ring->position()) > kCuffReach) return;
    if (CharNo == 1) {
        // Ring is hidden but not moved: pumpBulb reads its position for the burst after the fifth
        // pump and moves it on then. Clearing ToolNo below keeps the release from treating the
        // cuff as dropped, so its thumb stays hidden while the player pumps.
        Ring->set_visible(false);
        CuffDrag->set_position(80, -508.5f);
        ToolNo = 0;
        CuffOnArm->set_visible(true);
        pulseOverBulb(kBulbHint1);
    } else if (CharNo == 2) {
        Ring->set_visible(false);
        CuffDrag->set_position(80, 308.5f);
        CuffDrag->set_visible(false);
        ToolNo = 0;
        CuffOnArm->set_visible(true);
        // This mark is what tells pumpBulb which round it is finishing, because that method sets
        // CharNo to 2 on the last pump in both rounds.
        CuffDrag->set_tag(kOnMother2);
        pulseOverBulb(kBulbHint2);
    }
}

void MummyCheckUp::pulseOverBulb(Vec2 at) {
    Hand->set_position(at);
    HintHand(Hand, {HintPulse(1, 0.9f, 0.15)});
    Hand->set_visible(true);
}

// Returns true when the release counted as a pump, in which case onTouchEnded skips the next
// button. A release outside the bulb, within 0.4 s of the last pump, or with no cuff on an arm
// gives false.
bool MummyCheckUp::pumpBulb(Vec2 p) {
    if (!BulbTarget->bounds().contains(p) || BulbTarget->is_busy() || !CuffOnArm->visible()) return false;
    StopHintHand(Hand);
    // The hand is shared with the flying hints, so the scale that the pulse was changing is put
    // back in case it was stopped halfway.
    Hand->set_scale(1);
    BulbTarget->set_tag(BulbTarget->tag() + 1);
    auto* puff = FrameAnimation::create({"Mom_blood_pressure_use2.png", "Mom_blood_pressure_use1.png"}, 0.2);
    // One pump sound at a time: a pump while it plays adds none.
    if (!Table->is_busy()) Table->run(SoundAction::create("Pressure.mp3", kPumpSound));
    BusyLock(BulbTarget, kPumpGap);
    CuffOnArm->run(act::sequence({act::show(), act::animate(puff)}));
    // The tag starts at 0 and goes up by one per pump, so the first four end here and the fifth
    // brings it to 5 and finishes the round.
    if (BulbTarget->tag() != kPumps) return true;

    // The touch area moves to mother 2's bulb and the count restarts, ready for her round. It has
    // no effect until moveCuff shows the cuff on her arm.
    BulbTarget->set_position(kBulb2);
    BulbTarget->set_tag(0);
    CharNo = 2;
    Complete(Ring->position());
    Ring->set_position(kCuffRing2);
    // After the last puff the cuff flies to its thumb and is hidden at 0.4 + 0.2 = 0.6 s, as
    // kCuffHome says. While hidden it is set on mother 2's arm and mirrored by the x scale of -1,
    // so moveCuff needs only to show it for her.
    CuffOnArm->run(act::sequence({act::wait(kPumpGap), act::move_to(0.2, CuffThumb->position()), act::hide(),
                                  act::place(ParkPos), act::move_to(0, kCuffArm2), act::scale_to(0, -1, 1)}));
    CuffThumb->run(thumbBack(kCuffHome, false));
    // True in mother 2's round: the step goes from 5 to 6, and the values for CharNo and Ring set
    // just above for a second cuff round are replaced by mother 1 and her cream patch.
    if (CuffDrag->tag() == kOnMother2) {
        ++StepNo;
        CharNo = 1;
        Ring->set_position(Mummy1_Cream->position());
        CuffThumb->run(act::sequence({act::wait(kCuffHome), ThumbOff()}));
    }
    // Delayed until the thumb is back. The wait also keeps Bg busy, so no new touch starts while
    // the cuff is flying home.
    Bg->run(act::sequence({act::wait(kCuffHome), act::call([this] { SetIndication(); })}));
    return true;
}

// --- cream and rubbing -------------------------------------------------------------------

Sprite* MummyCheckUp::patch() const { return CharNo == 2 ? Mummy2_Cream : Mummy1_Cream; }

Sprite* MummyCheckUp::patchTop() const { return CharNo == 2 ? Mummy2_CreamTop : Mummy1_CreamTop; }

void MummyCheckUp::moveCream(Vec2 p) {
    Probe->set_position(p + kTubeProbe);
    CreamUse->set_position(p);
    if (CharNo != 1 && CharNo != 2) return;
    Sprite* blob = patch();
    if (!Probe->bounds().intersects(blob->bounds()) || distance(Probe->position(), blob->position()) > kCreamReach)
        return;
    PlayEffect("lotion_apply.mp3");
    blob->run(act::fade_in(0.7));
    Ring->set_visible(false);
    CreamUse->set_position(ParkPos);
    CreamThumb->set_visible(true);
    // Mother 2's cream comes only once mother 1's is rubbed in.
    if (CharNo == 1) {
        // Waiting, not greyed, since the tube is needed again. moveRubHand makes it ready when
        // mother 1's patch is done, and until then a touch on it must not replace the rubbing
        // tool.
        CreamThumb->set_opacity(kWaiting);
    } else {
        DisableThumb(CreamThumb);
    }
    Ring->set_position(Mummy2_Cream->position());
    // The same drag turns into rubbing: the next move goes to moveRubHand, with no release or new
    // pick needed.
    ToolNo = 7;
}

// Called on each move before any progress is made, so the sound follows the finger on and off the
// patch. A layer at full opacity counts as finished and keeps the sound off even when the probe is
// over it.
void MummyCheckUp::loopOverPatch(const char* sound) {
    if (CharNo != 1 && CharNo != 2) return;
    if (Probe->bounds().intersects(patch()->bounds()) && patchTop()->opacity() != 255) {
        StartLoopSound(SoundId, sound);
    } else {
        StopLoopSound(SoundId);
    }
}

void MummyCheckUp::moveRubHand(Vec2 p) {
    Probe->set_position(p + kRubProbe);
    RubHand->set_position(p);
    loopOverPatch("applying_mask.mp3");
    if (CharNo != 1 && CharNo != 2) return;
    Sprite* blob = patch();
    Sprite* top = patchTop();
    if (!Probe->bounds().intersects(blob->bounds()) || top->opacity() == 255) return;
    // Mother 2's cream thins while her rubbed-in layer rises twice as fast.
    if (CharNo == 1) {
        top->set_opacity(top->opacity() + 1);
    } else {
        top->set_opacity(uint8_t(std::min(255, top->opacity() + 2)));
        blob->set_opacity(uint8_t(std::max(0, blob->opacity() - 1)));
    }
    // The tag keeps a finished patch from completing twice.
    if (top->opacity() < kLayerDone || blob->tag() == kRubbedIn) return;

    if (CharNo == 1) {
        StopLoopSound(SoundId);
        Complete(top->position());
        // The patch takes over the picture of the rubbed-in layer, and the top layer becomes the
        // gel trace at opacity 0. moveScan relies on this state: it fades the new top in and the
        // patch out.
        blob->set_picture("Mom_cream2.png");
        blob->set_tag(kRubbedIn);
        top->set_opacity(0);
        top->set_picture("Mom_cream3.png");
        // Must come back to 255 here, because moveCream locked the tube for the time of rubbing.
        // CharNo moves to 2 before SetIndication, and Ring was already set over mother 2's patch
        // in moveCream.
        CreamThumb->set_opacity(kReady);
        RubHand->set_position(kRubHandAway);
        CharNo = 2;
        ToolNo = 0;
        SetIndication();
    } else {
        blob->set_picture("Mom_cream2.png");
        blob->set_tag(kRubbedIn);
        blob->set_opacity(255);
        StopLoopSound(SoundId);
        CharNo = 1;
        Complete(top->position());
        top->set_opacity(0);
        RubHand->set_position(kRubHandAway);
        top->set_picture("Mom_cream3.png");
        ToolNo = 0;
        DisableThumb(CreamThumb);
        Ring->set_position(Mummy1_Cream->position());
        // Scanning starts over with mother 1, so CharNo and Ring are back on her before the
        // ultrasound thumb is unlocked.
        StepNo = 7;
        SetIndication();
    }
}

// --- ultrasound scan ---------------------------------------------------------------------

void MummyCheckUp::moveScan(Vec2 p) {
    UltrasoundUse->set_position(p);
    Probe->set_position(p + kScanProbe);
    loopOverPatch("LoationApplay.mp3");
    if (CharNo != 1 && CharNo != 2) return;
    Sprite* blob = patch();
    Sprite* top = patchTop();
    if (!Probe->bounds().intersects(blob->bounds()) || top->opacity() == 255) return;
    // The gel trace replaces the cream while the baby builds up on the monitor.
    Ring->set_visible(false);
    // One level per move over the patch, so the scan takes 246 moves from 0. The check for 255
    // above prevents this addition from wrapping round to 0.
    top->set_opacity(top->opacity() + 1);
    blob->set_opacity(uint8_t(std::max(0, blob->opacity() - 1)));
    MonitorBaby->set_opacity(uint8_t(std::min(255, MonitorBaby->opacity() + 1)));
    if (top->opacity() < kLayerDone) return;

    // The last levels, from 246 up, are filled in at a jump. A top layer at 255 also marks the
    // scan as done for the tests above and in loopOverPatch.
    MonitorBaby->set_opacity(255);
    top->set_opacity(255);
    blob->set_opacity(0);
    ToolNo = 0;
    UltrasoundUse->set_position(ParkPos);
    UltrasoundThumb->set_visible(false);
    IsZoom = true;
    // The patches vanish after 0.6 s, when the zoom view has finished its 0.3 s opening, so the
    // change is not seen on the mother.
    for (Node* n : {static_cast<Node*>(top), static_cast<Node*>(blob)})
        n->run(act::sequence({act::wait(kPatchesGo), act::fade_to(0, 0)}));
    openZoom();
}

// --- the baby zoom view -------------------------------------------------------------------

void MummyCheckUp::openZoom() {
    // The two thumbs were greyed during mother 1's close-up, and pickInZoom takes a thumb at 255
    // only, so they have to be enabled again for mother 2.
    if (CharNo == 2) {
        EnableThumb(ZoomTapeThumb);
        EnableThumb(ZoomStethoscopeThumb);
    }
    // Mother 1 carries a girl, mother 2 a boy; the second clip comes one time in three.
    if (CharNo == 2) {
        IdleQueue(ZoomBaby, "Idle_Boy", "Idle_Boy_EB", 200, "idle", 3);
    } else {
        IdleQueue(ZoomBaby, "Idle_Girl", "Idle_Girl_EB", 200, "idle", 3);
    }
    StopLoopSound(SoundId);
    // Holds off touches until the view has reached full size, so a tool cannot be picked while its
    // thumb is still growing into place.
    BusyLock(Bg, kZoomOpen);
    PlayEffect("Pop_open.mp3");
    ZoomLayer->run(act::scale_to(kZoomOpen, 1));
}

// The zoom tools can be used in either order, so both thumbs are tested and neither unlocks the
// other. ToolNo 9 and 10 then route the moves to the zoom handlers.
void MummyCheckUp::pickInZoom(Vec2 p) {
    if (ZoomTapeThumb->bounds().contains(p) && ZoomTapeThumb->opacity() == kReady) {
        PlayEffect("tap.mp3");
        ZoomRing->set_position(kZoomTapeRing);
        ZoomRing->set_visible(true);
        ToolNo = 9;
        ZoomTapeThumb->set_visible(false);
        // The previous measurement leaves the case and the strip turned by 90 degrees and the case
        // hidden, so all of that is undone when the tape is picked up for mother 2.
        ZoomTapeUse->set_rotation(0);
        ZoomTapeBack->set_rotation(0);
        ZoomTapeUse->set_position(p);
        ZoomTapeUse->set_visible(true);
    } else if (ZoomStethoscopeThumb->bounds().contains(p) && ZoomStethoscopeThumb->opacity() == kReady) {
        PlayEffect("tap.mp3");
        ZoomRing->set_position(kZoomStethoRing);
        ZoomRing->set_visible(true);
        ToolNo = 10;
        ZoomStethoscopeThumb->set_visible(false);
        ZoomStethoscopeUse->set_position(p);
        ZoomStethoscopeUse->set_visible(true);
    }
}

void MummyCheckUp::moveZoomTape(Vec2 p) {
    ZoomTapeUse->set_position(p);
    if (!ZoomTapeUse->bounds().intersects(ZoomRing->bounds())) return;
    const Vec2 ring = ZoomRing->position();
    ZoomRing->set_visible(false);
    // The case snaps to the ring and the strip starts from the same point. The strip is a sibling
    // here, not a child as in the table view, so its sequence has to repeat the turn and shift on
    // its own.
    ZoomTapeUse->set_position(ring);
    ZoomTapeBack->set_position(ZoomTapeUse->position());
    BusyLock(Bg, kZoomTapeLock);
    Bg->run(act::sequence({act::wait(kZoomTapeBurst), act::call([this, ring] { Complete(ring); })}));
    // Across the baby, then a quarter turn and down.
    ZoomTapeBack->run(
        act::sequence({act::scale_to(1, 1, 1), act::wait(1), act::scale_to(0, 0, 1), act::rotate_to(0.15, 90),
                       act::move_by(0, {310, 290}), act::scale_to(1, 1, 1), act::wait(1), act::scale_to(0, 0, 1)}));
    // Two measures of 1 s travel and 1 s rest, a 0.15 s turn and a 0.6 s flight add up to 4.75 s,
    // equal to kZoomTapeLock. The strip needs 4.15 s for its part, and that is when the burst
    // comes.
    ZoomTapeUse->run(act::sequence({act::move_by(1, {250, 0}), act::wait(1), act::rotate_to(0.15, 90),
                                    act::move_by(0, {60, 290}), act::move_by(1, {0, -250}), act::wait(1),
                                    act::move_to(0.6, ZoomTapeThumb->position()), act::hide()}));
    ZoomTapeThumb->run(act::sequence({act::wait(kZoomTapeLock), act::show(), ThumbOff()}));
    // An opacity of 200 on the other thumb is the sign that its tool has been used. On the first
    // tool it is still 255 and the view stays open; on the second this closes it.
    if (ZoomStethoscopeThumb->opacity() == 200) handOver(kZoomTapeLock, kZoomTapeLock);
    ToolNo = 0;
}

void MummyCheckUp::moveZoomStethoscope(Vec2 p) {
    ZoomStethoscopeUse->set_position(p);
    ZoomProbe->set_position(p + kStethoProbe);
    if (!(distance(ZoomProbe->position(), ZoomRing->position()) < kZoomStethoReach)) return;
    const Vec2 ring = ZoomRing->position();
    // moveScan hid this thumb when the scan ended. Both tools must be used before handOver, so
    // whatever their order the thumb is back in time for mother 2's scan.
    UltrasoundThumb->set_visible(true);
    HeartShadow->set_visible(true);
    ZoomRing->set_visible(false);
    ToolNo = 0;
    HeartGauge->set_percent(0);
    HeartGauge->set_visible(true);
    HeartGauge->run(act::sequence({SoundAction::create("heart.mp3", 2), SoundAction::create("heart.mp3", 1.5)}));
    // The heart fills in 3.5 s, the length of the two beats of 2 and 1.5 s, stays full for 0.5 s
    // and is hidden at 4 s along with its shadow. The percentage is reset above because mother 1's
    // run leaves it at 100.
    HeartGauge->run(act::sequence({act::progress_to(3.5, 100), act::wait(0.5), act::hide()}));
    ZoomStethoscopeUse->run(
        act::sequence({act::wait(3.7), act::move_to(0.3, ZoomStethoscopeThumb->position()), act::hide()}));
    HeartShadow->run(act::sequence({act::wait(4), act::hide()}));
    BusyLock(Bg, kZoomStethoLock);
    Bg->run(act::sequence({act::wait(kZoomStethoBurst), act::call([this, ring] { Complete(ring); })}));
    ZoomStethoscopeThumb->run(act::sequence({act::wait(4), ThumbOff(), act::show()}));
    if (ZoomTapeThumb->opacity() == 200) {
        // It rests on the baby until it flies back.
        ZoomStethoscopeUse->set_position(CharNo == 1 ? Vec2{510.5f, 310.5f} : Vec2{515.5f, 330.5f});
        handOver(kZoomStethoLock, kZoomNextAfter);
    }
    // Empties the monitor so that moveScan can build the picture up from 0 again, now with the boy
    // for mother 2.
    MonitorBaby->set_opacity(0);
    MonitorBaby->clear_tracks();
    MonitorBaby->queue_clip(0, "Idle_Boy", false);
}

// Reached from whichever zoom tool is used second. For mother 1 it repeats step 7 with mother 2,
// so StepNo stays as it is; for mother 2 it retires the ultrasound and brings in the next button.
void MummyCheckUp::handOver(double closeAfter, double nextAfter) {
    if (CharNo == 1) {
        CharNo = 2;
        Ring->set_position(Mummy2_Cream->position());
        after("SetIndication", closeAfter, [this] { SetIndication(); });
    } else {
        NextBtn->run(act::sequence({act::wait(nextAfter), AttentionPulse()}));
        DisableThumb(UltrasoundThumb);
    }
    // The flag drops at once although the view stays on screen for closeAfter seconds. Both
    // callers lock Bg for that same time, so no touch reaches the table tools behind the view
    // before it closes.
    IsZoom = false;
    ZoomLayer->run(act::sequence({act::wait(closeAfter), act::scale_to(0, 0)}));
}

// The step is not checked here. The button is built with scale 0 and handOver starts its pulse
// once mother 2 is finished.
void MummyCheckUp::tapNext(Vec2 p) {
    if (!NextBtn->bounds().contains(p)) return;
    PlayEffect("tap.mp3");
    director().replace(Born_View::createScene(), Fade{0.3, kWhite});
}
