// Plays through the game headless as a child would (title, map, each level, Back) and writes a picture of
// every screen once it has settled, plus the settings panel's share picture.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "shell/GameApp.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/Setting_panel.h"
#include "playroom/Instrument_Viwe.h"
#include "core/log.h"
#include "render/image.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "testing/harness.h"
#include "ui/menu.h"

namespace fs = std::filesystem;
using stage::Vec2;

namespace {

// Time for a screen's entrance animations before its picture is taken.
constexpr double kSettleSeconds = 2.5;
// Rings closer than this to a window edge are dragged into view first.
constexpr float kEdgeMargin = 150;

class Tour {
public:
    Tour(stage::test::Options options, fs::path out) : h_(std::move(options)), out_(std::move(out)) {}

    int run() {
        title();
        if (!to_map()) return fail("the level map never came up");
        shoot("02_map.png");
        for (int n = 1; n <= LevelScreen::kLevelCount; ++n) level(n);
        for (int n = Instrument_Viwe::kFirstGame; n <= Instrument_Viwe::kLastGame; ++n) minigame(n);
        share(4);
        tools();
        if (failures_ == 0) return 0;
        for (const auto& line : h_.logs())
            if (line.level >= stage::LogLevel::warn)
                std::fprintf(stderr, "  %s: %s\n", line.tag.c_str(), line.text.c_str());
        return 1;
    }

private:
    template <class T>
    T* screen() {
        return h_.layer<T>();
    }

    void wait_settled() {
        h_.settle();
        h_.advance(kSettleSeconds);
        h_.settle();
    }

    void shoot(const std::string& name) {
        const fs::path path = fs::absolute(out_ / name);
        stage::Image img = h_.screenshot();
        if (img.empty() || !img.save_png(path.string())) {
            fail("cannot write " + path.string());
            return;
        }
        std::printf("%s\n", path.string().c_str());
    }

    int fail(const std::string& what) {
        std::fprintf(stderr, "tour: %s\n", what.c_str());
        ++failures_;
        return 1;
    }

    void title() {
        wait_settled();
        shoot("01_title.png");
    }

    // The title screen's play button, found by its picture.
    Vec2 play_point() {
        stage::Texture* play = stage::textures().get("Play-button.png");
        if (auto* title = screen<MainScreen>())
            for (stage::Node* c : title->children())
                if (auto* s = dynamic_cast<stage::Sprite*>(c); s && play && s->texture() == play)
                    return s->parent()->to_world(s->position());
        const stage::Size win = stage::director().win_size();
        return {win.w / 2, 335};
    }

    bool to_map() {
        if (screen<LevelScreen>()) return true;
        if (!screen<MainScreen>()) {
            h_.back();
            h_.step(2);
            h_.settle();
        }
        if (!screen<MainScreen>()) return false;
        h_.tap(play_point());
        wait_settled();
        return screen<LevelScreen>() != nullptr;
    }

    Vec2 ring_point(LevelScreen* map, int n) { return map->scrollLayer()->to_world(map->ring(n)->position()); }

    // Drags the strip along its bottom edge, clear of rings and the home button, until ring n is in view.
    void bring_into_view(LevelScreen* map, int n) {
        const float width = stage::director().win_size().w;
        for (int tries = 0; tries < 4; ++tries) {
            const float x = ring_point(map, n).x;
            if (x >= kEdgeMargin && x <= width - kEdgeMargin) return;
            const float want = x < kEdgeMargin ? kEdgeMargin + 50 - x : width - kEdgeMargin - 50 - x;
            const float dx = std::clamp(want, -(width - 200), width - 200);
            const float from = dx > 0 ? 100 : width - 100;
            h_.drag({from, 40}, {from + dx, 40}, 0.4);
            h_.step();
        }
    }

    // From the map: tap ring n and settle in its level. False when that did not lead anywhere.
    bool open(int n) {
        if (!to_map()) return false;
        auto* map = screen<LevelScreen>();
        if (!map->ring(n)) return false;
        h_.advance(0.5);  // past any input lock of the map
        bring_into_view(map, n);
        h_.tap(ring_point(map, n));
        h_.advance(0.4);
        wait_settled();
        return screen<LevelScreen>() == nullptr;
    }

