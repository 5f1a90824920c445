#pragma once
#include <memory>
#include <string>

#include "platform/app.h"

// Host classes the bridge calls (their paths are the host's business; only these names are shared).
inline constexpr const char* kHostActivityClass = "twins/host/HostActivity";
inline constexpr const char* kHostApplicationClass = "twins/host/HostApplication";
inline constexpr const char* kHostConnectivityClass = "twins/host/Connectivity";
// The application's version text.
inline constexpr const char* kGameVersion = "1.0";

// The one application object: launch sequence, background and foreground, and the host calls.
class GameApp : public stage::App {
public:
    GameApp();
    ~GameApp() override;

    bool on_launched() override;
    void on_background() override;
    void on_foreground() override;
    stage::ContextAttributes context_attributes() const override;

    // The running application object, or null.
    static GameApp* shared();

    // Host calls (static methods of the host activity; see kHostActivityClass).
    void ExitPopUp();
    void OpenKeyBackDialog();
    void ShowShareDailog();
    void HideBannerAd();
    void ShowBannerAd();
    void showBoxAd();
    void hideBoxAd();
    void SaveImageToAlbum();
    void rateus();
    void MoreApps();
    void GotoPart();
    void startPlaying();
    void stopPlaying();
    void startRecording();
    void stopRecording();
    bool isRewardedVideoLoaded();
    void ShowRewardedAd(const std::string& text);
};

// Application-init hook: the entry the host calls once the game is loaded. Resets the process-wide
// flags, creates the application object and keeps it in the application owner (deleting any older
// one). The environment pointer is not used. Returns the new object.
GameApp* GameAppInit(void* env = nullptr);
// Hands the object the application owner holds over to a host that keeps it itself (the test harness).
std::unique_ptr<GameApp> TakeGameApp();
