/*
 * Switches a thumb between its grey and ready looks, either directly or through actions that can
 * close a sequence.
 */
#include "common/Thumbs.h"

#include "action/actions.h"
#include "scene/node.h"

using namespace stage;

void DisableThumb(Node* thumb) {
    if (!thumb) return;
    thumb->set_color(kThumbGrey);
    thumb->set_opacity(200);
}

void EnableThumb(Node* thumb) {
    if (!thumb) return;
    thumb->set_color(kWhite);
    thumb->set_opacity(255);
}

Action* ThumbOff() {
    // These values must match DisableThumb, or the two routes would look different.
    return act::sequence({act::tint_to(0, kThumbGrey.r, kThumbGrey.g, kThumbGrey.b), act::fade_to(0, 200)});
}

Action* ThumbOn() { return act::sequence({act::tint_to(0, 255, 255, 255), act::fade_to(0, 255)}); }
