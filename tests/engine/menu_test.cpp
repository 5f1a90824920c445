// Menus: which touches an item takes, the selected picture, and when the callback runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/touch.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "engine_fixtures.h"
#include "testing/harness.h"
#include "ui/menu.h"

namespace {
using namespace stage;

// The pictures are written once, on the first call, and later calls return the same directory.
// item.png and item_on.png share one size, while item_big.png is larger, so a box that followed
// the selected picture would be noticed.
const std::string& picture_dir() {
    static const std::string dir = test::picture_dir("menu_test", {{"item.png", 100, 60, {255, 255, 255, 255}},
                                                                   {"item_on.png", 100, 60, {255, 255, 255, 255}},
                                                                   {"item_big.png", 140, 80, {200, 200, 200, 200}}});
    return dir;
}

// A running scene with one layer whose own listener records what reaches it.
struct World : test::SceneWorld {
    // The layer listener counts in layer_began the touches that came through, so a test can tell a
    // touch the menu took from one it let pass.
    World() : SceneWorld({.assets = picture_dir(), .layer_listener = true}) {}
};

// An item's position is an offset from the menu, which stands in the middle of the 1024 x 768
// window and has no size of its own.
TEST(Menu, StandsAtTheWindowCentreAndPlacesItemsFromIt) {
    World w;
    auto* menu = Menu::create();
    EXPECT_EQ(menu->position(), Vec2(512, 384));
    EXPECT_EQ(menu->content_size(), Size(0, 0));
    int taps = 0;
    auto* item = MenuItem::create("item.png", "item_on.png", [&](MenuItem*) { ++taps; });
    EXPECT_EQ(item->content_size(), Size(100, 60));
    EXPECT_EQ(item->anchor(), Vec2(0.5f, 0.5f));
    // The offset lands the item at 512 - 460 = 52 and 384 + 330 = 714, which is where the tap
    // below goes.
    item->set_position({-460, 330});
    menu->add_child(item);
    w.layer->add_child(menu);
    w.h.step();
    w.h.tap({52, 714});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(w.layer_began, 0);  // swallowed
}

// Where a touch begins and ends decides the callback; a touch that misses every item reaches the layer.
TEST(Menu, CallbackOnlyWhenTheTouchEndsOnTheItemWhereItBegan) {
    // Item a covers x 462 to 562 and y 354 to 414. A touch at x 563 therefore misses, while the
    // corner (562, 414) still hits, because the edges belong to the box.
    struct Case {
        const char* name;
        Vec2 down, up;
        int taps_a, taps_b, layer;
    };
    // Item a at world (512, 384), 100 x 60; item b at (712, 384).
    const Case cases[] = {
        {"on a, up on a", {512, 384}, {540, 400}, 1, 0, 0},
        {"on a, up off every item", {512, 384}, {512, 600}, 0, 0, 0},
        {"on a, up on b", {512, 384}, {712, 384}, 0, 0, 0},
        {"off, up on a", {300, 100}, {512, 384}, 0, 0, 1},
        {"just outside a's edge", {563, 384}, {563, 384}, 0, 0, 1},
        {"on a's edge", {562, 414}, {562, 414}, 1, 0, 0},
    };
    // A new World for each row starts layer_began at zero and keeps an earlier row's menu out of
    // the way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        int a = 0, b = 0;
        auto* ia = MenuItem::create("item.png", "item_on.png", [&](MenuItem*) { ++a; });
        auto* ib = MenuItem::create("item.png", "item_on.png", [&](MenuItem*) { ++b; });
        ib->set_position({200, 0});
        w.layer->add_child(Menu::create({ia, ib}));
        w.h.step();
        // Stepping after down, move and up gives each its own tick, so the move is handled before
        // the release is judged.
        const int f = w.h.touch_down(c.down);
        w.h.step();
        w.h.touch_move(f, c.up);
        w.h.step();
        w.h.touch_up(f);
        w.h.step();
        EXPECT_EQ(a, c.taps_a);
        EXPECT_EQ(b, c.taps_b);
        // The layer sees the beginning of a touch just in the rows where it went down beside both
        // items. Lifting off the item or on the other one gives no callback, but the touch stays
        // swallowed.
        EXPECT_EQ(w.layer_began, c.layer);
    }
}

