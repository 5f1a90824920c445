// Level 11, the play room, played from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "playroom/ABCViweMInigame.h"
#include "playroom/Color_learnviwe.h"
#include "playroom/Instrument_Viwe.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"

using namespace stage;
using Room = Instrument_Viwe;

namespace {

// One tick. Timing checks stop one kDt short of a deadline to see the old state, then step once to
// see the new one.
constexpr double kDt = 1.0 / 60;
constexpr int kBoy = Room::kBoy, kGirl = Room::kGirl;
// The x values of the first two points fall on a baby; 510 is about midway between 319 and 700, so
// a toy let go there reaches neither.
constexpr Vec2 kOnBoy{319, 360}, kOnGirl{700, 360}, kBetween{510, 360};
constexpr Vec2 kOnSix{69, 221}, kOnSixAndEight{112, 261};

// Shared helpers for the room tests. They drive the game through touches and ticks and read
// results back from the room's public fields, so a test has to call open() or freshRoom() before
// it uses room.
class PlayRoomTest : public ::testing::Test {
protected:
    void open() {
        h.open_level(11);
        room = h.screen<Room>();
        ASSERT_NE(room, nullptr);
    }

    // A room built a moment ago, whose first wish is scripted: the way back from a mini-game (its back
    // button) builds one at once.
    void freshRoom(int who, int toy) {
        // The detour through a mini-game lets the random draws be queued before the new room
        // exists. The wish must be scripted before the back tap, because that tap builds the room.
        h.open_minigame(6);
        script(who, toy);
        h.tap({51, 712.5f});
        h.advance(0.22);
        room = h.screen<Room>();
        ASSERT_NE(room, nullptr);
        // The scene is new, so its clock has started again. Less than 0.1 s leaves room for a 0.1
        // s drag before the first wish at 0.3 s.
        ASSERT_LT(now(), 0.1);
    }

    // This is the clock of the scene on show, so times taken before a change of scene can't be
    // compared with later ones.
    double now() { return h.scene()->clock(); }
    // Steps whole ticks until the clock reaches t, and does nothing if t has passed. The 1e-9
    // absorbs rounding in the summed ticks, which could otherwise cost one tick too many.
    void until(double t) {
        while (now() < t - 1e-9) h.step();
    }
    // The next wish: who wishes and for which toy.
    void script(int who, int toy) {
        // Queues one draw for each choice. The boy is 1 and the girl 0, and toys are drawn from
        // zero, so toy 5 is pushed as 4.
        h.random().push_for("wisher", {who == kBoy ? 1u : 0u});
        h.random().push_for("toy", {uint32_t(toy - 1)});
    }
    // Waits until a wish is open and the room takes touches.
    void waitForWish() {
        // An open wish is not enough: the background is still busy when a wish appears and refuses
        // touches. The wait gives up after 600 ticks (10 s) without failing, so the caller's own
        // checks must notice a wish that never came.
        for (int i = 0; i < 600 && (wished() == 0 || room->Background->is_busy()); ++i) h.step();
    }
    // Reads the open wish from the table itself: the wished toy's thumb has opacity 254. Returns
    // that toy's number, or 0 when no wish is open.
    int wished() {
        for (int k = 1; k <= Room::kToyCount; ++k)
            if (room->thumb(k)->opacity() == 254) return k;
        return 0;
    }
    // Drags toy k onto a point; returns the clock of the tick the toy was let go in.
    double deliver(int k, Vec2 to) {
        // The drag has already run the tick of the release when it returns, hence one kDt is taken
        // off. Reaction times are measured from this value.
        h.drag(room->thumb(k)->position(), to, 0.1);
        return now() - kDt;
    }
    SkeletonNode* baby(int who) { return who == kBoy ? room->Boy : room->Girl; }
    // Accepts the plain clip and the variants that start with "Idle_EB"; rfind with position 0 is
    // a prefix test.
    static bool idle(SkeletonNode* b) {
        const std::string c = b->current_clip(0);
        return c == "Idle" || c.rfind("Idle_EB", 0) == 0;
    }

