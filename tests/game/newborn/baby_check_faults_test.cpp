// Level 6, faults a child meets: the stethoscope used again at once on the other baby, and a page turned while the
// syrup pours.
#include <gtest/gtest.h>

#include <string>

#include "game_harness.h"
#include "newborn/Baby_Check.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

constexpr Vec2 kBoyHeart{639, 396}, kGirlHeart{302, 396.5f};
// The stethoscope's probe stands 100 above the finger.
constexpr Vec2 kProbe{0, 100};

class BabyCheckFaults : public ::testing::Test {
protected:
    void open() {
        h.open_level(6);
        c = h.screen<Baby_Check>();
        ASSERT_NE(c, nullptr);
        h.advance(0.5);
    }
    static Vec2 at(Node* n) { return n->parent()->to_world(n->position()); }

    GameHarness h;
    Baby_Check* c = nullptr;
};

// ---- the stethoscope ----------------------------------------------------------------------------------------

struct Recheck {
    bool boyFirst;
    int ticks;  // held on the thumb before bringing it to the other ring
};
void PrintTo(const Recheck& r, std::ostream* os) { *os << (r.boyFirst ? "boy" : "girl") << " first, +" << r.ticks; }

class StethoscopeAgain : public BabyCheckFaults, public ::testing::WithParamInterface<Recheck> {
protected:
    // The stethoscope picked and brought to one baby's ring; returns the clock of the check.
    double check(bool boy, int ticks = 0) {
        const int f = h.touch_down(at(c->StethoscopeThumb));
        h.step();
        EXPECT_EQ(c->ToolNo, 2);
        h.step(ticks);
        h.touch_move(f, (boy ? kBoyHeart : kGirlHeart) - kProbe);
        h.step();
        EXPECT_EQ(c->ToolNo, 0) << "the check started";
        const double t = h.time();
        h.touch_up(f);
        h.step();
        return t;
    }
};

TEST_P(StethoscopeAgain, TheRigShowsAtItsPlaceWhileTheSecondCheckRuns) {
    const Recheck& r = GetParam();
    open();
    const double first = check(r.boyFirst);
    // As soon as its thumb is back.
    while (c->StethoscopeThumb->is_busy() || !c->StethoscopeThumb->visible()) h.step();
    const bool boy = !r.boyFirst;
    const double second = check(boy, r.ticks);
    EXPECT_GT(second - first, 3.2);
    EXPECT_LT(second - first, 3.3) << "while the first check's rig leaves";

    const Vec2 place = boy ? Vec2{954, 500} : Vec2{70, 500};
    // From the check until the rig's own leave 3 s later (the lift's tick included).
    for (double t = h.time() - h.dt(); t < second + 3 - 1e-9; t = h.time()) {
        ASSERT_TRUE(c->Stethoscope->visible()) << t - second << " s into the second check";
        ASSERT_EQ(c->Stethoscope->position(), place) << t - second << " s into the second check";
        EXPECT_FLOAT_EQ(c->Stethoscope->scale_x(), boy ? 0.97f : -0.97f);
        h.step();
    }
    h.advance(0.35);
    EXPECT_FALSE(c->Stethoscope->visible()) << "it leaves after its own check";
}

INSTANTIATE_TEST_SUITE_P(Quick, StethoscopeAgain,
                         ::testing::Values(Recheck{true, 0}, Recheck{true, 2}, Recheck{false, 0}, Recheck{false, 1},
                                           Recheck{false, 3}));

}  // namespace
