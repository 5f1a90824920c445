#pragma once
#include <array>
#include <cstdint>

#include "shell/ScreenLayer.h"

namespace stage {
class ParticleSystem;
class ProgressBar;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 1: the face spa for two mothers, mother 2 at the left and mother 1 at the right. Twelve tool thumbs
// slide onto the table in five sets; only one is ready at a time, and each tool serves mother 2 and then
// mother 1. Progress lives in the nodes: covers' and drops' opacities, cell and box tags, thumbs at 255 / 200.
class Mom_Spa : public ScreenLayer {
public:
    static constexpr int kPimples = 9;
    static constexpr int kCells = 30;
    static constexpr int kDrops = 7;
    // A put-back tool flies home in |distance x 0.1 / kReturnK| seconds.
    static constexpr double kReturnK = 130;

    using Nine = std::array<stage::Sprite*, kPimples>;
    using Cells = std::array<stage::Sprite*, kCells>;
    using Drops = std::array<stage::Sprite*, kDrops>;

    static stage::Scene* createScene();

    bool init() override;

    // Slides tool set NextNo onto the table and readies its first tool.
    void Next_Tap();
    // Starts the hint for the tool in hand on the served mother.
    void HandIndication();

    Setting_panel* Panel = nullptr;
    stage::Sprite* Bg = nullptr;
    stage::Sprite* Table = nullptr;
    stage::Sprite* Mummy1_Body = nullptr;
    stage::Sprite* Mummy1_EyeWhite = nullptr;
    stage::Sprite* Mummy1_EyeLid = nullptr;
    stage::Sprite* Mummy1_EyeBall = nullptr;
    stage::Sprite* Mummy2_Body = nullptr;
    stage::Sprite* Mummy2_Dust1 = nullptr;
    stage::Sprite* Mummy2_EyeDirt = nullptr;
    Nine Mummy2_Pimple{};
    Nine Mummy2_PimpleBox{};
    Nine Mummy2_EyeHair{};
    Nine Mummy2_EyeHairBox{};
    stage::Sprite* Mummy2_Dust2 = nullptr;
    stage::Sprite* Mummy2_Dust3 = nullptr;
    stage::Sprite* Mummy2_EyeMask = nullptr;
    stage::Sprite* Mummy2_Soap = nullptr;
    stage::Sprite* Mummy2_Mask1 = nullptr;
    stage::Sprite* Mummy2_Mask2 = nullptr;
    Nine Mummy2_PimpleHint{};
    Nine Mummy1_PimpleHint{};
    stage::Sprite* Mummy2_FaceBox = nullptr;
    stage::Sprite* Mummy1_FaceBox = nullptr;
    int HairCnt = 0;
    stage::ParticleSystem* Steam_Particle = nullptr;
    stage::Sprite* Mummy1_Dust1 = nullptr;
    stage::Sprite* Mummy1_EyeDirt = nullptr;
    Nine Mummy1_Pimple{};
    Nine Mummy1_PimpleBox{};
    Nine Mummy1_EyeHair{};
    Nine Mummy1_EyeHairBox{};
    stage::Sprite* Mummy1_Dust2 = nullptr;
    stage::Sprite* Mummy1_Dust3 = nullptr;
    stage::Sprite* Mummy1_EyeMask = nullptr;
    stage::Sprite* Mummy1_Soap = nullptr;
    stage::Sprite* Mummy1_Mask1 = nullptr;
    stage::Sprite* Mummy1_Mask2 = nullptr;
    Cells Mummy1_SoapBox{};
    Cells Mummy2_SoapBox{};
    int PimpleCnt = 0;
    stage::Sprite* Mummy2_EyeWhite = nullptr;
    stage::Sprite* Mummy2_EyeLid = nullptr;
    stage::Sprite* Mummy2_EyeBall = nullptr;
    stage::Sprite* Soap_Thumb = nullptr;
    stage::Sprite* Shower_Thumb = nullptr;
    stage::Sprite* Towel_Thumb = nullptr;
    stage::Sprite* ProgressBack = nullptr;
    stage::Sprite* Mummy1_Cucumber1 = nullptr;
    stage::Sprite* Mummy1_Cucumber2 = nullptr;
    stage::Sprite* Mummy2_Cucumber1 = nullptr;
    stage::Sprite* Mummy2_Cucumber2 = nullptr;
    stage::ProgressBar* ProgressBar = nullptr;
    stage::Sprite* Mask1_Thumb = nullptr;
    stage::Sprite* Brush1_Thumb = nullptr;
    stage::Sprite* Hand = nullptr;
    stage::Sprite* Towel_Use = nullptr;
    stage::Sprite* EyeMask_Use = nullptr;
    stage::Sprite* Twizzer_Use = nullptr;
    stage::Sprite* Pimple_Use = nullptr;
    stage::Sprite* EyeMask_Thumb = nullptr;
    stage::Sprite* Twizzer_Thumb = nullptr;
    stage::Sprite* Pimple_Thumb = nullptr;
    stage::Sprite* Mask2_Thumb = nullptr;
    stage::Sprite* Brush2_Thumb = nullptr;
    stage::Sprite* Cucumber_Thumb = nullptr;
    stage::Sprite* Steamer_Thumb = nullptr;
    int MomNo = 2;
    uint32_t SoundId = 0;
    stage::Sprite* Soap_Use = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* Shower_Use = nullptr;
    stage::Sprite* Brush1_Use = nullptr;
    stage::Sprite* Brush2_Use = nullptr;
    stage::Sprite* Cucumber_Use = nullptr;
    stage::Sprite* Steamer_Use = nullptr;
    Drops Mummy1_Drop{};
    Drops Mummy2_Drop{};
    int ToolNo = 0;  // 0 none, 1 soap, 2 shower, 3 towel, 4 mask 1, 5 mask 2, 6 eye mask, 7 tweezers,
                     // 8 pimple tool, 9 cucumber, 10 steamer
    int DropCnt = 0;
    int DropCnt2 = 0;
    stage::ParticleSystem* Shower_Particle = nullptr;
    int NextNo = 1;
    int PhaseNo = 0;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Mom_Spa() = default;

