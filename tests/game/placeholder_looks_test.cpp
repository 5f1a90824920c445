// Every picture the game draws on any screen has a look or is a plain colour or shape: no placeholder shows its
// file name or a slot's name, and nothing written is drawn but the rings' numbers, the pictures that are words (a
// letter, a title, a word sticker) and the texts the game writes itself. Slots a scene shows only on cue start
// empty, and a clip shows what its name says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "game_harness.h"
#include "playroom/Instrument_Viwe.h"
#include "pregnancy/Born_View.h"
#include "render/image.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/progress_bar.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "shell/SplashScreen.h"
#include "skeleton/skeleton.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace stage;

namespace {

// Pictures whose text is what they show: the rings' numbers, letters, titles and word stickers.
const std::set<std::string> kWordPictures{"Level_Thumb_%d.png",      "ABCD_Latter_%d.png", "ABCD_Text_panel2.png",
                                          "Cradle_Stiker_Txt%d.png", "Inv_Title_%d.png",   "Inv_Title_Thumb_%d.png"};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header, without decoding it.
std::optional<std::pair<int, int>> png_size(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char b[24] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b) || b[1] != 'P' || b[2] != 'N' || b[3] != 'G')
        return std::nullopt;
    auto be = [&](int at) { return int(b[at]) << 24 | int(b[at + 1]) << 16 | int(b[at + 2]) << 8 | int(b[at + 3]); };
    return std::make_pair(be(16), be(20));
}

