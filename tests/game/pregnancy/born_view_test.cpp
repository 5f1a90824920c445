// The birth scene: the curtain closes on a crying baby and opens again on two calm mothers.
#include "pregnancy/Born_View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shell/ScreenHelpers.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"
#include "shell/ScreenHelpers.h"

using namespace stage;

namespace {

// Largest value a 32-bit draw can take. The opening test divides its draws by this number, so kMax
// stands for the longest possible wait and 0 for the shortest.
constexpr uint32_t kMax = 4294967295u;

// Ticks until a delay of `seconds` started in an input phase has run out (its own tick counted).
int ticksFor(double seconds, double dt) { return int(std::ceil((seconds - 1e-6) / dt)); }

// Drives the scene through its two taps and checks each stage by tick. A test calls open() first,
// since born and win are unset before it, then either counts ticks from the first tap with
// tapAndCount() or skips to the second stage with toCrying().
class BornTest : public ::testing::Test {
protected:
    explicit BornTest(GameHarness::Window window = {}) : h(window) {}

    // The check-up opens the scene from a level; here it is built from the map the same way.
    void open() {
        // The scene replaces the level map and is looked up only after two steps have run. The
        // function returns void because the ASSERT macros need it.
        h.to_level_map();
        director().replace(Born_View::createScene());
        h.step(2);
        born = h.screen<Born_View>();
        ASSERT_NE(born, nullptr);
        win = WinSize();
    }

    // The looping cry while it plays, or null. Looking in the list of playing sounds rather than
    // in the log tells a cry that still sounds from one that was merely started.
    const AudioEvent* cryEvent() {
        for (const auto& e : h.audio().playing())
            if (e.file == "BabyCry.mp3") return &e;
        return nullptr;
    }
    bool crying() { return cryEvent() != nullptr; }

    // Taps and waits until the background is idle again: the curtain closed and the baby crying.
    void toCrying() {
        // The cry begins 2.3 s after the tap and the lock ends at 3.3 s, so this wait covers both
        // and the next tap will be accepted.
        h.tap({300, 500});
        h.advance(3.3);
        ASSERT_FALSE(born->Bg->is_busy());
        ASSERT_TRUE(crying());
    }

    // A tap whose release tick is tick 1 of the count below.
    void tapAndCount(Vec2 p) {
        // The time is read after the tap's own tick has run. That makes tick() return 1 right away
        // and 2 after one more step, the same way of counting as ticksFor().
        h.tap(p);
        tapTick = h.time();
    }
    // Ticks since the counted tap, its release tick being 1.
    int tick() const { return int(std::lround((h.time() - tapTick) / h.dt())) + 1; }
    // Steps until `done` holds; the tick it first held at, or -1 after `most` ticks.
    template <class F>
    int tickWhen(F done, int most) {
        // The condition is tested only after a step, so one that already holds on entry is
        // reported a tick late. Call this while it is still false.
        for (int i = 0; i < most; ++i) {
            h.step();
            if (done()) return tick();
        }
        return -1;
    }

    GameHarness h;
    // Set by open() and not owned here. It is good only while the scene is on show, so do not read
    // it after Back has left for the map.
    Born_View* born = nullptr;
    Vec2 win{};
    double tapTick = 0;  // time at the end of the counted tap
};

// The name becomes the end of the test's name, so it has to be unique and hold only letters,
// digits or underscores.
struct WindowCase {
    const char* name;
    GameHarness::Window window;
};

class BornSetUpTest : public BornTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    // GetParam() is static, so it can be used here although the base that provides it is
    // constructed after BornTest.
    BornSetUpTest() : BornTest(GetParam().window) {}
};

