#pragma once
// Numbered asset names, list items, placed and fitted sprites, and where idle sprites park.

#include <array>
#include <cstddef>
#include <string>

#include "core/math.h"

namespace stage {
class Node;
class Sprite;
}  // namespace stage

// A numbered asset name: the printf-style `pattern` with its one %d filled in ("Packing_Obj_%d.png", 3).
std::string NumberedName(const char* pattern, int n);
// The same with two %d ("Cake_ItemUse%d_%d.png", 2, 3).
std::string NumberedName(const char* pattern, int a, int b);

// Item k (from 1) of a fixed list of nodes, or null outside it.
template <class T, std::size_t N>
T* NthOf(const std::array<T*, N>& list, int k) {
    return k >= 1 && k <= int(N) ? list[std::size_t(k - 1)] : nullptr;
}

// A sprite of `picture` added to `parent` at `at` (depth z).
stage::Sprite* AddSprite(stage::Node* parent, const std::string& picture, stage::Vec2 at, int z = 0);
// A sprite at `at` scaled by FitScale (sx, sy), not yet added to a parent.
stage::Sprite* FittedSprite(const std::string& picture, stage::Vec2 at);

// ParkPos: idle drag and use sprites wait here instead of being removed.
inline constexpr stage::Vec2 ParkPos{-500, -500};
