#pragma once
// A level's task latch (the panel opens once every task is done) and its way back to the map.

#include <cstdint>
#include <vector>

namespace stage {
struct Fade;
}  // namespace stage

class Setting_panel;

// The Back key of a level: stop all effects, "tap.mp3", the level map at once.
void BackToLevelScreen();
// The same through a fade; every scene goes, covered ones too, so no paused scene stays under the map.
void BackToLevelScreen(const stage::Fade& fade);

// TaskLatch: N one-byte task flags and a latch byte. When the sum of all N + 1 bytes equals N, the latch is
// set and the panel's OpenSettingPanel is called, so the panel opens once.
class TaskLatch {
public:
    explicit TaskLatch(int n) : Flags(n > 0 ? n : 0, 0) {}
    // Marks task i (0 to N - 1) done, then checks the latch; true when this call latched and opened the panel.
    bool Done(int i, Setting_panel* panel);
    // The two halves of Done: the mark alone, and the check alone (true when it latched and opened the panel).
    void Mark(int i);
    bool Check(Setting_panel* panel);
    bool IsDone(int i) const { return i >= 0 && i < int(Flags.size()) && Flags[i] != 0; }
    bool Latched() const { return Latch != 0; }

private:
    std::vector<uint8_t> Flags;
    uint8_t Latch = 0;
};
