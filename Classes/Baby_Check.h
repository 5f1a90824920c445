/*
 * Declares a layer whose default constructor is private, so outside code goes through createScene,
 * with ScreenLayer as a friend.
 */
#pragma once
#include "ScreenLayer.h"

class Setting_panel;

// Level 6: the newborn twins' health check.
class Baby_Check : public ScreenLayer {
public:
    static stage::Scene* createScene();

    bool init() override;

    Setting_panel* Panel = nullptr;

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    Baby_Check() = default;
};
