#pragma once
#include <cstdint>
#include <map>

#include "common/LevelFlow.h"
#include "common/TwinRig.h"
#include "shell/ScreenLayer.h"

namespace stage {
class Label;
class Layer;
class ParticleSystem;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 6: the newborn twins' health check. A two-page tool bar: tissue, stethoscope, thermometer and ice
// pack; medicine, syrup bottle and spoon. Each tool is used on each baby; twelve tasks open the panel once.
class Baby_Check : public ScreenLayer {
public:
    // The twelve tasks, in the latch's order.
    enum Task {
        // The first ten entries alternate boy and girl, so a boy's task has an even value and the
        // girl's is one higher: BoyIceDone is 6 and GirlIceDone is 7. The last two, 10 and 11,
        // belong to neither baby. Inserting or reordering entries shifts these values.
        BoyTissueDone, GirlTissueDone, BoyStethoscopeDone, GirlStethoscopeDone, BoyThermometerDone,
        GirlThermometerDone, BoyIceDone, GirlIceDone, BoyMedicineDone, GirlMedicineDone, SyrupDone, SpoonDone,
        // Not a task but the number of tasks, 12, because counting starts at zero. It sizes the
        // latch below, so a new task must go before it.
        kTasks
    };

    static stage::Scene* createScene();

    bool init() override;

    void Next_Tap();
    void Boy_Idel();
    void Girl_Idel();
    void RemoveRed();
    void RemoveGRed();
    void Char_Expression(int who, int type);
    void Set_temperature();
    void Setting_check();
    void ToolComplet(int baby);
    void Boy_MakeBabul();
    void Girl_MakeBabul();

    // The node pointers start as null and say nothing about ownership, so they can't be used until
    // the nodes have been created.
    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
    stage::SkeletonNode* Stethoscope = nullptr;
    stage::Layer* ToolLayer = nullptr;
    stage::Sprite* Table = nullptr;
    stage::Sprite* NextArrow = nullptr;
    stage::Sprite* PrevArrow = nullptr;
    stage::Sprite* TissueThumb = nullptr;
    stage::Sprite* StethoscopeThumb = nullptr;
    stage::Sprite* ThermometerThumb = nullptr;
    stage::Sprite* IcePackThumb = nullptr;
    stage::Sprite* MedicineBox = nullptr;
    stage::Sprite* SyrupBottle = nullptr;
    stage::Sprite* Spoon = nullptr;
    stage::Sprite* SyrupShadow = nullptr;
    stage::Sprite* SpoonShadow = nullptr;
    stage::Sprite* SpoonSyrup = nullptr;
    stage::Sprite* BoyNose = nullptr;
    stage::Sprite* GirlNose = nullptr;
    stage::Sprite* BoyMouth = nullptr;
    stage::Sprite* GirlMouth = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* TissueUse = nullptr;
    stage::Sprite* MedicineUse = nullptr;
    stage::Sprite* BoyNoseHint = nullptr;
    stage::Sprite* GirlNoseHint = nullptr;
    stage::Sprite* BoyMouthHint = nullptr;
    stage::Sprite* GirlMouthHint = nullptr;
    stage::Sprite* StethoscopeUse = nullptr;
    stage::Sprite* ThermometerUse = nullptr;
    stage::ParticleSystem* BoyStethoscopeRing = nullptr;
    stage::ParticleSystem* GirlStethoscopeRing = nullptr;
    stage::ParticleSystem* BoyIceRing = nullptr;
    stage::ParticleSystem* GirlIceRing = nullptr;
    stage::Sprite* Meter = nullptr;
    stage::Sprite* Needle = nullptr;
    stage::Label* TempLabel = nullptr;
    stage::Sprite* Clock = nullptr;
    stage::Sprite* ClockFace = nullptr;
    stage::Sprite* ClockHand = nullptr;
    stage::Sprite* IcePackUse = nullptr;
    stage::Sprite* SpoonUse = nullptr;
    stage::Sprite* SpoonUseSyrup = nullptr;
    stage::Sprite* SyrupStream = nullptr;

    // 0 none, 1 tissue, 2 stethoscope, 3 thermometer, 4 ice pack, 5 medicine, 7 spoon with syrup.
    int ToolNo = 0;
    int PageNo = 0;
    uint8_t BoyBusy = 0, GirlBusy = 0;
    uint8_t BoyWiped = 0, GirlWiped = 0;
    int BoyWipeCount = 0, GirlWipeCount = 0;
    float BoyBubbleAlpha = 0, GirlBubbleAlpha = 0;
    float BoyFever = 0, GirlFever = 0;
    int TempStep = 0;
    uint32_t RubSoundId = 0;
    // Built with kTasks, so the latch's size follows the enum when a task is added.
    TaskLatch Tasks{kTasks};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    // The constructor is private and ScreenLayer is a friend, so outside code can't create this
    // layer directly and has to go through the shared creation path.
    Baby_Check() = default;

    // Where each page thumb's last slide takes it.
    std::map<stage::Node*, float> SlideTo;
    void slide(stage::Node* thumb, float x);
    void turnPage(stage::Vec2 p);
    bool pick(stage::Vec2 p, stage::Vec2 inBar);
    void pickMedicine(stage::Vec2 p);
    void pour();
    // Puts the tool in hand back as after a miss (a lift or a cancelled touch).
    void release();
    TwinRig::IdleReturn idleOf(bool boy);

    void moveTissue(stage::Vec2 p);
    void rubStep(bool boy);
    void tissueLeaves();
    void moveStethoscope(stage::Vec2 p);
    void listen(bool boy);
    void moveThermometer(stage::Vec2 p);
    void measure(bool boy);
    void moveIcePack(stage::Vec2 p);
    void cool(bool boy);
    void moveMedicine(stage::Vec2 p);
    void takePill(bool boy);
    void moveSpoon(stage::Vec2 p);
    void sip(bool boy);
};
