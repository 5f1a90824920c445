#pragma once
#include <array>
#include <string>
#include <vector>

// What each twin wears in the dress-up level: ten stored integers, one per baby and category, 0 for nothing
// and 1 to 5 for the item. The title screen clears them; the dress-up level reads them when built and writes
// every pick through at once.
namespace OutfitRecord {
enum Baby { kBoy = 0, kGirl = 1 };
enum Category { kDress = 1, kCap, kGoggles, kShoes, kSticker };
inline constexpr int kCategoryCount = 5;
inline constexpr int kMostItems = 5;

// The ten keys in the order they are read and cleared.
const std::array<const char*, 10>& Keys();
// The key of one baby and category (1 to 5).
const char* Key(Baby baby, int category);

// The stored value, 0 when never written. A value outside 0 to 5 reads as 0 (with a log line).
int Read(Baby baby, int category);
// Writes the value and flushes the store.
void Write(Baby baby, int category, int value);
// 0 under every key, each write flushed (the title screen).
void Clear();

using Outfit = std::array<std::array<int, kCategoryCount>, 2>;  // [baby][category - 1]
// All ten values, read in key order; a sticker stored for a baby without a dress reads as 0.
Outfit ReadAll();

// The slots that value v (1 to 5) of a category shows on that baby; empty for 0 or out of range.
std::vector<std::string> Slots(Baby baby, int category, int v);
// The girl's hair, hidden while she wears a cap and always on the boy.
const std::array<const char*, 2>& GirlHair();
}  // namespace OutfitRecord
