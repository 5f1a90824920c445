// Level 10, the bath: the scene and the germ hunt.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bath_fixture.h"
#include "level_checks.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "common/Sprites.h"

using namespace stage;
using namespace bath;

namespace {

TEST(BathHunt, SetUpLaysOutTheTubTheTwinsAndTheHiddenStages) {
    GameHarness h;
    Bath* b = open(h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Panel->z(), 30);
    EXPECT_EQ(b->Boy.Baby->position(), (Vec2{682.5f, 217.5f}));
    EXPECT_EQ(b->Girl.Baby->position(), (Vec2{337, 217.5f}));
    EXPECT_FLOAT_EQ(b->Boy.Baby->scale_x(), 0.9f);
    EXPECT_EQ(b->PageNo, 1);
    EXPECT_EQ(b->Magnifier->z(), 15);
    EXPECT_FLOAT_EQ(b->Magnifier->rotation(), 25);
    EXPECT_EQ(b->Magnifier->opacity(), 255);
    EXPECT_TRUE(b->Magnifier->is_busy()) << "it bounces";
    EXPECT_EQ(b->ShowerHead->opacity(), 150);
    EXPECT_EQ(b->NextArrow->opacity(), 150);
    EXPECT_EQ(b->PrevArrow->opacity(), 150);
    EXPECT_FALSE(b->Probe->visible());
    EXPECT_EQ(b->Dim->opacity(), 0);
    EXPECT_EQ(b->GermPopup->scale(), 0);
    // The tools wait off the table to the right; drops and bubbles are unseen.
    EXPECT_EQ(b->ShampooThumb->position(), (Vec2{1461, 110.5f}));
    EXPECT_EQ(b->TowelThumb->position(), (Vec2{1979.5f, 66.5f}));
    for (Sprite* t : b->ToyThumbs) EXPECT_EQ(t->position().x, 2000);
    for (Bath::Side* s : {&b->Boy, &b->Girl}) {
        for (Sprite* d : s->Drops) EXPECT_EQ(d->opacity(), 0);
        for (Sprite* d : s->Soap) EXPECT_EQ(d->opacity(), 0);
        for (Sprite* d : s->Shampoo) EXPECT_EQ(d->opacity(), 0);
        for (ParticleSystem* r : s->Rings) EXPECT_FALSE(r->visible());
        EXPECT_EQ(s->Wish.Bubble->scale(), 0);
        EXPECT_EQ(s->Wish.Bubble->z(), 40);
        EXPECT_FALSE(s->Hand->visible());
    }
    // Girl's eyeliner shows; each baby has only its own face.
    EXPECT_EQ(SlotAlpha(b->Girl.Baby, "Eyeliner_Girl_Left"), 1);
    EXPECT_EQ(SlotAlpha(b->Boy.Baby, "Face_Girl"), 0);
    EXPECT_EQ(SlotAlpha(b->Girl.Baby, "Face"), 0);
    EXPECT_EQ(b->Boy.Baby->current_clip(0).substr(0, 4), "Idle");
}

// (spot under the probe) -> the baby it finds and the magnifier's wiggle points.
struct FindRow {
    const char* name;
    Vec2 spot;
    bool boy;
    Vec2 a, b;
};
const FindRow kFinds[] = {
    {"boysRightHand", {807, 498}, true, {838, 375}, {552.5f, 375}},
    {"boysLeftHand", {545, 496}, true, {552.5f, 375}, {838, 375}},
    {"girlsRightHand", {463.5f, 491}, false, {486, 375}, {223, 375}},
    {"girlsLeftHand", {216, 491}, false, {223, 375}, {486.5f, 375}},
};

TEST(BathHunt, TheProbeOverASpotFindsThatBabyAndTheMagnifierWigglesFromAToB) {
    for (const FindRow& row : kFinds) {
        SCOPED_TRACE(row.name);
        GameHarness h;
        Bath* b = open(h);
        const int taps = h.effect_count("tap.mp3");
        const int f = press(h, mid(b->Magnifier), {probeOver(row.spot)});
        EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
        Bath::Side& found = row.boy ? b->Boy : b->Girl;
        Bath::Side& other = row.boy ? b->Girl : b->Boy;
        EXPECT_EQ(found.Spots[0]->tag(), 1);
        EXPECT_NE(other.Spots[0]->tag(), 1);
        EXPECT_EQ(b->ToolNo, 0);
        EXPECT_EQ(b->Magnifier->opacity(), 254);
        EXPECT_EQ(b->Magnifier->position(), row.a);
        EXPECT_FLOAT_EQ(b->Probe->scale_x(), 2.2f);
        lift(h, f);
        h.advance(1.0);
        EXPECT_NEAR(b->Magnifier->position().x, row.b.x, 0.5f);
        h.advance(0.85);
        EXPECT_EQ(b->Magnifier->position(), kMagnifierHome);
        EXPECT_FLOAT_EQ(b->Magnifier->rotation(), 25);
        EXPECT_EQ(b->Magnifier->scale(), 1) << "the first find leaves the magnifier";
        // The dust goes at 2.1 s.
        h.advance(0.3);
        EXPECT_EQ(found.Spots[0]->scale(), 0);
        EXPECT_EQ(found.Spots[1]->scale(), 0);
        EXPECT_EQ(other.Spots[0]->scale(), 1);
    }
}

TEST(BathHunt, AFoundBabysOtherSpotFindsNothingAndTheSecondBabyTakesTheMagnifierAway) {
    GameHarness h;
    Bath* b = open(h);
    huntOne(h, b, {807, 498});
    // The boy's other hand: nothing, the magnifier stays in hand.
    const int f = press(h, mid(b->Magnifier), {probeOver({545, 496})});
    EXPECT_EQ(b->ToolNo, Bath::kMagnifier);
    EXPECT_EQ(b->Magnifier->opacity(), 255);
    EXPECT_FALSE(b->timer_pending("Set_Popup"));
    // On to the girl in the same drag.
    h.touch_move(f, probeOver({216, 491}));
    h.step();
    EXPECT_EQ(b->Girl.Spots[0]->tag(), 1);
    lift(h, f);
    h.advance(1.9);
    EXPECT_EQ(b->Magnifier->scale(), 1);
    h.advance(0.15);
    EXPECT_EQ(b->Magnifier->scale(), 0);
    EXPECT_EQ(b->Magnifier->position(), ParkPos);
    // Gone for good: once the popup is done, a touch where it stood takes nothing.
    tapAllGerms(h, b);
    h.advance(2.7);
    ASSERT_EQ(b->Dim->opacity(), 0);
    lift(h, press(h, kMagnifierHome + Vec2{-40, 40}, {{500, 600}}));
    EXPECT_EQ(b->ToolNo, 0);
    EXPECT_EQ(b->Magnifier->position(), ParkPos);
}

TEST(BathHunt, ReleasedAwayFromTheSpotsTheMagnifierFliesHomeAndIsPickableOnlyOnArrival) {
    GameHarness h;
    Bath* b = open(h);
    const Vec2 away{500, 600};
    lift(h, press(h, mid(b->Magnifier), {away}));
    EXPECT_EQ(b->ToolNo, 0);
    EXPECT_EQ(b->Magnifier->opacity(), 254);
    EXPECT_FALSE(b->timer_pending("Set_Popup"));
    const double flight = distance(away, kMagnifierHome) * 0.08 / 100;
    h.advance(flight / 2);
    const int tries = h.effect_count("tap.mp3");
    lift(h, press(h, mid(b->Magnifier)));
    EXPECT_EQ(b->ToolNo, 0) << "not while it flies";
    EXPECT_EQ(h.effect_count("tap.mp3"), tries);
    h.advance(flight / 2 + 0.05);
    EXPECT_EQ(b->Magnifier->position(), kMagnifierHome);
    EXPECT_EQ(b->Magnifier->opacity(), 255);
    const int f = press(h, mid(b->Magnifier), {away});
    EXPECT_EQ(b->ToolNo, Bath::kMagnifier);
    // A lost touch sends it home as a release would, finding nothing on the way.
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(b->ToolNo, 0);
    EXPECT_EQ(b->Magnifier->opacity(), 254);
    h.advance(flight + 0.05);
    EXPECT_EQ(b->Magnifier->opacity(), 255);
    EXPECT_EQ(b->Magnifier->position(), kMagnifierHome);
}

TEST(BathHunt, TheGermPopupCountsEachGermOnceOnlyWhileFullyOpen) {
    GameHarness h;
    // Germ 1 at point 1 and germ 2 at point 4: their rectangles overlap about (420, 375).
    Bath* b = open(h, {0, 2, 0, 0});
    ASSERT_EQ(b->GermAt[0], kGermPoints[0]);
    ASSERT_EQ(b->GermAt[1], kGermPoints[3]);
    ASSERT_EQ(b->GermAt[2], kGermPoints[2]);
    probeSpot(h, b, {807, 498});
    h.advance(1.75);
    EXPECT_EQ(b->Dim->opacity(), 0);
    h.advance(0.1);
    // Fading in: taps do nothing.
    ASSERT_GT(b->Dim->opacity(), 0);
    ASSERT_LT(b->Dim->opacity(), 180);
    h.tap(b->GermAt[2]);
    EXPECT_EQ(b->Germ_count, 0);
    EXPECT_EQ(h.effect_count("jums.mp3"), 0);
    h.advance(0.2);
    ASSERT_EQ(b->Dim->opacity(), 180);
    EXPECT_EQ(b->GermPopup->scale(), 1);
    EXPECT_EQ(b->Magnifier->opacity(), 254);

    // One tap on the overlap takes two germs.
    h.tap({420, 375});
    EXPECT_EQ(b->Germ_count, 2);
    EXPECT_EQ(h.effect_count("jums.mp3"), 2);
    EXPECT_EQ(b->Germs[0]->tag(), 5);
    EXPECT_EQ(b->Germs[0]->current_clip(0), "Tap");
    // Tapped again: counted once.
    h.tap(b->GermAt[0]);
    EXPECT_EQ(b->Germ_count, 2);
    EXPECT_EQ(h.effect_count("jums.mp3"), 2);
    // The magnifier can't be picked while the popup is up.
    lift(h, press(h, mid(b->Magnifier)));
    EXPECT_EQ(b->ToolNo, 0);

    h.tap(b->GermAt[2]);
    EXPECT_EQ(b->Germ_count, 3);
    EXPECT_EQ(b->Magnifier->opacity(), 255);
    EXPECT_EQ(b->Probe->scale(), 1);
    EXPECT_FALSE(b->timer_pending("Next_Tap")) << "one baby is left";
    // Tapped germs fade out at 2 s; the popup holds until 2.3 s, then closes in 0.3 s.
    h.advance(2.25);
    EXPECT_EQ(b->GermPopup->scale(), 1);
    EXPECT_EQ(b->Germs[0]->opacity(), 0);
    h.advance(0.1);
    EXPECT_LT(b->GermPopup->scale(), 1);
    ASSERT_LT(b->Dim->opacity(), 180);
    ASSERT_GT(b->Dim->opacity(), 0);
    // Closing: the magnifier waits for the overlay to be gone.
    lift(h, press(h, mid(b->Magnifier)));
    EXPECT_EQ(b->ToolNo, 0);
    h.advance(0.3);
    EXPECT_EQ(b->Dim->opacity(), 0);
    EXPECT_EQ(b->GermPopup->scale(), 0);
    const int f = press(h, mid(b->Magnifier));
    EXPECT_EQ(b->ToolNo, Bath::kMagnifier);
    lift(h, f);
}

TEST(BathHunt, BothPopupsShowTheGermsAtTheShufflesPointsAndAGermStoppedMidJumpKeepsItsOffset) {
    GameHarness h;
    // [1 2 3 4 5] -> swap 0 and 4, then 1 and 3: [5 4 3 2 1].
    Bath* b = open(h, {4, 2, 0, 0});
    const Vec2 expect[3] = {kGermPoints[4], kGermPoints[3], kGermPoints[2]};
    for (int n = 0; n < 3; ++n) EXPECT_EQ(b->GermAt[n], expect[n]);

    Vec2 stopped{};
    for (int popup = 0; popup < 2; ++popup) {
        SCOPED_TRACE(popup);
        // Germ delays 1 s (draw 0), 2.5 s and 2.5 s: germ 1 hops first.
        h.random().push_for("germ_delay", {0, 4294967295u, 4294967295u});
        probeSpot(h, b, popup == 0 ? Vec2{545, 496} : Vec2{216, 491});
        h.advance(2.05);
        ASSERT_EQ(b->Dim->opacity(), 180);
        // Not moved back between the popups: germ 1 stands where the first popup's tap stopped it.
        EXPECT_EQ(b->Germs[0]->position(), popup == 0 ? expect[0] : stopped);
        for (int n = 1; n < 3; ++n) EXPECT_EQ(b->Germs[n]->position(), expect[n]);
        EXPECT_EQ(b->Germs[0]->opacity(), 255);
        EXPECT_NE(b->Germs[0]->tag(), 5);
        // Germs 2 and 3 are tapped before their first hop, germ 1 a quarter into its first.
        h.tap(b->Germs[1]->position());
        h.tap(b->Germs[2]->position());
        if (popup == 0) {
            // Up to the top of germ 1's first hop, 1.125 s after the popup opened.
            for (int i = 0; i < 120 && b->Germs[0]->position().y - expect[0].y < 29.5f; ++i) h.step();
            h.tap(b->Germs[0]->position());
            stopped = b->Germs[0]->position();
            EXPECT_NEAR(stopped.y - expect[0].y, 30, 3);
            h.advance(0.5);
            EXPECT_EQ(b->Germs[0]->position(), stopped) << "it stays where the tap stopped it";
        } else {
            h.tap(b->Germs[0]->position());
        }
        EXPECT_EQ(b->Germ_count, 3);
        h.advance(2.7);
    }
}

TEST(BathHunt, TheToolsSlideIn2Point5SecondsAfterTheLastGermAndTheNextArrowWaitsForThem) {
    GameHarness h;
    Bath* b = open(h);
    huntOne(h, b, {807, 498});
    // The next arrow is not ready yet.
    h.tap(mid(b->NextArrow));
    EXPECT_EQ(b->PageNo, 1);
    probeSpot(h, b, {463.5f, 491});
    h.advance(2.1);
    tapAllGerms(h, b);
    EXPECT_TRUE(b->timer_pending("Next_Tap"));
    h.advance(2.45);
    EXPECT_EQ(b->ShampooThumb->position().x, 1461);
    EXPECT_EQ(b->NextArrow->opacity(), 150);
    h.advance(0.1);
    EXPECT_EQ(b->NextArrow->opacity(), 255);
    h.advance(0.5);
    EXPECT_EQ(b->ShampooThumb->position(), (Vec2{261, 110.5f}));
    EXPECT_EQ(b->SoapThumb->position(), (Vec2{521, 70.5f}));
    EXPECT_EQ(b->TowelThumb->position(), (Vec2{779.5f, 66.5f}));
    EXPECT_EQ(b->ShowerHead->opacity(), 255);
}

TEST(BathHunt, BackLeavesForTheMapAtAnyStage) {
    const std::function<void(GameHarness&, Bath*)> stages[] = {
        [](GameHarness&, Bath*) {},
        [](GameHarness& h, Bath* b) { press(h, mid(b->Magnifier), {{500, 600}}); },
        [](GameHarness& h, Bath* b) {
            probeSpot(h, b, {807, 498});
            h.advance(2.1);
            h.tap(b->GermAt[0]);
        },
        [](GameHarness& h, Bath* b) { hunt(h, b); },
    };
    for (const auto& reach : stages) {
        GameHarness h;
        Bath* b = open(h);
        reach(h, b);
        ExpectBackLeavesForTheMap(h, 3);
    }
}

TEST(BathHunt, AChildClearsBothBabiesByTouchesAndPageOneComesIn) {
    GameHarness h;
    h.random().seed(10);
    h.open_level(10);
    Bath* b = h.screen<Bath>();
    ASSERT_NE(b, nullptr);
    // The girl first this time, through her left hand.
    huntOne(h, b, {216, 491});
    huntOne(h, b, {545, 496});
    h.advance(0.5);
    EXPECT_EQ(b->Magnifier->scale(), 0);
    EXPECT_EQ(b->NextArrow->opacity(), 255);
    EXPECT_EQ(b->ShampooThumb->position().x, 261);
    EXPECT_EQ(b->SoapThumb->position().x, 521);
    EXPECT_EQ(b->TowelThumb->position().x, 779.5f);
    EXPECT_EQ(b->ShowerHead->opacity(), 255);
    EXPECT_EQ(h.effect_count("jums.mp3"), 6);
    EXPECT_EQ(b->Panel->z(), 30);
}

}  // namespace
