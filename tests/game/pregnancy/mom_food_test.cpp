// Level 2, the mothers' juice, music, stickers and fruit, played from the level map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Sprites.h"
#include "shell/LevelScreen.h"
#include "pregnancy/Mom_Food_View.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "shell/mHelper.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"
#include "common/Sprites.h"

using namespace stage;

namespace {

// Positions are where a finger can pick the bowl, the cap and the glasses, and each item returns
// to its own after use or a failed drag. They are plain copies of the layout, so moving an item in
// the level means changing its value here too.
constexpr Vec2 kBowlHome{715, 121}, kCapHome{394, 80.5f}, kLeftHome{290, 115}, kRightHome{378.5f, 151};
// The places where a drag lands: the ring over the jar for the bowl and the cap, and the ring at
// each mother's head for the headphones.
constexpr Vec2 kRingAtJar{527, 311.5f}, kHeadMom2{301.5f, 336.5f}, kHeadMom1{672, 321};
constexpr Vec2 kMouth1{774, 575}, kMouth2{226, 565};
constexpr Vec2 kJarHome{547, 244};

// Fills one number into a name, so num("Sticker_1_%d", 3) gives "Sticker_1_3". The pattern must
// hold exactly one int conversion, and snprintf cuts a result longer than 63 characters.
std::string num(const char* pattern, int n) {
    char b[64];
    std::snprintf(b, sizeof b, pattern, n);
    return b;
}

// Slot opacity runs from 0 to 1 here, unlike a node's opacity(), which the tests compare with
// values up to 255.
float alpha(SkeletonNode* m, const std::string& slot) { return mHelper::GetItemOpacity(m, slot.c_str()); }

// The helpers form a chain: each "to" helper plays the level from the start up to one stage by
// calling the one before it, so call open() first and then just one of them. The waits inside are
// tuned to the level's own timing, which the tests check separately; shorten one and the next pick
// comes while its item is still locked.
class MomFoodTest : public ::testing::Test {
protected:
    // gtest allows a fatal assertion only in a function returning void, so the helper hands the
    // screen over through the member v instead of returning it.
    void open() {
        h.open_level(2);
        v = h.screen<Mom_Food_View>();
        ASSERT_NE(v, nullptr);
    }

    // Finger down at `from`, one move to `to`; the finger stays down.
    int hold(Vec2 from, Vec2 to) {
        const int f = h.touch_down(from);
        h.step();
        h.touch_move(f, to);
        h.step();
        return f;
    }
    void release(int f) {
        h.touch_up(f);
        h.step();
    }
    void move(Vec2 from, Vec2 to) { release(hold(from, to)); }

    // The glass is carried so that the probe (40 left of and 60 above the finger) sits on the mouth.
    static Vec2 glassFingerFor(Vec2 mouth) { return mouth + Vec2{40, -60}; }

    void dropBowl() { move(kBowlHome, kRingAtJar); }
    // The cap unlocks only when the bowl has poured and gone home. It is still at opacity 254
    // after 0.4 s and at 255 after 0.7 s, hence the wait before the drag.
    void dropCap() {
        h.advance(0.7);
        move(kCapHome, kRingAtJar);
    }
    void mixerOn() { h.tap(v->MixerButton->position()); }
    // The button takes its second tap only after the mixer has run: it is at 254 at 2.35 s and at
    // 255 by 2.55 s after the first tap, so 2.6 s is just enough.
    void mixerOff() {
        h.advance(2.6);
        h.tap(v->MixerButton->position());
    }
    // The last wait covers both pours. The glasses unlock together about 8.3 s after the second
    // mixer tap, not one by one as they fill.
    void toGlasses() {
        dropBowl();
        dropCap();
        mixerOn();
        mixerOff();
        h.advance(8.4);
    }
    // Either glass may go to either mother, but each mother drinks once, so two calls in a row
    // need different glasses and different mothers.
    void drink(bool left, int mother) {
        move(left ? kLeftHome : kRightHome, glassFingerFor(mother == 1 ? kMouth1 : kMouth2));
    }
    // The headphones unlock 3.54 s after the second drink, and only when both mothers have drunk.
    // The two drinks need no wait between them.
    void toHeadPhones() {
        toGlasses();
        drink(true, 2);
        drink(false, 1);
        h.advance(3.6);
    }
    // Mother 2's tag turns 1 once she has had the headphones, so the first call goes to her and
    // the second to mother 1. The target must follow this order, as the level accepts the
    // headphones only at the head where the ring is.
    void headPhonesOn() { move(v->HeadPhoneThumb->position(), v->Mummy2->tag() == 1 ? kHeadMom1 : kHeadMom2); }
    void toBook() {
        toHeadPhones();
        headPhonesOn();
        h.advance(0.5);
        headPhonesOn();
        // The sticker book unlocks 2 s after the headphones land on mother 1, so the wait is
        // counted from the second call above.
        h.advance(2.1);
    }
    // k counts from 1, as in the slot names, while the array counts from 0. The wait lets the star
    // trail reach the mother, for the sticker shows only on its arrival.
    void tapSticker(int k) {
        h.tap(v->StickerButtons[k - 1]->position());
        h.advance(0.35);
    }
    void tapColor(int k) {
        h.tap(v->ColorButtons[k - 1]->position());
        h.advance(0.35);
    }
    // The level refuses touches for 0.2 s after this button while the rows of buttons change
    // places. Waiting 0.25 s makes the next tap count.
    void done() {
        h.tap(v->DoneButton->position());
        h.advance(0.25);
    }
    // Sticker and colour taps must alternate because each Done moves on one phase: mother 2's
    // sticker, her colour, mother 1's sticker, her colour. The fourth Done closes the popup and
    // unlocks the basket. The numbers 2, 3, 4 and 5 are arbitrary picks.
    void toBasket() {
        toBook();
        h.tap(v->StickerBook->position());
        h.advance(0.5);
        tapSticker(2);
        done();
        tapColor(3);
        done();
        tapSticker(4);
        done();
        tapColor(5);
        done();
    }
    // The first wait lets the fruit thumbs grow from scale 0 to 1, since nothing at scale 0 can be
    // hit. After the second, the slices lie on the plate ready for feed().
    void toFruit(int k) {
        toBasket();
        h.tap(v->Basket->position());
        h.advance(0.3);
        h.tap(v->FruitThumbs[k - 1]->position());
        h.advance(0.5);
    }
    // Drags a plate slice to a mother's mouth.
    void feed(int mother, int slice = 1) {
        // The drag starts from wherever the slice is now. An eaten slice is parked away from the
        // plate, so feeding with it again picks nothing up until another fruit is tapped.
        Sprite* s = slice == 1 ? v->PlateSlice1 : v->PlateSlice2;
        move(s->position(), mother == 1 ? kMouth1 : kMouth2);
    }

