#pragma once
#include "shell/ScreenLayer.h"

namespace stage {
class Menu;
class MenuItem;
}  // namespace stage

// The in-level settings panel: a gear that fans out the level, sound, music and share buttons.
// OpenSettingPanel is a level's completion signal.
class Setting_panel : public ScreenLayer {
public:
    enum Tag { kGear = 1001, kLevel = 1002, kSound = 1003, kShare = 1004, kMusic = 1005 };

    static stage::Scene* createScene();
    // Builds a panel and adds it to `parent` at depth z; null (nothing added) when its set-up fails.
    static Setting_panel* addTo(stage::Node* parent, int z);

    bool init() override;

    // Callback of all five buttons, told apart by the sender's tag.
    void menuItemFunction(stage::MenuItem* sender);
    // Level complete: fan the buttons out (when folded) and pulse the level button.
    void OpenSettingPanel();

    int Panel_Open = 0;

    stage::Menu* menu() const { return Menu_; }
    stage::MenuItem* button(Tag tag) const;

private:
    friend class ScreenLayer;
    Setting_panel() = default;

    // Puts the button back at the gear, hidden, and starts its fan-out; `then` (if any) follows it.
    void fanOut(stage::MenuItem* item, double delay, float step, stage::Action* then = nullptr);
    void foldIn(stage::MenuItem* item, double delay, float step);
    void setButtonsEnabled(bool on);
    void takeScreenshot();

    bool Is_Landscape = false;
    stage::Vec2 Gear_Pos{0, 0};
    stage::MenuItem* Gear_Btn = nullptr;
    stage::MenuItem* Level_Btn = nullptr;
    stage::MenuItem* Sound_Btn = nullptr;
    stage::MenuItem* Share_Btn = nullptr;
    stage::MenuItem* Music_Btn = nullptr;
    stage::Menu* Menu_ = nullptr;
};
