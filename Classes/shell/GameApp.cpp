/*
 * Starts the game and passes requests from game code on to the Java host. The host enters through
 * GameAppInit, which builds the application object and stores it in a single owner. on_launched
 * then prepares the view, search path, stored values, music and design size before it runs the
 * first scene. The host-facing methods are thin wrappers around hostCall, which finds a static
 * method by class, name and signature and hands back an optional result.
 */
#include "shell/GameApp.h"

#include <memory>

#include "shell/GameFlags.h"
#include "shell/MainScreen.h"
#include "audio/audio.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/store.h"
#include "scene/director.h"

namespace {

// The application owner: storing a new object deletes the old one.
std::unique_ptr<GameApp>& appOwner() {
    // Built on the first call, so it does not depend on the order in which other globals are set
    // up.
    static std::unique_ptr<GameApp> owner;
    return owner;
}

// One static host method, looked up afresh. Logs `after` when the method was there and is not null.
std::optional<stage::HostValue> hostCall(const char* cls, const char* method, const char* sig,
                                         std::vector<stage::HostValue> args = {}, const char* after = nullptr) {
    auto result = stage::host().call(cls, method, sig, args);
    if (result && after) stage::log::debug("host", "%s", after);
    return result;
}

}  // namespace

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

// Null when there is no application and also when the running one is of another class, so callers
// must test it.
GameApp* GameApp::shared() { return dynamic_cast<GameApp*>(stage::App::instance()); }

stage::ContextAttributes GameApp::context_attributes() const {
    stage::ContextAttributes attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisample = 0;
    return attrs;
}

bool GameApp::on_launched() {
    auto& director = stage::director();
    if (!director.has_view()) director.create_view("SampleProject");
    director.set_stats_shown(false);
    director.set_frame_interval(1.0 / 60);

    stage::files().set_search_paths({stage::files().writable_dir()});

    stage::store().set_float("AdScaleRatio", 1.0f);
    stage::store().flush();
    stage::store().set_bool("IsDraw", false);
    stage::store().flush();

    stage::audio().play_music("Bg_Music.mp3", true);
    stage::audio().set_music_volume(kMusicVolume);

    const stage::Size frame = director.frame_size();
    // A 1080 x 1920 frame gives 768 x 1024 and a 1920 x 1080 frame gives 1024 x 768; a square
    // frame fails both tests and gives 1024 x 1024.
    const float w = frame.w < frame.h ? 768 : 1024;
    const float h = frame.w > frame.h ? 768 : 1024;
    director.set_design_size(w, h);

    director.run(MainScreen::createScene());
    return true;
}

void GameApp::on_background() { stage::director().stop_animation(); }

void GameApp::on_foreground() { stage::director().start_animation(); }

// The signature ()V means no arguments and no return value. The result is dropped, so the caller
// is not told whether the host had the method; only the log shows it.
void GameApp::ExitPopUp() { hostCall(kHostActivityClass, "showExitDialog", "()V", {}, "Exit dialog requested"); }
void GameApp::OpenKeyBackDialog() {
    hostCall(kHostActivityClass, "OpenKeyBackDialog", "()V", {}, "Back dialog requested");
}
void GameApp::ShowShareDailog() {
    hostCall(kHostActivityClass, "ShowShareDailog", "()V", {}, "Share dialog requested");
}
void GameApp::HideBannerAd() { hostCall(kHostActivityClass, "hideBanner", "()V"); }
void GameApp::ShowBannerAd() { hostCall(kHostActivityClass, "showBanner", "()V"); }
void GameApp::showBoxAd() { hostCall(kHostActivityClass, "showBoxAd", "()V"); }
void GameApp::hideBoxAd() { hostCall(kHostActivityClass, "hideBoxAd", "()V"); }
void GameApp::SaveImageToAlbum() {
    hostCall(kHostActivityClass, "SaveImageToAlbum", "()V", {}, "Save to album requested");
}
void GameApp::rateus() { hostCall(kHostActivityClass, "rateus", "()V", {}, "Rate us requested"); }
void GameApp::MoreApps() { hostCall(kHostActivityClass, "moreApps", "()V", {}, "More apps requested"); }
void GameApp::GotoPart() { hostCall(kHostActivityClass, "GotoPart", "()V", {}, "GotoPart requested"); }
void GameApp::startPlaying() { hostCall(kHostActivityClass, "startPlaying", "()V"); }
void GameApp::stopPlaying() { hostCall(kHostActivityClass, "stopPlaying", "()V"); }
void GameApp::startRecording() { hostCall(kHostActivityClass, "startRecording", "()V"); }
void GameApp::stopRecording() { hostCall(kHostActivityClass, "stopRecording", "()V"); }

bool GameApp::isRewardedVideoLoaded() {
    auto result = hostCall(kHostActivityClass, "isRewardedVideoLoaded", "()Z");
    // A missing method and a result that is not a bool both count as "not loaded".
    if (!result) return false;
    const bool* b = std::get_if<bool>(&*result);
    return b && *b;
}

void GameApp::ShowRewardedAd(const std::string& text) {
    // Asked first so that a host without the method gets no call and the log shows which way it
    // went.
    if (!stage::host().has(kHostActivityClass, "showRewardedVideo", "(Ljava/lang/String;)V")) {
        stage::log::debug("host", "ShowRewardedAd..Return");
        return;
    }
    stage::log::debug("host", "Go Reword..key %s", text.c_str());
    hostCall(kHostActivityClass, "showRewardedVideo", "(Ljava/lang/String;)V", {stage::HostValue(text)});
}

GameApp* GameAppInit(void*) {
    stage::log::debug("main", "Application init");
    // The process-wide flags are left alone: on a phone this hook runs again in the same process.
    // The new object registers itself before the old one goes, so the singleton stays valid.
    auto* app = new GameApp();
    // reset() stores the new pointer before it deletes the old object. The pointer returned below
    // is not an owning one.
    appOwner().reset(app);
    return app;
}

// Leaves the owner empty: a second call returns null until GameAppInit runs again, and that later
// run no longer deletes the object handed over here.
std::unique_ptr<GameApp> TakeGameApp() { return std::move(appOwner()); }