    void level(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d.png", n);
        if (!open(n)) {
            fail("ring " + std::to_string(n) + " did not open its level");
            return;
        }
        shoot(name);
        back_to_map();
    }

    // From the play room (level 11): tap room picture n, picture its mini-game, and come back by its back button.
    void minigame(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "minigame_%02d.png", n);
        auto* room = open(11) ? screen<Instrument_Viwe>() : nullptr;
        if (!room) {
            fail("ring 11 did not open the play room");
            return;
        }
        for (int i = 0; i < 600 && room->Background->is_busy(); ++i) h_.step();
        h_.tap(room->roomPicture(n)->position());
        h_.advance(1.1);  // the room's half second, then a game's intro
        wait_settled();
        if (screen<Instrument_Viwe>()) {
            fail("room picture " + std::to_string(n) + " did not open its game");
            return;
        }
        shoot(name);
        h_.tap({51, 712.5f});
        h_.advance(0.7);
        h_.settle();
        back_to_map();
    }

    void back_to_map() {
        h_.back();
        h_.step(2);
        h_.settle();
        h_.step();
        if (screen<LevelScreen>()) return;
        // A scene that keeps its Back key to itself: start over from the title screen.
        stage::log::warn("tour", "Back did not lead to the level map; relaunching");
        h_.relaunch();
        wait_settled();
    }

    // Opens level n, fans out its settings panel and taps share; copies the picture it saves.
    void share(int n) {
        if (!open(n)) {
            fail("cannot open level " + std::to_string(n) + " for the share picture");
            return;
        }
        Setting_panel* panel = nullptr;
        if (stage::Node* l = screen<stage::Node>())
            for (stage::Node* c : l->children())
                if ((panel = dynamic_cast<Setting_panel*>(c))) break;
        if (!panel) {
            fail("level " + std::to_string(n) + " has no settings panel");
            return;
        }
        auto point = [&](Setting_panel::Tag tag) {
            stage::MenuItem* item = panel->button(tag);
            return panel->menu()->to_world(item->position());
        };
        if (panel->Panel_Open == 0) {
            h_.tap(point(Setting_panel::kGear));
            h_.advance(1.5);  // the buttons jump out one after the other
        }
        const fs::path saved = fs::path(h_.writable_dir()) / "Image_Save.png";
        std::error_code ec;
        fs::remove(saved, ec);
        h_.tap(point(Setting_panel::kShare));
        h_.advance(0.5);
        const fs::path copy = fs::absolute(out_ / "share_Image_Save.png");
        if (!fs::exists(saved) || !fs::copy_file(saved, copy, fs::copy_options::overwrite_existing, ec)) {
            fail("the share button saved no picture");
            return;
        }
        std::printf("%s\n", copy.string().c_str());
        char name[32];
        std::snprintf(name, sizeof name, "level_%02d_panel.png", n);
        shoot(name);
    }

