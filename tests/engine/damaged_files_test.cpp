// An unreadable particle or music file is reported by one error line, however often a screen asks for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/mixer_audio.h"
#include "core/log.h"
#include "core/object.h"
#include "particle/particle_system.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty temporary directory as asset root and records errors under any tag, as
// "tag: text".
class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "damaged_files_XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        stage::files().set_asset_root(dir_.string());
        stage::log::set_sink([this](stage::LogLevel l, const std::string& tag, const std::string& text) {
            if (l == stage::LogLevel::error) errors_.push_back(tag + ": " + text);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is removed before the rest of the
        // cleanup can log anything.
        stage::log::set_sink(nullptr);
        stage::files().set_asset_root(stage::default_asset_root());
        // Tests never delete what create() returns; the pool is drained here so those objects
        // don't pile up across tests.
        stage::AutoreleasePool::drain();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Replaces any file of that name. The temporary stream closes at the end of the statement, so
    // the bytes can be read once this returns.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Counts lines that contain the name anywhere, so no file name in a test should be part of
    // another.
    int errors_naming(const std::string& name) const {
        int n = 0;
        for (const auto& e : errors_) n += e.find(name) != std::string::npos;
        return n;
    }

    fs::path dir_;
    std::vector<std::string> errors_;
};

// Covers XML that breaks off, a valid plist whose root is not a dict, and a file that is not
// there. Nine creates must give three errors, and each create still returns a usable system that
// is empty and finished.
TEST_F(DamagedFiles, AParticleFileIsReportedOncePerFile) {
    write("broken.plist", "<plist><dict><key>life");
    write("nodict.plist", "<plist><array/></plist>");
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"broken.plist", "nodict.plist", "absent.plist"}) {
            stage::ParticleSystem* ps = stage::ParticleSystem::create(name);
            ps->step_media(0.5);
            EXPECT_EQ(ps->particle_count(), 0) << name;
            EXPECT_TRUE(ps->is_finished()) << name;
        }
    }
    EXPECT_EQ(errors_naming("broken.plist"), 1);
    EXPECT_EQ(errors_naming("nodict.plist"), 1);
    EXPECT_EQ(errors_naming("absent.plist"), 1);
}

TEST_F(DamagedFiles, AFileMendedLaterLoadsAgain) {
    write("later.plist", "not xml at all");
    EXPECT_FALSE(stage::ParticleSystem::create("later.plist")->is_active());
    // Same name, new content: a failed load must not be remembered in a way that blocks this one.
    // The step of 0.5 is shorter than the life of 1, so emitted particles are still there to
    // count.
    write("later.plist",
          "<plist><dict><key>max_particles</key><integer>5</integer><key>life</key><real>1</real></dict></plist>");
    stage::ParticleSystem* ps = stage::ParticleSystem::create("later.plist");
    EXPECT_TRUE(ps->is_active());
    ps->step_media(0.5);
    EXPECT_GT(ps->particle_count(), 0);
}

TEST_F(DamagedFiles, AnUndecodableMusicFileIsReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Used directly and not installed as the backend, so it is destroyed at the end of the test,
    // before TearDown removes the files.
    auto mixer = std::make_unique<stage::MixerAudio>();
    if (!mixer->is_open()) GTEST_SKIP() << "no audio device, even a dummy one";
    write("noise.mp3", std::string(3000, '\x5a'));
    for (int i = 0; i < 4; ++i) {
        mixer->play_music("noise.mp3", true, 1);
        EXPECT_FALSE(mixer->music_playing());
    }
    EXPECT_EQ(errors_naming("noise.mp3"), 1);
}

}  // namespace

namespace {

// A relative asset root (as a user may pass on the command line): what full_path finds can be read back.
TEST(RelativeAssetRoot, FilesFoundUnderARelativeRootCanBeRead) {
    std::string tmpl = (fs::temp_directory_path() / "relative_root_XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data());
    // The working directory belongs to the whole process, so it has to be put back for later
    // tests.
    const fs::path before = fs::current_path();
    fs::create_directories(dir / "art");
    std::ofstream(dir / "art" / "spark.plist")
        << "<plist><dict><key>max_particles</key><integer>5</integer><key>life</key><real>1</real></dict></plist>";
    fs::current_path(dir);
    stage::files().set_asset_root("art");
    const std::string found = stage::files().full_path("spark.plist");
    EXPECT_FALSE(found.empty());
    // The found path already includes the root. If read() added it again, it would look for
    // art/art/spark.plist and fail.
    EXPECT_TRUE(stage::files().read(found).has_value()) << found;
    stage::ParticleSystem* ps = stage::ParticleSystem::create("spark.plist");
    EXPECT_TRUE(ps->is_active());
    // Leave the directory before deleting it.
    fs::current_path(before);
    stage::files().set_asset_root(stage::default_asset_root());
    stage::AutoreleasePool::drain();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
