// Level 12, dressing the twins, played from the level map; the outfit record behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "care/BabyDressup.h"
#include "care/OutfitRecord.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "game_harness.h"
#include "level_checks.h"
#include "platform/store.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"

using namespace stage;
using Dress = BabyDressup;

namespace {

// Numbered from 1 to match ThumbNo and the Category part of the tables below, so Thumbs and a row
// of Worn are indexed with the category minus one.
enum Category { kDress = 1, kCap, kGoggles, kShoes, kSticker };
// The item number for "none". It is the number a pick uses, while the store holds 0 for nothing
// worn: picking 6 in the cap list leaves Girl_CapNo at 0.
constexpr int kNone = 6;

// The centre of a node in world coordinates, ready to be tapped. Bounds are taken in the parent's
// space, so the node must have a parent.
Vec2 mid(Node* n) { return n->parent()->to_world(n->bounds().center()); }

// Google Test builds a new fixture for each test, so the harness and its store are not shared
// between tests. The helpers read the screen through d, which must be set first, by open() or by
// hand.
class DressupTest : public ::testing::Test {
protected:
    // Enters the level and waits 0.5 s, by when the first list is in place and ScrollNo is 1. Call
    // it again after leaving the level: d is replaced, and the pointer from the earlier visit must
    // not be used any more. Tests that look at the moments before the first list comes find the
    // screen themselves.
    Dress* open() {
        h.open_level(12);
        h.advance(0.5);
        d = h.screen<Dress>();
        EXPECT_NE(d, nullptr);
        return d;
    }

    // ScrollNo counts from 1 and is 0 until the first list comes. Calling this while it is 0 would
    // index far outside Lists.
    ListView* shown() { return d->Lists[std::size_t(d->ScrollNo - 1)]; }

    // Taps item k (1 to 5, or 6 for "none") of the list on screen, dragging the list first when the item
    // stands below its window.
    void tapItem(int k) {
        ListView* list = shown();
        // "None" stands first in a list, at index 0, and items 1 to 5 follow at their own numbers.
        Node* item = list->item(k == kNone ? 0 : k);
        const float bottom = list->parent()->to_world(list->bounds().origin()).y;
        // The margin of 30 also catches an item whose centre is barely inside the window. Upward
        // is positive y, so a drag by +250 brings lower items up.
        if (mid(item).y < bottom + 30) {
            const Vec2 c = mid(list);
            h.drag(c, c + Vec2{0, 250}, 0.3);
            h.advance(0.2);
        }
        // The centre is worked out again here, because the drag has moved the item.
        h.tap(mid(item));
    }

    // A pick that lands and whose voice lock runs out.
    void pick(int k) {
        // A star lands within 0.6 s and the voice then locks picks for 1.33 s, about 1.93 s
        // together. With a shorter wait, a following pick could be refused without a sign.
        tapItem(k);
        h.advance(2.0);
    }

    // 1 is the boy, any other number the girl. A switch goes back to the dress category, so a
    // caller that wants another one must call toCategory afterwards. The active baby's own button
    // does nothing.
    void toBaby(int b) {
        h.tap(mid(b == 1 ? d->BoyButton : d->GirlButton));
        h.advance(0.5);
    }
    void toCategory(int c) {
        h.tap(mid(d->Thumbs[std::size_t(c - 1)]));
        h.advance(0.5);
    }

    float alpha(SkeletonNode* baby, const std::string& slot) { return SlotAlpha(baby, slot); }
    // The default of -100 is a value no test expects, so a missing key can't pass for a stored 0.
    int stored(const char* key) { return h.store().get_int(key, -100); }

