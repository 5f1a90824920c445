// Level 14, bedtime, played from the level map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "care/SleepingViwe.h"
#include "game_harness.h"
#include "level_checks.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "shell/GameFlags.h"
#include "shell/Setting_panel.h"
#include "shell/mHelper.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"

using namespace stage;
using Sleep = SleepingViwe;

namespace {

// A point with nothing to tap at any step.
constexpr Vec2 kNowhere{560, 700};

// Both values decide the opening state, so they are fixed before the level is built. Bee 1 takes
// its first place unless a test asks for another.
struct Draws {
    bool boyFirst;
    uint32_t bee1 = 0;
};

// The world point at the middle of a node's box.
Vec2 mid(Node* n) { return n->parent()->to_world(n->bounds().center()); }

// Level 14 opened from the map with the first shiverer and bee 1's place drawn as given.
Sleep* open(GameHarness& h, Draws d) {
    // The draws are queued first because the level uses them while it opens; pushed afterwards
    // they would come too late.
    h.random().push_for("shiverer", {d.boyFirst ? 1u : 0u});
    h.random().push_for("bee1", {d.bee1});
    h.open_level(14);
    Sleep* s = h.screen<Sleep>();
    // ASSERT can't be used in a function that returns a value, so a missing screen is reported
    // here and the null still goes to the caller.
    EXPECT_NE(s, nullptr);
    return s;
}

bool eyelinerShown(Sleep* s) {
    // Both eyes must be fully drawn; one hidden or half-faded line counts as not shown.
    return mHelper::GetItemOpacity(s->Girl, "Eyeliner_Girl_Left") == 1 &&
           mHelper::GetItemOpacity(s->Girl, "Eyeliner_Girl_Right") == 1;
}

// Both blankets tapped in the order the draw gave; the bees are on their way.
void coverBoth(GameHarness& h, Sleep* s, bool boyFirst) {
    // The order matters: the calm baby's blanket ignores taps until the first shiverer is covered,
    // so the wrong order would cover one baby and send no bees.
    h.tap(mid(boyFirst ? s->BoyBlanket : s->GirlBlanket));
    h.tap(mid(boyFirst ? s->GirlBlanket : s->BoyBlanket));
}

// Every bee caught once all have arrived; the toy panel has jumped in.
void catchAll(GameHarness& h, Sleep* s) {
    // The fourth bee arrives last, at 2.0 s, and a bee can't be caught before it arrives.
    h.advance(2.1);
    // Each probe's middle is worked out just before its own tap, since bees 3 and 4 keep flying
    // and take their probes with them.
    for (Sprite* probe : s->Probes) h.tap(mid(probe));
    h.advance(0.6);
}

TEST(Sleep, SetUpShowsTheRoomAndTheFirstShiverer) {
    for (bool boyFirst : {true, false}) {
        SCOPED_TRACE(boyFirst ? "boy first" : "girl first");
        GameHarness h;
        h.random().push_for("shiverer", {boyFirst ? 1u : 0u});
        h.open_level(14);
        Sleep* s = h.screen<Sleep>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Panel->z(), 15);
        EXPECT_EQ(s->Boy->position(), (Vec2{687, 76}));
        EXPECT_EQ(s->Girl->position(), (Vec2{328, 90}));
        EXPECT_FLOAT_EQ(s->Boy->scale_x(), 1.3f);
        EXPECT_EQ(s->DarkScreen->opacity(), 0);
        EXPECT_EQ(s->BedToy->scale(), 0);
        EXPECT_EQ(s->ToyPanel->position(), (Vec2{0, -500}));
        // Toy thumbs stand side by side from 123.5, each its width plus 45 after the last.
        float x = 123.5f;
        for (Sprite* t : s->ToyThumbs) {
            // A thumb 100 wide at 123.5 would put the next at 123.5 + 100 + 45 = 268.5, so a
            // changed picture width shifts every thumb after it.
            EXPECT_FLOAT_EQ(t->position().x, x);
            x += t->content_size().w + 45;
        }

        Sprite* shivering = boyFirst ? s->BoyBlanket : s->GirlBlanket;
        Sprite* calm = boyFirst ? s->GirlBlanket : s->BoyBlanket;
        // 254 marks the blanket that takes the next tap and 255 the one that must wait; the lamp
        // is armed in the same way later on.
        EXPECT_EQ(shivering->opacity(), 254);
        EXPECT_EQ(calm->opacity(), 255);
        EXPECT_EQ(s->Hand->position(), shivering->position());
        EXPECT_TRUE(s->Hand->is_busy()) << "the hand pulses";
        EXPECT_EQ((boyFirst ? s->Boy : s->Girl)->current_clip(0), boyFirst ? "Idle_Wave" : "Idle_Wave_G");
        // The calm baby plays a longer track of 500 entries; once the lamp is off both have 199.
        EXPECT_EQ((boyFirst ? s->Girl : s->Boy)->track_size(0), 500u);
        // The girl's eyeliner is gone only while she shivers.
        EXPECT_EQ(eyelinerShown(s), boyFirst);
        EXPECT_TRUE(h.audio().effect_playing(s->ShiverSoundId));
        EXPECT_EQ(h.audio().playing().back().file, "Baby Shivring.mp3");
    }
}

