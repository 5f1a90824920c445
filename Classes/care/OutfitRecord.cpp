/*
 * Turns a baby and a category number into a stored integer, and that integer into the names of the
 * slots that show the item. Reads go through Read, which replaces numbers outside 0 to 5 with 0;
 * ReadAll builds the whole outfit from it and then drops stickers that have no dress under them.
 * Writes are flushed straight away, so the store is the shared state and nothing is cached here.
 */
#include "care/OutfitRecord.h"

#include "common/Sprites.h"
#include "core/log.h"
#include "platform/store.h"

using stage::store;

namespace OutfitRecord {
namespace {
// Keys()'s order is the stored record's reading order: the girl's sticker comes before her shoes.
const char* const kKeyOf[2][kCategoryCount] = {
    {"Boy_DressNo", "Boy_CapNo", "Boy_GoggleNo", "Boy_ShoesNo", "Boy_StikerNo"},
    {"Girl_DressNo", "Girl_CapNo", "Girl_GoggleNo", "Girl_ShoesNo", "Girl_StikerNo"}};

bool validCategory(int c) { return c >= kDress && c <= kSticker; }
}  // namespace

// Index 8 here is the girl's sticker, while kKeyOf follows the enum and has her shoes fourth, so a
// position in this list must not be turned into a category.
const std::array<const char*, 10>& Keys() {
    static const std::array<const char*, 10> keys{"Boy_DressNo",  "Boy_CapNo",    "Boy_GoggleNo", "Boy_ShoesNo",
                                                  "Boy_StikerNo", "Girl_DressNo", "Girl_CapNo",   "Girl_GoggleNo",
                                                  "Girl_StikerNo", "Girl_ShoesNo"};
    return keys;
}

// Categories count from 1 and the table from 0: the girl's category 2 gives kKeyOf[1][1],
// "Girl_CapNo".
const char* Key(Baby baby, int category) { return validCategory(category) ? kKeyOf[baby][category - 1] : ""; }

int Read(Baby baby, int category) {
    if (!validCategory(category)) return 0;
    const char* key = Key(baby, category);
    const int v = store().get_int(key, 0);
    // A stored 7 or -1 comes back as 0; the store itself keeps the odd number.
    if (v < 0 || v > kMostItems) {
        stage::log::warn("outfit", "stored %s = %d is no item: read as 0", key, v);
        return 0;
    }
    return v;
}

void Write(Baby baby, int category, int value) {
    if (!validCategory(category)) return;
    store().set_int(Key(baby, category), value);
    store().flush();
}

void Clear() {
    for (const char* key : Keys()) {
        store().set_int(key, 0);
        store().flush();
    }
}

Outfit ReadAll() {
    Outfit o{};
    for (Baby b : {kBoy, kGirl})
        for (int c : {kDress, kCap, kGoggles, kShoes, kSticker}) o[b][c - 1] = Read(b, c);
    // Runs after all values are in, because it compares two of them: dress 0 with sticker 3
    // becomes sticker 0, in the returned copy only.
    for (Baby b : {kBoy, kGirl})
        if (o[b][kSticker - 1] > 0 && o[b][kDress - 1] == 0) {
            stage::log::warn("outfit", "stored %s without a dress: read as 0", Key(b, kSticker));
            o[b][kSticker - 1] = 0;
        }
    return o;
}

std::vector<std::string> Slots(Baby baby, int category, int v) {
    if (v < 1 || v > kMostItems) return {};
    switch (category) {
        case kDress: return {NumberedName(baby == kBoy ? "Dress_%d" : "Girl_Dress_%d", v)};
        case kCap:
            if (baby == kBoy) return {NumberedName("Cap_%d", v)};
            // These two caps are drawn as a front and a back slot, so both names must be shown or
            // hidden together.
            if (v == 3 || v == 4) return {NumberedName("Girl_Cap_%d", v), NumberedName("Girl_Cap_%d_Back", v)};
            return {NumberedName("Girl_Cap_%d", v)};
        case kGoggles: return {NumberedName("Goggles_%d", v)};
        case kShoes: return {NumberedName("Shoes_%d_Right", v), NumberedName("Shoes_%d_Left", v)};
        case kSticker: return {NumberedName("Sticker_%d", v)};
        default: return {};
    }
}

const std::array<const char*, 2>& GirlHair() {
    static const std::array<const char*, 2> hair{"Hair_Girl_Right", "Hair_Girl_Left"};
    return hair;
}
}  // namespace OutfitRecord