    GameHarness h;
    Mom_Food_View* v = nullptr;
};

// Checks the starting state against fixed numbers. A change to the layout or to the order in which
// items unlock shows up here first.
TEST_F(MomFoodTest, SetUpBuildsTheTableWithOnlyTheBowlReady) {
    open();
    ASSERT_NE(v->Panel, nullptr);
    EXPECT_EQ(v->Panel, h.panel());
    EXPECT_EQ(v->Panel->z(), 15);
    EXPECT_EQ(h.host_count("hideBanner"), 1);
    EXPECT_EQ(v->Background->position(), (Vec2{512, 384}));
    EXPECT_EQ(v->Mummy1->position(), (Vec2{790, 118}));
    EXPECT_EQ(v->Mummy2->position(), (Vec2{215, 100}));
    EXPECT_EQ(v->Jar->position(), kJarHome);
    EXPECT_EQ(v->Mixer->position(), (Vec2{532, 129}));
    EXPECT_EQ(v->MixerButton->position(), (Vec2{534, 119}));
    EXPECT_EQ(v->SidePanel->position(), (Vec2{1465, 424}));
    EXPECT_EQ(v->Ring->z(), 2);
    EXPECT_FLOAT_EQ(v->Ring->scale(), 0.45f);
    EXPECT_EQ(v->Ring->position_type(), PositionType::grouped);
    EXPECT_FALSE(v->Ring->visible());
    EXPECT_EQ(v->Hand->z(), 15);
    EXPECT_EQ(v->HeadPhones->position(), ParkPos);
    EXPECT_EQ(v->HeadPhones->z(), 5);
    EXPECT_FALSE(v->Plate->visible());
    EXPECT_FLOAT_EQ(v->Plate->scale(), 0.5f);

    // Only the bowl can be picked.
    EXPECT_EQ(v->Bowl->opacity(), 255);
    // Opacity doubles as the lock: 255 means the item can be picked and 254 means it must wait, a
    // difference the eye can't see. The casts settle the element type of the braced list as Node*.
    for (Node* n : {(Node*)v->Cap, (Node*)v->MixerButton, (Node*)v->LeftGlass.Back, (Node*)v->RightGlass.Back,
                    (Node*)v->HeadPhoneThumb, (Node*)v->StickerBook, (Node*)v->Basket})
        EXPECT_EQ(n->opacity(), 254);

    for (const Mom_Food_View::Glass* g : {&v->LeftGlass, &v->RightGlass}) {
        EXPECT_FLOAT_EQ(g->Juice->percent(), 0);
        EXPECT_FALSE(g->Stream->visible());
        EXPECT_FLOAT_EQ(g->Stream->scale_y(), 0.7f);
        EXPECT_TRUE(g->Shadow->visible());
    }
    EXPECT_EQ(v->LeftGlass.Back->position(), kLeftHome);
    EXPECT_EQ(v->RightGlass.Back->position(), kRightHome);

    // Rows laid out from the previous item's size.
    float y = 600;
    for (int k = 1; k <= 5; ++k) {
        Sprite* t = v->FruitThumbs[k - 1];
        // The fifth thumb gets 23 more than the usual gap. With thumbs 80 high, the column would
        // run 600, 500, 400, 300 and then 177 instead of 200.
        if (k == 5) y -= 23;
        EXPECT_EQ(t->position(), (Vec2{965, y})) << k;
        EXPECT_FLOAT_EQ(t->scale(), 0);
        y -= t->content_size().h + 20;
    }
    // Both button rows share the height 475 and lie over each other; scale decides which row is in
    // use. They differ in start and gap: 150 and 10 for stickers, 130 and 48 for colours.
    float x = 150;
    for (Sprite* b : v->StickerButtons) {
        EXPECT_EQ(b->position(), (Vec2{x, 475}));
        x += b->content_size().w + 10;
    }
    x = 130;
    for (Sprite* b : v->ColorButtons) {
        EXPECT_EQ(b->position(), (Vec2{x, 475}));
        x += b->content_size().w + 48;
    }
    EXPECT_EQ(v->StikerColors[0], (Rgb{213, 4, 1}));
    EXPECT_EQ(v->StikerColors[5], (Rgb{210, 149, 2}));

    // Both mothers idle with every costume slot hidden.
    for (SkeletonNode* m : {v->Mummy1, v->Mummy2}) {
        // The idle animation is not a loop but a queue of 200 clips, each drawn at random, so the
        // first clip may be either of the two.
        EXPECT_EQ(m->track_size(0), 200u);
        const std::string c = m->current_clip(0);
        EXPECT_TRUE(c == "Idle" || c == "Idle_EB") << c;
        EXPECT_FLOAT_EQ(alpha(m, "Front"), 0);
        EXPECT_FLOAT_EQ(alpha(m, "Back"), 0);
    }
    // Slot names carry the mother first and the design second. The plain slot shows a sticker
    // before it is coloured, and the _Copy slot takes its place once a colour is chosen.
    for (int d = 1; d <= 5; ++d) {
        EXPECT_FLOAT_EQ(alpha(v->Mummy1, num("Sticker_1_%d", d)), 0);
        EXPECT_FLOAT_EQ(alpha(v->Mummy1, num("Sticker_1_%d_Copy", d)), 0);
        EXPECT_FLOAT_EQ(alpha(v->Mummy2, num("Sticker_2_%d", d)), 0);
        EXPECT_FLOAT_EQ(alpha(v->Mummy2, num("Sticker_2_%d_Copy", d)), 0);
    }

    // The hint runs from the bowl to the jar's ring.
    const Vec2 from = kBowlHome + Vec2{0, -40}, to = kRingAtJar + Vec2{30, -40};
    // Starts far above any real distance, so the first step already replaces it. The hand loops,
    // so the test keeps the nearest approach instead of guessing the step at which it arrives.
    float closest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        h.step();
        closest = std::min(closest, distance(v->Hand->position(), to));
        const Vec2 p = v->Hand->position();
        // The cross product divided by the length of the path is the hand's distance from the
        // straight line. The path runs from (715, 81) to (557, 271.5), about 247.5 long, so a
        // cross product of 12.4 is already at the limit of 0.05.
        EXPECT_LT(std::fabs((to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x)) / distance(from, to),
                  0.05f);
    }
    EXPECT_LT(closest, 0.01f);
}

TEST_F(MomFoodTest, IdleQueueTakesOddDrawsForIdleAndEvenForIdleEB) {
    // Mother 1 queues first: all her draws odd, all of mother 2's even.
    std::vector<uint32_t> draws(200, 7);
    // One vector feeds both queues, so its order matters: the first 200 values go to mother 1 and
    // the next 200 to mother 2. If the level queued mother 2 first, the clips below would be
    // swapped.
    draws.insert(draws.end(), 200, 4);
    // Going to the map first and noting the number of draws so far keeps whatever was drawn on the
    // way there out of the count.
    h.to_level_map();
    h.random().push_for("idle", draws);
    const std::size_t from = h.random().draws().size();
    open();
    int idleDraws = 0;
    // Other parts of the level may draw random numbers as well, so only draws made for the idle
    // clips count. The total must be 2 times 200, which also proves that the prepared values were
    // used up exactly.
    for (std::size_t i = from; i < h.random().draws().size(); ++i) idleDraws += h.random().draws()[i].purpose == "idle";
    EXPECT_EQ(idleDraws, 400);
    // Samples at about 0, 1.7 and 3.4 s, so that later clips in the queue are checked and not just
    // the first.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v->Mummy1->current_clip(0), "Idle");
        EXPECT_EQ(v->Mummy2->current_clip(0), "Idle_EB");
        h.advance(1.7);
    }
}

