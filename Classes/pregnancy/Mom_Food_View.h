#pragma once
#include <array>
#include <functional>

#include "shell/ScreenLayer.h"
#include "core/color.h"

namespace stage {
class ParticleSystem;
class ProgressBar;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 2: two mothers at a table. The child makes strawberry juice in the mixer and serves it, puts
// headphones on each mother, gives each a shirt sticker in a colour, and feeds them fruit slices.
// Progress lives in the nodes: opacity 255 ready, 254 waiting or used; tags mark the rest.
class Mom_Food_View : public ScreenLayer {
public:
    static constexpr int kFruitCount = 5;
    static constexpr int kStickerCount = 5;
    static constexpr int kColorCount = 6;
    static constexpr int kBowlBerries = 7;

    static stage::Scene* createScene();

    bool init() override;

    // Idle life of mother 1 and mother 2: 200 random one-shot idle clips.
    void Idle_Mummy1();
    void Idle_Mummy2();
    // End of a mother's music (2 or 1): headphones off, back to idling.
    void MusicDone(int mother);
    // Applies the sticker or colour chosen in popup step `phase`.
    void SetStiker(int phase);

    // One juice glass and its parts.
    struct Glass {
        stage::Sprite* Back = nullptr;
        stage::Sprite* Straw = nullptr;
        stage::Sprite* Stream = nullptr;
        stage::ProgressBar* Juice = nullptr;
        stage::Sprite* Front = nullptr;
        stage::Sprite* Shadow = nullptr;
    };

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::SkeletonNode* Mummy1 = nullptr;  // right, green
    stage::SkeletonNode* Mummy2 = nullptr;  // left, blue
    stage::Sprite* SidePanel = nullptr;
    std::array<stage::Sprite*, kFruitCount> FruitThumbs{};
    stage::Sprite* Basket = nullptr;
    stage::Sprite* Plate = nullptr;
    stage::Sprite* Table = nullptr;
    stage::Sprite* HeadPhoneThumb = nullptr;
    Glass RightGlass, LeftGlass;
    stage::Sprite* Jar = nullptr;
    stage::Sprite* JarStrawberry = nullptr;
    stage::ParticleSystem* Sparkle = nullptr;
    stage::Sprite* JarJuice = nullptr;
    stage::ParticleSystem* Ring = nullptr;
    stage::Sprite* Mixer = nullptr;
    stage::Sprite* MixerButton = nullptr;
    stage::Sprite* Cap = nullptr;
    stage::Sprite* Bowl = nullptr;
    std::array<stage::Sprite*, kBowlBerries> BowlBerries{};
    stage::Sprite* BowlShadow = nullptr;
    stage::Sprite* StickerBook = nullptr;
    stage::Sprite* Mouth1 = nullptr;
    stage::Sprite* Probe = nullptr;
    stage::Sprite* Mouth2 = nullptr;
    stage::Sprite* Hand = nullptr;
    stage::Sprite* Popup = nullptr;
    stage::Sprite* DoneButton = nullptr;
    std::array<stage::Sprite*, kStickerCount> StickerButtons{};
    std::array<stage::Sprite*, kStickerCount> StickerPictures{};
    std::array<stage::Sprite*, kColorCount> ColorButtons{};
    stage::Sprite* HeadPhones = nullptr;
    // Made for each fruit chosen; null before the first.
    stage::Sprite* PlateSlice1 = nullptr;
    stage::Sprite* PlateSlice2 = nullptr;
    stage::Sprite* HandSlice = nullptr;

    int DragNo = 0;  // 0 nothing, 1 bowl, 2 cap, 3 left glass, 4 right glass, 5 headphones, 6 fruit slice
    int StikerPhase = 0;
    int StikerNo1 = 0;
    int StikerNo2 = 0;
    int ColorNo = 0;
    std::array<stage::Rgb, kColorCount> StikerColors{};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Mom_Food_View() = default;

    Glass makeGlass(stage::Vec2 at);
    void dropBowl();
    void dropCap();
    void drink(int mother, bool leftGlass);
    void landHeadPhones();
    void bite(int mother);
    // A drag released (or cut off) short of its target: the item goes back at once.
    void putBack();
    void tapMixer();
    void tapDone();
    void tapBasket();
    void tapBook();
    void tapFruit(int k);
    void tapSticker(int k);
    void tapColor(int k);
    void starTrail(stage::Vec2 from, stage::Vec2 to, int phase);

    // Hint hand patterns.
    void hintPulse(stage::Vec2 at);
    void hintTwoLegs(stage::Vec2 from1, stage::Vec2 to1, double t1, stage::Vec2 from2, stage::Vec2 to2, double t2);
    void hintLater(double delay, std::function<void()> start);
    void stopHint();
};