TEST(Sleep, TapsOutsideTheArmedStepDoNothing) {
    GameHarness h;
    Sleep* s = open(h, {true});
    const uint32_t shiver = s->ShiverSoundId;
    // Drops the sounds of the opening, so the empty list below proves that none of the seven taps
    // made one.
    h.audio().clear_events();
    // Before the bees: the calm baby's blanket, the lamp, the box, where the thumbs will be, where bees rest.
    for (Vec2 p : {mid(s->GirlBlanket), mid(s->Lamp), mid(s->MusicBox), Vec2{123.5f, 124}, s->BeePlace[0],
                   s->BeePlace[1], kNowhere})
        h.tap(p);
    EXPECT_TRUE(h.audio().events().empty());
    // Tag -1 means not used yet and 1 used, for blanket, lamp and music box alike.
    EXPECT_EQ(s->GirlBlanket->tag(), -1);
    // A new id would mean that the shivering had been stopped and started again by a stray tap.
    EXPECT_EQ(s->ShiverSoundId, shiver);

    coverBoth(h, s, true);
    // A bee still flying in can't be caught, and the thumbs stand below the window until the fourth bee.
    h.tap(mid(s->Probes[0]));
    EXPECT_EQ(s->BeeCount, 0);
    h.advance(2.1);
    h.tap(mid(s->Probes[0]));
    EXPECT_EQ(s->BeeCount, 1);
    // Counted before the second tap, since the first catch has already made its sound.
    const int jumps = h.effect_count("jums.mp3");
    h.tap(mid(s->Probes[0]));
    EXPECT_EQ(s->BeeCount, 1) << "a caught bee stays caught";
    EXPECT_EQ(h.effect_count("jums.mp3"), jumps);
    // Three bees are still free here, so the toy panel is below the window and a tap where its
    // first thumb will stand finds nothing.
    h.tap({123.5f, 124});
    EXPECT_EQ(s->ToyNo, 0);
    // The lamp waits for a toy.
    h.tap(mid(s->Lamp));
    EXPECT_EQ(s->Lamp->tag(), -1);
}

