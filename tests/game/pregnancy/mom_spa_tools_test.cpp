// Level 1, the face spa's tools: what each stroke counts, each mother's end, the cucumbers and the steamer.
#include "mom_spa_play.h"
#include "common/Thumbs.h"

using namespace stage;
using namespace spa_test;

namespace {

// Cells of `cells` whose boxes a probe of side `side` centred at `at` meets.
int cellsUnder(const Mom_Spa::Cells& cells, Vec2 at, float side) {
    // Rect takes a corner and a size, so the centre is shifted back by half the side: a side of 30
    // centred at (100, 100) spans 85 to 115 on both axes.
    const Rect probe{at.x - side / 2, at.y - side / 2, side, side};
    int n = 0;
    for (Sprite* c : cells) n += c->bounds().intersects(probe) ? 1 : 0;
    return n;
}

// A cell keeps its counted strokes in its tag, so this sum is the number of strokes a face has
// taken since its tags were last zeroed.
int tagSum(const Mom_Spa::Cells& cells) {
    int sum = 0;
    for (Sprite* c : cells) sum += c->tag();
    return sum;
}

// Shared aiming and rubbing for the tool tests. A tool acts at its probe, which sits a fixed
// offset from the finger, so a test subtracts that offset to aim. Pointing the finger straight at
// a cell works only for a tool with a zero offset, such as the soap.
class SpaToolTest : public MomSpaTest {
protected:
    // The tool's finger point for a probe at `probe`.
    static Vec2 finger(Vec2 probe, Vec2 offset) { return probe - offset; }
    // Moves the held finger to `p` and a hair beside it, `n` times each way.
    void rub(int f, Vec2 p, int n) {
        // Makes n moves in all: even ones land on p, odd ones 0.5 to its right, so successive
        // targets within a call differ while staying on practically the same spot. With n = 1
        // there is a single move, exactly at p.
        for (int i = 0; i < n; ++i) to(f, p + Vec2{float(i % 2) * 0.5f, 0});
    }
    // A cell of mother 2 that a probe of `side` at its centre meets alone.
    Sprite* lonelyCell(float side) {
        // The count includes the cell itself, so 1 means no neighbour is touched. The result is
        // nullptr when no cell is that isolated, which callers must check before using it.
        for (Sprite* c : s->Mummy2_SoapBox)
            if (cellsUnder(s->Mummy2_SoapBox, c->position(), side) == 1) return c;
        return nullptr;
    }
    // Moves the finger over every cell (probe offset `offset`) until the tool is done on the mother; the count of
    // moves it took, or -1.
    int sweepCells(int f, const Mom_Spa::Cells& cells, Vec2 offset, const std::function<bool()>& done, int most = 3000) {
        // The list must not be empty, because moves grows only in the inner loop. The limit is
        // tested between rounds, so the last round runs to its end and may pass it.
        int moves = 0;
        for (int round = 0; moves < most; ++round)
            for (Sprite* c : cells) {
                // Odd rounds aim 0.5 to the right, so a cell is not visited at exactly the same
                // point in two rounds running.
                to(f, finger(c->position(), offset) + Vec2{float(round % 2) * 0.5f, 0});
                ++moves;
                // Checked after each move, so the sweep stops in the middle of a round and adds no
                // strokes beyond the move that finished the cover.
                if (done()) return moves;
            }
        return -1;
    }
};

// ---- counts -------------------------------------------------------------------------------------------------------

struct CoverCase {
    const char* name;
    int set;
    // Member pointers let the table be written before a scene exists; the test applies them to the
    // opened scene with s->*.
    Sprite* Mom_Spa::*thumb;
    Sprite* Mom_Spa::*cover;  // mother 2's
    Vec2 offset;              // probe from the finger
    int start;                // the cover's opacity when the tool starts
    int step;                 // per counted stroke
    int cap;                  // strokes a cell takes
    int strokes;              // counted strokes to done
};

class CoverCountTest : public SpaToolTest, public ::testing::WithParamInterface<CoverCase> {};

// Works in two phases under one held finger: first it overworks a single spot to show the cap,
// then it sweeps the face until the cover is done. The strokes of the first phase stay in the
// tags, so the final sum covers both phases.
TEST_P(CoverCountTest, EachCellTakesItsStrokesAndTheCoverItsCount) {
    const CoverCase& c = GetParam();
    open();
    slideIn(c.set);
    Sprite* cover = s->*c.cover;
    // Set before the pick, so the tool finds the cover at its starting value: empty for the soap
    // and masks, full for the shower, which washes it off.
    cover->set_opacity(uint8_t(c.start));
    // The soap is ready as soon as the level opens and is left alone; a thumb that still waits for
    // its turn has to be enabled or the hold would pick nothing.
    if ((s->*c.thumb)->opacity() != 255) EnableThumb(s->*c.thumb);
    const int f = hold((s->*c.thumb)->position());
    const float side = 30 * s->Probe->scale_x();

    // Cells under the probe count only their cap.
    Sprite* first = s->Mummy2_SoapBox[0];
    // Neighbours whose boxes reach into the probe collect strokes too, so the expected totals
    // below scale with this count and not with one cell.
    const int under = cellsUnder(s->Mummy2_SoapBox, first->position(), side);
    // Four moves more than the cap, which must leave both the tags and the cover unchanged.
    rub(f, finger(first->position(), c.offset), c.cap + 4);
    EXPECT_EQ(first->tag(), c.cap);
    EXPECT_EQ(tagSum(s->Mummy2_SoapBox), c.cap * under);
    // With 3 cells under the probe, the soap gives 0 + 2 * 5 * 3 = 30 and the shower 255 - 1 * 9 *
    // 3 = 228.
    EXPECT_EQ(cover->opacity(), c.start + c.step * c.cap * under);
    if (c.step > 0) {
        // The division is done in integers before the cast, so the bar shows whole percents: an
        // opacity of 30 gives 3000 / 255 = 11.
        EXPECT_EQ(s->ProgressBar->percent(), float(cover->opacity() * 100 / 255));
    }

    // Strokes over the whole face until the cover is done.
    const uint8_t done = c.step > 0 ? 255 : 0;
    ASSERT_GT(sweepCells(f, s->Mummy2_SoapBox, c.offset, [&] { return cover->opacity() == done; }), 0);
    // The cover is finished slightly before its arithmetic end. For the soap 125 strokes make 250,
    // and the 126th reaches 252 and is raised to 255; a mask needs 251 strokes of 1. The shower's
    // 236 strokes leave 255 - 236 = 19, which drops to 0.
    EXPECT_EQ(tagSum(s->Mummy2_SoapBox), c.strokes);
    for (Sprite* cell : s->Mummy2_SoapBox) EXPECT_LE(cell->tag(), c.cap);
    EXPECT_EQ(tagSum(s->Mummy1_SoapBox), 0) << "only the served mother's cells";
    up(f);
}

// The stroke totals depend on the face having enough cells: 251 strokes at 9 per cell need at
// least 28 of them, and the soap's 126 at 5 need at least 26. Removing cells or lowering a cap can
// make a cover impossible to finish.
INSTANTIATE_TEST_SUITE_P(
    Tools, CoverCountTest,
    ::testing::Values(CoverCase{"soap", 1, &Mom_Spa::Soap_Thumb, &Mom_Spa::Mummy2_Soap, {0, 0}, 0, 2, 5, 126},
                      CoverCase{"mask1", 2, &Mom_Spa::Mask1_Thumb, &Mom_Spa::Mummy2_Mask1, {-85, 220}, 0, 1, 9, 251},
                      CoverCase{"mask2", 3, &Mom_Spa::Brush2_Thumb, &Mom_Spa::Mummy2_Mask2, {-85, 220}, 0, 1, 9, 251},
                      // 19 becomes 0.
                      CoverCase{"shower", 1, &Mom_Spa::Shower_Thumb, &Mom_Spa::Mummy2_Soap, {-110, 90}, 255, -1, 9,
                                236}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
    const char* name;
    int set;
    Sprite* Mom_Spa::*thumb;
    int mom;
    int drop;
    Vec2 offset;  // probe (or the towel itself) from the finger
    int start;
    int passes;  // moves over the drop until it counts
};

class DropCountTest : public SpaToolTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropCountTest, ADropCountsAfterItsPasses) {
    const DropCase& c = GetParam();
    open();
    slideIn(c.set);
    auto& drops = c.mom == 1 ? s->Mummy1_Drop : s->Mummy2_Drop;
    for (Sprite* d : drops) d->set_opacity(uint8_t(c.start));
    EnableThumb(s->*c.thumb);
    const int f = hold((s->*c.thumb)->position());
    Sprite* drop = drops[c.drop];
    int& count = c.thumb == &Mom_Spa::Steamer_Thumb && c.mom == 2 ? s->DropCnt2 : s->DropCnt;
    const int before = count;
    // Each pass meets the drop at its full size: it shrinks to nothing and grows again as it pulses.
    int pass = 0;
    auto passes = [&](int n) {
        for (int i = 0; i < n; ++i, ++pass) {
            for (int wait = 0; wait < 240 && drop->scale_x() < 1; ++wait) h.step();
            to(f, finger(drop->position(), c.offset) + Vec2{float(pass % 2) * 0.5f, 0});
        }
    };
    passes(c.passes - 1);
    EXPECT_EQ(count, before) << "one pass short";
    EXPECT_NE(drop->opacity(), c.start > 0 ? 0 : 255);
    passes(1);
    EXPECT_GT(count, before);
    EXPECT_EQ(drop->opacity(), c.start > 0 ? 0 : 255);
    up(f);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, DropCountTest,
    ::testing::Values(DropCase{"shower_fills", 1, &Mom_Spa::Shower_Thumb, 2, 0, {-110, 90}, 0, 16},
                      DropCase{"towel_dries", 1, &Mom_Spa::Towel_Thumb, 2, 3, {0, 0}, 255, 108},
                      DropCase{"steamer_mother1", 5, &Mom_Spa::Steamer_Thumb, 1, 2, {0, 115}, 0, 8},
                      DropCase{"steamer_mother2", 5, &Mom_Spa::Steamer_Thumb, 2, 4, {0, 115}, 0, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpaToolTest, TheBarShowsWholePercentsAndTheCompletingStrokeHidesIt) {
    open();
    const int f = hold(s->Soap_Thumb->position());
    Sprite* lone = lonelyCell(30 * 0.85f);
    ASSERT_NE(lone, nullptr);
    // Two strokes on a lone cell add 2 each, so the cover is at 4, and 4 * 100 / 255 = 1.57 is cut
    // to 1 percent.
    rub(f, lone->position(), 2);
    EXPECT_EQ(s->Mummy2_Soap->opacity(), 4);
    EXPECT_FLOAT_EQ(s->ProgressBar->percent(), 1);
    EXPECT_TRUE(s->ProgressBar->visible());

    // A cover one stroke short, under a probe that meets several cells: the first cell completes it and the rest
    // of the list is left alone.
    s->Mummy2_Soap->set_opacity(250);
    Sprite* crowd = nullptr;
    // There is no break, so the last crowded cell in the list is taken; any cell with at least two
    // boxes under the probe serves.
    for (Sprite* c : s->Mummy2_SoapBox)
        if (c != lone && cellsUnder(s->Mummy2_SoapBox, c->position(), 30 * 0.85f) >= 2) crowd = c;
    ASSERT_NE(crowd, nullptr);
    const int before = tagSum(s->Mummy2_SoapBox);
    to(f, crowd->position());
    EXPECT_EQ(tagSum(s->Mummy2_SoapBox), before + 1);
    EXPECT_EQ(s->Mummy2_Soap->opacity(), 255);
    EXPECT_FALSE(s->ProgressBar->visible());
    EXPECT_FALSE(s->ProgressBack->visible());
    EXPECT_EQ(s->ToolNo, 0);
    // Mother 2 is served first, so finishing her hands the tool over to mother 1.
    EXPECT_EQ(s->MomNo, 1);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    up(f);
}

// ---- the soap's sound and the eyes ------------------------------------------------------------------------------

TEST_F(SpaToolTest, TheSoapOffTheFaceStopsItsSoundButTheEyesStayShut) {
    open();
    const int f = hold(s->Soap_Thumb->position());
    to(f, {260, 509});
    // An id of 0 means that no sound is held, so it must be non-zero before it can be asked
    // whether it plays.
    const EffectId first = s->SoundId;
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(audio().effect_playing(first));
    EXPECT_TRUE(s->Mummy2_EyeLid->visible());
    to(f, kAside);
    EXPECT_FALSE(audio().effect_playing(first));
    EXPECT_EQ(s->SoundId, 0u);
    EXPECT_TRUE(s->Mummy2_EyeLid->visible());
    // Visible and without a running action means the lids are held shut and are not blinking.
    EXPECT_FALSE(s->Mummy2_EyeLid->is_busy());
    to(f, {262, 509});
    EXPECT_NE(s->SoundId, 0u);
    // Coming back to the face starts a new sound with a new id instead of resuming the stopped
    // one, hence two plays in the log.
    EXPECT_NE(s->SoundId, first);
    EXPECT_EQ(h.effect_count("soap_mask.mp3"), 2);
    up(f);
}

// ---- each mother's end --------------------------------------------------------------------------------------------

struct EndCase {
    const char* name;
    int set;
    Sprite* Mom_Spa::*thumb;
    Sprite* Mom_Spa::*next;  // ready after mother 1; null: the level ends
    bool resetsStrokes;
};

class MotherEndTest : public SpaToolTest, public ::testing::WithParamInterface<EndCase> {};

// Each tool that serves the mothers one after the other, reached by touches: after mother 2 its thumb is
// ready again for mother 1; after mother 1 it is grey and the next tool is ready (or the level ends).
TEST_P(MotherEndTest, Mother2KeepsTheToolReadyMother1PassesItOn) {
    const EndCase& c = GetParam();
    open();
    slideIn(c.set);
    Sprite* thumb = s->*c.thumb;
    Sprite* next = c.next ? s->*c.next : nullptr;
    reachThumb(thumb);
    ASSERT_EQ(s->MomNo, 2);
    h.audio().clear_events();
    SpaPlayer play(h, s);
    int moves = 0;

    ASSERT_TRUE(play.drag(moves));
    EXPECT_EQ(s->MomNo, 1);
    EXPECT_EQ(play.readyThumb(), thumb) << "picked again for mother 1";
    expectReady(thumb, "the tool");
    EXPECT_TRUE(thumb->visible());
    if (next) {
        expectGrey(next, "next tool");
    }
    if (c.resetsStrokes) {
        EXPECT_GT(tagSum(s->Mummy2_SoapBox), 0) << "mother 2's strokes stay";
    }

    ASSERT_TRUE(play.drag(moves));
    h.advance(0.5);  // a set's slide
    EXPECT_EQ(s->MomNo, 2);
    expectGrey(thumb, "done");
    EXPECT_TRUE(thumb->visible());
    if (next) {
        expectReady(next, "next tool");
        EXPECT_EQ(play.readyThumb(), next);
    } else {
        EXPECT_EQ(play.readyThumb(), nullptr) << "the level is over";
        EXPECT_FALSE(LevelButtonIdle(h.panel()));
    }
    if (c.resetsStrokes) {
        EXPECT_EQ(tagSum(s->Mummy2_SoapBox) + tagSum(s->Mummy1_SoapBox), 0);
    }
    EXPECT_EQ(h.effect_count("done.mp3"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, MotherEndTest,
    ::testing::Values(EndCase{"soap", 1, &Mom_Spa::Soap_Thumb, &Mom_Spa::Shower_Thumb, true},
                      EndCase{"shower", 1, &Mom_Spa::Shower_Thumb, &Mom_Spa::Towel_Thumb, true},
                      EndCase{"towel", 1, &Mom_Spa::Towel_Thumb, &Mom_Spa::Mask1_Thumb, false},
                      EndCase{"mask1", 2, &Mom_Spa::Mask1_Thumb, &Mom_Spa::Shower_Thumb, true},
                      EndCase{"mask2", 3, &Mom_Spa::Mask2_Thumb, &Mom_Spa::Shower_Thumb, true},
                      EndCase{"eye_mask", 4, &Mom_Spa::EyeMask_Thumb, &Mom_Spa::Twizzer_Thumb, false},
                      EndCase{"tweezers", 4, &Mom_Spa::Twizzer_Thumb, &Mom_Spa::Pimple_Thumb, false},
                      EndCase{"pimple_tool", 4, &Mom_Spa::Pimple_Thumb, &Mom_Spa::Cucumber_Thumb, false},
                      EndCase{"last_towel", 5, &Mom_Spa::Towel_Thumb, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StrayCase {
    const char* name;
    int set;
    Sprite* Mom_Spa::*thumb;  // the tool's ready thumb
    Sprite* Mom_Spa::*touch;  // where the finger comes back during the flight home
    Vec2 offset;              // probe from the finger
    const char* picture;      // the thumb's picture once the tool is home
};

class StrayBarTest : public SpaToolTest, public ::testing::WithParamInterface<StrayCase> {};

// The tools that show the progress bar: once mother 1 is done, a touch on the tool's thumbs during its flight
// home takes nothing, so no bar shows over mother 2's full cover.
TEST_P(StrayBarTest, AfterMother1NoTouchDuringTheReturnPicksTheFinishedTool) {
    const StrayCase& c = GetParam();
    open();
    slideIn(c.set);
    Sprite* thumb = s->*c.thumb;
    reachThumb(thumb);
    SpaPlayer play(h, s);
    int moves = 0;
    // Mother 2, then mother 1 without waiting for the flight home.
    ASSERT_TRUE(play.drag(moves));
    const int f = hold(thumb->position());
    ASSERT_NE(s->ToolNo, 0);
    ASSERT_EQ(s->MomNo, 1);
    ASSERT_GT(sweepCells(f, s->Mummy1_SoapBox, c.offset, [&] { return s->ToolNo == 0; }), 0);
    EXPECT_EQ(thumb->opacity(), 200) << "disabled at once";
    EXPECT_EQ((s->*c.touch)->opacity(), 200) << "both pictures";
    up(f);
    // Within the flight a touch on the thumb takes nothing: no stray bar over mother 2's full cover.
    const int g = hold((s->*c.touch)->position());
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_FALSE(s->ProgressBack->visible());
    EXPECT_FALSE(s->ProgressBar->visible());
    up(g);
    h.advance(1);
    EXPECT_TRUE(shows(thumb, c.picture));
    expectReady(s->Shower_Thumb, "shower");
}

INSTANTIATE_TEST_SUITE_P(
    Tools, StrayBarTest,
    ::testing::Values(
        StrayCase{"soap", 1, &Mom_Spa::Soap_Thumb, &Mom_Spa::Soap_Thumb, {0, 0}, "Mom_Soap_thumb.png"},
        StrayCase{"mask1_panel", 2, &Mom_Spa::Mask1_Thumb, &Mom_Spa::Mask1_Thumb, {-85, 220}, "Spa_Panel_Mask1.png"},
        StrayCase{"mask1_brush", 2, &Mom_Spa::Mask1_Thumb, &Mom_Spa::Brush1_Thumb, {-85, 220}, "Spa_Panel_Mask1.png"},
        StrayCase{"mask2_panel", 3, &Mom_Spa::Mask2_Thumb, &Mom_Spa::Mask2_Thumb, {-85, 220}, "Spa_Panel_Mask2.png"},
        StrayCase{"mask2_brush", 3, &Mom_Spa::Mask2_Thumb, &Mom_Spa::Brush2_Thumb, {-85, 220}, "Spa_Panel_Mask2.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpaToolTest, AfterMother2APickDuringTheReturnServesMother1) {
    open();
    const int f = hold(s->Soap_Thumb->position());
    ASSERT_GT(sweepCells(f, s->Mummy2_SoapBox, {0, 0}, [&] { return s->ToolNo == 0; }), 0);
    up(f);
    // Picks the soap again before its flight home has ended. Mother 1 is still to be served, so
    // unlike after her turn this pick must succeed.
    const int g = hold(s->Soap_Thumb->position());
    EXPECT_EQ(s->ToolNo, 1);
    EXPECT_EQ(s->MomNo, 1);
    EXPECT_TRUE(s->ProgressBar->visible());
    EXPECT_FLOAT_EQ(s->ProgressBar->percent(), 0);
    h.advance(1);
    EXPECT_TRUE(shows(s->Soap_Thumb, "soap_thumb_2.png")) << "the dropped return restores nothing";
    EXPECT_EQ(s->Soap_Use->position(), s->Soap_Thumb->position());
    up(g);
}

// ---- tweezers and pimple tool -------------------------------------------------------------------------------------

TEST_F(SpaToolTest, TweezersPluckSeveralHairsAtOnceThenHoldStillForThePluck) {
    open();
    slideIn(4);
    EnableThumb(s->Twizzer_Thumb);
    // Skips mother 2 by setting the served mother directly, so the plucks below land on mother 1's
    // hairs.
    s->MomNo = 1;
    const Vec2 tweezerProbe{-180, 37};
    const int f = hold(s->Twizzer_Thumb->position());
    // Mother 1's left brow: five hairs under one spot.
    const Vec2 at = finger(s->Mummy1_EyeHairBox[0]->position(), tweezerProbe);
    // Drops the sounds of opening and picking, so that the later counts hold plucks alone.
    h.audio().clear_events();
    to(f, at);
    EXPECT_GE(s->HairCnt, 2);
    EXPECT_EQ(h.effect_count("plucker.mp3"), s->HairCnt);
    // A tag of 1 marks a plucked hair, and the hairs taken by this move are the first ones in the
    // list.
    for (int i = 0; i < s->HairCnt; ++i) EXPECT_EQ(s->Mummy1_EyeHairBox[i]->tag(), 1) << i;
    // The pluck holds the tweezers: moves in its 0.2 s do nothing.
    const int plucked = s->HairCnt;
    to(f, finger(s->Mummy1_EyeHairBox[5]->position(), tweezerProbe));
    EXPECT_EQ(s->Twizzer_Use->position(), at);
    EXPECT_EQ(s->HairCnt, plucked);
    // Once the pluck is over, the same target that was just ignored is accepted.
    h.advance(0.2);
    to(f, finger(s->Mummy1_EyeHairBox[5]->position(), tweezerProbe));
    // The right brow's hairs finish her in that move.
    EXPECT_EQ(h.effect_count("plucker.mp3"), 9);
    EXPECT_EQ(s->HairCnt, 0);
    EXPECT_EQ(s->MomNo, 2);
    EXPECT_EQ(s->ToolNo, 0);
    h.advance(0.5);
    EXPECT_FALSE(s->Mummy1_EyeHair[0]->visible()) << "the hair fell and hid";
    up(f);
}

TEST_F(SpaToolTest, TheNinthPopFinishesTheMotherInTheSameMove) {
    open();
    slideIn(4);
    EnableThumb(s->Pimple_Thumb);
    const Vec2 pimpleProbe{-70, -70};
    const int f = hold(s->Pimple_Thumb->position());
    for (int i = 0; i < 8; ++i) to(f, finger(s->Mummy2_PimpleBox[i]->position(), pimpleProbe));
    ASSERT_EQ(s->PimpleCnt, 8);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1 + 8) << "the pick and each pop";
    EXPECT_FALSE(s->Mummy2_PimpleHint[0]->visible());
    EXPECT_TRUE(s->Mummy2_PimpleHint[8]->visible());
    to(f, finger(s->Mummy2_PimpleBox[8]->position(), pimpleProbe));
    EXPECT_EQ(s->PimpleCnt, 0);
    EXPECT_EQ(s->MomNo, 1);
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    h.advance(0.25);
    EXPECT_FLOAT_EQ(s->Mummy2_Pimple[8]->scale(), 0);
    up(f);
}

// ---- cucumbers and the steamer ------------------------------------------------------------------------------------

constexpr Vec2 kMom2Eye1{191.5f, 532.5f}, kMom2Eye2{310.5f, 525}, kMom1Eye1{707.5f, 549}, kMom1Eye2{794.5f, 522};

class CucumberOrderTest : public SpaToolTest, public ::testing::WithParamInterface<std::vector<Vec2>> {};

TEST_P(CucumberOrderTest, ThePairsBurstAndTheSecondSwitchesToTheSteamer) {
    open();
    slideIn(5);
    // Holds the burst count seen so far; a rise after a drag means that drag completed one
    // mother's pair.
    int bursts = 0;
    for (size_t k = 0; k < 4; ++k) {
        const int f = hold(s->Cucumber_Thumb->position());
        ASSERT_EQ(s->ToolNo, 9) << k;
        to(f, GetParam()[k]);
        EXPECT_EQ(s->ToolNo, 0) << "one slice per drag";
        // Carries on to another eye in the same drag, which must place nothing because the slice
        // is already used. The modulo sends the last drag back to the first eye.
        to(f, GetParam()[(k + 1) % 4]);
        up(f);
        const int now = h.effect_count("done.mp3");
        // The fourth slice completes the second pair and readies the steamer, so this applies to
        // the first burst alone. It comes at k = 1 when one mother is done first, and at k = 2 in
        // the mixed order.
        if (now > bursts && k < 3) {
            expectGrey(s->Steamer_Thumb, "first pair only bursts");
            expectReady(s->Cucumber_Thumb, "first pair");
        }
        bursts = now;
    }
    EXPECT_EQ(bursts, 2);
    expectGrey(s->Cucumber_Thumb, "cucumber");
    expectReady(s->Steamer_Thumb, "steamer");
    EXPECT_EQ(s->MomNo, 2);
    for (Sprite* slice : {s->Mummy1_Cucumber1, s->Mummy1_Cucumber2, s->Mummy2_Cucumber1, s->Mummy2_Cucumber2})
        EXPECT_TRUE(slice->visible());
    EXPECT_FALSE(s->Mummy1_EyeLid->is_busy());
    EXPECT_TRUE(s->Mummy1_EyeLid->visible());
}

INSTANTIATE_TEST_SUITE_P(Orders, CucumberOrderTest,
                         ::testing::Values(std::vector<Vec2>{kMom2Eye1, kMom2Eye2, kMom1Eye1, kMom1Eye2},
                                           std::vector<Vec2>{kMom1Eye2, kMom2Eye1, kMom1Eye1, kMom2Eye2},
                                           std::vector<Vec2>{kMom1Eye1, kMom1Eye2, kMom2Eye2, kMom2Eye1}));

class SteamerTest : public SpaToolTest {
protected:
    // Set 5 with all four slices on the eyes and the steamer in hand.
    int steamerInHand() {
        // The level must be open already. The finger is returned still down, and the caller has to
        // lift it.
        slideIn(5);
        for (Vec2 eye : {kMom2Eye1, kMom2Eye2, kMom1Eye1, kMom1Eye2}) {
            const int f = hold(s->Cucumber_Thumb->position());
            to(f, eye);
            up(f);
        }
        const int f = hold(s->Steamer_Thumb->position());
        EXPECT_EQ(s->ToolNo, 10);
        return f;
    }
    void steamDrops(int f, const Mom_Spa::Drops& drops, int passes) {
        for (int i = 0; i < passes; ++i)
            for (Sprite* d : drops) to(f, finger(d->position(), {0, 115}) + Vec2{float(i % 2) * 0.5f, 0});
    }
};

TEST_F(SteamerTest, ASliceStillOnTheEyesDelaysThatMothersSteam) {
    open();
    const int f = steamerInHand();
    // Seven passes are what one of mother 2's drops needs, so all her drops count while the slices
    // still cover her eyes.
    steamDrops(f, s->Mummy2_Drop, 7);
    EXPECT_EQ(s->DropCnt2, 7) << "all seven counted";
    EXPECT_TRUE(s->Mummy2_Cucumber1->visible());
    const int bursts = h.effect_count("done.mp3");
    // Knocking the slices off steams her.
    to(f, finger(kMom2Eye1, {0, 115}));
    EXPECT_FALSE(s->Mummy2_Cucumber1->visible());
    EXPECT_EQ(s->DropCnt2, 7);
    to(f, finger(kMom2Eye2, {0, 115}));
    EXPECT_FALSE(s->Mummy2_Cucumber2->visible());
    // The step from seven to eight is not a drop but the mark that she is finished; it needs all
    // seven drops and both slices gone.
    EXPECT_EQ(s->DropCnt2, 8);
    EXPECT_EQ(h.effect_count("done.mp3"), bursts + 1);
    EXPECT_TRUE(s->Mummy2_EyeLid->is_busy()) << "her eyes blink again";
    EXPECT_EQ(s->ToolNo, 10) << "mother 1 still waits";
    up(f);
}

TEST_F(SteamerTest, BothSteamedInOneMoveFinishMother1NowAndMother2Next) {
    open();
    const int f = steamerInHand();
    for (Vec2 eye : {kMom1Eye1, kMom1Eye2, kMom2Eye1, kMom2Eye2}) to(f, finger(eye, {0, 115}));
    ASSERT_FALSE(s->Mummy1_Cucumber1->visible() || s->Mummy1_Cucumber2->visible() ||
                 s->Mummy2_Cucumber1->visible() || s->Mummy2_Cucumber2->visible());
    // Each mother one drop short, counted in the same move. No touch gets there: both mothers are steamed in one
    // move only when it meets a drop or a slice of each, and one probe cannot reach both faces; so the counts
    // are written.
    s->DropCnt = 7;
    s->DropCnt2 = 7;
    const int bursts = h.effect_count("done.mp3");
    // The probe is off both faces here, which shows that the finish is checked on each move and
    // not just on a hit. One move finishes one mother: mother 1 now, mother 2 on the move after.
    to(f, kAside);
    EXPECT_EQ(s->DropCnt, 8);
    EXPECT_EQ(s->DropCnt2, 7);
    EXPECT_EQ(s->ToolNo, 10);
    to(f, kAside + Vec2{1, 0});
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ(s->DropCnt, 0);
    EXPECT_EQ(s->DropCnt2, 0);
    EXPECT_EQ(s->SoundId, 0u);
    EXPECT_EQ(s->MomNo, 2);
    EXPECT_EQ(h.effect_count("done.mp3"), bursts + 2);
    expectGrey(s->Steamer_Thumb, "steamer");
    up(f);
    h.advance(1);
    expectReady(s->Towel_Thumb, "towel");
    // Her drops were not steamed through in this test, so full opacity shows that the finish
    // itself fills them for the towel.
    for (Sprite* d : s->Mummy2_Drop) EXPECT_EQ(d->opacity(), 255);
}

}  // namespace
