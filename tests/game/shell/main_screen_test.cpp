/*
 * Checks the title screen from its first tick to the moment it is left: the touch lock, the play
 * button, the two toggles, the reacting title figure and the exit dialog. Most tests wait 2.3 s
 * for the lock to end and then tap fixed points; results are read from the flags, the audio
 * object, the stored file and the nodes. The last test builds the screen with prepared random
 * draws and walks along its timeline. It reaches nodes by child index, so adding or reordering
 * children in the set-up breaks it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/GameFlags.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "platform/store.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

// The first three are the exact centres of the buttons, which the set-up test compares with the
// nodes. The last is just a point on the title figure, whose node stands at (524.5, 0).
constexpr Vec2 kPlay{512, 335};
constexpr Vec2 kSound{412, 140};
constexpr Vec2 kMusic{612, 140};
constexpr Vec2 kTitle{505, 600};

// The sprite at `p` among the title screen's direct children (front-most first).
Sprite* spriteAt(MainScreen* s, Vec2 p) {
    // Walks the children backwards because later ones are drawn on top. The buttons come after the
    // background pictures and the overlay, so they are found first. Visibility is not looked at.
    const auto& kids = s->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* sp = dynamic_cast<Sprite*>(*it); sp && sp->bounds().contains(p)) return sp;
    return nullptr;
}

SkeletonNode* title(MainScreen* s) {
    // The mothers are skeletons too; the "Entry" clip is what picks out the title. Returns null if
    // no child has it.
    for (Node* n : s->children())
        if (auto* k = dynamic_cast<SkeletonNode*>(n); k && k->has_clip("Entry")) return k;
    return nullptr;
}

TEST(MainScreen, IgnoresTouchesDuringTheFirst2_3Seconds) {
    GameHarness h;
    h.advance(2.2);
    h.tap(kPlay);
    // Longer than the whole way to the map, which takes a wait of about half a second and a 0.3 s
    // fade, so a tap that was accepted would show.
    h.advance(1.5);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    EXPECT_FALSE(h.audio().played("tap.mp3"));

    // A drag that starts inside the lock does nothing for its whole length, even after the lock.
    GameHarness d;
    d.advance(2.0);
    const int f = d.touch_down(kSound);
    d.step();
    // Puts the release at about 2.5 s, past the lock, while the press at 2.0 s was inside it.
    d.advance(0.5);
    d.touch_move(f, kSound + Vec2{1, 0});
    d.touch_up(f);
    d.step();
    EXPECT_FALSE(isSoundOnOff);
}

TEST(MainScreen, PlayGoesToTheLevelMapThroughAFade) {
    GameHarness h;
    h.advance(2.3);
    h.tap(kPlay);
    EXPECT_TRUE(h.audio().played("tap.mp3"));
    // Brackets the start of the fade: not yet gone at 0.4 s after the tap, in transition at 0.55
    // s.
    h.advance(0.4);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    h.advance(0.15);
    EXPECT_TRUE(h.in_transition());
    ExpectFadeThrough(h, 0.3, kWhite);
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
}

TEST(MainScreen, SoundAndMusicToggles) {
    GameHarness h;
    h.advance(2.3);
    MainScreen* s = h.screen<MainScreen>();
    ASSERT_NE(s, nullptr);
    // Kept for the whole test, since a toggle changes the picture of the same sprite instead of
    // making a new one.
    Sprite* sound = spriteAt(s, kSound);
    Sprite* music = spriteAt(s, kMusic);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);

    struct Step {
        Vec2 at;
        bool sound_muted, music_muted;
        float effects, music_volume;
        const char *sound_pic, *music_pic;
    };
    // The rows build on each other: each pair switches one button there and back while the other
    // keeps its state. A flag of true means muted. Effects go between 0 and 1, but music returns
    // to 0.15, its normal level.
    const Step steps[] = {
        {kSound, true, false, 0.0f, 0.15f, "Main_mute.png", "Main_musicon.png"},
        {kSound, false, false, 1.0f, 0.15f, "Main_sound.png", "Main_musicon.png"},
        {kMusic, false, true, 1.0f, 0.0f, "Main_sound.png", "Main_musicoff.png"},
        {kMusic, false, false, 1.0f, 0.15f, "Main_sound.png", "Main_musicon.png"},
    };
    for (const Step& st : steps) {
        h.tap(st.at);
        h.advance(0.45);  // the bounce is over
        EXPECT_EQ(isSoundOnOff, st.sound_muted);
        EXPECT_EQ(isMusicOnOff, st.music_muted);
        EXPECT_FLOAT_EQ(audio().effects_volume(), st.effects);
        EXPECT_FLOAT_EQ(audio().music_volume(), st.music_volume);
        EXPECT_EQ(sound->texture(), textures().get(st.sound_pic));
        EXPECT_EQ(music->texture(), textures().get(st.music_pic));
    }

    // A tap while the button still bounces is ignored.
    h.tap(kSound);
    h.tap(kSound);
    h.advance(0.45);
    EXPECT_TRUE(isSoundOnOff);
}

TEST(MainScreen, TitleReactsOnceUntilItsReactionIsOver) {
    GameHarness h;
    h.advance(2.3);
    MainScreen* s = h.screen<MainScreen>();
    SkeletonNode* t = title(s);
    ASSERT_NE(t, nullptr);
    auto titleSounds = [&] { return h.effect_count("Title.mp3"); };
    // Compared as a difference, so sounds the title made before the tap do not matter.
    const int before = titleSounds();

    h.tap(kTitle);
    // An opacity of 254 marks the reaction as running and is cleared to 255 when it ends. Code
    // that changes the title's opacity would disturb this.
    EXPECT_EQ(t->opacity(), 254);
    EXPECT_EQ(t->current_clip(0), "Tap");
    EXPECT_EQ(titleSounds(), before + 1);

    h.advance(1.0);
    h.tap(kTitle);  // within 2.3 s: nothing
    EXPECT_EQ(titleSounds(), before + 1);

    // Together with the 1.0 s above this makes 2.5 s since the first tap, past the 2.3 s reaction,
    // so the next tap counts.
    h.advance(1.5);
    EXPECT_EQ(t->opacity(), 255);
    h.tap(kTitle);
    EXPECT_EQ(titleSounds(), before + 2);
}

TEST(MainScreen, BackAsksForTheExitDialogEachTimeAndStays) {
    GameHarness h;
    Scene* title = h.scene();
    h.back();
    h.step();
    h.back();
    h.step();
    h.key(7);  // any other key
    h.step();
    // Two back presses give two calls, and key 7 adds none.
    EXPECT_EQ(h.host_count("showExitDialog"), 2);
    EXPECT_EQ(h.scene(), title);
    EXPECT_GE(h.effect_count("tap.mp3"), 2);
}

TEST(MainScreen, ClearsTheStoredOutfitsAndMakesTheMapSlideIn) {
    GameHarness h;
    // Only two of the ten keys get a value here. The file must still hold 0 for all ten
    // afterwards, so the title writes each key and flushes, whether or not it was set.
    h.store().set_int("Boy_DressNo", 3);
    h.store().set_int("Girl_StikerNo", 5);
    h.store().flush();
    // While this flag is true the map opens without its slide-in; the title has to reset it.
    IsMainScreen = true;
    director().replace(MainScreen::createScene());
    h.step(2);
    EXPECT_FALSE(IsMainScreen);
    const auto file = h.stored_file();
    for (const char* key : {"Boy_DressNo", "Boy_CapNo", "Boy_GoggleNo", "Boy_ShoesNo", "Boy_StikerNo", "Girl_DressNo",
                            "Girl_CapNo", "Girl_GoggleNo", "Girl_ShoesNo", "Girl_StikerNo"})
        EXPECT_EQ(file["int"][key].get<int>(), 0) << key;
}

// The title as it is built: its nodes in drawing order, where they stand and what their actions do in time.
TEST(MainScreen, SetUpBuildsTheDoorsTitleButtonsAndIdleMothers) {
    GameHarness h;
    // The first title's own set-up is over by now, so it cannot use up the draws queued for the
    // second one.
    h.settle();
    // Green's 200 draws come first (all odd: "Idle"), then blue's (all even: "Idle_EB").
    h.random().push_for("idle", std::vector<uint32_t>(200, 1));
    h.random().push_for("idle", std::vector<uint32_t>(200, 2));
    director().replace(MainScreen::createScene());
    h.step();
    MainScreen* s = h.screen<MainScreen>();
    ASSERT_NE(s, nullptr);
    // One step has already run on the new screen, so its time zero lies one tick back.
    const double t0 = h.time() - h.dt();

    const auto& kids = s->children();
    // Eleven nodes are indexed below; further children are allowed.
    ASSERT_GE(kids.size(), 11u);
    struct Want {
        const char* picture;  // null: a skeleton
        Vec2 at;
        float sx, sy;
    };
    // In child order, back to front. The three buttons start at scale 0 because they pop in later.
    const Want want[11] = {{"Main_back_bg.png", {512, 394}, 1, 1},   {"Main_Right-door.png", {613, 394}, 1, 1},
                           {"Main_Left-door.png", {412, 394}, 1, 1}, {"main_screen_bg.png", {512, 384}, 1, 1},
                           {nullptr, {524.5f, 0}, 1, 1},             {"Main_up_2.png", {512, 384}, 1, 1},
                           {"Play-button.png", kPlay, 0, 0},         {"Main_musicon.png", kMusic, 0, 0},
                           {"Main_sound.png", kSound, 0, 0},         {nullptr, {850, -30}, 1, 1},
                           {nullptr, {170, -50}, 1, 1}};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        Node* n = kids[std::size_t(i)];
        // With equal depths the child order alone decides the drawing order.
        EXPECT_EQ(n->z(), 0);
        if (want[i].picture) {
            auto* sp = dynamic_cast<Sprite*>(n);
            ASSERT_NE(sp, nullptr);
            EXPECT_EQ(sp->texture(), textures().get(want[i].picture));
        } else {
            EXPECT_NE(dynamic_cast<SkeletonNode*>(n), nullptr);
        }
        EXPECT_EQ(n->position(), want[i].at);
        EXPECT_FLOAT_EQ(n->scale_x(), want[i].sx);
        EXPECT_FLOAT_EQ(n->scale_y(), want[i].sy);
    }
    Node* rightDoor = kids[1];
    Node* leftDoor = kids[2];
    Node* frame = kids[3];
    auto* titleNode = dynamic_cast<SkeletonNode*>(kids[4]);
    Node* overlay = kids[5];
    Node* play = kids[6];
    Node* music = kids[7];
    Node* sound = kids[8];
    auto* green = dynamic_cast<SkeletonNode*>(kids[9]);
    auto* blue = dynamic_cast<SkeletonNode*>(kids[10]);
    ASSERT_TRUE(titleNode && green && blue);
    EXPECT_TRUE(green->has_clip("Idle_EB"));

    // The mothers: their 20 sticker slots and "Front" and "Back" hidden; 200 queued idles each.
    for (auto [mom, who] : {std::pair{green, 1}, std::pair{blue, 2}}) {
        SCOPED_TRACE(who);
        std::vector<std::string> hidden{"Front", "Back"};
        for (int n = 1; n <= 5; ++n) {
            // For who = 1 and n = 1 this gives "Sticker_1_1" and "Sticker_1_1_Copy". Five pairs
            // plus "Front" and "Back" make 12 slots for each mother.
            const std::string slot = "Sticker_" + std::to_string(who) + "_" + std::to_string(n);
            hidden.push_back(slot);
            hidden.push_back(slot + "_Copy");
        }
        for (const std::string& slot : hidden) EXPECT_FLOAT_EQ(SlotAlpha(mom, slot), 0) << slot;
        EXPECT_EQ(mom->track_size(0), 200u);
        EXPECT_EQ(mom->current_clip(0), who == 1 ? "Idle" : "Idle_EB");
    }
    // All 400 prepared draws are used. A draw more or less for green would shift blue's share and
    // change her first clip.
    EXPECT_EQ(h.random().queued(), 0u);

    // In time: doors open in 1 s, stay 2 s, close in 1 s; the title shows at 1 s; the overlay goes at 2 s;
    // the toggles pop in after 0.4 s, play after 0.7 s; touches wait 2.3 s.
    const Vec2 right0 = rightDoor->position(), left0 = leftDoor->position();
    // Advances to t seconds after the set-up, measured from the current time so that rounding does
    // not add up. The times must rise from call to call. The checks sit 0.05 s to either side of
    // an event to leave room for tick rounding.
    auto at = [&](double t) { h.advance(t0 + t - h.time()); };
    EXPECT_FALSE(titleNode->visible());
    EXPECT_TRUE(overlay->visible());
    at(0.35);
    EXPECT_FLOAT_EQ(music->scale(), 0);
    EXPECT_FLOAT_EQ(sound->scale(), 0);
    at(0.65);
    EXPECT_FLOAT_EQ(music->scale(), 1);
    EXPECT_FLOAT_EQ(sound->scale(), 1);
    EXPECT_FLOAT_EQ(play->scale(), 0);
    at(0.95);
    EXPECT_FLOAT_EQ(play->scale(), 1);
    EXPECT_FALSE(titleNode->visible());
    EXPECT_GT(rightDoor->position().x, right0.x);
    EXPECT_LT(rightDoor->position().x, right0.x + 130);
    at(1.05);
    EXPECT_TRUE(titleNode->visible());
    EXPECT_EQ(rightDoor->position(), right0 + Vec2(130, 0));
    EXPECT_EQ(leftDoor->position(), left0 - Vec2(130, 0));
    at(1.95);
    EXPECT_TRUE(overlay->visible());
    at(2.05);
    EXPECT_FALSE(overlay->visible());
    at(2.25);
    // The 2.3 s touch wait runs as an action on the frame picture, so its being busy shows the
    // lock.
    EXPECT_TRUE(frame->is_busy());
    at(2.35);
    EXPECT_FALSE(frame->is_busy());
    at(2.95);
    EXPECT_EQ(rightDoor->position(), right0 + Vec2(130, 0));
    at(4.05);
    EXPECT_EQ(rightDoor->position(), right0);
    EXPECT_EQ(leftDoor->position(), left0);
}

}  // namespace
