/*
 * Drives stage::Store through real files in a temporary directory. A test loads a store from that
 * directory, sets values in memory, flushes them to store.json, then checks the result through a
 * second Store or by parsing the file itself. Other tests first write damaged, partial or mutated
 * bytes in place of the file and check what load makes of them. The fixture routes log messages
 * into vectors, so the number of errors or warnings is part of what is asserted, and tests that
 * need an exact count clear the vector just before the step they measure.
 */
#include "platform/store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "core/log.h"
#include "engine_fixtures.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using stage::Store;

namespace {

// "f0", "i3": built by appending (GCC 12 at -O3 warns falsely on "f" + std::to_string(i)).
std::string key(char prefix, size_t i) {
    std::string k(1, prefix);
    k += std::to_string(i);
    return k;
}

// Shares its name with the base, which is why the initialiser has to spell out the qualified base
// name.
struct TempDir : stage::test::TempDir {
    TempDir() : stage::test::TempDir("store_test") {}
    fs::path file() const { return path / "store.json"; }
};

using stage::test::write_file;
using stage::test::read_file;

struct StoreTest : ::testing::Test {
    TempDir tmp;
    // Texts in the order they were logged. SetUp fills them through the sink; tests read the sizes
    // and clear them between steps.
    std::vector<std::string> errors, warnings;
    void SetUp() override {
        stage::log::set_sink([this](stage::LogLevel l, const std::string& tag, const std::string& text) {
            // Messages under other tags are dropped, so a count reflects the store and the file
            // layer alone.
            if (tag != "store" && tag != "files") return;
            if (l == stage::LogLevel::error) errors.push_back(text);
            if (l == stage::LogLevel::warn) warnings.push_back(text);
        });
    }
    // The sink captured `this`, so it has to go before the fixture and its vectors are destroyed.
    void TearDown() override { stage::log::set_sink(nullptr); }
};

}  // namespace

