#pragma once
// What the screen benchmarks share: the list of screens the game reaches (found by walking the level map's
// rings and the play room, plus the scenes no ring opens, built directly), a seeded scripted child, wall-clock
// and memory helpers, statistics and the tab-separated result rows.
#include <cxxabi.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "care/BabyDressup.h"
#include "care/BabyFood_View.h"
#include "care/Bath_viwe.h"
#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "care/SleepingViwe.h"
#include "care/ToyPlay_viwe.h"
#include "core/random.h"
#include "game_harness.h"
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "newborn/Cardle_Decoration.h"
#include "playroom/ABCViweMInigame.h"
#include "playroom/ColorBook_Minigame.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/Instrument_Viwe.h"
#include "playroom/SapSidi.h"
#include "playroom/ShapeViwe_minigame.h"
#include "pregnancy/BagPacking.h"
#include "pregnancy/Born_View.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "pregnancy/MummyCheckUp.h"
#include "pregnancy/invitation_cardViwe.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/SplashScreen.h"

namespace bench {

constexpr int kWidth = 1024, kHeight = 768;

// --- clock and statistics ---------------------------------------------------------------------------

inline double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Nearest-rank percentile (p in 0..100) of the samples; 0 when empty.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t rank = std::size_t(std::ceil(p / 100.0 * double(v.size())));
    rank = std::clamp<std::size_t>(rank, 1, v.size());
    return v[rank - 1];
}
inline double median(const std::vector<double>& v) { return percentile(v, 50); }

// Resident set size in bytes.
inline long resident_bytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// --- output ---------------------------------------------------------------------------------------------

// One result: printed as an aligned line, or tab-separated with --tsv (scripts/bench joins those).
struct Rows {
    bool tsv = false;
    std::string only;  // --only TEXT: only the screens whose name holds it
    void header(const char* title) const {
        if (!tsv) std::printf("\n== %s\n", title);
    }
    void row(const std::string& bench, const std::string& subject, const std::string& metric, double value,
             const char* unit, const std::string& target = "") const {
        if (tsv) {
            std::printf("%s\t%s\t%s\t%.4g\t%s\t%s\n", bench.c_str(), subject.c_str(), metric.c_str(), value, unit,
                        target.c_str());
        } else {
            std::printf("  %-26s %-22s %12.4g %-6s %s\n", subject.c_str(), metric.c_str(), value, unit,
                        target.c_str());
        }
        std::fflush(stdout);
    }
    void note(const std::string& text) const {
        if (!tsv) std::printf("  %s\n", text.c_str());
    }
};

inline Rows parse_args(int argc, char** argv) {
    Rows r;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tsv") == 0) r.tsv = true;
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) r.only = argv[++i];
    }
    return r;
}

// --- screens ----------------------------------------------------------------------------------------------

inline std::string type_name(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : mangled;
    std::free(d);
    return s;
}

// The running screen's layer type (the scene's first child), or the type of void when there is none.
inline std::type_index running_type(GameHarness& h) {
    stage::Node* l = h.layer<stage::Node>();
    return l ? std::type_index(typeid(*l)) : std::type_index(typeid(void));
}

struct Factory {
    std::type_index type;
    std::string name;
    stage::Scene* (*make)();
    bool portrait = false;  // laid out for a 768 x 1024 window, built there as the tour builds it
};

#define BENCH_SCREEN(T) Factory{std::type_index(typeid(T)), #T, &T::createScene, false}
#define BENCH_PORTRAIT(T) Factory{std::type_index(typeid(T)), #T, &T::createScene, true}

// Every screen class with its scene factory: set-up is timed through these; rings find which levels exist.
inline const std::vector<Factory>& factories() {
    static const std::vector<Factory> all = {
        BENCH_SCREEN(MainScreen),         BENCH_SCREEN(LevelScreen),         BENCH_SCREEN(Mom_Spa),
        BENCH_SCREEN(Mom_Food_View),      BENCH_SCREEN(invitation_cardViwe), BENCH_SCREEN(BagPacking),
        BENCH_SCREEN(MummyCheckUp),       BENCH_SCREEN(Born_View),           BENCH_SCREEN(Baby_Check),
        BENCH_SCREEN(Cardle_Decoration),  BENCH_SCREEN(Baby_CareHome),       BENCH_SCREEN(BabyFood_View),
        BENCH_SCREEN(Bath_viwe),          BENCH_SCREEN(Instrument_Viwe),     BENCH_SCREEN(BabyDressup),
        BENCH_SCREEN(ToyPlay_viwe),       BENCH_SCREEN(SleepingViwe),        BENCH_SCREEN(ABCViweMInigame),
        BENCH_SCREEN(Color_learnviwe),    BENCH_SCREEN(ShapeViwe_minigame),  BENCH_SCREEN(ColorBook_Minigame),
        BENCH_SCREEN(SapSidi),            BENCH_SCREEN(SplashScreen),        BENCH_PORTRAIT(Food_View),
        BENCH_PORTRAIT(Fruit_Cut),
    };
    return all;
}

