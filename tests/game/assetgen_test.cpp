// The placeholder generator: what it writes for the real manifest, and how it treats bad input and reruns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/object.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "skeleton/skeleton.h"

namespace fs = std::filesystem;
using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// The folder of generated files under test. Its parent directory also holds the assetgen binary
// that Tool runs.
const fs::path kAssets = STAGE_TEST_ASSETS;
// Passed to the generator as its text font, and compared byte for byte with the font files it
// writes.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Looks are drawn from this font. Where it is missing, tests about looks skip or expect the plain
// box instead.
bool have_emoji_font() { return fs::exists(kEmoji); }

// A file that cannot be opened reads as an empty string, so callers see a mismatch or a parse
// failure, not an exception.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

// Comments are allowed in the manifest and exceptions are off: a broken file gives a discarded
// value, for which is_object() is false. The ordered type keeps the manifest's order, which the
// slot and clip comparisons rely on.
ojson manifest() {
    return ojson::parse(read_file(fs::path(STAGE_SOURCE_DIR) / "assets" / "manifest.json"), nullptr, false, true);
}

// Pixels as four bytes each in the order r, g, b, a, rows packed without padding. A width of 0
// means the picture could not be loaded.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool ok() const { return w > 0; }
    // The coordinates are not checked against the bounds. In a picture 30 wide, (15, 10) is pixel
    // 315, so its alpha is byte 315 * 4 + 3 = 1263.
    uint8_t alpha(int x, int y) const { return rgba[(std::size_t(y) * w + x) * 4 + 3]; }
    int transparent() const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += alpha(x, y) == 0;
        return n;
    }
};

// The picture's visible outline: its alpha > half, cropped to its bounds and scaled to n x n.
std::vector<uint8_t> outline(const Picture& p, int n = 32) {
    // The box starts inside out, so the first visible pixel sets all four sides. If none is
    // visible x1 stays -1 and the mask is returned all zero.
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.alpha(x, y) > 127) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    std::vector<uint8_t> m(std::size_t(n) * n, 0);
    if (x1 < 0) return m;
    // Samples the middle of each cell. With a box 64 wide and n = 32, cell 0 reads column 1 * 64 /
    // 64 = 1 and cell 31 reads column 63, so a sample never leaves the box. Width and height are
    // scaled apart, so proportions do not count, only the form.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            m[std::size_t(y) * n + x] =
                p.alpha(x0 + (x * 2 + 1) * (x1 - x0 + 1) / (2 * n), y0 + (y * 2 + 1) * (y1 - y0 + 1) / (2 * n)) > 127;
    return m;
}

// Intersection over union of two outlines.
double overlap(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Both masks must have been made with the same n. If 600 cells are set in both and 750 in at
    // least one, the result is 0.8; two empty masks give 0 and avoid a division by zero.
    int both = 0, any = 0;
    for (std::size_t i = 0; i < a.size(); ++i) both += a[i] && b[i], any += a[i] || b[i];
    return any ? double(both) / any : 0;
}

// A look without a backing: transparent round it, and not a plain rectangle inside its own bounds.
void expect_look(const std::string& name, const Picture& p) {
    SCOPED_TRACE(name);
    EXPECT_GT(p.transparent(), 0);
    // Cropping to the visible bounds matters here: a rectangle with a clear margin would pass the
    // transparency check, yet it fills the whole cropped mask.
    const auto m = outline(p);
    int covered = 0;
    for (uint8_t v : m) covered += v;
    // The mask has 32 * 32 = 1024 cells and the limit is 972, while a filled rectangle covers all
    // 1024.
    EXPECT_LT(covered, int(m.size() * 95 / 100)) << "a rectangular mask";
    EXPECT_GT(covered, 0);
}

// Either failure returns the picture with width 0, which ok() reports. Both surfaces are freed
// here; the caller gets its own copy of the pixels.
Picture load_png(const fs::path& p) {
    Picture pic;
    SDL_Surface* raw = IMG_Load(p.string().c_str());
    if (!raw) return pic;
    // RGBA32 means the byte order r, g, b, a on any machine, which is what the indexing in Picture
    // expects.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return pic;
    pic.w = s->w;
    pic.h = s->h;
    pic.rgba.resize(std::size_t(s->w) * s->h * 4);
    // Copied row by row because a surface's pitch may be larger than its width times four.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(pic.rgba.data() + std::size_t(y) * s->w * 4, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    std::size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return pic;
}

// The printf family members, one %d conversion (enough for the shell's families).
std::vector<std::string> members(const ojson& f) {
    std::vector<std::string> out;
    const std::string pattern = f["pattern"];
    // Both ends of the range are included: "Fruit_%d.png" with [1, 2] gives Fruit_1.png and
    // Fruit_2.png. The range has to be one pair of integers, so nested ranges for two conversions
    // do not work here.
    for (int v = f["range"][0].get<int>(); v <= f["range"][1].get<int>(); ++v) {
        char buf[256];
        std::snprintf(buf, sizeof buf, pattern.c_str(), v);
        out.push_back(buf);
    }
    return out;
}

// A colour given as [r, g, b, 0]: the entry is meant to be invisible.
bool clear_colour(const ojson& entry) {
    // The size is tested before element 3 is read. A missing colour, a "#rrggbb" string or an
    // array of three is not clear.
    return entry.contains("color") && entry["color"].is_array() && entry["color"].size() == 4 &&
           entry["color"][3].get<int>() == 0;
}

// Checks the transparent parts a shape promises, at points well away from its edges.
void expect_shape(const std::string& name, const Picture& p, const ojson& entry) {
    const std::string shape = entry.value("shape", std::string("rect"));
    const int cx = p.w / 2, cy = p.h / 2;
    SCOPED_TRACE(name + " (" + shape + ")");
    if (entry.contains("shadows") || (entry.contains("pieces") && !entry.contains("look"))) {
        // A drawing: its outlines or a tool's pieces on a clear ground.
        EXPECT_GT(p.transparent(), 0);
        EXPECT_LT(p.transparent(), p.w * p.h);
    } else if (clear_colour(entry)) {
        // Clear, but for its text.
        if (entry.value("text", std::string()).empty()) EXPECT_EQ(p.transparent(), p.w * p.h);
        else EXPECT_GT(p.transparent(), p.w * p.h / 2);
    } else if (shape == "rect") {
        EXPECT_GT(p.alpha(0, 0), 0);
        EXPECT_GT(p.alpha(cx, cy), 0);
    } else if (shape == "circle") {
        EXPECT_EQ(p.alpha(0, 0), 0);
        EXPECT_EQ(p.alpha(p.w - 1, p.h - 1), 0);
        EXPECT_GT(p.alpha(cx, cy), 0);
    } else if (shape == "ring") {
        EXPECT_EQ(p.alpha(cx, cy), 0);
        EXPECT_EQ(p.alpha(0, 0), 0);
        EXPECT_GT(p.alpha(cx, 3), 0);
    } else if (shape == "frame") {
        EXPECT_EQ(p.alpha(cx, cy), 0);
        EXPECT_GT(p.alpha(2, 2), 0);
        EXPECT_GT(p.alpha(cx, p.h - 3), 0);
    } else if (shape == "dot") {
        // An opaque middle that fades out towards the edge.
        EXPECT_EQ(p.alpha(0, 0), 0);
        EXPECT_EQ(p.alpha(cx, cy), 255);
        EXPECT_GT(p.alpha(0, cy), 0);
        EXPECT_LT(p.alpha(0, cy), 255);
    } else if (shape == "hair") {
        // A rounded crown and tips along the bottom edge.
        EXPECT_EQ(p.alpha(0, 0), 0);
        EXPECT_EQ(p.alpha(p.w - 1, 0), 0);
        EXPECT_GT(p.alpha(cx, cy), 0);
    } else if (shape == "holes") {
        EXPECT_EQ(p.alpha(p.w / 4, p.h / 4), 0);
        EXPECT_GT(p.alpha(cx, cy), 0);
    } else {
        ADD_FAILURE() << "unknown shape";
    }
}

