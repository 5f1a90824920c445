#include <gtest/gtest.h>

#include "shell/GameFlags.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "platform/store.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"

using namespace stage;

namespace {

constexpr Vec2 kPlay{512, 335};
constexpr Vec2 kSound{412, 140};
constexpr Vec2 kMusic{612, 140};
constexpr Vec2 kTitle{505, 600};

// The sprite at `p` among the title screen's direct children (front-most first).
Sprite* spriteAt(MainScreen* s, Vec2 p) {
    const auto& kids = s->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* sp = dynamic_cast<Sprite*>(*it); sp && sp->bounds().contains(p)) return sp;
    return nullptr;
}

SkeletonNode* title(MainScreen* s) {
    for (Node* n : s->children())
        if (auto* k = dynamic_cast<SkeletonNode*>(n); k && k->has_clip("Entry")) return k;
    return nullptr;
}

TEST(MainScreen, IgnoresTouchesDuringTheFirst2_3Seconds) {
    GameHarness h;
    h.advance(2.2);
    h.tap(kPlay);
    h.advance(1.5);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    EXPECT_FALSE(h.audio().played("tap.mp3"));

    // A drag that starts inside the lock does nothing for its whole length, even after the lock.
    GameHarness d;
    d.advance(2.0);
    const int f = d.touch_down(kSound);
    d.step();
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
    h.advance(0.4);
    EXPECT_NE(h.screen<MainScreen>(), nullptr);
    h.advance(0.15);
    EXPECT_TRUE(h.in_transition());
    h.settle();
    EXPECT_NE(h.screen<LevelScreen>(), nullptr);
}

TEST(MainScreen, SoundAndMusicToggles) {
    GameHarness h;
    h.advance(2.3);
    MainScreen* s = h.screen<MainScreen>();
    ASSERT_NE(s, nullptr);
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
    const int before = titleSounds();

    h.tap(kTitle);
    EXPECT_EQ(t->opacity(), 254);
    EXPECT_EQ(t->current_clip(0), "Tap");
    EXPECT_EQ(titleSounds(), before + 1);

    h.advance(1.0);
    h.tap(kTitle);  // within 2.3 s: nothing
    EXPECT_EQ(titleSounds(), before + 1);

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
    EXPECT_EQ(h.host_count("showExitDialog"), 2);
    EXPECT_EQ(h.scene(), title);
    EXPECT_GE(h.effect_count("tap.mp3"), 2);
}

TEST(MainScreen, ClearsTheStoredOutfitsAndMakesTheMapSlideIn) {
    GameHarness h;
    h.store().set_int("Boy_DressNo", 3);
    h.store().set_int("Girl_StikerNo", 5);
    h.store().flush();
    IsMainScreen = true;
    director().replace(MainScreen::createScene());
    h.step(2);
    EXPECT_FALSE(IsMainScreen);
    const auto file = h.stored_file();
    for (const char* key : {"Boy_DressNo", "Boy_CapNo", "Boy_GoggleNo", "Boy_ShoesNo", "Boy_StikerNo", "Girl_DressNo",
                            "Girl_CapNo", "Girl_GoggleNo", "Girl_ShoesNo", "Girl_StikerNo"})
        EXPECT_EQ(file["int"][key].get<int>(), 0) << key;
}

}  // namespace
