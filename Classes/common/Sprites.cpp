/*
 * Fills numbers into asset names and makes sprites that are already placed, optionally parented or
 * scaled to the screen.
 */
#include "common/Sprites.h"

#include <cstdio>

#include "shell/ScreenHelpers.h"
#include "scene/sprite.h"

using namespace stage;

std::string NumberedName(const char* pattern, int n) {
    char name[96];
    // snprintf cuts the result to 95 characters plus the terminator, so a longer name comes back
    // shortened, not overflowing.
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

std::string NumberedName(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

Sprite* AddSprite(Node* parent, const std::string& picture, Vec2 at, int z) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    parent->add_child(s, z);
    return s;
}

Sprite* FittedSprite(const std::string& picture, Vec2 at) {
    Sprite* s = Sprite::create(picture);
    s->set_position(at);
    s->set_scale(FitScaleX(), FitScaleY());
    return s;
}
