// Scroll and list views: claims, taps against drags, clipping, timed scrolls and item layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/touch.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "engine_fixtures.h"
#include "testing/harness.h"
#include "ui/scroll_view.h"
#include "ui/widget.h"

namespace {
using namespace stage;
using Ev = Widget::TouchEvent;
using Dir = ScrollView::Direction;
using Select = ListView::Select;

// The static local is built on the first call and then shared, so the one white 80 x 40 picture is
// written once per run, and the returned reference stays valid for each World that loads from it.
const std::string& picture_dir() {
    static const std::string dir = test::picture_dir("scroll_test", {{"button.png", 80, 40, {255, 255, 255, 255}}});
    return dir;
}

// With layer_listener on, the tests read layer_began as the number of touches that got past the
// widgets to the layer beneath. 0 means a view or button claimed the touch, 1 means one touch fell
// through.
struct World : test::SceneWorld {
    World() : SceneWorld({.assets = picture_dir(), .layer_listener = true}) {}

    // Finger down at a, moves in unit steps to b, up.
    void slide(Vec2 a, Vec2 b) {
        // The press gets a step of its own, as does each move and the release, so they are handled
        // in separate ticks. A slide of 11 units therefore takes 13 steps.
        const int f = h.touch_down(a);
        h.step();
        const Vec2 d = b - a;
        // Rounding up keeps each move at one unit or less, so a drag threshold is crossed
        // gradually and not in one jump. The minimum of 1 covers a == b: it avoids dividing by
        // zero below and still sends one move on the spot, which must count as a tap.
        const int n = std::max(1, int(std::ceil(d.length())));
        for (int i = 1; i <= n; ++i) {
            // Each point is computed from a and not from the previous point, so rounding does not
            // add up and the last move, at factor 1, lands on b.
            h.touch_move(f, a + d * (float(i) / float(n)));
            h.step();
        }
        h.touch_up(f);
        h.step();
    }
};

// A 200 x 200 vertical view at (100, 100) over a 200 x 600 inner area, a button in view at its top.
struct Listing {
    // Plain pointers: the nodes live in the World's layer, so the World has to be declared before
    // the Listing and outlive it.
    ScrollView* view;
    Button* button;
    std::vector<Ev> events;

    // The button's callback captures this, so a Listing must stay at its address while touches are
    // delivered; do not copy it or store it in a growing vector.
    explicit Listing(World& w) {
        view = ScrollView::create(200, 200, Dir::vertical);
        view->set_position({100, 100});
        view->set_inner_size(200, 600);
        button = Button::create("button.png");
        // World y is the view's 100, plus the inner area's -400 at the top, plus 560, which makes
        // 260. The button is centred on its position, so its box reaches 20 units above and below
        // that.
        button->set_position({100, 560});  // top of the inner area, shown at world (200, 260)
        button->on_touch([this](Button*, Ev e) { events.push_back(e); });
        view->inner()->add_child(button);
        w.layer->add_child(view);
        w.h.step();
    }
};

// The inner area's offset runs from view size minus inner size (200 - 600 = -400, the top) to 0
// (the bottom). Horizontally the start is 0 and the right end is 300 - 900 = -600. Jumps take
// effect inside the call, with no step and even for a view that is in no scene.
TEST(ScrollView, StartsAtTheTopWithTheRangeOfTheInnerArea) {
    World w;
    Listing l(w);
    EXPECT_EQ(l.view->anchor(), Vec2(0, 0));
    EXPECT_EQ(l.view->content_size(), Size(200, 200));
    EXPECT_FLOAT_EQ(l.view->top_y(), -400);
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, -400);
    l.view->jump_to_bottom();
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, 0);
    l.view->jump_to_top();
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, -400);

    auto* h = ScrollView::create(300, 100, Dir::horizontal);
    h->set_inner_size(900, 50);  // never smaller than the view
    EXPECT_EQ(h->inner_size(), Size(900, 100));
    EXPECT_FLOAT_EQ(h->inner()->position().x, 0);
    h->jump_to_right();
    EXPECT_FLOAT_EQ(h->inner()->position().x, -600);
}