// Follows one full run on a single clock, checking each step shortly before and shortly after it
// should happen. The pairs of checks pin the timing that the fixture's waits depend on.
TEST_F(MomFoodTest, BowlCapAndMixerMakeTheJuiceStepByStep) {
    open();
    // The bowl pours into the jar and can never be picked again.
    const int f = hold(kBowlHome, kRingAtJar);
    // The bowl lands on the move, with the finger still down. The drag is over at once, so DragNo
    // is 0 here and the later release has nothing left to do.
    EXPECT_EQ(h.effect_count("Strobary_fall.mp3"), 1);
    EXPECT_EQ(v->Bowl->opacity(), 254);
    EXPECT_EQ(v->Bowl->z(), 0);
    EXPECT_FALSE(v->Ring->visible());
    EXPECT_EQ(v->DragNo, 0);
    EXPECT_FALSE(v->Hand->visible());
    release(f);
    h.advance(0.2);
    EXPECT_FLOAT_EQ(v->Bowl->rotation(), -30);
    EXPECT_GT(v->JarStrawberry->opacity(), 0);
    h.advance(0.2);
    for (Sprite* b : v->BowlBerries) EXPECT_FALSE(b->visible());
    EXPECT_EQ(v->JarStrawberry->opacity(), 255);
    // The cap is still locked at 0.4 s although the berries are already in the jar. It opens only
    // when the bowl is back at its place, by 0.7 s.
    EXPECT_EQ(v->Cap->opacity(), 254);
    EXPECT_FALSE(v->BowlShadow->visible());
    h.advance(0.3);
    EXPECT_EQ(v->Bowl->position(), kBowlHome);
    EXPECT_FLOAT_EQ(v->Bowl->rotation(), 0);
    EXPECT_EQ(v->Cap->opacity(), 255);
    EXPECT_TRUE(v->BowlShadow->visible());
    EXPECT_TRUE(v->Hand->is_busy());
    // A second try with the bowl does nothing.
    move(kBowlHome, kRingAtJar);
    EXPECT_EQ(h.effect_count("Strobary_fall.mp3"), 1);
    EXPECT_EQ(v->Bowl->position(), kBowlHome);

    // The cap goes on the jar and arms the mixer button.
    move(kCapHome, kRingAtJar);
    EXPECT_EQ(h.effect_count("Put_Part.mp3"), 1);
    EXPECT_EQ(v->MixerButton->opacity(), 255);
    // Tag 5 marks a step as taken. The mixer button carries it while running, and a mother's mouth
    // carries it once she has drunk.
    EXPECT_EQ(v->Cap->tag(), 5);
    EXPECT_EQ(v->Cap->opacity(), 254);
    h.advance(0.1);
    EXPECT_EQ(v->Cap->position(), (Vec2{534, 299}));
    // The hint points at the mixer button from an offset: (534, 119) plus (27.5, -36). Its scale_y
    // below 1 shows the pressing motion, which must be reset to 1 when the button is tapped.
    EXPECT_EQ(v->Hand->position(), (Vec2{561.5f, 83}));
    EXPECT_TRUE(v->Hand->visible());
    EXPECT_LT(v->Hand->scale_y(), 1);

    // First tap: the mixer runs.
    const int taps = h.effect_count("tap.mp3");
    mixerOn();
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
    ASSERT_TRUE(h.audio().played("mixer.mp3"));
    EXPECT_EQ(v->MixerButton->texture(), textures().get("Baby_Mix_On.png"));
    EXPECT_EQ(v->MixerButton->tag(), 5);
    EXPECT_EQ(v->MixerButton->opacity(), 254);
    EXPECT_FALSE(v->Hand->visible());
    EXPECT_FLOAT_EQ(v->Hand->scale_y(), 1);
    EXPECT_TRUE(v->Sparkle->visible());
    h.advance(2.0);
    EXPECT_FALSE(v->Hand->visible());
    EXPECT_GT(v->JarJuice->opacity(), 200);
    h.advance(0.35);
    EXPECT_TRUE(v->Hand->visible());
    EXPECT_EQ(v->JarJuice->opacity(), 255);
    EXPECT_EQ(v->JarStrawberry->opacity(), 0);
    // The hint returns a little before the button unlocks. A tap between the two would be refused,
    // which is why mixerOff() waits for the button and not for the hand.
    EXPECT_EQ(v->MixerButton->opacity(), 254);
    h.advance(0.2);
    EXPECT_EQ(v->MixerButton->opacity(), 255);
    EXPECT_FALSE(v->Sparkle->visible());
    EXPECT_EQ(v->Sparkle->opacity(), 0);

    // Second tap: the mixer stops and the jar pours into both glasses.
    h.audio().clear_events();
    h.tap(v->MixerButton->position());
    const double t0 = h.time() - 2 * h.dt();  // the tap landed two ticks ago
    // A fatal check, since the lines below index the first two events and would read past the end
    // of a shorter list.
    ASSERT_GE(h.audio().events().size(), 2u);
    // Stopping the mixer's loop silences every effect, so it has to come before the tap sound. In
    // the other order the click would be cut off as well.
    EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
    EXPECT_EQ(h.audio().events()[1].file, "tap.mp3");
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_EQ(v->MixerButton->texture(), textures().get("Baby_Mix_Off.png"));
    EXPECT_EQ(v->MixerButton->tag(), 0);
    // Moves to a time counted from the tap, not from the previous check. Each call subtracts the
    // time already passed, so rounding to whole ticks does not add up over the eight seconds. The
    // times must rise from call to call.
    auto at = [&](double t) { h.advance(t0 + t - h.time()); };
    at(0.25);
    EXPECT_EQ(v->Cap->position(), kCapHome);
    at(0.45);
    EXPECT_EQ(v->Jar->position(), (Vec2{354, 293}));
    at(0.65);
    EXPECT_FLOAT_EQ(v->Jar->rotation(), -80);
    EXPECT_TRUE(v->LeftGlass.Stream->visible());
    EXPECT_FALSE(v->RightGlass.Stream->visible());
    at(4.35);
    EXPECT_FLOAT_EQ(v->LeftGlass.Juice->percent(), 100);
    EXPECT_FALSE(v->LeftGlass.Stream->visible());
    at(4.45);
    // The second pour repeats the first exactly 4 s later: the jar arrives at 0.45 and 4.45, the
    // stream runs at 0.65 and 4.65, and the glass is full at 4.35 and 8.35.
    EXPECT_EQ(v->Jar->position(), (Vec2{441.5f, 330}));
    at(4.65);
    EXPECT_TRUE(v->RightGlass.Stream->visible());
    EXPECT_FLOAT_EQ(v->Jar->rotation(), -80);
    at(8.25);
    // The left glass has been full for almost 4 s and is still locked. Unlocking it early would
    // let a child take it while the jar is still pouring.
    EXPECT_EQ(v->LeftGlass.Back->opacity(), 254);
    EXPECT_FALSE(v->Hand->visible());
    at(8.35);
    EXPECT_FLOAT_EQ(v->RightGlass.Juice->percent(), 100);
    EXPECT_EQ(v->LeftGlass.Back->opacity(), 255);
    EXPECT_EQ(v->RightGlass.Back->opacity(), 255);
    EXPECT_TRUE(v->Hand->visible());
    EXPECT_EQ(v->Hand->position(), kLeftHome + Vec2(20, -30));
    at(8.45);
    EXPECT_EQ(v->Jar->position(), kJarHome);
    EXPECT_FLOAT_EQ(v->Jar->rotation(), 0);
    // The jar keeps a faint trace of juice instead of being emptied to 0.
    EXPECT_EQ(v->JarJuice->opacity(), 30);
    EXPECT_EQ(h.effect_count("juice_pauring.mp3"), 4);

    // A third tap does nothing.
    h.audio().clear_events();
    h.tap(v->MixerButton->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    EXPECT_FALSE(h.audio().played("mixer.mp3"));
    EXPECT_EQ(v->MixerButton->opacity(), 254);
}

// Describes the first drink only. The second turn takes the other glass and the other mother, so
// four rows cover each pairing in both orders.
struct DrinkOrder {
    const char* name;
    bool firstLeft;
    int firstMother;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class DrinkTest : public MomFoodTest, public ::testing::WithParamInterface<DrinkOrder> {};

TEST_P(DrinkTest, EachMotherDrinksOnceFromEitherGlassAndTheHeadphonesFollow) {
    const DrinkOrder& c = GetParam();
    open();
    toGlasses();
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        const bool left = turn == 0 ? c.firstLeft : !c.firstLeft;
        // Swaps 1 and 2: 3 - 1 is 2 and 3 - 2 is 1.
        const int mother = turn == 0 ? c.firstMother : 3 - c.firstMother;
        const Mom_Food_View::Glass& g = left ? v->LeftGlass : v->RightGlass;
        SkeletonNode* m = mother == 1 ? v->Mummy1 : v->Mummy2;
        // Sounds add up over both turns, so the count is taken before each drink and compared as a
        // difference: 0 to 3 in the first turn, 3 to 6 in the second.
        const int drinks = h.effect_count("drink_juird.mp3");

        const int f = hold(left ? kLeftHome : kRightHome, glassFingerFor(mother == 1 ? kMouth1 : kMouth2));
        EXPECT_EQ(v->DragNo, 0);
        EXPECT_EQ((mother == 1 ? v->Mouth1 : v->Mouth2)->tag(), 5);
        EXPECT_EQ(g.Back->opacity(), 254);
        // At mother 1 both glasses stop at the same spot. At mother 2 the right glass stands 3
        // higher than the left one.
        const Vec2 spot = mother == 1 ? Vec2{813, 510} : (left ? Vec2{273.5f, 507.5f} : Vec2{273.5f, 510.5f});
        EXPECT_EQ(g.Back->position(), spot);
        EXPECT_EQ(g.Back->z(), 8);
        EXPECT_FALSE(g.Shadow->visible());
        EXPECT_EQ(m->current_clip(0), "Drink");
        EXPECT_EQ(m->track_size(0), 2u);
        release(f);
        h.advance(1.5);
        EXPECT_GT(g.Juice->percent(), 0);
        EXPECT_EQ(g.Back->position(), spot);
        h.advance(1.9);
        EXPECT_FLOAT_EQ(g.Juice->percent(), 0);
        // 3.4 s into the drink the headphones are still locked, in the second turn too; they open
        // between here and the check after the loop.
        EXPECT_EQ(v->HeadPhoneThumb->opacity(), 254);
        h.advance(0.2);
        EXPECT_EQ(g.Back->position(), left ? kLeftHome : kRightHome);
        EXPECT_EQ(h.effect_count("drink_juird.mp3"), drinks + 3);
        // The idle queue is not restarted after drinking.
        EXPECT_EQ(m->current_clip(0), "Drink");
        EXPECT_LE(m->track_size(0), 1u);
        // Only the first turn waits longer, to about 6.6 s after the drink. That is well past the
        // 3.54 s delay, so it shows that one mother alone never starts it.
        if (turn == 0) {
            h.advance(3);
            EXPECT_EQ(v->HeadPhoneThumb->opacity(), 254) << "one drink leaves the headphones waiting";
        }
    }
    // 3.54 s after the second drink: the thumb is ready and the hint shows the way to mother 2.
    EXPECT_EQ(v->HeadPhoneThumb->opacity(), 255);
    EXPECT_TRUE(v->Hand->visible());
}

INSTANTIATE_TEST_SUITE_P(Mom, DrinkTest,
                         ::testing::Values(DrinkOrder{"leftToMother2First", true, 2},
                                           DrinkOrder{"rightToMother2First", false, 2},
                                           DrinkOrder{"leftToMother1First", true, 1},
                                           DrinkOrder{"rightToMother1First", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MomFoodTest, AGlassOverAMotherWhoHasDrunkDoesNothingAndGoesHomeReady) {
    open();
    toGlasses();
    drink(true, 2);
    const int f = hold(kRightHome, glassFingerFor(kMouth2));
    // While a finger carries something, DragNo tells what: 4 is the right glass, 5 the headphones
    // and 6 a fruit slice. Still being 4 over the mouth means the glass was not accepted.
    EXPECT_EQ(v->DragNo, 4);
    EXPECT_EQ(v->RightGlass.Back->opacity(), 255);
    EXPECT_EQ(v->RightGlass.Back->position(), glassFingerFor(kMouth2));
    release(f);
    EXPECT_EQ(v->RightGlass.Back->position(), kRightHome);
    EXPECT_EQ(v->RightGlass.Back->z(), 2);
    EXPECT_TRUE(v->RightGlass.Shadow->visible());
    EXPECT_EQ(h.effect_count("drink_juird.mp3"), 1);
    // The refused glass must stay usable, or mother 1 could never drink and the level would be
    // stuck.
    drink(false, 1);
    EXPECT_EQ(v->Mouth1->tag(), 5);
    EXPECT_EQ(v->RightGlass.Back->position(), (Vec2{813, 510}));
}

enum class Item { bowl, cap, leftGlass, rightGlass, headPhones };

class FailedDragTest : public MomFoodTest, public ::testing::WithParamInterface<Item> {};

// Each case first plays up to the point where its item unlocks. It then drops the item at (900,
// 700), far from each target, and checks that nothing of the drag remains.
TEST_P(FailedDragTest, AnItemReleasedShortOfItsTargetIsBackAtOnceAndTheHintStaysOff) {
    open();
    Sprite* item = v->Bowl;
    Vec2 home = kBowlHome;
    switch (GetParam()) {
        case Item::bowl:
            break;
        case Item::cap:
            dropBowl();
            h.advance(0.7);
            item = v->Cap;
            home = kCapHome;
            break;
        case Item::leftGlass:
        case Item::rightGlass:
            toGlasses();
            item = GetParam() == Item::leftGlass ? v->LeftGlass.Back : v->RightGlass.Back;
            home = GetParam() == Item::leftGlass ? kLeftHome : kRightHome;
            break;
        case Item::headPhones:
            toHeadPhones();
            item = v->HeadPhoneThumb;
            home = item->position();
            break;
    }
    // The hint has to be running before the drag. Otherwise the checks that it is gone and stays
    // gone would pass without testing anything.
    ASSERT_TRUE(v->Hand->is_busy());
    const int f = hold(home, {900, 700});
    EXPECT_FALSE(v->Hand->visible());
    // The headphones are drawn by two sprites: picking them hides the small thumb, and a separate
    // larger-scene sprite follows the finger. The other items move themselves.
    if (GetParam() == Item::headPhones) {
        EXPECT_FALSE(item->visible());
        EXPECT_EQ(v->HeadPhones->position(), (Vec2{900, 700}));
        EXPECT_EQ(v->HeadPhones->z(), 10);
    } else {
        EXPECT_EQ(item->position(), (Vec2{900, 700}));
    }
    release(f);
    EXPECT_EQ(v->DragNo, 0);
    EXPECT_EQ(item->position(), home);
    EXPECT_TRUE(item->visible());
    EXPECT_EQ(item->opacity(), 255);
    EXPECT_FALSE(v->Ring->visible());
    EXPECT_EQ(v->HeadPhones->position(), ParkPos);
    EXPECT_TRUE(v->BowlShadow->visible());
    // By the headphone stage both glasses have been drunk from, and drinking hides their shadows,
    // so the check applies only to the earlier stages.
    if (GetParam() != Item::headPhones) {
        EXPECT_TRUE(v->LeftGlass.Shadow->visible() && v->RightGlass.Shadow->visible());
    }
    h.advance(3);
    EXPECT_FALSE(v->Hand->visible());
    EXPECT_FALSE(v->Hand->is_busy());
}

INSTANTIATE_TEST_SUITE_P(Mom, FailedDragTest,
                         ::testing::Values(Item::bowl, Item::cap, Item::leftGlass, Item::rightGlass, Item::headPhones));

TEST_F(MomFoodTest, ADragCutOffByTheSystemPutsTheItemBack) {
    open();
    // The finger number is dropped on purpose, for this drag is never released by the test;
    // leaving the app has to end it.
    hold(kBowlHome, {900, 700});
    h.background();
    h.foreground();
    h.step();
    EXPECT_EQ(v->DragNo, 0);
    EXPECT_EQ(v->Bowl->position(), kBowlHome);
    EXPECT_FALSE(v->Ring->visible());
    // A full drag afterwards proves that the bowl is still unlocked and that no trace of the lost
    // finger blocks a new one.
    dropBowl();
    EXPECT_EQ(h.effect_count("Strobary_fall.mp3"), 1);
}

TEST_F(MomFoodTest, HeadphonesGoToMother2ThenMother1AndComeOffAfterTheMusic) {
    open();
    toHeadPhones();
    // Mother 2 first: the ring waits at her head.
    int f = hold(v->HeadPhoneThumb->position(), {600, 600});
    EXPECT_TRUE(v->Ring->visible());
    EXPECT_EQ(v->Ring->position(), kHeadMom2);
    // Over the ring but 30 away from it: no landing.
    h.touch_move(f, kHeadMom2 + Vec2{30, 0});
    h.step();
    EXPECT_EQ(v->DragNo, 5);
    // One unit closer and the headphones land, so the reach is strictly less than 30, measured
    // from the finger to the ring.
    h.touch_move(f, kHeadMom2 + Vec2{29, 0});
    h.step();
    EXPECT_EQ(v->DragNo, 0);
    EXPECT_EQ(v->Mummy2->tag(), 1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Front"), 1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Back"), 1);
    EXPECT_EQ(v->Mummy2->current_clip(0), "Music");
    EXPECT_TRUE(h.audio().played("Mom2_Music.mp3"));
    EXPECT_EQ(v->HeadPhones->position(), ParkPos);
    // After mother 2 the thumb comes back fully usable, because the same headphones are needed for
    // mother 1. Only the second landing retires it.
    EXPECT_TRUE(v->HeadPhoneThumb->visible());
    EXPECT_EQ(v->HeadPhoneThumb->opacity(), 255);
    EXPECT_FALSE(v->Ring->visible());
    release(f);
    h.advance(0.15);
    EXPECT_TRUE(v->Hand->visible());

    // Dropped on mother 2's head again: the ring is at mother 1's now, so nothing lands.
    f = hold(v->HeadPhoneThumb->position(), kHeadMom2);
    EXPECT_EQ(v->Ring->position(), kHeadMom1);
    EXPECT_EQ(v->DragNo, 5);
    release(f);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Front"), 0);

    h.advance(3.2);
    // The music is over about 3.4 s after the landing. The headphones come off and a fresh queue
    // of 200 idle clips replaces the music clip.
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Front"), 0);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Back"), 0);
    EXPECT_EQ(v->Mummy2->track_size(0), 200u);

    // Mother 1: the thumb is used for good, and the sticker book opens 2 s later.
    move(v->HeadPhoneThumb->position(), kHeadMom1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Front"), 1);
    EXPECT_EQ(v->Mummy1->current_clip(0), "Music");
    // Here the lock is visible to the player: the used thumb is dimmed to 180 and tinted, not set
    // to 254 like an item that is still waiting its turn.
    EXPECT_EQ(v->HeadPhoneThumb->opacity(), 180);
    EXPECT_NE(v->HeadPhoneThumb->color(), kWhite);
    EXPECT_TRUE(h.audio().played("Mom1_Music.mp3"));
    h.advance(1.9);
    EXPECT_EQ(v->StickerBook->opacity(), 254);
    h.advance(0.15);
    EXPECT_EQ(v->StickerBook->opacity(), 255);
    EXPECT_EQ(v->Hand->position(), v->StickerBook->position() + Vec2(0, -20));
    EXPECT_TRUE(v->Hand->visible());
    h.advance(1.3);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Front"), 0);
    EXPECT_EQ(v->Mummy1->track_size(0), 200u);
    // The used thumb can no longer be picked.
    move(v->HeadPhoneThumb->position(), kHeadMom1);
    EXPECT_EQ(v->HeadPhones->position(), ParkPos);
    // One placement has played the file twice by now. A higher count would mean that the used
    // thumb had been picked up and had landed again.
    EXPECT_EQ(h.effect_count("Mom1_Music.mp3"), 2);
}

TEST(MomFoodMusicDone, OnlyMothersOneAndTwoAreUnderstood) {
    GameHarness h;
    h.open_level(2);
    auto* v = h.screen<Mom_Food_View>();
    ASSERT_NE(v, nullptr);
    // Puts both mothers into a state that the call must change, headphones shown and no clips
    // queued, so that doing nothing and doing the work look different.
    for (SkeletonNode* m : {v->Mummy1, v->Mummy2}) {
        mHelper::showSlot(m, "Front");
        m->clear_tracks();
    }
    for (int bad : {0, 3, -1}) v->MusicDone(bad);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Front"), 1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Front"), 1);
    // A valid number affects that mother alone: her headphones vanish and her idle queue is
    // refilled, while mother 2's track stays empty.
    v->MusicDone(1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Front"), 0);
    EXPECT_EQ(v->Mummy1->track_size(0), 200u);
    EXPECT_EQ(v->Mummy2->track_size(0), 0u);
}