    GameHarness h;
    Dress* d = nullptr;
};

TEST_F(DressupTest, AFirstVisitShowsBothUndressedTheBoyActiveAndTheDressListRollingIn) {
    h.open_level(12);
    d = h.screen<Dress>();
    ASSERT_NE(d, nullptr);
    h.advance(0.5);
    EXPECT_EQ(d->Panel->z(), 15);
    EXPECT_EQ(d->CharNo, 1);
    EXPECT_EQ(d->ThumbNo, 1);
    EXPECT_EQ(d->ScrollNo, 1);
    // An x of 940 is the place on screen; lists that have not come yet wait at 1260.
    EXPECT_FLOAT_EQ(d->Lists[0]->position().x, 940);
    for (int n = 2; n <= 7; ++n) EXPECT_FLOAT_EQ(d->Lists[std::size_t(n - 1)]->position().x, 1260);
    // A tag is the list's number times 100 plus the item's: 106 is list 1 with item 6, "none", and
    // 705 below is list 7 with item 5.
    EXPECT_EQ(d->Lists[0]->item(0)->tag(), 106) << "\"none\" first";
    EXPECT_EQ(d->Lists[6]->item(5)->tag(), 705);
    // Category thumbs stack down from 600 by height plus 13.
    float y = 600;
    for (Sprite* t : d->Thumbs) {
        EXPECT_FLOAT_EQ(t->position().y, y);
        y -= t->content_size().h + 13;
    }
    EXPECT_EQ(d->Thumbs[4]->opacity(), 190) << "no sticker without a dress";
    // The active baby's button is the grey one, here the boy's.
    EXPECT_EQ(d->BoyButton->color(), kThumbGrey);
    EXPECT_EQ(d->GirlButton->color(), kWhite);
    for (const char* slot : {"Dress_1", "Cap_3", "Goggles_2", "Shoes_5_Left", "Sticker_4", "Hair_Girl_Left"})
        EXPECT_EQ(alpha(d->Boy, slot), 0) << slot;
    for (const char* slot : {"Girl_Dress_1", "Girl_Cap_3_Back", "Goggles_2", "Shoes_5_Right", "Sticker_4"})
        EXPECT_EQ(alpha(d->Girl, slot), 0) << slot;
    // Her hair is a slot of its own that shows while she wears no cap. The same slots stay hidden
    // on the boy.
    EXPECT_EQ(alpha(d->Girl, "Hair_Girl_Left"), 1);
    EXPECT_EQ(d->Boy->current_clip(0), "Idle");
    EXPECT_EQ(d->Girl->current_clip(0), "Idle_G");
}

TEST_F(DressupTest, EachPickShowsItsSlotsAndIsStored) {
    struct Row {
        int baby, category, item;
        std::vector<std::string> shown, hidden;
        const char* key;
        int value;
    };
    // The rows run in order within one visit and build on each other. The boy's dress comes first
    // because his sticker needs one. The girl's caps go 3, 4, 2, none, so each row also checks
    // that the cap before it, with its back part if it has one, is gone, and the last that her
    // hair returns.
    const Row rows[] = {
        {1, kDress, 2, {"Dress_2"}, {"Dress_1", "Girl_Dress_2"}, "Boy_DressNo", 2},
        {1, kCap, 5, {"Cap_5"}, {"Cap_1"}, "Boy_CapNo", 5},
        {1, kGoggles, 1, {"Goggles_1"}, {}, "Boy_GoggleNo", 1},
        {1, kShoes, 3, {"Shoes_3_Right", "Shoes_3_Left"}, {}, "Boy_ShoesNo", 3},
        {1, kSticker, 4, {"Sticker_4"}, {}, "Boy_StikerNo", 4},
        {2, kDress, 1, {"Girl_Dress_1"}, {"Dress_1"}, "Girl_DressNo", 1},
        {2, kCap, 3, {"Girl_Cap_3", "Girl_Cap_3_Back"}, {"Hair_Girl_Right", "Hair_Girl_Left"}, "Girl_CapNo", 3},
        {2, kCap, 4, {"Girl_Cap_4", "Girl_Cap_4_Back"}, {"Girl_Cap_3", "Girl_Cap_3_Back", "Hair_Girl_Left"},
         "Girl_CapNo", 4},
        {2, kCap, 2, {"Girl_Cap_2"}, {"Girl_Cap_4", "Girl_Cap_4_Back", "Hair_Girl_Right"}, "Girl_CapNo", 2},
        {2, kCap, kNone, {"Hair_Girl_Right", "Hair_Girl_Left"}, {"Girl_Cap_2"}, "Girl_CapNo", 0},
        {2, kShoes, 5, {"Shoes_5_Right", "Shoes_5_Left"}, {}, "Girl_ShoesNo", 5},
        {2, kShoes, 1, {"Shoes_1_Left"}, {"Shoes_5_Right", "Shoes_5_Left"}, "Girl_ShoesNo", 1},
        {2, kGoggles, kNone, {}, {"Goggles_1"}, "Girl_GoggleNo", 0},
    };
    open();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.item));
        // The baby goes before the category, since a switch of baby changes the category too.
        if (d->CharNo != r.baby) toBaby(r.baby);
        if (d->ThumbNo != r.category) toCategory(r.category);
        pick(r.item);
        SkeletonNode* baby = r.baby == 1 ? d->Boy : d->Girl;
        for (const auto& s : r.shown) EXPECT_EQ(alpha(baby, s), 1) << s;
        for (const auto& s : r.hidden) EXPECT_EQ(alpha(baby, s), 0) << s;
        EXPECT_EQ(stored(r.key), r.value);
    }
    // Goggles, shoes and stickers share their slot names: each baby shows only its own.
    EXPECT_EQ(alpha(d->Girl, "Goggles_1"), 0);
    // His goggles from the third row are still on, though the girl's "none" was picked later for
    // the same slot names.
    EXPECT_EQ(alpha(d->Boy, "Goggles_1"), 1);
}