    GameHarness h;
    // Not owned. It points at the room opened last and must be fetched again whenever a new room
    // is built.
    Room* room = nullptr;
};

TEST_F(PlayRoomTest, SetUpBuildsTheRoomTheTwinsAndTheToys) {
    open();
    ASSERT_NE(room->Panel, nullptr);
    EXPECT_EQ(room->Panel->z(), 15);
    ASSERT_NE(room->Boy, nullptr);
    ASSERT_NE(room->Girl, nullptr);
    EXPECT_LT(room->Boy->position().x, room->Girl->position().x) << "the boy sits on the left";
    for (const char* slot : {"Dirt_1", "Dirt_6", "Eat_dress"}) {
        EXPECT_EQ(SlotAlpha(room->Boy, slot), 0) << slot;
        EXPECT_EQ(SlotAlpha(room->Girl, slot), 0) << slot;
    }
    EXPECT_TRUE(idle(room->Boy));
    EXPECT_TRUE(idle(room->Girl));
    for (int k = 1; k <= Room::kToyCount; ++k) {
        // The miss case in kDrops relies on this width: a wider toy let go at kBetween could
        // overlap a baby.
        EXPECT_LT(room->thumb(k)->bounds().w, 181) << "a toy between the zones touches neither";
        EXPECT_EQ(room->copy(k)->z(), 10);
    }
    // The single action is the picture's pulse; a tap on the picture later brings this count to 0.
    for (int n = 6; n <= 10; ++n) EXPECT_EQ(room->roomPicture(n)->running_actions(), 1) << n;
    EXPECT_TRUE(room->roomPicture(6)->bounds().contains(kOnSixAndEight));
    EXPECT_TRUE(room->roomPicture(8)->bounds().contains(kOnSixAndEight));
    EXPECT_TRUE(room->bubble(kGirl).Bubble->flip_x());
    EXPECT_FALSE(room->bubble(kBoy).Bubble->flip_x());
    EXPECT_TRUE(h.logged("Play_With_Ball")) << "the boy's clips are listed";
}

// Each room picture breathes after a pause of its own, drawn once at set-up between 0.3 and 1.3 s: it waits,
// squeezes to 0.9 in 0.2 s and grows back in 0.2 s, and waits the same pause again.
TEST_F(PlayRoomTest, EachRoomPictureBreathesAfterAPauseOf03To13sDrawnOnce) {
    // The pauses are drawn while the room is set up, so they have to be queued from the mini-game,
    // before the back tap builds the room.
    h.open_minigame(6);
    // Pictures 6 to 10 draw nothing, everything, a half, a quarter and three quarters of the range.
    constexpr uint32_t kTop = 4294967295u;
    h.random().push_for("pulse", {0u, kTop, kTop / 2, kTop / 4, kTop / 4 * 3});
    // A draw maps linearly onto the range of 0.3 to 1.3 s: a quarter gives 0.3 + 0.25 = 0.55,
    // three quarters 1.05.
    const double pause[5] = {0.3, 1.3, 0.8, 0.55, 1.05};
    h.tap({51, 712.5f});
    h.advance(0.22);
    room = h.screen<Room>();
    ASSERT_NE(room, nullptr);
    ASSERT_LT(now(), 0.1);
    // The scale the pulse gives at time t of the room's clock.
    const auto model = [](double p, double t) {
        // One cycle lasts the pause plus 0.4 s. With p = 0.3 and t = 1.1 the phase is 1.1 - 0.7 =
        // 0.4, halfway through the squeeze, so the scale is 1 - 0.1 * 0.1 / 0.2 = 0.95.
        const double phase = std::fmod(t, p + 0.4);
        if (phase <= p) return 1.0;
        if (phase <= p + 0.2) return 1 - 0.1 * (phase - p) / 0.2;
        return 0.9 + 0.1 * (phase - p - 0.2) / 0.2;
    };
    double lowest[5] = {1, 1, 1, 1, 1};
    // Two full cycles of the longest pause, 3.4 s, plus a little; this also shows that the pause
    // is not drawn again for the second cycle.
    while (now() < 2 * (1.3 + 0.4) + 0.1) {
        for (int n = 6; n <= 10; ++n) {
            const float scale = room->roomPicture(n)->scale_x();
            // The scale moves 0.1 in 0.2 s, about 0.0083 a tick, so the tolerance allows a lag of
            // a little over one tick.
            EXPECT_NEAR(scale, model(pause[n - 6], now()), 0.012) << "picture " << n << " at " << now();
            lowest[n - 6] = std::min(lowest[n - 6], double(scale));
        }
        h.step();
    }
    for (double low : lowest) EXPECT_NEAR(low, 0.9, 0.01);
}

TEST_F(PlayRoomTest, AFreshRoomWishesAt03ShowsTheWish35sAndWishesAgain38sLater) {
    open();
    waitForWish();
    const int toy = wished();
    // A right delivery first raises the count to 1, so that the 0 in the fresh room below proves a
    // reset.
    deliver(toy, room->WishChar == kBoy ? kOnBoy : kOnGirl);
    EXPECT_EQ(room->RightCount, 1);

    freshRoom(kBoy, 2);
    EXPECT_EQ(room->RightCount, 0) << "a new visit starts again";
    EXPECT_TRUE(idle(room->Boy));
    until(0.3 - kDt);
    EXPECT_EQ(wished(), 0);
    h.step();
    EXPECT_EQ(wished(), 2);
    EXPECT_EQ(room->WishChar, kBoy);
    EXPECT_TRUE(room->Background->is_busy());
    h.advance(0.5);
    EXPECT_FLOAT_EQ(room->bubble(kBoy).Bubble->scale_x(), 1);
    EXPECT_FLOAT_EQ(room->bubble(kBoy).Content->scale_x(), 0.7f);
    EXPECT_EQ(room->bubble(kGirl).Bubble->scale_x(), 0);
    EXPECT_TRUE(room->bubble(kBoy).Content->texture() == room->thumb(2)->texture());

    // Queued while the first wish is still open, so it is waiting when the second is drawn. The
    // first opened at 0.3 s, so it closes at 0.3 + 3.5 = 3.8 and the next opens at 0.3 + 3.8 =
    // 4.1.
    script(kGirl, 5);
    until(3.8 - kDt);
    EXPECT_EQ(wished(), 2);
    h.step();
    EXPECT_EQ(wished(), 0) << "closed after 3.5 s";
    // The bubble has to be gone within the 0.3 s gap between two wishes.
    h.advance(0.25);
    EXPECT_EQ(room->bubble(kBoy).Bubble->scale_x(), 0);
    until(4.1 - kDt);
    EXPECT_EQ(wished(), 0);
    h.step();
    EXPECT_EQ(wished(), 5);
    EXPECT_EQ(room->WishChar, kGirl);
}

// --- deliveries --------------------------------------------------------------------------------------

enum class When { beforeFirstWish, duringWish, betweenWishes };
// One delivery and its expected result. right holds when the wish is open, the toy is the wished
// one and the baby hit is the wisher.
struct Drop {
    const char* name;
    When when;
    int wisher, wish;  // the wish that is (or was) open
    int toy;
    Vec2 at;
    int hit;  // 0: no baby; else the baby the toy lands on
    bool right;
};
// GoogleTest finds this by argument type and uses it to show the case by name in its messages
// instead of as raw bytes.
void PrintTo(const Drop& d, std::ostream* os) { *os << d.name; }

// After the two right deliveries come the wrong baby, the wrong toy, no baby at all, and the right
// pair at a moment when no wish is open.
const Drop kDrops[] = {
    {"wishedToyToTheBoy", When::duringWish, kBoy, 3, 3, kOnBoy, kBoy, true},
    {"wishedToyToTheGirl", When::duringWish, kGirl, 1, 1, kOnGirl, kGirl, true},
    {"wishedToyToTheOtherBaby", When::duringWish, kBoy, 4, 4, kOnGirl, kGirl, false},
    {"otherToyToTheWisher", When::duringWish, kGirl, 2, 5, kOnGirl, kGirl, false},
    {"wishedToyBetweenTheZones", When::duringWish, kGirl, 2, 2, kBetween, 0, false},
    {"beforeTheFirstWish", When::beforeFirstWish, kGirl, 1, 1, kOnGirl, kGirl, false},
    {"betweenTwoWishes", When::betweenWishes, kBoy, 3, 3, kOnBoy, kBoy, false},
};

class PlayRoomDropTest : public PlayRoomTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(PlayRoomDropTest, ARightDeliveryPlaysAWrongOneTouchesTheHeadAMissReturnsTheToy) {
    const Drop& d = GetParam();
    if (d.when == When::beforeFirstWish) {
        // No waiting here: the drag must end before the wish opens at 0.3 s.
        freshRoom(d.wisher, d.wish);
    } else {
        // Scripted before the room is opened, so that its first wish already uses these draws.
        script(d.wisher, d.wish);
        open();
        waitForWish();
        ASSERT_EQ(wished(), d.wish);
    }
    // Reaction 0 is the onlooker's "Think", which the right deliveries check below.
    h.random().push_for("reaction", {0});
    double at = 0;
    if (d.when == When::betweenWishes) {
        // Picked while the wish is open, held on the wisher past the close, let go before the next wish.
        script(d.wisher, d.wish);
        // The touch is driven by hand because the finger must stay down while the wish closes,
        // which a single drag can't do.
        const int f = h.touch_down(room->thumb(d.toy)->position());
        h.step();
        h.touch_move(f, d.at);
        h.step();
        for (int i = 0; i < 600 && wished() != 0; ++i) h.step();
        h.advance(0.2);
        // The pending timer shows that the next wish is still to come, so the toy is let go inside
        // the 0.3 s gap.
        ASSERT_TRUE(room->timer_pending("Char_think"));
        h.touch_move(f, d.at);
        h.step();
        h.audio().clear_events();
        h.touch_up(f);
        h.step();
        at = now() - kDt;
    } else {
        // Cleared before the pick, so the pick's own tap is counted in the miss case below.
        h.audio().clear_events();
        at = deliver(d.toy, d.at);
    }
    EXPECT_EQ(room->ToyNo, 0);
    EXPECT_TRUE(room->thumb(d.toy)->visible()) << "the thumb is back on the table at once";
    EXPECT_FALSE(room->copy(d.toy)->visible());
    EXPECT_EQ(room->RightCount, d.right ? 1 : 0);
    // The refusal sounds for a toy that lands on a baby wrongly; a miss and a right delivery stay
    // silent in this respect.
    EXPECT_EQ(h.effect_count("No_sound.mp3"), d.hit && !d.right ? 1 : 0);
    const int other = d.hit == kBoy ? kGirl : kBoy;

