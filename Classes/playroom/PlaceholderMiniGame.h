#pragma once
#include <string>

#include "playroom/MiniGameFrame.h"

// A mini-game whose play is not built yet: its background, the back button and the Back key.
class PlaceholderMiniGame : public MiniGameFrame {
public:
    bool init() override;

protected:
    explicit PlaceholderMiniGame(std::string background) : background_(std::move(background)) {}
    bool onTouchBegan(stage::Touch* touch) override;

private:
    std::string background_;
};
