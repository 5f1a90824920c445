#pragma once
#include <array>
#include <cstdint>

#include "common/WishBubble.h"
#include "common/LevelFlow.h"
#include "shell/ScreenLayer.h"

namespace stage {
class Node;
class ParticleSystem;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 10: the bath. The twins sit in the tub. A magnifier finds the germs on each baby's hands and a popup
// lets the child tap them away; then page 1 of the table brings shampoo, soap, shower and towel, and page 2
// the bath toys the babies wish for, one at a time, to float on rings in the tub.
class Bath_viwe : public ScreenLayer {
public:
    static constexpr int kGermCount = 3;
    static constexpr int kRingCount = 4;      // per baby
    static constexpr int kShampooCount = 12;  // bubbles per baby
    static constexpr int kSoapCount = 40;
    static constexpr int kDropCount = 15;
    static constexpr int kToyCount = 4;

    // Tools in hand.
    enum Tool { kNone = 0, kShampoo = 3, kSoap = 4, kTowel = 5, kShower = 6, kMagnifier = 7 };
    // Task flags of the latch (in this order).
    enum Task {
        BoyShampoo, GirlShampoo, BoySoap, GirlSoap, BoyTowel, GirlTowel, BoyShower, GirlShower, GirlToys, BoyToys,
        kTaskCount
    };

    // One baby's nodes and counters.
    struct Side {
        stage::SkeletonNode* Baby = nullptr;
        std::array<stage::ParticleSystem*, kRingCount> Rings{};
        std::array<stage::Sprite*, kShampooCount> Shampoo{};
        std::array<stage::Sprite*, kSoapCount> Soap{};
        std::array<stage::Sprite*, kDropCount> Drops{};
        std::array<stage::ParticleSystem*, 2> Spots{};
        WishBubble Wish;
        stage::Sprite* Hand = nullptr;    // the hint hand
        uint8_t Busy = 0;
    };

    static stage::Scene* createScene();

    bool init() override;

    void Boy_Idel();
    void Girl_Idel();
    void Set_Popup();
    void Next_Tap();
    void Char_think();
    // Marks `task` done and runs the latch check: the panel opens once, when the tenth flag is set.
    void Setting_Check(int task);

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* Magnifier = nullptr;
    stage::Sprite* ShowerHead = nullptr;
    stage::ParticleSystem* Spray = nullptr;
    stage::Node* TableLayer = nullptr;
    stage::Sprite* ToolTable = nullptr;
    stage::Sprite* NextArrow = nullptr;
    stage::Sprite* PrevArrow = nullptr;
    stage::Sprite* ShampooThumb = nullptr;
    stage::Sprite* SoapThumb = nullptr;
    stage::Sprite* TowelThumb = nullptr;
    stage::Sprite* Dim = nullptr;
    stage::Node* GermPopup = nullptr;
    std::array<stage::SkeletonNode*, kGermCount> Germs{};
    stage::Sprite* ShampooUse = nullptr;
    stage::Sprite* SoapUse = nullptr;
    stage::Sprite* TowelUse = nullptr;
    std::array<stage::Sprite*, kToyCount> ToyThumbs{};
    std::array<stage::Sprite*, kToyCount> ToyCopies{};
    Side Boy, Girl;

    int PageNo = 1;
    int ToolNo = kNone;
    int ToyNo = 0;
    int WishChar = 0;  // 1 the girl, 2 the boy
    int Boy_Toy_Cnt = 0, Girl_Toy_Cnt = 0;
    int Bubbal_count = 0, G_Bubbal_count = 0;
    int Soap_count = 0, G_Soap_count = 0;
    int Towel_count = 0, G_Towel_count = 0;
    int Germ_count = 0;
    uint32_t LoopSoundId = 0;
    TaskLatch Tasks{kTaskCount};
    // Where the germs stand in the popup (drawn once per visit).
    std::array<stage::Vec2, kGermCount> GermAt{};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Bath_viwe() = default;

    void buildTable();
    void buildWashing();
    void buildToys();
    void onTouchCancelled();
    // The tool in hand (not a toy) goes home; false when there is none.
    bool toolHome();
    stage::Vec2 tablePoint(stage::Touch* touch) const;

    bool found(const Side& s) const;
    void moveMagnifier();
    void findGerms(Side& s, int spot);
    void magnifierHome();
    void tapGerms();

    void pickWashing(stage::Vec2 tp);
    void moveShampoo();
    void moveSoap();
    void moveTowel();
    void moveShower();
    void washShower(Side& s, bool boy);
    void returnTool();
    void idleBusy();
    void pageArrows(stage::Vec2 tp);
    void raise(stage::Sprite* bubble, int& count);
    void burst(bool boy);

    void pickToy(stage::Vec2 tp);
    void dropToy();
    void toyHome();
    void placeToy(Side& s, stage::ParticleSystem* ring);
    void girlReacts();
    void boyReacts();
};
