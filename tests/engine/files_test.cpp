/*
 * Checks how names are turned into paths and how files are read and written, using real files in a
 * temporary folder made for each test. Relative names go through the search paths in order and
 * then the asset root, while absolute names bypass both. Writes go to a temporary file that is
 * renamed over the target, so a failed write leaves the old content alone. Error reports are
 * counted through a log sink that is installed only while a capture object lives.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine_fixtures.h"

namespace fs = std::filesystem;
using stage::Files;

namespace {

struct TempDir : stage::test::TempDir {
    TempDir() : stage::test::TempDir("files_test") {}
};

using stage::test::write_file;
using stage::test::read_file;

// The sink is global and holds a pointer to this object, so the object must stay where it was
// built and only one should exist at a time. Levels other than error are ignored.
struct LogCapture {
    std::vector<std::string> errors;
    LogCapture() {
        stage::log::set_sink([this](stage::LogLevel l, const std::string& tag, const std::string& text) {
            if (l == stage::LogLevel::error) errors.push_back(tag + ": " + text);
        });
    }
    // The sink must be removed here, or the next log line would write into a destroyed vector.
    ~LogCapture() { stage::log::set_sink(nullptr); }
};

}  // namespace

TEST(Files, SearchPathsInOrderThenAssetRoot) {
    TempDir t;
    const fs::path a = t.path / "a", b = t.path / "b", root = t.path / "root";
    write_file(a / "both.png", "a");
    write_file(b / "both.png", "b");
    write_file(b / "b_and_root.png", "b");
    write_file(root / "b_and_root.png", "root");
    write_file(root / "root_only.png", "root");
    write_file(root / "sub dir/with space-and-hyphen.png", "root");
    write_file(root / "Tap.mp3", "upper");
    fs::create_directories(root / "folder");

    Files f;
    // The second path has no trailing separator on purpose.
    f.set_search_paths({a.string() + "/", b.string()});
    f.set_asset_root(root.string());
    // The root was given without a trailing separator and gets one, so a name can simply be
    // appended.
    EXPECT_EQ(f.asset_root(), root.string() + "/");

    struct Case {
        std::string name, from;
    } cases[] = {
        {"both.png", "a"},         {"b_and_root.png", "b"},
        {"root_only.png", "root"}, {"sub dir/with space-and-hyphen.png", "root"},
        {"Tap.mp3", "upper"},      {"tap.mp3", ""},  // names are case-sensitive
        {"missing.png", ""},       {"", ""},
    };
    // Each file's content names the place it came from, so reading it shows which folder won. An
    // empty "from" means the name must not be found, and then all three calls have to agree on
    // that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = f.full_path(c.name);
        EXPECT_EQ(f.exists(c.name), !c.from.empty());
        auto bytes = f.read_text(c.name);
        if (c.from.empty()) {
            EXPECT_EQ(p, "");
            EXPECT_FALSE(bytes);
        } else {
            ASSERT_TRUE(bytes);
            EXPECT_EQ(*bytes, c.from);
            EXPECT_EQ(read_file(p), c.from);
        }
    }
    // A folder is found but is not a readable file.
    EXPECT_NE(f.full_path("folder"), "");
    // The capture starts only now, so errors from the earlier lookups are not counted.
    LogCapture log;
    EXPECT_FALSE(f.read("folder"));
    EXPECT_EQ(log.errors.size(), 1u);
}

// The writable folder is also the first search path, so a written file hides the asset of the same
// name. Both names are looked up before the write as well, so a remembered hit or miss would show
// up as a stale answer.
TEST(Files, WritableDirFirstThenRootAndNothingCached) {
    TempDir t;
    Files f;
    f.set_writable_dir((t.path / "data").string());
    EXPECT_EQ(f.writable_dir(), (t.path / "data").string() + "/");
    EXPECT_TRUE(fs::is_directory(t.path / "data"));
    f.set_search_paths({f.writable_dir()});
    f.set_asset_root((t.path / "assets").string());
    write_file(t.path / "assets/shot.png", "asset");

    EXPECT_EQ(f.read_text("shot.png"), "asset");
    EXPECT_EQ(f.full_path("late.png"), "");
    ASSERT_TRUE(f.write("shot.png", "written"));
    ASSERT_TRUE(f.write("late.png", "late"));
    EXPECT_EQ(f.read_text("shot.png"), "written");
    EXPECT_EQ(f.full_path("late.png"), f.writable_dir() + "late.png");
    EXPECT_EQ(f.read_text("late.png"), "late");
}

TEST(Files, AbsoluteNamesAsTheyAre) {
    TempDir t;
    Files f;
    f.set_search_paths({(t.path / "elsewhere").string()});
    write_file(t.path / "abs.txt", "abs");
    const std::string abs = (t.path / "abs.txt").string(), gone = (t.path / "gone.txt").string();
    EXPECT_EQ(f.full_path(abs), abs);
    EXPECT_EQ(f.read_text(abs), "abs");
    // An absolute name comes back unchanged even when no such file exists, whereas a missing
    // relative name gives an empty path. Callers must therefore use exists() to tell.
    EXPECT_EQ(f.full_path(gone), gone);
    EXPECT_FALSE(f.exists(gone));
    EXPECT_FALSE(f.read(gone));
}

TEST(Files, WriteReplacesWholeFileAndLeavesNoTemp) {
    TempDir t;
    Files f;
    const std::string p = (t.path / "out.bin").string();
    const std::vector<uint8_t> big(100000, 0xab), small = {0, 1, 2};
    ASSERT_TRUE(f.write(p, big.data(), big.size()));
    // Going from 100000 bytes to 3 would leave an old tail behind if the file were overwritten in
    // place without being cut.
    ASSERT_TRUE(f.write(p, small.data(), small.size()));
    EXPECT_EQ(f.read(p), small);
    ASSERT_TRUE(f.write(p, nullptr, 0));
    // An empty file reads as an empty vector, which is different from the empty optional of a
    // failed read.
    EXPECT_EQ(f.read(p), std::vector<uint8_t>{});
    EXPECT_FALSE(fs::exists(p + ".tmp"));
}

TEST(Files, WriteFailureLogsAndLeavesTheOldFile) {
    TempDir t;
    Files f;
    LogCapture log;
    // Missing parent folders are not created by write(); the call fails and logs one error.
    EXPECT_FALSE(f.write((t.path / "no/such/dir/x.txt").string(), "x"));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(f.write("", "x"));

    // The target is a folder: the rename fails, and the temp file is tidied away.
    fs::create_directories(t.path / "taken");
    write_file(t.path / "taken/keep.txt", "keep");
    log.errors.clear();
    // A plain file can't be renamed over a folder, so this fails at the last step, after the
    // temporary file has been written.
    EXPECT_FALSE(f.write((t.path / "taken").string(), "x"));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(fs::exists(t.path / "taken.tmp"));
    EXPECT_EQ(read_file(t.path / "taken/keep.txt"), "keep");
}