TEST_F(StoreTest, TypedGetsAndMismatchesGiveTheDefault) {
    Store s;
    s.load(tmp.dir());
    s.set_int("i", 7);
    s.set_float("f", 2.5f);
    s.set_bool("b", true);
    s.set_string("s", "text");

    // Each key read as each type: only its own type gives its value.
    struct Row {
        const char* key;
        int32_t i;
        float f;
        bool b;
        std::string s;
        // Warnings expected from the four getters together. For "i" only get_int matches, so the
        // other three each log one; an absent key gives its default silently, hence 0.
        int mismatches;
    } rows[] = {
        {"i", 7, -1.f, false, "def", 3},   {"f", -1, 2.5f, false, "def", 3},      {"b", -1, -1.f, true, "def", 3},
        {"s", -1, -1.f, false, "text", 3}, {"absent", -1, -1.f, false, "def", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        // Counts are per row, so warnings from the previous row must not carry over.
        warnings.clear();
        EXPECT_EQ(s.get_int(r.key, -1), r.i);
        EXPECT_EQ(s.get_float(r.key, -1.f), r.f);
        EXPECT_EQ(s.get_bool(r.key, false), r.b);
        EXPECT_EQ(s.get_string(r.key, "def"), r.s);
        EXPECT_EQ(int(warnings.size()), r.mismatches);
        // A present key has 3 mismatches and the absent one 0, so the count doubles as the
        // expected presence.
        EXPECT_EQ(s.has(r.key), r.mismatches != 0);
    }

    // A set of another type replaces the value; erase removes it.
    s.set_string("i", "now text");
    // The default 5 differs from the earlier 7, so a stale int kept beside the new string would
    // show.
    EXPECT_EQ(s.get_int("i", 5), 5);
    EXPECT_EQ(s.get_string("i"), "now text");
    s.erase("i");
    EXPECT_FALSE(s.has("i"));
    // Erasing a key that is already gone must be harmless.
    s.erase("i");

    // A non-finite float is refused and the old value stays.
    errors.clear();
    s.set_float("f", std::numeric_limits<float>::quiet_NaN());
    s.set_float("f", std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.get_float("f"), 2.5f);
    // One error for the NaN and one for the infinity.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(StoreTest, OnlyFlushWritesAndValuesRoundTripExactly) {
    // Values that a short decimal form would lose: the sign of zero, the smallest subnormal, both
    // ends of the range, and the neighbour of 1.0f. 16777217 is 2^24 + 1, which float cannot hold,
    // so the literal is already 16777216.
    const float floats[] = {0.1f,
                            1.0f / 3,
                            -0.0f,
                            0.15f,
                            1e-45f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            16777217.0f,
                            std::nextafter(1.0f, 2.0f)};
    const int32_t ints[] = {0, 1, -1, INT32_MIN, INT32_MAX};
    // The explicit length 10 keeps the embedded nul and the text after it; without it the string
    // would end at "nul".
    const std::string strings[] = {"", "plain", "quote \" backslash \\ tab \t newline \n",
                                   "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", std::string("nul\0inside", 10)};

    Store s;
    s.load(tmp.dir());
    for (size_t i = 0; i < std::size(floats); ++i) s.set_float(key('f', i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) s.set_int(key('i', i), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) s.set_string(key('s', i), strings[i]);
    s.set_bool("yes", true);
    s.set_bool("no", false);
    s.set_int("LevelNo 1-key with space", 1);
    // No set may touch the disk; the file first appears with the flush below.
    EXPECT_FALSE(fs::exists(tmp.file()));

    ASSERT_TRUE(s.flush());
    s.set_int("after flush", 1);  // not on disk until the next flush

    Store back;
    back.load(tmp.dir());
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        // Bits are compared because == holds -0.0f and 0.0f equal. The default 99 is not among the
        // inputs, so a lost key fails too.
        EXPECT_EQ(std::bit_cast<uint32_t>(back.get_float(key('f', i), 99.f)),
                  std::bit_cast<uint32_t>(floats[i]));
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(back.get_int(key('i', i), 99), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(back.get_string(key('s', i), "?"), strings[i]);
    // Each default is the opposite of the stored value, so a missing key cannot pass.
    EXPECT_TRUE(back.get_bool("yes", false));
    EXPECT_FALSE(back.get_bool("no", true));
    EXPECT_EQ(back.get_int("LevelNo 1-key with space"), 1);
    EXPECT_FALSE(back.has("after flush"));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(tmp.path / "store.json.tmp"));

    // The layout on disk.
    auto j = nlohmann::ordered_json::parse(read_file(tmp.file()));
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"stage_store", "int", "float", "bool", "string"}));
    EXPECT_EQ(j["stage_store"], 1);
    EXPECT_EQ(j["int"]["i4"], INT32_MAX);
    EXPECT_EQ(j["bool"]["yes"], true);
    EXPECT_EQ(j["string"]["s1"], "plain");
    EXPECT_TRUE(j["float"]["f0"].is_number_float());

    // Reloading drops what was never flushed; erasing and flushing removes from disk.
    s.load(tmp.dir());
    EXPECT_FALSE(s.has("after flush"));
    s.erase("yes");
    ASSERT_TRUE(s.flush());
    // `back` still holds "yes" from its first load, so this also shows that load replaces the old
    // contents.
    back.load(tmp.dir());
    EXPECT_FALSE(back.has("yes"));
    EXPECT_TRUE(back.has("no"));
}

TEST_F(StoreTest, BadUtf8IsWrittenAsReplacementNotThrown) {
    Store s;
    s.load(tmp.dir());
    // The literal is split because a hex escape takes in every hex digit that follows: "\xfeb"
    // would be read as one escape.
    s.set_string("bad",
                 "a\xff\xfe"
                 "b");
    s.set_int("key\xc3", 4);
    ASSERT_TRUE(s.flush());
    Store back;
    back.load(tmp.dir());
    // The reload accepting the file shows that the bytes written were valid. Only the ends of the
    // value are checked, not the form of the replacement.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(back.get_string("bad").front(), 'a');
    EXPECT_EQ(back.get_string("bad").back(), 'b');
}