inline const Factory* factory_for(std::type_index t) {
    for (const Factory& f : factories())
        if (f.type == t) return &f;
    return nullptr;
}

inline const Factory* factory_named(const std::string& name) {
    for (const Factory& f : factories())
        if (f.name == name) return &f;
    return nullptr;
}

inline stage::test::Window window_for(bool portrait) {
    return portrait ? stage::test::Window{kHeight, kWidth} : stage::test::Window{kWidth, kHeight};
}

// Relaunches in the other window when the screen wants it (the game picks its design size at launch).
inline void ensure_window(GameHarness& h, bool portrait) {
    const stage::test::Window w = window_for(portrait);
    if (h.options().window.w == w.w && h.options().window.h == w.h) return;
    h.relaunch(w);
    h.settle();
}

// Answers the feeding scene's first wish with a given value; every other draw comes from a seeded generator.
class OneWish : public stage::Random {
public:
    explicit OneWish(uint32_t wish) : wish_(wish) {}
    uint32_t next(std::string_view purpose) override {
        if (!used_ && purpose == "wish") {
            used_ = true;
            return wish_;
        }
        return gen_.next(purpose);
    }

private:
    uint32_t wish_;
    bool used_ = false;
    stage::Pcg32 gen_{5};
};

// How a screen is reached.
enum class Kind { title, map, ring, game, direct };

struct Screen {
    std::string name;                  // "title", "map", "L04 BagPacking", "game SapSidi", "sub Born_View"
    Kind kind = Kind::direct;
    int number = 0;                    // ring; room picture; for Food_View the wish whose popup is open (0: none)
    const Factory* factory = nullptr;  // null when no factory is known
    std::string type;                  // its layer's type (mangled)
    bool portrait = false;

    // One line, so that another process can reach the same screen.
    std::string line() const {
        const char* kinds[] = {"title", "map", "ring", "game", "direct"};
        return name + "\t" + kinds[int(kind)] + "\t" + std::to_string(number) + "\t" +
               (factory ? factory->name : "-") + "\t" + type;
    }
    static bool parse(const std::string& text, Screen& out) {
        std::vector<std::string> f;
        std::size_t at = 0;
        for (std::size_t tab; (tab = text.find('\t', at)) != std::string::npos; at = tab + 1)
            f.push_back(text.substr(at, tab - at));
        f.push_back(text.substr(at));
        if (f.size() != 5) return false;
        const char* kinds[] = {"title", "map", "ring", "game", "direct"};
        int k = -1;
        for (int i = 0; i < 5; ++i)
            if (f[1] == kinds[i]) k = i;
        if (k < 0) return false;
        out.name = f[0];
        out.kind = Kind(k);
        out.number = std::atoi(f[2].c_str());
        out.factory = factory_named(f[3]);
        out.type = f[4];
        out.portrait = out.factory && out.factory->portrait;
        return true;
    }
};

inline bool runs_type(GameHarness& h, const std::string& type) {
    stage::Node* l = h.layer<stage::Node>();
    return l && type == typeid(*l).name();
}

// Leaves whatever runs and lands on the level map, relaunching when Back does not lead there.
inline bool back_to_map(GameHarness& h) {
    for (int i = 0; i < 3 && !h.screen<LevelScreen>(); ++i) {
        if (h.screen<MainScreen>()) break;
        h.back();
        h.step(2);
        h.settle();
        h.step();
    }
    if (h.screen<LevelScreen>()) return true;
    if (!h.screen<MainScreen>()) {
        h.relaunch();
        h.settle();
    }
    return h.to_level_map() != nullptr;
}

