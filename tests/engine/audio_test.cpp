/*
 * Runs one audio interface against three kinds of backend: a recorder with a hand-driven clock,
 * the silent default left by a null backend, and SDL_mixer with a dummy or unusable driver. Calls
 * go through audio(), while a borrowed pointer to the installed backend lets a test look at
 * details such as its event list or channel count. The backend is shared by the whole process, so
 * a test installs its own before playing anything and leaves null installed at the end. Volumes
 * and the id count outlive a change of backend, so tests compare ids with each other and not with
 * fixed numbers.
 */
#include "audio/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/mixer_audio.h"
#include "audio/recording_audio.h"
#include "core/log.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using stage::audio;
using stage::EffectId;

namespace {

// Collects error texts tagged "audio" for as long as it lives. The sink holds a pointer to this
// object, so it must not be copied or moved, and the destructor unhooks it before the vector goes
// away.
struct LogCapture {
    std::vector<std::string> errors;
    LogCapture() {
        stage::log::set_sink([this](stage::LogLevel l, const std::string& tag, const std::string& text) {
            if (l == stage::LogLevel::error && tag == "audio") errors.push_back(text);
        });
    }
    ~LogCapture() { stage::log::set_sink(nullptr); }
};

// The backend slot owns the recorder, so the returned pointer is only good until another backend
// is installed. The clock is read through its pointer at call time: the caller changes the double
// to move time, and must keep it alive as long as the recorder.
stage::RecordingAudio* install_recorder(double* clock) {
    auto rec = std::make_unique<stage::RecordingAudio>();
    auto* p = rec.get();
    p->set_clock([clock] { return *clock; });
    stage::set_audio_backend(std::move(rec));
    return p;
}

}  // namespace

TEST(Audio, RecorderTimeline) {
    double now = 0;
    auto* rec = install_recorder(&now);
    auto& a = audio();

    a.set_music_volume(0.15f);
    a.play_music("Bg_Music.mp3");
    const EffectId tap = a.play_effect("tap.mp3");
    now = 1;
    const EffectId loop = a.play_effect("water.mp3", true);
    EXPECT_NE(tap, 0u);
    EXPECT_GT(loop, tap);

    // No effect is ever given id 0, so stopping it must leave both running effects alone.
    a.stop_effect(0);
    a.stop_effect(loop + 1000);  // never handed out
    EXPECT_TRUE(a.effect_playing(loop));
    EXPECT_TRUE(a.effect_playing(tap));

    // The effects volume reaches the loop that is already playing.
    a.set_effects_volume(0.25f);
    // Effects are listed in the order they started, without the music: tap at 0, the loop at 1.
    // The ASSERT protects the indexing below.
    ASSERT_EQ(rec->playing().size(), 2u);
    EXPECT_EQ(rec->playing()[1].id, loop);
    EXPECT_EQ(rec->playing()[1].volume, 0.25f);

    // Stop all, then play: the new effect plays, the music goes on, the stale id stops nothing.
    now = 2;
    a.stop_all_effects();
    EXPECT_FALSE(a.effect_playing(loop));
    const EffectId again = a.play_effect("tap.mp3");
    EXPECT_GT(again, loop);
    a.stop_effect(tap);
    a.stop_effect(loop);
    EXPECT_TRUE(a.effect_playing(again));
    EXPECT_TRUE(a.music_playing());
    // The last entry is the effect started after the volume change, so new effects take the
    // current volume too.
    EXPECT_EQ(rec->playing().back().volume, 0.25f);

    // Music restarted keeps the volume set before.
    now = 3;
    a.stop_music();
    EXPECT_FALSE(a.music_playing());
    a.play_music("Lullaby.mp3", false);
    EXPECT_TRUE(a.music_playing());
    EXPECT_EQ(a.music_volume(), 0.15f);
    EXPECT_EQ(rec->music_file(), "Lullaby.mp3");

    // The getters called since the restart add no events, so the last event is still the start of
    // Lullaby.mp3 at time 3.
    const auto& ev = rec->events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().op, "play_music");
    EXPECT_EQ(ev.back().volume, 0.15f);
    EXPECT_FALSE(ev.back().loop);
    EXPECT_EQ(ev.back().time, 3);
    EXPECT_TRUE(rec->played("tap.mp3"));
    EXPECT_TRUE(rec->played("Bg_Music.mp3"));
    EXPECT_FALSE(rec->played("other.mp3"));

    std::set<EffectId> ids;
    for (const auto& e : ev)
        if (e.op == "play_effect") {
            EXPECT_NE(e.id, 0u);
            EXPECT_TRUE(ids.insert(e.id).second) << "id " << e.id << " reused";
        }
    // Three effects were started: tap, water and tap again. The same file played twice gets two
    // ids.
    EXPECT_EQ(ids.size(), 3u);
    stage::set_audio_backend(nullptr);
}