// Up to 10 units of movement is still a tap; beyond it the touch is a drag and the button is cancelled.
TEST(ScrollView, TapVersusDrag) {
    struct Case {
        const char* name;
        Vec2 from, to;
        Ev last;
        // Once a drag starts, the inner area follows the whole movement, not just the part beyond
        // the threshold: 11 units up gives -400 + 11 = -389, and 30 gives -370. A 30-unit drag
        // down would give -430 and is held at -400. The last case moves only 9 units, so nothing
        // scrolls, but it ends at y 236, below the button's lower edge at 240, and so is no tap.
        float inner_y;
    };
    // The button's world box is x 160..240, y 240..280.
    const Case cases[] = {
        {"tap", {200, 260}, {200, 260}, Ev::ended, -400},
        {"10 units is still a tap", {200, 260}, {200, 250}, Ev::ended, -400},
        {"11 units up is a drag", {200, 260}, {200, 271}, Ev::cancelled, -389},
        {"a longer drag follows the finger", {200, 245}, {200, 275}, Ev::cancelled, -370},
        {"sideways drag does not scroll", {200, 260}, {215, 260}, Ev::cancelled, -400},
        {"down past the top is clamped", {200, 260}, {200, 230}, Ev::cancelled, -400},
        {"ends off the button without dragging", {200, 245}, {200, 236}, Ev::cancelled, -400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new World and Listing per case, so no scroll offset or recorded event carries over.
        World w;
        Listing l(w);
        w.slide(c.from, c.to);
        // An assert and not an expect, because front() and back() below need a non-empty vector.
        ASSERT_GE(l.events.size(), 2u);
        EXPECT_EQ(l.events.front(), Ev::began);
        EXPECT_EQ(l.events.back(), c.last);
        // Everything between the first and last event must be a move, so a cancel can be reported
        // only once and nothing may follow it. Writing i + 1 < size() avoids subtracting from an
        // unsigned size.
        for (size_t i = 1; i + 1 < l.events.size(); ++i) EXPECT_EQ(l.events[i], Ev::moved) << i;
        EXPECT_NEAR(l.view->inner()->position().y, c.inner_y, 1e-3);
        EXPECT_EQ(w.layer_began, 0);  // the view swallows
    }
}

// Each slide adds 180: -400 goes to -220, then -40, and the third would reach 140 but stops at 0.
// The finger runs along x 150, left of the button's box, so the drag starts on the bare inner
// area.
TEST(ScrollView, DragIsClampedAtTheBottomToo) {
    World w;
    Listing l(w);
    w.slide({150, 110}, {150, 290});
    w.slide({150, 110}, {150, 290});
    w.slide({150, 110}, {150, 290});
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, 0);
}

TEST(ScrollView, ButtonOutsideTheClipIsNotHittable) {
    World w;
    Listing l(w);
    auto* low = Button::create("button.png");
    low->set_position({100, 300});  // world box y -20..20 at the top position: below the view
    std::vector<Ev> low_events;
    low->on_touch([&](Button*, Ev e) { low_events.push_back(e); });
    l.view->inner()->add_child(low);
    w.h.step();
    // Shows that the point really lies in the button's own box. hit() knows nothing of the clip,
    // so the missing events below can only come from the view not covering y 5.
    ASSERT_TRUE(low->hit({200, 5}));
    w.h.tap({200, 5});
    EXPECT_TRUE(low_events.empty());
    EXPECT_EQ(w.layer_began, 1);

    // Scrolled into the view it is pressed by the view.
    l.view->inner()->set_position({0, -200});
    // The button is now at 100 - 200 + 300 = 200, inside the view's 100..300. layer_began staying
    // at 1 shows that this second tap was claimed.
    w.h.tap({200, 200});
    EXPECT_EQ(low_events, (std::vector<Ev>{Ev::began, Ev::ended}));
    EXPECT_EQ(w.layer_began, 1);
}

