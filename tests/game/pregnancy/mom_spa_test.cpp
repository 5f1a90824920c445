// Level 1, the face spa, played from the level map: the set-up, the tool bar, picking, putting back and hints.
#include "mom_spa_play.h"
#include "common/Sprites.h"
#include "common/Thumbs.h"
#include "common/ToolReturn.h"

using namespace stage;
using namespace spa_test;

namespace {

// ---- set-up -----------------------------------------------------------------------------------------------------

TEST_F(MomSpaTest, AfterTheSlideOnlyTheSoapIsReady) {
    // Both draws are queued before open(), because the level is built there and the blink times
    // checked at the end of this test hang on them.
    h.random().push_for("blink", {4294967295u});  // mother 1's lids wait 0.6 s before their first blink
    h.random().push_for("breath", {0});
    open();
    // Mother 2 is the one served first, so tests that need mother 1 set MomNo by hand once the
    // level is open.
    EXPECT_EQ(s->MomNo, 2);
    EXPECT_EQ(s->NextNo, 1);
    EXPECT_EQ(s->PhaseNo, 1);
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ(s->SoundId, 0u);

    EXPECT_EQ(s->Soap_Thumb->position(), (Vec2{170, 75}));
    EXPECT_EQ(s->Shower_Thumb->position(), (Vec2{515, 75}));
    EXPECT_EQ(s->Towel_Thumb->position(), (Vec2{860, 75}));
    expectReady(s->Soap_Thumb, "soap");
    expectGrey(s->Shower_Thumb, "shower");
    expectGrey(s->Towel_Thumb, "towel");
    for (Sprite* t : allThumbs(s)) {
        if (t == s->Soap_Thumb || t == s->Shower_Thumb || t == s->Towel_Thumb) continue;
        // Checks the right edge of the picture, not its middle, so a thumb that waits half in view
        // would fail.
        EXPECT_LT(t->bounds().max_x(), 0) << "the other sets wait off-screen";
        expectGrey(t, "later set");
    }
    // The thumbs of one set do not overlap on the table.
    EXPECT_FALSE(s->Soap_Thumb->bounds().intersects(s->Shower_Thumb->bounds()));
    EXPECT_FALSE(s->Shower_Thumb->bounds().intersects(s->Towel_Thumb->bounds()));

    // The covers are told by opacity, not by visible(): they are in the scene from the start and
    // fully transparent.
    for (Sprite* cover : {s->Mummy1_Soap, s->Mummy1_Mask1, s->Mummy1_Mask2, s->Mummy2_Soap, s->Mummy2_Mask1,
                          s->Mummy2_Mask2, s->Mummy1_EyeMask, s->Mummy2_EyeMask})
        EXPECT_EQ(cover->opacity(), 0);
    for (int i = 0; i < Mom_Spa::kPimples; ++i) {
        EXPECT_FALSE(s->Mummy1_PimpleHint[i]->visible());
        EXPECT_FALSE(s->Mummy2_PimpleHint[i]->visible());
    }
    // The drops run their pulse while their opacity is 0, so is_busy() alone does not tell that a
    // drop can be seen.
    for (int i = 0; i < Mom_Spa::kDrops; ++i) {
        EXPECT_EQ(s->Mummy1_Drop[i]->opacity(), 0);
        EXPECT_TRUE(s->Mummy1_Drop[i]->is_busy()) << "drops pulse unseen";
    }
    EXPECT_FALSE(s->Hand->visible());
    EXPECT_FALSE(s->ProgressBack->visible());
    EXPECT_FALSE(s->ProgressBar->visible());
    // The hit cells lie under the background and each face box holds its mother's 30 cells.
    for (int i = 0; i < Mom_Spa::kCells; ++i) {
        // Being under the background keeps a cell out of sight without hiding it; the play helpers
        // aim at the cells' positions.
        EXPECT_LT(s->Mummy1_SoapBox[i]->z(), s->Bg->z());
        EXPECT_EQ(s->Mummy1_SoapBox[i]->tag(), 0);
        EXPECT_TRUE(s->Mummy1_FaceBox->bounds().contains(s->Mummy1_SoapBox[i]->position()));
        EXPECT_TRUE(s->Mummy2_FaceBox->bounds().contains(s->Mummy2_SoapBox[i]->position()));
    }

    // Mother 2 blinks from the start (shut 0.3 s to 0.55 s of every 2 s); mother 1 0.6 s later.
    until(2.35);
    // 2.35 s is 0.35 s into mother 2's second round of 2 s, inside her shut span of 0.3 to 0.55 s.
    // For mother 1 it is 2.35 - 0.6 = 1.75 s, when her lids are open.
    EXPECT_TRUE(s->Mummy2_EyeLid->visible());
    EXPECT_FALSE(s->Mummy1_EyeLid->visible());
    // Now mother 2 is 0.95 s into her round and open, while mother 1 is at 2.95 - 0.6 = 2.35 s,
    // again 0.35 s into a round and shut.
    until(2.95);
    EXPECT_FALSE(s->Mummy2_EyeLid->visible());
    EXPECT_TRUE(s->Mummy1_EyeLid->visible());
    // 3.2 - 0.6 = 2.6 s, so mother 1 is 0.6 s into her round, just past the 0.55 s at which her
    // lids open.
    until(3.2);
    EXPECT_FALSE(s->Mummy1_EyeLid->visible());
    EXPECT_TRUE(s->Mummy1_Body->is_busy());
    EXPECT_TRUE(s->Mummy2_Body->is_busy());
}

// Opens the level by hand, because open() waits 0.5 s and would run past the moment under test.
TEST_F(MomSpaTest, TheSoapTurnsReadyATenthAfterItsSlide) {
    h.open_level(1);
    s = h.screen<Mom_Spa>();
    ASSERT_NE(s, nullptr);
    // 0.4 s is 24 ticks of 1/60 s, so this stops at tick 23: the slide is over by then but the
    // thumb is still grey. The next until() adds the one tick that turns it ready.
    until(0.4 - kDt);
    EXPECT_EQ(s->Soap_Thumb->position(), (Vec2{170, 75}));
    EXPECT_EQ(s->Soap_Thumb->opacity(), 200);
    until(0.4);
    EXPECT_EQ(s->Soap_Thumb->opacity(), 255);
}

// ---- the tool bar -----------------------------------------------------------------------------------------------

struct SetCase {
    // The value of NextNo that slideIn() plays up to. Set 1 needs no drag at all, as NextNo starts
    // at 1.
    int set;
    int phase;  // PhaseNo after the slide
    std::vector<Sprite* Mom_Spa::*> ready;
    std::vector<Sprite* Mom_Spa::*> grey;
    // Goes with `ready` by index, so both lists must have the same length and order.
    std::vector<Vec2> readyAt;
};

class NextTapTest : public MomSpaTest, public ::testing::WithParamInterface<SetCase> {};

// Reaches the set by real drags through slideIn(), so each case also depends on the play of the
// sets before it.
TEST_P(NextTapTest, SlidesItsThumbsOntoTheTable) {
    const SetCase& c = GetParam();
    open();
    slideIn(c.set);
    EXPECT_EQ(s->PhaseNo, c.phase);
    for (size_t i = 0; i < c.ready.size(); ++i) {
        Sprite* t = s->*c.ready[i];
        expectReady(t, "ready");
        EXPECT_EQ(t->position(), c.readyAt[i]);
    }
    for (auto m : c.grey) {
        Sprite* t = s->*m;
        expectGrey(t, "grey");
        // For the grey thumbs only being on the table counts, between x 0 and 1024; their exact
        // places are pinned for set 1 in the set-up test.
        EXPECT_GT(t->position().x, 0);
        EXPECT_LT(t->position().x, 1024);
    }
}

// The shower and towel thumbs serve sets 1, 2 and 3, and the towel comes back in set 5, so the
// same sprites must turn up grey again after having been used. Sets 2 and 3 have two ready thumbs,
// a panel and a brush, and both pick the same tool.
INSTANTIATE_TEST_SUITE_P(
    Sets, NextTapTest,
    ::testing::Values(
        SetCase{1, 1, {&Mom_Spa::Soap_Thumb}, {&Mom_Spa::Shower_Thumb, &Mom_Spa::Towel_Thumb}, {{170, 75}}},
        SetCase{2,
                2,
                {&Mom_Spa::Mask1_Thumb, &Mom_Spa::Brush1_Thumb},
                {&Mom_Spa::Shower_Thumb, &Mom_Spa::Towel_Thumb},
                {{170, 93}, {164, 45}}},
        SetCase{3,
                3,
                {&Mom_Spa::Mask2_Thumb, &Mom_Spa::Brush2_Thumb},
                {&Mom_Spa::Shower_Thumb, &Mom_Spa::Towel_Thumb},
                {{170, 93}, {164, 45}}},
        // Set 4 leaves the phase at set 3's.
        SetCase{4, 3, {&Mom_Spa::EyeMask_Thumb}, {&Mom_Spa::Twizzer_Thumb, &Mom_Spa::Pimple_Thumb}, {{170, 75}}},
        SetCase{5, 5, {&Mom_Spa::Cucumber_Thumb}, {&Mom_Spa::Steamer_Thumb, &Mom_Spa::Towel_Thumb}, {{170, 75}}}));

// NextNo is put past the fifth set by hand instead of playing the level through. Set 1 must stay
// on the table and the phase must not move.
TEST_F(MomSpaTest, NextTapPastTheLastSetDoesNothing) {
    open();
    s->NextNo = 6;
    s->Next_Tap();
    h.advance(0.5);
    EXPECT_EQ(s->PhaseNo, 1);
    EXPECT_EQ(s->Soap_Thumb->position(), (Vec2{170, 75}));
    // Set 5's first thumb is still at its waiting place far to the left, so no slide was started
    // for it either.
    EXPECT_EQ(s->Cucumber_Thumb->position(), (Vec2{-1030, 75}));
}

// ---- picking ----------------------------------------------------------------------------------------------------

struct PickCase {
    const char* name;
    int set;
    // The expected ToolNo. Two cases share tool 4, since the mask's panel and its brush both put
    // Brush1_Use in hand.
    int tool;
    Sprite* Mom_Spa::*thumb;  // where the finger lands
    Sprite* Mom_Spa::*use;
    // False where the thumb stays on the table during the drag: the soap, mask 1's panel, the eye
    // mask and the cucumber.
    bool thumbHidden;
    float probeScale;  // the scale the pick sets, or the one the last shower left
    const char* loop;  // "" for none
    bool bar;
    // Whether the hint hand shows on the tick of the pick. The pimple tool marks the pimples
    // instead, and the cucumber and steamer show no hand.
    bool hand;
};

class PickTest : public MomSpaTest, public ::testing::WithParamInterface<PickCase> {};

// Checks the state one tick after the finger lands and before it moves, so nothing here comes from
// the tool's work.
TEST_P(PickTest, TakesTheToolInHand) {
    const PickCase& c = GetParam();
    open();
    slideIn(c.set);
    Sprite* thumb = s->*c.thumb;
    // Tools that are not the first of their set are readied as the tool before them leaves them.
    if (thumb->opacity() != 255 && c.tool != 4 && c.tool != 5) EnableThumb(thumb);
    // slideIn() keeps the record for set 1, so it is cleared here for every case. The counts of
    // exactly one tap and one loop below rely on this.
    h.audio().clear_events();

    // The finger lands a little off the thumb's middle. The tool must then lie at the finger,
    // which a tool placed on the thumb's own position would fail.
    const Vec2 at = thumb->position() + Vec2{3, -4};
    const int f = hold(at);
    EXPECT_EQ(s->ToolNo, c.tool);
    Sprite* use = s->*c.use;
    EXPECT_EQ(use->position(), at);
    EXPECT_EQ(thumb->visible(), !c.thumbHidden);
    // The probe's scale goes with the tool, from 0.2 for the tweezers to 1.5 for the shower and
    // masks, and must be the same on both axes.
    EXPECT_FLOAT_EQ(s->Probe->scale_x(), c.probeScale);
    EXPECT_FLOAT_EQ(s->Probe->scale_y(), c.probeScale);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    // A loop must be live as well as recorded: SoundId names it, it is playing, and it was started
    // once. A tool without a loop must leave SoundId at 0.
    if (*c.loop) {
        ASSERT_NE(s->SoundId, 0u);
        EXPECT_TRUE(audio().effect_playing(s->SoundId));
        EXPECT_EQ(h.effect_count(c.loop), 1);
    } else {
        EXPECT_EQ(s->SoundId, 0u);
    }
    EXPECT_EQ(s->ProgressBack->visible(), c.bar);
    EXPECT_EQ(s->ProgressBar->visible(), c.bar);
    if (c.bar) {
        EXPECT_FLOAT_EQ(s->ProgressBar->percent(), 0);
    }
    EXPECT_EQ(s->Hand->visible(), c.hand);
    if (c.tool == 1) {
        // The soap's thumb is not hidden like most others; it swaps to a second picture while the
        // soap is in hand.
        EXPECT_TRUE(shows(s->Soap_Thumb, "soap_thumb_2.png"));
    }
    if (c.tool == 8) {
        // Mother 2's hints are looked at because she is the one served when set 4 slides in. The
        // hints for mother 1 have their own test.
        for (Sprite* hint : s->Mummy2_PimpleHint) EXPECT_TRUE(hint->visible());
    }
    up(f);
}

// Steamer and cucumber expect a probe scale of 1, and the eye mask 1.5. The last argument names
// each case after its `name` field, which therefore has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, PickTest,
    ::testing::Values(
        PickCase{"soap", 1, 1, &Mom_Spa::Soap_Thumb, &Mom_Spa::Soap_Use, false, 0.85f, "", true, true},
        PickCase{"shower", 1, 2, &Mom_Spa::Shower_Thumb, &Mom_Spa::Shower_Use, true, 1.5f, "p1_p2_p4_shower.mp3",
                 false, true},
        PickCase{"towel", 1, 3, &Mom_Spa::Towel_Thumb, &Mom_Spa::Towel_Use, true, 0.85f, "", false, true},
        PickCase{"mask1_panel", 2, 4, &Mom_Spa::Mask1_Thumb, &Mom_Spa::Brush1_Use, false, 1.5f, "", true, true},
        PickCase{"mask1_brush", 2, 4, &Mom_Spa::Brush1_Thumb, &Mom_Spa::Brush1_Use, true, 1.5f, "", true, true},
        PickCase{"mask2_brush", 3, 5, &Mom_Spa::Brush2_Thumb, &Mom_Spa::Brush2_Use, true, 1.5f, "", true, true},
        PickCase{"eye_mask", 4, 6, &Mom_Spa::EyeMask_Thumb, &Mom_Spa::EyeMask_Use, false, 1.5f, "", false, true},
        PickCase{"tweezers", 4, 7, &Mom_Spa::Twizzer_Thumb, &Mom_Spa::Twizzer_Use, true, 0.2f, "", false, true},
        PickCase{"pimple_tool", 4, 8, &Mom_Spa::Pimple_Thumb, &Mom_Spa::Pimple_Use, true, 0.3f, "", false, false},
        PickCase{"cucumber", 5, 9, &Mom_Spa::Cucumber_Thumb, &Mom_Spa::Cucumber_Use, false, 1, "", false, false},
        PickCase{"steamer", 5, 10, &Mom_Spa::Steamer_Thumb, &Mom_Spa::Steamer_Use, true, 1, "p3_steam face.mp3",
                 false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The press is kept down and dragged over a face, so this covers the moves after a refused pick as
// well as the pick itself.
TEST_F(MomSpaTest, AGreyThumbPicksNothingButHoldsTheTouch) {
    open();
    h.audio().clear_events();
    const int f = hold(s->Shower_Thumb->position());
    EXPECT_EQ(s->ToolNo, 0);
    to(f, {300, 500});  // over mother 2's face: nothing acts
    // The shower's picture is still at the place it was built at, so the drag did not carry it
    // along.
    EXPECT_EQ(s->Shower_Use->position(), (Vec2{385.57f, -520}));
    EXPECT_EQ(s->Mummy2_Soap->opacity(), 0);
    up(f);
    // Not even the tap sound is heard, as that belongs to a pick that took a tool.
    EXPECT_TRUE(h.audio().events().empty());
    EXPECT_TRUE(s->Shower_Thumb->visible());
}

// The thumb is bright and would be picked, as PickTest's steamer case shows; being hidden is the
// only difference. The tweezers follow another rule: they can be picked while their thumb is
// hidden, which APickDuringTheFlightHomeFollowsTheFinger relies on.
TEST_F(MomSpaTest, TheSteamerMustAlsoBeVisible) {
    open();
    slideIn(5);
    EnableThumb(s->Steamer_Thumb);
    s->Steamer_Thumb->set_visible(false);
    const int f = hold(s->Steamer_Thumb->position());
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ(s->SoundId, 0u);
    up(f);
}

// Every release stops the loop and a second finger is not heard, so no touch picks the shower while another
// loop runs: the older loop is planted. The pick stops it before starting its own.
TEST_F(MomSpaTest, TheShowersPickStopsAPlantedOlderLoop) {
    open();
    reachThumb(s->Shower_Thumb);
    s->SoundId = audio().play_effect("towel.mp3", true);
    // The id is kept aside because the pick writes the shower's own id over SoundId.
    const EffectId old = s->SoundId;
    const int f = hold(s->Shower_Thumb->position());
    EXPECT_FALSE(audio().effect_playing(old));
    EXPECT_NE(s->SoundId, old);
    EXPECT_TRUE(audio().effect_playing(s->SoundId));
    // Kept for the same reason: the release sets SoundId back to 0, and the test still has to ask
    // whether that loop stopped.
    const EffectId shower = s->SoundId;
    up(f);
    EXPECT_EQ(s->SoundId, 0u);
    EXPECT_FALSE(audio().effect_playing(shower));
}

// ---- putting back -----------------------------------------------------------------------------------------------

struct ReturnCase {
    const char* name;
    int set;
    Sprite* Mom_Spa::*thumb;
    // Differs from `thumb` only for mask 1, where the finger lands on the panel but the brush
    // flies home to the brush's thumb.
    Sprite* Mom_Spa::*home;  // the thumb the use sprite flies to
    Sprite* Mom_Spa::*use;
};

class ReturnTest : public MomSpaTest, public ::testing::WithParamInterface<ReturnCase> {};

// Pins the flight to the tick: the use sprite must not be parked one tick early and must be parked
// on the last one.
TEST_P(ReturnTest, FliesHomeInItsTimeThenTheThumbShows) {
    const ReturnCase& c = GetParam();
    open();
    slideIn(c.set);
    Sprite* thumb = s->*c.thumb;
    Sprite* home = s->*c.home;
    Sprite* use = s->*c.use;
    if (thumb->opacity() != 255) EnableThumb(thumb);
    const int f = hold(thumb->position());
    // Moving aside first gives the flight a known start and keeps the tool off both faces, so no
    // work is done before the release.
    to(f, kAside);
    ASSERT_EQ(use->position(), kAside);
    const double t = FlightTime(kAside, home->position(), 0.1, 130);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ(s->SoundId, 0u);
    EXPECT_FALSE(s->Hand->visible());
    const bool soap = thumb == s->Soap_Thumb;
    // A tick inside t: still flying, the thumb still waiting.
    const int ticks = int(std::ceil(t / kDt - 1e-6));
    // The step after touch_up already used one tick of the flight. With t = 0.5 s, ticks is 30,
    // and 1 + 28 = 29 ticks is 0.483 s, still in the air. The 1e-6 taken off before rounding up
    // keeps a tiny float error from making that 31.
    h.step(ticks - 2);
    EXPECT_NE(use->position(), ParkPos);
    if (soap) {
        EXPECT_TRUE(shows(thumb, "soap_thumb_2.png"));
    } else {
        EXPECT_FALSE(home->visible());
    }
    // The last tick of the flight: the use sprite parks and the thumb comes back in the same step,
    // so there is no tick with neither or both.
    h.step();
    EXPECT_EQ(use->position(), ParkPos);
    EXPECT_TRUE(home->visible());
    if (soap) {
        EXPECT_TRUE(shows(thumb, "Mom_Soap_thumb.png"));
    }
    // A tool put back without finishing its work stays ready, so the child can pick it again.
    EXPECT_EQ(thumb->opacity(), 255) << "ready for another go";
}

// The eye mask and the cucumber are not in this table: on release they drop a copy instead of
// flying home, which FallTest covers.
INSTANTIATE_TEST_SUITE_P(
    Tools, ReturnTest,
    ::testing::Values(ReturnCase{"soap", 1, &Mom_Spa::Soap_Thumb, &Mom_Spa::Soap_Thumb, &Mom_Spa::Soap_Use},
                      ReturnCase{"shower", 1, &Mom_Spa::Shower_Thumb, &Mom_Spa::Shower_Thumb, &Mom_Spa::Shower_Use},
                      ReturnCase{"towel", 1, &Mom_Spa::Towel_Thumb, &Mom_Spa::Towel_Thumb, &Mom_Spa::Towel_Use},
                      ReturnCase{"mask1", 2, &Mom_Spa::Mask1_Thumb, &Mom_Spa::Brush1_Thumb, &Mom_Spa::Brush1_Use},
                      ReturnCase{"mask2", 3, &Mom_Spa::Brush2_Thumb, &Mom_Spa::Brush2_Thumb, &Mom_Spa::Brush2_Use},
                      ReturnCase{"tweezers", 4, &Mom_Spa::Twizzer_Thumb, &Mom_Spa::Twizzer_Thumb,
                                 &Mom_Spa::Twizzer_Use},
                      ReturnCase{"pimple_tool", 4, &Mom_Spa::Pimple_Thumb, &Mom_Spa::Pimple_Thumb,
                                 &Mom_Spa::Pimple_Use},
                      ReturnCase{"steamer", 5, &Mom_Spa::Steamer_Thumb, &Mom_Spa::Steamer_Thumb,
                                 &Mom_Spa::Steamer_Use}),
    [](const auto& info) { return std::string(info.param.name); });

struct FallCase {
    const char* name;
    int set;
    Sprite* Mom_Spa::*thumb;
    Sprite* Mom_Spa::*use;
    const char* picture;
    // Where the use sprite itself goes at once on release. It differs by tool and is not
    // ParkPos-checked as in ReturnTest.
    Vec2 parked;
    // The y at which the copy's fall ends, below the bottom edge of the screen.
    float floor;
    double seconds;
    int z;
};

class FallTest : public MomSpaTest, public ::testing::WithParamInterface<FallCase> {};

// The sprite in hand and the one that falls are two different nodes: the first is parked at once
// and the second is a new child of the level.
TEST_P(FallTest, AReleasedCopyFallsOffTheScreen) {
    const FallCase& c = GetParam();
    open();
    slideIn(c.set);
    // Counted before the press, so the later `before + 1` shows that pick, drag and release
    // together added one node, the copy.
    const size_t before = s->children().size();
    const int f = hold((s->*c.thumb)->position());
    to(f, kAside);
    up(f);
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ((s->*c.use)->position(), c.parked);
    ASSERT_EQ(s->children().size(), before + 1);
    Sprite* fall = nullptr;
    // No member is known to point at the copy, so it is looked for by picture, z and x. Only x is
    // compared, since y has already begun to change in the release's step. The use sprite has the
    // same picture and is left out by name.
    for (Node* n : s->children())
        if (auto* sp = dynamic_cast<Sprite*>(n); sp && sp != s->*c.use && shows(sp, c.picture) && sp->z() == c.z &&
                                                sp->position().x == kAside.x)
            fall = sp;
    ASSERT_NE(fall, nullptr) << c.picture;
    // The release's step already counts towards the fall, so waiting the full time reaches its end
    // with a tick to spare.
    h.advance(c.seconds);
    EXPECT_EQ(fall->position(), (Vec2{kAside.x, c.floor}));
    EXPECT_EQ((s->*c.thumb)->opacity(), 255) << "the thumb stays ready";
    EXPECT_TRUE((s->*c.thumb)->visible());
}

INSTANTIATE_TEST_SUITE_P(
    Copies, FallTest,
    ::testing::Values(FallCase{"eye_mask", 4, &Mom_Spa::EyeMask_Thumb, &Mom_Spa::EyeMask_Use, "Mom_2EyeMask.png",
                               {-300, -300}, -300, 0.3, 0},
                      FallCase{"cucumber", 5, &Mom_Spa::Cucumber_Thumb, &Mom_Spa::Cucumber_Use, "cucumber_use.png",
                               {-300, -400}, -400, 0.5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MomSpaTest, AReleaseRestartsTheBlinkOfShutEyesOnlyAfterTools1To8) {
    open();
    // The soap on mother 2's face shuts her eyes; the release lets them blink again, mother 1's stay as they were.
    const int f = hold(s->Soap_Thumb->position());
    // A point on mother 2's face. A lid that is visible and not busy is one held shut; a blinking
    // lid has an action running.
    to(f, {260, 509});
    EXPECT_TRUE(s->Mummy2_EyeLid->visible());
    EXPECT_FALSE(s->Mummy2_EyeLid->is_busy());
    // Taken while the soap is still in hand, so that the release can be shown to add nothing to
    // mother 1's lids.
    const int mom1Actions = s->Mummy1_EyeLid->running_actions();
    up(f);
    EXPECT_EQ(s->Mummy2_EyeLid->running_actions(), 1);
    EXPECT_EQ(s->Mummy1_EyeLid->running_actions(), mom1Actions) << "a blinking lid gets no second blink";

    // A slice shuts mother 2's eyes; neither the cucumber's nor the steamer's release opens them.
    slideIn(5);
    int g = hold(s->Cucumber_Thumb->position());
    // The middle of mother 2's first eye, the same point SpaPlayer uses for that slice.
    to(g, {191.5f, 532.5f});
    EXPECT_TRUE(s->Mummy2_Cucumber1->visible());
    up(g);
    EXPECT_FALSE(s->Mummy2_EyeLid->is_busy());
    // The steamer is still grey, as the cucumber's work is not finished, so it is readied by hand.
    EnableThumb(s->Steamer_Thumb);
    g = hold(s->Steamer_Thumb->position());
    to(g, kAside);
    up(g);
    EXPECT_FALSE(s->Mummy2_EyeLid->is_busy());
    EXPECT_TRUE(s->Mummy2_EyeLid->visible());
}

// Guards the case where the end of an old flight would act on a tool that has been picked again.
TEST_F(MomSpaTest, APickDuringTheFlightHomeFollowsTheFinger) {
    open();
    slideIn(4);
    EnableThumb(s->Twizzer_Thumb);
    const Vec2 home = s->Twizzer_Thumb->position();
    int f = hold(home);
    to(f, kAside);
    up(f);
    const double t = FlightTime(kAside, home, 0.1, 130);
    // Halfway home: the tweezers are in the air and their thumb is still hidden, so the next press
    // lands on the hidden thumb's place.
    h.advance(t / 2);
    ASSERT_FALSE(s->Twizzer_Thumb->visible());
    f = hold(home);
    EXPECT_EQ(s->ToolNo, 7);
    EXPECT_EQ(s->Twizzer_Use->position(), home);
    EXPECT_FALSE(s->Twizzer_Use->is_busy()) << "the flight was dropped";
    // Waits a whole flight time more, twice what the old flight had left. If its ending had
    // survived the pick, it would have parked the tweezers and shown the thumb by now.
    h.advance(t);
    EXPECT_EQ(s->Twizzer_Use->position(), home) << "no park in the child's hand";
    EXPECT_FALSE(s->Twizzer_Thumb->visible()) << "no thumb under the tool";
    to(f, {600, 350});
    EXPECT_EQ(s->Twizzer_Use->position(), (Vec2{600, 350})) << "the tweezers follow at once";
    up(f);
    // The second release must start a normal flight of its own, so dropping the first one left
    // nothing stuck.
    h.advance(1);
    EXPECT_EQ(s->Twizzer_Use->position(), ParkPos);
    EXPECT_TRUE(s->Twizzer_Thumb->visible());
}

// ---- hints ------------------------------------------------------------------------------------------------------

struct HintCase {
    const char* name;
    int set;
    // Written into MomNo after the slide, because the hand's path depends on which mother is
    // served at the moment of the pick.
    int mom;
    Sprite* Mom_Spa::*thumb;
    // (seconds after the pick, where the hand shows; a loop's hide and its next start fall in one tick)
    std::vector<std::pair<double, Vec2>> path;
};

class HintTest : public MomSpaTest, public ::testing::WithParamInterface<HintCase> {};

// Samples the hand at set times after the pick. The times in a path must rise, as until() only
// steps forwards.
TEST_P(HintTest, TheHandWalksThePathForTheServedMother) {
    const HintCase& c = GetParam();
    open();
    slideIn(c.set);
    s->MomNo = c.mom;
    Sprite* thumb = s->*c.thumb;
    if (thumb->opacity() != 255) EnableThumb(thumb);
    const int f = h.touch_down(thumb->position());
    h.step();
    // The step after the touch moved the clock on by one tick, so that tick is taken off to time
    // the path from the touch itself.
    const double picked = h.scene()->clock() - kDt;
    for (const auto& [at, where] : c.path) {
        until(picked + at);
        EXPECT_TRUE(s->Hand->visible()) << at;
        // The hand's place comes from float movement over many ticks, so it is compared within
        // 0.01 and not exactly.
        EXPECT_NEAR(s->Hand->position().x, where.x, 0.01) << at;
        EXPECT_NEAR(s->Hand->position().y, where.y, 0.01) << at;
    }
    up(f);
    // The release must hide the hand and also end its actions; a walk left running could show it
    // again on its next round.
    EXPECT_FALSE(s->Hand->visible());
    EXPECT_FALSE(s->Hand->is_busy());
}

// Each path ends back at its first point, which shows that the walk repeats. For the soap the hand
// is at its last place at 2.0 s, at the first again at 2.1 s and at the second at 2.7 s. The eye
// mask's hint has two places, one for each eye, and the others have four or three.
INSTANTIATE_TEST_SUITE_P(
    Paths, HintTest,
    ::testing::Values(
        HintCase{"soap_mom2",
                 1,
                 2,
                 &Mom_Spa::Soap_Thumb,
                 {{0.1, {250.5f, 536.5f}}, {0.6, {345, 536.5f}}, {1.4, {242, 424}}, {2.0, {356.5f, 408}},
                  {2.1, {250.5f, 536.5f}}, {2.7, {345, 536.5f}}}},
        HintCase{"towel_mom1",
                 1,
                 1,
                 &Mom_Spa::Towel_Thumb,
                 {{0.1, {719, 541.5f}}, {0.6, {809.5f, 538}}, {1.4, {731, 423.5f}}, {2.0, {848.5f, 406.5f}},
                  {2.15, {719, 541.5f}}}},
        HintCase{"tweezers_mom2",
                 4,
                 2,
                 &Mom_Spa::Twizzer_Thumb,
                 {{0.1, {196.5f, 500.5f}}, {0.9, {286.5f, 504.5f}}, {1.5, {344.5f, 529}}, {1.65, {196.5f, 500.5f}}}},
        HintCase{"tweezers_mom1",
                 4,
                 1,
                 &Mom_Spa::Twizzer_Thumb,
                 {{0.1, {721.5f, 503}}, {1.0, {761.5f, 505}}, {1.1, {801.5f, 500}}, {2.1, {843.5f, 505}},
                  {2.25, {721.5f, 503}}}},
        HintCase{"eye_mask_mom2",
                 4,
                 2,
                 &Mom_Spa::EyeMask_Thumb,
                 {{0.05, {255, 434.5f}}, {1.25, {255, 434.5f}}, {1.35, {343, 437}}, {2.55, {343, 437}}, {2.65, {255, 434.5f}}}},
        HintCase{"eye_mask_mom1",
                 4,
                 1,
                 &Mom_Spa::EyeMask_Thumb,
                 {{0.05, {739, 451.5f}}, {1.35, {820, 452}}, {2.7, {739, 451.5f}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MomSpaTest, PimpleHintsMarkOnlyUnpoppedPimplesAndGoWithTheRelease) {
    open();
    slideIn(4);
    EnableThumb(s->Pimple_Thumb);
    s->MomNo = 1;
    // Tag 2 marks a pimple box as popped, the same value the full play checks at its end. Two are
    // marked by hand so that the pick has something to leave out.
    s->Mummy1_PimpleBox[3]->set_tag(2);
    s->Mummy1_PimpleBox[7]->set_tag(2);
    const int f = hold(s->Pimple_Thumb->position());
    for (int i = 0; i < Mom_Spa::kPimples; ++i) {
        EXPECT_EQ(s->Mummy1_PimpleHint[i]->visible(), i != 3 && i != 7) << i;
        EXPECT_FALSE(s->Mummy2_PimpleHint[i]->visible()) << i;
    }
    EXPECT_FALSE(s->Hand->visible());
    up(f);
    for (int i = 0; i < Mom_Spa::kPimples; ++i) EXPECT_FALSE(s->Mummy1_PimpleHint[i]->visible()) << i;
}

// ---- playing it through ----------------------------------------------------------------------------------------

// The one play of the whole level: a child who goes by the drawn pictures alone (LookPlayer) finishes it, each
// drag doing its tool's work, and the level ends with its panel signalled once and nothing left playing.
TEST_F(MomSpaTest, AChildFinishesTheSpaByLookingAlone) {
    // A fixed seed makes every run of this long play draw the same random values, so a failure can
    // be repeated.
    h.random().seed(20261227);
    open();
    LookPlayer play(h, s);
    int drags = 0;
    std::string tool;
    // The loop ends when no thumb shows ready, which is how a child would see the end. The limit
    // of 60 is well above the 31 drags expected and only stops a play that never finishes.
    while (drags < 60 && play.readyTool()) {
        ++drags;
        ASSERT_TRUE(play.drag(tool)) << "the " << tool << " put on its pictures did not do its work (drag " << drags
                                     << ")";
    }
    // Soap, shower, towel and the masks' rounds (9 tools x 2 mothers), set 4 (3 x 2), four slices, the
    // steamer and the last towel (2).
    EXPECT_EQ(drags, 18 + 6 + 4 + 1 + 2);
    // The 31 drags checked above are 18 + 6 + 4 + 1 + 2: sets 1 to 3 have three tools each, used
    // once on each mother, while the steamer works on both in a single drag. NextNo then stands
    // one past the fifth set.
    EXPECT_EQ(s->NextNo, 6);
    h.advance(2);
    Setting_panel* panel = h.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Panel_Open, 1);
    // A second signal would show as a second action running on the button.
    EXPECT_EQ(panel->button(Setting_panel::kLevel)->running_actions(), 1) << "signalled once";
    EXPECT_EQ(play.readyTool(), nullptr);
    // Set 5 has no set after it to push it out, so its thumbs stay on the table, all grey.
    for (Sprite* t : {s->Cucumber_Thumb, s->Steamer_Thumb, s->Towel_Thumb}) {
        EXPECT_EQ(t->opacity(), 200);
        EXPECT_GT(t->position().x, 0);
    }
    // Every cover, dirt layer and hair is gone, every pimple popped, every drop dry.
    for (Sprite* dirt : {s->Mummy1_Dust1, s->Mummy1_Dust2, s->Mummy1_Dust3, s->Mummy2_Dust1, s->Mummy2_Dust2,
                         s->Mummy2_Dust3, s->Mummy1_Soap, s->Mummy2_Soap, s->Mummy1_Mask1, s->Mummy2_Mask1,
                         s->Mummy1_Mask2, s->Mummy2_Mask2, s->Mummy1_EyeDirt, s->Mummy2_EyeDirt})
        EXPECT_EQ(dirt->opacity(), 0);
    // Hairs are told by visible() and pimples by their box's tag, unlike the dirt and the drops,
    // which are told by opacity.
    for (int i = 0; i < Mom_Spa::kPimples; ++i) {
        EXPECT_EQ(s->Mummy1_PimpleBox[i]->tag(), 2);
        EXPECT_EQ(s->Mummy2_PimpleBox[i]->tag(), 2);
        EXPECT_FALSE(s->Mummy1_EyeHair[i]->visible());
        EXPECT_FALSE(s->Mummy2_EyeHair[i]->visible());
    }
    for (Sprite* d : s->Mummy1_Drop) EXPECT_EQ(d->opacity(), 0);
    for (Sprite* d : s->Mummy2_Drop) EXPECT_EQ(d->opacity(), 0);
    // No tool's loop plays on.
    EXPECT_EQ(s->SoundId, 0u);
    // Short sounds may still be ringing out after the last drag; only a sound that loops would
    // never end by itself.
    for (const auto& e : h.audio().playing()) EXPECT_FALSE(e.loop) << e.file << " still loops";
    // Back still leaves for the map.
    ExpectBackLeavesForTheMap(h, 1);
}

// ---- cancelled touches and Back ---------------------------------------------------------------------------------

TEST_F(MomSpaTest, ACancelledDragGoesHomeAndStopsItsLoop) {
    open();
    // Readies the shower directly instead of playing the soap first, since only the drag and its
    // cancel matter here.
    EnableThumb(s->Shower_Thumb);
    h.audio().clear_events();
    const int f = hold(s->Shower_Thumb->position());
    to(f, kAside);
    // Read before the cancel, which sets SoundId to 0 and would leave no id to ask about.
    const EffectId loop = s->SoundId;
    ASSERT_TRUE(audio().effect_playing(loop));
    h.touch_cancel(f);
    h.step();
    EXPECT_FALSE(audio().effect_playing(loop));
    EXPECT_EQ(s->SoundId, 0u);
    EXPECT_EQ(s->ToolNo, 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1) << "only the pick's tap";
    // The flight home is the same as after a normal release, so its time is worked out in the same
    // way, with one tick added to be past its end.
    h.advance(FlightTime(kAside, s->Shower_Thumb->position(), 0.1, 130) + kDt);
    EXPECT_EQ(s->Shower_Use->position(), ParkPos);
    EXPECT_TRUE(s->Shower_Thumb->visible());
}

TEST_F(MomSpaTest, BackLeavesForTheMapAtAnyMoment) {
    // Right after the set-up, during the first slide.
    h.open_level(1);
    // open() is not used for this part because its wait of 0.5 s would let the first slide finish.
    ExpectBackLeavesForTheMap(h, 2.5);

    // With the shower in hand and its loop running.
    open();
    // The second part runs on a level opened afresh, and the shower is chosen because it has a
    // loop that is running when Back is used.
    EnableThumb(s->Shower_Thumb);
    const int f = hold(s->Shower_Thumb->position());
    to(f, {380, 500});
    // Hands over the id of the running loop along with the harness, so leaving is checked with a
    // sound still going and a finger still down.
    ExpectBackLeavesForTheMap(h, 2.5, s->SoundId);
}

}  // namespace