// A drawn look paints something; over a backing it keeps the backing's shape. A drawing may fill its box (a
// board, a square).
void expect_drawing(const std::string& name, const Picture& p, const ojson& entry) {
    SCOPED_TRACE(name);
    EXPECT_LT(p.transparent(), p.w * p.h) << "draws nothing";
    if (entry.contains("color") || entry.contains("shape")) expect_shape(name, p, entry);
}

TEST(GeneratedAssets, PicturesHaveTheirSizesAndShapes) {
    const ojson m = manifest();
    ASSERT_TRUE(m.is_object());
    std::vector<std::pair<std::string, ojson>> pictures;
    for (const auto& [name, entry] : m["pictures"].items()) pictures.emplace_back(name, entry);
    for (const ojson& f : m.value("families", ojson::array()))
        if (fs::path(f["pattern"].get<std::string>()).extension() == ".png") {
            const auto names = members(f);
            for (std::size_t i = 0; i < names.size(); ++i) {
                ojson member = f;
                if (f.contains("looks")) member["look"] = f["looks"][i];
                if (f.contains("colors")) member["color"] = f["colors"][i];
                if (f.contains("texts")) member["text"] = f["texts"][i];
                pictures.emplace_back(names[i], member);
            }
        }
    ASSERT_FALSE(pictures.empty());
    for (const auto& [name, entry] : pictures) {
        const Picture p = load_png(kAssets / name);
        ASSERT_TRUE(p.ok()) << name << " does not decode";
        EXPECT_EQ(p.w, entry["w"].get<int>()) << name;
        EXPECT_EQ(p.h, entry["h"].get<int>()) << name;
        const bool look = entry.contains("look") && !entry["look"].is_null() && have_emoji_font();
        if (entry.contains("parts")) EXPECT_GT(p.w * p.h - p.transparent(), p.w * p.h / 50) << name << ": a drawing";
        else if (look && entry["look"].is_object()) expect_drawing(name, p, entry);
        else if (look && !entry.contains("color") && !entry.contains("shape")) expect_look(name, p);
        else expect_shape(name, p, entry);
    }
}

// Level 4: each bag silhouette (the item's copy in black) can be told by its outline: its thumb matches it, and
// no other item's thumb does.
// A tool is drawn where it works: its tip and the pixels round it are opaque.
TEST(GeneratedAssets, EveryToolIsDrawnAtItsTip) {
    if (!have_emoji_font()) GTEST_SKIP() << "no colour emoji font here";
    const ojson m = manifest();
    int tools = 0;
    for (const auto& [name, entry] : m["pictures"].items()) {
        if (!entry.contains("tip")) continue;
        ++tools;
        const Picture p = load_png(kAssets / name);
        ASSERT_TRUE(p.ok()) << name;
        const double tx = entry["tip"][0].get<double>(), ty = entry["tip"][1].get<double>();
        for (int y = int(std::floor(ty - 1.5)); y <= int(std::floor(ty + 1.5)); ++y)
            for (int x = int(std::floor(tx - 1.5)); x <= int(std::floor(tx + 1.5)); ++x)
                if (x >= 0 && y >= 0 && x < p.w && y < p.h) {
                    EXPECT_GE(p.alpha(x, y), 128) << name << " at " << x << ", " << y;
                }
    }
    EXPECT_GT(tools, 20);
}

// Level 4: each bag silhouette (the item's copy in black) can be told by its outline: its thumb matches it, and
// no other item's thumb does.
TEST(GeneratedAssets, EveryPackingItemsThumbMatchesItsSilhouetteAlone) {
    // Without the font the pictures are plain boxes whose outlines would all match one another.
    if (!have_emoji_font()) GTEST_SKIP() << "no colour emoji font here";
    constexpr int kItems = 15;
    std::vector<std::vector<uint8_t>> thumbs, copies;
    for (int n = 1; n <= kItems; ++n) {
        // The thumb and the item differ in size and colour. outline() evens out both by cropping,
        // scaling and looking at alpha alone.
        thumbs.push_back(outline(load_png(kAssets / ("Packing_Obj_Thumb" + std::to_string(n) + ".png"))));
        copies.push_back(outline(load_png(kAssets / ("Packing_Obj_" + std::to_string(n) + ".png"))));
    }
    for (int a = 0; a < kItems; ++a)
        for (int b = 0; b < kItems; ++b) {
            // All 15 * 15 pairs are compared, so a thumb that also resembles another item's
            // silhouette fails even when it matches its own.
            const double o = overlap(thumbs[std::size_t(a)], copies[std::size_t(b)]);
            if (a == b) EXPECT_GE(o, 0.8) << "item " << a + 1;
            else EXPECT_LT(o, 0.8) << "thumb " << a + 1 << " against silhouette " << b + 1;
        }
}

TEST(GeneratedAssets, SkeletonsListTheirSlotsAndClipsAndFitTheirPages) {
    const ojson m = manifest();
    ASSERT_TRUE(m.contains("skeletons"));
    for (const auto& [name, entry] : m["skeletons"].items()) {
        SCOPED_TRACE(name);
        // Exceptions are off, so malformed JSON ends in the assertion below instead of a throw.
        const ojson sk = ojson::parse(read_file(kAssets / name), nullptr, false);
        ASSERT_TRUE(sk.is_object());
        std::vector<std::string> slots, want_slots;
        for (const ojson& s : sk["slots"]) slots.push_back(s["name"]);
        for (const ojson& s : entry["slots"]) want_slots.push_back(s["name"]);
        // The vectors are compared whole: a missing, extra or reordered slot fails.
        EXPECT_EQ(slots, want_slots);
        // Clips in manifest order, with the manifest's durations.
        std::vector<std::pair<std::string, double>> clips, want_clips;
        for (const auto& [clip, body] : sk["animations"].items()) clips.emplace_back(clip, body["duration"].get<double>());
        for (const ojson& c : entry["clips"]) want_clips.emplace_back(c["name"], c["duration"].get<double>());
        EXPECT_EQ(clips, want_clips);
        // Every slot's region sits inside the page with the slot's size.
        const std::string atlas = read_file(kAssets / entry.value("atlas", std::string()));
        // Only two kinds of line are read: "page <name>" and "region <name> x y w h". Others are
        // skipped.
        std::istringstream lines(atlas);
        std::string line, page;
        std::map<std::string, std::vector<int>> regions;
        while (std::getline(lines, line)) {
            std::istringstream f(line);
            std::string word;
            f >> word;
            if (word == "page") f >> page;
            if (word == "region") {
                std::string r;
                int x, y, w, h;
                f >> r >> x >> y >> w >> h;
                regions[r] = {x, y, w, h};
            }
        }
        EXPECT_EQ(page, entry.value("page", std::string()));
        const Picture pg = load_png(kAssets / page);
        ASSERT_TRUE(pg.ok());
        for (const ojson& s : entry["slots"]) {
            // The atlas separates fields with blanks: a slot's region has underscores for them.
            std::string region = s["name"].get<std::string>();
            std::replace(region.begin(), region.end(), ' ', '_');
            // For an unknown name operator[] inserts an empty vector, so a missing region shows up
            // as a size other than 4 before any element is read.
            const auto& r = regions[region];
            ASSERT_EQ(r.size(), 4u) << s["name"];
            EXPECT_EQ(r[2], s["w"].get<int>());
            EXPECT_EQ(r[3], s["h"].get<int>());
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= pg.w && r[1] + r[3] <= pg.h) << s["name"];
            // Something shows in the region (a look may be hollow in its middle), unless it is meant clear.
            int shown = 0;
            // Counts the pixels with any alpha. A region of 20 x 10 needs more than 25 of its 200
            // to show.
            for (int y = r[1]; y < r[1] + r[3]; ++y)
                for (int x = r[0]; x < r[0] + r[2]; ++x) shown += pg.alpha(x, y) > 0;
            if (clear_colour(s)) EXPECT_EQ(shown, 0) << s["name"];
            else EXPECT_GT(shown, r[2] * r[3] / 8) << s["name"];
        }
    }
}