TEST(ScrollView, HiddenOrDisabledButtonsAreSkipped) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // capturing one would not convert.
        void (*setup)(Button*);
    };
    const Case cases[] = {
        {"hidden", [](Button* b) { b->set_visible(false); }},
        {"disabled", [](Button* b) { b->set_enabled(false); }},
        {"touch disabled", [](Button* b) { b->set_touch_enabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Listing l(w);
        c.setup(l.button);
        w.h.tap({200, 260});
        EXPECT_TRUE(l.events.empty());
        EXPECT_EQ(w.layer_began, 0);  // still inside the view, which claims it
    }
}

// The hit area is 400..600 x 450..550 around the centre, while the picture covers only 460..540 x
// 480..520. With no scroll view around it, a long move does not turn into a drag; what counts is
// that the finger ends outside the hit area, which is reported as cancelled. A touch cancelled by
// the system adds no event after began.
TEST(ScrollView, StandaloneButtonClaimsItsOwnTouches) {
    World w;
    std::vector<Ev> events;
    auto* b = Button::create("button.png");
    b->set_position({500, 500});
    b->set_content_size(Size(200, 100));  // the hit area; the picture stays 80 x 40
    b->on_touch([&](Button*, Ev e) { events.push_back(e); });
    w.layer->add_child(b);
    w.h.step();
    w.h.tap({590, 540});  // inside the hit area, outside the picture
    EXPECT_EQ(events, (std::vector<Ev>{Ev::began, Ev::ended}));
    events.clear();
    const int f = w.h.touch_down({500, 500});
    w.h.step();
    w.h.touch_move(f, {700, 700});
    w.h.step();
    w.h.touch_up(f);
    w.h.step();
    EXPECT_EQ(events, (std::vector<Ev>{Ev::began, Ev::moved, Ev::cancelled}));
    events.clear();
    const int g = w.h.touch_down({500, 500});
    w.h.step();
    w.h.touch_cancel(g);
    w.h.step();
    EXPECT_EQ(events, (std::vector<Ev>{Ev::began}));  // a cancel is never reported as a tap
    EXPECT_EQ(w.layer_began, 0);
}

// The holder's offset makes the coordinate spaces differ: world (160, 140) is (110, 110) in the
// holder and (10, 10) in the view, so a local point would fail here. A drag records its end just
// as a tap does.
TEST(ScrollView, LastTouchEndIsAWorldPoint) {
    World w;
    auto* holder = Node::create();
    holder->set_position({50, 30});
    w.layer->add_child(holder);
    auto* view = ScrollView::create(200, 200, Dir::vertical);
    view->set_position({100, 100});  // world 150..350 x 130..330
    view->set_inner_size(200, 600);
    holder->add_child(view);
    w.h.step();
    EXPECT_EQ(view->last_touch_end(), Vec2(0, 0));
    w.h.tap({160, 140});
    EXPECT_EQ(view->last_touch_end(), Vec2(160, 140));
    w.slide({300, 150}, {300, 250});
    EXPECT_EQ(view->last_touch_end(), Vec2(300, 250));
    w.h.tap({20, 20});  // not the view's touch
    EXPECT_EQ(view->last_touch_end(), Vec2(300, 250));
}

// The left edge is 512 - 0.5 * 200 = 412, so x 415 is inside and 405 is outside. If the anchor
// were ignored the rectangle would start at 512 and the first tap would miss.
TEST(ScrollView, AnchorMovesTheTouchRectangle) {
    World w;
    auto* view = ScrollView::create(200, 200, Dir::vertical);
    view->set_anchor({0.5f, 0.5f});
    view->set_position({512, 384});  // world 412..612 x 284..484
    w.layer->add_child(view);
    w.h.step();
    w.h.tap({415, 290});
    EXPECT_EQ(w.layer_began, 0);
    w.h.tap({405, 290});
    EXPECT_EQ(w.layer_began, 1);
}

// Disabling the view also takes the button inside it out of play. The layer counts 1, since the
// whole slide is a single touch however many moves it has.
TEST(ScrollView, DisabledViewPassesTouchesOn) {
    World w;
    Listing l(w);
    l.view->set_enabled(false);
    w.slide({200, 260}, {200, 300});
    EXPECT_TRUE(l.events.empty());
    EXPECT_EQ(w.layer_began, 1);
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, -400);
}