// Hidden or disabled items, a hidden or disabled menu and a scale-0 item all let the touch through.
TEST(Menu, ItemsThatCannotBeTappedPassTheTouchOn) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to a plain function pointer
        // and get the menu and item of their row as arguments.
        void (*setup)(Menu*, MenuItem*);
        int taps, layer;
    };
    // The plain row is the control: the same tree takes the tap when nothing is changed, so the
    // zeros in the other rows come from their setup.
    const Case cases[] = {
        {"plain", [](Menu*, MenuItem*) {}, 1, 0},
        {"hidden item", [](Menu*, MenuItem* i) { i->set_visible(false); }, 0, 1},
        {"disabled item", [](Menu*, MenuItem* i) { i->set_enabled(false); }, 0, 1},
        {"hidden menu", [](Menu* m, MenuItem*) { m->set_visible(false); }, 0, 1},
        {"disabled menu", [](Menu* m, MenuItem*) { m->set_enabled(false); }, 0, 1},
        {"hidden parent", [](Menu* m, MenuItem*) { m->parent()->set_visible(false); }, 0, 1},
        {"item at scale 0", [](Menu*, MenuItem* i) { i->set_scale(0); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        int taps = 0;
        // The extra node between layer and menu lets the hidden parent row hide an ancestor
        // without hiding the layer that does the counting.
        auto* holder = Node::create();
        w.layer->add_child(holder);
        auto* item = MenuItem::create("item.png", "item_on.png", [&](MenuItem*) { ++taps; });
        auto* menu = Menu::create({item});
        holder->add_child(menu);
        // Setup has to follow add_child, since one row reaches the holder through the menu's
        // parent.
        c.setup(menu, item);
        w.h.step();
        w.h.tap({512, 384});
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(w.layer_began, c.layer);
    }
}

// The point x 590 is 78 from the item's centre: beyond the half width of 50 at scale 1, within the
// 100 at scale 2. The item is scaled after it was already tested once, so a hit box kept from the
// first tap would fail.
TEST(Menu, HitAreaFollowsTheItemsCurrentScale) {
    World w;
    int taps = 0;
    auto* item = MenuItem::create("item.png", "item_on.png", [&](MenuItem*) { ++taps; });
    w.layer->add_child(Menu::create({item}));
    w.h.step();
    w.h.tap({590, 384});  // outside the 100-wide box
    EXPECT_EQ(taps, 0);
    item->set_scale(2);
    w.h.tap({590, 384});  // inside the 200-wide box
    EXPECT_EQ(taps, 1);
}

// With equal z the later child lies on top and takes the touch. Raising the back item to z 1 turns
// that round without adding it again.
TEST(Menu, FrontMostItemWins) {
    World w;
    std::vector<int> hits;
    auto* back = MenuItem::create("item.png", "", [&](MenuItem*) { hits.push_back(1); });
    auto* front = MenuItem::create("item.png", "", [&](MenuItem*) { hits.push_back(2); });
    auto* menu = Menu::create({back, front});
    w.layer->add_child(menu);
    w.h.step();
    w.h.tap({512, 384});
    back->set_z(1);  // now drawn above
    w.h.tap({512, 384});
    // Comparing the whole list also shows that the covered item got no callback from either tap.
    EXPECT_EQ(hits, (std::vector<int>{2, 1}));
}

// Leaving the item drops the selected look but not the claim on the touch: coming back selects it
// again, and lifting there still counts as a tap.
TEST(Menu, SelectedWhileTheClaimedTouchIsOverItsItem) {
    World w;
    int taps = 0;
    auto* item = MenuItem::create("item.png", "item_big.png", [&](MenuItem*) { ++taps; });
    w.layer->add_child(Menu::create({item}));
    w.h.step();
    EXPECT_FALSE(item->selected());
    const int f = w.h.touch_down({512, 384});
    w.h.step();
    EXPECT_TRUE(item->selected());
    EXPECT_EQ(item->content_size(), Size(100, 60));  // the box stays the normal picture's
    w.h.touch_move(f, {512, 600});
    w.h.step();
    EXPECT_FALSE(item->selected());
    w.h.touch_move(f, {520, 390});
    w.h.step();
    EXPECT_TRUE(item->selected());
    w.h.touch_up(f);
    w.h.step();
    EXPECT_FALSE(item->selected());
    EXPECT_EQ(taps, 1);
}

// The touch is cancelled while still over the item, where lifting it would have run the callback.
TEST(Menu, CancelledTouchUnselectsWithoutCallback) {
    World w;
    int taps = 0;
    auto* item = MenuItem::create("item.png", "item_on.png", [&](MenuItem*) { ++taps; });
    w.layer->add_child(Menu::create({item}));
    w.h.step();
    const int f = w.h.touch_down({512, 384});
    w.h.step();
    w.h.touch_cancel(f);
    w.h.step();
    EXPECT_FALSE(item->selected());
    EXPECT_EQ(taps, 0);
}

// The callback takes the menu, and with it the sender, out of the tree while the touch is still
// being handled. The second tap at the same spot then finds no item and reaches the layer, hence
// one tap and one layer touch.
TEST(Menu, CallbackMayRemoveTheMenu) {
    World w;
    int taps = 0;
    auto* item = MenuItem::create("item.png", "item_on.png", [&](MenuItem* sender) {
        ++taps;
        sender->parent()->remove_from_parent();
    });
    item->set_tag(1003);
    w.layer->add_child(Menu::create({item}));
    w.h.step();
    w.h.tap({512, 384});
    w.h.tap({512, 384});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(w.layer_began, 1);
}

// A missing picture does not make create return null. The item gets a 0 x 0 box, which is missed
// even by a touch exactly at its position, and set_pictures later gives it a real box that can be
// tapped.
TEST(Menu, MissingPictureGivesAnEmptyItemThatIsNeverHit) {
    World w;
    int taps = 0;
    auto* item = MenuItem::create("no_such.png", "", [&](MenuItem*) { ++taps; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->content_size(), Size(0, 0));
    w.layer->add_child(Menu::create({item}));
    w.h.step();
    w.h.tap({512, 384});
    EXPECT_EQ(taps, 0);
    item->set_pictures("item.png", "item_on.png");
    EXPECT_EQ(item->content_size(), Size(100, 60));
    w.h.tap({512, 384});
    EXPECT_EQ(taps, 1);
}

}  // namespace