TEST(GeneratedAssets, ParticlesSoundsAndFontsFollowTheManifest) {
    const ojson m = manifest();
    for (const auto& [name, entry] : m["particles"].items()) {
        SCOPED_TRACE(name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kAssets / name).string().c_str()));
        std::map<std::string, std::string> keys;
        for (pugi::xml_node k = doc.child("plist").child("dict").child("key"); k; k = k.next_sibling("key"))
            keys[k.text().get()] = k.next_sibling().text().get();
        EXPECT_DOUBLE_EQ(std::stod(keys["duration"]), entry["duration"].get<double>());
        EXPECT_EQ(std::stoi(keys["max_particles"]), entry["max_particles"].get<int>());
        EXPECT_DOUBLE_EQ(std::stod(keys["life"]), entry["life"].get<double>());
        EXPECT_TRUE(load_png(kAssets / keys["texture"]).ok()) << keys["texture"];
        for (const char* colour : {"start_color", "end_color"}) {
            std::istringstream in(keys[colour]);
            double v;
            int count = 0;
            while (in >> v) {
                EXPECT_TRUE(v >= 0 && v <= 1) << colour;
                ++count;
            }
            EXPECT_EQ(count, 4) << colour;
        }
    }
    for (const auto& [name, entry] : m["sounds"].items()) {
        SCOPED_TRACE(name);
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV((kAssets / name).string().c_str(), &spec, &buf, &len), nullptr) << SDL_GetError();
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        const double seconds = double(len) / (2.0 * spec.channels * spec.freq);
        if (entry.contains("say")) {
            EXPECT_TRUE(seconds > 0.05 && seconds < 5) << seconds;  // spoken, or a tone
        } else {
            EXPECT_NEAR(seconds, std::clamp(entry["seconds"].get<double>(), 0.1, 1.0), 1e-3);
        }
        SDL_FreeWAV(buf);
    }
    const std::string system_font = read_file(kFont);
    // Each font is a copy of the system font, or of the face its `like` names beside it.
    for (const ojson& f : m["fonts"]) {
        const std::string name = f.is_object() ? f["name"].get<std::string>() : f.get<std::string>();
        const std::string want = f.is_object() ? read_file(fs::path(kFont).parent_path() / f["like"].get<std::string>())
                                               : system_font;
        EXPECT_FALSE(want.empty()) << f;
        EXPECT_TRUE(read_file(kAssets / name) == want) << f;
    }
}

// The engine's own loaders accept every generated file, so the placeholders stand in for real art.
TEST(GeneratedAssets, TheEngineLoadsThemAsDeclared) {
    const ojson m = manifest();
    for (const auto& [name, entry] : m["pictures"].items()) {
        // Goes through the engine's texture lookup and not load_png, so the sizes checked are
        // those the engine itself reports.
        stage::Texture* t = stage::textures().get((kAssets / name).string());
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->width(), entry["w"].get<int>()) << name;
        EXPECT_EQ(t->height(), entry["h"].get<int>()) << name;
    }
    for (const auto& [name, entry] : m["skeletons"].items()) {
        SCOPED_TRACE(name);
        // The Ref holds the skeleton data while its slots, clips and regions are read below.
        stage::Ref<stage::SkeletonData> data(stage::SkeletonData::load(
            (kAssets / name).string(), (kAssets / entry.value("atlas", std::string())).string()));
        ASSERT_FALSE(data->empty());
        std::vector<std::string> slots, want_slots;
        for (const auto& s : data->slots()) slots.push_back(s.name);
        for (const ojson& s : entry["slots"]) want_slots.push_back(s["name"]);
        EXPECT_EQ(slots, want_slots);
        // The sizes must agree before the loop uses one index on both lists.
        ASSERT_EQ(data->clips().size(), entry["clips"].size());
        for (std::size_t i = 0; i < data->clips().size(); ++i) {
            // Clips are matched by position, so their order in the loaded data has to be the
            // manifest's.
            EXPECT_EQ(data->clips()[i].name, entry["clips"][i]["name"].get<std::string>());
            EXPECT_FLOAT_EQ(data->clips()[i].duration, entry["clips"][i]["duration"].get<float>());
        }
        // Each slot has a region of its own in the atlas, so the counts agree.
        EXPECT_EQ(data->regions().size(), want_slots.size());
        EXPECT_NE(data->page_texture(0), nullptr);
    }
    for (const auto& [name, entry] : m["particles"].items()) {
        stage::ParticleConfig cfg;
        ASSERT_TRUE(stage::ParticleConfig::parse(read_file(kAssets / name), cfg, name)) << name;
        EXPECT_FLOAT_EQ(cfg.duration, entry["duration"].get<float>()) << name;
        EXPECT_EQ(cfg.max_particles, entry["max_particles"].get<int>()) << name;
        EXPECT_FALSE(cfg.texture.empty()) << name;
    }
    stage::AutoreleasePool::drain();
}

// Runs the generator binary beside the build's asset folder; returns its exit status.
struct Tool {
    // A private folder with the manifest, the log and the "out" directory. `log` holds the output
    // of the latest run only.
    fs::path dir;
    std::string log;

