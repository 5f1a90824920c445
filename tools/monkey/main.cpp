// monkey --seed N --events N [--assets DIR] [--draw-every N] [--direct]
// Plays the game with a seeded stream of child-like events and reports every screen it reached. With --direct
// it also builds, now and then, the scenes no ring opens as the tour builds them: the birth scene, and in a
// portrait launch the one-baby feeding scene and fruit cutting. On a crash, a sanitizer report or a broken
// invariant it stops with the seed and the last 20 events.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "care/Food_View.h"
#include "care/Fruit_Cut.h"
#include "monkey.h"
#include "pregnancy/Born_View.h"
#include "shell/GameApp.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
// Clang reports sanitizers through __has_feature, GCC defines __SANITIZE_ADDRESS__ for the address
// one; should both hold, the second identical definition is legal.
#define MONKEY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MONKEY_SANITIZED 1
#endif
#ifdef MONKEY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The last events, kept as ready text so the crash path only calls write().
constexpr int kKept = 20;
// A ring: event number c sits in slot c % kKept, so the newest text overwrites the oldest.
char g_events[kKept][280];
// Counts every text recorded and is never wrapped, so it gives both the next slot and how many are
// held.
uint64_t g_count = 0;
char g_seed[64];

// Goes straight to descriptor 2, past stdio's buffers and locks, which a crash may have left in
// any state.
void put(const char* s) {
    ssize_t r = ::write(2, s, std::strlen(s));
    (void)r;
}

void dump_events(const char* why) {
    put("\nmonkey: stopped: ");
    put(why);
    put("\nmonkey: ");
    put(g_seed);
    put("\nmonkey: last events:\n");
    // Oldest first: after 47 texts, first is 27 and the loop reads slots 7 to 19, then 0 to 6.
    // With 20 or fewer it starts at 0.
    const uint64_t first = g_count > kKept ? g_count - kKept : 0;
    for (uint64_t i = first; i < g_count; ++i) {
        put("  ");
        put(g_events[i % kKept]);
        put("\n");
    }
}

// The flag keeps a second fault during the dump from starting another one. Restoring the default
// action and raising again lets the process die of the same signal, so its parent sees the real
// cause.
void on_signal(int sig) {
    static volatile sig_atomic_t once = 0;
    if (!once) {
        once = 1;
        dump_events(sig == SIGSEGV   ? "crash (SIGSEGV)"
                    : sig == SIGABRT ? "crash (SIGABRT)"
                    : sig == SIGFPE  ? "crash (SIGFPE)"
                    : sig == SIGBUS  ? "crash (SIGBUS)"
                                     : "crash (SIGILL)");
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

#ifdef MONKEY_SANITIZED
void on_sanitizer_death() { dump_events("sanitizer report (above)"); }
#endif

void install_crash_reporting() {
    // Under a sanitizer its own handler reports faults; our death callback adds the events.
#ifdef MONKEY_SANITIZED
    __sanitizer_set_death_callback(on_sanitizer_death);
    // SIGSEGV, SIGFPE and SIGBUS are left out, since taking them here would replace the
    // sanitizer's handlers and lose its report.
    for (int sig : {SIGABRT, SIGILL}) ::signal(sig, on_signal);
#else
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(sig, on_signal);
#endif
}

// True only when the whole text was consumed: "12" passes, "12x" and "" do not. The output is
// overwritten even on failure.
bool number(const char* text, uint64_t& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end && *end == 0 && end != text;
}

int usage() {
    std::fprintf(stderr, "usage: monkey [--seed N] [--events N] [--assets DIR] [--draw-every N] [--direct]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Options opt;
    opt.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000007ULL;
    std::string assets = STAGE_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches no branch and ends in usage().
        const bool has = i + 1 < argc;
        if (a == "--seed" && has) {
            if (!number(argv[++i], opt.seed)) return usage();
        } else if (a == "--events" && has) {
            if (!number(argv[++i], opt.events)) return usage();
        } else if (a == "--draw-every" && has) {
            if (!number(argv[++i], opt.draw_every)) return usage();
        } else if (a == "--assets" && has) {
            assets = argv[++i];
        } else if (a == "--direct") {
            // The names must equal what screen_name() returns, because leave_portrait() and the
            // closing list compare against it. The flag asks for a portrait window.
            opt.direct = {{"Born_View", false, &Born_View::createScene},
                          {"Food_View", true, &Food_View::createScene},
                          {"Fruit_Cut", true, &Fruit_Cut::createScene}};
        } else {
            return usage();
        }
    }
    // Formatted before the handlers go in, so a crash has the seed as ready text.
    std::snprintf(g_seed, sizeof g_seed, "seed %llu", static_cast<unsigned long long>(opt.seed));
    std::printf("monkey: seed %llu, %llu events, assets %s%s\n", static_cast<unsigned long long>(opt.seed),
                static_cast<unsigned long long>(opt.events), assets.c_str(),
                opt.direct.empty() ? "" : ", scenes built directly now and then");
    // Text still buffered in stdout would be lost if a signal ended the process.
    std::fflush(stdout);
    install_crash_reporting();

    const auto t0 = std::chrono::steady_clock::now();
    monkey::Result r;
    {
        stage::test::Options o;
        o.window = {1024, 768};
        o.assets = assets;
        o.make_app = [] {
            GameAppInit(nullptr);
            return TakeGameApp().release();
        };
        // The monkey refers to the harness, so it is declared second and destroyed first; its
        // destructor also removes the log sink that captures it.
        stage::test::Harness h(o);
        monkey::Monkey m(h, opt);
        m.set_hook([](uint64_t, const std::string& text) {
            std::snprintf(g_events[g_count % kKept], sizeof g_events[0], "%s", text.c_str());
            // Raised only after the slot is filled, so a dump never counts a half-written text.
            // One event can record two texts, as when a return to landscape precedes it.
            ++g_count;
        });
        r = m.run();
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("monkey: seed %llu\n", static_cast<unsigned long long>(opt.seed));
    std::printf("monkey: events %llu, ticks %llu (%.0f s of game time), %.1f s wall\n",
                static_cast<unsigned long long>(r.events), static_cast<unsigned long long>(r.ticks),
                double(r.ticks) / 60.0, secs);
    std::printf("monkey: %zu screens visited:\n", r.screens.size());
    // A screen first reached by the last event or the closing background pass started no events,
    // so it has no entry and prints 0.
    for (const auto& s : r.screens) {
        auto it = r.per_screen.find(s);
        std::printf("  %s (%llu events)\n", s.c_str(),
                    static_cast<unsigned long long>(it == r.per_screen.end() ? 0 : it->second));
    }
    for (const auto& d : opt.direct) {
        const bool seen = std::find(r.screens.begin(), r.screens.end(), d.name) != r.screens.end();
        std::printf("monkey: %s %s\n", d.name.c_str(), seen ? "visited" : "NOT visited");
    }
    // Logged errors alone do not change the exit status.
    if (!r.errors.empty()) {
        std::printf("monkey: error lines logged:\n");
        for (const auto& [line, n] : r.errors) std::printf("  %dx %s\n", n, line.c_str());
    }
    // Puts the summary out before dump_events() writes to stderr unbuffered, which keeps the order
    // when both share a terminal.
    std::fflush(stdout);
    if (!r.failure.empty()) {
        dump_events(("invariant: " + r.failure).c_str());
        return 1;
    }
    std::printf("monkey: ok\n");
    return 0;
}
