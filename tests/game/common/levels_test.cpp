/*
 * Plays levels through GameHarness and checks what is heard and which screen shows when the player
 * leaves. Most of the code is a table of rows: a row brings a level to the point just before one
 * sound starts and hands back the input that would start it, or nothing when a timer or an action
 * will. One parameterised test puts Back ahead of that input in a single tick and expects Back's
 * tap alone, then and on the map. The helpers reach their states by touches and timed waits, so
 * their coordinates and delays must follow the scenes. Separate tests cover the birth scene, other
 * keys and loops around a fade.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../care/bath_fixture.h"
#include "care/BabyFood_View.h"
#include "care/ToyPlay_viwe.h"
#include "newborn/Baby_CareHome.h"
#include "newborn/Baby_Check.h"
#include "newborn/Cardle_Decoration.h"
#include "playroom/Instrument_Viwe.h"
#include "pregnancy/BagPacking.h"
#include "pregnancy/Born_View.h"
#include "care/Food_View.h"
#include "pregnancy/Mom_Food_View.h"
#include "pregnancy/Mom_Spa.h"
#include "common/Thumbs.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "check_up_player.h"
#include "game_harness.h"
#include "level_checks.h"
#include "scene/director.h"
#include "scene/sprite.h"
#include "ui/widget.h"
#include "common/Thumbs.h"

using namespace stage;

namespace {

TEST(Levels, BirthSceneHasItsPanelAndBackLeadsToTheMap) {
    GameHarness h;
    h.to_level_map();
    director().replace(Born_View::createScene());
    h.step(2);
    Born_View* born = h.screen<Born_View>();
    // ASSERT, not EXPECT: the lines that follow go through both pointers, so the test must stop
    // here when the scene or its panel is absent.
    ASSERT_NE(born, nullptr);
    ASSERT_NE(born->Panel, nullptr);
    EXPECT_EQ(born->Panel->z(), 15);
    EXPECT_EQ(born->Panel, h.panel());

    // All effects stop first, then the tap, and the map comes at once.
    ExpectBackLeavesForTheMap(h, 0, audio().play_effect("tap.mp3", true));
}

TEST(Levels, KeysOtherThanBackDoNothingInALevel) {
    GameHarness h;
    h.open_level(8);
    Scene* level = h.scene();
    for (int code : {0, 1, 5, 7, 82}) h.key(code);
    // The ticks give a scene change time to happen, had a key asked for one, before the scene
    // pointers are compared.
    h.step(3);
    EXPECT_EQ(h.scene(), level);
}

// --- Back in the tick a level's sound is due --------------------------------------------------------

void move(GameHarness& h, Vec2 from, Vec2 to) {
    // A drag takes three ticks. Down, move and up are each followed by a step, so the scene
    // handles one before the next is sent. The id from touch_down ties the move and the release to
    // the same finger.
    const int f = h.touch_down(from);
    h.step();
    h.touch_move(f, to);
    h.step();
    h.touch_up(f);
    h.step();
}

// Files in the order they were started since the events were last cleared, including ones that
// have since ended or been stopped. The tests use it to catch a sound that was started and cut off
// again at once, which playing() would not show.
std::vector<std::string> started(GameHarness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.audio().events())
        if (e.op == "play_effect") out.push_back(e.file);
    return out;
}

// A snapshot of what sounds at this moment, loops included. Unlike started(), it also lists a
// sound that began before the events were cleared and still goes on.
std::vector<std::string> playing(GameHarness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.audio().playing()) out.push_back(e.file);
    return out;
}

// Level 2 with the bowl and the cap on the jar: the mixer is ready.
Mom_Food_View* mixerReady(GameHarness& h) {
    h.open_level(2);
    auto* v = h.screen<Mom_Food_View>();
    // Both drags end at the same point, (527, 311.5). The order counts: the bowl goes first and
    // gets 0.7 s before the cap follows.
    move(h, {715, 121}, {527, 311.5f});
    h.advance(0.7);
    move(h, {394, 80.5f}, {527, 311.5f});
    return v;
}

// Level 2 after the mixer ran: the jar pours.
Mom_Food_View* pouring(GameHarness& h) {
    auto* v = mixerReady(h);
    // The one button is tapped twice, 2.6 s apart: the first tap starts the mixer and the second
    // comes after its run. The pouring is still ahead when this returns, so callers must wait for
    // it themselves.
    h.tap(v->MixerButton->position());
    h.advance(2.6);
    h.tap(v->MixerButton->position());
    return v;
}

// The one-baby feeding scene built directly, wishing for `wish`.
Food_View* foodView(GameHarness& h, int wish) {
    h.to_level_map();
    // The draw is queued before the scene is created, so it is there when the scene picks its
    // wish. The queued value counts from 0 while `wish` counts from 2: a wish of 2 queues 0 and a
    // wish of 3 queues 1. A wish below 2 would wrap round to a huge unsigned number.
    h.random().push_for("wish", {uint32_t(wish - 2)});
    director().replace(Food_View::createScene());
    h.step(2);
    return h.screen<Food_View>();
}

// A node's position is given in its parent's space while touches are in world space, so nodes
// inside a moved or scaled popup need this conversion. The node must have a parent.
Vec2 worldOf(Node* n) { return n->parent()->to_world(n->position()); }

// The one-baby feeding scene's milk popup with the powder on the spoon, the finger still down.
int scooped(GameHarness& h, Food_View* v) {
    h.tap(worldOf(v->thumb(2)));
    h.advance(0.25);
    h.tap(worldOf(v->Lid));
    h.advance(0.35);
    const int f = h.touch_down(worldOf(v->Spoon));
    h.step();
    // The finger goes to (571, 630). The rows that pour the powder add the same 80 to their own
    // target, so these offsets must change together.
    h.touch_move(f, Vec2{491, 630} + Vec2{80, 0});
    h.step();
    h.advance(0.25);
    // The finger stays down, so the caller has to carry on with this id for the next move or
    // release.
    return f;
}

// Level 9: the boy has eaten a plain cake and wishes for the tissue.
BabyFood_View* feedingCakeEaten(GameHarness& h) {
    // Both draws are queued before the level opens; queued later, they could miss the level's
    // first choice of baby and wish.
    h.random().push_for("wish_baby", {1});
    h.random().push_for("wish", {2});
    h.open_level(9);
    auto* v = h.screen<BabyFood_View>();
    h.advance(0.5);
    h.tap(v->thumb(4)->position());
    h.advance(0.35);
    h.tap(v->DoneButton->position());
    h.advance(0.7);
    // The cake can be dragged from the plate once Done has been tapped and 0.7 s have passed. The
    // wait after the drag covers the eating and the change to the next wish.
    move(h, v->PlateCake->position(), v->mouth(BabyFood_View::kBoy)->position());
    h.advance(2.5);
    return v;
}

// Plays a level up to one sound's trigger. The input that would start the sound is returned, to be queued
// after Back in one tick; null when a timer or an action starts it.
using Trigger = std::function<void()>;
// `prepare` is run in two separate games for rows that have no trigger to give, so it must lead to
// the same state each time and keep nothing between runs. A trigger holds the harness by reference
// and must not outlive it.
struct Row {
    const char* name;
    // The test looks this file up just for rows whose trigger is null, to find the tick in which
    // it starts.
    const char* sound;
    std::function<Trigger(GameHarness&)> prepare;
};

// Level 1 with set `set` on the table and `thumb` ready; the finger holds it when `pick` is true.
Trigger spaTool(GameHarness& h, int set, Sprite* Mom_Spa::*thumb, bool pick, Vec2 moveTo) {
    // `thumb` is a pointer to a member, so one function serves all the spa tools. Without `pick`
    // the press itself is the trigger and `moveTo` is not used; with `pick` the press happens here
    // and the trigger is the move of that held finger.
    h.open_level(1);
    auto* s = h.screen<Mom_Spa>();
    h.advance(0.5);
    if (set > 1) {
        s->Soap_Thumb->set_position(-2000, 0);
        // Jumps straight to the wanted set by writing the counter and calling the handler, instead
        // of playing through the sets before it. The soap is first put far off to the left.
        s->NextNo = set;
        s->Next_Tap();
        h.advance(0.5);
    }
    Sprite* t = s->*thumb;
    EnableThumb(t);
    // The position is copied after the set has settled, so the trigger does not depend on where
    // the thumb is later.
    const Vec2 at = t->position();
    if (!pick) return [&h, at] { h.touch_down(at); };
    const int f = h.touch_down(at);
    h.step();
    // `moveTo` is where the finger goes, which need not be the point the tool has to reach. The
    // mask row passes (260.5, 509) less (-85, 220), which is (345.5, 289).
    return [&h, f, moveTo] { h.touch_move(f, moveTo); };
}

// `return {};` gives an empty std::function, which the test reads as "wait for the sound". The
// explicit `-> Trigger` is needed where a lambda returns that or another lambda; the spa rows do
// without it because spaTool already returns a Trigger.
const Row kRows[] = {
    {"mixerSwitchedOnByARelease", "mixer.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = mixerReady(h);
         // The press gets a tick of its own, so the release is all that is left to start the
         // sound. Rows set off by a move do the same.
         const int f = h.touch_down(v->MixerButton->position());
         h.step();
         return [&h, f] { h.touch_up(f); };
     }},
    {"juicePouredByAnAction", "juice_pauring.mp3",
     [](GameHarness& h) -> Trigger {
         pouring(h);
         return {};
     }},
    {"secondMothersTuneByAnAction", "Mom1_Music.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = pouring(h);
         h.advance(8.4);
         // Both drags carry the same finger offset of (40, -60): this one ends at (266, 505) and
         // the next at (814, 515).
         move(h, {290, 115}, Vec2{226, 565} + Vec2{40, -60});
         move(h, {378.5f, 151}, Vec2{774, 575} + Vec2{40, -60});
         h.advance(3.6);
         // The headphones are dragged twice, to one mother and then to the other. Their position
         // is read afresh for the second drag, after 0.5 s.
         move(h, v->HeadPhoneThumb->position(), {301.5f, 336.5f});
         h.advance(0.5);
         move(h, v->HeadPhoneThumb->position(), {672, 321});
         return {};
     }},
    {"itemReleasedOnItsSilhouette", "Put_Part.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(4);
         auto* bag = h.screen<BagPacking>();
         // A silhouette's tag less 100 is the number of its item: a tag of 105 would belong to
         // thumb(5). The item is looked up from the silhouette, so the row holds whichever item
         // lies behind shadow 1.
         const int f = h.touch_down(bag->thumb(bag->shadow(1)->tag() - 100)->position());
         h.step();
         h.touch_move(f, bag->shadow(1)->position());
         h.step();
         return [&h, f] { h.touch_up(f); };
     }},
    {"powderLoopByATouch", "Powder.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(8);
         auto* c = h.screen<Baby_CareHome>();
         h.tap(c->thumb(5)->position());
         h.advance(0.3);
         // The thumb's position is asked when the trigger runs, not when it is built, so it
         // follows the thumb if that has moved since the first tap.
         return [&h, c] { h.touch_down(c->thumb(5)->position()); };
     }},
    {"pillsOpenMouthsByATouch", "open_mouth2.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(6);
         auto* c = h.screen<Baby_Check>();
         h.tap(c->NextArrow->position());
         h.advance(0.7);
         return [&h, c] { h.touch_down(c->MedicineBox->position()); };
     }},
    {"tissueRubLoopByAMove", "sc3_vata_stick.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(6);
         h.advance(0.5);  // page 1 slides in
         auto* c = h.screen<Baby_Check>();
         const int f = h.touch_down(c->TissueThumb->position());
         h.step();
         return [&h, f, c] { h.touch_move(f, c->BoyNose->position()); };
     }},
    {"icePackTapsByAnAction", "put_icebag.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(6);
         h.advance(0.5);
         auto* c = h.screen<Baby_Check>();
         move(h, c->IcePackThumb->position(), c->BoyIceRing->position());
         // The count of this sound is taken after this wait, so the row aims at the next start of
         // the file after the 3 s, whatever was heard before.
         h.advance(3);
         return {};
     }},
    {"cradlesFourthPartSnappedByAMove", "done.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(7);
         auto* c = h.screen<Cardle_Decoration>();
         h.tap(c->Cradle1_Front->position());
         h.advance(0.35);
         // Parts 1 to 3 are dragged and dropped in full. The fourth is just picked up, so moving
         // it onto its target completes the cradle before any release.
         for (int i = 1; i <= 3; ++i) move(h, c->partThumb(i)->position(), c->partTarget(i));
         const int f = h.touch_down(c->partThumb(4)->position());
         h.step();
         return [&h, c, f] { h.touch_move(f, c->partTarget(4)); };
     }},
    {"cradleStickerReleasedOffTheCradle", "Dustbeen_move.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(7);
         auto* c = h.screen<Cardle_Decoration>();
         // Both cradles are built in full, with 2.3 s after each for its ending, before the first
         // is opened again for stickers.
         for (Sprite* front : {c->Cradle1_Front, c->Cradle2_Front}) {
             h.tap(front->position());
             h.advance(0.35);
             for (int i = 1; i <= 4; ++i) move(h, c->partThumb(i)->position(), c->partTarget(i));
             h.advance(2.3);
         }
         h.tap(c->Cradle1_Front->position());
         h.advance(0.35);
         h.tap(c->menuIcon(3)->position());
         h.advance(0.2);
         Node* b = c->listButton(301);
         // to_world is called on the button itself, so it takes a point in the button's own space,
         // here its centre: a button of 100 by 40 gives (50, 20). worldOf would give the place of
         // its position instead, which need not be the centre.
         h.tap(b->to_world({b->content_size().w / 2, b->content_size().h / 2}));
         h.advance(0.3);
         const int f = h.touch_down({512, 384});
         h.step();
         h.touch_move(f, {300, 650});
         h.step();
         return [&h, f] { h.touch_up(f); };
     }},
    {"toyPartAppliedByATimer", "done.mp3",
     [](GameHarness& h) -> Trigger {
         h.open_level(13);
         Sprite* s = h.screen<ToyPlay_viwe>()->choice(1, 2);
         h.tap(s->parent()->to_world(s->position()));
         return {};
     }},
    {"feedingBlenderOnByARelease", "mixer.mp3",
     [](GameHarness& h) -> Trigger {
         h.random().push_for("wish", {1});
         h.open_level(9);
         auto* v = h.screen<BabyFood_View>();
         h.tap(v->thumb(3)->position());
         h.advance(0.4);
         move(h, v->Bowl->position(), {499.5f, 480.5f});
         h.advance(0.7);
         move(h, v->JarCap->position(), {569.5f, 480.5f});
         h.advance(0.2);
         const int f = h.touch_down(v->Switch->position());
         h.step();
         return [&h, f] { h.touch_up(f); };
     }},
    {"feedingWipeLoopByAMove", "babycleaning.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = feedingCakeEaten(h);
         const int f = h.touch_down(v->thumb(1)->position());
         h.step();
         return [&h, f, v] { h.touch_move(f, v->mouth(BabyFood_View::kBoy)->position()); };
     }},
    {"feedingThirstyCryByAnAction", "Toy_Hungry2.mp3",
     [](GameHarness& h) -> Trigger {
         // Two rounds are queued under each name. The first is the wish the two cookies satisfy,
         // the second the wish that follows and brings the cry.
         h.random().push_for("wish_baby", {1, 1});
         h.random().push_for("wish", {3, 1});
         h.open_level(9);
         auto* v = h.screen<BabyFood_View>();
         h.advance(0.5);
         h.tap(v->thumb(5)->position());
         h.advance(0.35);
         h.tap(v->cookieThumb(1)->position());
         h.advance(0.25);
         const Vec2 mouth = v->mouth(BabyFood_View::kBoy)->position();
         move(h, v->cookie(1)->position(), mouth);
         h.advance(1.4);
         move(h, v->cookie(2)->position(), mouth);
         return {};
     }},
    {"toyLoopByARelease", "ball_0.mp3",
     [](GameHarness& h) -> Trigger {
         h.random().push_for("wisher", {0});
         h.random().push_for("toy", {0});
         h.open_level(11);
         // The wait below has no fixed length: it goes tick by tick until the first thumb's
         // opacity is exactly 254 and the background has no action left.
         auto* room = h.screen<Instrument_Viwe>();
         while (room->thumb(1)->opacity() != 254 || room->Background->is_busy()) h.step();
         const int f = h.touch_down(room->thumb(1)->position());
         h.step();
         h.touch_move(f, {700, 360});
         h.step();
         return [&h, f] { h.touch_up(f); };
     }},
    {"checkUpThermometerByAMove", "thermomiter.mp3",
     [](GameHarness& h) -> Trigger {
         CheckUpPlayer p(h);
         p.open();
         p.reach(2, 1);
         const int f = p.pick(2);
         // The player object is gone when the trigger runs, so the target is worked out now and
         // captured by value. Capturing `p` by reference would leave it dangling.
         return [&h, f, to = p.fingerFor(2)] { h.touch_move(f, to); };
     }},
    {"checkUpRubbingLoopByAMove", "applying_mask.mp3",
     [](GameHarness& h) -> Trigger {
         CheckUpPlayer p(h);
         p.open();
         p.reach(6, 1);
         p.useTool(6);
         h.advance(0.8);
         const int f = h.touch_down({600, 700});
         h.step();
         return [&h, f, to = p.rubPoint()] { h.touch_move(f, to); };
     }},
    {"checkUpScanLoopByAMove", "LoationApplay.mp3",
     [](GameHarness& h) -> Trigger {
         CheckUpPlayer p(h);
         p.open();
         p.reach(7, 1);
         const int f = p.pick(7);
         return [&h, f, to = p.fingerFor(7)] { h.touch_move(f, to); };
     }},
    {"checkUpPumpByARelease", "Pressure.mp3",
     [](GameHarness& h) -> Trigger {
         CheckUpPlayer p(h);
         p.open();
         p.reach(5, 1);
         p.useTool(5);
         h.advance(0.5);
         const int f = h.touch_down(p.c->BulbTarget->position());
         h.step();
         return [&h, f] { h.touch_up(f); };
     }},
    {"checkUpZoomStethoscopeByAMove", "heart.mp3",
     [](GameHarness& h) -> Trigger {
         CheckUpPlayer p(h);
         p.open();
         p.reach(7, 1);
         p.scan();
         const int f = h.touch_down(p.c->ZoomStethoscopeThumb->position());
         h.step();
         return [&h, f] { h.touch_move(f, CheckUpPlayer::kZoomStethoFinger); };
     }},
    {"wipeLoopByAMove", "babycleaning.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = foodView(h, 2);
         v->MilkBottle->set_position({502, 456});  // as the milk popup leaves it
         // The bottle is dropped at y 457.5, while the tissue and the cookies of this scene go to
         // y 577.5 at the same x.
         move(h, {502, 456}, {383, 457.5f});
         h.advance(3.5);
         const int f = h.touch_down(worldOf(v->thumb(1)));
         h.step();
         return [&h, f] { h.touch_move(f, {383, 577.5f}); };
     }},
    {"secondBiteByAMove", "Eat2.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = foodView(h, 3);
         h.tap(worldOf(v->thumb(3)));
         h.tap(worldOf(v->cookieThumb(3)));
         h.advance(0.4);
         move(h, worldOf(v->CookieA), {383, 577.5f});
         h.advance(1.4);
         // The first cookie was a whole drag with 1.4 s to be eaten. The second is held here, and
         // the bite comes as it is moved to the mouth, without a release.
         const int f = h.touch_down(worldOf(v->CookieB));
         h.step();
         return [&h, f] { h.touch_move(f, {383, 577.5f}); };
     }},
    {"powderPouredByAMove", "sand_pouring.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = foodView(h, 2);
         const int f = scooped(h, v);
         return [&h, f] { h.touch_move(f, Vec2{294, 616.5f} + Vec2{80, 0}); };
     }},
    {"bottleShakenByAnAction", "syrup_Flow.mp3",
     [](GameHarness& h) -> Trigger {
         auto* v = foodView(h, 2);
         const int f = scooped(h, v);
         // Powder first, then water: the powder is poured at (374, 616.5) and the spoon let go,
         // then the jug is taken to (384, 616.5). The bottle is tapped after 3.1 s more.
         h.touch_move(f, Vec2{294, 616.5f} + Vec2{80, 0});
         h.step();
         h.touch_up(f);
         h.advance(1.35);
         move(h, worldOf(v->Jug), Vec2{294, 616.5f} + Vec2{90, 0});
         h.advance(3.1);
         h.tap(worldOf(v->BottleFront));
         return {};
     }},
    {"bathShowerLoopByATouch", "p1_p2_p4_shower.mp3",
     [](GameHarness& h) -> Trigger {
         bath::Bath* b = bath::open(h);
         bath::hunt(h, b);
         return [&h, b] { h.touch_down(bath::onShower(b)); };
     }},
    {"bathTowelLoopByAMove", "towel.mp3",
     [](GameHarness& h) -> Trigger {
         bath::Bath* b = bath::open(h);
         bath::hunt(h, b);
         const int f = h.touch_down(bath::onTable(b->TowelThumb));
         h.step();
         return [&h, f] { h.touch_move(f, bath::kOverBoy); };
     }},
    {"babyCryLoopByAnAction", "BabyCry.mp3",
     [](GameHarness& h) -> Trigger {
         h.to_level_map();
         director().replace(Born_View::createScene());
         h.step(2);
         h.tap({300, 500});
         return {};
     }},
    {"spaShowerLoopByATouch", "p1_p2_p4_shower.mp3",
     [](GameHarness& h) { return spaTool(h, 1, &Mom_Spa::Shower_Thumb, false, {}); }},
    {"spaSteamerLoopByATouch", "p3_steam face.mp3",
     [](GameHarness& h) { return spaTool(h, 5, &Mom_Spa::Steamer_Thumb, false, {}); }},
    {"spaSoapLoopByAMove", "soap_mask.mp3",
     [](GameHarness& h) { return spaTool(h, 1, &Mom_Spa::Soap_Thumb, true, {260.5f, 509}); }},
    {"spaMaskLoopByAMove", "applying_mask.mp3",
     [](GameHarness& h) { return spaTool(h, 2, &Mom_Spa::Mask1_Thumb, true, Vec2{260.5f, 509} - Vec2{-85, 220}); }},
    {"spaTowelLoopByAMove", "towel.mp3",
     [](GameHarness& h) { return spaTool(h, 1, &Mom_Spa::Towel_Thumb, true, {260.5f, 509}); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Row's namespace. Without
// it a failure would print the row as raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The fixture holds no harness, because the test needs two of them one after the other.
class BackInTheTickOfASound : public ::testing::TestWithParam<Row> {};

TEST_P(BackInTheTickOfASound, OnlyBacksTapStartsAndNothingOfTheLevelPlaysOnTheMap) {
    const Row& row = GetParam();
    // A first run finds the tick a timed sound comes in.
    int ticks = 0;
    {
        // The inner scope ends the probe game before the real one is built, so the two never share
        // the director and the audio.
        GameHarness probe;
        if (!row.prepare(probe)) {
            // Counting from here makes the loop wait for a new start of the sound, even if it was
            // already heard during the preparation. The limit of 1200 ticks turns a sound that
            // never comes into a failure instead of a hang.
            const int before = probe.effect_count(row.sound);
            while (probe.effect_count(row.sound) == before && ticks < 1200) {
                probe.step();
                ++ticks;
            }
            ASSERT_LT(ticks, 1200) << row.sound << " never came";
        }
    }
    GameHarness h;
    const Trigger trigger = row.prepare(h);
    // Stops one tick short: if the probe heard the sound in its 37th tick, 36 are played here and
    // the step after Back is the one it is due in. This relies on both games running alike. Rows
    // with a trigger have 0 ticks and skip this.
    if (ticks > 1) h.step(ticks - 1);
    h.audio().clear_events();
    // Back must be queued before the trigger. Both are then handled in the same step, with Back
    // first, which is the order under test.
    h.back();
    if (trigger) trigger();
    h.step();
    // The whole list is compared, so a second tap fails as surely as a sound of the level.
    EXPECT_EQ(started(h), std::vector<std::string>{"tap.mp3"});
    EXPECT_EQ(playing(h), std::vector<std::string>{"tap.mp3"}) << "Back's tap is heard";
    h.step();
    h.settle();  // the scenes that leave through a fade
    ASSERT_NE(h.screen<LevelScreen>(), nullptr);
    // One more second on the map catches sounds that a timer or action left over from the level
    // would start late.
    h.advance(1);
    EXPECT_EQ(started(h), std::vector<std::string>{"tap.mp3"});
    EXPECT_EQ(playing(h), std::vector<std::string>{"tap.mp3"});
}

// The row's name becomes the end of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, BackInTheTickOfASound, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the rows above: silencing the map on the way out must not also silence what
// the incoming level has begun to play.
TEST(Levels, ALoopALevelStartsDuringTheFadeFromTheMapPlaysOn) {
    GameHarness h;
    h.to_level_map();
    h.bring_ring_into_view(8);
    h.tap(h.ring_point(8));
    while (!h.in_transition()) h.step();
    // The incoming level is running (and ticking) from the fade's first tick.
    h.layer<Node>()->after("test_loop", 0.05, [] { audio().play_effect("water.mp3", true); });
    h.advance(0.1);
    // Makes sure the 0.05 s timer fired while the fade was still on; with the fade already over,
    // the test would prove nothing.
    ASSERT_TRUE(h.in_transition());
    h.settle();
    h.advance(1);
    ASSERT_NE(h.screen<Baby_CareHome>(), nullptr);
    EXPECT_EQ(playing(h).back(), "water.mp3");
}

TEST(Levels, TheHomeButtonsFadeLeavesNoLoopOfTheMapBehind) {
    GameHarness h;
    LevelScreen* map = h.to_level_map();
    map->after("test_loop", 0, [] { audio().play_effect("hum.mp3", true); });
    h.step(2);
    // Proves that the loop really runs before the home button is used, or its absence at the end
    // would mean nothing.
    ASSERT_EQ(playing(h).back(), "hum.mp3");
    h.audio().clear_events();
    h.tap(map->homeButton()->position());
    h.advance(0.2);
    ASSERT_TRUE(h.in_transition());
    h.settle();
    h.step();
    ASSERT_NE(h.screen<MainScreen>(), nullptr);
    ASSERT_FALSE(started(h).empty());
    EXPECT_EQ(started(h).front(), "tap.mp3");
    // The main screen may play sounds of its own, so the loop's absence is checked rather than the
    // whole list.
    for (const std::string& file : playing(h)) EXPECT_NE(file, "hum.mp3");
}

}  // namespace