    // Every tool that works away from the finger, as the manifest draws it, its working point marked in red.
    void tools() {
        std::ifstream in(std::string(STAGE_SOURCE_DIR) + "/assets/manifest.json");
        const auto manifest = nlohmann::json::parse(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), nullptr, false, true);
        if (manifest.is_discarded() || !manifest.contains("pictures")) {
            fail("cannot read the manifest for the tools picture");
            return;
        }
        const stage::Size win = stage::director().win_size();
        stage::Scene* scene = stage::Scene::create();
        stage::Layer* sheet = stage::Layer::create();
        scene->add_child(sheet);
        stage::Sprite* paper = stage::Sprite::create(stage::Texture::create(1, 1, {236, 239, 241, 255}));
        paper->set_position(win.w / 2, win.h / 2);
        paper->set_scale(win.w, win.h);
        sheet->add_child(paper);
        constexpr float kCell = 146;
        const int cols = int(win.w / kCell);
        int k = 0;
        for (const auto& [name, entry] : manifest["pictures"].items()) {
            if (!entry.contains("tip") || !entry["tip"].is_array() || entry["tip"].size() != 2 ||
                !entry["tip"][0].is_number() || !entry["tip"][1].is_number())
                continue;
            stage::Texture* t = stage::textures().get(name);
            if (!t) continue;
            // The picture's drawn part, fitted in its cell.
            int x0 = t->width(), y0 = t->height(), x1 = -1, y1 = -1;
            for (int y = 0; y < t->height(); ++y)
                for (int x = 0; x < t->width(); ++x)
                    if (t->alpha_at(x, y) > 0) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            if (x1 < 0) continue;
            stage::Sprite* tool = stage::Sprite::create(t);
            tool->set_texture_rect({float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)});
            const float fit = std::min(1.0f, (kCell - 16) / float(std::max(x1 - x0 + 1, y1 - y0 + 1)));
            const Vec2 cell{kCell * float(k % cols) + kCell / 2, win.h - kCell * float(k / cols) - kCell / 2};
            tool->set_scale(fit);
            tool->set_position(cell);
            sheet->add_child(tool);
            const float tx = entry["tip"][0].get<float>() - float(x0), ty = entry["tip"][1].get<float>() - float(y0);
            const Vec2 tip = tool->to_world({tx, float(y1 - y0 + 1) - ty});
            for (const Vec2 arm : {Vec2{7, 1}, Vec2{1, 7}}) {
                stage::Sprite* mark = stage::Sprite::create(stage::Texture::create(1, 1, {229, 57, 53, 255}));
                mark->set_scale(arm.x, arm.y);
                mark->set_position(tip);
                sheet->add_child(mark, 1);
            }
            ++k;
        }
        h_.settle();
        stage::director().replace(scene);
        h_.settle();
        h_.step();
        shoot("tools.png");
    }

    stage::test::Harness h_;
    fs::path out_;
    int failures_ = 0;
};

// The scenes no ring leads to, built directly in the portrait window they are laid out for.
int unreachable(stage::test::Options o, const fs::path& out) {
    o.window = {768, 1024};
    stage::test::Harness h(o);
    int failures = 0;
    auto shoot = [&](const std::string& name) {
        const fs::path path = fs::absolute(out / name);
        stage::Image img = h.screenshot();
        if (img.empty() || !img.save_png(path.string())) {
            std::fprintf(stderr, "tour: cannot write %s\n", path.string().c_str());
            ++failures;
            return;
        }
        std::printf("%s\n", path.string().c_str());
    };
    auto build = [&](stage::Scene* scene) {
        h.settle();
        stage::director().replace(scene);
        h.settle();
        h.advance(kSettleSeconds);
    };
    h.settle();
    h.advance(3);

    build(Food_View::createScene());
    shoot("food_view.png");
    // Each popup open: the wish scripted to milk (2), then cake (4), and its table thumb taken.
    for (int wish : {2, 4}) {
        h.random().push_for("wish", {uint32_t(wish - 2)});
        build(Food_View::createScene());
        if (auto* food = h.layer<Food_View>()) h.tap(food->thumb(wish)->position());
        h.advance(1);
        shoot(wish == 2 ? "food_view_milk_popup.png" : "food_view_cake_popup.png");
    }

    build(Fruit_Cut::createScene());
    shoot("fruit_cut.png");
    // The knife taken and the first point of the first line passed.
    if (auto* cut = h.layer<Fruit_Cut>()) {
        const int f = h.touch_down(cut->Knife->position());
        h.step();
        h.touch_move(f, cut->line(1).front()->position() + Vec2{60, -80});
        h.step();
        shoot("fruit_cut_cutting.png");
        h.touch_up(f);
        h.step();
    }
    return failures;
}

void usage() { std::fprintf(stderr, "usage: tour --out DIR [--assets DIR]\n"); }

}  // namespace

int main(int argc, char** argv) {
    std::string out, assets = STAGE_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (out.empty()) {
        usage();
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "tour: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    if (!fs::is_directory(assets, ec)) {
        std::fprintf(stderr, "tour: asset folder %s does not exist\n", assets.c_str());
        return 1;
    }

    stage::test::Options o;
    o.window = {1024, 768};
    o.assets = assets;
    o.make_app = [] {
        GameAppInit(nullptr);
        return TakeGameApp().release();
    };
    const int failed = Tour(o, out).run();
    return unreachable(o, out) + failed > 0 ? 1 : 0;
}
