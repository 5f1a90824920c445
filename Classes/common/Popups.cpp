/*
 * Creates a popup's closed layer and its dimming overlay, and fades that overlay. With a null
 * parent the new node is returned unattached, for the caller to add.
 */
#include "common/Popups.h"

#include <vector>

#include "shell/ScreenHelpers.h"
#include "action/actions.h"
#include "scene/scene.h"
#include "scene/sprite.h"

using namespace stage;

Layer* ClosedPopup(Node* parent, int z, Vec2 at) {
    Layer* popup = Layer::create();
    popup->set_position(at);
    popup->set_scale(0);
    if (parent) parent->add_child(popup, z);
    return popup;
}

Sprite* DimPopup(Node* parent, int z, uint8_t opacity, const char* picture) {
    const Vec2 win = WinSize();
    Sprite* dim = Sprite::create(picture);
    dim->set_position(win.x / 2, win.y / 2);
    dim->set_scale(FitScaleX(), FitScaleY());
    dim->set_opacity(opacity);
    if (parent) parent->add_child(dim, z);
    return dim;
}

// Everything runs as one sequence, so the overlay stays busy through the hold. With delay 0.2,
// fade 0.5 and hold 0.3, `then` runs after 1 s.
void FadeDim(Node* dim, int opacity, double seconds, double delay, double hold, std::function<void()> then) {
    if (!dim) return;
    std::vector<Action*> steps;
    if (delay > 0) steps.push_back(act::wait(delay));
    steps.push_back(act::fade_to(seconds, opacity));
    if (hold > 0) steps.push_back(act::wait(hold));
    if (then) steps.push_back(act::call(std::move(then)));
    dim->run(act::sequence(std::move(steps)));
}
