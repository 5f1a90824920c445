/*
 * Defines the process-wide game state; the reset must repeat the same starting value for each
 * variable.
 */
#include "shell/GameFlags.h"

bool isSoundOnOff = false;
bool isMusicOnOff = false;
float Scroll_Pos = 0;
bool IsMainScreen = false;
bool isBg_Change = false;
int Eat_Fruit_No = 1;

void ResetGameFlags() {
    isSoundOnOff = false;
    isMusicOnOff = false;
    Scroll_Pos = 0;
    IsMainScreen = false;
    isBg_Change = false;
    Eat_Fruit_No = 1;
}
