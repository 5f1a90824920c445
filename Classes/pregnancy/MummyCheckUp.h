#pragma once
#include <cstdint>

#include "audio/audio.h"
#include "shell/ScreenLayer.h"

namespace stage {
class Label;
class Layer;
class ParticleSystem;
class ProgressBar;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 5: the two mothers' check-up. Seven tools in a fixed order, each on mother 1 (blue, left) and then
// mother 2 (green, right): cap, thermometer, stethoscope, tape, cuff, cream and the ultrasound, which opens a
// zoom view of the unborn baby. A ring marks where the tool goes, a hand shows the way, and `Bg` runs a delay
// while each tool plays its show, so input waits. Progress lives in the nodes (thumb opacity 254 waiting, 255
// ready, 200 done) and in `StepNo` and `CharNo`.
class MummyCheckUp : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    // Readies the step's thumb and loops the hint hand from it to the ring.
    void SetIndication();
    // The success burst at `point`, in the zoom view while it takes the input.
    void Complete(stage::Vec2 point);
    // The thermometer display's timer: "35º", then two random readings.
    void SetTemPacher();

    int CharNo = 0;  // the mother being served: 1 or 2; 0 until the set-up ends
    int StepNo = 0;  // 1 cap, 2 thermometer, 3 stethoscope, 4 tape, 5 cuff, 6 cream, 7 ultrasound
    // Tool in hand: 0 none, 1 cap, 2 thermometer, 3 stethoscope, 4 tape, 5 cuff, 6 cream tube, 7 rubbing hand,
    // 8 ultrasound probe, 9 zoom tape, 10 zoom stethoscope.
    int ToolNo = 0;
    bool IsZoom = false;
    stage::EffectId SoundId = 0;  // the rubbing's or the scan's loop

    Setting_panel* Panel = nullptr;
    stage::Sprite* Bg = nullptr;
    stage::Sprite* NextBtn = nullptr;
    stage::Sprite* Machine = nullptr;
    stage::Label* ReadOut1 = nullptr;
    stage::Label* ReadOut2 = nullptr;
    stage::Label* ReadOut3 = nullptr;
    stage::Label* ReadOut4 = nullptr;
    stage::Sprite* HeartLine = nullptr;
    stage::Sprite* WhiteLine = nullptr;
    stage::SkeletonNode* MonitorBaby = nullptr;
    stage::Sprite* MachineGlass = nullptr;
    stage::SkeletonNode* Mommy_Anim = nullptr;
    stage::Sprite* Table = nullptr;
    stage::Sprite* CapThumb = nullptr;
    stage::Sprite* StethoscopeThumb = nullptr;
    stage::Sprite* TapeThumb = nullptr;
    stage::Sprite* CuffThumb = nullptr;
    stage::Sprite* CreamThumb = nullptr;
    stage::Sprite* ThermometerThumb = nullptr;
    stage::Sprite* ThermoBack = nullptr;
    stage::Label* ThermoLabel = nullptr;
    stage::ProgressBar* ThermoGauge = nullptr;
    stage::Sprite* UltrasoundThumb = nullptr;
    stage::Sprite* Hand = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* CapUse = nullptr;
    stage::Sprite* StethoscopeUse = nullptr;
    stage::Sprite* ThermometerUse = nullptr;
    stage::Sprite* TapeUse = nullptr;
    stage::Sprite* TapeBack = nullptr;
    stage::Sprite* CuffDrag = nullptr;
    stage::Sprite* BulbTarget = nullptr;
    stage::Sprite* CuffOnArm = nullptr;
    stage::Sprite* CreamUse = nullptr;
    stage::Sprite* Mummy1_Cream = nullptr;
    stage::Sprite* Mummy1_CreamTop = nullptr;
    stage::Sprite* Mummy2_Cream = nullptr;
    stage::Sprite* Mummy2_CreamTop = nullptr;
    stage::Sprite* RubHand = nullptr;
    stage::ParticleSystem* Ring = nullptr;
    stage::Sprite* UltrasoundUse = nullptr;

    // The baby zoom view.
    stage::Layer* ZoomLayer = nullptr;
    stage::Sprite* ZoomBg = nullptr;
    stage::SkeletonNode* ZoomBaby = nullptr;
    stage::Sprite* ZoomGlass = nullptr;
    stage::Sprite* ZoomTable = nullptr;
    stage::Sprite* ZoomTapeThumb = nullptr;
    stage::Sprite* ZoomStethoscopeThumb = nullptr;
    stage::Sprite* ZoomTapeBack = nullptr;
    stage::Sprite* ZoomTapeUse = nullptr;
    stage::Sprite* ZoomProbe = nullptr;
    stage::Sprite* HeartShadow = nullptr;
    stage::ProgressBar* HeartGauge = nullptr;
    stage::Sprite* ZoomStethoscopeUse = nullptr;
    stage::ParticleSystem* ZoomRing = nullptr;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    MummyCheckUp() = default;

    void buildMachine();
    void buildTable();
    void buildTools();
    void buildZoomView();

    // The use sprite and the thumb of a tool in hand (1 to 6, 8); null otherwise.
    stage::Sprite* useOf(int tool) const;
    stage::Sprite* thumbOf(int tool) const;
    // A touch that lifts (or is cancelled) with a tool that did not succeed: the tool parks, its thumb shows.
    void putBack();
    // Ring position in the node's box (a ring has a point box).
    bool ringIn(const stage::Node* node) const;

    void moveCap(stage::Vec2 p);
    void moveThermometer(stage::Vec2 p);
    void moveStethoscope(stage::Vec2 p);
    void showReadOuts();
    void moveTape(stage::Vec2 p);

    void moveCuff(stage::Vec2 p);
    // The hint hand pulses in place over the bulb.
    void pulseOverBulb(stage::Vec2 at);
    // A tap on the bulb of the cuff on an arm; false when it is no pump.
    bool pumpBulb(stage::Vec2 p);
    void tapNext(stage::Vec2 p);
    void moveCream(stage::Vec2 p);
    void moveRubHand(stage::Vec2 p);
    void moveScan(stage::Vec2 p);
    // The loop of the rubbing or the scan plays while the probe is over the served mother's patch.
    void loopOverPatch(const char* sound);
    // The served mother's patch and its top layer.
    stage::Sprite* patch() const;
    stage::Sprite* patchTop() const;

    void openZoom();
    void pickInZoom(stage::Vec2 p);
    void moveZoomTape(stage::Vec2 p);
    void moveZoomStethoscope(stage::Vec2 p);
    // Both zoom tools done: the view closes after `closeAfter`; then mother 2's scan, or the next button
    // pulsing after `nextAfter`.
    void handOver(double closeAfter, double nextAfter);
};
