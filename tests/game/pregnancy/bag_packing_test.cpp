// Level 4, the hospital bags, played from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "pregnancy/BagPacking.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "scene/director.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "ui/menu.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"

using namespace stage;

namespace {

// Entry n - 1 is the resting centre of item n's thumb, so item 9 rests at kRoom[8], which is
// (959.5, 215). A hop raises the thumb by up to 30 above this, so checks against the table leave
// room for that.
constexpr Vec2 kRoom[BagPacking::kItemCount] = {{418, 109.5f}, {639, 194},       {838, 127.5f}, {164, 204.5f},
                                                {506, 178},    {150, 142.5f},    {61, 94.5f},   {636.5f, 64.5f},
                                                {959.5f, 215}, {937, 140},       {302, 174},    {166.5f, 327.5f},
                                                {816, 313.5f}, {818.5f, 413.5f}, {517.5f, 285}};
// The bags stand 136 apart on the same x. An open silhouette lies 20 below its bag's centre, at y
// 516 for bag 1 and y 380 for bag 2.
constexpr Vec2 kBag1{70, 536}, kBag2{70, 400};

// A silhouette's tag is its item number plus 100, so tag 109 stands for item 9. The silhouette's
// own index is its place in the shuffled order and in general differs from the item number; mixing
// the two picks the wrong thumb.
int itemOf(Sprite* shadow) { return shadow->tag() - 100; }

// Random draws for a fixed silhouette order: one shuffle whose swaps turn 1..15 into `order`.
void scriptOrder(GameHarness& h, const std::vector<int>& order) {
    // `order` must hold each of 1..15 once: an item that is not found would give j = 15, past the
    // end of the list.
    std::vector<int> list(BagPacking::kItemCount);
    for (int i = 0; i < BagPacking::kItemCount; ++i) list[i] = i + 1;
    std::vector<uint32_t> swaps;
    for (int p = 0; p + 1 < BagPacking::kItemCount; ++p) {
        const int j = int(std::find(list.begin(), list.end(), order[p]) - list.begin());
        // A draw is the distance from place p to its swap partner, not an absolute index. For the
        // order 9, 4, 1, ... the draws begin 8, 2, 6: item 9 sits 8 places on, item 4 then 2 on
        // from place 1, and item 1, moved to index 8 by the first swap, 6 on from place 2.
        swaps.push_back(uint32_t(j - p));
        std::swap(list[p], list[j]);
    }
    h.random().push_for("shuffle", swaps);
    // The 0 asks for no further shuffle; another one would scramble the order just scripted. The
    // 14 swaps settle all 15 places, since the last item has nowhere else to go.
    h.random().push_for("shuffle_count", {0});
}

// The draw log grows for the whole life of the harness, so `from` is the log's size noted before
// the part being measured.
int drawsFor(GameHarness& h, const std::string& purpose, std::size_t from) {
    const auto& d = h.random().draws();
    return int(
        std::count_if(d.begin() + std::ptrdiff_t(from), d.end(), [&](const auto& x) { return x.purpose == purpose; }));
}

// Drives the level through real touches and reads the result from the screen's sprites and
// counters. Call open(), or set `bag` by hand, before any other helper, because they all go
// through `bag`.
class BagTest : public ::testing::Test {
protected:
    // Opens level 4 from the title screen, the way a child gets there.
    void open() {
        h.open_level(4);
        bag = h.screen<BagPacking>();
        ASSERT_NE(bag, nullptr);
    }

    // Silhouette index open on a bag (visible, 20 below it), or 0.
    int openOn(Sprite* b) {
        for (int k = 1; k <= BagPacking::kItemCount; ++k) {
            // Silhouettes are searched by index, and the visible one at exactly 20 below the bag
            // counts. Packed silhouettes are hidden and so drop out of the search, which lets the
            // one opened after them on the same bag be found.
            Sprite* s = bag->shadow(k);
            if (s->visible() && s->position() == b->position() - Vec2{0, 20}) return k;
        }
        return 0;
    }

    // Thumbs keep hopping, so this is the position at this moment. Read it right before the touch
    // instead of storing it across steps.
    Vec2 thumbAt(int item) { return bag->thumb(item)->position(); }