TEST_F(DressupTest, NoDressTakesTheStickerOffAndGreysItsThumb) {
    open();
    pick(3);
    EXPECT_EQ(d->Thumbs[4]->opacity(), 255);
    toCategory(kSticker);
    pick(2);
    EXPECT_EQ(alpha(d->Boy, "Sticker_2"), 1);
    toCategory(kDress);
    pick(kNone);
    // One pick of "none" clears two keys: a stored sticker without a dress would break the rule
    // that a sticker needs one.
    EXPECT_EQ(stored("Boy_DressNo"), 0);
    EXPECT_EQ(stored("Boy_StikerNo"), 0);
    EXPECT_EQ(alpha(d->Boy, "Sticker_2"), 0);
    EXPECT_EQ(alpha(d->Boy, "Dress_3"), 0);
    EXPECT_EQ(d->Thumbs[4]->opacity(), 190);
    EXPECT_EQ(d->Thumbs[4]->color(), kThumbGrey);
    // A tap on the greyed sticker thumb does nothing.
    h.audio().clear_events();
    h.tap(mid(d->Thumbs[4]));
    EXPECT_EQ(d->ThumbNo, kDress);
    EXPECT_EQ(h.effect_count("Put_Part.mp3"), 0);
}

TEST_F(DressupTest, TheOutfitOutlivesTheVisitButNotTheTitleScreen) {
    open();
    toBaby(2);
    pick(2);
    toCategory(kCap);
    pick(4);
    toCategory(kSticker);
    pick(1);
    h.back();
    h.step(2);
    ASSERT_NE(h.screen<LevelScreen>(), nullptr);
    // The outfit must now come from the store, as this is a new screen with a new d.
    open();
    EXPECT_EQ(alpha(d->Girl, "Girl_Dress_2"), 1);
    EXPECT_EQ(alpha(d->Girl, "Girl_Cap_4"), 1);
    EXPECT_EQ(alpha(d->Girl, "Girl_Cap_4_Back"), 1);
    EXPECT_EQ(alpha(d->Girl, "Sticker_1"), 1);
    EXPECT_EQ(alpha(d->Girl, "Hair_Girl_Right"), 0);
    EXPECT_EQ(alpha(d->Girl, "Hair_Girl_Left"), 0);
    // The thumb follows the active baby: the girl has a dress on, yet it is grey because each
    // visit starts with the boy.
    EXPECT_EQ(d->Thumbs[4]->opacity(), 190) << "the boy, active again, wears no dress";
    // The flags count from 0 through the boy's five categories and then the girl's, so 5 is her
    // dress, picked in the first visit.
    EXPECT_EQ(d->latch().IsDone(5), false) << "done flags start afresh";

    // A new start of the game passes the title screen, which undresses both.
    h.relaunch();
    h.to_level_map();
    open();
    // Expecting 0 and not the -100 default shows that the keys are written as 0, not merely
    // absent.
    for (const char* key : OutfitRecord::Keys()) EXPECT_EQ(stored(key), 0) << key;
    EXPECT_EQ(alpha(d->Girl, "Girl_Dress_2"), 0);
    EXPECT_EQ(alpha(d->Girl, "Hair_Girl_Right"), 1);
}