// Opens ring n from wherever the game stands; true when a level (not the map) came up.
inline bool open_ring(GameHarness& h, int n) {
    if (!back_to_map(h)) return false;
    h.advance(0.5);  // past the map's input lock
    h.open_level(n);
    h.settle_all(0.2);
    return !h.screen<LevelScreen>() && !h.screen<MainScreen>() && h.layer<stage::Node>();
}

// Opens the play room and taps its picture n, as a child opens a mini-game; true when the room was left.
inline bool open_game(GameHarness& h, int n) {
    if (!open_ring(h, 11)) return false;
    auto* room = h.screen<Instrument_Viwe>();
    if (!room || !room->roomPicture(n)) return false;
    for (int i = 0; i < 600 && room->Background->is_busy(); ++i) h.step();
    h.tap(room->roomPicture(n)->position());
    h.advance(1.1);  // the room's half second, then a game's intro
    h.settle_all(0.2);
    return !h.screen<Instrument_Viwe>() && h.layer<stage::Node>();
}

// Runs a scene built by `make` from the level map, as its parent level would.
inline bool open_direct(GameHarness& h, const Factory& f, uint32_t wish = 0) {
    if (!back_to_map(h)) return false;
    if (wish) stage::set_random(std::make_shared<OneWish>(wish - 2));
    stage::director().replace(f.make());
    h.settle_all(0.2);
    return running_type(h) == f.type;
}

// The feeding scene's popup for `wish` (milk 2, cake 4) stands open.
inline bool food_popup_open(GameHarness& h, int wish) {
    auto* food = h.screen<Food_View>();
    if (!food) return false;
    if (wish == Food_View::kMilk) return food->milkPopupOpen();
    if (wish == Food_View::kCake) return food->CakePopup && food->CakePopup->scale_x() >= 1;
    return false;
}

// The state measured still runs (a random tap may close a popup).
inline bool holds(GameHarness& h, const Screen& s) {
    if (!runs_type(h, s.type)) return false;
    return s.number == 0 || s.kind != Kind::direct || food_popup_open(h, s.number);
}

// Reaches the screen from wherever the game stands; true once it runs.
inline bool enter(GameHarness& h, const Screen& s) {
    ensure_window(h, s.portrait);
    switch (s.kind) {
        case Kind::title:
            h.relaunch();
            h.settle();
            break;
        case Kind::map:
            back_to_map(h);
            break;
        case Kind::ring:
            open_ring(h, s.number);
            break;
        case Kind::game:
            open_game(h, s.number);
            break;
        case Kind::direct:
            if (!s.factory || !open_direct(h, *s.factory, uint32_t(s.number))) return false;
            if (s.number) {
                // Its table thumb taken, as the tour opens the popup.
                if (auto* food = h.screen<Food_View>(); food && food->thumb(s.number))
                    h.tap(food->thumb(s.number)->position());
                h.advance(1);
            }
            break;
    }
    return holds(h, s);
}

inline Screen found(const std::string& name, Kind kind, int number, std::type_index t, bool portrait = false) {
    Screen s;
    s.name = name;
    s.kind = kind;
    s.number = number;
    s.factory = factory_for(t);
    s.type = t.name();
    s.portrait = portrait;
    return s;
}

inline std::string class_name(std::type_index t) {
    const Factory* f = factory_for(t);
    return f ? f->name : type_name(t.name());
}

