#pragma once

// Process-wide game state. Plain values that start at zero (or their initial value) when the game is
// loaded; nothing of it is stored.

// True while sound effects are muted (effects volume 0, else 1).
extern bool isSoundOnOff;
// True while the background music is muted (music volume 0, else 0.15).
extern bool isMusicOnOff;
// The level map's x position when a level was chosen.
extern float Scroll_Pos;
// The level map has been shown since the title screen was last built.
extern bool IsMainScreen;
// A level replaced the background music; the level map restarts it.
extern bool isBg_Change;
// The fruit chosen for the fruit-cutting scene.
extern int Eat_Fruit_No;

// Back to the values of a fresh load, for test harnesses that stand for a new process; the game itself
// never calls it.
void ResetGameFlags();

// Background music volume while music is on.
constexpr float kMusicVolume = 0.15f;