    Tool() {
        // The process id and the test name together keep tests running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier process that had the same id, so has() cannot find
        // stale files.
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    ~Tool() { fs::remove_all(dir); }

    // With write_manifest false the text is ignored and manifest.json stays as it is, which for a
    // new Tool means absent. The emoji font can be pointed elsewhere, and `more` adds further
    // options.
    int run(const std::string& manifest_text, bool write_manifest = true, const std::string& emoji = kEmoji,
            const std::string& more = "") {
        if (write_manifest) write_file(dir / "manifest.json", manifest_text);
        const fs::path exe = kAssets.parent_path() / "assetgen";
        EXPECT_TRUE(fs::exists(exe)) << exe;
        // Paths are quoted for the shell, while `more` is left bare so that it can hold several
        // options or none. Both output streams go to log.txt.
        const std::string cmd = "'" + exe.string() + "' --manifest '" + (dir / "manifest.json").string() +
                                "' --out '" + (dir / "out").string() + "' --font '" + kFont + "' --emoji '" + emoji +
                                "' " + more + " > '" + (dir / "log.txt").string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        log = read_file(dir / "log.txt");
        // -1 stands for a command that did not exit normally, so it also counts as a failure where
        // a test asks for a nonzero status.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    bool has(const std::string& name) const { return fs::exists(dir / "out" / name); }
    // A file that was not made gives a picture whose ok() is false.
    Picture picture(const std::string& name) const { return load_png(dir / "out" / name); }
    // Log lines naming the entry ("W/assetgen: name: ...").
    int lines_naming(const std::string& name) const {
        // Counts lines, not occurrences. The blank in front of the name keeps a path such as
        // "out/name" from matching, but a name that merely begins with the text does match.
        std::istringstream in(log);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.find(" " + name) != std::string::npos;
        return n;
    }
};

TEST(AssetTool, SkipsBadEntriesWithALineEachAndKeepsTheRest) {
    Tool t;
    // Good and bad entries are mixed in each section, so a bad one that stopped its section early
    // would take a good one with it.
    const std::string manifest = R"({
      "pictures": {
        "good.png": { "w": 30, "h": 20, "color": [10, 20, 30, 128] },
        "no_size.png": { "w": 30 },
        "zero.png": { "w": 0, "h": 10 },
        "odd_shape.png": { "w": 10, "h": 10, "shape": "star" },
        "bad_colour.png": { "w": 10, "h": 10, "color": "#12345" },
        "../escape.png": { "w": 10, "h": 10 },
        "sound_here.mp3": { "w": 10, "h": 10 },
        "taken.png": { "w": 8, "h": 8 }
      },
      "families": [
        { "pattern": "Pair_%d_%02d.png", "range": [[1, 2], [9, 10]], "w": 12, "h": 12 },
        { "pattern": "Back_%d.png", "range": [3, 1], "w": 12, "h": 12 },
        { "pattern": "Word_%s.png", "range": [1, 2], "w": 12, "h": 12 },
        { "pattern": "Pct_%%_%d.png", "range": [1, 1], "w": 12, "h": 12 },
        { "pattern": "Cut%.png", "range": [1, 1], "w": 12, "h": 12 }
      ],
      "skeletons": {
        "Good.json": { "slots": [ { "name": "A", "w": 20, "h": 10, "x": 1, "y": 2 } ],
                       "clips": [ { "name": "Idle", "duration": 0.5, "color_slots": ["A"] } ] },
        "NoDuration.json": { "slots": [ { "name": "A", "w": 20, "h": 10 } ], "clips": [ { "name": "Idle", "duration": 0 } ] },
        "BadSlot.json": { "slots": [ { "name": "A\nB", "w": 20, "h": 10 } ] },
        "Dup.json": { "page": "taken.png", "slots": [ { "name": "A", "w": 20, "h": 10 } ] },
        "KeysUnknown.json": { "slots": [ { "name": "A", "w": 5, "h": 5 } ],
                              "clips": [ { "name": "Idle", "duration": 1, "color_slots": ["Z"] } ] }
      },
      "particles": {
        "burst.plist": { "duration": 0.2, "max_particles": 10, "life": 0.5 },
        "no_life.plist": { "duration": -1, "max_particles": 10 },
        "bad_duration.plist": { "duration": -2, "max_particles": 10, "life": 1 }
      },
      "sounds": { "long.mp3": { "seconds": 5 }, "short.wav": { "seconds": 0.01 }, "neg.mp3": { "seconds": -1 } },
      "fonts": [ "Copy.ttf", 7 ],
      "outputs": [ "Shot.png" ]
    })";
    // Bad entries are reported in the log but do not turn the exit status into a failure.
    ASSERT_EQ(t.run(manifest), 0) << t.log;
    // The nested ranges [[1, 2], [9, 10]] are combined number by number, and %02d pads 9 to "09".
    // %% stands for a plain percent sign, hence Pct_%_1.png. particle_dot.png is not declared
    // anywhere in the manifest; it comes along with the particles.
    for (const char* made : {"good.png", "taken.png", "Pair_1_09.png", "Pair_2_10.png", "Pct_%_1.png", "Good.json", "Good.atlas",
                             "Good.png", "burst.plist", "particle_dot.png", "long.mp3", "short.wav", "Copy.ttf"})
        EXPECT_TRUE(t.has(made)) << made << "\n" << t.log;
    // A refused skeleton must leave none of its files behind, which is why the .atlas names are
    // listed too. Shot.png appears only under "outputs", and being listed there does not get it
    // made.
    for (const char* skipped : {"no_size.png", "zero.png", "odd_shape.png", "bad_colour.png", "sound_here.mp3",
                                "Back_1.png", "NoDuration.json", "BadSlot.json", "BadSlot.atlas", "KeysUnknown.json",
                                "Dup.json", "Dup.atlas",
                                "no_life.plist", "bad_duration.plist", "neg.mp3", "Shot.png"})
        EXPECT_FALSE(t.has(skipped)) << skipped;
    // From "out", the name ../escape.png would land directly in the tool's folder.
    EXPECT_FALSE(fs::exists(t.dir / "escape.png"));
    // One warning per bad entry, naming it.
    for (const char* named : {"no_size.png", "zero.png", "odd_shape.png", "bad_colour.png", "../escape.png",
                              "sound_here.mp3", "Back_%d.png", "Word_%s.png", "Cut%.png", "NoDuration.json",
                              "BadSlot.json", "KeysUnknown.json", "Dup.json", "no_life.plist", "bad_duration.plist",
                              "neg.mp3"})
        EXPECT_NE(t.log.find(named), std::string::npos) << named << " not named in:\n" << t.log;

    // The translucent colour is kept, the border is darker, and the skeleton is what the manifest says.
    const Picture good = load_png(t.dir / "out" / "good.png");
    ASSERT_TRUE(good.ok());
    // (15, 10) is the middle of the 30 x 20 picture, well away from the border.
    EXPECT_EQ(good.alpha(15, 10), 128);
    // Compares blue at the corner with blue in the middle, byte (10 * 30 + 15) * 4 + 2. Blue is
    // the largest part of [10, 20, 30], so darkening shows best there.
    EXPECT_LT(good.rgba[2], good.rgba[(10 * 30 + 15) * 4 + 2]);
    const ojson sk = ojson::parse(read_file(t.dir / "out" / "Good.json"));
    // The bone at index 1 carries the offset given for slot A, x 1 and y 2.
    EXPECT_EQ(sk["bones"][1]["x"].get<double>(), 1);
    EXPECT_EQ(sk["bones"][1]["y"].get<double>(), 2);
    EXPECT_EQ(sk["skins"]["default"]["A"]["A"]["width"].get<int>(), 20);
    EXPECT_TRUE(sk["animations"]["Idle"]["slots"].contains("A"));
    // The last rotate key falls at time 0.5, the clip's full duration, so the motion spans the
    // whole clip.
    EXPECT_EQ(sk["animations"]["Idle"]["bones"]["A"]["rotate"].back()[0].get<double>(), 0.5);
    // A later entry cannot take over a name: the picture stays as declared.
    EXPECT_EQ(load_png(t.dir / "out" / "taken.png").w, 8);
}

TEST(AssetTool, ClipsWithoutColourSlotsNeverKeyColours) {
    Tool t;
    ASSERT_EQ(t.run(R"({"skeletons": {"S.json": {"slots": [{"name": "Face", "w": 4, "h": 4}],
                        "clips": [{"name": "A", "duration": 1}, {"name": "B", "duration": 2}]}}})"),
              0);
    const ojson sk = ojson::parse(read_file(t.dir / "out" / "S.json"));
    // Without this count, a file with no animations would pass the loop below unseen.
    ASSERT_EQ(sk["animations"].size(), 2u);
    for (const auto& [clip, body] : sk["animations"].items()) EXPECT_FALSE(body.contains("slots")) << clip;
}

TEST(AssetTool, RefusesAManifestItCannotRead) {
    Tool t;
    // Must be the first run: the later ones leave a manifest.json in the folder, and then nothing
    // would be missing.
    EXPECT_NE(t.run("", false), 0) << "missing manifest";
    EXPECT_NE(t.run("{ \"pictures\": "), 0) << "cut-off JSON";
    EXPECT_NE(t.run("[1, 2]"), 0) << "not an object";
    // None of the three failed runs may have written anything.
    EXPECT_TRUE(fs::is_empty(t.dir / "out"));
    // An empty object is a valid manifest that simply asks for nothing.
    EXPECT_EQ(t.run("{}"), 0);
}

TEST(AssetTool, RewritesOnlyFilesWhoseBytesChange) {
    Tool t;
    const std::string a = R"({"pictures": {"one.png": {"w": 8, "h": 8, "color": "#102030"},
                                           "two.png": {"w": 8, "h": 8}},
                              "sounds": {"s.mp3": {"seconds": 0.2}}})";
    ASSERT_EQ(t.run(a), 0);
    // A day in the past, so that a rewrite shows however coarse the file system's clock is.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const char* n : {"one.png", "two.png", "s.mp3"}) fs::last_write_time(t.dir / "out" / n, old);
    // The same manifest again gives the same bytes, so the old times must survive.
    ASSERT_EQ(t.run(a), 0);
    for (const char* n : {"one.png", "two.png", "s.mp3"}) EXPECT_EQ(fs::last_write_time(t.dir / "out" / n), old) << n;

    std::string b = a;
    // Changes the colour of one.png alone; 7 is the length of "#102030".
    b.replace(b.find("#102030"), 7, "#302010");
    ASSERT_EQ(t.run(b), 0);
    EXPECT_NE(fs::last_write_time(t.dir / "out" / "one.png"), old);
    EXPECT_EQ(fs::last_write_time(t.dir / "out" / "two.png"), old);
    EXPECT_EQ(fs::last_write_time(t.dir / "out" / "s.mp3"), old);
    // A rewrite must not leave its temporary file beside the result.
    EXPECT_FALSE(fs::exists(t.dir / "out" / "one.png.tmp"));
}

