#pragma once
// Stickers on an object: find, delete and drop.

#include "core/math.h"

namespace stage {
class Node;
class Sprite;
}  // namespace stage

// StickerEdit: stickers are sprite children of `parent` tagged from `firstTag` up to, not including, `endTag`.
// The sticker of a tag, or null (never made, removed, or outside the range).
stage::Sprite* StickerOf(const stage::Node* parent, int tag, int firstTag, int endTag);
// The topmost shown sticker whose box contains `p` (in the parent's space): highest depth, then highest tag.
stage::Sprite* StickerAt(const stage::Node* parent, stage::Vec2 p, int firstTag, int endTag);
// The first sticker, by tag, whose shown close button (its child tagged `closeTag`) contains the world point.
stage::Sprite* StickerCloseAt(const stage::Node* parent, stage::Vec2 world, int firstTag, int endTag, int closeTag);
// A sticker deleted by its close button: all effects stop, "tap.mp3", "Dustbeen_move.mp3", "Delete.plist" at the
// sticker (added to `parent` at depth z), and the sticker is removed.
void DeleteSticker(stage::Node* parent, stage::Sprite* sticker, int z);
// A sticker let go off its object: "Dustbeen_move.mp3", "Delete.plist" at `at` (added to `parent` at depth z);
// the sticker shrinks to 0 and parks at StickerPark, still a child.
inline constexpr stage::Vec2 StickerPark{-500, -550};
void DropSticker(stage::Node* parent, stage::Sprite* sticker, stage::Vec2 at, int z);