    // The served mother's nodes (mother 1 or 2).
    struct Mother {
        int No;
        stage::Sprite* Lid;
        stage::Sprite* FaceBox;
        stage::Sprite* Soap;
        stage::Sprite* Mask1;
        stage::Sprite* Mask2;
        stage::Sprite* Dust1;
        stage::Sprite* Dust2;
        stage::Sprite* Dust3;
        Cells& Cell;
        Drops& Drop;
        Nine& Hair;
        Nine& HairBox;
        Nine& Pimple;
        Nine& PimpleBox;
        Nine& PimpleHint;
        stage::Vec2 Burst;  // CompleteBurst of the face tools
    };
    Mother mother(int no);
    Mother served() { return mother(MomNo); }

    void buildMother1();
    void buildMother2();
    void buildThumbs();
    void buildUseSprites();

    // The lids' blink: after `delay`, for ever: (hide,) wait 0.3 s, show, wait 0.25 s, hide, wait 1.45 s.
    void Blink(stage::Sprite* lid, double delay = 0, bool hideFirst = false);
    // Blink again for lids that run no action.
    void BlinkIfIdle(stage::Sprite* lid, bool hideFirst = false);
    void shutEyes(const Mother& m);
    void showProgress();
    void hideProgress();
    void resetStrokes();
    void done(const Mother& m, stage::Vec2 at);

    void soapMoved(stage::Vec2 p);
    void maskMoved(stage::Vec2 p, int tool);
    void showerMoved(stage::Vec2 p);
    void towelMoved(stage::Vec2 p);
    void eyeMaskMoved(stage::Vec2 p);
    void twizzerMoved(stage::Vec2 p);
    void pimpleMoved(stage::Vec2 p);
    void cucumberMoved(stage::Vec2 p);
    void steamerMoved(stage::Vec2 p);
    bool overSlice(stage::Sprite* slice, const stage::Rect& eye, bool orItsEye) const;
    bool laySlice(stage::Sprite* slice, stage::Sprite* lid, const stage::Rect& eye);
    void switchToSteamer();
    void steamerFinished();
};
