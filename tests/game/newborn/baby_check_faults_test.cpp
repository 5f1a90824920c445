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

// ---- the syrup bottle and the pages ---------------------------------------------------------------------------

struct PourThenTurn {
    double turnAfter;  // seconds from the pour to the tap on the back arrow
    double backAfter;  // seconds from that tap to the tap on the next arrow; 0: as soon as the page takes it
};
void PrintTo(const PourThenTurn& p, std::ostream* os) { *os << "turn " << p.turnAfter << " back " << p.backAfter; }

class PageTurnedDuringAPour : public BabyCheckFaults, public ::testing::WithParamInterface<PourThenTurn> {};

TEST_P(PageTurnedDuringAPour, TheBottleComesToRestAtItsPlace) {
    const PourThenTurn& p = GetParam();
    open();
    h.tap(at(c->NextArrow));
    h.advance(0.6);
    ASSERT_EQ(c->SyrupBottle->position(), (Vec2{515, 105}));
    h.tap(at(c->SyrupBottle));
    ASSERT_EQ(c->SyrupBottle->opacity(), 254) << "it pours";
    h.advance(p.turnAfter);
    h.tap(at(c->PrevArrow));
    ASSERT_EQ(c->PageNo, 1);
    h.advance(p.backAfter);
    for (int i = 0; i < 60 && c->PageNo != 2; ++i) h.tap(at(c->NextArrow));
    ASSERT_EQ(c->PageNo, 2);
    const double back = h.time();
    // Once its pour and the page's slide (0.15 s after the turn) are over, and still 3 s after the turn back.
    h.advance(0.2);
    while (c->SyrupBottle->is_busy() && h.time() < back + 3) h.step();
    EXPECT_FALSE(c->SyrupBottle->is_busy());
    for (const char* when : {"at rest", "3 s after the turn back"}) {
        EXPECT_NEAR(c->SyrupBottle->position().x, 515, 0.01) << when;
        EXPECT_NEAR(c->SyrupBottle->position().y, 105, 0.01) << when;
        EXPECT_FLOAT_EQ(c->SyrupBottle->rotation(), 0) << when;
        EXPECT_NEAR(c->MedicineBox->position().x, 240, 0.01) << when;
        EXPECT_NEAR(c->Spoon->position().x, 765, 0.01) << when;
        while (h.time() < back + 3 - 1e-9) h.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, PageTurnedDuringAPour,
                         ::testing::Values(PourThenTurn{0, 0.3}, PourThenTurn{0.05, 0.3}, PourThenTurn{0.1, 0.45},
                                           PourThenTurn{0.2, 0.3}, PourThenTurn{0.3, 0.6}, PourThenTurn{0, 0},
                                           PourThenTurn{0.15, 0}, PourThenTurn{1.2, 0.3}));

// The same slides without a pour: a page turned and turned straight back, the first slide still running, puts
// every thumb of both pages at its place.
TEST_F(BabyCheckFaults, APageTurnedStraightBackPutsEveryThumbAtItsPlace) {
    open();
    Sprite* page1[] = {c->TissueThumb, c->StethoscopeThumb, c->ThermometerThumb, c->IcePackThumb};
    Sprite* page2[] = {c->MedicineBox, c->SyrupBottle, c->Spoon};
    const float x1[] = {167.91f, 396.03f, 607.63f, 820}, x2[] = {240, 515, 765};
    for (int page : {2, 1}) {
        Sprite* arrow = page == 2 ? c->NextArrow : c->PrevArrow;
        Sprite* back = page == 2 ? c->PrevArrow : c->NextArrow;
        h.tap(at(arrow));
        ASSERT_EQ(c->PageNo, page);
        for (int i = 0; i < 60 && c->PageNo == page; ++i) h.tap(at(back));
        ASSERT_NE(c->PageNo, page) << "turned straight back";
        h.advance(1);
        const bool onPage1 = c->PageNo == 1;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(page1[i]->position().x, onPage1 ? x1[i] : -200, 0.01) << i;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(page2[i]->position().x, onPage1 ? 1200 : x2[i], 0.01) << i;
        // Turn to the page this round starts from.
        if (c->PageNo == 1) {
            h.tap(at(c->NextArrow));
            h.advance(1);
        }
    }
}

}  // namespace