// Title, map, each level a ring opens (walking the rings as a child would), the play room's mini-games, then
// every known screen no ring opened, built directly (the feeding scene also with each popup open). The
// landscape screens come first; the walk leaves the harness on some screen.
inline std::vector<Screen> discover(GameHarness& h) {
    std::vector<Screen> out;
    out.push_back(found("title", Kind::title, 0, typeid(MainScreen)));
    out.push_back(found("map", Kind::map, 0, typeid(LevelScreen)));
    std::vector<std::type_index> seen = {typeid(MainScreen), typeid(LevelScreen)};
    ensure_window(h, false);
    h.relaunch();
    if (!h.to_level_map()) return out;
    for (int n = 1; n <= LevelScreen::kLevelCount; ++n) {
        if (!back_to_map(h) || !h.screen<LevelScreen>()->ring(n)) continue;
        if (!open_ring(h, n)) continue;
        const std::type_index t = running_type(h);
        char name[96];
        std::snprintf(name, sizeof name, "L%02d %s", n, class_name(t).c_str());
        out.push_back(found(name, Kind::ring, n, t));
        seen.push_back(t);
    }
    for (int n = Instrument_Viwe::kFirstGame; n <= Instrument_Viwe::kLastGame; ++n) {
        if (!open_game(h, n)) continue;
        const std::type_index t = running_type(h);
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        out.push_back(found("game " + class_name(t), Kind::game, n, t));
        seen.push_back(t);
    }
    for (bool portrait : {false, true}) {
        for (const Factory& f : factories()) {
            if (f.portrait != portrait || std::find(seen.begin(), seen.end(), f.type) != seen.end()) continue;
            out.push_back(found("sub " + f.name, Kind::direct, 0, f.type, f.portrait));
            if (f.type == typeid(Food_View)) {
                out.push_back(found("sub Food_View milk popup", Kind::direct, Food_View::kMilk, f.type, true));
                out.push_back(found("sub Food_View cake popup", Kind::direct, Food_View::kCake, f.type, true));
            }
        }
    }
    return out;
}

// Runs `fn` in a forked child and returns what it printed to the pipe (empty on failure).
inline std::string in_child(const std::function<std::string()>& fn) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fd[0]);
        const std::string out = fn();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t w = write(fd[1], out.data() + done, out.size() - done);
            if (w <= 0) break;
            done += std::size_t(w);
        }
        close(fd[1]);
        _exit(0);
    }
    close(fd[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// The screens, found in a forked child (so that the caller's process has loaded nothing yet).

inline std::vector<Screen> discover_in_child(const std::string& only = "") {
    const std::string text = in_child([] {
        GameHarness h(window_for(false));
        std::string out;
        for (const Screen& s : discover(h)) out += s.line() + "\n";
        return out;
    });
    std::vector<Screen> out;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        Screen s;
        if (Screen::parse(text.substr(at, nl - at), s) && s.name.find(only) != std::string::npos) out.push_back(s);
    }
    return out;
}

// --- memory -----------------------------------------------------------------------------------------------

constexpr double kMB = 1024.0 * 1024.0;

// Resident size and the picture cache right now.
struct Memory {
    double resident = 0;  // MB
    double cache = 0;     // MB kept on the CPU by the picture cache
    double pictures = 0;  // pictures kept
};

inline Memory memory_now() {
    Memory m;
    m.resident = double(resident_bytes()) / kMB;
    m.cache = double(stage::textures().bytes()) / kMB;
    m.pictures = double(stage::textures().size());
    return m;
}

// --- the scripted child -----------------------------------------------------------------------------------

// Random taps and drags anywhere in the window, from a seeded generator: one call per tick queues that
// tick's touch events.
class Child {
public:
    explicit Child(uint64_t seed) : rng_(seed) {}

    void feed(GameHarness& h) {
        if (finger_ && left_ == 0) {
            h.touch_up(finger_, to_);
            finger_ = 0;
            wait_ = int(rng_.next() % 20);
            return;
        }
        if (finger_) {
            --left_;
            const float t = 1.0f - float(left_) / float(total_);
            h.touch_move(finger_, from_ + (to_ - from_) * t);
            return;
        }
        if (wait_ > 0) {
            --wait_;
            return;
        }
        from_ = point();
        const bool drag = rng_.next() % 2 == 0;
        to_ = drag ? point() : from_;
        total_ = left_ = drag ? 10 + int(rng_.next() % 30) : 0;
        finger_ = h.touch_down(from_);
    }
    // Lifts a finger still down (before the screen is left or entered again).
    void lift(GameHarness& h) {
        if (finger_) h.touch_cancel(finger_);
        finger_ = 0;
        left_ = 0;
    }

private:
    stage::Vec2 point() {
        const stage::Size win = stage::director().win_size();
        const uint32_t w = uint32_t(std::max(16.f, win.w)), h = uint32_t(std::max(16.f, win.h));
        return {float(rng_.next() % (w - 8) + 4), float(rng_.next() % (h - 8) + 4)};
    }
    stage::Pcg32 rng_;
    int finger_ = 0, left_ = 0, total_ = 1, wait_ = 0;
    stage::Vec2 from_{0, 0}, to_{0, 0};
};

}  // namespace bench
