#pragma once
#include "shell/ScreenLayer.h"

namespace stage {
class Sprite;
}  // namespace stage

// A one-picture screen that nothing opens; it stays on its picture.
class SplashScreen : public ScreenLayer {
public:
    static stage::Scene* createScene();
    bool init() override;

    void OpenLevel2();
    void OpenLevel();
    void OpenZip();

protected:
    void onKeyReleased(int code) override;

private:
    friend class ScreenLayer;
    SplashScreen() = default;

    stage::Sprite* Splash = nullptr;
};