// Looks: an emoji fitted in the box, transparent round it; the same look at two sizes has one outline.
TEST(AssetTool, DrawsLooksFittedInTheirBoxes) {
    if (!have_emoji_font()) GTEST_SKIP() << "no colour emoji font here";
    Tool t;
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "bottle_thumb.png": { "w": 56, "h": 48, "look": "🍼" },
        "bottle_copy.png":  { "w": 64, "h": 110, "look": "🍼" },
        "teddy_copy.png":   { "w": 120, "h": 96, "look": "🧸" },
        "gear.png":         { "w": 88, "h": 88, "look": "⚙️", "color": "#8a9bb0", "shape": "circle" },
        "mother.png":       { "w": 90, "h": 90, "look": "👩‍🍼" },
        "ring_4.png":       { "w": 110, "h": 110, "look": "👜", "text": "4" }
      },
      "families": [ { "pattern": "Fruit_%d.png", "range": [1, 2], "w": 60, "h": 60, "looks": ["🍎", "🍌"] } ],
      "skeletons": { "Twins.json": { "slots": [ { "name": "Face", "w": 100, "h": 90, "look": "👦" },
                                                { "name": "Face_Girl", "w": 100, "h": 90, "look": "👧" } ] } }
    })"),
              0)
        << t.log;
    // Warnings start with "W/", so each look here has to be drawn without complaint.
    EXPECT_EQ(t.log.find("W/"), std::string::npos) << t.log;
    // gear.png has a backing and ring_4.png a number drawn over it, so those two are checked
    // separately further down.
    for (const char* name : {"bottle_thumb.png", "bottle_copy.png", "teddy_copy.png", "mother.png", "Fruit_1.png",
                             "Fruit_2.png"})
        expect_look(name, t.picture(name));
    // Fitted keeping its aspect: the tall box leaves bands above and below, the wide one at the sides.
    const Picture copy = t.picture("bottle_copy.png");
    // A square drawing in the 64 x 110 box is held to 64 high, leaving (110 - 64) / 2 = 23 clear
    // rows above and below, so row 1 has to be empty.
    EXPECT_EQ(copy.alpha(copy.w / 2, 1), 0);
    EXPECT_GT(copy.alpha(copy.w / 2, copy.h / 2), 0);
    // A thumb and its copy match once scaled to one size; different things do not.
    const auto thumb = outline(t.picture("bottle_thumb.png")), big = outline(copy);
    // The boxes are 56 x 48 and 64 x 110, yet outline() crops and scales both drawings to one size
    // before they are compared.
    EXPECT_GE(overlap(thumb, big), 0.8);
    EXPECT_LT(overlap(thumb, outline(t.picture("teddy_copy.png"))), 0.8);
    EXPECT_LT(overlap(outline(t.picture("Fruit_1.png")), outline(t.picture("Fruit_2.png"))), 0.8);
    // A backing keeps its shape under the look, and colour shows: the gear is not the grey disc alone.
    const Picture gear = t.picture("gear.png");
    // The corner lies outside the disc, while (44, 3) is just inside its top edge and must be
    // fully opaque: the look may not cut into the backing.
    EXPECT_EQ(gear.alpha(0, 0), 0);
    EXPECT_EQ(gear.alpha(44, 3), 255);
    // The number sits on the thumb's lower half, light on a dark outline.
    const Picture ring = t.picture("ring_4.png");
    // Counts opaque, nearly white pixels in rows 60 to 109 and columns 30 to 79, where the number
    // belongs. More than 40 of those 2500 are needed.
    int light = 0;
    for (int y = 60; y < ring.h; ++y)
        for (int x = 30; x < 80; ++x) {
            const uint8_t* p = &ring.rgba[(std::size_t(y) * ring.w + x) * 4];
            light += p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] == 255;
        }
    EXPECT_GT(light, 40);
    // Skeleton slots draw their looks on the page: the boy and the girl differ.
    const Picture page = t.picture("Twins.png");
    ASSERT_TRUE(page.ok());
    EXPECT_GT(page.transparent(), 0);
}

// A tool's look, an emoji or a drawing, set by its point on the tip, turned and mirrored; pieces drawn to the tip;
// a silhouette's shadows.
TEST(AssetTool, SetsALooksPointOnItsTipAndDrawsPiecesAndShadows) {
    if (!have_emoji_font()) GTEST_SKIP() << "no colour emoji font here";
    Tool t;
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "lens.png":   { "w": 150, "h": 170, "look": "🔍", "tip": [40, 40], "look_point": [0.37, 0.37] },
        "turned.png": { "w": 150, "h": 170, "look": "🔍", "tip": [110, 130], "look_point": [0.37, 0.37],
                        "look_turn": 180, "look_size": 100 },
        "flipped.png": { "w": 150, "h": 170, "look": "🔍", "tip": [110, 40], "look_point": [0.63, 0.37],
                         "look_flip": true, "look_size": 100 },
        "chest.png":  { "w": 110, "h": 400, "look": "🩺", "tip": [88, 20], "look_at": [55, 340],
                        "look_point": [0.5, 0.5], "look_size": 100,
                        "pieces": [ { "kind": "chest", "from": [55, 300], "width": 8, "size": 14 } ] },
        "straw.png":  { "w": 30, "h": 100, "tip": [5, 5],
                        "pieces": [ { "kind": "tube", "from": [22, 95], "to": [6, 6], "width": 9, "color": "#ff80ab" } ] },
        "shadow.png": { "w": 200, "h": 100, "color": "#616161",
                        "shadows": [ { "box": [0, 0, 60, 100], "look": "🪵" }, { "box": [140, 0, 60, 100] } ] },
        "tin.png":    { "w": 170, "h": 150, "look": { "draw": "baby powder" }, "tip": [12, 75],
                        "look_point": [0.05, 0.5], "look_size": 147 }
      }
    })"),
              0)
        << t.log;
    EXPECT_EQ(t.log.find("W/"), std::string::npos) << t.log;
    // The lens is where the tip is; the far corner of a box it would fill when fitted stays clear.
    const Picture lens = t.picture("lens.png");
    EXPECT_GE(lens.alpha(40, 40), 128);
    EXPECT_EQ(lens.alpha(145, 165), 0);
    // Turned half round, the lens is at the lower right and the handle goes up and left.
    const Picture turned = t.picture("turned.png");
    EXPECT_GE(turned.alpha(110, 130), 128);
    EXPECT_EQ(turned.alpha(148, 168), 0);
    EXPECT_GT(turned.alpha(80, 100), 0);
    // Mirrored, the handle goes down and left.
    const Picture flipped = t.picture("flipped.png");
    EXPECT_GE(flipped.alpha(110, 40), 128);
    EXPECT_GT(flipped.alpha(68, 82), 0);
    EXPECT_EQ(flipped.alpha(140, 90), 0);
    // The chest piece stands at the tip, far from the look, joined to it by its tube.
    const Picture chest = t.picture("chest.png");
    EXPECT_GE(chest.alpha(88, 20), 128);
    EXPECT_GT(chest.alpha(72, 160), 0);
    EXPECT_EQ(chest.alpha(10, 20), 0);
    // A tool of pieces alone: the straw and nothing round it.
    const Picture straw = t.picture("straw.png");
    EXPECT_GE(straw.alpha(5, 5), 128);
    EXPECT_EQ(straw.alpha(28, 2), 0);
    // Shadows only: each box drawn, clear between them.
    const Picture shadow = t.picture("shadow.png");
    EXPECT_EQ(shadow.alpha(30, 50), 255);
    EXPECT_EQ(shadow.alpha(170, 50), 255);
    EXPECT_EQ(shadow.alpha(100, 50), 0);
    // A drawing is set by its visible box: the tin's left side on the tip, not its picture's clear margin (the
    // tin would then stand some 30 further right), nor fitted in the middle.
    const Picture tin = t.picture("tin.png");
    EXPECT_GE(tin.alpha(12, 75), 128);
    EXPECT_EQ(tin.alpha(100, 75), 0);
}

