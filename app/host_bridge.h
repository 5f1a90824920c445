#pragma once
// The desktop's side of the host bridge: the methods the game calls, and the dialogs some of them ask for.
struct SDL_Window;

class HostBridge {
public:
    enum class Dialog { none, exit, back, share };

    // Registers every host method the game names in stage::host().
    void install();
    // Removes them again.
    void uninstall();

    // A host call returns at once: the dialog it asks for is only noted here, and the frame loop shows it
    // after the frame. A later request replaces an unanswered one.
    Dialog pending() const { return pending_; }
    // Shows the pending dialog (modal) and acts on the answer. Returns false when the player chose to quit.
    bool show_pending(SDL_Window* window);

private:
    Dialog pending_ = Dialog::none;
};
