// A process killed at any moment while flushing leaves a store file that parses and holds every value whose
// flush had returned. KILLS sets the number of kills (1000; the long form outside CI runs 10000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "core/log.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {

std::string pad_for(int32_t n) { return std::string(size_t(200 + n % 300), char('a' + n % 26)); }

std::string round_key(int round) { return "round_" + std::to_string(round); }

int kill_count() {
    const char* text = std::getenv("KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000;
}

// Child: counts on from what is stored, flushing each value and reporting it once flush has returned. Each
// child also leaves a key of its own, so every earlier round's value must outlive every later kill.
[[noreturn]] void run_child(const std::string& dir, int report_fd, int round) {
    stage::log::set_stderr(false);
    stage::Store s;
    s.load(dir);
    s.set_int(round_key(round), round);
    int32_t n = s.get_int("counter", 0);
    for (int i = 0; i < 1000000; ++i) {
        ++n;
        s.set_int("counter", n);
        s.set_float("half", float(n) / 2);
        s.set_string("pad", pad_for(n));
        if (!s.flush()) _exit(3);
        if (::write(report_fd, &n, sizeof n) != sizeof n) _exit(4);
    }
    _exit(0);
}

// Reads whole reports until the pipe closes; returns the last one, or `last` when none came.
int32_t drain(int fd, int32_t last) {
    int32_t v;
    for (;;) {
        ssize_t r = ::read(fd, &v, sizeof v);
        if (r == sizeof v) {
            last = v;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        return last;
    }
}

}  // namespace

TEST(StoreKill, KilledMidFlushLeavesTheLastFlushedValues) {
    std::string tmpl = (fs::temp_directory_path() / "store_kill_XXXXXX").string();
    const fs::path root = ::mkdtemp(tmpl.data());
    const std::string dir = root.string() + "/";

    int errors = 0;
    stage::log::set_sink([&](stage::LogLevel l, const std::string&, const std::string&) {
        if (l == stage::LogLevel::error) ++errors;
    });

    std::mt19937 rng(20240601);
    const int rounds = kill_count();
    int32_t confirmed = 0;
    int kills = 0, temps_left = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            run_child(dir, fds[1], round);
        }
        ::close(fds[1]);
        // Wait for the first report so the kill lands inside the flushing loop, then a few microseconds more.
        int32_t last = confirmed, first = 0;
        ASSERT_EQ(::read(fds[0], &first, sizeof first), ssize_t(sizeof first)) << "child died before a flush";
        last = first;
        ::usleep(useconds_t(rng() % 1500));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        ++kills;
        last = drain(fds[0], last);
        ::close(fds[0]);

        ASSERT_GE(first, confirmed + 1);
        if (fs::exists(root / "store.json.tmp")) ++temps_left;

        {
            // What is on disk is whole JSON before the store gets to look at it.
            std::ifstream in(root / "store.json", std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << "round " << round;
        }
        stage::Store s;
        s.load(dir);
        ASSERT_EQ(errors, 0) << "round " << round;
        for (int r = 0; r <= round; ++r) ASSERT_EQ(s.get_int(round_key(r), -1), r) << "round " << round;
        ASSERT_FALSE(fs::exists(root / "store.json.corrupt"));
        const int32_t n = s.get_int("counter", -1);
        // The value in flight when the child died may or may not have landed.
        ASSERT_TRUE(n == last || n == last + 1) << "round " << round << ": stored " << n << ", reported " << last;
        ASSERT_EQ(s.get_float("half", -1.f), float(n) / 2);
        ASSERT_EQ(s.get_string("pad"), pad_for(n));
        confirmed = n;
    }
    stage::log::set_sink(nullptr);
    EXPECT_EQ(kills, rounds);
    RecordProperty("kills", kills);
    RecordProperty("temp_files_left_by_kills", temps_left);
    std::printf("store kill test: %d kills, nothing lost or corrupt; %d left a temporary file\n", kills, temps_left);
    std::error_code ec;
    fs::remove_all(root, ec);
}