TEST_F(DressupTest, StoredValuesThatAreNoItemReadAsNothing) {
    struct Row {
        const char* key;
        int value;
        bool girl;
        int category;
        const char* slot;  // what the value would have shown, were it an item
    };
    // One value below the range, one just above it, the largest int, and a valid sticker that
    // fails for want of a dress. The 6 matters: it is the number of "none" in a list, but is not
    // accepted as a stored value.
    const Row rows[] = {
        {"Boy_CapNo", -1, false, kCap, "Cap_1"},
        {"Boy_GoggleNo", 6, false, kGoggles, "Goggles_5"},
        {"Girl_ShoesNo", 2147483647, true, kShoes, "Shoes_5_Left"},
        {"Girl_StikerNo", 3, true, kSticker, "Sticker_3"},  // stored without a dress
    };
    // The map comes before the writes, because the title screen on the way to it sets the keys to
    // 0 and would wipe them.
    h.to_level_map();
    for (const Row& r : rows) h.store().set_int(r.key, r.value);
    h.store().flush();
    open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(alpha(r.girl ? d->Girl : d->Boy, r.slot), 0);
        // Worn is indexed by baby, 0 for the boy and 1 for the girl, then by category minus one.
        EXPECT_EQ(d->Worn[r.girl ? 1 : 0][std::size_t(r.category - 1)], 0);
    }
    EXPECT_TRUE(h.logged("is no item"));
    EXPECT_TRUE(h.logged("without a dress"));
    // The girl's hair shows: her cap reads as nothing.
    EXPECT_EQ(alpha(d->Girl, "Hair_Girl_Right"), 1);
}

TEST_F(DressupTest, OneVoicePerWindowAndTheRattleOnlyForTheBoysSticker) {
    open();
    // The draw counts from 0 and the files from 1, so a 2 plays Char_dressup_3.
    h.random().push_for("voice", {2});
    h.audio().clear_events();
    tapItem(1);
    h.advance(0.6);
    EXPECT_EQ(h.effect_count("Char_dressup_3.mp3"), 1);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_EQ(d->Boy->current_clip(0), "Dress_Apply");
    // The voice's lock refuses picks for 1.33 s: no star, no sound.
    const int taps = h.effect_count("tap.mp3");
    tapItem(2);
    h.advance(0.6);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    EXPECT_EQ(h.store().get_int("Boy_DressNo"), 1);
    h.advance(1.0);
    EXPECT_EQ(d->Boy->current_clip(0), "Idle") << "back to the idle after the window";
    EXPECT_EQ(h.effect_count("rattle.mp3"), 0);

    toCategory(kSticker);
    pick(1);
    EXPECT_EQ(h.effect_count("rattle.mp3"), 1);
    toBaby(2);
    // Her dress, without which the sticker thumb would refuse the tap and the rattle check would
    // prove nothing.
    pick(1);
    toCategory(kSticker);
    pick(1);
    EXPECT_EQ(h.effect_count("rattle.mp3"), 1) << "the girl's sticker plays no rattle";
    EXPECT_EQ(d->Girl->current_clip(0), "Idle_G");
}

