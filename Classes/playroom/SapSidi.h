#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Sprites.h"
#include "core/color.h"
#include "core/math.h"
#include "playroom/MiniGameFrame.h"
#include "playroom/SnakesBoard.h"

namespace stage {
class Label;
class Layer;
class Sprite;
}  // namespace stage

// Snakes and ladders: the child (turn 1) against the computer (turn 2) on a board of 100 squares.
// The background is the input lock; a token's tag is its square (0 while it waits off the board).
class SapSidi : public MiniGameFrame {
public:
    static stage::Scene* createScene();
    bool init() override;

    static constexpr int kSquares = SnakesBoard::kSquares;
    static constexpr int kTableSize = SnakesBoard::kTableSize;
    static constexpr int kPathLists = 20;
    // Square kinds, kept as the markers' opacity.
    static constexpr uint8_t kLadderFoot = 254, kSnakeHead = 253, kPlain = 255;
    // The message label's tag once a token has entered the board.
    static constexpr int kEnteredTag = 5;
    static constexpr uint8_t kWinnerOpacity = 180;

    // The place of square n (1 to 100): rows of ten from the bottom, left to right on even rows.
    static stage::Vec2 SquarePlace(int n);

    // The token, icon and arrow of a turn (1 the child, 2 the computer), or null.
    stage::Sprite* token(int turn) const { return NthOf(Tokens, turn); }
    stage::Sprite* icon(int turn) const { return NthOf(Icons, turn); }
    stage::Sprite* arrow(int turn) const { return NthOf(Arrows, turn); }
    // The marker of square n, or null.
    stage::Sprite* marker(int n) const { return NthOf(Markers, n); }
    // Where the dice and the result face stand in a turn: 45 below the middle at the x of its icon.
    stage::Vec2 dicePlace(int turn) const;

    void PlayComputer();
    void SetRand_No();
    void Player_Move(int n);
    void CheckPoint();
    void Check_No_Player();
    void SetNext();
    void Skip_Turn();
    void SnakDrop();

    int PlayerCount = 0;
    int TurnNo = 0;
    std::array<int, 6> DiceFaces{};
    // Index i holds ladder or snake i + 1; the seventh ladder slot stays empty (0).
    std::array<int, kTableSize> LadderFoot{}, LadderTop{};
    std::array<int, kTableSize> SnakeHead{}, SnakeTail{};
    // Indexed by snake number: lists 1 to 7 hold the slides, ending on the tail's place.
    std::array<std::vector<stage::Vec2>, kPathLists> SnakePath;
    uint32_t LoopSoundId = 0;
    bool isGameOver = false;

    stage::Sprite* Board = nullptr;
    std::array<stage::Sprite*, 2> Icons{};
    std::array<stage::Sprite*, 2> Arrows{};
    std::array<stage::Sprite*, 2> Tokens{};
    stage::Sprite* ResultFace = nullptr;
    stage::Sprite* Dice = nullptr;
    std::array<stage::Sprite*, kSquares> Markers{};
    stage::Sprite* MessagePanel = nullptr;
    stage::Label* MessageLabel = nullptr;
    stage::Layer* Popup = nullptr;
    stage::Sprite* Rays = nullptr;
    stage::Sprite* ResultText = nullptr;
    stage::Sprite* NextButton = nullptr;
    stage::Sprite* ReplayButton = nullptr;
    std::array<stage::Sprite*, 3> Stars{};

protected:
    bool onTouchBegan(stage::Touch* touch) override;
    void onTouchMoved(stage::Touch* touch) override;
    void onTouchEnded(stage::Touch* touch) override;
    // The Back key is ignored here.
    void onKeyReleased(int) override {}

private:
    friend class ScreenLayer;
    SapSidi() = default;

    void buildBoard();
    void buildPopup();
    void fillTables();
    void fillPaths();

    // The arrow hides; the child's roll.
    void rollChild();
    // Reshuffles the faces, runs the roll animation (`frame` seconds a frame) and its lock; SetRand_No follows.
    void roll(double frame);
    // The turn passes to the next player.
    void passTurn();
    // The new turn's arrow shows; the dice stands at its place, the result face hides there.
    void showTurn();
    // "Game Start With 1" or "You Need Parfect %d" on the message panel.
    void showMessage(const std::string& text, stage::Rgba8 outline, double shown, double held, double close);
    void gameOver();
    // Leaves through a fade through white.
    void leaveTo(stage::Scene* (*make)(), double fade);
};
