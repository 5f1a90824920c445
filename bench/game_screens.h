#pragma once
// What the screen benchmarks share: the list of screens the game reaches (found by walking the level map's
// rings), a seeded scripted child, wall-clock helpers, statistics and the tab-separated result rows.
#include <cxxabi.h>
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
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "pregnancy/BagPacking.h"
#include "care/Bath_viwe.h"
#include "pregnancy/Born_View.h"
#include "newborn/Cardle_Decoration.h"
#include "playroom/Instrument_Viwe.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "pregnancy/MummyCheckUp.h"
#include "care/SleepingViwe.h"
#include "care/ToyPlay_viwe.h"
#include "game_harness.h"
#include "pregnancy/invitation_cardViwe.h"
#include "scene/director.h"
#include "scene/scene.h"

// Scenes no ring opens; each is benched once its class exists.
#if __has_include("Food_View.h")
#include "Food_View.h"
#define BENCH_HAVE_FOOD_VIEW 1
#endif
#if __has_include("Fruit_Cut.h")
#include "Fruit_Cut.h"
#define BENCH_HAVE_FRUIT_CUT 1
#endif
#if __has_include("ABCViweMInigame.h")
#include "ABCViweMInigame.h"
#define BENCH_HAVE_ABC 1
#endif
#if __has_include("Color_learnviwe.h")
#include "Color_learnviwe.h"
#define BENCH_HAVE_COLOR_LEARN 1
#endif
#if __has_include("ShapeViwe_minigame.h")
#include "ShapeViwe_minigame.h"
#define BENCH_HAVE_SHAPES 1
#endif
#if __has_include("ColorBook_Minigame.h")
#include "ColorBook_Minigame.h"
#define BENCH_HAVE_COLOR_BOOK 1
#endif
#if __has_include("SapSidi.h")
#include "SapSidi.h"
#define BENCH_HAVE_SAP_SIDI 1
#endif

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
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--tsv") == 0) r.tsv = true;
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
};

#define BENCH_SCREEN(T) Factory{std::type_index(typeid(T)), #T, &T::createScene}

// Every screen class with its scene factory: set-up is timed through these; rings find which levels exist.
inline const std::vector<Factory>& factories() {
    static const std::vector<Factory> all = {
        BENCH_SCREEN(MainScreen),         BENCH_SCREEN(LevelScreen),       BENCH_SCREEN(Mom_Spa),
        BENCH_SCREEN(Mom_Food_View),      BENCH_SCREEN(invitation_cardViwe), BENCH_SCREEN(BagPacking),
        BENCH_SCREEN(MummyCheckUp),       BENCH_SCREEN(Born_View),         BENCH_SCREEN(Baby_Check),
        BENCH_SCREEN(Cardle_Decoration),  BENCH_SCREEN(Baby_CareHome),     BENCH_SCREEN(BabyFood_View),
        BENCH_SCREEN(Bath_viwe),          BENCH_SCREEN(Instrument_Viwe),   BENCH_SCREEN(BabyDressup),
        BENCH_SCREEN(ToyPlay_viwe),       BENCH_SCREEN(SleepingViwe),
#ifdef BENCH_HAVE_FOOD_VIEW
        BENCH_SCREEN(Food_View),
#endif
#ifdef BENCH_HAVE_FRUIT_CUT
        BENCH_SCREEN(Fruit_Cut),
#endif
#ifdef BENCH_HAVE_ABC
        BENCH_SCREEN(ABCViweMInigame),
#endif
#ifdef BENCH_HAVE_COLOR_LEARN
        BENCH_SCREEN(Color_learnviwe),
#endif
#ifdef BENCH_HAVE_SHAPES
        BENCH_SCREEN(ShapeViwe_minigame),
#endif
#ifdef BENCH_HAVE_COLOR_BOOK
        BENCH_SCREEN(ColorBook_Minigame),
#endif
#ifdef BENCH_HAVE_SAP_SIDI
        BENCH_SCREEN(SapSidi),
#endif
    };
    return all;
}

inline const Factory* factory_for(std::type_index t) {
    for (const Factory& f : factories())
        if (f.type == t) return &f;
    return nullptr;
}

struct Screen {
    std::string name;                              // "title", "map", "L04 BagPacking", "sub Born_View"
    std::type_index type = typeid(void);           // its layer's type
    const Factory* factory = nullptr;              // null when no factory is known
    std::function<bool(GameHarness&)> enter;       // from anywhere: true once it runs
    int ring = 0;                                  // level number, 0 for the others
};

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

// Runs a scene built by `make` from the level map, as its parent level would.
inline bool open_direct(GameHarness& h, const Factory& f) {
    if (!back_to_map(h)) return false;
    stage::director().replace(f.make());
    h.settle_all(0.2);
    return running_type(h) == f.type;
}

// Title, map, each level a ring opens (walking the rings as a child would), then every known screen no ring
// opened (sub-scenes). The walk leaves the harness on some screen.
inline std::vector<Screen> discover(GameHarness& h) {
    std::vector<Screen> out;
    out.push_back({"title", typeid(MainScreen), factory_for(typeid(MainScreen)), [](GameHarness& g) {
                       g.relaunch();
                       g.settle();
                       return g.screen<MainScreen>() != nullptr;
                   }});
    out.push_back({"map", typeid(LevelScreen), factory_for(typeid(LevelScreen)),
                   [](GameHarness& g) { return back_to_map(g); }});
    std::vector<std::type_index> seen = {typeid(MainScreen), typeid(LevelScreen)};
    h.relaunch();
    if (!h.to_level_map()) return out;
    for (int n = 1; n <= LevelScreen::kLevelCount; ++n) {
        if (!back_to_map(h) || !h.screen<LevelScreen>()->ring(n)) continue;
        if (!open_ring(h, n)) continue;
        const std::type_index t = running_type(h);
        const Factory* f = factory_for(t);
        char name[96];
        std::snprintf(name, sizeof name, "L%02d %s", n, (f ? f->name : type_name(t.name())).c_str());
        Screen s;
        s.name = name;
        s.type = t;
        s.factory = f;
        s.ring = n;
        s.enter = [n, t](GameHarness& g) { return open_ring(g, n) && running_type(g) == t; };
        out.push_back(s);
        seen.push_back(t);
    }
    for (const Factory& f : factories()) {
        if (std::find(seen.begin(), seen.end(), f.type) != seen.end()) continue;
        const Factory* fp = &f;
        out.push_back({"sub " + f.name, f.type, fp, [fp](GameHarness& g) { return open_direct(g, *fp); }});
    }
    return out;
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
        return {float(rng_.next() % (kWidth - 8) + 4), float(rng_.next() % (kHeight - 8) + 4)};
    }
    stage::Pcg32 rng_;
    int finger_ = 0, left_ = 0, total_ = 1, wait_ = 0;
    stage::Vec2 from_{0, 0}, to_{0, 0};
};

}  // namespace bench