TEST_F(MomFoodTest, StickerPopupGivesEachMotherAStickerAndAColour) {
    open();
    toBook();
    h.tap(v->StickerBook->position());
    EXPECT_EQ(v->StickerBook->opacity(), 254);
    EXPECT_FALSE(v->Hand->visible());
    h.advance(0.2);
    EXPECT_FLOAT_EQ(v->Popup->scale(), 1);
    for (Sprite* b : v->StickerButtons) EXPECT_FLOAT_EQ(b->scale(), 1);
    // Done stays at scale 0 until something is chosen, so a phase can't be skipped without a pick.
    EXPECT_FLOAT_EQ(v->DoneButton->scale(), 0);
    EXPECT_EQ(v->StickerPictures[0]->texture(), textures().get("Mom2_Stikr_1.png"));

    // Phase 0: a sticker for mother 2, picked twice.
    h.tap(v->StickerButtons[0]->position());
    // The trail is a child of the screen without a member of its own, so it is found by its type
    // and by z 10; the bursts at the mothers use z 5.
    ParticleSystem* trail = nullptr;
    for (Node* n : v->children())
        if (auto* p = dynamic_cast<ParticleSystem*>(n); p && p->z() == 10) trail = p;
    ASSERT_NE(trail, nullptr);
    const Vec2 button = v->StickerButtons[0]->position(), target{305, 312.5f};
    // The tap itself takes a few steps, so the trail has already left the button but must have
    // covered less than a fifth of the way.
    EXPECT_LT(distance(trail->position(), target), distance(button, target));
    EXPECT_GT(distance(trail->position(), target), distance(button, target) * 0.8f);
    EXPECT_FLOAT_EQ(v->DoneButton->scale(), 1);
    // The choice is stored at the tap, while the sound and the sticker wait for the trail to
    // arrive. Code that reads the number may therefore run ahead of what is on screen.
    EXPECT_EQ(v->StikerNo2, 1);
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Sticker_2_1"), 0);
    h.advance(0.35);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Sticker_2_1"), 1);
    tapSticker(3);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Sticker_2_1"), 0);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Sticker_2_3"), 1);
    EXPECT_FLOAT_EQ(v->DoneButton->scale(), 1);

    // Done: the colours replace the stickers; any touch within 0.2 s is refused.
    h.tap(v->DoneButton->position());
    // The phase changes at once, before the rows have finished moving. The action running on the
    // background is the lock that keeps touches out meanwhile.
    EXPECT_EQ(v->StikerPhase, 1);
    EXPECT_TRUE(v->Background->is_busy());
    h.tap(v->ColorButtons[1]->position());
    EXPECT_EQ(v->ColorNo, 0);
    h.advance(0.2);
    EXPECT_FLOAT_EQ(v->DoneButton->scale(), 0);
    for (Sprite* b : v->StickerButtons) EXPECT_FLOAT_EQ(b->scale(), 0);
    for (Sprite* b : v->ColorButtons) EXPECT_FLOAT_EQ(b->scale(), 1);
    // A sticker button at scale 0 cannot be hit (this point lies on no colour button).
    h.tap(v->StickerButtons[4]->position() + Vec2(30, 0));
    h.advance(0.35);
    EXPECT_EQ(v->StikerNo2, 3);

    // Phase 1: colours on mother 2's sticker copy; the second wins.
    tapColor(2);
    tapColor(6);
    EXPECT_EQ(v->ColorNo, 6);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Sticker_2_3"), 0);
    EXPECT_FLOAT_EQ(alpha(v->Mummy2, "Sticker_2_3_Copy"), 1);
    const auto copy = v->Mummy2->slot_color("Sticker_2_3_Copy");
    ASSERT_TRUE(copy.has_value());
    // Colour 6 is entry 5 of the table, (210, 149, 2). Slots store colour from 0 to 1, so red
    // becomes 210 / 255, about 0.82.
    EXPECT_FLOAT_EQ(copy->r, 210 / 255.0f);
    EXPECT_FLOAT_EQ(copy->g, 149 / 255.0f);
    EXPECT_FLOAT_EQ(copy->b, 2 / 255.0f);

    // Phase 2: mother 1's stickers.
    done();
    EXPECT_EQ(v->StikerPhase, 2);
    EXPECT_EQ(v->StickerPictures[4]->texture(), textures().get("Mom1_Stikr_5.png"));
    for (Sprite* b : v->StickerButtons) EXPECT_FLOAT_EQ(b->scale(), 1);
    for (Sprite* b : v->ColorButtons) EXPECT_FLOAT_EQ(b->scale(), 0);
    tapSticker(5);
    EXPECT_EQ(v->StikerNo1, 5);
    // Each mother's sticker has its own number, so choosing for mother 1 must leave mother 2's 3
    // alone. The colour number is shared and is overwritten in the later phase.
    EXPECT_EQ(v->StikerNo2, 3);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Sticker_1_5"), 1);

    // Phase 3: her colour; its burst stands 20 right of her sticker's.
    done();
    tapColor(1);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Sticker_1_5"), 0);
    EXPECT_FLOAT_EQ(alpha(v->Mummy1, "Sticker_1_5_Copy"), 1);
    EXPECT_FLOAT_EQ(v->Mummy1->slot_color("Sticker_1_5_Copy")->r, 213 / 255.0f);
    std::vector<Vec2> bursts;
    for (Node* n : v->children())
        if (auto* p = dynamic_cast<ParticleSystem*>(n); p && p != v->Ring && p->z() == 5)
            bursts.push_back(p->position());
    // One burst for each pick so far: two stickers and two colours for mother 2, then one of each
    // for mother 1. So index 4 is mother 1's sticker at x 694 and index 5 her colour at 714. The
    // indexes rely on children() keeping the order of the picks.
    ASSERT_EQ(bursts.size(), 6u);
    EXPECT_EQ(bursts[0], (Vec2{305, 312.5f}));
    EXPECT_EQ(bursts[4], (Vec2{694, 306.5f}));
    EXPECT_EQ(bursts[5], (Vec2{714, 306.5f}));
    EXPECT_EQ(h.effect_count("done.mp3"), 6);
    // Mother 2's choice is untouched.
    EXPECT_FLOAT_EQ(v->Mummy2->slot_color("Sticker_2_3_Copy")->r, 210 / 255.0f);

    // Phase 4: the popup closes and the basket is ready.
    EXPECT_EQ(v->Basket->opacity(), 254);
    done();
    EXPECT_EQ(v->StikerPhase, 4);
    EXPECT_EQ(v->Basket->opacity(), 255);
    EXPECT_FLOAT_EQ(v->Popup->scale(), 0);
    for (Sprite* b : v->ColorButtons) EXPECT_FLOAT_EQ(b->scale(), 0);
    EXPECT_EQ(v->Hand->position(), v->Basket->position() + Vec2(0, -20));
    EXPECT_TRUE(v->Hand->visible());
    // Buttons at scale 0 take no tap, not even at their exact positions.
    const int taps = h.effect_count("tap.mp3");
    for (Sprite* b : v->StickerButtons) h.tap(b->position());
    for (Sprite* b : v->ColorButtons) h.tap(b->position());
    h.advance(0.35);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    EXPECT_EQ(v->StikerNo1, 5);
    EXPECT_EQ(v->ColorNo, 1);
    EXPECT_FLOAT_EQ(v->DoneButton->scale(), 0);
    // No spent star trail is left behind.
    h.advance(0.5);
    for (Node* n : v->children())
        if (auto* p = dynamic_cast<ParticleSystem*>(n)) {
            // The bursts at z 5 may stay, but the trails at z 10 must remove themselves after
            // landing, or each pick would leave one more node on the screen.
            EXPECT_TRUE(p == v->Ring || p->z() == 5);
        }
}