TEST_P(BornSetUpTest, BuildsTheRoomWithTheOpenCurtainAndBothMothersWaiting) {
    open();
    const float W = win.x, H = win.y;
    ASSERT_NE(born->Panel, nullptr);
    EXPECT_EQ(born->Panel, h.panel());
    EXPECT_EQ(born->Panel->z(), 15);
    EXPECT_EQ(born->Panel->Panel_Open, 0);

    struct Placed {
        const char* name;
        Node* node;
        Vec2 at;
        float sx, sy;
        bool visible;
    };
    // The right halves mirror the left ones with a scale of -1 and the same distance from their
    // edge. In a 1024 wide window the open halves stand at -20 and 1044, the closed ones at -160
    // and 1184.
    const Placed placed[] = {
        {"Bg", born->Bg, {W / 2, H / 2}, 1, 1, true},
        {"BottleStand", born->BottleStand, {410, 370}, 1, 1, true},
        {"Mom1_Anim", born->Mom1_Anim, {520, -20}, 1, 1, true},
        {"Mom2_Anim", born->Mom2_Anim, {500, -20}, 1, 1, true},
        {"Pole", born->Pole, {W / 2, H - 40}, 1, 1, true},
        {"Curtain_OpenL", born->Curtain_OpenL, {-20, H / 2 - 35}, 1, 1, true},
        {"Curtain_OpenR", born->Curtain_OpenR, {W + 20, H / 2 - 35}, -1, 1, true},
        {"Curtain_CloseL", born->Curtain_CloseL, {-160, H / 2 - 35}, 1, 1, false},
        {"Curtain_CloseR", born->Curtain_CloseR, {W + 160, H / 2 - 35}, -1, 1, false},
        {"Hand", born->Hand, {W / 2, H / 2}, 1, 1, true},
    };
    // Built in this order, at depth 0 except the hand.
    const auto& kids = born->children();
    std::size_t last = 0;
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.node, nullptr);
        EXPECT_EQ(p.node->parent(), born);
        EXPECT_EQ(p.node->position(), p.at);
        EXPECT_FLOAT_EQ(p.node->scale_x(), p.sx);
        // The hand is already pulsing in height by now, so its vertical scale has no fixed value
        // to compare.
        if (p.node != born->Hand) {
            EXPECT_FLOAT_EQ(p.node->scale_y(), p.sy);
        }
        EXPECT_EQ(p.node->visible(), p.visible);
        EXPECT_EQ(p.node->z(), p.node == born->Hand ? 15 : 0);
        // The index among the children must not fall from one table row to the next. At equal
        // depth this pins the order in which the nodes were added.
        const std::size_t at = std::size_t(std::find(kids.begin(), kids.end(), p.node) - kids.begin());
        EXPECT_GE(at, last);
        last = at;
    }
    // Bg carries the progress of the scene. Its tag becomes 1 with the first tap, and its opacity
    // drops from 255 to 254 with the second, so these lines state that no tap has counted yet.
    EXPECT_NE(born->Bg->tag(), 1);
    EXPECT_EQ(born->Bg->opacity(), 255);
    EXPECT_FALSE(born->Bg->is_busy());
    EXPECT_EQ(born->CryId, 0u);
    for (SkeletonNode* mom : {born->Mom1_Anim, born->Mom2_Anim}) {
        EXPECT_EQ(mom->current_clip(0), "Without_Baby");
        EXPECT_EQ(mom->track_size(0), 1u);
        EXPECT_NE(mom->tag(), 1);
    }
    // Still the same clip long after: it loops.
    h.advance(5);
    EXPECT_EQ(born->Mom1_Anim->current_clip(0), "Without_Baby");
    EXPECT_EQ(born->Mom2_Anim->current_clip(0), "Without_Baby");
    EXPECT_FALSE(crying());
}