TEST(Sleep, BeesFlyInByTheLastBlanketAndAreCaughtOnlyOnceArrived) {
    struct Row {
        bool boyFirst;  // so the other blanket is the last
        std::vector<Vec2> targets;
        std::vector<double> arrive;
        // The first move of the loops that bees 3 and 4 fly from their targets (2 s each).
        std::vector<Vec2> loopStart;
    };
    // The last blanket changes bee 4's target, y 534 or 554, and both loops; the first three
    // targets and all arrival times are the same.
    const Row rows[] = {
        {false, {{887.5f, 473.5f}, {680, 534}, {680, 384}, {680, 534}}, {0.8, 0.8, 1.6, 2.0}, {{10, 40}, {150, -250}}},
        {true, {{887.5f, 473.5f}, {680, 534}, {680, 384}, {680, 554}}, {0.8, 0.8, 1.6, 2.0}, {{-550, 40}, {-20, -350}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.boyFirst ? "girl's blanket last" : "boy's blanket last");
        GameHarness h;
        h.random().push_for("shiverer", {r.boyFirst ? 1u : 0u});
        h.random().push_for("bee1", {0});
        h.open_level(14);
        Sleep* s = h.screen<Sleep>();
        ASSERT_NE(s, nullptr);
        h.tap(mid(r.boyFirst ? s->BoyBlanket : s->GirlBlanket));
        h.tap(mid(r.boyFirst ? s->GirlBlanket : s->BoyBlanket));
        // The tap's lift tick started the flights; one tick has passed since.
        const double start = h.time() - h.dt();
        EXPECT_TRUE(h.audio().played("Bee_2.mp3"));
        // Goes to `t` seconds after the flights began, not `t` seconds on, so the time that the
        // taps themselves take does not pile up.
        auto at = [&](double t) { h.advance(t - (h.time() - start)); };
        // Bees 1 and 2 arrive at 0.8 s, bee 3 at 1.6 s, bee 4 at 2.0 s; none is caught before.
        const std::vector<std::vector<int>> waves{{0, 1}, {2}, {3}};
        int caught = 0;
        for (const auto& wave : waves) {
            const double arrive = r.arrive[std::size_t(wave.front())];
            at(arrive - 0.1);
            for (int k : wave) {
                h.tap(mid(s->Probes[std::size_t(k)]));
                // The tap came 0.1 s early. Opacity 254 is what makes a bee catchable, and it must
                // not be set while the bee is in the air.
                EXPECT_NE(s->Bees[std::size_t(k)]->opacity(), 254) << k + 1;
            }
            EXPECT_EQ(s->BeeCount, caught);
            at(arrive + 0.05);
            for (int k : wave) {
                SkeletonNode* bee = s->Bees[std::size_t(k)];
                // Bees 1 and 2 stay at their targets; 3 and 4 have flown on from theirs for the time since.
                Vec2 at = r.targets[std::size_t(k)];
                if (k >= 2) {
                    const float since = float(h.time() - start - r.arrive[std::size_t(k)]);
                    // The first loop move takes 2 s, so 0.05 s covers 0.025 of it: with the boy's
                    // blanket last, bee 3 has gone (0.25, 1) from (680, 384) to (680.25, 385).
                    at = at + r.loopStart[std::size_t(k - 2)] * (since / 2);
                    EXPECT_NEAR(s->Probes[std::size_t(k)]->position().x, bee->position().x, 1e-3) << "its probe flies along";
                    EXPECT_NEAR(s->Probes[std::size_t(k)]->position().y, bee->position().y, 1e-3) << k + 1;
                }
                EXPECT_NEAR(bee->position().x, at.x, 1e-2) << k + 1;
                EXPECT_NEAR(bee->position().y, at.y, 1e-2) << k + 1;
                EXPECT_TRUE(bee->visible());
                EXPECT_EQ(bee->opacity(), 254) << k + 1;
                h.tap(mid(s->Probes[std::size_t(k)]));
                // The count is raised inside the check, which evaluates it once, so each tap must
                // add exactly one bee.
                EXPECT_EQ(s->BeeCount, ++caught);
            }
        }
        // The fourth stops the buzzing and every effect, and the toy panel hops in.
        EXPECT_FALSE(s->Background->is_busy());
        h.advance(0.6);
        EXPECT_EQ(s->ToyPanel->position(), (Vec2{0, 0}));
        // A caught bee is squeezed to no height rather than removed, so all four can still be read
        // here.
        for (SkeletonNode* bee : s->Bees) EXPECT_EQ(bee->scale_y(), 0);
    }
}

TEST(Sleep, BeeOneRestsAtOneOfThreePlaces) {
    struct Row {
        uint32_t draw;
        Vec2 at;
        float sx;
    };
    // Draws from 2 up all give the third place. They do not wrap round: 3 and 6 would otherwise
    // come back to the first. The negative scale at the second place mirrors the bee.
    const Row rows[] = {{0, {887.5f, 473.5f}, 0.7f}, {1, {151.5f, 403.5f}, -0.7f}, {2, {687, 165}, 0.7f},
                        {3, {687, 165}, 0.7f}, {6, {687, 165}, 0.7f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.draw);
        GameHarness h;
        h.random().push_for("shiverer", {1});
        h.random().push_for("bee1", {r.draw});
        h.open_level(14);
        Sleep* s = h.screen<Sleep>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Bees[0]->position(), r.at);
        EXPECT_EQ(s->Probes[0]->position(), r.at);
        EXPECT_FLOAT_EQ(s->Bees[0]->scale_x(), r.sx);
    }
}

