// Level 9, feeding the twins: the cake popup, the side panel, and the food carried to the wishing baby's mouth.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "baby_food_fixture.h"
#include "level_checks.h"
#include "shell/Setting_panel.h"
#include "skeleton/skeleton.h"
#include "ui/menu.h"
#include "common/Sprites.h"

using namespace stage;

namespace {

// The tint of the open category's icon; the tests expect the icon of a closed one to be kWhite.
constexpr Rgb kOpenIcon{151, 227, 21};
// A seed whose drawn wishes are milk for the boy, cookies for the girl, fruit for the boy, juice for the boy
// and a cake for the girl: the thirsty wish comes in the tick the boy's fruit meal ends.
constexpr uint64_t kVisitSeed = 7;
// A point used to carry food or the tissue off both mouths; letting food go here has to send it
// back.
constexpr Vec2 kAway{600, 600};
// The skeleton slots that hold the dirt on a face. Their alpha is 1 after a cake and 0 once the
// wipe is done.
const char* const kDirt[] = {"Dirt_1", "Dirt_2", "Dirt_3", "Dirt_4", "Dirt_5", "Dirt_6"};

bool sameColor(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class BabyFoodMeals : public BabyFoodTest {
protected:
    // Other code here takes 3 - b for the twin, so the two ids have to stay 1 and 2.
    int baby(bool boy) const { return boy ? BabyFood::kBoy : BabyFood::kGirl; }
    // Goes through the mouth's parent to world coordinates, the space in which drags are given, so
    // callers can aim a finger straight at it.
    Vec2 mouthAt(int b) { return at(f->mouth(b)); }

    // The wished food of `mode` (2 to 6) ready to be picked, for the boy or the girl.
    Sprite* ready(int mode, bool boy) {
        // Every call opens the level anew and replaces the fixture's screen pointer. Sprites kept
        // from an earlier call must not be used afterwards, and tests that loop go back first.
        open(boy, mode);
        switch (mode) {
            case 2: toBottle(); return f->FeedingBottle;
            case 3: toGlass(); return f->PlateGlass;
            case 4:
                openCake();
                done();
                return f->PlateCake;
            case 5:
                // One tap on a kind lays two pieces on the plate. The first is returned here; a
                // test that needs the second bite fetches piece 2 itself.
                openPanel(BabyFood::kCookies);
                choosePiece(BabyFood::kCookies, 1);
                return f->cookie(1);
            default:
                openPanel(BabyFood::kFruit);
                choosePiece(BabyFood::kFruit, 2);
                return f->slice(1);
        }
    }
    // Where the finger must be for the food of `mode` (or its probe) to stand at `p`.
    static Vec2 fingerFor(int mode, Vec2 p) {
        // The bottle hangs 120 above the finger and the glass 40 to the left and 60 up, so the
        // offset is taken back here. For a mouth at (500, 400) the bottle needs the finger at
        // (500, 280) and the glass needs it at (540, 340). Cake, cookies and fruit sit on the
        // finger.
        switch (mode) {
            case 2: return p - Vec2{0, 120};
            case 3: return p + Vec2{40, -60};
            default: return p;
        }
    }
    // The food of `mode` at baby b's mouth (plus `off`), the finger still down; returns the finger.
    int feed(int mode, Sprite* food, int b, Vec2 off = {}) {
        // A single move jumps straight to the target, so no point in between can trigger anything.
        // Food is eaten on arrival and not on the lift, which is why the finger is left down for
        // the caller to check and release.
        return drag(at(food), fingerFor(mode, mouthAt(b) + off), false, 1);
    }
    // The cake eaten by baby b; `after` seconds later.
    void cakeEaten(bool boy, double after) {
        // The cake stays undecorated. An `after` of 2.5 lies just past the 2.4 s input lock of a
        // cake meal, so the wipe wish is open by then.
        ready(4, boy);
        const int finger = feed(4, f->PlateCake, baby(boy));
        h.touch_up(finger);
        h.advance(after);
    }
    // The used tissues falling from the scene's mouths (depth z).
    int fallingTissues(int z) {
        // The tissue in the hand can show the same picture, so it is left out by pointer. Depth
        // tells the two falls apart: 25 after a finished wipe, 5 when an unfinished one is let go.
        int n = 0;
        for (Node* c : f->children())
            if (auto* s = dynamic_cast<Sprite*>(c))
                if (c->z() == z && s != f->Tissue && shows(s, "Food_Tissue-Use.png")) ++n;
        return n;
    }
    // Idle is told by the long queue on track 0, at least 400 entries, and not by a clip name, so
    // it does not matter which clip is current.
    bool idling(SkeletonNode* b) { return b->track_size(0) >= 400; }
};

// --- the cake popup --------------------------------------------------------------------------------------

TEST_F(BabyFoodMeals, TheCakePopupOpensDimmedWithCategoryOneAndNoHint) {
    open(true, 4);
    openCake();
    EXPECT_EQ(f->CakePopup->position(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(f->CakePopup->scale_x(), 1);
    EXPECT_EQ(f->Dim->opacity(), 255);
    EXPECT_FALSE(f->PopupHand->visible());
    EXPECT_FALSE(f->FeedHand->visible());
    EXPECT_TRUE(sameColor(f->cakeIcon(1)->color(), kOpenIcon));
    for (int c = 1; c <= CakeDecor::kCategories; ++c) {
        // Icons stand 115 apart going down from 605, so category 3 is at 605 - 230 = 375.
        EXPECT_EQ(f->cakeIcon(c)->position(), (Vec2{247, 605 - 115.0f * float(c - 1)}));
        for (int k = 1; k <= CakeDecor::kChoices; ++k) {
            // The position does not depend on the category: all categories share one column, with
            // choice 5 at 600 - 328 = 272. Scale alone tells which thumbs are open, hence the
            // check on the next line.
            EXPECT_EQ(f->cakeChoice(c, k)->position(), (Vec2{352, 600 - 82.0f * float(k - 1)}));
            EXPECT_FLOAT_EQ(f->cakeChoice(c, k)->scale_x(), c == 1 ? 1 : 0);
        }
        EXPECT_EQ(f->cakeLayer(c)->visible(), c == 1);
    }
}

TEST_F(BabyFoodMeals, ACategorySwitchKeepsThePlacedDecorationsOnBothCakes) {
    open(true, 4);
    openCake();
    // Category 1 is open at first, so this taps icon 2 before choice 3 and leaves category 2 open
    // for the checks below.
    decorate(2, 3);
    EXPECT_TRUE(shows(f->cakeLayer(2), "Cake_ItemUse2_3.png"));
    EXPECT_TRUE(f->cakeLayer(2)->visible());
    EXPECT_TRUE(shows(f->plateCakeLayer(2), "Cake_ItemUse2_3.png"));
    EXPECT_TRUE(f->plateCakeLayer(2)->visible());

    // The open category's icon does not answer.
    h.audio().clear_events();
    h.tap(f->cakeIcon(2)->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);

    h.tap(f->cakeIcon(3)->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_EQ(f->CakeCategory, 3);
    // The old thumbs drop to scale 0 within the tap itself, while the new ones take the 0.2 s of
    // the lock to grow. Both sets stand in the same place, so they must not be open together.
    for (int k = 1; k <= CakeDecor::kChoices; ++k) EXPECT_EQ(f->cakeChoice(2, k)->scale_x(), 0) << "at once";
    EXPECT_TRUE(sameColor(f->cakeIcon(2)->color(), kWhite));
    EXPECT_TRUE(sameColor(f->cakeIcon(3)->color(), kOpenIcon));
    EXPECT_TRUE(f->Background->is_busy()) << "a 0.2 s lock";
    h.advance(0.2);
    for (int k = 1; k <= CakeDecor::kChoices; ++k) EXPECT_FLOAT_EQ(f->cakeChoice(3, k)->scale_x(), 1);
    EXPECT_FALSE(f->Background->is_busy());
    EXPECT_TRUE(f->cakeLayer(2)->visible());
    EXPECT_TRUE(f->plateCakeLayer(2)->visible());

    // A later choice of a category replaces its earlier one; the base changes picture, not visibility.
    decorate(2, 5);
    // Category 3 was open, so the choice went through a switch back to 2, and picture 5 now stands
    // where picture 3 was.
    EXPECT_TRUE(shows(f->plateCakeLayer(2), "Cake_ItemUse2_5.png"));
    h.audio().clear_events();
    decorate(1, 4);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    // PlateCake is itself the base layer of the cake on the plate. It takes the new picture while
    // hidden, and Done is what makes it visible.
    EXPECT_TRUE(shows(f->PlateCake, "Cake_ItemUse1_4.png"));
    EXPECT_FALSE(f->PlateCake->visible()) << "still in the popup";
    // These bursts are children of the popup, so the fixture's bursts(), which looks through the
    // scene's children, would not find them. Depth and the place of layer 1 pick out the one for
    // the base.
    int bursts = 0;
    for (Node* c : f->CakePopup->children())
        if (c->z() == 1000 && c->position() == f->cakeLayer(1)->position()) ++bursts;
    EXPECT_EQ(bursts, 1);
}

TEST_F(BabyFoodMeals, AChoiceStillSqueezingOrAtScaleZeroDoesNotAnswer) {
    open(false, 4);
    openCake();
    Sprite* thumb = f->cakeChoice(1, 2);
    // No time is advanced between the two taps, so the second finds the thumb still in the
    // animation started by the first. The events are cleared in between so that only the second
    // tap is counted.
    h.tap(thumb->position());
    h.audio().clear_events();
    h.tap(thumb->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), 0) << "squeezing";
    h.advance(0.6);
    // Category 2's thumbs stand where category 1's do, at scale 0.
    h.audio().clear_events();
    h.tap(f->cakeChoice(2, 2)->position() + Vec2{0, 300});
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    EXPECT_TRUE(shows(f->cakeLayer(1), "Cake_ItemUse1_2.png"));
    EXPECT_FALSE(f->cakeLayer(2)->visible());
}

TEST_F(BabyFoodMeals, DoneOnAnUndecoratedCakePutsThePlainCakeOnTheWishingPlate) {
    // The wishing baby decides the plate, the mouth and the hand's end point, so both are tried.
    // Each pass leaves the level and waits 0.5 s before the next one opens it again.
    for (bool boy : {false, true}) {
        SCOPED_TRACE(boy ? "boy" : "girl");
        open(boy, 4);
        openCake();
        Sprite* plate = f->plate(baby(boy));
        h.audio().clear_events();
        h.tap(f->DoneButton->position());
        EXPECT_EQ(h.effect_count("tap.mp3"), 1);
        EXPECT_FALSE(plate->visible());
        // The cake gets its place at the tap, 15 above the plate, while both are still hidden.
        // When they appear, nothing has to move any more.
        EXPECT_EQ(f->PlateCake->position(), (plate->position() + Vec2{0, 15}));
        // This check and the next bracket the change: 0.55 s after Done the cake is still hidden,
        // and at 0.65 s the popup is gone and cake and plate show.
        h.advance(0.55);
        EXPECT_FALSE(f->PlateCake->visible());
        h.advance(0.1);
        EXPECT_EQ(f->CakePopup->position(), (Vec2{0, -900}));
        EXPECT_EQ(f->CakePopup->scale_x(), 0);
        EXPECT_EQ(f->Dim->opacity(), 0);
        EXPECT_TRUE(plate->visible());
        EXPECT_TRUE(f->PlateCake->visible());
        EXPECT_FLOAT_EQ(f->PlateCake->scale_x(), 0.5f);
        // Without a choice the base keeps picture 1, and layers 2 to 4 stay hidden.
        EXPECT_TRUE(shows(f->PlateCake, "Cake_ItemUse1_1.png"));
        for (int n = 2; n <= 4; ++n) EXPECT_FALSE(f->plateCakeLayer(n)->visible());
        EXPECT_FALSE(f->FeedHand->visible()) << "the hand waits 0.7 s";
        // At 0.65 s the hand was still waiting; this brings the time since Done to 0.75 s, just
        // past its 0.7 s delay.
        h.advance(0.1);
        EXPECT_TRUE(f->FeedHand->visible());
        // The hand's path runs 37 under the cake to 37 under the mouth, ending 25 to the right for
        // the boy and 20 for the girl. The hand has to be nearer its start than the path is long,
        // which holds along the way without pinning an exact tick.
        const Vec2 from = f->PlateCake->position() + Vec2{0, -37};
        const Vec2 to = mouthAt(baby(boy)) + Vec2{boy ? 25.0f : 20.0f, -37};
        EXPECT_LT(distance(f->FeedHand->position(), from), distance(to, from)) << "on its way to the mouth";
        h.back();
        h.advance(0.5);
    }
}

TEST_F(BabyFoodMeals, TheNextCakeClearsTheLayersAndKeepsTheBaseAndTheCategory) {
    open(true, 4);
    openCake();
    // Changes the base and one layer and leaves category 4 open, so that what the next cake keeps
    // differs from a fresh popup's category 1 and picture 1.
    decorate(1, 3);
    decorate(4, 2);
    done();
    const int finger = feed(4, f->PlateCake, BabyFood::kBoy);
    h.touch_up(finger);
    h.advance(2.5);
    // The wipe, then a new cake wish for the girl.
    ASSERT_EQ(f->WishNo, BabyFood::kWipe);
    // Queued before the wiping starts, because the next wish is drawn when the wipe ends. For the
    // girl's cake the values are 2 for the baby and 4 - 2 = 2 for the wish.
    script(false, 4);
    const int tissue = h.touch_down(at(f->thumb(1)));
    h.step();
    for (int i = 1; i <= 98 && f->WishNo == BabyFood::kWipe; ++i) {
        // The finger swings one unit from side to side, since holding the tissue still does not
        // clean. Offsets run 1, 0, 1, 0, so every move is a real one.
        h.touch_move(tissue, mouthAt(BabyFood::kBoy) + Vec2{float(i % 2), 0});
        h.step();
    }
    h.touch_up(tissue);
    settle();
    ASSERT_EQ(f->WishNo, 4);
    ASSERT_EQ(f->WishChar, BabyFood::kGirl);
    openCake();
    // The category is carried over from the boy's cake, as is base picture 3, while his layer 4
    // has to be gone from both the popup and the plate.
    EXPECT_EQ(f->CakeCategory, 4);
    EXPECT_TRUE(shows(f->cakeLayer(1), "Cake_ItemUse1_3.png"));
    EXPECT_TRUE(f->cakeLayer(1)->visible());
    for (int n = 2; n <= 4; ++n) {
        EXPECT_FALSE(f->cakeLayer(n)->visible());
        EXPECT_FALSE(f->plateCakeLayer(n)->visible());
    }
}

// --- the side panel --------------------------------------------------------------------------------------

TEST_F(BabyFoodMeals, TheSidePanelSlidesInWithOneColumnAndItsHandPulses) {
    open(true, 6);
    h.tap(at(f->thumb(BabyFood::kFruit)));
    // Three moments are looked at: at 0.1 s the panel is still sliding and shows no thumb, at 0.17
    // s it stands at x 57 with its hand, and at 0.32 s the thumbs have grown.
    h.advance(0.1);
    EXPECT_FALSE(f->PopupHand->visible());
    EXPECT_EQ(f->fruitThumb(1)->scale_x(), 0);
    h.advance(0.07);
    EXPECT_EQ(f->SidePanel->position().x, 57);
    EXPECT_TRUE(f->PopupHand->visible());
    EXPECT_EQ(f->PopupHand->position(), (f->fruitThumb(1)->position() + Vec2{20, -30}));
    h.advance(0.15);
    for (int k = 1; k <= BabyFood::kKinds; ++k) {
        // Cookies and fruit share the panel, so the column that was not wished has to stay at
        // scale 0.
        EXPECT_FLOAT_EQ(f->fruitThumb(k)->scale_x(), 1);
        EXPECT_EQ(f->cookieThumb(k)->scale_x(), 0);
    }
    EXPECT_TRUE(f->PopupHand->is_busy());
}

TEST_F(BabyFoodMeals, FruitLiesOnThePlateByKindAndTheFeedingHandStartsOnce) {
    open(false, 6);
    openPanel(BabyFood::kFruit);
    const Vec2 plate = f->plate(BabyFood::kGirl)->position();
    struct Case {
        int fruit;
        float dy;
    };
    // The height depends on the kind: fruit 4 lies level with the plate, 5 lies 20 higher and 1
    // lies 10 higher. The choices follow each other in one visit, so each has to replace the pair
    // before it.
    for (const Case c : {Case{4, 0}, Case{5, 20}, Case{1, 10}}) {
        SCOPED_TRACE(c.fruit);
        h.audio().clear_events();
        h.tap(at(f->fruitThumb(c.fruit)));
        EXPECT_EQ(h.effect_count("tap.mp3"), 1);
        EXPECT_FALSE(f->PopupHand->visible());
        h.advance(0.25);
        const std::string piece = NumberedName("Baby_fruit_slice%d.png", c.fruit);
        EXPECT_EQ(f->slice(1)->position(), (plate + Vec2{-25, c.dy}));
        EXPECT_EQ(f->slice(2)->position(), (plate + Vec2{25, c.dy}));
        EXPECT_TRUE(shows(f->slice(1), piece));
        EXPECT_TRUE(shows(f->SliceUse, piece));
        EXPECT_EQ(f->SliceUse->z(), 8);
        // SliceUse stands in for a piece while the finger carries it. It already has the chosen
        // picture but waits at ParkPos until a slice is picked.
        EXPECT_EQ(f->SliceUse->position(), ParkPos);
        // All five pictures are counted, so a piece left from an earlier kind would show up. Three
        // are due: two on the plate and the parked one.
        int slices = 0;
        for (Node* n : f->children())
            if (auto* s = dynamic_cast<Sprite*>(n))
                for (int k = 1; k <= 5; ++k) slices += shows(s, NumberedName("Baby_fruit_slice%d.png", k));
        EXPECT_EQ(slices, 3) << "the last pair and slice in hand are gone";
        EXPECT_TRUE(f->plate(BabyFood::kGirl)->visible());
        // Choosing again must not start a second loop on top of the first; the count would then
        // rise with each case.
        EXPECT_EQ(f->FeedHand->running_actions(), 1) << "one loop, started while the plate was hidden";
    }
    // The panel stays open until the first bite.
    EXPECT_EQ(f->SidePanel->position().x, 57);
}

TEST_F(BabyFoodMeals, TheFirstBiteClosesThePanelAndTheSecondPieceLetGoGoesBack) {
    open(false, 5);
    openPanel(BabyFood::kCookies);
    choosePiece(BabyFood::kCookies, 2);
    // The chosen kind is remembered here until the second bite sets it back to 0.
    EXPECT_EQ(f->CokkiesNo, 2);
    int finger = feed(5, f->cookie(1), BabyFood::kGirl);
    // Checked with the finger still down: the bite has already taken the piece out of the hand.
    EXPECT_EQ(f->ToolNo, 0);
    EXPECT_EQ(f->BiteCount, 1);
    // The panel leaves in the same move as the bite, without sliding, and its thumbs go to scale 0
    // so that taps where they stood do nothing.
    EXPECT_EQ(f->SidePanel->position().x, -300);
    for (int k = 1; k <= BabyFood::kKinds; ++k) EXPECT_EQ(f->cookieThumb(k)->scale_x(), 0);
    EXPECT_EQ(f->Girl->current_clip(0), "Eat_G");
    EXPECT_FLOAT_EQ(f->bubble(BabyFood::kGirl).Bubble->scale_x(), 1) << "the bubble stays open";
    h.touch_up(finger);
    // Long enough for the 1.33 s lock of a first bite, so the silent tap below is due to the
    // closed panel and not to the lock.
    h.advance(1.4);

    // No other kind can be chosen now.
    h.audio().clear_events();
    h.tap(at(f->cookieThumb(3)));
    h.advance(0.3);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
    EXPECT_EQ(f->CokkiesNo, 2);

    const Vec2 second = f->cookie(2)->position();
    finger = drag(second, kAway, false, 1);
    // While a piece is carried, the one on the plate is only hidden and marked with tag 5, and
    // CookieUse shows its picture at the finger. Letting go undoes all three.
    EXPECT_FALSE(f->cookie(2)->visible());
    EXPECT_EQ(f->cookie(2)->tag(), 5);
    EXPECT_TRUE(shows(f->CookieUse, "Cokkies_Use_2.png"));
    h.touch_up(finger);
    h.step();
    EXPECT_TRUE(f->cookie(2)->visible());
    EXPECT_EQ(f->cookie(2)->position(), second);
    EXPECT_EQ(f->cookie(2)->tag(), 0);
    EXPECT_FALSE(f->cookie(1)->visible()) << "the eaten piece stays gone";
    EXPECT_EQ(f->CookieUse->position(), ParkPos);

    script(true, 2);
    finger = feed(5, f->cookie(2), BabyFood::kGirl);
    h.touch_up(finger);
    // The second bite ends the pair: the bite count and the kind go back to 0 at once, though the
    // meal is not counted until later.
    EXPECT_EQ(f->BiteCount, 0);
    EXPECT_EQ(f->CokkiesNo, 0);
    EXPECT_EQ(f->Girl->current_clip(0), "Eat_G");
    // The meal is counted about 4 s after the last bite, so it is looked at on both sides, at 3.9
    // and 4.1 s. The cookie thumb stays hidden until then and the plate goes away.
    h.advance(3.9);
    EXPECT_EQ(f->CompletCount, 0);
    EXPECT_FALSE(f->thumb(BabyFood::kCookies)->visible());
    h.advance(0.2);
    EXPECT_EQ(f->CompletCount, 1);
    EXPECT_TRUE(f->thumb(BabyFood::kCookies)->visible());
    EXPECT_FALSE(f->plate(BabyFood::kGirl)->visible());
    EXPECT_EQ(f->WishChar, BabyFood::kBoy);
}

TEST_F(BabyFoodMeals, OnlyTheGirlsCookieBitesSoundOfCake) {
    struct Case {
        int mode;
        bool boy;
        int cakeSounds;
    };
    // The girl's two cookie bites give two cake sounds; the boy's cookies and the girl's fruit
    // give none. The sounds of the first and second bite are the same for all three cases.
    for (const Case c : {Case{5, false, 2}, Case{5, true, 0}, Case{6, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.mode << (c.boy ? " boy" : " girl"));
        ready(c.mode, c.boy);
        h.audio().clear_events();
        for (int i = 1; i <= 2; ++i) {
            Sprite* piece = c.mode == 5 ? f->cookie(i) : f->slice(i);
            // The inner call eats the piece and returns the finger, which is lifted straight away.
            // The 1.4 s after it outlasts the first bite's lock, so the second piece can be
            // picked.
            h.touch_up(feed(c.mode, piece, baby(c.boy)));
            h.advance(1.4);
        }
        EXPECT_EQ(h.effect_count("eatcake.mp3"), c.cakeSounds);
        EXPECT_EQ(h.effect_count("Ckooies_eat.mp3"), 1) << "the first bite";
        EXPECT_EQ(h.effect_count("Eat2.mp3"), 1) << "the second";
        h.back();
        h.advance(0.5);
    }
}

// --- carrying food to a mouth ----------------------------------------------------------------------------

enum class Where { mouth, otherMouth, away, cancelled };

// One way of carrying food and letting it go, with the result expected.
struct MealCase {
    const char* name;
    int mode;
    bool boy;
    // `away` and `cancelled` both carry the food to kAway; they differ in whether the touch is
    // lifted or cut off.
    Where where;
    // Shifts the food from the mouth's centre; it is read for Where::mouth alone.
    Vec2 off;
    bool eats;
};

TEST_F(BabyFoodMeals, FoodReachesOnlyTheWishingBabysMouthElseItGoesBack) {
    // The reach is exclusive: the glass is drunk at 29.9 but not at 30, the cake eaten at 19.9 but
    // not at 20.
    const MealCase cases[] = {
        {"bottle to the boy", 2, true, Where::mouth, {}, true},
        {"bottle to the girl who does not wish", 2, true, Where::otherMouth, {}, false},
        {"bottle cancelled", 2, false, Where::cancelled, {}, false},
        {"glass 29.9 from the boy's mouth", 3, true, Where::mouth, {29.9f, 0}, true},
        {"glass 30 from it", 3, true, Where::mouth, {30, 0}, false},
        {"glass to the boy who does not wish", 3, false, Where::otherMouth, {}, false},
        {"glass cancelled", 3, false, Where::cancelled, {}, false},
        {"cake 19.9 from the girl's mouth", 4, false, Where::mouth, {19.9f, 0}, true},
        {"cake 20 from it", 4, false, Where::mouth, {20, 0}, false},
        {"cake to the girl who does not wish", 4, true, Where::otherMouth, {}, false},
        {"cake cancelled", 4, true, Where::cancelled, {}, false},
        {"cookie to the girl", 5, false, Where::mouth, {}, true},
        {"cookie to the boy who does not wish", 5, false, Where::otherMouth, {}, false},
        {"cookie cancelled", 5, true, Where::cancelled, {}, false},
        {"fruit to the boy", 6, true, Where::mouth, {}, true},
        {"fruit let go away", 6, false, Where::away, {}, false},
        {"fruit cancelled", 6, true, Where::cancelled, {}, false},
    };
    for (const MealCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* food = ready(c.mode, c.boy);
        const int b = baby(c.boy);
        // Taken before the pick, because the bottle, glass and cake are themselves moved by the
        // finger and have to return to exactly this point.
        const Vec2 home = food->position();
        const std::string otherClip = f->baby(3 - b)->current_clip(0);
        h.audio().clear_events();
        int finger = 0;
        switch (c.where) {
            case Where::mouth: finger = feed(c.mode, food, b, c.off); break;
            case Where::otherMouth: finger = feed(c.mode, food, 3 - b); break;
            default: finger = drag(at(food), kAway, false, 1); break;
        }
        // Read before the finger lifts. Food that is eaten has left the hand by now, and food that
        // is refused is still held.
        EXPECT_EQ(f->ToolNo == 0, c.eats);
        if (c.where == Where::cancelled)
            h.touch_cancel(finger);
        else
            h.touch_up(finger);
        h.step();
        EXPECT_EQ(f->ToolNo, 0);
        EXPECT_EQ(f->baby(3 - b)->current_clip(0), otherClip) << "the other baby goes on";
        if (c.eats) {
            // The bottle and the solid foods have a clip for each twin, while both drink from the
            // glass with Eat_Idle.
            const char* clip = c.mode == 2 ? (c.boy ? "Drink" : "Drink_G")
                               : c.mode == 3 ? "Eat_Idle"
                                             : (c.boy ? "Eat" : "Eat_G");
            EXPECT_EQ(f->baby(b)->current_clip(0), clip);
        } else {
            // The events were cleared after the food was prepared, so any eating sound here could
            // come from this drag alone.
            EXPECT_EQ(h.effect_count("drinkmilk.mp3") + h.effect_count("eatcake.mp3") +
                          h.effect_count("Ckooies_eat.mp3"),
                      0);
            EXPECT_EQ(food->position(), home) << "back where it was picked";
            EXPECT_TRUE(food->visible());
            EXPECT_EQ(food->tag() == 5, false);
            if (c.mode == 3) {
                EXPECT_TRUE(f->PlateGlassShadow->visible());
            }
            if (c.mode >= 5) {
                EXPECT_EQ((c.mode == 5 ? f->CookieUse : f->SliceUse)->position(), ParkPos);
            }
        }
        h.back();
        h.advance(0.5);
    }
}

struct LockCase {
    const char* name;
    int mode;
    bool secondBite;
    // Seconds from the bite until input is taken again.
    double lock;
};

TEST_F(BabyFoodMeals, InputWaitsFromTheMealUntilTheNextBubbleHasGrown) {
    const LockCase cases[] = {
        {"bottle", 2, false, 4.0}, {"glass", 3, false, 3.06}, {"cake", 4, false, 2.4},
        {"first bite", 5, false, 1.33}, {"second bite", 6, true, 4.4},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* food = ready(c.mode, true);
        if (c.secondBite) {
            // Eats the first piece and waits out its 1.33 s lock, so that the time measured below
            // belongs to the second piece, whose lock also covers the end of the meal and the next
            // bubble.
            h.touch_up(feed(c.mode, food, BabyFood::kBoy));
            h.advance(1.4);
            food = c.mode == 5 ? f->cookie(2) : f->slice(2);
        }
        ASSERT_NE(food, nullptr);
        const int finger = feed(c.mode, food, BabyFood::kBoy);
        // The bite happens in the last step inside feed, so the clock starts here. The lock is
        // checked 0.04 s to either side: for the cake, input is still held at 2.36 s and free at
        // 2.44 s.
        const double t0 = h.time();
        h.touch_up(finger);
        while (h.time() - t0 < c.lock - 0.04) h.step();
        EXPECT_TRUE(f->Background->is_busy());
        while (h.time() - t0 < c.lock + 0.04) h.step();
        EXPECT_FALSE(f->Background->is_busy());
        h.back();
        h.advance(0.5);
    }
}

// --- the tissue ------------------------------------------------------------------------------------------

TEST_F(BabyFoodMeals, AFullCakeFaceIsWipedCleanInNinetyEightSteps) {
    cakeEaten(true, 2.5);
    ASSERT_EQ(f->WishNo, 1);
    ASSERT_EQ(f->WishChar, BabyFood::kBoy);
    // The cake counts as one meal, and the wipe that follows counts as another.
    ASSERT_EQ(f->CompletCount, 1);
    for (const char* d : kDirt) EXPECT_EQ(SlotAlpha(f->Boy, d), 1);
    const Vec2 m = mouthAt(BabyFood::kBoy);
    const int finger = h.touch_down(at(f->thumb(1)));
    h.step();
    ASSERT_EQ(f->ToolNo, 1);
    // The next wish has to be queued by now, because the last wiping step below draws it at once.
    script(false, 3);
    for (int i = 1; i <= 97; ++i) {
        h.touch_move(finger, m + Vec2{float(i % 2), 0});
        h.step();
    }
    EXPECT_EQ(f->CompletCount, 1);
    EXPECT_EQ(f->WishNo, 1);
    EXPECT_GT(SlotAlpha(f->Boy, "Dirt_1"), 0);
    EXPECT_EQ(f->Boy->current_clip(0), "Towel_Apply");
    EXPECT_TRUE(playing("babycleaning.mp3"));
    const EffectId wipeLoop = playingId("babycleaning.mp3");

    h.audio().clear_events();
    // Move 97 ended one unit to the side, so going back to the centre is again a movement, and it
    // is the 98th.
    h.touch_move(finger, m);
    h.step();
    EXPECT_EQ(f->CompletCount, 2);
    for (const char* d : kDirt) EXPECT_EQ(SlotAlpha(f->Boy, d), 0);
    EXPECT_EQ(h.effect_count("done.mp3"), 1);
    EXPECT_FALSE(playing("babycleaning.mp3"));
    // The id is dropped along with the sound, so that nothing done later can stop an effect
    // through the old id.
    EXPECT_EQ(f->CleanSoundId, 0u);
    EXPECT_EQ(f->ToolNo, 0);
    EXPECT_FALSE(f->wiping(BabyFood::kBoy));
    EXPECT_TRUE(idling(f->Boy));
    EXPECT_EQ(f->Tissue->position(), ParkPos);
    EXPECT_EQ(fallingTissues(25), 1);
    EXPECT_EQ(f->bubble(BabyFood::kBoy).Bubble->scale_x(), 0);
    EXPECT_EQ(f->WishNo, 3);
    EXPECT_EQ(f->WishChar, BabyFood::kGirl);
    h.touch_up(finger);
    h.step();
    // The finish already dropped the tissue at depth 25; lifting the finger must not drop a second
    // one at depth 5.
    EXPECT_EQ(fallingTissues(5), 0) << "nothing left in the finger to drop";
    h.advance(0.3);
    EXPECT_EQ(fallingTissues(25), 0) << "the used tissue has fallen away";

    // The finished wipe's loop was stopped once and its id let go: the girl's juice cry and the blender are never
    // stopped by it, and the boy's next wipe starts a loop of its own.
    settle();
    toSwitch();
    // The first tap starts the blender, whose sound and the cry must both outlast the next 2.6 s.
    h.tap(f->Switch->position());
    const EffectId cry = playingId("Toy_Hungry2.mp3");
    const EffectId mixer = playingId("mixer.mp3");
    ASSERT_NE(cry, 0u);
    ASSERT_NE(mixer, 0u);
    h.advance(2.6);
    EXPECT_TRUE(audio().effect_playing(cry));
    EXPECT_TRUE(audio().effect_playing(mixer));
    h.tap(f->Switch->position());
    EXPECT_FALSE(audio().effect_playing(cry)) << "the second tap stops every effect";
    EXPECT_FALSE(audio().effect_playing(mixer));
    h.advance(4.3 + 1.4);
    h.touch_up(feed(3, f->PlateGlass, BabyFood::kGirl));
    // Queuing after the sip is still in time, since the next wish is drawn when the meal ends and
    // not when the glass reaches the mouth.
    script(true, 4);
    for (int i = 0; i < 600 && f->WishNo != BabyFood::kCake; ++i) h.step();
    settle();
    ASSERT_EQ(f->WishChar, BabyFood::kBoy);
    openCake();
    done();
    h.touch_up(feed(4, f->PlateCake, BabyFood::kBoy));
    h.advance(2.5);
    ASSERT_EQ(f->WishNo, 1);
    const int again = h.touch_down(at(f->thumb(1)));
    h.step();
    // One move onto the mouth is enough to start the loop.
    h.touch_move(again, m);
    h.step();
    const EffectId secondLoop = playingId("babycleaning.mp3");
    EXPECT_NE(secondLoop, 0u) << "the next wipe is heard";
    EXPECT_NE(secondLoop, wipeLoop);
    // The event log was last cleared just before the 98th step, so it holds the stop made by that
    // step and any later one. A total of 1 therefore means the old id was not used again.
    int stops = 0;
    for (const auto& e : h.audio().events()) stops += e.op == "stop_effect" && e.id == wipeLoop;
    EXPECT_EQ(stops, 1) << "the old loop was stopped once, when its wipe was done";
    h.touch_up(again);
    h.step();
    EXPECT_FALSE(audio().effect_playing(secondLoop));
}

TEST_F(BabyFoodMeals, TheTissueOffTheMouthEndsTheWipingClipAndSoundAtOnce) {
    cakeEaten(false, 2.5);
    const Vec2 m = mouthAt(BabyFood::kGirl);
    // The cake's eating clip is still current at this point, which makes it possible to see that a
    // tissue away from the mouth does not touch it.
    const std::string eating = f->Girl->current_clip(0);
    const int finger = h.touch_down(at(f->thumb(1)));
    h.step();
    // Moving about before the mouth leaves the baby's clip alone.
    h.touch_move(finger, kAway);
    h.step();
    EXPECT_EQ(f->Girl->current_clip(0), eating);
    EXPECT_FALSE(playing("babycleaning.mp3"));

    h.touch_move(finger, m);
    h.step();
    EXPECT_EQ(f->Girl->current_clip(0), "Towel_Apply");
    EXPECT_TRUE(f->wiping(BabyFood::kGirl));
    EXPECT_TRUE(playing("babycleaning.mp3"));
    // Held there past the time the meal's idle was due: the clip lasts as long as the tissue stays.
    h.advance(2);
    EXPECT_EQ(f->Girl->current_clip(0), "Towel_Apply");
    // The one move onto the mouth took 0.01 off the alpha, and the 2 s of holding still took no
    // more: cleaning goes by movement, not by time.
    const float wiped = SlotAlpha(f->Girl, "Dirt_1");
    EXPECT_FLOAT_EQ(wiped, 0.99f);

    h.touch_move(finger, kAway);
    h.step();
    EXPECT_FALSE(playing("babycleaning.mp3"));
    EXPECT_FALSE(f->wiping(BabyFood::kGirl));
    EXPECT_TRUE(idling(f->Girl));
    // Leaving the mouth stops the clip and the sound but keeps the progress made so far.
    EXPECT_EQ(SlotAlpha(f->Girl, "Dirt_1"), wiped);

    // Back on the mouth, then the touch is cut off: the tissue goes as after a lift.
    h.touch_move(finger, m);
    h.step();
    ASSERT_TRUE(playing("babycleaning.mp3"));
    h.touch_cancel(finger);
    h.step();
    EXPECT_EQ(f->ToolNo, 0);
    EXPECT_FALSE(playing("babycleaning.mp3"));
    EXPECT_FALSE(f->wiping(BabyFood::kGirl));
    EXPECT_TRUE(idling(f->Girl));
    EXPECT_EQ(f->Tissue->position(), ParkPos);
    // An unfinished wipe drops its tissue at depth 5, and the wish stays open so the child can
    // take a new one.
    EXPECT_EQ(fallingTissues(5), 1);
    EXPECT_EQ(f->WishNo, 1) << "the wipe is still wished";
    EXPECT_EQ(f->CompletCount, 1);
}

TEST_F(BabyFoodMeals, TheTissueCannotBeTakenWithoutAWipeWish) {
    open(true, 4);
    h.audio().clear_events();
    h.tap(at(f->thumb(1)));
    EXPECT_EQ(f->ToolNo, 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), 0);
}

// --- a whole visit ---------------------------------------------------------------------------------------

TEST_F(BabyFoodMeals, AChildFeedsCookiesCakeAndMilkAndThePanelOpensAtTheFourth) {
    open(false, 5);
    openPanel(BabyFood::kCookies);
    choosePiece(BabyFood::kCookies, 4);
    h.touch_up(feed(5, f->cookie(1), BabyFood::kGirl));
    h.advance(1.4);
    script(true, 4);
    h.touch_up(feed(5, f->cookie(2), BabyFood::kGirl));
    // Longer than the 4.4 s after a second bite, so the cookies are counted and the boy's bubble
    // is open.
    h.advance(4.5);
    ASSERT_EQ(f->CompletCount, 1);
    ASSERT_EQ(f->WishNo, 4);

    openCake();
    decorate(2, 1);
    decorate(3, 2);
    done();
    h.touch_up(feed(4, f->PlateCake, BabyFood::kBoy));
    h.advance(2.5);
    ASSERT_EQ(f->CompletCount, 2);
    ASSERT_EQ(f->WishNo, 1);

    const int finger = h.touch_down(at(f->thumb(1)));
    h.step();
    script(false, 2);
    // Stops as soon as the tissue has left the hand, which the finishing step does by itself.
    for (int i = 0; i < 98 && f->ToolNo == 1; ++i) {
        h.touch_move(finger, mouthAt(BabyFood::kBoy) + Vec2{float(i % 2), 0});
        h.step();
    }
    h.touch_up(finger);
    h.advance(0.5);
    ASSERT_EQ(f->CompletCount, 3);
    ASSERT_EQ(f->WishNo, 2);
    // Cookies, cake and wipe make three, one short of the panel's opening.
    EXPECT_EQ(f->Panel->Panel_Open, 0);

    toBottle();
    script(true, 6);
    h.touch_up(feed(2, f->FeedingBottle, BabyFood::kGirl));
    // The bottle's lock lasts 4.0 s, so by now the fourth meal has been counted and has opened the
    // panel.
    h.advance(4.1);
    ASSERT_EQ(f->CompletCount, 4);
    EXPECT_EQ(f->Panel->Panel_Open, 1);
    // The gear closes the panel again. The rest relies on that, both to reach the fruit and to see
    // that the fifth meal leaves it closed.
    h.tap(h.panel_button_point(Setting_panel::kGear));
    h.advance(1);
    ASSERT_EQ(f->Panel->Panel_Open, 0);

    // A fifth meal does not open the panel again.
    openPanel(BabyFood::kFruit);
    choosePiece(BabyFood::kFruit, 3);
    h.touch_up(feed(6, f->slice(1), BabyFood::kBoy));
    h.advance(1.4);
    h.touch_up(feed(6, f->slice(2), BabyFood::kBoy));
    h.advance(4.5);
    EXPECT_EQ(f->CompletCount, 5);
    EXPECT_EQ(f->Panel->Panel_Open, 0);
}

// A child who plays by looking: it reads the open bubble, prepares what the bubble shows and carries it to the
// mouth of the baby the bubble belongs to, aiming at the drawn pictures. The wishes are drawn, not scripted.
class DrawnVisit : public BabyFoodMeals {
protected:
    // Aims at the middle of the drawn picture, which need not be the node's position, because a
    // child touches what it sees.
    static Vec2 mid(Node* n) { return n->parent()->to_world(n->bounds().center()); }

    // The baby whose bubble is open and the wish its picture shows, once input is taken again; {0, 0} if none.
    std::pair<int, int> openWish() {
        for (int i = 0; i < 900; ++i) {
            if (!f->Background->is_busy())
                for (int b : {BabyFood::kGirl, BabyFood::kBoy}) {
                    const WishBubble& w = f->bubble(b);
                    // Both have to be at exactly 1, so a bubble still growing is passed over and
                    // looked at again in the next step.
                    if (w.Bubble->scale_x() != 1 || w.Content->scale_x() != 1) continue;
                    // The number in the picture's name is the wish itself: Food_Hint3.png means 3,
                    // the juice.
                    for (int k = 1; k <= BabyFood::kThumbs; ++k)
                        if (shows(w.Content, NumberedName("Food_Hint%d.png", k))) return {b, k};
                }
            h.step();
        }
        return {0, 0};
    }

    // Takes `tool` and carries it, in single-tick moves, until it stands on the ring it shows; the finger lifts.
    void toRing(Node* tool, Node* ring) {
        const Vec2 from = mid(tool);
        const int finger = h.touch_down(from);
        h.step();
        // Read after the tool has been picked and not before, since the same ring serves both the
        // bowl and the jar's cap.
        const Vec2 to = at(ring);
        for (int i = 1; i <= 6; ++i) {
            h.touch_move(finger, from + (to - from) * (float(i) / 6));
            h.step();
        }
        h.touch_up(finger);
        h.step();
    }

    // Taps `n` until `done` holds, a little later each time, as a child taps again when nothing happens.
    template <class Done>
    void tapUntil(Node* n, Done done) {
        // Gives up quietly after 40 taps, so the caller has to check the condition itself.
        for (int i = 0; i < 40 && !done(); ++i) {
            h.tap(mid(n));
            h.advance(0.1);
        }
    }

    void wipe(Vec2 mouth, int b) {
        const int finger = h.touch_down(mid(f->thumb(BabyFood::kWipe)));
        h.step();
        // The end is read from what a child can see, the bubble going away. The 200 moves are only
        // a bound, as 98 clean a full cake face.
        for (int i = 1; i <= 200 && f->bubble(b).Bubble->scale_x() != 0; ++i) {
            h.touch_move(finger, mouth + Vec2{float(i % 2), 0});
            h.step();
        }
        h.touch_up(finger);
        h.step();
    }

    void milk(Vec2 mouth) {
        h.tap(mid(f->thumb(BabyFood::kMilk)));
        h.advance(0.4);
        h.tap(mid(f->Lid));
        h.advance(0.35);
        // The spoon's bowl into the ring on the tin, then into the ring on the bottle.
        const int finger = drag(mid(f->Spoon), at(f->MilkRing) + Vec2{80, 0}, false);
        h.advance(0.3);
        // The ring's place is asked for again because, after the scoop, it marks the bottle
        // instead of the tin. The finger stays 80 to the right of it so that the spoon's bowl lies
        // inside.
        h.touch_move(finger, at(f->MilkRing) + Vec2{80, 0});
        h.step();
        h.touch_up(finger);
        h.step();
        for (int i = 0; i < 300 && (f->Jug->is_busy() || f->Background->is_busy()); ++i) h.step();
        drag(mid(f->Jug), at(f->MilkRing) + Vec2{90, 0});
        // The hand points at the bottle: the child shakes it.
        for (int i = 0; i < 300 && !f->PopupHand->visible(); ++i) h.step();
        // A shake makes the cap whole (255).
        tapUntil(f->BottleFront, [&] { return f->Cap->opacity() == 255; });
        // A failure here returns from this helper only; the test body has to look for it before
        // going on.
        ASSERT_EQ(f->Cap->opacity(), 255) << "the bottle shakes";
        for (int i = 0; i < 600 && !(f->FeedingBottle->visible() && f->FeedingBottle->opacity() == 254); ++i)
            h.step();
        // fingerFor gives the place of the finger itself, so it does not matter that the bottle
        // was taken by its middle and not by its position.
        h.touch_up(drag(mid(f->FeedingBottle), fingerFor(BabyFood::kMilk, mouth), false, 1));
    }

    void juice(Vec2 mouth, int b) {
        const EffectId cry = playingId("Toy_Hungry2.mp3");
        EXPECT_NE(cry, 0u) << "the thirsty baby cries";
        EXPECT_EQ(f->baby(b)->current_clip(0), "Hungry_Tap");
        h.tap(mid(f->thumb(BabyFood::kJuice)));
        h.advance(0.4);
        toRing(f->Bowl, f->JuiceRing);
        h.advance(0.7);
        toRing(f->JarCap, f->JuiceRing);
        h.advance(0.2);
        h.tap(mid(f->Switch));
        h.advance(2.6);
        // Thirsty until the blender stops.
        EXPECT_EQ(f->baby(b)->current_clip(0), "Hungry_Tap");
        EXPECT_TRUE(audio().effect_playing(cry));
        h.tap(mid(f->Switch));
        EXPECT_FALSE(audio().effect_playing(cry));
        const Vec2 onPlate = f->plate(b)->position() + Vec2{0, 24};
        // Waits for the exact resting place, 24 above the plate's position, because before that
        // the glass is still on its way.
        for (int i = 0; i < 600 && f->PlateGlass->position() != onPlate; ++i) h.step();
        h.touch_up(drag(mid(f->PlateGlass), fingerFor(BabyFood::kJuice, mouth), false, 1));
    }

    void cake(Vec2 mouth, int n) {
        h.tap(mid(f->thumb(BabyFood::kCake)));
        h.advance(0.35);
        // Category 1 is the one open at first and this child never switches, so its thumbs can be
        // tapped without an icon. The choice changes with the wish number: wish 2 takes 3 and wish
        // 5 takes 1.
        h.tap(mid(f->cakeChoice(1, n % 5 + 1)));
        h.advance(0.6);
        h.tap(mid(f->DoneButton));
        h.advance(0.7);
        h.touch_up(drag(mid(f->PlateCake), mouth, false, 1));
    }

    void pieces(Vec2 mouth, int wish, int n) {
        h.tap(mid(f->thumb(wish)));
        h.advance(0.35);
        h.tap(mid(wish == BabyFood::kCookies ? f->cookieThumb(n % 5 + 1) : f->fruitThumb(n % 5 + 1)));
        h.advance(0.25);
        for (int i = 1; i <= 2; ++i) {
            Sprite* piece = wish == BabyFood::kCookies ? f->cookie(i) : f->slice(i);
            h.touch_up(drag(mid(piece), mouth, false, 1));
            h.advance(1.4);
        }
    }
};

TEST_F(DrawnVisit, AChildServesTheDrawnWishesPastThePanelAndJuiceAmongThem) {
    // The seed has to be set before the level opens, because opening it already draws the first
    // wish.
    h.random().seed(kVisitSeed);
    h.open_level(9);
    f = h.screen<BabyFood>();
    ASSERT_NE(f, nullptr);
    bool juiceServed = false;
    // Stops once juice has been served and five meals are counted; 16 is only a bound against a
    // visit that never gets there.
    for (int n = 1; n <= 16 && !(juiceServed && f->CompletCount >= 5); ++n) {
        const auto [b, wish] = openWish();
        ASSERT_NE(b, 0) << "a bubble opens";
        SCOPED_TRACE(::testing::Message() << "wish " << n << ": " << wish << (b == BabyFood::kBoy ? " boy" : " girl"));
        const Vec2 mouth = mouthAt(b);
        const int before = f->CompletCount;
        switch (wish) {
            case BabyFood::kWipe: wipe(mouth, b); break;
            case BabyFood::kMilk: milk(mouth); break;
            case BabyFood::kJuice:
                juice(mouth, b);
                juiceServed = true;
                break;
            case BabyFood::kCake: cake(mouth, n); break;
            default: pieces(mouth, wish, n); break;
        }
        // An ASSERT in milk leaves only that helper, so without this line the visit would go on
        // with a meal that was never made.
        if (HasFatalFailure()) return;
        for (int i = 0; i < 600 && f->CompletCount == before; ++i) h.step();
        ASSERT_EQ(f->CompletCount, before + 1) << "the meal counts";
        // Nobody taps the gear in this visit, so the panel opened by the fourth meal is still open
        // after each later one.
        EXPECT_EQ(f->Panel->Panel_Open, f->CompletCount >= 4 ? 1 : 0);
    }
    EXPECT_TRUE(juiceServed) << "juice was among the wishes";
    EXPECT_GE(f->CompletCount, 5);
    EXPECT_EQ(f->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
    // Nothing may be left in the queue of scripted values, as this visit is meant to draw its
    // wishes.
    EXPECT_EQ(h.random().queued(), 0u);
    ExpectBackLeavesForTheMap(h, 1);
}

// A seeded storm of taps, drags and cut-off touches over every target: nothing breaks, and every lifted or
// cut-off finger ends its drag (the spoon holding powder excepted).
TEST_F(BabyFoodMeals, ARandomChildNeverLeavesAToolInTheAir) {
    open(true, 5);
    // A fixed seed repeats the same storm on every run, so a failing round number can be reached
    // again.
    std::mt19937 rng(2026);
    auto pick = [&](std::vector<Vec2> points) { return points[rng() % points.size()]; };
    for (int round = 0; round < 1500; ++round) {
        // Built anew each round because tools, food and popups move. The points 25 to the side of
        // the plates are where single pieces lie.
        std::vector<Vec2> targets = {kAway, mouthAt(1), mouthAt(2), f->BoyPlate->position(), f->GirlPlate->position(),
                                     f->BoyPlate->position() + Vec2{25, 0}, f->GirlPlate->position() - Vec2{25, 0},
                                     f->DoneButton->position(), f->Switch->position(), f->Lid->position(),
                                     f->Spoon->position(), f->Jug->position(), f->Bowl->position(),
                                     f->JarCap->position(), f->BottleFront->position() + Vec2{0, 60}};
        for (int k = 1; k <= 6; ++k) targets.push_back(at(f->thumb(k)));
        for (int k = 1; k <= 5; ++k) {
            targets.push_back(at(f->cookieThumb(k)));
            targets.push_back(at(f->fruitThumb(k)));
            targets.push_back(f->cakeChoice(1 + int(rng() % 4), k)->position());
        }
        for (int c = 1; c <= 4; ++c) targets.push_back(f->cakeIcon(c)->position());
        for (int b = 1; b <= 2; ++b)
            for (int mode : {2, 3}) targets.push_back(fingerFor(mode, mouthAt(b)));
        // Some of these pointers can be null until that food has been laid out, hence the check
        // before use.
        for (Sprite* food : {f->PlateCake, f->FeedingBottle, f->PlateGlass, f->cookie(1), f->cookie(2), f->slice(1),
                             f->slice(2)})
            if (food) targets.push_back(food->position());
        // The two picks can be the same point, which turns the drag into a press held in one
        // place.
        const Vec2 from = pick(targets), to = pick(targets);
        const int finger = h.touch_down(from);
        h.step();
        for (int i = 1; i <= 4; ++i) {
            h.touch_move(finger, from + (to - from) * (float(i) / 4));
            h.step();
        }
        // Sometimes the finger rubs about where it ended.
        for (int i = int(rng() % 3 == 0 ? rng() % 60 : 0); i > 0; --i) {
            // In about one round in three the finger makes up to 59 more moves, swinging by one
            // unit. Wiping needs movement, so this is what lets the storm get a face clean.
            h.touch_move(finger, to + Vec2{float(i % 2), 0});
            h.step();
        }
        // About one touch in four is cut off instead of lifted; both have to end the drag.
        if (rng() % 4 == 0)
            h.touch_cancel(finger);
        else
            h.touch_up(finger);
        h.step();
        // Tool 8 may stay out only while the spoon's powder has tag 1, that is, between the scoop
        // and the pouring.
        EXPECT_TRUE(f->ToolNo == 0 || (f->ToolNo == 8 && f->SpoonPowder->tag() == 1)) << "round " << round;
        // A pause between 0 and 59/60 s lets the next touch fall into locks and animations as well
        // as quiet moments.
        h.advance(double(rng() % 60) / 60);
    }
    // Guards the test itself: if no meals had been finished, the checks in the loop would have
    // covered little.
    EXPECT_GE(f->CompletCount, 4) << "the storm reached the level's end";
    ExpectBackLeavesForTheMap(h, 1);
}

}  // namespace