TEST(Audio, VolumesAreClampedAndIdsKeepCountingAcrossBackends) {
    double now = 0;
    install_recorder(&now);
    auto& a = audio();
    // Input outside 0 to 1 goes to the nearer end. NaN needs its own case because it compares
    // false with both limits. Infinity comes last and leaves both volumes at 1, which the check
    // after the backend swap relies on.
    struct Case {
        float in, out;
    } cases[] = {{-1, 0},
                 {0, 0},
                 {0.15f, 0.15f},
                 {1, 1},
                 {7, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        a.set_music_volume(c.in);
        a.set_effects_volume(c.in);
        EXPECT_EQ(a.music_volume(), c.out) << c.in;
        EXPECT_EQ(a.effects_volume(), c.out) << c.in;
    }
    const EffectId before = a.play_effect("tap.mp3");
    // A second recorder replaces the first, yet the volume stays at 1 and ids go on from the old
    // count.
    install_recorder(&now);
    EXPECT_EQ(a.music_volume(), 1);
    EXPECT_GT(a.play_effect("tap.mp3"), before);

    // The silent default takes every call.
    stage::set_audio_backend(nullptr);
    const EffectId silent = a.play_effect("tap.mp3", true);
    EXPECT_GT(silent, before);
    EXPECT_FALSE(a.effect_playing(silent));
    a.stop_effect(silent);
    a.play_music("x.mp3");
    EXPECT_FALSE(a.music_playing());
}

namespace {

// Writes a mono 16-bit PCM sine tone. Half a second gives 11025 samples, so 22050 data bytes.
// Numbers are written in the host's byte order, which must be little-endian to match the format.
void write_wav(const fs::path& p, double seconds) {
    const uint32_t rate = 22050, n = uint32_t(rate * seconds);
    std::vector<int16_t> samples(n);
    for (uint32_t i = 0; i < n; ++i) samples[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate));
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header make 36, plus the samples. For half a second that is 22086.
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(n * 2));
}