// Two window shapes show that the places follow the window's size and are not fixed for one
// layout.
INSTANTIATE_TEST_SUITE_P(Born, BornSetUpTest,
                         ::testing::Values(WindowCase{"landscape", {1024, 768}}, WindowCase{"portrait", {768, 1024}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BornTest, HandPulsesInPlaceEveryThreeTenthsOfASecond) {
    open();
    // The limits start at the wrong ends of the range, so the first samples replace them or match
    // them.
    float lo = 1, hi = 0;
    std::vector<double> lows;
    float prev = born->Hand->scale_y(), prevDelta = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        h.step();
        const float s = born->Hand->scale_y();
        EXPECT_FLOAT_EQ(born->Hand->scale_x(), 1);
        EXPECT_EQ(born->Hand->position(), (Vec2{win.x / 2, win.y / 2}));
        lo = std::min(lo, s);
        hi = std::max(hi, s);
        const float delta = s - prev;
        // A low is where the height stops shrinking. It is noticed one tick after it happens, but
        // that lag is shared by all the lows and drops out of the gaps, leaving at most about a
        // tick of rounding.
        if (prevDelta < 0 && delta >= 0) lows.push_back(h.time());
        prevDelta = delta;
        prev = s;
    }
    EXPECT_NEAR(lo, 0.95f, 1e-4);
    EXPECT_NEAR(hi, 1.0f, 1e-4);
    ASSERT_GE(lows.size(), 4u);
    for (std::size_t i = 1; i < lows.size(); ++i) EXPECT_NEAR(lows[i] - lows[i - 1], 0.3, h.dt() + 1e-9);
}

TEST_F(BornTest, FirstTapClosesTheCurtainAndTheBabyCriesBehindIt) {
    open();
    const float y = win.y / 2 - 35;
    // Clears the sounds logged on the way here, so the counts below start at zero.
    h.audio().clear_events();
    tapAndCount({900, 100});  // anywhere counts
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_FALSE(born->Hand->visible());
    EXPECT_EQ(born->Bg->tag(), 1);
    EXPECT_EQ(born->Bg->opacity(), 255);
    EXPECT_TRUE(born->Bg->is_busy());
    EXPECT_TRUE(born->Curtain_CloseL->visible());
    EXPECT_TRUE(born->Curtain_CloseR->visible());
    EXPECT_FALSE(born->Curtain_OpenL->visible());
    EXPECT_FALSE(born->Curtain_OpenR->visible());
    // The halves have already moved within the release tick itself, so the strict comparison holds
    // without another step.
    EXPECT_GT(born->Curtain_CloseL->position().x, -160);
    EXPECT_LT(born->Curtain_CloseR->position().x, win.x + 160);

    // The halves meet after 1.3 s and stay.
    h.step(ticksFor(1.3, h.dt()) - 1);
    // The halves stop 267 either side of the middle, at 245 and 779 in a 1024 wide window.
    EXPECT_EQ(born->Curtain_CloseL->position(), (Vec2{win.x / 2 - 267, y}));
    EXPECT_EQ(born->Curtain_CloseR->position(), (Vec2{win.x / 2 + 267, y}));

    // The cry starts at 2.3 s, looping, and the mothers cry with it.
    const int cryTick = tickWhen([&] { return crying(); }, 400);
    EXPECT_EQ(cryTick, ticksFor(2.3, h.dt()));
    const AudioEvent* cry = cryEvent();
    ASSERT_NE(cry, nullptr);
    EXPECT_TRUE(cry->loop);
    EXPECT_EQ(cry->id, born->CryId);
    EXPECT_EQ(born->Mom1_Anim->current_clip(0), "Cry_2_blue");
    EXPECT_EQ(born->Mom1_Anim->track_size(0), 1u);
    EXPECT_EQ(born->Mom2_Anim->current_clip(0), "Start_view");
    // Two entries on the track are the clip now playing and the one queued behind it. The count
    // falls to 1 once Cry_2 has taken over.
    EXPECT_EQ(born->Mom2_Anim->track_size(0), 2u);
    EXPECT_FALSE(born->Hand->visible());
    EXPECT_TRUE(born->Bg->is_busy());

    // The hand comes back and the lock ends together at 3.3 s.
    const int handTick = tickWhen([&] { return born->Hand->visible(); }, 400);
    EXPECT_EQ(handTick, ticksFor(3.3, h.dt()));
    EXPECT_FALSE(born->Bg->is_busy());

    // Start_view plays once, then Cry_2 loops.
    h.advance(1.0);
    EXPECT_EQ(born->Mom2_Anim->current_clip(0), "Cry_2");
    EXPECT_EQ(born->Mom2_Anim->track_size(0), 1u);
    h.advance(5);
    EXPECT_EQ(born->Mom2_Anim->current_clip(0), "Cry_2");
    EXPECT_EQ(born->Mom1_Anim->current_clip(0), "Cry_2_blue");
    EXPECT_TRUE(crying());
    // Still one start after all this time, so the cry goes on by looping and not by being played
    // again.
    EXPECT_EQ(h.effect_count("BabyCry.mp3"), 1);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_EQ(born->Panel->Panel_Open, 0);
}

TEST_F(BornTest, TapsWhileTheCurtainClosesDoNothingAndALateReleaseCounts) {
    open();
    h.audio().clear_events();
    h.tap({512, 384});
    const double tapped = h.time();
    // Taps spread over the lock, one of them ending in the tick the cry starts.
    for (double at : {0.2, 1.0, 2.0, 2.3 - h.dt(), 2.6, 3.2}) {
        SCOPED_TRACE(at);
        // Times are measured from the first tap, not from the previous one, so the ticks used by
        // each tap do not add up and push later taps out of the lock.
        h.advance(tapped + at - h.time());
        h.tap({float(100 + 200 * at), 600});
        EXPECT_EQ(h.effect_count("tap.mp3"), 1);
        EXPECT_EQ(born->Bg->tag(), 1);
        EXPECT_EQ(born->Bg->opacity(), 255);
        EXPECT_FALSE(born->Curtain_OpenL->visible());
        // A closing half would be back at -160 if a tap had started its move afresh or sent it
        // away.
        EXPECT_NE(born->Curtain_CloseL->position().x, -160);
    }
    EXPECT_EQ(h.effect_count("BabyCry.mp3"), 1);
    EXPECT_TRUE(born->Bg->is_busy());

    // Only the release matters: a finger put down in the lock and lifted after it opens the curtain.
    const int f = h.touch_down({512, 384});
    h.step();
    h.advance(tapped + 3.4 - h.time());
    ASSERT_FALSE(born->Bg->is_busy());
    // The press alone has changed nothing, even though the lock has ended while the finger was
    // down.
    EXPECT_EQ(born->Bg->opacity(), 255);
    h.touch_up(f);
    h.step();
    EXPECT_EQ(h.effect_count("tap.mp3"), 2);
    EXPECT_EQ(born->Bg->opacity(), 254);
    EXPECT_TRUE(crying());
}

TEST_F(BornTest, ATapOnTheSettingsGearIsTheGearsNotTheCurtains) {
    open();
    h.audio().clear_events();
    h.tap(h.panel_button_point(Setting_panel::kGear));
    EXPECT_EQ(born->Panel->Panel_Open, 1);
    // The single tap sound belongs to the gear. Bg keeps its tag and stays idle, so the touch
    // never reached the curtain.
    EXPECT_NE(born->Bg->tag(), 1);
    EXPECT_FALSE(born->Bg->is_busy());
    EXPECT_TRUE(born->Hand->visible());
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
}

struct IdleCase {
    const char* name;
    uint32_t r1, r2;  // the two draws: mother 1's, then mother 2's
};

class BornOpenTest : public BornTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(BornOpenTest, SecondTapOpensTheCurtainAndTheCryStopsWithTheLaterMother) {
    const IdleCase& c = GetParam();
    open();
    const float y = win.y / 2 - 35;
    toCrying();
    // Kept from before the tap, so the stop can be matched to the sound that was started whatever
    // CryId holds afterwards.
    const uint32_t cryId = born->CryId;
    // Queued before the tap that starts the mothers' waits, in the order they are drawn: mother 1,
    // then mother 2.
    h.random().push_for("mom_idle", {c.r1, c.r2});
    h.audio().clear_events();
    h.tap({200, 200});
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_FALSE(born->Hand->visible());
    EXPECT_EQ(born->Bg->opacity(), 254);
    EXPECT_EQ(born->Bg->tag(), 1);
    EXPECT_TRUE(born->Bg->is_busy());
    EXPECT_TRUE(born->Curtain_CloseL->visible());
    EXPECT_LT(born->Curtain_CloseL->position().x, win.x / 2 - 267);
    EXPECT_GT(born->Curtain_CloseR->position().x, win.x / 2 + 267);
    EXPECT_FALSE(born->Curtain_OpenL->visible());

    // Mother 1 calms after 3.3 to 3.5 s and mother 2 after 3.1 to 3.6 s, in proportion to their
    // draws. A draw of kMax for mother 1 gives 3.3 + 0.2 = 3.5 s. The divisor is a double, as
    // whole-number division would turn nearly every draw into 0.
    const int mom1Due = ticksFor(3.3 + 0.2 * (c.r1 / 4294967295.0), h.dt());
    const int mom2Due = ticksFor(3.1 + 0.5 * (c.r2 / 4294967295.0), h.dt());
    // The panel's 3.6 s equals mother 2's longest wait, so it never opens before either mother is
    // due.
    const int curtainDue = ticksFor(1.3, h.dt()), panelDue = ticksFor(3.6, h.dt());
    int mom1 = -1, mom2 = -1, cryStop = -1, closedGone = -1, openBack = -1, panel = -1;
    // Starts at 2 because the tap's release was tick 1. The 60 ticks past the last event catch
    // anything that comes late.
    for (int k = 2; k <= panelDue + 60; ++k) {
        h.step();
        // Keeps the first tick at which the condition held. What never happens stays at -1 and
        // fails the comparisons below.
        auto first = [k](int& at, bool now) {
            if (now && at < 0) at = k;
        };
        // A mother's tag turns to 1 in the same tick as her switch to Idle, so it serves as the
        // sign that she is calm.
        first(mom1, born->Mom1_Anim->tag() == 1);
        first(mom2, born->Mom2_Anim->tag() == 1);
        first(cryStop, !crying());
        first(closedGone, !born->Curtain_CloseL->visible() && !born->Curtain_CloseR->visible());
        first(openBack, born->Curtain_OpenL->visible() && born->Curtain_OpenR->visible());
        first(panel, born->Panel->Panel_Open == 1);
        EXPECT_FALSE(born->Hand->visible()) << k;
        if (k == mom1) {
            EXPECT_EQ(born->Mom1_Anim->current_clip(0), "Idle");
        }
        if (k == mom2) {
            EXPECT_EQ(born->Mom2_Anim->current_clip(0), "Idle");
        }
        // The closed halves must be back at their starting places in the very tick they are
        // hidden, with the open ones shown in exchange.
        if (k == closedGone) {
            EXPECT_EQ(born->Curtain_CloseL->position(), (Vec2{-160, y}));
            EXPECT_EQ(born->Curtain_CloseR->position(), (Vec2{win.x + 160, y}));
        }
    }
    EXPECT_EQ(mom1, mom1Due);
    EXPECT_EQ(mom2, mom2Due);
    EXPECT_EQ(cryStop, std::max(mom1Due, mom2Due)) << "the cry lasts until the later mother is calm";
    EXPECT_EQ(closedGone, curtainDue);
    EXPECT_EQ(openBack, curtainDue);
    EXPECT_EQ(panel, panelDue);
    EXPECT_FALSE(born->Bg->is_busy());

    // The cry was stopped by its own id, once; the mothers idle for good.
    int stops = 0;
    for (const AudioEvent& e : h.audio().events()) {
        if (e.op == "stop_effect") {
            ++stops;
            EXPECT_EQ(e.id, cryId);
        }
        // The cry has to be ended by its id alone, since stopping everything would also cut off
        // other sounds.
        EXPECT_NE(e.op, "stop_all_effects");
    }
    EXPECT_EQ(stops, 1);
    h.advance(5);
    for (SkeletonNode* mom : {born->Mom1_Anim, born->Mom2_Anim}) {
        EXPECT_EQ(mom->current_clip(0), "Idle");
        EXPECT_EQ(mom->track_size(0), 1u);
    }
    EXPECT_FALSE(crying());
    // This action is still running more than five seconds after the panel opened.
    EXPECT_EQ(born->Panel->button(Setting_panel::kLevel)->running_actions(), 1);
    EXPECT_NE(h.screen<Born_View>(), nullptr);
}

// The pairs let each mother be the later one, by a wide and by a narrow margin. For example, 0 and
// 0.69 give 3.3 s against 3.445 s, while kMax and 0.57 give 3.5 s against 3.385 s.
INSTANTIATE_TEST_SUITE_P(Born, BornOpenTest,
                         ::testing::Values(IdleCase{"bothSoonestMother1Later", 0, 0},
                                           IdleCase{"mother1Latest", kMax, 0}, IdleCase{"mother2Latest", 0, kMax},
                                           IdleCase{"mother2LaterByLittle", 0, uint32_t(0.69 * kMax)},
                                           IdleCase{"mother1LaterByLittle", kMax, uint32_t(0.57 * kMax)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BornTest, EveryTapAfterTheSecondDoesNothing) {
    open();
    toCrying();
    h.tap({512, 384});
    const double opened = h.time();
    h.audio().clear_events();
    // These moments fall while the curtain opens, after it has opened, just before the panel is
    // due at 3.6 s, just after it, and long after everything has ended.
    for (double at : {0.5, 1.5, 3.4, 3.7, 6.0}) {
        SCOPED_TRACE(at);
        h.advance(opened + at - h.time());
        h.tap({700, 300});
    }
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    EXPECT_EQ(h.effect_count("BabyCry.mp3"), 0);
    EXPECT_EQ(born->Bg->opacity(), 254);
    EXPECT_FALSE(born->Bg->is_busy());
    EXPECT_FALSE(born->Hand->visible());
    EXPECT_FALSE(born->Curtain_CloseL->visible());
    EXPECT_EQ(born->Curtain_CloseL->position().x, -160);
    EXPECT_TRUE(born->Curtain_OpenL->visible());
    EXPECT_EQ(born->Panel->Panel_Open, 1);
    EXPECT_EQ(born->Mom1_Anim->current_clip(0), "Idle");
    EXPECT_EQ(born->Mom2_Anim->current_clip(0), "Idle");
}

// The order matters: momentName() uses the value as an index, so a new moment needs its name at
// the same place in that table.
enum class Moment {
    waiting,
    closing,
    tickBeforeTheCry,
    tickOfTheCry,
    tickAfterTheCry,
    crying,
    opening,
    oneMotherCalm,
    finished
};

std::string momentName(Moment m) {
    static const char* const names[] = {"waiting", "closing", "tickBeforeTheCry", "tickOfTheCry", "tickAfterTheCry",
                                        "crying",  "opening", "oneMotherCalm",    "finished"};
    return names[int(m)];
}

class BornBackTest : public BornTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(BornBackTest, BackReturnsToTheMapAtOnceWithTheCryAndEveryEffectStopped) {
    open();
    const int cryTick = ticksFor(2.3, h.dt());
    switch (GetParam()) {
        case Moment::waiting:
            break;
        case Moment::closing:
            h.tap({512, 384});
            h.advance(0.5);
            break;
        case Moment::tickBeforeTheCry:
        case Moment::tickOfTheCry:
        case Moment::tickAfterTheCry: {
            // Back is handled in the input phase of tick cryTick - 1, cryTick or cryTick + 1 after the tap.
            const int shift = GetParam() == Moment::tickBeforeTheCry ? -1 : GetParam() == Moment::tickOfTheCry ? 0 : 1;
            h.tap({512, 384});
            // The tap was tick 1, so these steps end one tick short of the one in which Back is
            // handled. If the cry is due at tick 138, a shift of 0 stops at 137 and Back falls in
            // 138. Only a shift of 1 has the cry already playing.
            h.step(cryTick - 2 + shift);
            ASSERT_EQ(crying(), shift > 0);
            break;
        }
        case Moment::crying:
            toCrying();
            break;
        case Moment::opening:
            toCrying();
            h.tap({512, 384});
            h.advance(1.0);
            break;
        case Moment::oneMotherCalm:
            // Mother 1 gets 3.5 s and mother 2 gets 3.1 s, so at 3.4 s just one is calm and the
            // cry is still on. The first tap takes neither draw, which is why they can be queued
            // this early.
            h.random().push_for("mom_idle", {kMax, 0});
            toCrying();
            h.tap({512, 384});
            h.advance(3.4);
            ASSERT_EQ(born->Mom2_Anim->tag(), 1);
            ASSERT_NE(born->Mom1_Anim->tag(), 1);
            ASSERT_TRUE(crying());
            break;
        case Moment::finished:
            toCrying();
            h.tap({512, 384});
            h.advance(4);
            ASSERT_EQ(born->Panel->Panel_Open, 1);
            break;
    }
    // The argument starts a second effect before the helper runs, so Back has a sound other than
    // the cry to stop as well.
    ExpectBackLeavesForTheMap(h, 3, audio().play_effect("done.mp3", true), [&] { EXPECT_FALSE(crying()); });
    // Checked again once the helper is done, as a cry that was still due when Back came must not
    // start afterwards.
    EXPECT_FALSE(crying());
}

INSTANTIATE_TEST_SUITE_P(Born, BornBackTest,
                         ::testing::Values(Moment::waiting, Moment::closing, Moment::tickBeforeTheCry,
                                           Moment::tickOfTheCry, Moment::tickAfterTheCry, Moment::crying,
                                           Moment::opening, Moment::oneMotherCalm, Moment::finished),
                         [](const auto& info) { return momentName(info.param); });

}  // namespace
