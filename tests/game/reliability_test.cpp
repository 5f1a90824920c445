// Short forms of the reliability runs: the seeded monkey, and every screen with its art missing or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../tools/monkey/monkey.h"
#include "care/BabyDressup.h"
#include "care/BabyFood_View.h"
#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "pregnancy/BagPacking.h"
#include "care/Bath_viwe.h"
#include "pregnancy/Born_View.h"
#include "newborn/Cardle_Decoration.h"
#include "shell/GameApp.h"
#include "playroom/ABCViweMInigame.h"
#include "playroom/ColorBook_Minigame.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/Instrument_Viwe.h"
#include "playroom/SapSidi.h"
#include "playroom/ShapeViwe_minigame.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "pregnancy/MummyCheckUp.h"
#include "care/SleepingViwe.h"
#include "shell/SplashScreen.h"
#include "care/ToyPlay_viwe.h"
#include "audio/audio.h"
#include "audio/mixer_audio.h"
#include "core/random.h"
#include "game_harness.h"
#include "pregnancy/invitation_cardViwe.h"
#include "skeleton/skeleton.h"
#include "scene/director.h"

namespace fs = std::filesystem;

namespace {

// --- the monkey, short ---------------------------------------------------------------------------------

TEST(Monkey, ShortSeededRunsKeepEveryInvariant) {
    for (uint64_t seed : {1u, 20240607u}) {
        GameHarness h;
        monkey::Monkey m(h, {.seed = seed, .events = 1200, .draw_every = 300});
        const monkey::Result r = m.run();
        std::string trail;
        for (const auto& e : r.last_events) trail += "\n  " + e;
        EXPECT_EQ(r.failure, "") << "seed " << seed << trail;
        EXPECT_EQ(r.events, 1200u) << "seed " << seed;
        // The title screen, the map and at least one level.
        EXPECT_GE(r.screens.size(), 3u) << "seed " << seed;
    }
}

TEST(Monkey, TheSameSeedPlaysTheSameGame) {
    auto play = [](uint64_t seed) {
        GameHarness h;
        monkey::Monkey m(h, {.seed = seed, .events = 300, .draw_every = 0});
        std::vector<std::string> events;
        m.set_hook([&](uint64_t, const std::string& text) { events.push_back(text); });
        m.run();
        return events;
    };
    const auto a = play(99), b = play(99), c = play(100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// --- missing and damaged art ----------------------------------------------------------------------------

using Factory = stage::Scene* (*)();

struct Screen {
    const char* name;
    Factory make;
};

// Every screen, built directly: with no art, nothing is there to tap, so a walk cannot reach them.
const Screen kScreens[] = {
    {"MainScreen", &MainScreen::createScene},
    {"LevelScreen", &LevelScreen::createScene},
    {"Mom_Spa", &Mom_Spa::createScene},
    {"Mom_Food_View", &Mom_Food_View::createScene},
    {"invitation_cardViwe", &invitation_cardViwe::createScene},
    {"BagPacking", &BagPacking::createScene},
    {"MummyCheckUp", &MummyCheckUp::createScene},
    {"Baby_Check", &Baby_Check::createScene},
    {"Cardle_Decoration", &Cardle_Decoration::createScene},
    {"Baby_CareHome", &Baby_CareHome::createScene},
    {"BabyFood_View", &BabyFood_View::createScene},
    {"Food_View", &Food_View::createScene},
    {"Fruit_Cut", &Fruit_Cut::createScene},
    {"Bath_viwe", &Bath_viwe::createScene},
    {"Instrument_Viwe", &Instrument_Viwe::createScene},
    {"ABCViweMInigame", &ABCViweMInigame::createScene},
    {"ShapeViwe_minigame", &ShapeViwe_minigame::createScene},
    {"Color_learnviwe", &Color_learnviwe::createScene},
    {"ColorBook_Minigame", &ColorBook_Minigame::createScene},
    {"SapSidi", &SapSidi::createScene},
    {"BabyDressup", &BabyDressup::createScene},
    {"ToyPlay_viwe", &ToyPlay_viwe::createScene},
    {"SleepingViwe", &SleepingViwe::createScene},
    {"Born_View", &Born_View::createScene},
    {"SplashScreen", &SplashScreen::createScene},
};

class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "damaged_art_XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool damageable(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".png" || ext == ".json" || ext == ".atlas" || ext == ".plist" || ext == ".mp3";
}

// Copies the generated art with every picture, skeleton, particle file and sound damaged: half are noise,
// half are the real file cut in two (a picture or sound that starts well and breaks off). A cut sound may still
// decode, so the files in `noisy` always get noise. Returns the damaged names.
std::set<std::string> damage_copy(const fs::path& from, const fs::path& to, const std::set<std::string>& noisy) {
    std::set<std::string> damaged;
    stage::Pcg32 noise(77);
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(from))
        if (e.is_regular_file() && e.path().filename().string().front() != '.') entries.push_back(e.path());
    std::sort(entries.begin(), entries.end());  // directory order differs between file systems
    int n = 0;
    for (const fs::path& path : entries) {
        const std::string name = path.filename().string();
        const fs::path out = to / name;
        if (!damageable(path)) {
            fs::copy_file(path, out);
            continue;
        }
        std::string bytes;
        if (n++ % 2 == 0 || noisy.count(name)) {
            bytes.resize(64 + noise.next() % 4000);
            for (char& c : bytes) c = char(noise.next());
        } else {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            bytes.resize(bytes.size() / 2);
        }
        std::ofstream(out, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        damaged.insert(name);
    }
    return damaged;
}

std::set<std::string> all_names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string().front() != '.')
            names.insert(e.path().filename().string());
    return names;
}