struct MixerTest : ::testing::Test {
    fs::path dir;
    std::string old_root;
    std::vector<std::string> old_paths;
    stage::MixerAudio* mixer = nullptr;

    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment. This has to come before
        // the mixer is built, as no later call opens the device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string tmpl = (fs::temp_directory_path() / "audio_test_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        // WAV data under an .mp3 name: the format comes from the bytes.
        write_wav(dir / "tone.mp3", 0.5);
        std::ofstream(dir / "noise.mp3", std::ios::binary) << "this is not a sound at all";
        old_root = stage::files().asset_root();
        old_paths = stage::files().search_paths();
        // Names should resolve only inside the temporary directory, so the old search paths are
        // put aside until TearDown.
        stage::files().set_search_paths({});
        stage::files().set_asset_root(dir.string());
        auto m = std::make_unique<stage::MixerAudio>();
        mixer = m.get();
        stage::set_audio_backend(std::move(m));
    }
    void TearDown() override {
        // Destroys the mixer before its files are deleted; the raw pointer is dead from here on.
        stage::set_audio_backend(nullptr);
        stage::files().set_asset_root(old_root);
        stage::files().set_search_paths(old_paths);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

TEST_F(MixerTest, IdsAndStaleStops) {
    ASSERT_TRUE(mixer->is_open());
    auto& a = audio();
    // Looped, because the half-second tone could otherwise end by itself and make the playing
    // checks depend on timing.
    const EffectId first = a.play_effect("tone.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(a.effect_playing(first));
    a.stop_effect(0);
    a.stop_effect(first + 1000);
    EXPECT_TRUE(a.effect_playing(first));

    a.stop_effect(first);
    EXPECT_FALSE(a.effect_playing(first));
    // The freed channel is taken by the next effect; the old id must not stop it.
    const EffectId second = a.play_effect("tone.mp3", true);
    EXPECT_GT(second, first);
    a.stop_effect(first);
    EXPECT_TRUE(a.effect_playing(second));

    a.stop_all_effects();
    EXPECT_FALSE(a.effect_playing(second));
    const EffectId third = a.play_effect("tone.mp3", true);
    EXPECT_TRUE(a.effect_playing(third));
    a.stop_effect(second);
    EXPECT_TRUE(a.effect_playing(third));
    a.stop_effect(third);
    EXPECT_FALSE(a.effect_playing(third));
    EXPECT_NE(a.play_effect("tone.mp3"), 0u);  // a one-shot
}

TEST_F(MixerTest, ChannelsDoubleWhenAllAreBusyAndVolumesMap) {
    ASSERT_TRUE(mixer->is_open());
    auto& a = audio();
    EXPECT_EQ(mixer->channel_count(), 32);
    a.set_effects_volume(0.5f);
    std::vector<EffectId> ids;
    // The first 32 loops fill every channel, the 33rd forces the step to 64, and the other 7 fit.
    // Effects started before the growth must keep playing.
    for (int i = 0; i < 40; ++i) ids.push_back(a.play_effect("tone.mp3", true));
    EXPECT_EQ(mixer->channel_count(), 64);
    for (EffectId id : ids) EXPECT_TRUE(a.effect_playing(id));
    // New channels get the effects volume too.
    for (int ch = 0; ch < 64; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 64) << ch;
    a.set_effects_volume(0);
    for (int ch = 0; ch < 64; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 0) << ch;
    a.stop_all_effects();
    for (EffectId id : ids) EXPECT_FALSE(a.effect_playing(id));
}

TEST_F(MixerTest, MissingOrUndecodableEffectsStillGetIds) {
    LogCapture log;
    auto& a = audio();
    std::set<EffectId> ids;
    for (int i = 0; i < 3; ++i)
        for (const char* name : {"missing.mp3", "noise.mp3"}) {
            EffectId id = a.play_effect(name, true);
            EXPECT_NE(id, 0u);
            EXPECT_TRUE(ids.insert(id).second);
            EXPECT_FALSE(a.effect_playing(id));
            a.stop_effect(id);
        }
    // Six plays of two names give two errors, so a failure is remembered by name. A missing effect
    // counts as an error here, unlike missing music.
    EXPECT_EQ(log.errors.size(), 2u);  // one line per name
}

TEST_F(MixerTest, MusicFromBytesKeepsItsVolume) {
    ASSERT_TRUE(mixer->is_open());
    LogCapture log;
    auto& a = audio();
    a.set_music_volume(0.15f);
    a.play_music("tone.mp3");
    EXPECT_TRUE(a.music_playing());
    // 0.15 * 128 is 19.2, cut to 19.
    EXPECT_EQ(Mix_VolumeMusic(-1), 19);
    const EffectId e = a.play_effect("tone.mp3", true);
    a.stop_all_effects();
    EXPECT_TRUE(a.music_playing());
    EXPECT_FALSE(a.effect_playing(e));

    a.play_music("missing.mp3");  // stops the old music, plays nothing
    EXPECT_FALSE(a.music_playing());
    a.play_music("tone.mp3", false);
    EXPECT_TRUE(a.music_playing());
    // The exact 0.15 shows that the float itself is kept; worked back from 19 it would be about
    // 0.148.
    EXPECT_EQ(a.music_volume(), 0.15f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 19);
    a.stop_music();
    EXPECT_FALSE(a.music_playing());
    a.play_music("noise.mp3");
    EXPECT_FALSE(a.music_playing());
    EXPECT_EQ(log.errors.size(), 1u);  // the undecodable one; a missing file is not an error
}

TEST(MixerNoDevice, StaysSilent) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the setenv below may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    // Hooked up before the mixer is built, so that an error from its constructor is counted.
    LogCapture log;
    {
        auto m = std::make_unique<stage::MixerAudio>();
        EXPECT_FALSE(m->is_open());
        stage::set_audio_backend(std::move(m));
        auto& a = audio();
        const EffectId id = a.play_effect("tone.mp3", true);
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(a.effect_playing(id));
        a.stop_effect(id);
        a.stop_all_effects();
        a.set_effects_volume(0.5f);
        a.play_music("tone.mp3");
        a.set_music_volume(0.3f);
        EXPECT_FALSE(a.music_playing());
        a.stop_music();
        stage::set_audio_backend(nullptr);
    }
    // One error covers the whole session: the calls made on the closed mixer add none.
    EXPECT_EQ(log.errors.size(), 1u);
    // A leftover bad name would stay in force for MixerTest, whose setenv does not overwrite.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