    if (d.right) {
        EXPECT_EQ(wished(), 0) << "the wish closes at once";
        EXPECT_FALSE(idle(baby(d.hit)));
        EXPECT_EQ(baby(other)->current_clip(0), "Think");
        return;
    }
    if (!d.hit) {
        EXPECT_EQ(room->copy(d.toy)->position().x, -500);
        EXPECT_NEAR(room->copy(d.toy)->position().y, -400, 30) << "parked, the pick's hop still on it";
        EXPECT_EQ(h.effect_count("tap.mp3"), 1) << "only the pick sounds";
        EXPECT_TRUE(idle(room->Boy));
        EXPECT_TRUE(idle(room->Girl));
        return;
    }
    EXPECT_EQ(baby(d.hit)->current_clip(0), "Head_Touch");
    EXPECT_TRUE(idle(baby(other)));
    if (d.when == When::duringWish) {
        EXPECT_EQ(wished(), d.wish) << "the wish stays open";
    }
    // 1.83 s is 109.8 ticks, so this stops at tick 109, still in the clip, and the next step, tick
    // 110, is the first past the limit.
    until(at + 1.83 - kDt);
    EXPECT_EQ(baby(d.hit)->current_clip(0), "Head_Touch");
    h.step();
    EXPECT_TRUE(idle(baby(d.hit))) << "back to idle after 1.83 s";
}

INSTANTIATE_TEST_SUITE_P(PlayRoom, PlayRoomDropTest, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

// One toy's expected performance. play, next and onlookerIdle are seconds from the release: the
// receiver's return to idle, the next wish and the onlooker's return to idle. queued is the number
// of clips on the receiver's track, and an unused onlooker sound is null.
struct Play {
    int toy, receiver;
    uint32_t reaction;
    const char* clip;
    size_t queued;
    const char* sound;
    double play, next;
    const char* onlookerSounds[2];
    const char* onlookerClip;
    double onlookerIdle;
};
void PrintTo(const Play& p, std::ostream* os) { *os << "toy" << p.toy; }

// The drawn reaction decides the onlooker's clip: 0 thinks, 1 laughs, 2 claps. The onlooker can
// finish before the receiver (toy 1) or after it (toy 5).
const Play kPlays[] = {
    {1, kBoy, 1, "Play_With_Ball", 1, "ball_0.mp3", 5.47, 5.47, {"g_happy_1.mp3", nullptr}, "Laughing", 1.33},
    {2, kGirl, 1, "Drum_Apply", 1, "Toy_Drum.mp3", 1.67, 1.68, {"happay.mp3", nullptr}, "Laughing", 1.33},
    {3, kBoy, 2, "Play_With_Piano", 1, "Piano_Music.mp3", 3, 3, {"Happy3.mp3", "Cleap.mp3"}, "Clapping", 1.67},
    {4, kGirl, 0, "Play_With_Toy_2", 3, "toy_xylophone2.mp3", 3, 3, {"Thinking.mp3", nullptr}, "Think", 2.5},
    {5, kBoy, 0, "Rattle_Play", 1, "rattle.mp3", 2, 2, {"Thinking.mp3", nullptr}, "Think", 2.5},
};

class PlayRoomPlayTest : public PlayRoomTest, public ::testing::WithParamInterface<Play> {};

TEST_P(PlayRoomPlayTest, TheReceiverPlaysTheOnlookerReactsAndTheToySoundStopsAtTheReceiversIdle) {
    const Play& p = GetParam();
    script(p.receiver, p.toy);
    open();
    waitForWish();
    // Pushed once the wish is open and before the delivery that draws it.
    h.random().push_for("reaction", {p.reaction});
    h.random().push_for("happy", {1});
    h.audio().clear_events();
    const double at = deliver(p.toy, p.receiver == kBoy ? kOnBoy : kOnGirl);
    SkeletonNode* receiver = baby(p.receiver);
    SkeletonNode* onlooker = baby(p.receiver == kBoy ? kGirl : kBoy);

    EXPECT_EQ(receiver->current_clip(0), p.clip);
    EXPECT_EQ(receiver->track_size(0), p.queued);
    EXPECT_EQ(onlooker->current_clip(0), p.onlookerClip);
    for (const char* s : p.onlookerSounds)
        if (s) {
            EXPECT_EQ(h.effect_count(s), 1) << s;
        }
    // The sound id is kept with the baby who plays. It is copied here so that the later checks ask
    // about this very sound.
    const uint32_t loop = p.receiver == kBoy ? room->BoySoundId : room->GirlSoundId;
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(audio().effect_playing(loop));
    bool looping = false;
    for (const auto& e : h.audio().events())
        if (e.op == "play_effect" && e.file == p.sound) looping = e.loop;
    EXPECT_TRUE(looping) << p.sound;

    // The onlooker's idle, the receiver's and the next wish, in the order they come.
    struct Step {
        // before runs while the clock is still short of t, after once t is reached.
        double t;
        std::function<void()> before, after;
    };
    std::vector<Step> steps = {
        {p.onlookerIdle, [&] { EXPECT_EQ(onlooker->current_clip(0), p.onlookerClip); },
         [&] { EXPECT_TRUE(idle(onlooker)); }},
        {p.play,
         [&] {
             EXPECT_TRUE(audio().effect_playing(loop));
             EXPECT_EQ(receiver->current_clip(0), p.clip) << "the piano keeps looping until the idle";
         },
         [&] {
             EXPECT_FALSE(audio().effect_playing(loop)) << "the toy sound stops with the receiver's idle";
             EXPECT_TRUE(idle(receiver));
         }},
        {p.next, [&] { EXPECT_EQ(wished(), 0); }, [&] { EXPECT_NE(wished(), 0); }},
    };
    // The sort must be stable: where play and next are equal, as for toy 1, the receiver's idle is
    // still checked ahead of the next wish.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.t < b.t; });

    // The whole touch is refused while the receiver plays, the room pictures too.
    until(at + std::min(p.play, p.onlookerIdle) / 2);
    EXPECT_TRUE(room->Background->is_busy());
    h.tap(kOnSix);
    EXPECT_NE(room->roomPicture(6)->tag(), 1);
    EXPECT_EQ(room->ToyNo, 0);

    for (const Step& s : steps) {
        if (now() < at + s.t - kDt - 1e-9) until(at + s.t - kDt);
        // Two steps can fall in the same tick, and then the later one has no moment before it. For
        // toy 2, 1.67 s is 100.2 ticks and 1.68 s is 100.8, so both are reached at tick 101 and
        // the second before is skipped.
        if (now() < at + s.t - 1e-9) s.before();
        until(at + s.t);
        s.after();
    }
}

INSTANTIATE_TEST_SUITE_P(PlayRoom, PlayRoomPlayTest, ::testing::ValuesIn(kPlays));

// --- rings, cancels, room pictures, Back -------------------------------------------------------------

TEST_F(PlayRoomTest, TheRingShownIsTheWishersAndTheGirlsBeforeAnyWish) {
    // The coming wish is the boy's, so the girl's ring seen before it opens can't come from the
    // wisher.
    freshRoom(kBoy, 1);
    const int f = h.touch_down(room->thumb(4)->position());
    h.step();
    EXPECT_TRUE(room->GirlRing->visible());
    EXPECT_FALSE(room->BoyRing->visible());
    h.touch_up(f);
    h.step();
    EXPECT_FALSE(room->GirlRing->visible());

    waitForWish();
    const int g = h.touch_down(room->thumb(4)->position());
    h.step();
    EXPECT_EQ(room->ToyNo, 4) << "any toy can be picked";
    EXPECT_TRUE(room->BoyRing->visible());
    EXPECT_FALSE(room->GirlRing->visible());
    h.touch_up(g);
    h.step();
}

TEST_F(PlayRoomTest, ACancelledDragPutsTheToyBackAndDoesNothingElse) {
    script(kGirl, 3);
    open();
    waitForWish();
    h.audio().clear_events();
    const int f = h.touch_down(room->thumb(3)->position());
    h.step();
    // The hop after a pick also moves the copy, so its position is compared with the finger only
    // after the hop has ended.
    h.advance(0.2);
    h.touch_move(f, kOnGirl);
    h.step();
    EXPECT_EQ(room->copy(3)->position(), kOnGirl) << "once its hop is over the copy is under the finger";
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(room->ToyNo, 0);
    EXPECT_TRUE(room->thumb(3)->visible());
    EXPECT_FALSE(room->copy(3)->visible());
    EXPECT_FALSE(room->GirlRing->visible());
    EXPECT_EQ(room->RightCount, 0);
    EXPECT_EQ(wished(), 3);
    EXPECT_TRUE(idle(room->Girl));
    EXPECT_EQ(h.audio().events().size(), 1u) << "only the pick's tap";

    // A lost lift: the same finger comes down again, on the wisher; the held toy goes back, nothing is
    // delivered, and the new touch picks nothing there.
    const int g = h.touch_down(room->thumb(3)->position());
    h.step();
    h.touch_move(g, kOnGirl);
    h.step();
    // Sent straight to the director's input because the harness hands out the finger number
    // itself, and this case needs g pressed again without a lift between.
    director().input().touch_down(g, kBetween);
    h.step();
    EXPECT_EQ(room->ToyNo, 0);
    EXPECT_TRUE(room->thumb(3)->visible());
    EXPECT_EQ(room->RightCount, 0);
    EXPECT_EQ(h.effect_count("No_sound.mp3"), 0);
    h.touch_up(g);
    h.step();
    EXPECT_EQ(room->RightCount, 0);

}

TEST_F(PlayRoomTest, ARoomPictureTappedTwiceOpensItsGameOnceHalfASecondAfterTheFirstTap) {
    open();
    waitForWish();
    h.audio().clear_events();
    h.tap(kOnSix);
    // The tap has moved the clock on by its press and release ticks, so two are taken off to get
    // back to the press.
    const double at = now() - 2 * kDt;
    EXPECT_EQ(room->roomPicture(6)->tag(), 1);
    EXPECT_EQ(room->roomPicture(6)->running_actions(), 0) << "its pulse stops";
    h.advance(0.2);
    // The second tap must neither sound nor restart the half second; the deadline below still
    // counts from the first.
    h.tap(kOnSix);
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    until(at + 0.5 - kDt);
    EXPECT_EQ(h.screen<Room>(), room);
    h.step(2);
    EXPECT_NE(h.screen<ABCViweMInigame>(), nullptr);
    EXPECT_FALSE(h.in_transition()) << "at once";
}

TEST_F(PlayRoomTest, OnePointOnTwoRoomPicturesMarksBothAndTheLaterDecides) {
    open();
    waitForWish();
    h.audio().clear_events();
    h.tap(kOnSixAndEight);
    EXPECT_EQ(room->roomPicture(6)->tag(), 1);
    EXPECT_EQ(room->roomPicture(8)->tag(), 1);
    // Both pictures react, but there is one GameNo, and picture 8 writes it last.
    EXPECT_EQ(room->GameNo, 8);
    EXPECT_EQ(h.effect_count("tap.mp3"), 2);
    h.advance(0.6);
    EXPECT_NE(h.screen<Color_learnviwe>(), nullptr);
}

TEST_F(PlayRoomTest, AToyLoopStartedInARoomPicturesHalfSecondDoesNotPlayInTheMiniGame) {
    script(kBoy, 1);
    open();
    waitForWish();
    h.tap(kOnSix);
    // The drag takes 0.1 s, so the ball starts to roll before the picture's half second is over.
    deliver(1, kOnBoy);
    ASSERT_TRUE(audio().effect_playing(room->BoySoundId)) << "the ball rolls";
    h.advance(0.5);
    ASSERT_NE(h.screen<ABCViweMInigame>(), nullptr);
    h.step();
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "ball_0.mp3");
}

TEST_F(PlayRoomTest, BackLeavesForTheMapEvenWhileABabyPlays) {
    script(kGirl, 1);
    open();
    waitForWish();
    deliver(1, kOnGirl);
    // The busy background refuses the room's touches, and Back has to work all the same.
    ASSERT_TRUE(room->Background->is_busy());
    ExpectBackLeavesForTheMap(h, 1, room->GirlSoundId);
}

// --- a whole visit -----------------------------------------------------------------------------------

TEST_F(PlayRoomTest, EightRightDeliveriesOpenThePanelAtTheNextWishAndANinthDoesNotAgain) {
    open();
    // Wishes are left to chance here, so each round reads the toy and the wisher from the room.
    // The wait comes before the delivery, which makes round 9 the wish after the eighth delivery.
    for (int i = 1; i <= 9; ++i) {
        waitForWish();
        if (i == 9) {
            EXPECT_EQ(room->Background->tag(), Room::kDoneTag) << "the wish after the eighth";
            EXPECT_EQ(room->Panel->Panel_Open, 1);
        } else {
            EXPECT_EQ(room->Panel->Panel_Open, 0) << "before wish " << i;
        }
        const int toy = wished();
        deliver(toy, room->WishChar == kBoy ? kOnBoy : kOnGirl);
        EXPECT_EQ(room->RightCount, i);
        if (i == 8) {
            EXPECT_EQ(room->Panel->Panel_Open, 0) << "not at the eighth delivery itself";
        }
    }
    waitForWish();
    h.advance(2);
    // The ninth delivery and one more wish have passed by now; a second signal would have added
    // another action to the button.
    EXPECT_EQ(room->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "signalled once";
    EXPECT_NE(h.screen<Room>(), nullptr);
    EXPECT_FALSE(h.logged("no slot"));
}

}  // namespace