// k is the fruit's number from 1, and d is how far its slices lie above the centre of the plate,
// which differs between the fruit pictures.
struct Fruit {
    int k;
    float d;
};

class FruitTest : public MomFoodTest, public ::testing::WithParamInterface<Fruit> {};

TEST_P(FruitTest, AFruitPutsTwoSlicesOnThePlateAndOneInHand) {
    const Fruit& c = GetParam();
    open();
    toBasket();
    h.tap(v->Basket->position());
    EXPECT_FLOAT_EQ(v->Basket->scale(), 0);
    EXPECT_EQ(v->SidePanel->position(), (Vec2{965, 424}));
    EXPECT_FALSE(v->Hand->visible());
    h.advance(0.2);
    EXPECT_TRUE(v->Hand->visible());
    EXPECT_EQ(v->Hand->position(), v->FruitThumbs[0]->position() + Vec2(25, -25));
    for (Sprite* t : v->FruitThumbs) EXPECT_FLOAT_EQ(t->scale(), 1);

    h.tap(v->FruitThumbs[c.k - 1]->position());
    EXPECT_TRUE(v->Plate->visible());
    ASSERT_NE(v->PlateSlice1, nullptr);
    const Vec2 plate = v->Plate->position();
    EXPECT_EQ(v->PlateSlice1->position(), (Vec2{plate.x - 25, plate.y + c.d}));
    EXPECT_EQ(v->PlateSlice2->position(), (Vec2{plate.x + 25, plate.y + c.d}));
    // The slice for the hand is created together with the two on the plate but waits off screen
    // until one of them is picked. Its tag remembers the fruit.
    EXPECT_EQ(v->HandSlice->position(), (Vec2{-400, -400}));
    EXPECT_EQ(v->HandSlice->tag(), c.k);
    const Texture* pic = textures().get(num("Baby_fruit_slice%d.png", c.k));
    EXPECT_EQ(v->PlateSlice1->texture(), pic);
    EXPECT_EQ(v->HandSlice->texture(), pic);
    h.advance(0.15);
    EXPECT_TRUE(v->Hand->is_busy());

    // Another fruit replaces all three slices; the plate hint does not restart.
    Sprite* old = v->PlateSlice1;
    // Holds a reference so that the sprite outlives its removal from the screen and parent() can
    // still be read. The release() below gives that reference back; leaving it out would leak the
    // sprite.
    old->retain();
    // Picks the next fruit and wraps round: 1 gives 2, and 5 gives 5 % 5 + 1 = 1. It is never the
    // same fruit.
    const int other = c.k % 5 + 1;
    // Long enough for the first plate hint to finish, so a busy hand after the next tap could only
    // be a new hint.
    h.advance(2);
    h.tap(v->FruitThumbs[other - 1]->position());
    EXPECT_EQ(old->parent(), nullptr);
    old->release();
    EXPECT_EQ(v->HandSlice->tag(), other);
    h.advance(0.2);
    EXPECT_FALSE(v->Hand->visible());
    EXPECT_FALSE(v->Hand->is_busy());
}

