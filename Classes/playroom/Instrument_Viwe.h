#pragma once
#include <array>
#include <cstdint>

#include "common/WishBubble.h"
#include "shell/ScreenLayer.h"

namespace stage {
class ParticleSystem;
class SkeletonNode;
class Sprite;
}  // namespace stage

class Setting_panel;

// Level 11: the play room. One twin at a time wishes for one of five toys; the wished toy dragged to that
// baby is played with while the other one reacts, any other drop makes the baby touch its head. The first
// wish after the eighth right delivery opens the settings panel. Five pulsing pictures open the mini-games.
class Instrument_Viwe : public ScreenLayer {
public:
    static constexpr int kToyCount = 5;
    static constexpr int kFirstGame = 6, kLastGame = 10;
    static constexpr int kBoy = 1, kGirl = 2;
    static constexpr int kDoneTag = 5;  // on the background once the panel has been opened

    static stage::Scene* createScene();

    bool init() override;

    void Boy_Idel();
    void Girl_Idel();
    void Char_think();
    void Close_think();
    void gotoMinigame();

    // Toy thumb k, its drag copy (k = 1 to 5) and room picture n (n = 6 to 10); null out of range.
    stage::Sprite* thumb(int k) const;
    stage::Sprite* copy(int k) const;
    stage::Sprite* roomPicture(int n) const;
    const WishBubble& bubble(int who) const { return who == kBoy ? BoyBubble : GirlBubble; }

    Setting_panel* Panel = nullptr;
    stage::Sprite* Background = nullptr;
    stage::SkeletonNode* Boy = nullptr;
    stage::SkeletonNode* Girl = nullptr;
    stage::ParticleSystem* BoyRing = nullptr;
    stage::ParticleSystem* GirlRing = nullptr;

    int RightCount = 0;
    int ToyNo = 0;
    int WishChar = 0;
    int GameNo = 0;
    uint32_t BoySoundId = 0;
    uint32_t GirlSoundId = 0;

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    void onTouchCancelled();
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Instrument_Viwe() = default;

    void setThumbsReady();
    void wrongDrop(bool boy);
    void rightDelivery(bool boy);
    void onlookerReacts(bool boy);
    void receiverPlays(bool boy);
    void putToyBack();

    std::array<stage::Sprite*, kToyCount> Thumbs{};
    std::array<stage::Sprite*, kToyCount> Copies{};
    std::array<stage::Sprite*, kLastGame - kFirstGame + 1> RoomPictures{};
    WishBubble BoyBubble, GirlBubble;
};