// From the bottom (0) to the top (-400) in 1 s, probed at half time and at the end.
TEST(ScrollView, TimedScrollLinearVersusDecelerate) {
    struct Case {
        ScrollView::Scroll mode;
        // Linear has covered half of the 400 units at half time. Decelerate has covered three
        // quarters, as 1 - (1 - 0.5)^2 gives, hence -300.
        float at_half;
    };
    const Case cases[] = {{ScrollView::Scroll::linear, -200}, {ScrollView::Scroll::decelerate, -300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        World w;
        Listing l(w);
        l.view->jump_to_bottom();
        l.view->scroll_to_top(1.0, c.mode);
        w.h.step(30);
        EXPECT_NEAR(l.view->inner()->position().y, c.at_half, 1e-2);
        // One second is 60 steps. After 59 the scroll must still be short of its target and report
        // itself as running; the 60th lands exactly on -400 and ends it in the same tick.
        w.h.step(29);
        EXPECT_GT(l.view->inner()->position().y, -400);
        EXPECT_TRUE(l.view->scrolling());
        w.h.step();
        EXPECT_FLOAT_EQ(l.view->inner()->position().y, -400);
        EXPECT_FALSE(l.view->scrolling());
    }
}

// No mode is passed, and the value at half time tells which one was used: three quarters of the
// way from -400 to 0 is -100, where linear would be at -200.
TEST(ScrollView, DefaultTimedScrollDecelerates) {
    World w;
    Listing l(w);
    l.view->scroll_to_bottom(1.0);
    w.h.step(30);
    EXPECT_NEAR(l.view->inner()->position().y, -100, 1e-2);
}

TEST(ScrollView, ZeroTimeJumpsAtOnceAndANewScrollReplacesTheRunningOne) {
    World w;
    Listing l(w);
    // A time of 0 sets the position within the call itself, so no step is needed and no scroll is
    // left running.
    l.view->scroll_to_bottom(0);
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, 0);
    EXPECT_FALSE(l.view->scrolling());

    l.view->scroll_to_top(1.0, ScrollView::Scroll::linear);
    w.h.step(30);  // -200
    // The new scroll starts from the present -200 and gets its own full second, so 30 steps bring
    // it to -100 and 60 to 0. Had the old scroll kept running, it would still be pulling towards
    // -400.
    l.view->scroll_to_bottom(1.0, ScrollView::Scroll::linear);
    w.h.step(30);
    EXPECT_NEAR(l.view->inner()->position().y, -100, 1e-2);
    w.h.step(30);
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, 0);
}

TEST(ScrollView, DragCancelsATimedScrollAndDisabledViewsStillScroll) {
    World w;
    Listing l(w);
    l.view->scroll_to_bottom(1.0, ScrollView::Scroll::linear);
    w.h.step(15);  // -300
    const int f = w.h.touch_down({150, 150});
    w.h.step();  // -300 + 400/60
    // 20 units is past the tap limit of 10, so this move makes the touch a drag. The press alone
    // did not stop the scroll, which is why the step before it still moved the inner area.
    w.h.touch_move(f, {150, 170});
    w.h.step();
    const float after_drag = l.view->inner()->position().y;
    EXPECT_FALSE(l.view->scrolling());
    w.h.touch_up(f);
    w.h.step(30);
    // Thirty steps are half of the scroll's full second, so a scroll that was still alive would
    // show clearly as movement.
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, after_drag);

    // Being disabled shuts out touches only; a scroll started from code still runs, and 0.2 s is
    // the 12 steps taken here.
    l.view->set_enabled(false);
    l.view->scroll_to_top(0.2);
    w.h.step(12);
    EXPECT_FLOAT_EQ(l.view->inner()->position().y, -400);
}

// --- list view ---------------------------------------------------------------------

struct Menu3 {
    // A list of n equal panels that records each selection. The callback captures this, so, like
    // Listing, it must stay where it was built.
    ListView* list;
    std::vector<Panel*> panels;
    std::vector<std::pair<Select, int>> selections;