INSTANTIATE_TEST_SUITE_P(Mom, FruitTest,
                         ::testing::Values(Fruit{1, 10}, Fruit{2, 10}, Fruit{3, 10}, Fruit{4, 0}, Fruit{5, 20}));

TEST_F(MomFoodTest, TheLevelEndsAtTheFirstBiteOfTheSecondMotherToEat) {
    open();
    toFruit(2);
    // A slice picked and dropped beside the mothers goes back onto the plate.
    const Vec2 onPlate = v->PlateSlice1->position();
    int f = hold(onPlate, {600, 650});
    EXPECT_FALSE(v->PlateSlice1->visible());
    // A picked slice stays on the plate as a hidden sprite with tag 5 while the hand slice follows
    // the finger. A failed drag only has to show it again and set the tag back to 0.
    EXPECT_EQ(v->PlateSlice1->tag(), 5);
    EXPECT_EQ(v->HandSlice->position(), (Vec2{600, 650}));
    EXPECT_EQ(v->HandSlice->z(), 5);
    EXPECT_EQ(v->DragNo, 6);
    release(f);
    EXPECT_TRUE(v->PlateSlice1->visible());
    EXPECT_EQ(v->PlateSlice1->tag(), 0);
    EXPECT_EQ(v->PlateSlice1->position(), onPlate);
    EXPECT_EQ(v->HandSlice->position(), ParkPos);

    // Mother 1 eats twice: no end.
    feed(1, 1);
    EXPECT_EQ(h.effect_count("Eat.mp3"), 1);
    EXPECT_EQ(v->Mouth1->opacity(), 254);
    EXPECT_EQ(v->Mummy1->current_clip(0), "Eat");
    EXPECT_EQ(v->PlateSlice1->position(), ParkPos);
    EXPECT_EQ(v->HandSlice->position(), (Vec2{-400, -400}));
    EXPECT_EQ(v->DragNo, 0);
    // The left glass is no longer needed as a glass; an action running on it serves as the timer
    // for mother 1's eating, and the right glass does the same for mother 2.
    EXPECT_TRUE(v->LeftGlass.Back->is_busy());
    h.advance(0.5);
    // A bite within 1.33 s: the sound, but no new clip and no new idle timer.
    const double eatTime = v->Mummy1->track_time(0);
    feed(1, 2);
    EXPECT_EQ(h.effect_count("Eat.mp3"), 2);
    // A restarted clip would begin again near 0, so a track time that has grown shows that the
    // first clip went on playing.
    EXPECT_GT(v->Mummy1->track_time(0), eatTime);
    EXPECT_EQ(v->Panel->Panel_Open, 0);
    // 0.5 and 0.9 s make 1.4 s since the first bite, just past its 1.33 s. The idle queue is back,
    // so the second bite did not prolong the wait.
    h.advance(0.9);
    EXPECT_EQ(v->Mummy1->track_size(0), 200u);

    // A second fruit; mother 2's first bite ends the level, once.
    h.tap(v->FruitThumbs[4]->position());
    feed(2, 1);
    EXPECT_EQ(v->Panel->Panel_Open, 1);
    EXPECT_EQ(v->Mummy2->current_clip(0), "Eat");
    EXPECT_TRUE(v->RightGlass.Back->is_busy());
    h.advance(1.5);
    feed(2, 2);
    feed(1, 1);
    h.advance(1.5);
    EXPECT_EQ(v->Panel->button(Setting_panel::kLevel)->running_actions(), 1);
    // Five feeds but four sounds: the last one starts from slice 1, which mother 2 has already
    // eaten, so nothing is picked up.
    EXPECT_EQ(h.effect_count("Eat.mp3"), 4);
    EXPECT_NE(h.screen<Mom_Food_View>(), nullptr);
}

