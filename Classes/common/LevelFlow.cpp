/*
 * Leaves a level for the map, and opens the settings panel once all tasks are marked. Effects are
 * stopped before the tap sound, which would otherwise be cut off too.
 */
#include "common/LevelFlow.h"

#include "shell/LevelScreen.h"
#include "shell/ScreenHelpers.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "core/log.h"
#include "scene/director.h"

using namespace stage;

void BackToLevelScreen() {
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    director().replace(LevelScreen::createScene());
}

void BackToLevelScreen(const Fade& fade) {
    audio().stop_all_effects();
    PlayEffect("tap.mp3");
    director().replace_all(LevelScreen::createScene(), fade);
}

bool TaskLatch::Done(int i, Setting_panel* panel) {
    Mark(i);
    // A task that is not there checks nothing.
    return i >= 0 && i < int(Flags.size()) && Check(panel);
}

void TaskLatch::Mark(int i) {
    if (i < 0 || i >= int(Flags.size())) {
        log::warn("game", "TaskLatch: no task %d of %d", i, int(Flags.size()));
        return;
    }
    Flags[i] = 1;
}

// With three tasks the sum reaches 3 once all are marked; latching makes it 4, so later checks
// fail. The latch is set even when `panel` is null.
bool TaskLatch::Check(Setting_panel* panel) {
    int sum = Latch;
    for (uint8_t f : Flags) sum += f;
    if (sum != int(Flags.size())) return false;
    Latch = 1;
    if (panel) panel->OpenSettingPanel();
    return true;
}