TEST(Sleep, TheToyCanChangeUntilTheLampIsOff) {
    GameHarness h;
    Sleep* s = open(h, {false});
    coverBoth(h, s, false);
    catchAll(h, s);
    EXPECT_EQ(s->Lamp->opacity(), 255);
    h.tap(mid(s->ToyThumbs[0]));
    EXPECT_EQ(s->ToyNo, 1);
    // Choosing a toy is what arms the lamp, which stood at 255 with all bees caught.
    EXPECT_EQ(s->Lamp->opacity(), 254);
    h.advance(0.5);
    EXPECT_EQ(s->BedToy->texture(), textures().get("Sleep_Toy_1.png"));
    EXPECT_FLOAT_EQ(s->BedToy->scale(), 1);
    EXPECT_FLOAT_EQ(s->ToyThumbs[0]->scale(), 0.85f);

    // Another `tap.mp3` would show that the toy already on the bed had been put there again.
    const int taps = h.effect_count("tap.mp3");
    h.tap(mid(s->ToyThumbs[0]));
    EXPECT_EQ(h.effect_count("tap.mp3"), taps) << "the toy on the bed again does nothing";

    // Thumbs count from 0 and toys from 1, so thumb 2 gives toy 3 and its picture.
    h.tap(mid(s->ToyThumbs[2]));
    EXPECT_EQ(s->ToyNo, 3);
    h.advance(0.5);
    EXPECT_EQ(s->BedToy->texture(), textures().get("Sleep_Toy_3.png"));
    EXPECT_EQ(s->Hand->position(), (s->Lamp->position() + Vec2{5, 0}));
    EXPECT_TRUE(s->Hand->visible());

    h.tap(mid(s->Lamp));
    EXPECT_EQ(s->Lamp->tag(), 1);
    // Putting out the lamp fixes the choice: toy 4 is refused and 3 stays on the bed.
    h.tap(mid(s->ToyThumbs[3]));
    EXPECT_EQ(s->ToyNo, 3) << "no toy after the lamp";
}

TEST(Sleep, TheBoxOpensOnlyHalfASecondAfterTheLamp) {
    GameHarness h;
    Sleep* s = open(h, {true});
    // The box is tried at three wrong moments, at the start, with a toy but no lamp, and right
    // after the lamp, and its tag must stay -1 each time.
    h.tap(mid(s->MusicBox));
    EXPECT_EQ(s->MusicBox->tag(), -1);
    coverBoth(h, s, true);
    catchAll(h, s);
    h.tap(mid(s->ToyThumbs[1]));
    h.advance(0.5);
    h.tap(mid(s->MusicBox));
    EXPECT_EQ(s->MusicBox->tag(), -1) << "before the lamp";
    h.tap(mid(s->Lamp));
    h.tap(mid(s->MusicBox));
    EXPECT_EQ(s->MusicBox->tag(), -1) << "within 0.5 s of the lamp";
    // By now the room is fully dark and the babies have changed their tracks, and the box answers.
    h.advance(0.5);
    EXPECT_EQ(s->DarkScreen->opacity(), 255);
    EXPECT_EQ(s->LampLight->opacity(), 0);
    EXPECT_FALSE(eyelinerShown(s));
    EXPECT_EQ(s->Boy->track_size(0), 199u);
    EXPECT_EQ(s->Girl->track_size(0), 199u);
    h.tap(mid(s->MusicBox));
    EXPECT_EQ(s->MusicBox->tag(), 1);
    EXPECT_EQ(s->MusicBox->texture(), textures().get("Sleep_musical_box_open.png"));
}