TEST_F(DressupTest, TwoPicksInOneFlightAreBothApplied) {
    open();
    tapItem(1);
    h.advance(0.1);
    // Only 0.1 s after the first tap, its star has not landed and the voice lock has not begun, so
    // this pick is accepted.
    tapItem(4);
    h.advance(1.5);
    EXPECT_EQ(h.store().get_int("Boy_DressNo"), 4) << "the second lands last";
    EXPECT_EQ(alpha(d->Boy, "Dress_1"), 0);
    EXPECT_EQ(alpha(d->Boy, "Dress_4"), 1);
    EXPECT_EQ(h.effect_count("done.mp3"), 2);
    int voices = 0;
    // The voice is drawn at random here, so all five files are summed. The second star lands
    // inside the first one's lock: it plays done.mp3 but no voice.
    for (int v = 1; v <= 5; ++v) voices += h.effect_count(NumberedName("Char_dressup_%d.mp3", v));
    EXPECT_EQ(voices, 1);
}

TEST_F(DressupTest, AStarFromAnotherListPutsNothingOn) {
    // The category changes while the boy's shoe star flies; it lands on the cap category.
    open();
    toCategory(kShoes);
    tapItem(2);
    // Tapped directly, since toCategory would wait 0.5 s and the star could land before the checks
    // mean anything.
    h.tap(mid(d->Thumbs[1]));
    h.advance(1.5);
    EXPECT_EQ(d->ThumbNo, kCap);
    // Were a star read by its item number alone, shoe 2 would put on cap 2.
    EXPECT_EQ(stored("Boy_CapNo"), 0);
    EXPECT_EQ(stored("Boy_ShoesNo"), 0);
    EXPECT_EQ(alpha(d->Boy, "Shoes_2_Left"), 0);
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
    EXPECT_FALSE(d->latch().IsDone(1));
    EXPECT_FALSE(d->latch().IsDone(3));

    // A baby switch in flight: the boy's goggles star lands on the girl's dress list.
    toCategory(kGoggles);
    tapItem(3);
    h.tap(mid(d->GirlButton));
    h.advance(1.5);
    EXPECT_EQ(alpha(d->Girl, "Goggles_3"), 0);
    EXPECT_EQ(alpha(d->Boy, "Goggles_3"), 0);
    // Likewise goggles 3 must not become the girl's dress 3.
    EXPECT_EQ(stored("Girl_DressNo"), 0);
}

// The earliest switch a child can make: taps during the map's 0.3 s fade are dropped, and the first list has
// come by its end; the first touch after it takes that list away while it still scrolls in.
TEST_F(DressupTest, ASwitchAtTheFirstTouchAfterTheMapsFadeLeavesOneListOnScreen) {
    // The steps of entering the level are done by hand, as open() would wait past the moment under
    // test.
    h.to_level_map();
    h.bring_ring_into_view(12);
    h.tap(h.ring_point(12));
    // Bounded, so that a level that never opens fails the check below instead of hanging the run.
    for (int i = 0; i < 60 && !h.screen<Dress>(); ++i) h.step();
    d = h.screen<Dress>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(h.in_transition());
    while (h.in_transition()) {
        // A full tap is tried at every step of the fade, so one that slips through at any moment
        // would show in CharNo.
        const int f = h.touch_down(mid(d->GirlButton));
        h.step();
        h.touch_up(f);
    }
    h.step();
    EXPECT_EQ(d->CharNo, 1) << "the taps in the fade were dropped";
    ASSERT_EQ(d->ScrollNo, 1) << "the first list has come";
    EXPECT_FLOAT_EQ(d->Lists[0]->position().x, 940);
    h.tap(mid(d->GirlButton));
    h.advance(0.5);
    EXPECT_EQ(d->CharNo, 2);
    EXPECT_EQ(d->ScrollNo, 6);
    int onScreen = 0;
    for (ListView* l : d->Lists) onScreen += l->position().x == 940;
    EXPECT_EQ(onScreen, 1);
    EXPECT_FLOAT_EQ(d->Lists[5]->position().x, 940);
    // A list taken away ends at 1440, 500 beyond its place, while one that never came stays at
    // 1260. The next test uses the difference.
    EXPECT_FLOAT_EQ(d->Lists[0]->position().x, 1440) << "taken away";
}