uint64_t pixel_hash(const std::vector<uint8_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Distinct colours of the visible pixels in a box of an RGBA picture (w wide).
std::size_t colours_in(const std::vector<uint8_t>& px, int w, int x0, int y0, int bw, int bh) {
    std::set<uint32_t> seen;
    for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x) {
            const uint8_t* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            if (p[3] > 0) seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return seen.size();
}

// What the manifest says of each generated picture, skeleton page and slot.
class Catalogue {
public:
    struct Picture {
        json entry;
        std::string family;  // the family's pattern, or "" for a single picture
    };
    struct Skeleton {
        std::string json_name;
        std::map<std::string, json> slots;                // by slot name
        std::map<std::string, std::vector<int>> regions;  // region name -> x, y, w, h on the page
        std::map<std::string, std::string> slot_of_region;
    };

    Catalogue() {
        const json m =
            json::parse(read_file(fs::path(STAGE_SOURCE_DIR) / "assets" / "manifest.json"), nullptr, false, true);
        const json pictures = m.value("pictures", json::object()), families = m.value("families", json::array()),
                   skeletons = m.value("skeletons", json::object());
        for (const auto& [name, entry] : pictures.items()) add_picture(name, {entry, ""});
        for (const json& f : families) {
            const std::string pattern = f.value("pattern", std::string());
            if (fs::path(pattern).extension() != ".png") continue;
            const int lo = f["range"][0].get<int>(), hi = f["range"][1].get<int>();
            for (int v = lo; v <= hi; ++v) {
                char buf[256];
                std::snprintf(buf, sizeof buf, pattern.c_str(), v);
                json member = f;
                const std::size_t i = std::size_t(v - lo);
                for (const auto& [list, field] : {std::pair{"looks", "look"}, {"texts", "text"}, {"colors", "color"}})
                    if (f.contains(list)) member[field] = f[list][i];
                add_picture(buf, {member, pattern});
            }
        }
        for (const auto& [name, entry] : skeletons.items()) {
            Skeleton s;
            s.json_name = name;
            for (const json& slot : entry["slots"]) {
                const std::string n = slot["name"];
                std::string region = n;
                std::replace(region.begin(), region.end(), ' ', '_');
                s.slots[n] = slot;
                s.slot_of_region[region] = n;
            }
            const std::string atlas = entry.value("atlas", fs::path(name).replace_extension(".atlas").string());
            std::istringstream lines(read_file(fs::path(STAGE_TEST_ASSETS) / atlas));
            std::string line;
            while (std::getline(lines, line)) {
                std::istringstream f(line);
                std::string word, r;
                int x, y, w, h;
                if (f >> word && word == "region" && f >> r >> x >> y >> w >> h) s.regions[r] = {x, y, w, h};
            }
            const std::string page = entry.value("page", fs::path(name).replace_extension(".png").string());
            skeletons_[page] = s;
            add_file(page);
        }
    }

    // The generated files whose pixels the texture holds; empty for one the game makes (a text, a canvas).
    std::vector<std::string> names_of(Texture* t) {
        if (!t) return {};
        const auto key = std::make_pair(t->width(), t->height());
        for (const std::string& name : unhashed_[key]) {
            const auto img = load_image((fs::path(STAGE_TEST_ASSETS) / name).string());
            if (img) by_hash_.emplace(pixel_hash(img->rgba), name);
        }
        unhashed_[key].clear();
        std::vector<std::string> names;
        const auto [lo, hi] = by_hash_.equal_range(pixel_hash(t->pixels()));
        for (auto it = lo; it != hi; ++it) names.push_back(it->second);
        return names;
    }

    const Picture* picture(const std::string& name) const {
        auto it = pictures_.find(name);
        return it == pictures_.end() ? nullptr : &it->second;
    }
    const Skeleton* skeleton_of_page(const std::string& page) const {
        auto it = skeletons_.find(page);
        return it == skeletons_.end() ? nullptr : &it->second;
    }

private:
    void add_picture(const std::string& name, Picture p) {
        if (pictures_.count(name)) return;  // a name declared twice keeps its first declaration
        pictures_[name] = std::move(p);
        add_file(name);
    }
    void add_file(const std::string& name) {
        if (const auto size = png_size(fs::path(STAGE_TEST_ASSETS) / name)) unhashed_[*size].push_back(name);
    }

    std::map<std::string, Picture> pictures_;
    std::map<std::string, Skeleton> skeletons_;  // by page
    std::map<std::pair<int, int>, std::vector<std::string>> unhashed_;
    std::multimap<uint64_t, std::string> by_hash_;
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// One quad the frame draws: its texture, the part of it sampled, and whether it shows.
struct Quad {
    Texture* tex;
    float u0, v0, u1, v1;
};

// Takes down every textured quad a frame draws that has some opacity and lies at least partly in the window.
class DrawLog : public Renderer {
public:
    explicit DrawLog(Size window) : window_(window) {}
    void draw_triangles(Texture* tex, const Vertex* v, int n, const int*, int, Blend) override {
        if (!tex || n <= 0) return;
        const int per = n % 4 == 0 ? 4 : n;  // nodes draw quads, batched or alone
        for (int q = 0; q + per <= n; q += per) {
            Quad quad{tex, 1, 1, 0, 0};
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            uint8_t alpha = 0;
            for (int k = q; k < q + per; ++k) {
                quad.u0 = std::min(quad.u0, v[k].uv.x), quad.u1 = std::max(quad.u1, v[k].uv.x);
                quad.v0 = std::min(quad.v0, v[k].uv.y), quad.v1 = std::max(quad.v1, v[k].uv.y);
                x0 = std::min(x0, v[k].pos.x), x1 = std::max(x1, v[k].pos.x);
                y0 = std::min(y0, v[k].pos.y), y1 = std::max(y1, v[k].pos.y);
                alpha = std::max(alpha, v[k].color.a);
            }
            if (alpha == 0 || x1 < 0 || y1 < 0 || x0 > window_.w || y0 > window_.h) continue;
            quads.push_back(quad);
        }
    }
    void push_clip(const Rect&) override {}
    void pop_clip() override {}

    std::vector<Quad> quads;

private:
    Size window_;
};

// What one screen shows, named: pictures by file, slots by skeleton and slot.
struct Shown {
    std::set<std::string> pictures;
    std::map<std::string, std::set<std::string>> slots;  // skeleton json -> slots drawn
    int texts = 0;                                       // textures the game made itself
};

class Looks {
public:
    explicit Looks(GameHarness& h) : h_(h) {}

    // The running scene's current frame, named.
    Shown frame() {
        Shown shown;
        Scene* scene = h_.scene();
        if (!scene) return shown;
        DrawLog log(director().win_size());
        scene->visit(log, Affine::identity());
        for (const Quad& q : log.quads) note(q.tex, &q, shown);
        return shown;
    }

    // Checks the frame, and every picture and slot the scene holds (hidden tools, closed popups), on `screen`.
    void check(const std::string& screen) {
        SCOPED_TRACE(screen);
        const Shown shown = frame();
        EXPECT_FALSE(shown.pictures.empty()) << "nothing named is drawn";
        if (Scene* scene = h_.scene()) held(scene);
        for (const std::string& p : problems_) ADD_FAILURE() << p;
        problems_.clear();
    }

private:
    // A texture's names, remembered while this harness runs. A named texture is held, so that no later picture
    // takes its address when a scene lets its pictures go; texts come and go.
    const std::vector<std::string>& names_of(Texture* tex) {
        if (auto it = known_.find(tex); it != known_.end()) return it->second.second;
        static const std::vector<std::string> none;
        std::vector<std::string> names = catalogue().names_of(tex);
        if (names.empty()) return none;
        return (known_[tex] = {Ref<Texture>(tex), std::move(names)}).second;
    }

    void note(Texture* tex, const Quad* q, Shown& shown) {
        Catalogue& cat = catalogue();
        const std::vector<std::string>& names = names_of(tex);
        if (names.empty()) {
            ++shown.texts;
            return;
        }
        for (const std::string& name : names) {
            if (const Catalogue::Skeleton* sk = cat.skeleton_of_page(name)) {
                for (const auto& [region, r] : sk->regions) {
                    if (q) {
                        const float u = (q->u0 + q->u1) / 2 * float(tex->width()),
                                    v = (q->v0 + q->v1) / 2 * float(tex->height());
                        if (u < r[0] || u > r[0] + r[2] || v < r[1] || v > r[1] + r[3]) continue;
                    }
                    const std::string slot = sk->slot_of_region.at(region);
                    shown.slots[sk->json_name].insert(slot);
                    check_slot(*sk, slot, tex, r);
                }
                continue;
            }
            shown.pictures.insert(name);
            check_picture(name, tex);
        }
    }

    void check_picture(const std::string& name, Texture* tex) {
        if (!checked_.insert(name).second) return;
        const Catalogue::Picture* p = catalogue().picture(name);
        if (!p) return;
        const json& e = p->entry;
        if (e.contains("look") && !e["look"].is_null()) return;  // an emoji says what it is
        if (e.contains("parts") || e.contains("pieces") || e.contains("shadows"))
            return;  // a drawing: a figure, a tool's drawn pieces, a silhouette of things' looks
        const std::string text = e.value("text", std::string());
        if (!text.empty()) {
            if (!kWordPictures.count(p->family.empty() ? name : p->family))
                problems_.push_back(name + " has the text \"" + text + "\" written on it");
            return;
        }
        // A plain colour or shape: its colour and its border's shade, nothing written.
        const std::size_t colours = colours_in(tex->pixels(), tex->width(), 0, 0, tex->width(), tex->height());
        if (colours > 2)
            problems_.push_back(name + " has no look and shows " + std::to_string(colours) +
                                " colours: something is written on it");
    }

    void check_slot(const Catalogue::Skeleton& sk, const std::string& slot, Texture* page, const std::vector<int>& r) {
        if (!checked_.insert(sk.json_name + " " + slot).second) return;
        const json& e = sk.slots.at(slot);
        if (e.contains("look") && !e["look"].is_null()) return;
        const std::size_t colours = colours_in(page->pixels(), page->width(), r[0], r[1], r[2], r[3]);
        if (colours > 2)
            problems_.push_back(sk.json_name + " slot " + slot + " has no look and shows " + std::to_string(colours) +
                                " colours: something is written on it");
    }

    // Every picture and skeleton the scene holds, drawn now or not.
    void held(Node* n) {
        Shown ignored;
        if (auto* s = dynamic_cast<Sprite*>(n)) note(s->texture(), nullptr, ignored);
        if (auto* b = dynamic_cast<ProgressBar*>(n)) note(b->texture(), nullptr, ignored);
        if (auto* k = dynamic_cast<SkeletonNode*>(n))
            for (std::size_t page = 0; page < k->data()->pages().size(); ++page)
                note(k->data()->page_texture(int(page)), nullptr, ignored);
        for (Node* c : n->children()) held(c);
    }

    GameHarness& h_;
    std::map<Texture*, std::pair<Ref<Texture>, std::vector<std::string>>> known_;
    std::set<std::string> checked_;
    std::vector<std::string> problems_;
};

// Replaces the running scene with one no touch leads to, as the tour builds it.
void build(GameHarness& h, Scene* scene) {
    h.settle();
    director().replace(scene);
    h.settle();
    h.advance(2.5);
}

TEST(PlaceholderLooks, TheSplashTitleAndMapShowNoNames) {
    GameHarness h;
    Looks looks(h);
    h.settle_all(2.5);
    looks.check("title");
    ASSERT_NE(h.to_level_map(), nullptr);
    looks.check("level map");
    build(h, SplashScreen::createScene());
    looks.check("splash");
}

// Each level, as it opens and a little later, and what it holds for later (tools, popups, silhouettes).
class LevelLooks : public ::testing::TestWithParam<int> {};

TEST_P(LevelLooks, EveryPictureHasALookOrIsPlain) {
    GameHarness h;
    Looks looks(h);
    h.open_level(GetParam());
    looks.check("level " + std::to_string(GetParam()));
    h.advance(3);
    looks.check("level " + std::to_string(GetParam()) + ", 3 s on");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLooks, ::testing::Range(1, 15));

TEST(PlaceholderLooks, TheBirthBeforeAndAfterTheCurtain) {
    GameHarness h;
    Looks looks(h);
    h.to_level_map();
    build(h, Born_View::createScene());
    looks.check("birth, waiting");
    h.tap({300, 500});
    h.advance(3.5);
    looks.check("birth, behind the curtain");
    h.tap({300, 500});
    h.advance(4);
    looks.check("birth, born");
}

TEST(PlaceholderLooks, ThePlayRoomAndItsGames) {
    for (int game = Instrument_Viwe::kFirstGame; game <= Instrument_Viwe::kLastGame; ++game) {
        GameHarness h;
        Looks looks(h);
        h.open_minigame(game);
        ASSERT_EQ(h.screen<Instrument_Viwe>(), nullptr) << "room picture " << game << " opened no game";
        looks.check("mini-game " + std::to_string(game));
        h.advance(3);
        looks.check("mini-game " + std::to_string(game) + ", 3 s on");
    }
}

// The one-baby feeding scene with each popup open, and fruit cutting, in the portrait window they are laid out for.
TEST(PlaceholderLooks, OneBabyFeedingItsPopupsAndFruitCutting) {
    GameHarness h({768, 1024});
    Looks looks(h);
    h.settle_all(3);
    build(h, Food_View::createScene());
    looks.check("one-baby feeding");
    for (int wish : {2, 4}) {
        h.random().push_for("wish", {uint32_t(wish - 2)});
        build(h, Food_View::createScene());
        auto* food = h.layer<Food_View>();
        ASSERT_NE(food, nullptr);
        h.tap(food->thumb(wish)->position());
        h.advance(1);
        looks.check(wish == 2 ? "one-baby feeding, milk popup" : "one-baby feeding, cake popup");
    }
    build(h, Fruit_Cut::createScene());
    looks.check("fruit cutting");
}

// --- slots on cue and clips that say what they show -----------------------------------------------------------

// The birth: before it neither mother holds a baby; once the curtain opens again each holds hers.
TEST(PlaceholderLooks, TheMothersHoldTheirBabiesOnlyOnceTheyAreBorn) {
    GameHarness h;
    Looks looks(h);
    h.to_level_map();
    build(h, Born_View::createScene());
    Shown before = looks.frame();
    for (const char* mother : {"born_view.json", "Mom_green_born.json"}) {
        SCOPED_TRACE(mother);
        EXPECT_TRUE(before.slots[mother].count("Head"));
        EXPECT_FALSE(before.slots[mother].count("Baby")) << "a baby before the birth";
    }
    h.tap({300, 500});
    h.advance(3.5);
    h.tap({300, 500});
    h.advance(4);
    Shown after = looks.frame();
    for (const char* mother : {"born_view.json", "Mom_green_born.json"}) {
        SCOPED_TRACE(mother);
        EXPECT_TRUE(after.slots[mother].count("Baby")) << "no baby in her arms after the birth";
    }
}

// Dress-up opens on clean twins in their own clothes: no cake or milk on their faces, no rattle, no outfit item
// until one is chosen; the girl's bunches are hers alone.
TEST(PlaceholderLooks, DressUpTwinsStartCleanWithNothingOn) {
    GameHarness h;
    Looks looks(h);
    h.open_level(12);
    const Shown shown = looks.frame();
    const auto& slots = shown.slots.at("Baby_Dressup.json");
    for (const std::string& slot : slots) {
        SCOPED_TRACE(slot);
        for (const char* cue : {"Dirt_", "Rattle_", "Cap_", "Dress_", "Goggles_", "Shoes_", "Sticker_"})
            EXPECT_EQ(slot.find(cue), std::string::npos) << "shown before its cue";
    }
    EXPECT_TRUE(slots.count("Face") && slots.count("Face_Girl") && slots.count("Body"));
    EXPECT_TRUE(slots.count("Hair_Girl_Left") && slots.count("Hair_Girl_Right"));
}

// A clip whose manifest entry shows or hides slots does so while it plays, on the generated skeleton the game
// loads, whatever the set-up pose says.
TEST(PlaceholderLooks, ClipsShowAndHideTheSlotsTheirNamesSpeakOf) {
    const json m =
        json::parse(read_file(fs::path(STAGE_SOURCE_DIR) / "assets" / "manifest.json"), nullptr, false, true);
    int keyed = 0;
    for (const auto& [name, entry] : m["skeletons"].items()) {
        Ref<SkeletonData> data(
            SkeletonData::load((fs::path(STAGE_TEST_ASSETS) / name).string(),
                               (fs::path(STAGE_TEST_ASSETS) / entry.value("atlas", std::string())).string()));
        ASSERT_FALSE(data->empty()) << name;
        for (const json& clip : entry["clips"]) {
            for (const auto& [key, want] : {std::pair{"show", 1.0f}, {"hide", 0.0f}}) {
                for (const json& slot : clip.value(key, json::array())) {
                    SCOPED_TRACE(name + " " + clip["name"].get<std::string>() + " " + slot.get<std::string>());
                    Ref<SkeletonNode> node(SkeletonNode::create(data.get()));
                    node->set_clip(0, clip["name"], false);
                    node->step_media(clip["duration"].get<double>() / 2);
                    EXPECT_EQ(node->slot_color(slot)->a, want);
                    ++keyed;
                }
            }
        }
    }
    EXPECT_GT(keyed, 0);
    AutoreleasePool::drain();
}

}  // namespace
