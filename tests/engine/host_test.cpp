/*
 * Exercises the shared host call table, where a method is found by class, name and signature taken
 * together. The fixture resets that one host before and after each test and collects log lines
 * tagged "host", so a test can count the reports. Handlers enter through add or set_result and are
 * run through call, call_void or call_bool; a miss gives no result, does nothing or gives false.
 * Call recording is off until a test turns it on, and reset empties it and turns it off again.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"

using stage::HostValue;

namespace {

const char* kCls = "org/example/Host";

struct HostTest : ::testing::Test {
    stage::Host& h = stage::host();
    std::vector<std::string> lines;
    void SetUp() override {
        h.reset();
        stage::log::set_sink([this](stage::LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "host") lines.push_back(text);
        });
    }
    void TearDown() override {
        // The sink captures the fixture, so it must be removed before the fixture is destroyed;
        // otherwise a later log line would be pushed into a dead vector.
        stage::log::set_sink(nullptr);
        h.reset();
    }
};

}  // namespace

TEST_F(HostTest, MissingMethodDoesNothingAndLogsOncePerMethod) {
    for (int i = 0; i < 3; ++i) {
        // Three rounds of three call forms make nine misses on one key, and together they may log
        // a single line.
        EXPECT_FALSE(h.call(kCls, "hideBanner", "()V"));
        h.call_void(kCls, "hideBanner", "()V");
        EXPECT_FALSE(h.call_bool(kCls, "hideBanner", "()V"));
    }
    EXPECT_EQ(lines.size(), 1u);
    h.call_void(kCls, "showBanner", "()V");
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("showBanner"), std::string::npos);
}

TEST_F(HostTest, RegisteredCallsGetTheirArgumentsAndResults) {
    std::vector<HostValue> seen;
    h.add(kCls, "showRewardedVideo", "(Ljava/lang/String;)V", [&](std::span<const HostValue> args) {
        seen.assign(args.begin(), args.end());
        return HostValue{};
    });
    // The signature names one string, yet two values are passed and both arrive: arguments are not
    // checked against the signature.
    h.call_void(kCls, "showRewardedVideo", "(Ljava/lang/String;)V", {HostValue(std::string("7")), HostValue(3)});
    EXPECT_EQ(seen, (std::vector<HostValue>{std::string("7"), 3}));

    // The signature is part of the key.
    EXPECT_FALSE(h.has(kCls, "showRewardedVideo", "()V"));
    EXPECT_FALSE(h.call(kCls, "showRewardedVideo", "()V"));
    EXPECT_FALSE(h.call("other/Class", "showRewardedVideo", "(Ljava/lang/String;)V"));

    struct Case {
        HostValue result;
        // What call_bool must give for the stored result. Nothing is converted: 1, 1.0 and "true"
        // all read as false, and only a stored boolean true reads as true.
        bool as_bool;
    } cases[] = {{true, true},        {false, false}, {1, false}, {1.0, false}, {std::string("true"), false},
                 {HostValue{}, false}};
    for (const auto& c : cases) {
        h.set_result(kCls, "isConnectedToInternet", "()Z", c.result);
        auto r = h.call(kCls, "isConnectedToInternet", "()Z");
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, c.result);
        EXPECT_EQ(h.call_bool(kCls, "isConnectedToInternet", "()Z"), c.as_bool);
    }

    h.remove(kCls, "isConnectedToInternet", "()Z");
    EXPECT_FALSE(h.has(kCls, "isConnectedToInternet", "()Z"));
    EXPECT_FALSE(h.call_bool(kCls, "isConnectedToInternet", "()Z"));
    h.remove(kCls, "never", "()V");  // harmless
}

TEST_F(HostTest, MethodMayRemoveItselfWhileRunning) {
    int runs = 0;
    h.add(kCls, "once", "()V", [&](std::span<const HostValue>) {
        ++runs;
        h.remove(kCls, "once", "()V");
        return HostValue{};
    });
    EXPECT_TRUE(h.call(kCls, "once", "()V"));
    // The first call still returned a result although its handler had erased its own entry, so
    // removal must not disturb the call in progress.
    EXPECT_FALSE(h.call(kCls, "once", "()V"));
    EXPECT_EQ(runs, 1);
}

TEST_F(HostTest, RecordingKeepsEveryCallFoundOrNot) {
    double now = 0.5;
    h.set_clock([&] { return now; });
    h.set_recording(true);
    h.set_result(kCls, "showExitDialog", "()V", HostValue{});
    h.call_void(kCls, "showExitDialog", "()V");
    // Entries take the clock's value at the moment of the call: the first is stamped 0.5, the
    // other three 1.25.
    now = 1.25;
    h.call_void(kCls, "showExitDialog", "()V");  // asked again: recorded again
    h.call_void(kCls, "hideBanner", "()V");
    EXPECT_FALSE(h.call_bool("net/Conn", "isConnectedToInternet", "()Z", {HostValue(std::string("x"))}));

    const auto& calls = h.calls();
    ASSERT_EQ(calls.size(), 4u);
    struct Expect {
        double time;
        const char* cls;
        const char* method;
        bool found;
    } expect[] = {{0.5, kCls, "showExitDialog", true},
                  {1.25, kCls, "showExitDialog", true},
                  {1.25, kCls, "hideBanner", false},
                  {1.25, "net/Conn", "isConnectedToInternet", false}};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].time, expect[i].time);
        EXPECT_EQ(calls[i].cls, expect[i].cls);
        EXPECT_EQ(calls[i].method, expect[i].method);
        EXPECT_EQ(calls[i].found, expect[i].found);
    }
    EXPECT_EQ(calls[3].sig, "()Z");
    EXPECT_EQ(calls[3].args, (std::vector<HostValue>{std::string("x")}));

    h.reset();
    EXPECT_TRUE(h.calls().empty());
    EXPECT_FALSE(h.has(kCls, "showExitDialog", "()V"));
    h.call_void(kCls, "showExitDialog", "()V");
    EXPECT_TRUE(h.calls().empty());  // recording is off again
}
