// Level 10, the bath: the washing tools, the bath toys and the level's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/audio.h"
#include "bath_fixture.h"
#include "level_checks.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "ui/menu.h"

using namespace stage;
using namespace bath;

namespace {

// Level 10 with the germ hunt done and page 1 in place.
Bath* washing(GameHarness& h) {
    // The fixture's default draws leave the germ points unswapped, so each test that starts here
    // begins from the same layout.
    Bath* b = open(h);
    // Both babies must be searched before washing: the tools stay off the table until the last
    // germ is tapped. The hunt's closing half second lets them finish sliding in, so the positions
    // touched later are final.
    hunt(h, b);
    return b;
}

// Gives the latch as a plain 0 or 1, so a failed comparison prints a number. The tests below
// expect 0 while a task is still open and 1 once all are done.
int latched(Bath* b) { return b->Tasks.Latched() ? 1 : 0; }

// The blocks share one level and must keep their order: the rinse needs the foam raised by the
// first two, and the last block needs the drops the rinse leaves behind.
TEST(BathWash, EachToolFinishesItsBabyOnceWithABurstAndAFlag) {
    GameHarness h;
    Bath* b = washing(h);

    // Shampoo: done at the eleventh bubble raised; all twelve show at once.
    {
        // The finger stays down through the whole block, so the checks on the tool in hand run
        // before the lift and those on its return after it.
        const int f = press(h, onTable(b->ShampooThumb));
        EXPECT_EQ(b->ToolNo, Bath::kShampoo);
        EXPECT_FALSE(b->ShampooThumb->visible());
        EXPECT_FLOAT_EQ(b->ShampooUse->rotation(), -60);
        EXPECT_TRUE(b->Boy.Hand->visible());
        for (Sprite* bubble : b->Boy.Shampoo) {
            // The shampoo is aimed by a point away from the finger, so the finger goes 50 right
            // and 30 below the bubble it should raise. The fixture's shampoo helper uses the same
            // offset.
            h.touch_move(f, bubble->position() + Vec2{50, -30});
            h.step();
            // 13 is the finished value, not a number of bubbles. The count climbs to 10 at most,
            // and the eleventh bubble makes it jump to 13, so a value of 11 or 12 seen here would
            // fail the check below.
            if (b->Bubbal_count == 13) break;
            EXPECT_LE(b->Bubbal_count, 10);
        }
        EXPECT_EQ(b->Bubbal_count, 13);
        const int raised = h.effect_count("Soap.mp3");
        // Either total passes: the check leaves open whether the finishing move also sounds for
        // the twelfth bubble.
        EXPECT_TRUE(raised == 11 || raised == 12) << raised;
        EXPECT_EQ(h.effect_count("done.mp3"), 1);
        EXPECT_TRUE(b->Tasks.IsDone(Bath::BoyShampoo));
        EXPECT_FALSE(b->Tasks.IsDone(Bath::GirlShampoo));
        // The bubbles that were never stroked need a moment to fade in before all twelve read 255.
        h.advance(0.35);
        for (Sprite* bubble : b->Boy.Shampoo) EXPECT_EQ(bubble->opacity(), 255);
        // More strokes raise nothing until the rinse.
        for (Sprite* bubble : b->Boy.Shampoo) {
            // The same drag goes over each bubble again. With the count at its finished value no
            // further sound may play, which the unchanged total shows.
            h.touch_move(f, bubble->position() + Vec2{50, -30});
            h.step();
        }
        EXPECT_EQ(h.effect_count("Soap.mp3"), raised);
        lift(h, f);
        EXPECT_EQ(b->ToolNo, 0);
        EXPECT_FLOAT_EQ(b->ShampooUse->rotation(), 0);
        EXPECT_FALSE(b->Boy.Hand->visible());
        // The lift frees the hand at once, but the thumb reappears only after the tool has
        // travelled home, hence the wait before these two checks.
        h.advance(1.2);
        EXPECT_TRUE(b->ShampooThumb->visible());
        EXPECT_FALSE(b->ShampooUse->visible());
    }

    // Soap: the soap thumb stays and shows the second picture; done at 39 or 40 bubbles; the boy soaps himself.
    {
        const int f = press(h, onTable(b->SoapThumb));
        EXPECT_TRUE(b->SoapThumb->visible());
        for (Sprite* bubble : b->Boy.Soap) {
            // Unlike the shampoo, the soap is aimed by the finger itself, so no offset is added.
            h.touch_move(f, bubble->position());
            h.step();
            // 81 plays the part that 13 plays for shampoo: a value set on finishing. While the
            // work is unfinished the count must not pass 38.
            if (b->Soap_count == 81) break;
            EXPECT_LE(b->Soap_count, 38);
        }
        EXPECT_EQ(b->Soap_count, 81);
        // The baby counts as busy only while the soap is held after finishing. The lift below
        // clears it and brings back an idle clip.
        EXPECT_EQ(b->Boy.Busy, 1);
        EXPECT_EQ(b->Boy.Baby->current_clip(0), "Soap_apply");
        EXPECT_TRUE(b->Tasks.IsDone(Bath::BoySoap));
        EXPECT_EQ(h.effect_count("done.mp3"), 2);
        lift(h, f);
        EXPECT_EQ(b->Boy.Busy, 0);
        EXPECT_EQ(b->Boy.Baby->current_clip(0).substr(0, 4), "Idle");
        h.advance(1.2);
        EXPECT_FALSE(b->SoapUse->visible());
    }

    // Shower: 231 moves over the boy rinse him; his foam fades by one a move meanwhile.
    {
        const int f = press(h, onShower(b));
        EXPECT_EQ(b->ToolNo, Bath::kShower);
        EXPECT_TRUE(b->Spray->visible());
        // Stops one move short of the end to pin the rate. Each move adds 1 to the drops and takes
        // 1 from the foam, so after 230 moves the drops stand at 0 + 230 = 230 and the foam at 255
        // - 230 = 25.
        rub(h, f, kOverBoy, 230);
        EXPECT_EQ(b->ShowerHead->position().y, 798) << "it stays at the top edge";
        EXPECT_NEAR(b->ShowerHead->position().x, 660, 1);
        EXPECT_EQ(b->Boy.Drops[0]->opacity(), 230);
        EXPECT_EQ(b->Boy.Shampoo[0]->opacity(), 25);
        EXPECT_FALSE(b->Tasks.IsDone(Bath::BoyShower));
        EXPECT_EQ(b->Boy.Baby->current_clip(0), "Towel_Apply");
        // The 231st move completes the rinse: it sets the flag, brings the drops to full and
        // removes the foam.
        rub(h, f, kOverBoy, 1);
        EXPECT_TRUE(b->Tasks.IsDone(Bath::BoyShower));
        // Both counts return to 0 from their finished values, which is what allows the boy to be
        // shampooed and soaped again.
        EXPECT_EQ(b->Soap_count, 0);
        EXPECT_EQ(b->Bubbal_count, 0);
        for (Sprite* d : b->Boy.Drops) EXPECT_EQ(d->opacity(), 255);
        for (Sprite* bubble : b->Boy.Soap) EXPECT_EQ(bubble->opacity(), 0);
        // Rinsing one baby must leave the other untouched, so the girl's drops are still unseen.
        for (Sprite* d : b->Girl.Drops) EXPECT_EQ(d->opacity(), 0);
        EXPECT_EQ(h.effect_count("done.mp3"), 3);
        lift(h, f);
        EXPECT_FALSE(b->Spray->visible());
        h.advance(0.5);
        EXPECT_EQ(b->ShowerHead->position(), (Vec2{512, 807}));
    }

    // Soap's upper rectangle clears the boy's drops at once.
    {
        // A single move is enough here, though the drops start at 255 from the rinse above. The
        // finger goes to a point over the boy's body, not to any one bubble.
        const int f = press(h, onTable(b->SoapThumb), {{563, 700}});
        for (Sprite* d : b->Boy.Drops) EXPECT_EQ(d->opacity(), 0);
        lift(h, f);
        h.advance(1.2);
    }
}

TEST(BathWash, ATowelStrokeDriesADropByFourAndCountsOnlyFrom49To31) {
    GameHarness h;
    Bath* b = washing(h);
    // One lone drop at 255, one at 20; the rest are dry.
    Sprite* wet = b->Boy.Drops[8];
    Sprite* low = b->Girl.Drops[3];
    // Opacities are set directly instead of by a rinse, so only these two drops can add to the
    // counts.
    wet->set_opacity(255);
    low->set_opacity(20);
    const int f = press(h, onTable(b->TowelThumb));
    // Strokes run 255, 251 and so on down to 23 and 19, which takes 59 moves; the other 11 change
    // nothing because the drop is then too faint to wipe. 51 lies above the counting band and 27
    // below it, leaving five counted values.
    rub(h, f, wet->position() + Vec2{0, -10}, 70);
    EXPECT_EQ(wet->opacity(), 19);
    EXPECT_EQ(b->Towel_count, 5) << "47, 43, 39, 35 and 31";
    // At 20 a drop is already below what the towel wipes, so ten strokes neither dry it nor count
    // for the girl.
    rub(h, f, low->position() + Vec2{0, -10}, 10);
    EXPECT_EQ(low->opacity(), 20);
    EXPECT_EQ(b->G_Towel_count, 0);
    lift(h, f);
    // Five counted strokes are too few to finish the boy.
    EXPECT_FALSE(b->Tasks.IsDone(Bath::BoyTowel));

    // After a rinse all fifteen drops pass through the band: done once the count passes 12.
    shower(h, b, kOverBoy);
    // The helper sweeps until the first drop reaches 0. Strokes alone would leave it at 19, so a 0
    // means that finishing the task cleared the drops.
    towel(h, b, b->Boy);
    EXPECT_TRUE(b->Tasks.IsDone(Bath::BoyTowel));
    // Finishing also resets the count, so another rinse can be dried from the start.
    EXPECT_EQ(b->Towel_count, 0);
    for (Sprite* d : b->Boy.Drops) EXPECT_EQ(d->opacity(), 0);
}

TEST(BathWash, TheTowelsSoundPlaysOnlyOverABody) {
    GameHarness h;
    Bath* b = washing(h);
    // The extra move matters: the pick-up point is on the table, and the sound starts only once
    // the towel is over a body.
    const int f = press(h, onTable(b->TowelThumb), {kOverBoy});
    ASSERT_NE(b->LoopSoundId, 0u);
    // The id is kept because the field goes back to 0 when the loop stops, and the test must still
    // ask about that particular sound.
    const uint32_t first = b->LoopSoundId;
    EXPECT_TRUE(audio().effect_playing(first));
    EXPECT_EQ(b->Boy.Baby->current_clip(0), "Towel_Apply");
    // This point is over neither baby, so the loop must end although the towel is still in hand.
    rub(h, f, {512, 300}, 1);
    EXPECT_EQ(b->LoopSoundId, 0u);
    EXPECT_FALSE(audio().effect_playing(first));
    // Reaching the girl starts a new loop instead of resuming the old one, which is why the sound
    // count below is 2.
    rub(h, f, kOverGirl, 1);
    EXPECT_NE(b->LoopSoundId, 0u);
    EXPECT_EQ(b->Girl.Baby->current_clip(0), "Towel_Apply_G");
    EXPECT_EQ(SlotAlpha(b->Girl.Baby, "Eyeliner_Girl_Left"), 0);
    EXPECT_EQ(h.effect_count("towel.mp3"), 2);
    // A lost touch ends the towel like a release: home, quiet, idle.
    const uint32_t second = b->LoopSoundId;
    // Cancelling while the loop plays over the girl checks that sound, busy mark and eyeliner are
    // all restored without a normal release.
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(b->ToolNo, 0);
    EXPECT_FALSE(audio().effect_playing(second));
    EXPECT_EQ(b->Girl.Busy, 0);
    EXPECT_EQ(SlotAlpha(b->Girl.Baby, "Eyeliner_Girl_Left"), 1);
    h.advance(1.5);
    EXPECT_TRUE(b->TowelThumb->visible());
}

TEST(BathWash, PageTwoAndBackShowCleanBabiesAndKeepTheFlags) {
    GameHarness h;
    Bath* b = washing(h);
    shampoo(h, b, b->Boy);
    ASSERT_TRUE(b->Tasks.IsDone(Bath::BoyShampoo));
    // 40 moves are far short of the 231 a rinse needs, so the girl has half-raised drops and no
    // flag when the page changes.
    shower(h, b, kOverGirl, 40);
    toPage2(h, b);
    EXPECT_EQ(b->PageNo, 2);
    // The washing tools leave to the left as the toys come in, so the two sets never share the
    // table.
    EXPECT_EQ(b->ShampooThumb->position().x, -200);
    EXPECT_EQ(b->ShowerHead->opacity(), 150);
    EXPECT_EQ(b->ToyThumbs[0]->position().x, 150);
    EXPECT_EQ(b->ToyThumbs[3]->position(), (Vec2{846, 75}));
    for (Bath::Side* s : {&b->Boy, &b->Girl}) {
        for (Sprite* x : s->Shampoo) EXPECT_EQ(x->opacity(), 0);
        for (Sprite* x : s->Drops) EXPECT_EQ(x->opacity(), 0);
    }
    // Clearing the foam must also reset its count. If it stayed at 13, shampooing on return would
    // raise nothing.
    EXPECT_EQ(b->Bubbal_count, 0);
    // The shower can't be taken on page 2.
    lift(h, press(h, onShower(b)));
    EXPECT_EQ(b->ToolNo, 0);

    h.tap(onTable(b->PrevArrow));
    h.advance(0.7);
    EXPECT_EQ(b->PageNo, 1);
    // After a visit to page 2 the toys wait at 1200, not at the 2000 where the level first put
    // them.
    EXPECT_EQ(b->ToyThumbs[0]->position().x, 1200);
    EXPECT_EQ(b->ShampooThumb->position().x, 261);
    // Page 2 opened with a wish, so going back has to close its bubble whichever baby had it.
    EXPECT_EQ(b->Boy.Wish.Bubble->scale(), 0);
    EXPECT_EQ(b->Girl.Wish.Bubble->scale(), 0);
    EXPECT_TRUE(b->Tasks.IsDone(Bath::BoyShampoo));
    const int done = h.effect_count("done.mp3");
    shampoo(h, b, b->Boy);
    // The flag was already set, yet finishing again still sounds. The flag therefore keeps the
    // progress without blocking a repeat.
    EXPECT_EQ(h.effect_count("done.mp3"), done + 1) << "eleven bubbles again";
}

// (boy's toys, girl's toys, r) -> who wishes.
struct WishRow {
    int boy, girl;
    // The raw draw, one less than the r in the row notes.
    uint32_t r;
    // 2 means the boy and 1 the girl, the same values as WishChar.
    int wisher;
};
// A baby with four toys is passed over whatever the draw says. In {4, 2, 0, 1} the draw gives r =
// 1, which would pick the boy, but he is full and the girl wishes. In {2, 4, 1, 2}, r = 2 points
// to the full girl and the wish goes to the boy.
const WishRow kWishes[] = {
    {0, 0, 0, 2},  // r = 1: odd, the boy
    {0, 0, 1, 1},  // r = 2: even, the girl
    {3, 2, 2, 2},  {4, 2, 0, 1}, {4, 2, 1, 1}, {2, 4, 0, 2}, {2, 4, 1, 2}, {4, 3, 6, 1},
};

TEST(BathToys, TheWishFallsOnABabyWithFewerThanFourToys) {
    GameHarness h;
    Bath* b = washing(h);
    for (const WishRow& row : kWishes) {
        SCOPED_TRACE(testing::Message() << row.boy << " " << row.girl << " " << row.r);
        b->Boy_Toy_Cnt = row.boy;
        b->Girl_Toy_Cnt = row.girl;
        h.random().push_for("wisher", {row.r});
        // Fixes the wished toy at index 2. Its thumb is marked by opacity 254 against 255 for the
        // others, a difference the fixture's giveToy relies on to find it.
        h.random().push_for("toy", {2});
        b->Char_think();
        EXPECT_EQ(b->WishChar, row.wisher);
        EXPECT_EQ(b->ToyThumbs[2]->opacity(), 254);
        EXPECT_EQ(b->ToyThumbs[0]->opacity(), 255);
        h.advance(0.5);
        EXPECT_EQ((row.wisher == 2 ? b->Boy : b->Girl).Wish.Bubble->scale(), 1);
        EXPECT_EQ((row.wisher == 2 ? b->Boy : b->Girl).Wish.Content->scale(), 1);
        // All rows share one level, so the bubbles are closed by hand; otherwise a bubble left
        // open by an earlier row could satisfy the next row's check.
        for (Bath::Side* s : {&b->Boy, &b->Girl}) s->Wish.Bubble->set_scale(0);
    }
}

TEST(BathToys, AToyLandsOnlyWithinFortyOfAFreeRingOfTheWisher) {
    struct Row {
        const char* name;
        Vec2 off;
        bool otherBaby;
        bool taken;
    };
    // The limit is exclusive: 39.9 from the ring's centre lands and exactly 40 does not. The last
    // row drops right on a ring, but one belonging to the baby who did not wish.
    const Row rows[] = {
        {"at39.9", {39.9f, 0}, false, true},
        {"at40", {40, 0}, false, false},
        {"onTheOtherBabysRing", {0, 0}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameHarness h;
        Bath* b = washing(h);
        // Draws are queued before the page opens because opening it makes the first wish. The
        // second value serves the wish that follows a placed toy.
        h.random().push_for("wisher", {1, 0});  // r = 2: the girl; then r = 1, the boy
        h.random().push_for("toy", {0});
        toPage2(h, b);
        ASSERT_EQ(b->WishChar, 1);
        const Vec2 ring = (row.otherBaby ? b->Boy : b->Girl).Rings[0]->position();
        const int f = press(h, onTable(b->ToyThumbs[0]));
        // ToyNo is the thumb's index plus one, leaving 0 to mean that no toy is held.
        EXPECT_EQ(b->ToyNo, 1);
        EXPECT_TRUE(b->Girl.Rings[0]->visible());
        EXPECT_FALSE(b->Boy.Rings[0]->visible());
        h.touch_move(f, ring + row.off);
        h.step();
        lift(h, f);
        EXPECT_EQ(b->Girl_Toy_Cnt, row.taken ? 1 : 0);
        // Zero in every row: even a toy dropped exactly on the boy's ring gives him nothing while
        // the girl is wishing.
        EXPECT_EQ(b->Boy_Toy_Cnt, 0);
        EXPECT_EQ(b->Girl.Rings[0]->tag() == 1, row.taken);
        EXPECT_FALSE(b->Girl.Rings[0]->visible());
        EXPECT_EQ(b->ToyNo, 0);
        // Long enough for a refused toy to fly back or an accepted one to settle; in both cases
        // the thumb shows again and the dragged copy is hidden.
        h.advance(1);
        EXPECT_EQ(b->Girl.Wish.Bubble->scale() == 0, row.taken) << "the bubble closes on a placed toy";
        EXPECT_TRUE(b->ToyThumbs[0]->visible());
        EXPECT_FALSE(b->ToyCopies[0]->visible());
    }
}

TEST(BathToys, AThumbWhoseToyIsOutCannotBeTakenAgainNorTheShowerOnItsWayHome) {
    GameHarness h;
    Bath* b = washing(h);
    toPage2(h, b);
    // Dropped far from any ring: the toy flies back; a touch on its hidden thumb meanwhile takes nothing.
    const Vec2 thumb = onTable(b->ToyThumbs[1]);
    lift(h, press(h, thumb, {{512, 650}}));
    ASSERT_FALSE(b->ToyThumbs[1]->visible());
    const int f = press(h, thumb);
    EXPECT_EQ(b->ToyNo, 0);
    // Moving the second finger would drag a toy if the touch had wrongly taken one; the copy's
    // final position below shows that none was disturbed.
    h.touch_move(f, {300, 500});
    h.step();
    lift(h, f);
    h.advance(1);
    EXPECT_TRUE(b->ToyThumbs[1]->visible());
    EXPECT_EQ(b->ToyCopies[1]->position(), b->ToyThumbs[1]->position());
    EXPECT_FALSE(b->ToyCopies[1]->visible());

    // The shower taken again on its flight home stays in hand and follows the finger.
    h.tap(onTable(b->PrevArrow));
    // The shower can be taken only on page 1, so the page change has to finish first.
    h.advance(0.7);
    lift(h, press(h, onShower(b), {{200, 700}}));
    // Guards the case itself: if the head had already arrived, the next touch would be an ordinary
    // pick-up.
    ASSERT_TRUE(b->ShowerHead->is_busy());
    const int g = press(h, onShower(b));
    EXPECT_EQ(b->ToolNo, Bath::kShower);
    rub(h, g, {300, 700}, 1);
    // Time enough for the earlier flight to end. If the new grip had not stopped it, the head
    // would be back at x = 512 instead of under the finger at 300.
    h.advance(0.5);
    EXPECT_NEAR(b->ShowerHead->position().x, 300, 1);
    lift(h, g);
}

TEST(BathToys, ReactionsFollowTheCoinAndABusyBabyDoesNotReact) {
    struct Row {
        const char* name;
        bool girl;
        uint32_t coin;
        const char* clip;      // on the receiver
        const char* other;     // on the other baby, or null when it stays idle
        const char* sound;
    };
    // For either receiver one side of the coin stirs both babies and the other only the receiver,
    // but the sides are reversed: odd stirs both for the girl, even for the boy.
    const Row rows[] = {
        {"girlOdd", true, 1, "Random_G", "Happy", "idel.mp3"},
        {"girlEven", true, 0, "Happy", nullptr, "Happy2.mp3"},
        {"boyOdd", false, 1, "Happy_EB", nullptr, "happay.mp3"},
        {"boyEven", false, 0, "Random", "Happy", "idel.mp3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameHarness h;
        Bath* b = washing(h);
        h.random().push_for("wisher", {row.girl ? 1u : 0u});
        h.random().push_for("toy", {0});
        toPage2(h, b);
        // Queued before the drop because the reaction is chosen when the toy lands.
        h.random().push_for("coin", {row.coin});
        h.random().push_for("happy", {0, 1, 1});
        const Bath::Side& got = row.girl ? b->Girl : b->Boy;
        const Bath::Side& other = row.girl ? b->Boy : b->Girl;
        const int f = press(h, onTable(b->ToyThumbs[0]), {got.Rings[0]->position()});
        lift(h, f);
        EXPECT_EQ(got.Baby->current_clip(0), row.clip);
        EXPECT_EQ(got.Busy, 1);
        EXPECT_GE(h.effect_count(row.sound), 1);
        if (row.other) {
            EXPECT_EQ(other.Baby->current_clip(0), row.other);
        } else {
            // Only the first four letters are compared, since any idle clip will do.
            EXPECT_EQ(other.Baby->current_clip(0).substr(0, 4), "Idle");
        }
        // The reaction is over by now, so the receiver must be free and idle again.
        h.advance(2.1);
        EXPECT_EQ(got.Busy, 0);
        EXPECT_EQ(got.Baby->current_clip(0).substr(0, 4), "Idle");
    }
}

// Completion: the panel opens once, when the last of the ten tasks is done, whatever it is.
TEST(BathEnd, ThePanelOpensOnceAtTheLastTask) {
    // Washing gives eight of the ten tasks, four per baby, and the toys give the rest. The two
    // orders end on different kinds of task to show that either can open the panel.
    const std::function<void(GameHarness&, Bath*)> orders[] = {
        // Toys last: all washing, then eight toys.
        [](GameHarness& h, Bath* b) {
            washAll(h, b);
            EXPECT_EQ(latched(b), 0);
            toPage2(h, b);
            // Eight is four rings for each baby. Each call reads the current wish and waits for
            // the next, so the order of wishers does not matter.
            for (int i = 0; i < 8; ++i) giveToy(h, b);
        },
        // A washing flag last: eight toys, then everything but the girl's towel, then that.
        [](GameHarness& h, Bath* b) {
            toPage2(h, b);
            for (int i = 0; i < 8; ++i) giveToy(h, b);
            EXPECT_EQ(latched(b), 0);
            // The washing tools are on page 1, so the test must go back before it can wash.
            h.tap(onTable(b->PrevArrow));
            h.advance(0.7);
            // The helper does the boy first and ends with the girl's towel, making that the last
            // open task here.
            washAll(h, b);
        },
    };
    for (const auto& order : orders) {
        GameHarness h;
        Bath* b = washing(h);
        order(h, b);
        EXPECT_EQ(b->Boy_Toy_Cnt, 4);
        EXPECT_EQ(b->Girl_Toy_Cnt, 4);
        for (int t = 0; t < Bath::kTaskCount; ++t) EXPECT_TRUE(b->Tasks.IsDone(t)) << t;
        EXPECT_EQ(latched(b), 1);
        EXPECT_EQ(b->Panel->Panel_Open, 1);
        h.advance(1);
        // Looked at a second after the end, so a repeated opening would have had time to show.
        EXPECT_EQ(b->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
        EXPECT_FALSE(b->timer_pending("Char_think")) << "no wish after the eighth toy";
    }
}

TEST(BathEnd, AChildPlaysTheBathFromTheMapToThePanel) {
    GameHarness h;
    // A seed replaces the queued draws of the fixture's open, so germ points, wishers and toys
    // vary as in real play yet repeat on every run.
    h.random().seed(27);
    h.open_level(10);
    Bath* b = h.screen<Bath>();
    ASSERT_NE(b, nullptr);
    hunt(h, b);
    washAll(h, b);
    toPage2(h, b);
    for (int i = 0; i < 8; ++i) giveToy(h, b);
    EXPECT_EQ(b->Panel->Panel_Open, 1);
    // Adds one for each ring tagged 1, the mark of a ring that holds a toy.
    int placed = 0;
    for (Bath::Side* s : {&b->Boy, &b->Girl})
        for (ParticleSystem* r : s->Rings) placed += r->tag() == 1;
    EXPECT_EQ(placed, 8) << "a toy on every ring";
    ExpectBackLeavesForTheMap(h, 2);
}

}  // namespace