    // Picks the item, drags it to `to` and holds it there (not yet released).
    int hold(int item, Vec2 to) {
        // The step after each touch call lets the press pick the item before the move carries it.
        // The returned finger is still down: the caller lifts it, or leaves it down to test an
        // interrupted drag.
        const int f = h.touch_down(thumbAt(item));
        h.step();
        h.touch_move(f, to);
        h.step();
        return f;
    }

    // Packs the item that bag 1 or 2 asks for; false when that bag asks for nothing.
    bool pack(int bagNo) {
        const int k = openOn(bagNo == 1 ? bag->Bag1 : bag->Bag2);
        if (k == 0) return false;
        h.drag(thumbAt(itemOf(bag->shadow(k))), bag->shadow(k)->position(), 0.1);
        // Covers the 0.1 s in which the packed copy shrinks. The next silhouette opens only after
        // that, so a shorter wait would make a following pack() on this bag find nothing.
        h.advance(0.15);
        return true;
    }

    std::vector<ParticleSystem*> bursts() {
        std::vector<ParticleSystem*> out;
        // Keeps the order of the children, which the completion test relies on when it expects the
        // left burst first and the right one second.
        for (Node* c : bag->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(c)) out.push_back(p);
        return out;
    }

    GameHarness h;
    // Points into the screen now open and is not owned here. Each newly opened level needs a fresh
    // lookup, as the shuffle test does in its loop.
    BagPacking* bag = nullptr;
};

TEST_F(BagTest, SetUpBuildsTheRoomTheBagsAndTwoOpenSilhouettes) {
    open();
    ASSERT_NE(bag->Panel, nullptr);
    EXPECT_EQ(bag->Panel, h.panel());
    EXPECT_EQ(bag->Panel->z(), 15);
    EXPECT_EQ(bag->Background->position(), (Vec2{512, 384}));
    EXPECT_EQ(bag->PackingPanel->position(), (Vec2{70, 464}));
    EXPECT_EQ(bag->Bag1->position(), kBag1);
    EXPECT_EQ(bag->Bag2->position(), kBag2);
    EXPECT_FLOAT_EQ(bag->Bag1->scale_x(), 0.95f);
    EXPECT_FLOAT_EQ(bag->Bag2->scale_y(), 0.95f);

    std::set<int> items;
    // Index 0 records that a small item was seen, index 1 a big one. `boundary` records art whose
    // longer side is exactly 90, which still counts as small because the test is strictly greater:
    // 90 gives scale 0.85, 91 gives 0.72.
    bool bigAndSmall[2] = {false, false}, boundary = false;
    for (int n = 1; n <= BagPacking::kItemCount; ++n) {
        Sprite* t = bag->thumb(n);
        Sprite* c = bag->copy(n);
        // Thumbs hop in place: x stays, y is at most 30 above the place.
        EXPECT_FLOAT_EQ(t->position().x, kRoom[n - 1].x) << n;
        EXPECT_GE(t->position().y, kRoom[n - 1].y - 0.01f) << n;
        EXPECT_LE(t->position().y, kRoom[n - 1].y + 30.01f) << n;
        EXPECT_TRUE(t->visible() && t->is_busy()) << n;
        EXPECT_EQ(c->z(), 5);
        EXPECT_EQ(c->tag(), n);
        EXPECT_EQ(c->position(), ParkPos);
        EXPECT_FLOAT_EQ(c->scale(), 1);

        Sprite* s = bag->shadow(n);
        items.insert(itemOf(s));
        EXPECT_EQ(s->color(), kBlack);
        EXPECT_EQ(s->opacity(), 190);
        // The size comes from the copy of the item this silhouette shows, not from copy n, because
        // silhouette n shows whichever item the shuffle put there.
        const Size size = bag->copy(itemOf(s))->content_size();
        const bool big = size.w > 90 || size.h > 90;
        bigAndSmall[big] = true;
        boundary |= std::max(size.w, size.h) == 90;
        EXPECT_FLOAT_EQ(s->scale(), big ? 0.72f : 0.85f) << "silhouette " << n;
        EXPECT_EQ(s->visible(), n <= 2) << "silhouette " << n;
    }
    // Fifteen different whole numbers with lowest 1 and highest 15 can only be 1..15, so no item
    // is repeated or left out.
    EXPECT_EQ(items.size(), 15u);
    EXPECT_EQ(*items.begin(), 1);
    EXPECT_EQ(*items.rbegin(), 15);
    // The placeholder art covers both scales and the 90 boundary.
    EXPECT_TRUE(bigAndSmall[0] && bigAndSmall[1] && boundary);

    EXPECT_EQ(openOn(bag->Bag1), 1);
    EXPECT_EQ(openOn(bag->Bag2), 2);
    // ShadowIndex is the number of the last silhouette opened. It starts at 2, one for each bag,
    // and grows by one with each further opening up to 15.
    EXPECT_EQ(bag->ShadowIndex, 2);
    EXPECT_EQ(bag->DragNo, 0);
    EXPECT_EQ(bag->Bag1Count + bag->Bag2Count, 0);
}

TEST_F(BagTest, ThumbsHopEachToItsOwnRhythm) {
    // Item 1: the shortest waits (0.1 s and 0.4 s); item 2: the longest (0.4 s and 1 s).
    h.random().push_for("hop", {0, 0, 4294967295u, 4294967295u});
    // The four draws are queued before the level opens, so the first two thumbs take them, two
    // each. The lowest draw gives the shortest wait and the highest the longest.
    open();
    std::vector<double> starts[2];
    // A hop already under way when the watch begins is not counted.
    bool up[2] = {thumbAt(1).y > kRoom[0].y + 0.01f, thumbAt(2).y > kRoom[1].y + 0.01f};
    float peak[2] = {0, 0}, minScale[2] = {1, 1};
    for (int i = 0; i < 60 * 6; ++i) {
        h.step();
        for (int n = 1; n <= 2; ++n) {
            const float dy = thumbAt(n).y - kRoom[n - 1].y;
            const bool nowUp = dy > 0.01f;
            // A hop is counted on the step where the thumb leaves its place, not on each step in
            // the air. `up` falls back to false on landing, which arms the count for the next hop.
            if (nowUp && !up[n - 1]) starts[n - 1].push_back(h.time());
            up[n - 1] = nowUp;
            peak[n - 1] = std::max(peak[n - 1], dy);
            minScale[n - 1] = std::min(minScale[n - 1], bag->thumb(n)->scale());
        }
    }
    // One round is the first wait, a 0.3 s hop and the second wait: 0.8 s for item 1 and 1.7 s for
    // item 2. Starts are seen only at whole steps, so the intervals may be off by one step.
    const double period[2] = {0.1 + 0.3 + 0.4, 0.4 + 0.3 + 1.0};
    for (int n = 0; n < 2; ++n) {
        ASSERT_GE(starts[n].size(), 3u) << "item " << n + 1;
        for (std::size_t i = 1; i < starts[n].size(); ++i)
            EXPECT_NEAR(starts[n][i] - starts[n][i - 1], period[n], h.dt() + 1e-9) << "item " << n + 1;
        // The highest point may fall between two steps, so the sampled peak and the smallest
        // scale, about 0.8, are checked within a margin.
        EXPECT_NEAR(peak[n], 30, 0.5) << "item " << n + 1;
        EXPECT_GT(minScale[n], 0.79f);
        EXPECT_LT(minScale[n], 0.82f);
    }
}

TEST_F(BagTest, HintHandLoopsFromTheFirstItemToBagOneUntilAnItemIsTouched) {
    // Item 9 comes first because it lies at the far right of the room, which gives the hand a long
    // path to bag 1 and a clear direction to check.
    scriptOrder(h, {9, 4, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15});
    open();
    Sprite* first = bag->shadow(1);
    ASSERT_EQ(itemOf(first), 9);
    const Vec2 from = kRoom[8] + Vec2{10, -25};
    const Vec2 to = first->position() + Vec2{20, -30};
    // The travel time is reckoned to the silhouette's centre, not to the hand's end point `to`.
    // From (969.5, 190) to (70, 516) is about 957, so d is about 1.44 s and one round about 1.64
    // s.
    const double d =
        std::fabs(std::hypot(double(first->position().x) - from.x, double(first->position().y) - from.y) * 0.15 / 100);
    const float perTick = float(std::hypot(double(to.x) - from.x, double(to.y) - from.y) / d * h.dt());

    // Two rounds of the loop: on the segment from -> to, jumping back to `from` once per 0.2 + d seconds.
    std::vector<double> restarts;
    float closest = 1e9f;
    Vec2 last = bag->Hand->position();
    // Two and a half rounds hold at least two returns to `from`, wherever in its round the hand is
    // when the watch begins.
    for (int i = 0; i < int((0.2 + d) * 2.5 / h.dt()); ++i) {
        h.step();
        const Vec2 p = bag->Hand->position();
        EXPECT_TRUE(bag->Hand->visible());
        // The cross product divided by the segment's length is the hand's distance from the line
        // between the two ends, so this catches a curved or shifted path at any speed.
        const float off =
            std::fabs((to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x)) / distance(from, to);
        EXPECT_LT(off, 0.05f) << "off the path at " << h.time();
        closest = std::min(closest, distance(p, to));
        // Being at `from` is not enough, since the hand may stay there for several steps. It must
        // also have been more than half a step's travel away just before, so each return counts
        // once.
        if (distance(p, from) < 0.01f && distance(last, from) > perTick / 2) restarts.push_back(h.time());
        last = p;
    }
    EXPECT_LT(closest, 0.01f);
    ASSERT_GE(restarts.size(), 2u);
    EXPECT_NEAR(restarts[1] - restarts[0], 0.2 + d, h.dt() + 1e-9);

    // A touch beside every item leaves it going.
    h.tap({600, 600});
    EXPECT_TRUE(bag->Hand->visible());
    EXPECT_TRUE(bag->Hand->is_busy());

    // Touching any item stops it for good, even when that item then goes back.
    const int f = h.touch_down(thumbAt(4));
    h.step();
    EXPECT_FALSE(bag->Hand->visible());
    EXPECT_FALSE(bag->Hand->is_busy());
    h.touch_up(f);
    // Longer than a full round of about 1.64 s, so a loop that was only hidden or paused would
    // have shown itself again.
    h.advance(3);
    EXPECT_FALSE(bag->Hand->visible());
    EXPECT_FALSE(bag->Hand->is_busy());
}

TEST_F(BagTest, RightDropPacksTheItemAndOpensTheNextSilhouetteOnTheSameBag) {
    open();
    // The bags must go in this order for the final check: bag 1 is packed first and gets
    // silhouette 3, then bag 2 gets silhouette 4.
    for (int bagNo : {1, 2}) {
        SCOPED_TRACE(bagNo);
        Sprite* b = bagNo == 1 ? bag->Bag1 : bag->Bag2;
        const int k = openOn(b);
        Sprite* s = bag->shadow(k);
        const int item = itemOf(s);
        const int opened = bag->ShadowIndex;
        // Effect counts add up over both passes, so each pass compares with the count at its own
        // start.
        const int puts = h.effect_count("Put_Part.mp3"), taps = h.effect_count("tap.mp3");

        const int f = hold(item, s->position());
        EXPECT_EQ(bag->DragNo, item);
        EXPECT_FALSE(bag->thumb(item)->visible());
        EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
        h.touch_up(f);
        h.step();
        EXPECT_EQ(h.effect_count("Put_Part.mp3"), puts + 1);
        EXPECT_EQ(h.effect_count("nagative_2.mp3"), 0);
        EXPECT_FALSE(s->visible());
        EXPECT_EQ(bag->copy(item)->position(), s->position());
        EXPECT_LT(bag->copy(item)->scale(), 1);
        EXPECT_EQ(bag->DragNo, 0);
        EXPECT_EQ(bag->ShadowIndex, opened);  // the next one waits for the shrink

        h.advance(0.1);
        EXPECT_FLOAT_EQ(bag->copy(item)->scale(), 0);
        EXPECT_EQ(bag->ShadowIndex, opened + 1);
        EXPECT_EQ(openOn(b), opened + 1);
        EXPECT_EQ(bagNo == 1 ? bag->Bag1Count : bag->Bag2Count, 1);
        // Two more seconds would be enough for a flight home, so a packed item that wrongly
        // returned to the room would be seen here.
        h.advance(2);
        EXPECT_FALSE(bag->thumb(item)->visible());
        EXPECT_FLOAT_EQ(bag->copy(item)->scale(), 0);
    }
    EXPECT_EQ(openOn(bag->Bag1), 3);
    EXPECT_EQ(openOn(bag->Bag2), 4);
}

TEST_F(BagTest, TheSilhouetteDecidesTheBagNotWhereTheFingerLifts) {
    // A tall item first, so that its copy still touches the silhouette while the finger is over bag 2.
    scriptOrder(h, {14, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15});
    open();
    Sprite* s = bag->shadow(1);
    // With the copy centred on the finger, its top edge reaches 2 above the silhouette's bottom
    // edge. The two only just overlap while the finger itself is already over bag 2, as the next
    // two checks confirm.
    const Vec2 lift{s->position().x, s->bounds().min_y() - bag->copy(14)->content_size().h / 2 + 2};
    ASSERT_TRUE(bag->Bag2->bounds().contains(lift));
    ASSERT_FALSE(bag->Bag1->bounds().contains(lift));
    // Silhouette 1 lies at y 516, 20 from bag 1, and silhouette 2 at y 380, 156 from it. The
    // touched silhouette therefore belongs clearly to bag 1, even with the finger over the other
    // bag.
    EXPECT_FLOAT_EQ(distance(s->position(), bag->Bag1->position()), 20);
    EXPECT_FLOAT_EQ(distance(bag->shadow(2)->position(), bag->Bag1->position()), 156);

    h.drag(thumbAt(14), lift, 0.1);
    h.advance(0.15);
    EXPECT_EQ(bag->Bag1Count, 1);
    EXPECT_EQ(bag->Bag2Count, 0);
    EXPECT_EQ(openOn(bag->Bag1), 3);
    EXPECT_EQ(openOn(bag->Bag2), 2);
}

// One drop that must not pack anything: which item is dragged, where it is let go, and whether the
// negative sound is due.
struct WrongDrop {
    const char* name;
    int itemOfSilhouette;  // the dragged item is the one silhouette k asks for
    int target;            // 1 or 2: onto that bag's open silhouette; 3: onto Bag1 itself; 0: beside the bags;
                           // -1: released where it was picked
    bool negative;
};

class WrongDropTest : public BagTest, public ::testing::WithParamInterface<WrongDrop> {};

TEST_P(WrongDropTest, ItemFliesBackAndItsThumbReappearsWhenItLands) {
    const WrongDrop& c = GetParam();
    // Silhouette k asks for item k; item 1 lies well away from the bags.
    scriptOrder(h, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    open();
    const int item = itemOf(bag->shadow(c.itemOfSilhouette));
    Vec2 to = thumbAt(item);
    if (c.target == 1 || c.target == 2) to = bag->shadow(c.target)->position();
    if (c.target == 3) to = bag->Bag1->position();
    if (c.target == 0) to = {600, 600};

    const int f = hold(item, to);
    Sprite* copy = bag->copy(item);
    Sprite* thumb = bag->thumb(item);
    if (c.target == 0) {
        // Guards the silent case: the whole copy, not just the finger, must be clear of both bags
        // at the release point.
        ASSERT_FALSE(copy->bounds().intersects(bag->Bag1->bounds()));
        ASSERT_FALSE(copy->bounds().intersects(bag->Bag2->bounds()));
    }
    const Vec2 released = copy->position(), home = thumb->position();
    // The flight home runs at 1200 units a second, so a drop 600 away takes 0.5 s.
    const double t = std::fabs(std::hypot(double(home.x) - released.x, double(home.y) - released.y) * 0.1 / 120);
    // The small amount taken off keeps rounding noise from adding a step: at 60 steps a second,
    // 0.5 s gives 30 and not 31. A release at home has no distance to cover but still needs one
    // step to land.
    const int ticks = std::max(1, int(std::ceil((t - 1e-6) / h.dt())));

    h.touch_up(f);
    h.step();
    EXPECT_EQ(h.effect_count("nagative_2.mp3"), c.negative ? 1 : 0);
    EXPECT_EQ(h.effect_count("Put_Part.mp3"), 0);
    EXPECT_EQ(bag->DragNo, 0);
    if (ticks > 1) {
        // The step after the lift was the flight's first, so ticks - 2 more leave exactly one to
        // go. For a 30-step flight that is 1 + 28 = 29 steps, with the thumb still hidden.
        h.step(ticks - 2);
        EXPECT_FALSE(thumb->visible());
        EXPECT_NE(copy->position(), ParkPos);
        // One tick from landing.
        EXPECT_LT(distance(copy->position(), home), distance(released, home) * float(h.dt() / t) * 1.01f + 0.01f);
        h.step();
    }
    EXPECT_TRUE(thumb->visible());
    EXPECT_EQ(copy->position(), ParkPos);

    // Nothing was packed or opened.
    EXPECT_EQ(bag->ShadowIndex, 2);
    EXPECT_EQ(bag->Bag1Count + bag->Bag2Count, 0);
    EXPECT_EQ(openOn(bag->Bag1), 1);
    EXPECT_EQ(openOn(bag->Bag2), 2);

    // And it can be packed afterwards (silhouette 1 is on bag 1, silhouette 2 on bag 2).
    const int k = c.itemOfSilhouette;
    // Silhouette 3 is not open yet, so the item it asks for cannot be packed at this point.
    if (k <= 2) {
        h.advance(0.5);
        ASSERT_TRUE(pack(k));
        EXPECT_FALSE(bag->shadow(k)->visible());
        EXPECT_EQ(bag->ShadowIndex, 3);
    }
}

// The first three rows end on a bag with an item it is not asking for, and ding. The last two
// touch no bag and go home in silence.
INSTANTIATE_TEST_SUITE_P(Bag, WrongDropTest,
                         ::testing::Values(WrongDrop{"bag2ItemOntoBag1", 2, 1, true},
                                           WrongDrop{"bag1ItemOntoBag2", 1, 2, true},
                                           WrongDrop{"itemNotYetAskedForOntoBag1", 3, 3, true},
                                           WrongDrop{"askedForItemBesideTheBags", 1, 0, false},
                                           WrongDrop{"releasedWhereItWasPicked", 1, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BagTest, ShuffleShowsEveryItemOnceWhateverTheNumberOfShuffles) {
    h.to_level_map();
    for (int shuffles : {1, 2, 7, 15}) {
        SCOPED_TRACE(shuffles);
        // Draws of 14 ask for one more shuffle, 0 for none; 15 shuffles stop by themselves.
        std::vector<uint32_t> again(std::size_t(shuffles - 1), 14u);
        if (shuffles < 15) again.push_back(0);
        h.random().push_for("shuffle_count", again);
        h.random().seed(uint64_t(shuffles));
        // Earlier rounds have left their draws in the log, so each round counts only from here.
        const std::size_t from = h.random().draws().size();
        h.open_level(4);
        bag = h.screen<BagPacking>();
        ASSERT_NE(bag, nullptr);
        // The choice to go on is drawn once after each shuffle and each shuffle takes 14 swaps, so
        // 7 shuffles make 7 and 98 draws. In the 15th round the last draw is not scripted, and its
        // value must not matter.
        EXPECT_EQ(drawsFor(h, "shuffle_count", from), shuffles);
        EXPECT_EQ(drawsFor(h, "shuffle", from), 14 * shuffles);
        std::set<int> seen;
        for (int k = 1; k <= BagPacking::kItemCount; ++k) seen.insert(itemOf(bag->shadow(k)));
        EXPECT_EQ(seen.size(), 15u);
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), 15);
        h.back();
        h.step(2);
    }
}

TEST_F(BagTest, ShufflesFollowOneAnother) {
    // First shuffle: swap the first and the last; second: swap the second and the last.
    std::vector<uint32_t> swaps(28, 0u);
    swaps[0] = 14;
    // Index 15 is the second swap of the second shuffle, which joins place 1 with place 1 + 13 =
    // 14. The first shuffle leaves 15, 2, 3, ..., 14, 1 and this turns it into 15, 1, 3, ..., 14,
    // 2. Starting again from 1..15 would put item 1 first instead.
    swaps[14 + 1] = 13;
    h.random().push_for("shuffle", swaps);
    h.random().push_for("shuffle_count", {1, 0});
    open();
    EXPECT_EQ(itemOf(bag->shadow(1)), 15);
    EXPECT_EQ(itemOf(bag->shadow(2)), 1);
    EXPECT_EQ(itemOf(bag->shadow(3)), 3);
    EXPECT_EQ(itemOf(bag->shadow(15)), 2);
}

struct Order {
    const char* name;
    std::vector<int> bags;  // the bag of each pack, in turn
    int completingPack;     // 1-based
    bool leftOpenOnBag1;    // one item left unpacked on bag 1 at the end
};

class CompletionTest : public BagTest, public ::testing::WithParamInterface<Order> {};

TEST_P(CompletionTest, LevelCompletesOnceWithTwoBurstsAndTheSettingsPanel) {
    const Order& c = GetParam();
    open();
    const Vec2 win = WinSize();
    for (std::size_t i = 0; i < c.bags.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(pack(c.bags[i]));
        // Stays true for the packs after the completing one, so the sound, the bursts and the open
        // panel must each appear once and not be repeated.
        const bool done = int(i + 1) >= c.completingPack;
        EXPECT_EQ(h.effect_count("done.mp3"), done ? 1 : 0);
        EXPECT_EQ(bursts().size(), done ? 2u : 0u);
        EXPECT_EQ(bag->Panel->Panel_Open, done ? 1 : 0);
        if (c.bags[i] == 1 && bag->Bag1Count == 8) {
            EXPECT_EQ(openOn(bag->Bag1), 0) << "a bag takes eight items at most";
        }
    }
    EXPECT_EQ(bag->ShadowIndex, 15);
    EXPECT_EQ(openOn(bag->Bag1) != 0, c.leftOpenOnBag1);
    EXPECT_EQ(openOn(bag->Bag2), 0);
    EXPECT_EQ(bag->Bag1Count + bag->Bag2Count, c.leftOpenOnBag1 ? 14 : 15);

    const auto b = bursts();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->position(), (Vec2{win.x / 2 - 100, win.y / 2}));
    EXPECT_EQ(b[1]->position(), (Vec2{win.x / 2 + 100, win.y / 2}));
    for (ParticleSystem* p : b) {
        EXPECT_EQ(p->z(), 30);
        EXPECT_FLOAT_EQ(p->scale(), 1);
    }

    // The last item left on bag 1 is its eighth: packing it opens and completes nothing more.
    if (c.leftOpenOnBag1) {
        ASSERT_TRUE(pack(1));
        EXPECT_EQ(bag->Bag1Count, 8);
        EXPECT_EQ(openOn(bag->Bag1), 0);
    }
    // The panel was opened once: its level button runs one pulse, and the level stays playable.
    h.advance(1.5);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_EQ(bursts().size(), 2u);
    EXPECT_EQ(bag->Panel->button(Setting_panel::kLevel)->running_actions(), 1);
    EXPECT_NE(h.screen<BagPacking>(), nullptr);
}

// Bag 1 goes first, so an odd n gives it one pack more: 13 packs are 7 on bag 1 and 6 on bag 2.
std::vector<int> alternating(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i % 2 == 0 ? 1 : 2);
    return v;
}

