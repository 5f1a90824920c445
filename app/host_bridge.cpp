/*
 * Answers the game's host calls on the desktop through handlers registered in stage::host(). Most
 * handlers just log and return at once, and the yes/no questions are answered with false. The
 * three dialog calls store a request in pending_, which show_pending later takes, shows as a modal
 * SDL box and acts on. The handlers for those three hold a pointer to the bridge, so uninstall has
 * to run before the bridge is destroyed. When a box cannot be shown, the reason is logged and the
 * game carries on.
 */
#include "host_bridge.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/GameApp.h"
#include "shell/LevelScreen.h"
#include "audio/audio.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scene/director.h"

namespace {

const char* kTag = "host";

// A host method is identified by all three strings together; install and uninstall must pass the
// same triple for a handler to be found again.
struct Method {
    const char* cls;
    const char* name;
    const char* sig;
};

// Calls that only leave a trace in the log on the desktop (no ads, sharing or recording here).
const std::vector<Method>& logged_methods() {
    static const std::vector<Method> methods = {
        {kHostActivityClass, "hideBanner", "()V"},
        {kHostActivityClass, "showBanner", "()V"},
        {kHostActivityClass, "showBoxAd", "()V"},
        {kHostActivityClass, "hideBoxAd", "()V"},
        {kHostActivityClass, "SaveImageToAlbum", "()V"},
        {kHostActivityClass, "rateus", "()V"},
        {kHostActivityClass, "moreApps", "()V"},
        {kHostActivityClass, "GotoPart", "()V"},
        {kHostActivityClass, "startPlaying", "()V"},
        {kHostActivityClass, "stopPlaying", "()V"},
        {kHostActivityClass, "startRecording", "()V"},
        {kHostActivityClass, "stopRecording", "()V"},
        {kHostActivityClass, "openSupport", "()V"},
        {kHostActivityClass, "showRewardedVideo", "(Ljava/lang/String;)V"},
        {kHostApplicationClass, "downloadFile", "(Ljava/lang/String;)V"},
    };
    return methods;
}

// Questions with a boolean answer; the desktop has nothing to offer, so the answer is no.
const std::vector<Method>& false_methods() {
    static const std::vector<Method> methods = {
        {kHostActivityClass, "isRewardedVideoLoaded", "()Z"},
        {kHostConnectivityClass, "isConnectedToInternet", "()Z"},
    };
    return methods;
}

const Method kExit{kHostActivityClass, "showExitDialog", "()V"};
const Method kBack{kHostActivityClass, "OpenKeyBackDialog", "()V"};
const Method kShare{kHostActivityClass, "ShowShareDailog", "()V"};

// SDL's X11 message box draws with the X server's core fonts; without them it fails with no reason given.
// Empty when the display has a core font of the size the box asks for (or cannot be asked).
std::string missing_x_fonts() {
    // Xlib is opened at run time, so the program has no link dependency on it and still starts on
    // systems without X11. A library that is absent yields the empty answer.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return {};
    using OpenDisplay = void* (*)(const char*);
    using ListFonts = char** (*)(void*, const char*, int, int*);
    using FreeFontNames = int (*)(char**);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto list = reinterpret_cast<ListFonts>(dlsym(x11, "XListFonts"));
    auto free_names = reinterpret_cast<FreeFontNames>(dlsym(x11, "XFreeFontNames"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    std::string problem;
    if (open && list && free_names && close) {
        if (void* display = open(nullptr)) {
            int count = 0;
            // One match is enough to prove that a font exists, hence the limit of 1. The list may
            // be null when nothing matches, so count decides and the names are freed only if
            // present.
            char** names = list(display, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", 1, &count);
            if (names) free_names(names);
            if (count == 0)
                problem = "the X server has no core fonts for SDL's message box (scripts/deps installs xfonts-base)";
            // The display must be closed before dlclose, because the close function itself lives
            // in the library.
            close(display);
        }
    }
    dlclose(x11);
    return problem;
}

// Why a message box could not be shown: SDL's own error, or what lies behind it on X11.
std::string dialog_trouble() {
    // The error is copied first, since the SDL and X11 calls that follow could replace it.
    std::string why = SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    // On X11 the missing fonts take precedence over SDL's own text, being the more useful
    // explanation.
    if (driver && std::strcmp(driver, "x11") == 0)
        if (std::string fonts = missing_x_fonts(); !fonts.empty()) why = fonts;
    if (why.empty()) why = "no reason given";
    // The driver is named only when it is not x11: with no SDL error on Wayland the text reads "no
    // reason given (video driver wayland)".
    if (!driver) why += " (no video driver)";
    else if (std::strcmp(driver, "x11") != 0) why += std::string(" (video driver ") + driver + ")";
    return why;
}

// Yes/No box; false when the answer is no or the box cannot be shown (No is then the safe answer).
bool ask(SDL_Window* window, const char* title, const char* question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = title;
    box.message = question;
    box.numbuttons = 2;
    box.buttons = buttons;
    // Starts as the id of the No button, and only the id 1 counts as yes, so a box closed in any
    // other way also means no.
    int answer = 0;
    // Clears any older error so that a failure here is not blamed on an unrelated earlier call.
    SDL_ClearError();
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        stage::log::warn(kTag, "cannot show the dialog \"%s\": %s; taking the safe answer: No, the game goes on",
                         question, dialog_trouble().c_str());
        return false;
    }
    return answer == 1;
}

}  // namespace

void HostBridge::install() {
    stage::Host& h = stage::host();
    for (const Method& m : logged_methods()) {
        // The handler outlives this loop, so it captures its own copy of the name.
        const std::string name = m.name;
        h.add(m.cls, m.name, m.sig, [name](std::span<const stage::HostValue> args) {
            // Only a first argument that is text is shown: downloadFile logs its URL in quotes,
            // while hideBanner, called without arguments, logs just its name.
            if (!args.empty() && std::holds_alternative<std::string>(args[0]))
                stage::log::info(kTag, "%s(\"%s\"): nothing to do on the desktop", name.c_str(),
                                 std::get<std::string>(args[0]).c_str());
            else
                stage::log::info(kTag, "%s: nothing to do on the desktop", name.c_str());
            return stage::HostValue{};
        });
    }
    for (const Method& m : false_methods()) {
        const std::string name = m.name;
        h.add(m.cls, m.name, m.sig, [name](std::span<const stage::HostValue>) {
            stage::log::info(kTag, "%s: no on the desktop", name.c_str());
            return stage::HostValue{false};
        });
    }
    // Builds one handler per dialog. The kind is captured by value, while the bridge is captured
    // by pointer and must stay at the same address while registered.
    auto dialog = [this](Dialog d) {
        return [this, d](std::span<const stage::HostValue>) {
            pending_ = d;
            return stage::HostValue{};
        };
    };
    h.add(kExit.cls, kExit.name, kExit.sig, dialog(Dialog::exit));
    h.add(kBack.cls, kBack.name, kBack.sig, dialog(Dialog::back));
    h.add(kShare.cls, kShare.name, kShare.sig, dialog(Dialog::share));
}

void HostBridge::uninstall() {
    stage::Host& h = stage::host();
    for (const Method& m : logged_methods()) h.remove(m.cls, m.name, m.sig);
    for (const Method& m : false_methods()) h.remove(m.cls, m.name, m.sig);
    for (const Method& m : {kExit, kBack, kShare}) h.remove(m.cls, m.name, m.sig);
    // Forgets an unanswered request too, so a later show_pending has nothing to show.
    pending_ = Dialog::none;
}

bool HostBridge::show_pending(SDL_Window* window) {
    // The request is taken and cleared before the box opens. Clearing it afterwards would wipe out
    // a new request made while this one is being handled.
    const Dialog d = pending_;
    pending_ = Dialog::none;
    switch (d) {
        case Dialog::none: break;
        case Dialog::exit:
            if (ask(window, "Twins Care", "Do you want to quit the game?")) return false;
            break;
        case Dialog::back:
            if (!ask(window, "Twins Care", "Do you want to leave this level?")) break;
            // Checked after the answer, because the box is modal and only the state at this moment
            // matters; a second replace would compete with the change already requested.
            if (stage::director().change_pending()) {
                stage::log::info(kTag, "back dialog: a scene change is already under way");
                break;
            }
            // As the Back key of a level: no looping sound of the level follows the child to the map.
            stage::audio().stop_all_effects();
            stage::director().replace(LevelScreen::createScene());
            break;
        case Dialog::share: {
            // The file is looked up when the box is shown, not when sharing was requested, so the
            // message reflects what is on disk by then.
            const std::string path = stage::files().writable_dir() + "Image_Save.png";
            const std::string text = stage::files().exists(path)
                                         ? "The picture was saved to\n" + path
                                         : "The picture could not be saved (" + path + ").";
            stage::log::info(kTag, "share: %s", text.c_str());
            SDL_ClearError();
            if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Twins Care", text.c_str(), window) != 0)
                stage::log::warn(kTag, "cannot show the share dialog: %s; the game goes on", dialog_trouble().c_str());
            break;
        }
    }
    return true;
}