// True when `name` stands in `text` as a whole file name.
bool names(const std::string& text, const std::string& name) {
    auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool start = at == 0 || !part(text[at - 1]);
        const std::size_t end = at + name.size();
        const bool stop = end == text.size() || !part(text[end]) || (text[end] == '.' && end + 1 == text.size());
        if (start && stop) return true;
    }
    return false;
}

struct Walk {
    std::vector<std::string> reached;
    std::vector<stage::test::LogLine> logs;
    std::string failure;
};

// Every screen in turn, built directly, then played by a short monkey. The sound goes through the real mixer
// (on the dummy audio driver) so that sound files are opened too.
Walk walk(const std::string& assets) {
    Walk w;
    stage::test::Options o = GameHarness::game_options();
    o.assets = assets;
    auto make = o.make_app;
    o.make_app = [make] {
        stage::set_audio_backend(std::make_unique<stage::MixerAudio>());
        return make();
    };
    stage::test::Harness h(o);
    std::vector<stage::test::LogLine> logs;
    auto capture = [&logs] {
        stage::log::set_sink([&logs](stage::LogLevel l, const std::string& tag, const std::string& text) {
            logs.push_back({l, tag, text});
        });
    };
    logs = h.logs();  // the launch
    capture();
    h.settle();
    h.advance(3);
    h.screenshot();
    uint64_t seed = 1;
    for (const Screen& s : kScreens) {
        h.settle();
        stage::director().replace(s.make());
        h.settle();
        h.step(2);
        w.reached.push_back(monkey::screen_name());
        h.advance(2.5);
        h.screenshot();
        monkey::Result r;
        {
            monkey::Monkey m(h, {.seed = seed++, .events = 60, .draw_every = 20, .check_sounds = false});
            r = m.run();
        }
        capture();  // the monkey keeps only the errors while it runs
        for (const auto& [line, n] : r.errors)
            for (int i = 0; i < n; ++i) logs.push_back({stage::LogLevel::error, "", line});
        if (!r.failure.empty() && w.failure.empty()) w.failure = std::string(s.name) + ": " + r.failure;
    }
    w.logs = std::move(logs);
    stage::log::set_sink(nullptr);
    return w;
}

// Error lines per file name, for the names that appear at all.
std::map<std::string, int> error_lines_per_name(const Walk& w, const std::set<std::string>& files) {
    std::map<std::string, int> per;
    for (const auto& l : w.logs) {
        if (l.level != stage::LogLevel::error) continue;
        for (const auto& f : files)
            if (names(l.text, f)) ++per[f];
    }
    return per;
}

void expect_every_screen(const Walk& w) {
    ASSERT_EQ(w.reached.size(), std::size(kScreens));
    for (std::size_t i = 0; i < std::size(kScreens); ++i) EXPECT_EQ(w.reached[i], kScreens[i].name);
    EXPECT_EQ(w.failure, "");
}

std::string lines_naming(const Walk& w, const std::string& name) {
    std::string out;
    for (const auto& l : w.logs)
        if (l.level == stage::LogLevel::error && names(l.text, name)) out += "\n  " + l.tag + ": " + l.text;
    return out;
}

// Skeleton data stays cached for the whole process: a skeleton an earlier test of this process loaded is
// not read again, so it cannot be reported.
std::set<std::string> cached_skeletons(const std::set<std::string>& files) {
    std::set<std::string> cached;
    for (const auto& f : files)
        if (stage::skeleton_cache().parse_count(f) > 0) cached.insert(f);
    return cached;
}

TEST(DamagedArt, WithNoArtEveryScreenComesUpAndEachMissingFileIsLoggedOnce) {
    TempDir empty;
    const std::set<std::string> files = all_names(STAGE_TEST_ASSETS);
    const auto cached = cached_skeletons(files);
    const Walk w = walk(empty.path().string());
    expect_every_screen(w);
    const auto per = error_lines_per_name(w, files);
    for (const auto& [name, n] : per) EXPECT_EQ(n, 1) << name << lines_naming(w, name);
    // The first screens ask for pictures, skeletons, a particle file and effects (missing music only
    // rates a debug line).
    for (const char* used : {"Main_back_bg.png", "Title.json", "LevelScreen.plist", "Title.mp3"})
        if (!cached.count(used)) {
            EXPECT_EQ(per.count(used), 1u) << used << " was never reported missing";
        }
}

TEST(DamagedArt, WithDamagedArtEveryScreenComesUpAndEachDamagedFileIsLoggedOnce) {
    TempDir damaged;
    const std::set<std::string> used = {"Main_back_bg.png", "Title.json", "LevelScreen.plist", "Bg_Music.mp3",
                                        "Title.mp3"};
    const std::set<std::string> files = damage_copy(STAGE_TEST_ASSETS, damaged.path(), used);
    ASSERT_FALSE(files.empty());
    const auto cached = cached_skeletons(files);
    const Walk w = walk(damaged.path().string());
    expect_every_screen(w);
    const auto per = error_lines_per_name(w, files);
    for (const auto& [name, n] : per) EXPECT_EQ(n, 1) << name << lines_naming(w, name);
    for (const std::string& name : used)
        if (!cached.count(name)) {
            EXPECT_EQ(per.count(name), 1u) << name << " was never reported damaged";
        }
}

}  // namespace