// No child reaches this: every way into the level passes the map's fade, which outlasts the first list's 0.1 s.
// Started at once instead, a switch before that list takes its place and the list's own call is dropped.
TEST_F(DressupTest, StartedWithoutAFadeASwitchBeforeTheFirstListLeavesOneListOnScreen) {
    h.to_level_map();
    director().replace(Dress::createScene());
    h.step(2);
    d = h.screen<Dress>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->ScrollNo, 0) << "taken before the first list";
    // ScrollNo is still 0, so there is no list to take away and the first list's delayed call is
    // still pending.
    h.tap(mid(d->GirlButton));
    h.advance(0.5);
    EXPECT_EQ(d->ScrollNo, 6);
    int onScreen = 0;
    for (ListView* l : d->Lists) onScreen += l->position().x == 940;
    EXPECT_EQ(onScreen, 1);
    // Still at its waiting place: the first list neither came nor was taken away.
    EXPECT_FLOAT_EQ(d->Lists[0]->position().x, 1260);
}

TEST_F(DressupTest, SwitchingBabiesBackQuicklyLeavesOnlyTheActiveButtonGrey) {
    open();
    h.tap(mid(d->GirlButton));
    // Three steps are too few for the first switch's animations to finish, so the second switch
    // must undo them midway and still leave the girl's button white and at full scale.
    h.step(3);
    h.tap(mid(d->BoyButton));
    h.advance(0.6);
    EXPECT_EQ(d->CharNo, 1);
    EXPECT_EQ(d->BoyButton->color(), kThumbGrey);
    EXPECT_EQ(d->GirlButton->color(), kWhite);
    EXPECT_FLOAT_EQ(d->GirlButton->scale(), 1);
    EXPECT_TRUE(d->BoyButton->child_by_tag(5)->visible());
    EXPECT_FALSE(d->GirlButton->child_by_tag(5)->visible());
    // The active baby's own button does nothing.
    h.audio().clear_events();
    h.tap(mid(d->BoyButton));
    EXPECT_EQ(h.effect_count("Put_Part.mp3"), 0);
}

TEST_F(DressupTest, TenPicksOpenThePanelOnceAndPlayGoesOn) {
    open();
    for (int b : {1, 2}) {
        if (b == 2) toBaby(2);
        for (int c : {kDress, kCap, kGoggles, kShoes, kSticker}) {
            // The dress category is already active after open() and after a switch of baby.
            if (c != kDress) toCategory(c);
            // Checked before each of the ten picks, so the panel can't have opened at the ninth or
            // sooner.
            EXPECT_EQ(d->Panel->Panel_Open, 0);
            // "none" counts as a pick; the sticker needs the dress picked first.
            const int items[] = {2, 2, kNone, 2, 5};
            pick(items[c - 1]);
        }
    }
    EXPECT_EQ(d->Panel->Panel_Open, 1);
    EXPECT_TRUE(d->latch().Latched());
    h.advance(2);
    toCategory(kCap);
    pick(3);
    // A second opening would start another action on the button, so the count would no longer be
    // 1.
    EXPECT_EQ(d->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
    EXPECT_EQ(stored("Girl_CapNo"), 3);
}

TEST_F(DressupTest, BackLeavesForTheMap) {
    open();
    // The star is not waited for, as pick() would do, so the check of Back begins with a pick
    // under way.
    tapItem(1);
    ExpectBackLeavesForTheMap(h, 1.5);
}

}  // namespace
