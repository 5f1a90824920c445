#pragma once
#include <array>

#include "playroom/MiniGameFrame.h"

namespace stage {
class Label;
class Layer;
class Sprite;
}  // namespace stage

// The alphabet game: a board of the 26 letter tiles. A tapped letter says its name and opens a quiz of six
// pictures; the one whose word begins with the letter takes the letter's place on the board and says its word.
// The overlay holds the mode: at 0 and idle the board takes taps, above 0 and idle the quiz, busy nothing.
class ABCViweMInigame : public MiniGameFrame {
public:
    static constexpr int kLetters = 26;
    static constexpr int kOptions = 6;

    static stage::Scene* createScene();

    bool init() override;

    void Set_Options();
    void Complet();

    // Tile n, board picture n (1 to 26), option k (1 to 6); null out of range.
    stage::Sprite* tile(int n) const;
    stage::Sprite* boardPicture(int n) const;
    stage::Sprite* option(int k) const;

    stage::Sprite* Overlay = nullptr;
    stage::Sprite* IntroPanel = nullptr;
    stage::Layer* Popup = nullptr;
    stage::Sprite* PopupPicture = nullptr;
    stage::Label* Question = nullptr;
    stage::Sprite* QuestionLetter = nullptr;

    int LetterNo = 0;
    int RightCount = 0;
    std::array<int, kLetters> OptionOrder{};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;

private:
    friend class ScreenLayer;
    ABCViweMInigame() = default;

    void boardTouch(stage::Vec2 p);
    void optionTouch(stage::Vec2 p);
    void pictureTapped(int n);
    void letterTapped(int n);
    void wrongOption(stage::Sprite* option);
    void rightOption(stage::Sprite* option);
    bool boardMode() const;

    std::array<stage::Sprite*, kLetters> Tiles{};
    std::array<stage::Sprite*, kLetters> Pictures{};
    std::array<stage::Sprite*, kOptions> Options{};
};