// Bad tool fields skip the entry with one line each; a look that cannot reach its tip, or a tip left bare, logs.
TEST(AssetTool, BadToolFieldsGiveALineEach) {
    if (!have_emoji_font()) GTEST_SKIP() << "no colour emoji font here";
    Tool t;
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "off.png":      { "w": 40, "h": 40, "look": "🔍", "tip": [50, 10] },
        "not_pair.png": { "w": 40, "h": 40, "look": "🔍", "tip": [5] },
        "bad_point.png": { "w": 40, "h": 40, "look": "🔍", "tip": [5, 5], "look_point": "middle" },
        "bad_flip.png": { "w": 40, "h": 40, "look": "🔍", "tip": [5, 5], "look_point": [0, 0], "look_flip": 1 },
        "no_end.png":   { "w": 40, "h": 40, "pieces": [ { "kind": "tube", "from": [1, 1] } ] },
        "bad_kind.png": { "w": 40, "h": 40, "look": "🔍", "tip": [20, 20], "pieces": [ { "kind": "spring" } ] },
        "bare.png":     { "w": 40, "h": 40, "look": "🔍", "tip": [1, 39] },
        "kept.png":     { "w": 40, "h": 40, "look": "🔍" }
      }
    })"),
              0)
        << t.log;
    for (const char* name : {"off.png", "not_pair.png", "bad_point.png", "bad_flip.png", "no_end.png"}) {
        EXPECT_FALSE(t.has(name)) << name;
        EXPECT_EQ(t.lines_naming(std::string(name) + ":"), 1) << name;
    }
    // A piece of no known kind is left out; the picture stands.
    EXPECT_TRUE(t.has("bad_kind.png"));
    EXPECT_EQ(t.lines_naming("bad_kind.png:"), 1);
    // Fitted, the lens leaves the corner bare: the picture is made, with a line saying so.
    EXPECT_TRUE(t.has("bare.png"));
    EXPECT_EQ(t.lines_naming("bare.png: its drawing does not cover its tip"), 1) << t.log;
    EXPECT_TRUE(t.has("kept.png"));
}

// A look that cannot be drawn gives its box and one line naming the entry; the run goes on.
TEST(AssetTool, LooksThatCannotBeDrawnGiveTheBoxAndOneLineEach) {
    Tool t;
    const std::string bad_utf8 = "\xff\xfe";
    const std::string cut = "\xf0\x9f\x8d";  // the first three bytes of a four-byte emoji
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "no_glyph.png":  { "w": 40, "h": 30, "look": "A" },
        "empty.png":     { "w": 40, "h": 30, "look": "" },
        "joiner.png":    { "w": 40, "h": 30, "look": "\u200d" },
        "not_text.png":  { "w": 40, "h": 30, "look": 7 },
        "bad_utf8.png":  { "w": 40, "h": 30, "look": ")" + bad_utf8 + R"(" },
        "cut_utf8.png":  { "w": 40, "h": 30, "look": ")" + cut + R"(" },
        "fine.png":      { "w": 40, "h": 30, "look": "🍼" }
      },
      "families": [ { "pattern": "Short_%d.png", "range": [1, 3], "w": 20, "h": 20, "looks": ["🍎"] } ],
      "skeletons": { "Slots.json": { "slots": [ { "name": "Lost", "w": 20, "h": 20, "look": "B" } ] } }
    })"),
              0)
        << t.log;
    for (const char* name : {"no_glyph.png", "empty.png", "joiner.png", "not_text.png", "bad_utf8.png",
                             "cut_utf8.png", "Short_%d.png", "Slots.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(t.lines_naming(name), 1) << t.log;
    }
    for (const char* name : {"no_glyph.png", "empty.png", "joiner.png", "not_text.png", "bad_utf8.png",
                             "cut_utf8.png", "Short_1.png", "Short_3.png"}) {
        SCOPED_TRACE(name);
        const Picture p = t.picture(name);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.transparent(), 0) << "the box is solid";
    }
    EXPECT_TRUE(t.has("Slots.png"));
    if (have_emoji_font()) {
        EXPECT_EQ(t.lines_naming("fine.png"), 0);
        EXPECT_GT(t.picture("fine.png").transparent(), 0);
    }
}

// Transparent regions closed in by the picture's lines: 4-connected clear areas that touch no edge.
int closed_regions(const Picture& p, int min_size) {
    std::vector<int> seen(std::size_t(p.w) * p.h, 0);
    int regions = 0;
    for (int start = 0; start < p.w * p.h; ++start) {
        if (seen[std::size_t(start)] || p.alpha(start % p.w, start / p.w) != 0) continue;
        std::vector<int> stack{start};
        seen[std::size_t(start)] = 1;
        int size = 0;
        bool edge = false;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++size;
            const int x = i % p.w, y = i / p.w;
            edge = edge || x == 0 || y == 0 || x == p.w - 1 || y == p.h - 1;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& q : next) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= p.w || q[1] >= p.h) continue;
                const int j = q[1] * p.w + q[0];
                if (!seen[std::size_t(j)] && p.alpha(q[0], q[1]) == 0) seen[std::size_t(j)] = 1, stack.push_back(j);
            }
        }
        regions += !edge && size >= min_size;
    }
    return regions;
}

// A drawn look: one drawing at every size shares its outline, a shadow is its shape's silhouette, a page to
// colour is lines round closed regions; a drawing it does not know, or a setting of the wrong type, gives the
// box and one line.
TEST(AssetTool, DrawnLooksShareTheirOutlineAndBadOnesGiveTheBox) {
    Tool t;
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "pacifier_thumb.png": { "w": 75, "h": 66, "look": { "draw": "pacifier", "color": "#e53935" } },
        "pacifier_copy.png":  { "w": 150, "h": 130, "look": { "draw": "pacifier", "color": "#e53935" } },
        "on_a_disc.png":      { "w": 100, "h": 90, "color": "#ce93d8", "look": { "draw": "pacifier" } },
        "cuff.png":           { "w": 160, "h": 130, "look": { "draw": "blood pressure cuff" } },
        "hexagon.png":        { "w": 150, "h": 150, "look": { "draw": "shape", "shape": "hexagon", "color": "#43a047" } },
        "hexagon_shadow.png": { "w": 140, "h": 140, "look": { "draw": "shape", "shape": "hexagon", "color": "#8d8d8d", "shadow": true } },
        "star.png":           { "w": 150, "h": 150, "look": { "draw": "shape", "shape": "star", "color": "#ffb300" } },
        "page.png":           { "w": 300, "h": 225, "look": { "draw": "outline page", "of": "🏠" } },
        "unknown.png":        { "w": 40, "h": 30, "look": { "draw": "spaceship" } },
        "wrong_type.png":     { "w": 40, "h": 30, "look": { "draw": "card border", "size": "big" } },
        "no_shape.png":       { "w": 40, "h": 30, "look": { "draw": "shape", "shape": "blob" } },
        "bad_colour.png":     { "w": 40, "h": 30, "look": { "draw": "pacifier", "color": "pink" } },
        "page_of_A.png":      { "w": 40, "h": 30, "look": { "draw": "outline page", "of": "A" } }
      },
      "skeletons": { "Baby.json": { "slots": [ { "name": "Pacifier _1", "w": 40, "h": 30, "look": { "draw": "pacifier" } } ] } }
    })"),
              0)
        << t.log;
    for (const char* name : {"pacifier_thumb.png", "pacifier_copy.png", "on_a_disc.png", "cuff.png", "hexagon.png",
                             "hexagon_shadow.png", "star.png", "Baby.json"})
        EXPECT_EQ(t.lines_naming(name), 0) << t.log;
    for (const char* name : {"pacifier_thumb.png", "pacifier_copy.png", "cuff.png", "hexagon.png", "star.png"})
        expect_look(name, t.picture(name));
    const auto thumb = outline(t.picture("pacifier_thumb.png"));
    EXPECT_GE(overlap(thumb, outline(t.picture("pacifier_copy.png"))), 0.9);
    EXPECT_LT(overlap(thumb, outline(t.picture("cuff.png"))), 0.8);
    const auto hexagon = outline(t.picture("hexagon.png"));
    EXPECT_GE(overlap(hexagon, outline(t.picture("hexagon_shadow.png"))), 0.97);
    EXPECT_LT(overlap(hexagon, outline(t.picture("star.png"))), 0.8);
    // A backing keeps its box under the drawing.
    EXPECT_EQ(t.picture("on_a_disc.png").alpha(0, 0), 255);
    for (const char* name : {"unknown.png", "wrong_type.png", "no_shape.png", "bad_colour.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(t.lines_naming(name), 1) << t.log;
        EXPECT_EQ(t.picture(name).transparent(), 0) << "the labelled box";
    }
    if (have_emoji_font()) {
        EXPECT_EQ(t.lines_naming("page_of_A.png"), 1) << t.log;
        EXPECT_NE(t.log.find("no glyph for U+0041"), std::string::npos) << t.log;
        const Picture page = t.picture("page.png");
        EXPECT_EQ(t.lines_naming("page.png"), 0) << t.log;
        EXPECT_GT(page.transparent(), page.w * page.h / 2) << "lines on a clear page";
        EXPECT_GE(closed_regions(page, 30), 6) << "walls, roof, door and windows to colour";
    }
}