// Each mother's eat lock: a second bite within 1.33 s sounds but starts no new clip; a later one starts it
// again. The other mother's first bite then ends the level, once.
struct Bites {
    const char* name;
    int first;    // the mother who eats first
    bool within;  // her second bite comes within 1.33 s of the first
};

class BiteTest : public MomFoodTest, public ::testing::WithParamInterface<Bites> {};

TEST_P(BiteTest, ASecondBiteWithinTheLockOnlySounds) {
    const Bites& c = GetParam();
    open();
    toFruit(2);
    SkeletonNode* mom = c.first == 1 ? v->Mummy1 : v->Mummy2;
    // The test follows each mother's lock through the glass sprite it runs on, the left one for
    // mother 1 and the right one for mother 2.
    Sprite* lock = c.first == 1 ? v->LeftGlass.Back : v->RightGlass.Back;
    Sprite* otherLock = c.first == 1 ? v->RightGlass.Back : v->LeftGlass.Back;

    feed(c.first, 1);
    EXPECT_EQ(h.effect_count("Eat.mp3"), 1);
    EXPECT_EQ(mom->current_clip(0), "Eat");
    EXPECT_TRUE(lock->is_busy());
    EXPECT_FALSE(otherLock->is_busy());
    // Both waits stay clear of the 1.33 s limit, one well before it and one after it, so a tick
    // more or less can't change the case.
    h.advance(c.within ? 0.5 : 1.5);
    EXPECT_EQ(lock->is_busy(), c.within);
    const double before = mom->track_time(0);

    feed(c.first, 2);
    EXPECT_EQ(h.effect_count("Eat.mp3"), 2);
    EXPECT_EQ(mom->current_clip(0), "Eat");
    if (c.within) {
        EXPECT_GT(mom->track_time(0), before) << "the first bite's clip runs on";
        // 0.5 and 0.8 s alone make 1.3; the steps used up by the drags carry the clock past 1.33.
        h.advance(0.8);
        EXPECT_NE(mom->current_clip(0), "Eat") << "its idle comes back 1.33 s after the first bite";
    } else {
        EXPECT_LT(mom->track_time(0), 0.1) << "a new clip";
        EXPECT_TRUE(lock->is_busy());
    }
    EXPECT_EQ(v->Panel->Panel_Open, 0);

    // Both slices are eaten by now, so a new fruit has to fill the plate before the other mother
    // can be fed.
    h.tap(v->FruitThumbs[4]->position());
    feed(3 - c.first, 1);
    EXPECT_EQ(v->Panel->Panel_Open, 1);
    EXPECT_TRUE(otherLock->is_busy());
    h.advance(1.5);
    feed(3 - c.first, 2);
    h.advance(1.5);
    EXPECT_EQ(v->Panel->button(Setting_panel::kLevel)->running_actions(), 1);
    EXPECT_EQ(h.effect_count("Eat.mp3"), 4);
}

