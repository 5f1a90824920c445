/*
 * Checks both directions of the bridge between the game and its host. Outgoing calls are made
 * through the app object and the static helpers, then compared with what the harness's host
 * recorded: class, method, signature and arguments. Methods are also removed from the host to see
 * how callers cope. Incoming callbacks are called directly and judged by the log lines they add,
 * so tests note the log size before acting and read only what follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/GameApp.h"
#include "pregnancy/Mom_Food_View.h"
#include "game_harness.h"
#include "shell/mHelper.h"
#include "platform/host.h"

using namespace stage;

namespace {

// Take `from` as the log size before the action; nothing logged since then gives an empty list.
std::vector<std::string> logTexts(GameHarness& h, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < h.logs().size(); ++i) out.push_back(h.logs()[i].text);
    return out;
}

// Matches a whole line, not a part of one, so "Result 0" is not found in a longer line.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(HostBridge, GameCallsReachTheHostByClassNameAndSignature) {
    GameHarness h;
    GameApp* app = GameApp::shared();
    ASSERT_NE(app, nullptr);
    struct Case {
        std::function<void()> call;
        const char *cls, *method, *sig;
    };
    const Case cases[] = {
        {[&] { app->ExitPopUp(); }, kHostActivityClass, "showExitDialog", "()V"},
        {[&] { app->OpenKeyBackDialog(); }, kHostActivityClass, "OpenKeyBackDialog", "()V"},
        {[] { mHelper::shareImage(); }, kHostActivityClass, "ShowShareDailog", "()V"},
        {[] { mHelper::Hide_Banner(); }, kHostActivityClass, "hideBanner", "()V"},
        {[] { mHelper::Show_Banner(); }, kHostActivityClass, "showBanner", "()V"},
        {[] { mHelper::Rate_Us(); }, kHostActivityClass, "rateus", "()V"},
        {[] { mHelper::MoreApps(); }, kHostActivityClass, "moreApps", "()V"},
        {[] { mHelper::saveImageToCameraRoll(); }, kHostActivityClass, "SaveImageToAlbum", "()V"},
        {[] { mHelper::DownloadZip("http://x/y.zip"); }, kHostApplicationClass, "downloadFile",
         "(Ljava/lang/String;)V"},
        {[] { mHelper::hasInternetConnection(); }, kHostConnectivityClass, "isConnectedToInternet", "()Z"},
    };
    for (const Case& c : cases) {
        // Clearing before each case means the single recorded call, at index 0, belongs to that
        // case.
        h.host().clear_calls();
        c.call();
        // Stops the test before the index below could reach into an empty list.
        ASSERT_EQ(h.host().calls().size(), 1u) << c.method;
        const HostCall& call = h.host().calls()[0];
        EXPECT_EQ(call.cls, c.cls);
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.sig, c.sig);
    }
    h.host().clear_calls();
    mHelper::DownloadZip("http://x/y.zip");
    ASSERT_EQ(h.host().calls()[0].args.size(), 1u);
    // The address must arrive unchanged as the only argument, a string.
    EXPECT_EQ(std::get<std::string>(h.host().calls()[0].args[0]), "http://x/y.zip");
}

TEST(HostBridge, AMissingMethodDoesNothingAndBoolCallsSayFalse) {
    GameHarness h;
    h.host().remove(kHostActivityClass, "hideBanner", "()V");
    h.host().remove(kHostConnectivityClass, "isConnectedToInternet", "()Z");
    mHelper::Hide_Banner();
    EXPECT_FALSE(mHelper::hasInternetConnection());
    // Setting a result makes the removed method answer again, so the earlier false came from its
    // absence.
    h.host().set_result(kHostConnectivityClass, "isConnectedToInternet", "()Z", HostValue{true});
    EXPECT_TRUE(mHelper::hasInternetConnection());
    EXPECT_FALSE(mHelper::isRewardedVideoLoaded());

    // A level that hides the banner is built normally without it.
    h.open_level(2);
    // hideBanner is still removed at this point; only the connectivity method was given back.
    EXPECT_NE(h.screen<Mom_Food_View>(), nullptr);
}

TEST(HostBridge, RewardedVideoTextIsLoggedAndPassedOn) {
    GameHarness h;
    // An empty value serves as the result of a method that returns nothing.
    h.host().set_result(kHostActivityClass, "showRewardedVideo", "(Ljava/lang/String;)V", HostValue{});
    std::size_t mark = h.logs().size();
    mHelper::ShowRewardedAd(42);
    auto lines = logTexts(h, mark);
    EXPECT_TRUE(contains(lines, "Go Reword 42"));
    EXPECT_TRUE(contains(lines, "Go Reword..key 42"));
    ASSERT_FALSE(h.host().calls().empty());
    const HostCall& call = h.host().calls().back();
    EXPECT_EQ(call.method, "showRewardedVideo");
    ASSERT_EQ(call.args.size(), 1u);
    // The number 42 crosses the bridge as text, in line with the String parameter in the
    // signature.
    EXPECT_EQ(std::get<std::string>(call.args[0]), "42");

    h.host().remove(kHostActivityClass, "showRewardedVideo", "(Ljava/lang/String;)V");
    mark = h.logs().size();
    // Counted after the removal, so an unchanged count shows that the second request never reached
    // the host.
    const std::size_t calls = h.host().calls().size();
    mHelper::ShowRewardedAd(7);
    EXPECT_TRUE(contains(logTexts(h, mark), "ShowRewardedAd..Return"));
    EXPECT_EQ(h.host().calls().size(), calls);
}

TEST(HostBridge, NativeCallbacksOnlyLog) {
    GameHarness h;
    struct Case {
        const char* text;
        bool not_shown;
    };
    // Must outlive the table below, which keeps only a pointer to its characters.
    const std::string huge(100000, 'x');
    const Case cases[] = {{"NotShow", true}, {"Shown", false}, {"", false}, {nullptr, false}, {huge.c_str(), false}};
    for (const Case& c : cases) {
        const std::size_t mark = h.logs().size();
        rewardUser(c.text);
        const auto lines = logTexts(h, mark);
        EXPECT_EQ(contains(lines, "Not Showwing"), c.not_shown);
        // Looking from position 0 tests for a prefix. Every text, even null, empty or 100000
        // characters long, must give exactly one such line.
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(), [](const std::string& s) { return s.rfind("Result ", 0) == 0; }),
            1);
        // Of these texts only "NotShow" may produce the value 0; the others must log a different
        // result.
        EXPECT_EQ(contains(lines, "Result 0"), c.not_shown);
    }
    const std::size_t mark = h.logs().size();
    BannerAdLoaded(2.5f);
    adBannerSize();
    // The float is logged with six decimals, so 2.5 appears as 2.500000.
    EXPECT_TRUE(contains(logTexts(h, mark), "Banner Ad Loaded 2.500000"));
    // The call list is not cleared in this test, so this covers all the callbacks above.
    EXPECT_TRUE(h.host().calls().empty());
}

}  // namespace