TEST_F(StoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // Input that is not JSON, a wrong root or version, sections of the wrong type, and values
    // outside their type. 4294967296 is 2^32 and would wrap to 0 in an int32, 18446744073709551615
    // would become -1, and 1e300 is beyond float. The last case nests 100000 arrays, which a
    // parser recursing per level might not survive.
    const std::string cases[] = {
        "",
        "{",
        "garbage",
        std::string("\0\xff\x01{}", 5),
        "[]",
        "null",
        "{}",
        R"({"stage_store": 2, "int": {}})",
        R"({"stage_store": "1"})",
        R"({"stage_store": 1, "int": []})",
        R"({"stage_store": 1, "int": {"a": "x"}})",
        R"({"stage_store": 1, "int": {"a": 1.5}})",
        R"({"stage_store": 1, "int": {"a": 4294967296}})",
        R"({"stage_store": 1, "int": {"a": 18446744073709551615}})",
        R"({"stage_store": 1, "float": {"a": 1e300}})",
        R"({"stage_store": 1, "float": {"a": null}})",
        R"({"stage_store": 1, "bool": {"a": 1}})",
        R"({"stage_store": 1, "string": {"a": 2}})",
        "{\"stage_store\": 1, \"string\": {\"a\": \"\xff\"}}",
        R"({"stage_store": 1, "int": {"a": 1}} trailing)",
        std::string(100000, '['),
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 60));
        // Removes what the previous case set aside, so the comparison below can only see this
        // case's bytes.
        fs::remove(tmp.path / "store.json.corrupt");
        write_file(tmp.file(), bytes);
        errors.clear();
        Store s;
        // Set before load, to show that a load which fails still discards what was in memory.
        s.set_int("stale", 1);
        s.load(tmp.dir());
        EXPECT_FALSE(s.has("stale"));
        EXPECT_FALSE(s.has("a"));
        EXPECT_FALSE(fs::exists(tmp.file()));
        EXPECT_EQ(read_file(tmp.path / "store.json.corrupt"), bytes);
        EXPECT_EQ(errors.size(), 1u);
        // And the store works on.
        s.set_int("a", 3);
        ASSERT_TRUE(s.flush());
        Store back;
        back.load(tmp.dir());
        EXPECT_EQ(back.get_int("a"), 3);
        fs::remove(tmp.file());
    }
}

TEST_F(StoreTest, MissingSectionsAndUnknownKeysAreAccepted) {
    // The float, bool and string sections are absent and "future" is unknown. Neither counts as
    // damage, so the file stays where it is.
    write_file(tmp.file(), R"({"stage_store": 1, "int": {"LevelNo3": 1}, "future": [1, 2]})");
    Store s;
    s.load(tmp.dir());
    EXPECT_EQ(s.get_int("LevelNo3"), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fs::exists(tmp.file()));
}

TEST_F(StoreTest, LeftoverTempIsDeletedAndTheFlushedFileKept) {
    {
        Store s;
        s.load(tmp.dir());
        s.set_int("kept", 9);
        ASSERT_TRUE(s.flush());
    }
    // A cut-off write holding a newer value: reading 10 or finding "half" would mean the temp file
    // had been used.
    write_file(tmp.path / "store.json.tmp", R"({"stage_store": 1, "int": {"kept": 10, "half": )");
    Store s;
    s.load(tmp.dir());
    EXPECT_FALSE(fs::exists(tmp.path / "store.json.tmp"));
    EXPECT_EQ(s.get_int("kept"), 9);
    EXPECT_FALSE(s.has("half"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoreTest, NoFileMeansEmptyWithoutComplaint) {
    Store s;
    s.load(tmp.dir());
    EXPECT_FALSE(s.has("anything"));
    EXPECT_TRUE(errors.empty());
    // The path is a plain concatenation, so the directory string has to end in a separator.
    EXPECT_EQ(s.file_path(), tmp.dir() + "store.json");
}

TEST_F(StoreTest, DefaultDirectoryIsTheWritableDir) {
    // The writable directory is shared by the whole process, so it is read first and put back at
    // the end.
    const std::string old = stage::files().writable_dir();
    stage::files().set_writable_dir(tmp.path.string());
    Store s;
    // No directory is ever passed to this store, so flush and the later load() both have to fall
    // back to the writable one.
    s.reset();
    s.set_bool("IsDraw", false);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(fs::exists(tmp.file()));
    s.load();
    EXPECT_TRUE(s.has("IsDraw"));
    stage::files().set_writable_dir(old);
}

TEST_F(StoreTest, MutatedFilesNeverCrash) {
    Store s;
    s.load(tmp.dir());
    s.set_int("LevelNo1", 1);
    s.set_float("AdScaleRatio", 1.0f);
    s.set_bool("Game3", true);
    s.set_string("name", "value");
    ASSERT_TRUE(s.flush());
    const std::string good = read_file(tmp.file());

    // The fixed seed gives the same mutations on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0:
                    bytes[at] = char(rng());
                    break;
                case 1:
                    // Removes 1 to 8 bytes; std::string stops at the end when fewer remain.
                    bytes.erase(at, 1 + rng() % 8);
                    break;
                default:
                    bytes.insert(at, 1, "{}[]\":,0e-"[rng() % 10]);
                    break;
            }
            // The next edit takes a remainder by bytes.size(), so the string must not stay empty.
            if (bytes.empty()) bytes.push_back('x');
        }
        write_file(tmp.file(), bytes);
        Store m;
        m.load(tmp.dir());
        // Either it loaded, or it was set aside whole.
        EXPECT_NE(fs::exists(tmp.file()), fs::exists(tmp.path / "store.json.corrupt"));
        fs::remove(tmp.path / "store.json.corrupt");
    }
}
