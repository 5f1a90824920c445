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

// A finger's strokes: `moves` alternating between p and p + (1, 0), still down.
inline void rub(GameHarness& h, int f, Vec2 p, int moves) {
    for (int i = 0; i < moves; ++i) {
        h.touch_move(f, i % 2 ? p + Vec2{1, 0} : p);
        h.step();
    }
}

// Where a finger touches a table node.
inline Vec2 onTable(stage::Node* n) { return mid(n); }
// A touch on the shower head's part inside the window.
inline Vec2 onShower(Bath* b) { return {b->ShowerHead->position().x, 760}; }
constexpr Vec2 kOverBoy{660, 700}, kOverGirl{260, 700};

// The shampoo over each of one baby's bubbles in turn.
inline void shampoo(GameHarness& h, Bath* b, Bath::Side& s) {
    const int f = press(h, onTable(b->ShampooThumb));
    for (stage::Sprite* bubble : s.Shampoo) {
        h.touch_move(f, bubble->position() + Vec2{50, -30});
        h.step();
    }
    lift(h, f);
    h.advance(1.2);
}

inline void soap(GameHarness& h, Bath* b, Bath::Side& s) {
    const int f = press(h, onTable(b->SoapThumb));
    for (stage::Sprite* bubble : s.Soap) {
        h.touch_move(f, bubble->position());
        h.step();
    }
    lift(h, f);
    h.advance(1.2);
}

inline void shower(GameHarness& h, Bath* b, Vec2 over, int moves = 231) {
    const int f = press(h, onShower(b));
    rub(h, f, over, moves);
    lift(h, f);
    h.advance(0.5);
}

// The towel swept over one baby's drops until its count is done or `most` moves are spent.
inline void towel(GameHarness& h, Bath* b, Bath::Side& s, int most = 400) {
    const int f = press(h, onTable(b->TowelThumb));
    for (int i = 0; i < most && s.Drops[0]->opacity() != 0; ++i) {
        h.touch_move(f, s.Drops[std::size_t(i % Bath::kDropCount)]->position() + Vec2{0, -10});
        h.step();
    }
    lift(h, f);
    h.advance(1.5);
}

// Every washing task for both babies.
inline void washAll(GameHarness& h, Bath* b) {
    for (Bath::Side* s : {&b->Boy, &b->Girl}) {
        shampoo(h, b, *s);
        soap(h, b, *s);
        shower(h, b, s == &b->Boy ? kOverBoy : kOverGirl);
        towel(h, b, *s);
    }
}

// The next arrow: page 2 with its first wish.
inline void toPage2(GameHarness& h, Bath* b) {
    h.tap(onTable(b->NextArrow));
    h.advance(0.7);
}

// The wished toy dragged to the wisher's first free ring (plus `off`); waits `after` seconds for the next wish.
inline void giveToy(GameHarness& h, Bath* b, Vec2 off = {0, 0}, double after = 1.0) {
    int wished = 0;
    for (int k = 0; k < Bath::kToyCount; ++k)
        if (b->ToyThumbs[std::size_t(k)]->opacity() == 254) wished = k;
    Bath::Side& s = b->WishChar == 2 ? b->Boy : b->Girl;
    Vec2 ring{};
    for (stage::ParticleSystem* r : s.Rings)
        if (r->tag() != 1) {
            ring = r->position();
            break;
        }
    const int f = press(h, onTable(b->ToyThumbs[std::size_t(wished)]), {ring + off});
    lift(h, f);
    h.advance(after);
}

}  // namespace bath