INSTANTIATE_TEST_SUITE_P(Mom, BiteTest,
                         ::testing::Values(Bites{"mother1Within", 1, true}, Bites{"mother1After", 1, false},
                                           Bites{"mother2Within", 2, true}, Bites{"mother2After", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each moment leaves something different unfinished: a held item, a looping sound, a chain of
// timed pours, music, or the end of the level already under way.
enum class Moment { afterSetUp, holdingTheBowl, mixerRunning, pouring, duringMusic, afterCompletion };

class BackTest : public MomFoodTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(BackTest, BackReturnsToTheMapAtOnceWithEveryEffectStopped) {
    open();
    switch (GetParam()) {
        case Moment::afterSetUp:
            break;
        case Moment::holdingTheBowl:
            hold(kBowlHome, {900, 700});
            break;
        case Moment::mixerRunning:
            dropBowl();
            dropCap();
            mixerOn();
            break;
        case Moment::pouring:
            dropBowl();
            dropCap();
            mixerOn();
            mixerOff();
            h.advance(1);
            break;
        case Moment::duringMusic:
            toHeadPhones();
            headPhonesOn();
            break;
        case Moment::afterCompletion:
            toFruit(1);
            feed(1, 1);
            // Uses the second slice, as the first has just been eaten. With both mothers fed, the
            // level has already completed when Back comes.
            feed(2, 2);
            ASSERT_EQ(v->Panel->Panel_Open, 1);
            break;
    }
    ExpectBackLeavesForTheMap(h, 10);
}

INSTANTIATE_TEST_SUITE_P(Mom, BackTest,
                         ::testing::Values(Moment::afterSetUp, Moment::holdingTheBowl, Moment::mixerRunning,
                                           Moment::pouring, Moment::duringMusic, Moment::afterCompletion));

// Back and the release that switches the mixer on, handled in one tick in either order: the map never keeps
// the mixer's loop.
class BackWithMixerTapTest : public MomFoodTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackWithMixerTapTest, TheMixerLoopNeverOutlivesTheLevel) {
    const bool backFirst = GetParam();
    open();
    dropBowl();
    dropCap();
    // Finger down gets a step of its own; release and Back then follow without a step between
    // them, so the level handles both in the same tick.
    const int f = h.touch_down(v->MixerButton->position());
    h.step();
    if (backFirst) h.back();
    h.touch_up(f);
    if (!backFirst) h.back();
    h.step(2);
    // The map has to be showing first, or the sound checks would say nothing about what happens
    // after leaving the level.
    ASSERT_NE(h.screen<LevelScreen>(), nullptr);
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "mixer.mp3");
    // Looks again later, in case something left over from the level starts the loop with a delay.
    h.advance(3);
    for (const auto& e : h.audio().playing()) EXPECT_NE(e.file, "mixer.mp3");
}

INSTANTIATE_TEST_SUITE_P(Mom, BackWithMixerTapTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "backFirst" : "releaseFirst"; });

}  // namespace