    Menu3(World& w, Dir dir, int n, float extent) {
        list = ListView::create(120, 300, dir);
        list->set_position({800, 200});  // world 800..920 x 200..500
        // The index is read during the callback, so each entry shows what a handler would see at
        // that moment and not the index left at the end.
        list->on_select([this](ListView* sender, Select s) { selections.emplace_back(s, sender->selected_index()); });
        for (int i = 0; i < n; ++i) {
            // extent is the size along the scroll direction; across it a panel fills the list, 120
            // wide or 300 high.
            auto* p = dir == Dir::vertical ? Panel::create(120, extent) : Panel::create(extent, 300);
            p->set_tag(101 + i);
            list->push_item(p);
            panels.push_back(p);
        }
        w.layer->add_child(list);
        w.h.step();
    }
};

// The margin goes between items only: 3 * 100 + 2 * 10 = 320, so the top offset is 300 - 320 =
// -20. Setting it lays the items out again at once, without a step.
TEST(ListView, LaysItemsOutTopToBottomOrLeftToRight) {
    World w;
    Menu3 v(w, Dir::vertical, 3, 100);
    v.list->set_items_margin(10);
    EXPECT_EQ(v.list->inner_size(), Size(120, 320));
    EXPECT_FLOAT_EQ(v.list->inner()->position().y, -20);  // at the top
    // Upper edges in inner coordinates, where y grows upwards: the first item touches the top at
    // 320, and each next one is 100 + 10 lower.
    const float tops[] = {320, 210, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(v.panels[i]->bounds().max_y(), tops[i]) << i;
        EXPECT_FLOAT_EQ(v.panels[i]->bounds().x, 0) << i;
    }
    EXPECT_EQ(v.list->item(1), v.panels[1]);
    EXPECT_EQ(v.list->item(3), nullptr);
    EXPECT_EQ(v.list->item(-1), nullptr);

    // Few items: the inner area keeps the view's height, items start at its top.
    World w2;
    Menu3 s(w2, Dir::vertical, 2, 50);
    EXPECT_EQ(s.list->inner_size(), Size(120, 300));
    EXPECT_FLOAT_EQ(s.panels[0]->bounds().max_y(), 300);
    EXPECT_FLOAT_EQ(s.panels[1]->bounds().max_y(), 250);

    World w3;
    Menu3 h(w3, Dir::horizontal, 3, 50);
    // 3 * 50 + 2 * 5 = 160 wide, with left edges 50 + 5 apart.
    h.list->set_items_margin(5);
    EXPECT_EQ(h.list->inner_size(), Size(160, 300));
    const float lefts[] = {0, 55, 110};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(h.panels[i]->bounds().x, lefts[i]) << i;
        EXPECT_FLOAT_EQ(h.panels[i]->bounds().y, 0) << i;
    }
}

TEST(ListView, CentredItemsAreLaidOutByTheirBoxes) {
    World w;
    auto* list = ListView::create(200, 300, Dir::vertical);
    auto* b = Button::create("button.png");  // anchor 0.5, 80 x 40
    auto* p = Panel::create(100, 60);
    p->set_scale(2);  // box 200 x 120
    list->push_item(b);
    list->push_item(p);
    // Inserted at the front, so the order is now 10 x 10 panel, b, p. The items need only 10 + 40
    // + 120 = 170, so the inner area keeps the height of 300 and stacking starts there: b spans
    // 250..290 and p 130..250. The edges are those of the scaled bounding boxes, whatever the
    // anchor.
    list->insert_item(0, Panel::create(10, 10));
    EXPECT_EQ(list->item_count(), 3);
    EXPECT_EQ(list->item(1), b);
    EXPECT_EQ(b->bounds(), Rect(0, 250, 80, 40));
    EXPECT_EQ(p->bounds(), Rect(0, 130, 200, 120));

    p->set_scale(1);
    // The scale was changed on the item, not through the list, so the layout is asked for here. p
    // now takes 60 below b's lower edge: 250 - 60 = 190.
    list->do_layout();
    EXPECT_EQ(p->bounds(), Rect(0, 190, 100, 60));
    list->remove_item(0);
    EXPECT_EQ(b->bounds(), Rect(0, 260, 80, 40));
    // An item taken out behind the list's back is forgotten at the next layout.
    b->remove_from_parent();
    list->do_layout();
    EXPECT_EQ(list->item_count(), 1);
    EXPECT_EQ(p->bounds(), Rect(0, 240, 100, 60));
}