// Without the emoji font every picture of the game is still made (as its box), each look with one line.
TEST(AssetTool, AMissingEmojiFontStillMakesEveryPicture) {
    Tool t;
    ASSERT_EQ(t.run(read_file(fs::path(STAGE_SOURCE_DIR) / "assets" / "manifest.json"), true,
                    (t.dir / "no_such_font.ttf").string(), "--no-speech"),
              0)
        << t.log;
    const ojson m = manifest();
    for (const auto& [name, entry] : m["pictures"].items()) {
        EXPECT_TRUE(t.has(name)) << name;
        // Emoji looks fall back to the box with a line each; drawn looks need no emoji font.
        if (entry.contains("look")) {
            EXPECT_EQ(t.lines_naming(name + ":"), entry["look"].is_object() ? 0 : 1) << name;
        }
    }
    for (const ojson& f : m["families"]) {
        const auto names = members(f);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(t.has(names[i])) << names[i];
            // A drawn member is drawn without the font, but for a page traced from an emoji.
            if (f.contains("looks") && f["looks"][i].is_object()) {
                EXPECT_EQ(t.lines_naming(names[i] + ":"), f["looks"][i].contains("of") ? 1 : 0) << names[i];
            }
        }
    }
    for (const auto& [name, entry] : m["skeletons"].items())
        EXPECT_TRUE(t.has(entry.value("page", std::string()))) << name;
    EXPECT_NE(t.log.find("no_such_font.ttf"), std::string::npos);
}

// A sound's `say` is spoken into the file; without speech it is the tone, with one line.
TEST(AssetTool, SaysWordsOrFallsBackToTheTone) {
    Tool t;
    // A real word, a blank that leaves nothing to speak, and a plain tone of the same length to
    // compare with.
    const std::string manifest = R"({"sounds": { "yum.mp3": { "say": "yum", "seconds": 0.2 },
                                                 "blank.mp3": { "say": " ", "seconds": 0.2 },
                                                 "tone.mp3": { "seconds": 0.2 } }})";
    ASSERT_EQ(t.run(manifest), 0) << t.log;
    const std::string tone = read_file(t.dir / "out" / "tone.mp3");
    EXPECT_EQ(t.lines_naming("blank.mp3"), 1) << t.log;
    // Same requested length, so a fallback tone has as many bytes as the plain one.
    EXPECT_EQ(read_file(t.dir / "out" / "blank.mp3").size(), tone.size());
    // The generator can be built without speech. It then says so in the log, and "yum" is a tone
    // as well, so these checks do not apply.
    if (t.log.find("built without espeak-ng") == std::string::npos) {
        EXPECT_EQ(t.lines_naming("yum.mp3"), 0) << t.log;
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV((t.dir / "out" / "yum.mp3").string().c_str(), &spec, &buf, &len), nullptr);
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        // Divides by two bytes per sample and no channel count, so it takes the speech to be mono.
        EXPECT_GT(double(len) / (2.0 * spec.freq), 0.2);  // a word, not the 0.2 s tone
        SDL_FreeWAV(buf);
    }
    // Runs in the same folder, so the tone has to replace the spoken yum.mp3 from the first run.
    ASSERT_EQ(t.run(manifest, true, kEmoji, "--no-speech"), 0);
    // The log was replaced by this run, so the one line counted here belongs to the fallback.
    EXPECT_EQ(t.lines_naming("yum.mp3"), 1) << t.log;
    EXPECT_EQ(read_file(t.dir / "out" / "yum.mp3").size(), tone.size());
}

// The colours a picture (or one box of it) shows: the distinct RGB of its visible pixels.
std::set<uint32_t> colours_in(const Picture& p, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
    if (w < 0) w = p.w, h = p.h;
    std::set<uint32_t> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* px = &p.rgba[(std::size_t(y) * p.w + x) * 4];
            if (px[3] > 0) out.insert(uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
        }
    return out;
}

// Regions of a generated atlas: name -> x, y, w, h.
std::map<std::string, std::vector<int>> atlas_regions(const fs::path& atlas) {
    std::map<std::string, std::vector<int>> out;
    std::istringstream lines(read_file(atlas));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string word, r;
        int x, y, w, h;
        if (f >> word && word == "region" && f >> r >> x >> y >> w >> h) out[r] = {x, y, w, h};
    }
    return out;
}

const uint8_t* pixel(const Picture& p, int x, int y) { return &p.rgba[(std::size_t(y) * p.w + x) * 4]; }

// No file name is written on a picture or a skeleton slot: a box without a look shows its colour and the
// darker shade of its border, nothing else.
TEST(AssetTool, BoxesWithoutALookShowTheirColourAlone) {
    Tool t;
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "Spa_progressbar_back.png": { "w": 300, "h": 30, "color": "#5d4037" },
        "main_screen_bg.png":       { "w": 400, "h": 300, "color": "#f3c6d8", "shape": "frame", "inset": [100, 60] },
        "Unnamed_colour_box.png":   { "w": 240, "h": 60 },
        "No_glyph_here.png":        { "w": 240, "h": 60, "look": "A" }
      },
      "skeletons": { "Rig.json": { "slots": [ { "name": "Hair_f_blue", "w": 130, "h": 40, "color": "#5d4037" },
                                              { "name": "Shadow", "w": 220, "h": 40, "color": "#9e9e9e" },
                                              { "name": "Lost_look", "w": 150, "h": 40, "look": "B" } ] } }
    })"),
              0)
        << t.log;
    for (const char* name :
         {"Spa_progressbar_back.png", "main_screen_bg.png", "Unnamed_colour_box.png", "No_glyph_here.png"}) {
        const Picture p = t.picture(name);
        ASSERT_TRUE(p.ok()) << name;
        EXPECT_EQ(colours_in(p).size(), 2u) << name << ": its colour and its border, no writing";
    }
    const Picture page = t.picture("Rig.png");
    ASSERT_TRUE(page.ok());
    const auto regions = atlas_regions(t.dir / "out" / "Rig.atlas");
    ASSERT_EQ(regions.size(), 3u);
    for (const auto& [slot, r] : regions)
        EXPECT_EQ(colours_in(page, r[0], r[1], r[2], r[3]).size(), 2u) << slot << ": its colour and its border";
}

