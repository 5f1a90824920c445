#pragma once
// A character's wish in a thought bubble.

#include <string>

#include "core/math.h"

namespace stage {
class Node;
class Sprite;
}  // namespace stage

// WishBubble: a character's wish in a thought bubble. The bubble (anchor (0.1, 0.1), scale 0; mirrored as a
// picture flip, so its pop keeps the mirror) holds the wished item's picture as its content.
struct WishBubble {
    stage::Sprite* Bubble = nullptr;
    stage::Sprite* Content = nullptr;
    float ContentScale = 1;
};
WishBubble MakeWishBubble(stage::Node* parent, const std::string& picture, stage::Vec2 at, bool mirrored,
                          const std::string& content, stage::Vec2 inside, float contentScale);
// Shows `content`: the bubble grows to 1 in 0.4 s with an overshoot; the content, from 0, waits 0.2 s and
// scales to its scale in 0.1 s.
void OpenWishBubble(const WishBubble& wish, const std::string& content);
// The bubble shrinks to 0 in 0.25 s, drawing back first.
void CloseWishBubble(const WishBubble& wish);