// The six-item list at its top; items are 115 high, so the list starts at -390.
TEST(ListView, ScrolledToItsBottomInATime) {
    World w;
    Menu3 v(w, Dir::vertical, 6, 115);
    EXPECT_FLOAT_EQ(v.list->top_y(), -390);
    EXPECT_FLOAT_EQ(v.list->inner()->position().y, -390);
    v.list->scroll_to_bottom(0.3, ScrollView::Scroll::linear);
    // 0.3 s is 18 steps: 9 are half of the way from -390 to 0, 17 must still fall short, and the
    // 18th arrives.
    w.h.step(9);
    EXPECT_NEAR(v.list->inner()->position().y, -195, 1e-2);
    w.h.step(8);
    EXPECT_LT(v.list->inner()->position().y, 0);
    w.h.step();
    EXPECT_FLOAT_EQ(v.list->inner()->position().y, 0);
}

TEST(ListView, TapSelectsStartAndEndOnTheSameItem) {
    World w;
    Menu3 v(w, Dir::vertical, 3, 100);  // items at world y 400..500, 300..400, 200..300
    w.h.tap({850, 350});
    EXPECT_EQ(v.selections, (std::vector<std::pair<Select, int>>{{Select::start, 1}, {Select::end, 1}}));
    EXPECT_EQ(v.list->selected_index(), 1);
    EXPECT_EQ(v.list->last_touch_end(), Vec2(850, 350));

    // A drag starts a selection but never ends it.
    v.selections.clear();
    w.slide({850, 450}, {850, 430});
    EXPECT_EQ(v.selections, (std::vector<std::pair<Select, int>>{{Select::start, 0}}));

    // Ending on another item ends nothing.
    v.selections.clear();
    // From 305 to 296 is 9 units, too short for a drag, but it crosses the edge at 300 from item 1
    // to item 2. That separates this rule from the drag case above.
    const int f = w.h.touch_down({850, 305});
    w.h.step();
    w.h.touch_move(f, {850, 296});
    w.h.step();
    w.h.touch_up(f);
    w.h.step();
    EXPECT_EQ(v.selections, (std::vector<std::pair<Select, int>>{{Select::start, 1}}));

    // Items without touch take no selection.
    v.selections.clear();
    v.panels[2]->set_touch_enabled(false);
    w.h.tap({850, 250});
    EXPECT_TRUE(v.selections.empty());
    // The index still holds the item of the last start, since a touch that selects nothing does
    // not clear it. The list claims the tap all the same, so the layer count stays 0.
    EXPECT_EQ(v.list->selected_index(), 1);
    EXPECT_EQ(w.layer_began, 0);
}

TEST(ListView, DisabledListTakesNoTouch) {
    World w;
    Menu3 v(w, Dir::vertical, 3, 100);
    v.list->set_enabled(false);
    w.h.tap({850, 350});
    w.slide({850, 450}, {850, 300});
    EXPECT_TRUE(v.selections.empty());
    EXPECT_EQ(w.layer_began, 2);
    // -1 is the index before anything has been selected. The tap and the slide each reach the
    // layer, which makes 2.
    EXPECT_EQ(v.list->selected_index(), -1);
}

// The first tap takes the list out of the scene from within its own end callback, so the list has
// to get through the rest of that touch. The second tap then finds nothing there and reaches the
// layer. Do not use v.list after the first tap, as the list may be gone.
TEST(ListView, SelectionCallbackMayRemoveTheList) {
    World w;
    Menu3 v(w, Dir::vertical, 3, 100);
    v.list->on_select([](ListView* sender, Select s) {
        if (s == Select::end) sender->remove_from_parent();
    });
    w.h.tap({850, 350});
    w.h.tap({850, 350});
    EXPECT_EQ(w.layer_began, 1);
}

}  // namespace