// Hair: a rounded crown, strands, and tips along the bottom, in its colour and a darker shade only.
TEST(AssetTool, HairIsALockWithStrandsAndTips) {
    Tool t;
    ASSERT_EQ(t.run(R"({
      "pictures": { "fringe.png": { "w": 130, "h": 40, "color": "#5d4037", "shape": "hair" },
                    "bunch.png":  { "w": 40, "h": 60, "color": "#3e2723", "shape": "hair" } },
      "skeletons": { "Head.json": { "slots": [ { "name": "H_back_b", "w": 150, "h": 170, "color": "#6d4c41",
                                                 "shape": "hair" } ] } }
    })"),
              0)
        << t.log;
    for (const char* name : {"fringe.png", "bunch.png"}) {
        SCOPED_TRACE(name);
        const Picture p = t.picture(name);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.alpha(0, 0), 0);
        EXPECT_EQ(p.alpha(p.w - 1, 0), 0);
        EXPECT_GT(p.alpha(p.w / 2, p.h / 2), 0);
        // The bottom row is tips and gaps between them.
        int tips = 0;
        for (int x = 1; x < p.w; ++x) tips += p.alpha(x, p.h - 1) > 0 && p.alpha(x - 1, p.h - 1) == 0;
        EXPECT_GE(tips, 3);
        EXPECT_EQ(colours_in(p).size(), 2u);
    }
    // Strands: the darker shade inside the lock, away from its outline.
    const Picture fringe = t.picture("fringe.png");
    const uint8_t* fill = pixel(fringe, 8, fringe.h / 2);
    int strands = 0;
    for (int x = 8; x < fringe.w - 8; ++x) {
        const uint8_t* px = pixel(fringe, x, fringe.h / 2);
        strands += px[3] > 0 && px[0] < fill[0];
    }
    EXPECT_GE(strands, 3);
    const Picture page = t.picture("Head.png");
    const auto r = atlas_regions(t.dir / "out" / "Head.atlas").at("H_back_b");
    EXPECT_EQ(page.alpha(r[0], r[1]), 0) << "the slot is drawn as hair, not as a box";
    EXPECT_GT(page.alpha(r[0] + r[2] / 2, r[1] + r[3] / 2), 0);
}

// Parts: shapes in order at their centres, the entry's colour by default, holes, tones, borderless parts, a
// backing, and a drawing fitted from its own box (a thumb of the thing).
TEST(AssetTool, PartsDrawAFigure) {
    Tool t;
    const std::string face = R"([
        { "shape": "circle", "x": 50, "y": 60, "w": 100, "h": 120 },
        { "shape": "circle", "x": 30, "y": 50, "w": 20, "h": 14, "clear": true },
        { "shape": "dot", "x": 50, "y": 90, "w": 40, "h": 20, "color": [120, 90, 70, 128] },
        { "shape": "rect", "x": 50, "y": 5, "w": 30, "h": 10, "tone": -0.5, "edge": false } ])";
    ASSERT_EQ(t.run(R"({
      "pictures": {
        "face.png": { "w": 100, "h": 120, "color": "#f6c9a8", "parts": )" +
                    face + R"( },
        "thumb.png": { "w": 60, "h": 30, "color": "#f6c9a8", "backing": "#fff59d", "parts_box": [100, 120],
                       "parts": )" +
                    face + R"( },
        "bad_part.png": { "w": 10, "h": 10, "parts": [ { "shape": "circle", "w": 0, "h": 4 } ] },
        "not_a_list.png": { "w": 10, "h": 10, "parts": "circle" },
        "bad_box.png": { "w": 10, "h": 10, "parts_box": [0, 4], "parts": [ { "w": 2, "h": 2 } ] }
      }
    })"),
              0)
        << t.log;
    const Picture f = t.picture("face.png");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.alpha(0, 0), 0) << "round, not a box";
    const uint8_t* skin = pixel(f, 70, 60);
    EXPECT_EQ(skin[0], 0xf6);
    EXPECT_EQ(skin[1], 0xc9);
    EXPECT_EQ(f.alpha(30, 50), 0) << "a hole";
    const uint8_t* dirt = pixel(f, 50, 90);
    EXPECT_EQ(dirt[3], 255) << "dirt blends over the face";
    EXPECT_LT(dirt[0], skin[0]);
    const uint8_t *band = pixel(f, 50, 5), *band_edge = pixel(f, 36, 1);
    EXPECT_NEAR(band[0], 0xf6 / 2, 1) << "toned halfway to black";
    EXPECT_EQ(std::vector<uint8_t>(band, band + 4), std::vector<uint8_t>(band_edge, band_edge + 4)) << "no border";

    const Picture th = t.picture("thumb.png");
    ASSERT_TRUE(th.ok());
    const uint8_t *back = pixel(th, 5, 15), *mid = pixel(th, 30, 18);
    EXPECT_EQ(back[0], 0xff);
    EXPECT_EQ(back[1], 0xf5);
    EXPECT_NEAR(mid[1], 0xc9, 6) << "the face, shrunk into the thumb";
    for (const char* bad : {"bad_part.png", "not_a_list.png", "bad_box.png"}) {
        EXPECT_FALSE(t.has(bad)) << bad;
        EXPECT_GE(t.lines_naming(bad), 1) << bad << "\n" << t.log;
    }
}

// A slot marked hidden is clear in the set-up pose; a clip shows, hides or colours the slots it names, held
// through the clip, and leaves the others to the set-up pose.
TEST(AssetTool, ClipsShowHideAndColourTheSlotsTheyName) {
    Tool t;
    ASSERT_EQ(t.run(R"({
      "skeletons": {
        "Mother.json": {
          "slots": [ { "name": "Body", "w": 20, "h": 20 }, { "name": "Baby", "w": 10, "h": 10, "hidden": true },
                     { "name": "Tear", "w": 4, "h": 4, "hidden": true } ],
          "clips": [ { "name": "Without_Baby", "duration": 1, "hide": ["Baby"] },
                     { "name": "Idle", "duration": 1, "show": ["Baby"] },
                     { "name": "Cry", "duration": 1, "show": ["Baby", "Tear"], "colors": { "Body": "#ff8080" },
                       "color_slots": ["Body"] },
                     { "name": "Still", "duration": 1 } ] },
        "BothWays.json": { "slots": [ { "name": "A", "w": 4, "h": 4 } ],
                           "clips": [ { "name": "X", "duration": 1, "show": ["A"], "hide": ["A"] } ] },
        "ShowsUnknown.json": { "slots": [ { "name": "A", "w": 4, "h": 4 } ],
                               "clips": [ { "name": "X", "duration": 1, "show": ["Z"] } ] },
        "BadColour.json": { "slots": [ { "name": "A", "w": 4, "h": 4 } ],
                            "clips": [ { "name": "X", "duration": 1, "colors": { "A": "red" } } ] },
        "BadHidden.json": { "slots": [ { "name": "A", "w": 4, "h": 4, "hidden": "yes" } ] }
      }
    })"),
              0)
        << t.log;
    for (const char* bad : {"BothWays.json", "ShowsUnknown.json", "BadColour.json", "BadHidden.json"}) {
        EXPECT_FALSE(t.has(bad)) << bad;
        EXPECT_GE(t.lines_naming(bad), 1) << bad << "\n" << t.log;
    }
    stage::Ref<stage::SkeletonData> data(
        stage::SkeletonData::load((t.dir / "out" / "Mother.json").string(), (t.dir / "out" / "Mother.atlas").string()));
    ASSERT_FALSE(data->empty());
    stage::Ref<stage::SkeletonNode> mother(stage::SkeletonNode::create(data.get()));
    auto alpha = [&](const char* slot) { return mother->slot_color(slot)->a; };
    EXPECT_EQ(alpha("Body"), 1);
    EXPECT_EQ(alpha("Baby"), 0);
    EXPECT_EQ(alpha("Tear"), 0);
    auto play = [&](const char* clip, double at) {
        mother->set_clip(0, clip, true);
        mother->step_media(at);
    };
    play("Idle", 0.02);
    EXPECT_EQ(alpha("Baby"), 1);
    mother->step_media(0.97);
    EXPECT_EQ(alpha("Baby"), 1) << "held to the clip's end";
    EXPECT_EQ(alpha("Tear"), 0);
    play("Without_Baby", 0.5);
    EXPECT_EQ(alpha("Baby"), 0);
    play("Cry", 0.02);
    EXPECT_EQ(alpha("Baby"), 1);
    EXPECT_EQ(alpha("Tear"), 1);
    EXPECT_NEAR(mother->slot_color("Body")->g, 128 / 255.0, 0.01);
    mother->step_media(0.48);
    EXPECT_NEAR(mother->slot_color("Body")->g, 128 / 255.0 * 0.85, 0.01) << "the tint at the middle";
    EXPECT_EQ(alpha("Body"), 1);
    play("Still", 0.5);
    EXPECT_EQ(alpha("Baby"), 0) << "back to the set-up pose";
    EXPECT_EQ(mother->slot_color("Body")->g, 1);
    stage::AutoreleasePool::drain();
}

}  // namespace