std::vector<int> then(std::vector<int> v, std::initializer_list<int> more) {
    v.insert(v.end(), more);
    return v;
}

// Thirteen alternating packs open silhouettes 3 to 15, the last on bag 1. A pack on bag 2 then
// finds nothing to open and completes the level at pack 14, with one item left. If bag 1 takes its
// eighth first, that pack completes nothing and bag 2 finishes at pack 15.
INSTANTIATE_TEST_SUITE_P(
    Bag, CompletionTest,
    ::testing::Values(Order{"bag1EightTimesThenBag2", then({1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2}), 15, false},
                      Order{"alternatingBag2Last", then(alternating(13), {2}), 14, true},
                      Order{"alternatingWithBag1sEighth", then(alternating(13), {1, 2}), 15, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Points at which the Back key may come, chosen so that a finger, a flight, a shrink or the end
// effects are still active.
enum class Moment { afterSetUp, holdingAnItem, duringAFlightBack, duringAPack, afterCompletion };

class BackTest : public BagTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(BackTest, BackReturnsToTheMapAtOnceWithEveryEffectStopped) {
    open();
    const int item = itemOf(bag->shadow(1));
    switch (GetParam()) {
        case Moment::afterSetUp:
            break;
        case Moment::holdingAnItem:
            hold(item, {600, 600});
            break;
        case Moment::duringAFlightBack:
            // The drag returns just after the lift, far from both bags, and no time is added, so
            // Back arrives while the item is still flying home.
            h.drag(thumbAt(item), {900, 700}, 0.1);
            break;
        case Moment::duringAPack:
            // Unlike pack(), this adds no wait, so the 0.1 s shrink is still running when Back
            // comes.
            h.drag(thumbAt(item), bag->shadow(1)->position(), 0.1);
            break;
        case Moment::afterCompletion:
            for (int bagNo : then({1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2})) {
                ASSERT_TRUE(pack(bagNo));
            }
            ASSERT_EQ(h.effect_count("done.mp3"), 1);
            break;
    }
    // An effect is started here and its id handed over, so the check has a known sound to find
    // stopped whatever the moment was.
    ExpectBackLeavesForTheMap(h, 1, audio().play_effect("Put_Part.mp3", true));
}

INSTANTIATE_TEST_SUITE_P(Bag, BackTest,
                         ::testing::Values(Moment::afterSetUp, Moment::holdingAnItem, Moment::duringAFlightBack,
                                           Moment::duringAPack, Moment::afterCompletion));

TEST_F(BagTest, ADragCutOffByTheSystemSendsTheItemHome) {
    open();
    const int item = itemOf(bag->shadow(1));
    hold(item, {600, 600});
    // No lift is ever sent: leaving the foreground has to end the drag by itself.
    h.background();
    h.foreground();
    // From (600, 600) even the farthest thumb, item 7's, is about 740 away, a flight of some 0.62
    // s, so one second covers any item.
    h.advance(1);
    EXPECT_EQ(bag->DragNo, 0);
    EXPECT_TRUE(bag->thumb(item)->visible());
    EXPECT_EQ(bag->copy(item)->position(), ParkPos);
    EXPECT_EQ(h.effect_count("nagative_2.mp3"), 0);
    // Another item picked next does not strand the first one, which can still be packed.
    const int other = itemOf(bag->shadow(2));
    h.drag(thumbAt(other), {600, 600}, 0.1);
    h.advance(1);
    ASSERT_TRUE(pack(1));
    EXPECT_EQ(bag->Bag1Count, 1);
    EXPECT_TRUE(bag->thumb(other)->visible());
}

TEST_F(BagTest, ALostLiftSendsTheHeldItemHomeAndTheNextPickWorks) {
    open();
    const int item = itemOf(bag->shadow(1));
    const int f = hold(item, {600, 600});
    ASSERT_EQ(bag->DragNo, item);
    // The host never reported the lift: the same finger comes down on another thumb.
    const int other = itemOf(bag->shadow(2));
    // Goes straight to the input so that finger id f can be pressed again while the game still
    // counts it as down.
    director().input().touch_down(f, thumbAt(other));
    h.step();
    // The new pick takes over at once, while the first item is still on its way home. That
    // flight's end must neither clear DragNo nor disturb the item now held.
    EXPECT_EQ(bag->DragNo, other);
    h.advance(1);
    EXPECT_TRUE(bag->thumb(item)->visible()) << "the cancelled item went home";
    EXPECT_EQ(bag->copy(item)->position(), ParkPos);
    EXPECT_EQ(h.effect_count("nagative_2.mp3"), 0);
    // The new touch carries its item to its silhouette as usual.
    h.touch_move(f, bag->shadow(2)->position());
    h.step();
    h.touch_up(f);
    h.advance(0.5);
    EXPECT_EQ(bag->DragNo, 0);
    EXPECT_EQ(bag->Bag1Count + bag->Bag2Count, 1);
    EXPECT_TRUE(bag->thumb(item)->visible());
}

}  // namespace
