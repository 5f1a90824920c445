#pragma once
// Level 10, the bath, opened from the map and played by touches.
#include <gtest/gtest.h>

#include <vector>

#include "care/Bath_viwe.h"
#include "game_harness.h"
#include "particle/particle_system.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

namespace bath {

using Bath = Bath_viwe;
using stage::Vec2;

constexpr Vec2 kGermPoints[5] = {{405.5f, 397.5f}, {493, 509.5f}, {540, 302}, {432, 335}, {459, 187.5f}};
constexpr Vec2 kMagnifierHome{953, 233.5f};
// Where the finger goes so that the probe (drawn 150 above and 25 left of it) covers a point.
inline Vec2 probeOver(Vec2 p) { return p + Vec2{25, -150}; }

// The world point at the middle of a node's box.
inline Vec2 mid(stage::Node* n) { return n->parent()->to_world(n->bounds().center()); }

// Level 10 opened from the map; `shuffle` holds the germ points' swap draws (four per pass, one pass).
inline Bath* open(GameHarness& h, std::vector<uint32_t> shuffle = {0, 0, 0, 0}) {
    h.random().push_for("shuffle", shuffle);
    h.random().push_for("shuffle_count", {0});
    h.open_level(10);
    Bath* b = h.screen<Bath>();
    EXPECT_NE(b, nullptr);
    return b;
}

// A finger down at `from`, one move to each point (a tick each), still down.
inline int press(GameHarness& h, Vec2 from, std::initializer_list<Vec2> moves = {}) {
    const int f = h.touch_down(from);
    h.step();
    for (Vec2 p : moves) {
        h.touch_move(f, p);
        h.step();
    }
    return f;
}

inline void lift(GameHarness& h, int f) {
    h.touch_up(f);
    h.step();
}

// The magnifier picked and moved in one step over spot `at` and lifted.
inline void probeSpot(GameHarness& h, Bath* b, Vec2 at) { lift(h, press(h, mid(b->Magnifier), {probeOver(at)})); }

// Taps the three germs of an open popup where they stand.
inline void tapAllGerms(GameHarness& h, Bath* b) {
    for (stage::SkeletonNode* g : b->Germs) h.tap(b->GermPopup->to_world(g->position()));
}

// One baby found (through spot `at`) and its germs cleared; the popup has closed again.
inline void huntOne(GameHarness& h, Bath* b, Vec2 at) {
    probeSpot(h, b, at);
    h.advance(2.1);  // the popup opens at 1.8 s and is open 0.2 s later
    EXPECT_EQ(b->Dim->opacity(), 180);
    tapAllGerms(h, b);
    EXPECT_EQ(b->Germ_count, 3);
    h.advance(2.7);
    EXPECT_EQ(b->Dim->opacity(), 0);
}

// The whole germ hunt, boy then girl; the washing tools have slid in.
inline void hunt(GameHarness& h, Bath* b) {
    huntOne(h, b, {807, 498});
    huntOne(h, b, {463.5f, 491});
    h.advance(0.5);
}

}  // namespace bath