TEST(Sleep, PlayedToTheEndOpensThePanelOnceAndTheMapGivesTheMusicBack) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "music muted" : "music on");
        GameHarness h;
        // Muted before the level opens, so the whole visit runs at volume 0 and any step that
        // turned the music up would show.
        if (muted) audio().set_music_volume(0);
        h.random().push_for("shiverer", {0});
        h.open_level(14);
        Sleep* s = h.screen<Sleep>();
        ASSERT_NE(s, nullptr);
        h.tap(mid(s->GirlBlanket));
        EXPECT_TRUE(eyelinerShown(s));
        // Covering the first baby passes the shivering on: the other blanket becomes the armed one
        // and the hand moves to it.
        EXPECT_EQ(s->BoyBlanket->opacity(), 254);
        EXPECT_EQ(s->Hand->position(), s->BoyBlanket->position());
        h.tap(mid(s->BoyBlanket));
        h.advance(2.1);
        for (Sprite* probe : s->Probes) h.tap(mid(probe));
        h.advance(0.6);
        h.tap(mid(s->ToyThumbs[4]));
        h.advance(0.5);
        h.tap(mid(s->Lamp));
        h.advance(0.6);
        // Read just before the box changes the music: the new tune must keep the volume, so a
        // muted game stays at 0.
        const float volume = audio().music_volume();
        h.audio().clear_events();
        h.tap(mid(s->MusicBox));
        EXPECT_TRUE(isBg_Change);
        EXPECT_EQ(h.audio().music_file(), "MusicBox.mp3");
        EXPECT_FLOAT_EQ(audio().music_volume(), volume);
        EXPECT_EQ(s->Boy->current_clip(0), "Sleep");
        EXPECT_EQ(s->Girl->current_clip(0), "Sleep_G");

        // With the 0.2 s that follow, this brackets the 2 s between opening the box and the panel:
        // closed at 1.9, open by 2.1.
        h.advance(1.9);
        EXPECT_EQ(s->Panel->Panel_Open, 0);
        h.advance(0.2);
        EXPECT_EQ(s->Panel->Panel_Open, 1);
        h.advance(3);
        // One running action 3 s later means one opening; a second would have added its own action
        // to the button.
        EXPECT_EQ(s->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
        EXPECT_TRUE(h.audio().played("BabySleep.mp3"));

        // The lullaby has already played `BabySleep.mp3`, so the list is emptied for the count of
        // 0 to cover the map alone.
        h.audio().clear_events();
        h.back();
        h.step();
        h.settle();
        EXPECT_NE(h.screen<LevelScreen>(), nullptr);
        EXPECT_EQ(h.audio().music_file(), "Bg_Music.mp3");
        // The flag set by the box must be cleared on the way out, together with the return of
        // `Bg_Music.mp3`.
        EXPECT_FALSE(isBg_Change);
        // Long enough for a repeat still waiting from the level to be heard on the map.
        h.advance(6);
        EXPECT_EQ(h.effect_count("BabySleep.mp3"), 0) << "the lullaby's sounds end with the level";
    }
}

TEST(Sleep, BackLeavesEveryLoopBehind) {
    // Each state with its loop: nothing of the level plays on the map, and the music is not touched.
    enum State { shiver, bees, yawns };
    for (State st : {shiver, bees, yawns}) {
        SCOPED_TRACE(int(st));
        GameHarness h;
        h.random().push_for("shiverer", {1});
        h.open_level(14);
        Sleep* s = h.screen<Sleep>();
        ASSERT_NE(s, nullptr);
        uint32_t loop = s->ShiverSoundId;
        // The states build on each other: `yawns` first passes through the blankets and bees as
        // well.
        if (st != shiver) {
            h.tap(mid(s->BoyBlanket));
            h.tap(mid(s->GirlBlanket));
            // Covering both babies ends the shivering, so its id no longer names a loop that Back
            // has to cut.
            loop = 0;
            h.advance(0.5);
        }
        if (st == yawns) {
            h.advance(2.1);
            for (Sprite* probe : s->Probes) h.tap(mid(probe));
            h.advance(0.6);
            h.tap(mid(s->ToyThumbs[0]));
            h.tap(mid(s->Lamp));
            // Time for the yawning to begin after the lamp; the check below makes sure Back is
            // pressed with it under way.
            h.advance(2.5);
            ASSERT_TRUE(h.audio().played("yawn.mp3"));
        }
        ExpectBackLeavesForTheMap(h, 6, loop, [&] {
            // Any `play_music` here would restart a tune that had not been interrupted.
            for (const AudioEvent& e : h.audio().events()) EXPECT_NE(e.op, "play_music");
        });
        EXPECT_FALSE(isBg_Change);
    }
}

}  // namespace
