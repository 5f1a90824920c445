// Plays through the game headless as a child would (title, map, each level, Back) and writes a picture of
// every screen once it has settled, plus the settings panel's share picture; each mini-game is also pictured
// mid-play and at its end, and the birth before, behind and after its curtain.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "shell/GameApp.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/Setting_panel.h"
#include "playroom/ABCViweMInigame.h"
#include "playroom/ColorBook_Minigame.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/Instrument_Viwe.h"
#include "playroom/SapSidi.h"
#include "playroom/ShapeViwe_minigame.h"
#include "pregnancy/Born_View.h"
#include "core/log.h"
#include "render/image.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "testing/harness.h"
#include "ui/menu.h"
#include "ui/scroll_view.h"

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
        birth();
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
        more(n);
        back_to_map();
    }

    // The first shown sprite under `root` that shows `picture`, or null.
    static stage::Sprite* showing(stage::Node* root, stage::Texture* picture) {
        if (!root || !root->visible()) return nullptr;
        if (auto* s = dynamic_cast<stage::Sprite*>(root); s && picture && s->texture() == picture) return s;
        for (stage::Node* c : root->children())
            if (stage::Sprite* found = showing(c, picture)) return found;
        return nullptr;
    }
    void tapPicture(const std::string& picture) {
        if (stage::Sprite* s = showing(screen<stage::Node>(), stage::textures().get(picture))) h_.tap(middle(s));
    }

    // Pictures a level shows only after some play: the juice poured, the card's colours and its text editor,
    // the pacifiers to choose from.
    void more(int n) {
        if (n == 2) {
            constexpr Vec2 kJarRing{527, 311.5f};
            h_.drag({715, 121}, kJarRing, 0.4);
            h_.advance(1);
            h_.drag({394, 80.5f}, kJarRing, 0.4);
            h_.advance(0.5);
            h_.tap({534, 119});
            h_.advance(2.7);
            h_.tap({534, 119});
            h_.advance(8.6);
            shoot("level_02_juice.png");
        } else if (n == 3) {
            h_.tap({87.5f, 313.5f});
            h_.advance(0.8);
            shoot("level_03_title.png");
            h_.tap({87.5f, 110.5f});
            h_.advance(0.8);
            shoot("level_03_editor.png");
            h_.tap({987.5f, 684});
            h_.advance(0.5);
        } else if (n == 8) {
            tapPicture("Baby_care_Thumb_1.png");
            h_.advance(1.5);
            shoot("level_08_pacifiers.png");
        }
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
        play(n);
        h_.tap({51, 712.5f});
        h_.advance(0.7);
        h_.settle();
        back_to_map();
    }

    // The middle of a node's picture in the window.
    static Vec2 middle(stage::Node* n) {
        const stage::Size size = n->content_size();
        return n->to_world({size.w / 2, size.h / 2});
    }

    void shootGame(int n, const char* when) {
        char name[40];
        std::snprintf(name, sizeof name, "minigame_%02d_%s.png", n, when);
        shoot(name);
    }

    // Plays mini-game n on from its first screen: a picture mid-play and one at its end.
    void play(int n) {
        if (auto* abc = screen<ABCViweMInigame>()) playAlphabet(n, abc);
        else if (auto* shapes = screen<ShapeViwe_minigame>()) playShapes(n, shapes);
        else if (auto* colours = screen<Color_learnviwe>()) playColours(n, colours);
        else if (auto* book = screen<ColorBook_Minigame>()) playBook(n, book);
        else if (auto* board = screen<SapSidi>()) playBoard(n, board);
    }

    // Letters found one by one: the quiz of the fifth open mid-play, every letter found at the end.
    void playAlphabet(int n, ABCViweMInigame* g) {
        h_.advance(2);
        for (int letter = 1; letter <= ABCViweMInigame::kLetters; ++letter) {
            h_.tap(middle(g->tile(letter)));
            h_.advance(1.2);
            if (letter == 5) shootGame(n, "mid");
            for (int k = 1; k <= ABCViweMInigame::kOptions; ++k)
                if (g->option(k)->opacity() == 254) {
                    h_.tap(middle(g->option(k)));
                    break;
                }
            h_.advance(1.5);
        }
        h_.advance(2);
        shootGame(n, "end");
    }

    // Up to nine drags from the panel to the point `next` gives (none: the game is over): the fifth held half
    // way mid-play, all placed at the end.
    template <class Next>
    void dragNine(int n, Next next) {
        constexpr Vec2 kPanel{369.5f, 59.5f};
        for (int i = 1; i <= 9; ++i) {
            const std::optional<Vec2> at = next();
            if (!at) break;
            if (i == 5) {
                const int f = h_.touch_down(kPanel);
                h_.step();
                h_.touch_move(f, (kPanel + *at) * 0.5f);
                h_.step();
                shootGame(n, "mid");
                h_.touch_move(f, *at);
                h_.step();
                h_.touch_up(f, *at);
                h_.step();
            } else {
                h_.drag(kPanel, *at, 0.3);
                h_.step();
            }
            h_.advance(0.7);
        }
        h_.advance(3);
        shootGame(n, "end");
    }

    // Each shape dragged to its shadow.
    void playShapes(int n, ShapeViwe_minigame* g) {
        dragNine(n, [g]() -> std::optional<Vec2> {
            if (!g->thumbOnShow()) return std::nullopt;
            return ShapeViwe_minigame::SlotPos(g->thumbOnShow()->tag());
        });
    }

    // Each drop carried to its jar (the spot 30 below the finger decides).
    void playColours(int n, Color_learnviwe* g) {
        dragNine(n, [g]() -> std::optional<Vec2> {
            const int jar = g->colourOnShow();
            if (jar == 0) return std::nullopt;
            return Color_learnviwe::JarPos(jar) + Vec2{0, 30};
        });
    }

    // Pencil lines in three colours and a few brush stamps mid-play; stickers on the page at the end.
    void playBook(int n, ColorBook_Minigame* g) {
        constexpr Vec2 kTool[5] = {{55.5f, 607.5f}, {58.5f, 496}, {57, 383.5f}, {57, 271}, {46, 159.5f}};
        auto stroke = [&](std::vector<Vec2> points) {
            const int f = h_.touch_down(points.front());
            h_.step();
            for (Vec2 p : points) {
                h_.touch_move(f, p);
                h_.step();
            }
            h_.touch_up(f, points.back());
            h_.step();
        };
        auto pick = [&](stage::ListView* list, int index) {
            if (stage::Node* item = list->item(index)) h_.tap(middle(item));
            h_.advance(0.3);
        };
        h_.advance(0.5);
        h_.tap(g->SizeButtons[3]->position());
        for (int k = 0; k < 3; ++k) {
            pick(g->PencilColorList, k * 2);
            std::vector<Vec2> zigzag;
            for (int i = 0; i <= 12; ++i) zigzag.push_back({300.0f + 35 * i, 520.0f - 120 * k - (i % 2) * 40});
            stroke(zigzag);
        }
        h_.tap(kTool[1]);
        h_.advance(0.5);
        pick(g->BrushColorList, 4);
        for (int i = 0; i < 5; ++i) h_.tap({300.0f + 100 * i, 200});
        shootGame(n, "mid");
        h_.tap(kTool[3]);
        h_.advance(0.5);
        for (int i = 0; i < 3; ++i) {
            pick(g->StickerList, i);
            h_.tap({350.0f + 160 * i, 430});
            h_.advance(0.3);
        }
        shootGame(n, "end");
    }

    // The child climbs from square 2 and the computer slides from 24 mid-play; the child wins at the end.
    void playBoard(int n, SapSidi* g) {
        // Child: 1 (enter), 1 (ladder 2 to 23), 4, 6, 6, 6, 6, 6 (ladder 57 to 96), 4 (100).
        // Computer: 1 (enter), 6 (7), 3 (10), 6 (16), 4 (20, ladder to 59), ...
        const int child[] = {1, 1, 4, 6, 6, 6, 6, 6, 4};
        const int computer[] = {1, 6, 3, 6, 4, 2, 3, 4, 5};
        for (int i = 0; i < 9; ++i)
            for (int r : {child[i], computer[i]}) {
                h_.random().push_for("dice", {uint32_t(r - 1)});
                h_.random().push_for("loops", {0u});
            }
        int rolls = 0;
        for (int i = 0; i < 60 * 120 && !g->isGameOver; ++i) {
            if (g->TurnNo == 1 && !g->Background->is_busy() && !g->ResultFace->is_busy()) {
                h_.tap(g->ResultFace->position());
                if (++rolls == 6) {
                    h_.advance(1.5);
                    shootGame(n, "mid");
                }
            } else {
                h_.step();
            }
        }
        h_.advance(3);
        shootGame(n, "end");
    }

    // The birth scene, which the check-up's last step leads to: the open curtain, the closed one with the
    // mothers crying behind it, and the curtain open again with the settings panel out.
    void birth() {
        if (!to_map()) return;
        h_.settle();
        stage::director().replace(Born_View::createScene());
        wait_settled();
        shoot("birth_1_before.png");
        h_.tap({512, 384});
        h_.advance(3.5);
        shoot("birth_2_curtain.png");
        h_.tap({512, 384});
        h_.advance(4.5);
        shoot("birth_3_after.png");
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
