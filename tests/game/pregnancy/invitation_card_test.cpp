// Level 3, the invitation card, played from the level map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/Sprites.h"
#include "shell/LevelScreen.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "pregnancy/invitation_cardViwe.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "ui/ui.h"
#include "common/Sprites.h"

using namespace stage;
using Card = invitation_cardViwe;

namespace {

// New stickers appear at this point, so tests aim their first touch here to take hold of one.
constexpr Vec2 kCentre{512, 384};

// A node's position is given in its parent's space, so the parent does the conversion. This
// matters for buttons inside a scrolled list, whose place on screen moves with the list. The node
// must have a parent.
Vec2 worldOf(Node* n) { return n->parent()->to_world(n->position()); }

// Compares the texture itself with the one stored under the picture's name, so the names must
// match exactly, number included.
bool shows(Sprite* s, const std::string& picture) { return s->texture() == textures().get(picture); }

class CardTest : public ::testing::Test {
protected:
    // ASSERT_NE needs a void function and returns only from open(), not from the test that called
    // it. After a failure here the test body still runs on with a null card.
    void open() {
        h.open_level(3);
        card = h.screen<Card>();
        ASSERT_NE(card, nullptr);
    }

    // Taps category k's button and waits out the switch lock.
    void category(int k) {
        h.tap(worldOf(card->categoryButton(k)));
        // The switch lock lasts 0.2 s, so 0.25 s leaves a margin. A test that looks at the lock
        // itself must tap the button directly instead of calling this.
        h.advance(0.25);
    }

    // Returns the particle systems among the card's direct children, in child order. Tests compare
    // the count before and after an action and take back() as the newest one. Finished trails stay
    // on the card, so they are still counted.
    std::vector<ParticleSystem*> effects() {
        std::vector<ParticleSystem*> out;
        for (Node* c : card->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(c)) out.push_back(p);
        return out;
    }

    // Uses category k once (a picture of its column, a sticker, or the editor closed).
    void use(int k) {
        // The button of an open category cannot be tapped, so it is left alone. Text is the
        // exception: its button opens the editor each time, and the editor must be open for the
        // close tap below.
        if (card->CategoryNo != k || k == Card::kText) category(k);
        switch (k) {
            // Picking the picture already shown does nothing, so the number alternates: with
            // PaperNo 0 it picks 2, on the next use 3, then 2 again. The other three columns work
            // the same way.
            case Card::kPaper: h.tap(worldOf(card->paperThumb(card->PaperNo == 2 ? 3 : 2))); break;
            case Card::kPattern: h.tap(worldOf(card->patternThumb(card->PatternNo == 2 ? 3 : 2))); break;
            case Card::kCorners: h.tap(worldOf(card->cornerThumb(card->CornerNo == 2 ? 3 : 2))); break;
            case Card::kTitle: h.tap(worldOf(card->titleThumb(card->TitleNo == 2 ? 3 : 2))); break;
            case Card::kStickers:
                // The sticker list scrolls to its top after the category opens, and button 10 can
                // only be hit when that has finished.
                h.advance(0.35);
                h.tap(worldOf(card->stickerButton(10)));
                break;
            // Closing the editor without typing is enough: the text task counts on Close as well
            // as on Done.
            case Card::kText: h.tap(card->EditorClose->position()); break;
        }
        // Lets the thumb's squeeze and the flying star finish before the next use.
        h.advance(0.5);
    }

    // Opens the sticker list and adds sticker k (one of the buttons shown once the list is at its top).
    Sprite* addSticker(int k = 10) {
        // Tapping the open category again would be refused, so the switch is made only when
        // another category is open. The wait after it is for the list's scroll, as button 10
        // stands at y 1060 of the list, near its top.
        if (card->CategoryNo != Card::kStickers) category(Card::kStickers);
        h.advance(0.35);
        h.tap(worldOf(card->stickerButton(k)));
        h.step();
        // StickerTag holds the tag that the next sticker will get, so the newest one has the tag
        // just below it: after the first sticker StickerTag is 502 and the sticker is 501.
        return card->sticker(card->StickerTag - 1);
    }

    // Drags a held or free sticker from `from` to `to` in a few moves and lifts.
    void dragTo(Vec2 from, Vec2 to) {
        h.drag(from, to, 0.1);
        h.step();
    }

    // Turns a point of the paper's own content into a scene point, so drop targets follow the
    // paper's size and place.
    Vec2 paperPoint(Vec2 content) { return card->Paper->to_world(content); }

    GameHarness h;
    Card* card = nullptr;
};

TEST_F(CardTest, SetUpBuildsTheCardTheBarAndTheHiddenLists) {
    open();
    ASSERT_NE(card->Panel, nullptr);
    EXPECT_EQ(card->Panel, h.panel());
    EXPECT_EQ(card->Panel->z(), 15);
    EXPECT_EQ(card->Background->position(), (Vec2{512, 384}));
    EXPECT_EQ(card->Paper->position(), (Vec2{658.5f, 376.5f}));
    EXPECT_EQ(card->CardLine->parent(), card->Paper);
    const Size paper = card->Paper->content_size();
    EXPECT_EQ(card->CardLine->position(), (Vec2{paper.w / 2, paper.h / 2 + 60}));
    EXPECT_EQ(card->Pattern->position(), card->Paper->position());
    EXPECT_EQ(card->Corners->position(), (Vec2{660.5f, 377}));
    EXPECT_EQ(card->Title->position(), (Vec2{656, 581}));
    EXPECT_EQ(card->Title->color(), kBlack);
    EXPECT_TRUE(shows(card->Title, "Inv_Title_1.png"));
    EXPECT_TRUE(shows(card->Paper, "Inv_Paper_1.png"));
    EXPECT_TRUE(shows(card->TitlePicture, "Inv_Title_img5.png"));
    // The picture is loaded from the start but stays hidden until title 4 or 5 is picked.
    EXPECT_FALSE(card->TitlePicture->visible());
    EXPECT_EQ(card->SidePanel->position(), (Vec2{152.5f, 380.5f}));

    // The bar: category 1 open, the buttons stacked down from 618.
    float y = 618;
    for (int k = 1; k <= 6; ++k) {
        Sprite* b = card->categoryButton(k);
        // Each step down is the button's own height plus a gap of 11.5, so the expected places
        // follow the size of the pictures.
        EXPECT_EQ(b->position(), (Vec2{87.5f, y})) << k;
        // The open button has opacity 254, a difference hardly seen on screen. The player sees the
        // state by the pressed picture checked next.
        EXPECT_EQ(b->opacity(), k == 1 ? 254 : 255) << k;
        EXPECT_TRUE(shows(b, NumberedName(k == 1 ? "Inv_Main_thumb_Press_%d.png" : "Inv_Main_thumb_%d.png", k)));
        y -= b->content_size().h + 11.5f;
    }
    y = 574.5f;
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(card->paperThumb(k)->position(), (Vec2{227.5f, y})) << k;
        EXPECT_FLOAT_EQ(card->paperThumb(k)->scale(), 1);
        for (Sprite* t : {card->patternThumb(k), card->cornerThumb(k), card->titleThumb(k)}) {
            // All four columns share the same five places and only the scale tells them apart: 1
            // for the open column, 0 for the others. A tap at such a place must therefore reach
            // only the open column.
            EXPECT_EQ(t->position(), card->paperThumb(k)->position());
            EXPECT_FLOAT_EQ(t->scale(), 0);
        }
        y -= card->paperThumb(k)->content_size().h + 40;
    }
    EXPECT_EQ(card->CategoryNo, 1);
    // One sum checks four numbers. Zero means that nothing has been picked yet, even though paper
    // 1 and title 1 are already on the card, so a first pick of picture 1 still counts as a
    // change.
    EXPECT_EQ(card->PaperNo + card->PatternNo + card->CornerNo + card->TitleNo, 0);

    // Lists parked off-screen; the sticker list scrolls to its bottom in 0.1 s.
    EXPECT_EQ(card->StickerList->position(), (Vec2{-400, 130}));
    EXPECT_EQ(card->StickerList->z(), 8);
    EXPECT_EQ(card->StickerList->tag(), 1001);
    // An inner position of 0 is the bottom of a list, and top_y() is its top, which is zero or
    // below.
    EXPECT_FLOAT_EQ(card->StickerList->inner()->position().y, 0);
    EXPECT_EQ(card->TitleColourList->position(), (Vec2{1420, 130}));
    EXPECT_EQ(card->TextColourList->position(), (Vec2{-335, 130}));
    EXPECT_EQ(card->TitleColourList->tag(), 1002);
    EXPECT_EQ(card->TextColourList->tag(), 1002);
    EXPECT_FLOAT_EQ(card->TitleColourList->inner()->position().y, card->TitleColourList->top_y());
    // The stack stands 20 above the list's bottom edge; every button lies wholly in the scrollable area.
    float stickerY = 70;
    // Buttons stack upwards by 110. Button 1 has its centre at 70 and is 100 high, so its lower
    // edge is at 20; button 10 has its centre at 70 + 9 * 110 = 1060 and its upper edge at 1110.
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        Button* b = card->stickerButton(k);
        EXPECT_EQ(b->tag(), 100 + k);
        EXPECT_EQ(b->position(), (Vec2{120, stickerY}));
        EXPECT_EQ(b->content_size(), (Size{180, 100}));
        const Rect box = b->bounds();
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.h, card->StickerList->inner_size().h);
        stickerY += 110;
    }
    EXPECT_FLOAT_EQ(card->stickerButton(1)->bounds().y, 20);
    ASSERT_EQ(card->Palette.size(), 18u);
    EXPECT_EQ(card->Palette[0], (Rgb{255, 0, 0}));
    EXPECT_EQ(card->Palette[6], (Rgb{145, 36, 168}));
    EXPECT_EQ(card->Palette[17], (Rgb{0, 0, 0}));
    for (int n = 0; n < 18; ++n) {
        for (Button* b : {card->titleColourButton(n + 1), card->textColourButton(n + 1)}) {
            // Colours run downwards by 80: the first is at 1450 and the eighteenth at 1450 - 17 *
            // 80 = 90. Both lists use the same places and the same palette order.
            EXPECT_EQ(b->position(), (Vec2{60, 1450 - 80.0f * float(n)}));
            ASSERT_EQ(b->children().size(), 1u);
            EXPECT_EQ(b->children()[0]->color(), card->Palette[std::size_t(n)]);
            EXPECT_FLOAT_EQ(b->children()[0]->scale(), 0.9f);
        }
        // The tag ranges of the two lists stay apart, 201 to 218 for the title and 301 to 318 for
        // the text.
        EXPECT_EQ(card->titleColourButton(n + 1)->tag(), 201 + n);
        EXPECT_EQ(card->textColourButton(n + 1)->tag(), 301 + n);
    }

    // Text, colour panel and the parked editor.
    EXPECT_EQ(card->TextList->position(), (Vec2{425, 60}));
    EXPECT_FALSE(card->TextList->enabled());
    ASSERT_EQ(card->TextList->item(0), card->CardText);
    EXPECT_EQ(card->CardText->text(),
              "Join us for a baby Shower Do Come and grace this hour,Let\xe2\x80\x99s welcome the baby And bless the lady!");
    EXPECT_EQ(card->CardText->text_color(), (Rgba8{99, 100, 100, 255}));
    EXPECT_EQ(card->ColourPanel->position(), (Vec2{1481.5f, 379}));
    EXPECT_EQ(card->Overlay->opacity(), 0);
    EXPECT_EQ(card->Overlay->z(), 20);
    EXPECT_EQ(card->Editor->position(), (Vec2{-900, -900}));
    EXPECT_EQ(card->Editor->max_length(), 250);
    EXPECT_EQ(card->EditorDone->position(), (Vec2{240, 1500}));
    EXPECT_EQ(card->EditorClose->position(), (Vec2{650, 1500}));
    EXPECT_EQ(card->StickerTag, 501);
    EXPECT_EQ(card->StickerDepth, 10);
    // Nothing is selected, held or touched yet; 0 stands for "no sticker" in both tags, which
    // works because sticker tags start at 501.
    EXPECT_EQ(card->SelectedTag + card->DragTag + card->TouchCount, 0);
    // Pinching and turning need the second finger to reach the same listener.
    EXPECT_TRUE(card->touch_listeners().front()->multi_finger);
}

// One picture column: category, its thumbs, what a pick changes and where its star flies.
struct Column {
    const char* name;
    int category;
    // Pointers to members let one test body drive four columns: this one fetches thumb k, the next
    // reads the number picked, and target is the sprite whose picture changes.
    Sprite* (Card::*thumb)(int) const;
    int Card::*number;
    Sprite* Card::*target;
    const char* picture;
    // Kept apart from target because the corners' star flies to the pattern's position, not to
    // that of the corners.
    Sprite* Card::*trailTo;
    Card::Task task;
};

class ColumnTest : public CardTest, public ::testing::WithParamInterface<Column> {};

TEST_P(ColumnTest, APickChangesTheCardOnceAndFliesAStar) {
    const Column& c = GetParam();
    open();
    // Category 1 is open after set-up and its button refuses taps, so the paper column is used as
    // it stands.
    if (c.category != 1) category(c.category);
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ((card->*c.thumb)(k)->scale(), 1) << k;

    // Starts with 1 on purpose: the number is still 0, so picture 1 must count as a pick even
    // where it is already shown. Neighbouring values differ, since a repeated pick is ignored.
    for (int k : {1, 3, 5}) {
        SCOPED_TRACE(k);
        Sprite* thumb = (card->*c.thumb)(k);
        const int taps = h.effect_count("tap.mp3");
        const std::size_t trails = effects().size();
        h.tap(worldOf(thumb));
        EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
        EXPECT_EQ(card->*c.number, k);
        EXPECT_TRUE(card->latch().IsDone(c.task));
        EXPECT_TRUE(shows(card->*c.target, NumberedName(c.picture, k)));
        // Read in the middle of the squeeze, straight after the tap. The scale is back at 1 after
        // the half second below.
        EXPECT_LT(thumb->scale(), 1);
        ASSERT_EQ(effects().size(), trails + 1);
        ParticleSystem* trail = effects().back();
        EXPECT_EQ(trail->z(), 500);
        h.advance(0.5);
        EXPECT_EQ(trail->position(), (card->*c.trailTo)->position());
        EXPECT_FLOAT_EQ(thumb->scale(), 1);
        EXPECT_EQ(trail->parent(), card) << "trails stay";

        // The picture already shown: nothing.
        h.tap(worldOf(thumb));
        EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
        EXPECT_EQ(effects().size(), trails + 1);
        h.advance(0.5);
    }
    // Three picks in one column are still one task out of six, so the panel stays shut.
    EXPECT_EQ(card->Panel->Panel_Open, 0);

    // Each trail is a short burst: 3 s after the last pick none emits or holds a particle.
    h.advance(3 - 1);
    // The last round already waited 0.5 s twice after its pick, so 2 s more makes the 3 s. The
    // systems remain children of the card, hence three of them, but each has run dry.
    ASSERT_EQ(effects().size(), 3u);
    for (ParticleSystem* t : effects()) {
        EXPECT_FALSE(t->is_active());
        EXPECT_EQ(t->particle_count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Card, ColumnTest,
    ::testing::Values(Column{"paper", 1, &Card::paperThumb, &Card::PaperNo, &Card::Paper, "Inv_Paper_%d.png",
                             &Card::Paper, Card::kPaperUsed},
                      Column{"pattern", 2, &Card::patternThumb, &Card::PatternNo, &Card::Pattern,
                             "Inv_Paper_Pattern_%d.png", &Card::Pattern, Card::kPatternUsed},
                      Column{"corners", 3, &Card::cornerThumb, &Card::CornerNo, &Card::Corners,
                             "Inv_Corners_%d.png", &Card::Pattern, Card::kCornersUsed},
                      Column{"title", 4, &Card::titleThumb, &Card::TitleNo, &Card::Title, "Inv_Title_%d.png",
                             &Card::Title, Card::kTitleUsed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardTest, CategorySwitchShowsOneColumnAndLocksTheBarForAFifthOfASecond) {
    open();
    const int base = h.effect_count("tap.mp3");
    // The open button cannot be tapped.
    h.tap(worldOf(card->categoryButton(1)));
    EXPECT_EQ(h.effect_count("tap.mp3"), base + 0);
    // The refused tap must not start the lock either, or the tap on category 2 that follows would
    // be ignored.
    EXPECT_FALSE(card->Background->is_busy());

    h.tap(worldOf(card->categoryButton(2)));
    EXPECT_EQ(card->CategoryNo, 2);
    EXPECT_EQ(card->categoryButton(2)->opacity(), 254);
    EXPECT_TRUE(shows(card->categoryButton(2), "Inv_Main_thumb_Press_2.png"));
    EXPECT_EQ(card->categoryButton(1)->opacity(), 255);
    EXPECT_TRUE(shows(card->categoryButton(1), "Inv_Main_thumb_1.png"));
    // The old column is hidden at once, with no time passed since the tap. The new one is checked
    // at full size only after the lock.
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(card->paperThumb(k)->scale(), 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), base + 1);

    // Within the lock: another category and a thumb are ignored.
    h.tap(worldOf(card->categoryButton(3)));
    EXPECT_EQ(card->CategoryNo, 2);
    h.tap(worldOf(card->patternThumb(2)));
    EXPECT_EQ(card->PatternNo, 0);
    // A refused tap makes no sound, so the count shows that neither the button nor the thumb
    // reacted.
    EXPECT_EQ(h.effect_count("tap.mp3"), base + 1);

    h.advance(0.2);
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(card->patternThumb(k)->scale(), 1);
    // Only the open column can be hit: the paper thumbs at the same places are at scale 0.
    h.tap(worldOf(card->patternThumb(2)));
    EXPECT_EQ(card->PatternNo, 2);
    EXPECT_EQ(card->PaperNo, 0);

    // Title: colour panel and list come in; leaving puts them back.
    h.advance(0.5);
    category(4);
    EXPECT_EQ(card->ColourPanel->position(), (Vec2{981.5f, 379}));
    EXPECT_TRUE(card->ColourPanel->visible());
    EXPECT_EQ(card->TitleColourList->position(), (Vec2{925, 69}));
    category(5);
    EXPECT_FALSE(card->ColourPanel->visible());
    EXPECT_EQ(card->TitleColourList->position(), (Vec2{1420, 130}));
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(card->titleThumb(k)->scale(), 0);
    EXPECT_EQ(card->StickerList->position(), (Vec2{110, 135}));
    h.advance(0.3);
    // The list starts at its bottom, and by now 0.55 s have passed since the category was tapped,
    // enough for the scroll to the top.
    EXPECT_FLOAT_EQ(card->StickerList->inner()->position().y, card->StickerList->top_y());
    category(1);
    EXPECT_EQ(card->StickerList->position(), (Vec2{-400, 130}));
    EXPECT_EQ(card->PatternNo, 2) << "opening categories never changes the card";
}

TEST_F(CardTest, TheSwitchLockEndsAfterAFifthOfASecond) {
    open();
    h.tap(worldOf(card->categoryButton(2)));
    // The tap has already moved the clock on past the lift, so one tick is taken off to get the
    // moment the lock began.
    const double switched = h.time() - h.dt();  // the tick the finger lifted
    int ignored = 0;
    double accepted = -1;
    // The one-second limit keeps a lock that never ends from hanging the test. In that case
    // accepted stays at -1 and the checks below fail.
    while (h.time() < switched + 1 && accepted < 0) {
        const int f = h.touch_down(worldOf(card->categoryButton(3)));
        h.step();
        h.touch_up(f);
        h.step();
        if (card->CategoryNo == 3)
            accepted = h.time() - h.dt();
        else
            ++ignored;
    }
    // Makes sure several taps really fell inside the lock, so the measured end is not just the
    // first try.
    EXPECT_GT(ignored, 3);
    EXPECT_GE(accepted - switched, 0.2 - 1e-9);
    // One try takes two ticks, down and up, so the first accepted tap can come up to two ticks
    // after the lock ends. The 1e-9 covers rounding in the summed time.
    EXPECT_LE(accepted - switched, 0.2 + 2 * h.dt() + 1e-9);
}

TEST_F(CardTest, AColumnLeftDuringItsSqueezeStaysHidden) {
    open();
    h.tap(worldOf(card->paperThumb(2)));
    // Short enough that the tapped thumb is still in its squeeze when the category changes.
    h.advance(0.05);
    // The switch lock is not running: only the squeeze is.
    h.tap(worldOf(card->categoryButton(2)));
    ASSERT_EQ(card->CategoryNo, 2);
    h.advance(1);
    // A squeeze ends by bringing its thumb back to scale 1, so one that ran on after the switch
    // would show a paper thumb over the pattern column.
    for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(card->paperThumb(k)->scale(), 0) << k;
    h.tap(worldOf(card->patternThumb(2)));
    // Both columns have a thumb at the tapped place. PaperNo keeps its earlier 2 and PatternNo
    // changes, so the tap went to the pattern.
    EXPECT_EQ(card->PaperNo, 2);
    EXPECT_EQ(card->PatternNo, 2);
}

TEST_F(CardTest, TitlePicksResetTheTintAndOnlyFourAndFiveAddAPicture) {
    open();
    const int base = h.effect_count("tap.mp3");
    category(4);
    Button* red = card->titleColourButton(1);
    h.tap(worldOf(red));
    EXPECT_EQ(card->Title->color(), (Rgb{255, 0, 0}));
    // Two sounds: one for opening the category and one for the colour.
    EXPECT_EQ(h.effect_count("tap.mp3"), base + 2);

    // The order moves between titles with and without a picture, so showing and hiding are both
    // tested, and no title follows itself because that pick would be ignored.
    for (int k : {4, 2, 5, 1, 4}) {
        SCOPED_TRACE(k);
        // Tints the title before each pick, otherwise a title that was black already could not
        // show that the pick resets the colour.
        h.tap(worldOf(card->titleColourButton(7)));
        EXPECT_EQ(card->Title->color(), (Rgb{145, 36, 168}));
        h.tap(worldOf(card->titleThumb(k)));
        EXPECT_EQ(card->TitleNo, k);
        EXPECT_EQ(card->Title->color(), kBlack);
        EXPECT_EQ(card->TitlePicture->visible(), k >= 4);
        if (k >= 4) {
            EXPECT_TRUE(shows(card->TitlePicture, NumberedName("Inv_Title_img%d.png", k)));
        }
        EXPECT_EQ(card->TitlePicture->position(), (Vec2{653, 586}));
        h.advance(0.5);
    }
}

TEST_F(CardTest, EveryColourOfBothListsCanBeScrolledToAndTapped) {
    open();
    category(4);
    // The last (black) title colour lies at the bottom of the list.
    card->TitleColourList->jump_to_bottom();
    h.step();
    Button* black = card->titleColourButton(18);
    // The title is black from the start, so it is made white first; without this a tap that missed
    // the button would pass too.
    card->Title->set_color(kWhite);
    h.tap(worldOf(black));
    EXPECT_EQ(card->Title->color(), kBlack);
    // The first one, back at the top.
    card->TitleColourList->jump_to_top();
    h.step();
    h.tap(worldOf(card->titleColourButton(1)));
    EXPECT_EQ(card->Title->color(), (Rgb{255, 0, 0}));

    category(6);
    // The text colours come in only when the editor closes, not when the category opens.
    h.tap(card->EditorClose->position());
    ASSERT_EQ(card->TextColourList->position(), (Vec2{165, 130}));
    for (int n : {1, 9, 18}) {
        SCOPED_TRACE(n);
        Button* b = card->textColourButton(n);
        // Scroll the list so that the button stands in the view.
        const float y = std::clamp(505.0f / 2 - b->position().y, card->TextColourList->top_y(), 0.0f);
        // Half the view height less the button's y puts it in the middle: button 9 at 810 gives
        // 252.5 - 810 = -557.5. Button 18 at 90 would give 162.5, so the clamp holds it at 0, the
        // bottom of the list.
        card->TextColourList->inner()->set_position(0, y);
        h.step();
        h.tap(worldOf(b));
        const Rgb c = card->Palette[std::size_t(n - 1)];
        EXPECT_EQ(card->CardText->text_color(), (Rgba8{c.r, c.g, c.b, 255}));
    }
}

TEST_F(CardTest, ANewStickerStandsSelectedAtTheCentreUntilAnEmptyTouchEnds) {
    open();
    const int sparkles = h.effect_count("object_tap_sparkle.mp3");
    Sprite* s = addSticker(8);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tag(), 501);
    EXPECT_EQ(s->z(), 10);
    EXPECT_EQ(s->position(), kCentre);
    EXPECT_TRUE(shows(s, "Inv_Sticker_8.png"));
    EXPECT_EQ(card->StickerTag, 502);
    // A new sticker takes the current depth and then moves the counter on: it stands at 10 and the
    // next one gets 11.
    EXPECT_EQ(card->StickerDepth, 11);
    EXPECT_EQ(card->SelectedTag, 501);
    EXPECT_EQ(h.effect_count("object_tap_sparkle.mp3"), sparkles + 1);
    EXPECT_TRUE(card->latch().IsDone(Card::kStickerUsed));
    EXPECT_LT(card->stickerButton(8)->scale(), 1);
    Node* close = s->child_by_tag(1);
    ASSERT_NE(close, nullptr);
    // The close button sits inside the sticker, 30 in from two edges, so it moves, turns and
    // scales along with it.
    EXPECT_EQ(close->position(), (Vec2{s->content_size().w - 30, s->content_size().h - 30}));
    h.step();
    EXPECT_TRUE(close->visible());

    // A second one takes the selection.
    Sprite* s2 = addSticker(9);
    h.step();
    EXPECT_EQ(s2->tag(), 502);
    EXPECT_EQ(s2->z(), 11);
    // Selection belongs to one sticker at a time, so the first one loses its close button without
    // being touched.
    EXPECT_FALSE(close->visible());
    EXPECT_TRUE(s2->child_by_tag(1)->visible());

    // A touch that meets no sticker clears the selection, and both close buttons go with it.
    h.tap({700, 700});
    EXPECT_EQ(card->SelectedTag, 0);
    EXPECT_FALSE(s->child_by_tag(1)->visible());
    EXPECT_FALSE(s2->child_by_tag(1)->visible());
}

// Tags 111 to 199 belong to the sticker range but have no button: they make nothing.
TEST_F(CardTest, ASelectTagWithoutAStickerDoesNothing) {
    open();
    category(Card::kStickers);
    h.advance(0.35);
    Button* real = card->stickerButton(10);
    for (int tag : {111, 150, 199}) {
        SCOPED_TRACE(tag);
        // A real button is given the odd tag, as no button of the bar carries one.
        real->set_tag(tag);
        const int taps = h.effect_count("tap.mp3");
        // Called directly, so the tag alone decides the outcome and no hit test gets in the way.
        card->Select(real, Widget::TouchEvent::ended);
        h.step();
        EXPECT_EQ(h.effect_count("tap.mp3"), taps);
        EXPECT_FLOAT_EQ(real->scale(), 1);
        EXPECT_EQ(card->StickerTag, Card::kFirstStickerTag);
        EXPECT_FALSE(card->latch().IsDone(Card::kStickerUsed));
    }
    real->set_tag(110);
    // The same call with the highest valid tag does make a sticker, which proves that the three
    // refusals above came from the tag.
    card->Select(real, Widget::TouchEvent::ended);
    EXPECT_EQ(card->StickerTag, Card::kFirstStickerTag + 1);
}

// Sticker tags run on past the tags of the scene's own lists (1001, 1002): those stickers are still found.
TEST_F(CardTest, StickersWithTheTagsOfTheListsAreStillStickers) {
    open();
    addSticker(10);
    // Each tap adds one sticker and moves StickerTag on by one, from 502 to 1003, which takes 501
    // taps. The loop relies on no tap being refused.
    while (card->StickerTag <= 1002) {
        h.tap(worldOf(card->stickerButton(10)));
    }
    h.step();
    for (int tag : {1001, 1002}) {
        Sprite* s = card->sticker(tag);
        ASSERT_NE(s, nullptr) << tag;
        // The position tells the sticker from the list with the same tag, as no list stands at the
        // centre.
        EXPECT_EQ(s->position(), kCentre);
    }
    Sprite* top = card->sticker(1002);
    Node* close = top->child_by_tag(1);
    ASSERT_TRUE(close->visible());
    EXPECT_FALSE(card->sticker(1001)->child_by_tag(1)->visible());

    // Its shown close button deletes it.
    h.tap(top->to_world(close->position()));
    EXPECT_EQ(card->sticker(1002), nullptr);
    EXPECT_NE(card->sticker(1001), nullptr);
    EXPECT_NE(card->StickerList->parent(), nullptr);
}

TEST_F(CardTest, TheDeepestStickerUnderTheFingerIsPickedAndRaised) {
    open();
    Sprite* a = addSticker(10);
    Sprite* b = addSticker(9);
    // b lies over a; move b right by half a sticker.
    const float w = a->content_size().w;
    // Moves b only: both stickers lie at the centre and b is on top. Afterwards a still covers the
    // stretch from -w/2 to w/2 around the centre, and b is centred on its right edge.
    dragTo(kCentre, kCentre + Vec2{w / 2, 0});
    EXPECT_EQ(b->position(), (kCentre + Vec2{w / 2, 0}));
    // A pick raises the counter first and then uses it: after two stickers it is 12, so b goes to
    // 13. The next picks give 14 and 15.
    EXPECT_EQ(b->z(), 13);

    // The shared strip: b is on top.
    const Vec2 shared = kCentre + Vec2{w / 4, 0};
    // A quarter of the width to the right of the centre lies on both stickers, so depth has to
    // decide. DragTag is read while the finger is down because lifting clears it.
    int f = h.touch_down(shared);
    h.step();
    EXPECT_EQ(card->DragTag, b->tag());
    h.touch_up(f);
    h.step();
    EXPECT_EQ(b->z(), 14);

    // a's own half: a is picked and raised above b.
    f = h.touch_down(kCentre - Vec2{w / 4, 0});
    h.step();
    EXPECT_EQ(card->DragTag, a->tag());
    EXPECT_EQ(card->SelectedTag, a->tag());
    EXPECT_EQ(a->z(), 15);
    EXPECT_EQ(card->StickerDepth, 15);
    h.touch_up(f);
    h.step();
    // The same shared point now gives a, since the pick before raised it above b.
    f = h.touch_down(shared);
    h.step();
    EXPECT_EQ(card->DragTag, a->tag());
    h.touch_up(f);
    h.step();
}

TEST_F(CardTest, TheShownCloseButtonDeletesTheSelectedStickerOverAnother) {
    open();
    Sprite* a = addSticker(10);
    Sprite* b = addSticker(9);
    h.step();
    Node* close = b->child_by_tag(1);
    const Vec2 at = b->to_world(close->position());
    // The point lies on a as well, so a tap there could also pick a. The close button of the
    // selected sticker has to win.
    ASSERT_TRUE(a->bounds().contains(at));
    const int before = int(effects().size());
    h.tap(at);
    EXPECT_EQ(card->sticker(502), nullptr);
    EXPECT_EQ(card->sticker(501), a);
    EXPECT_EQ(card->SelectedTag, 0);
    EXPECT_EQ(card->DragTag, 0);
    EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 1);
    ASSERT_EQ(int(effects().size()), before + 1);
    // The burst starts at the deleted sticker's position, not at the finger on its close button.
    EXPECT_EQ(effects().back()->position(), kCentre);
    // A hidden close button does nothing: the tap picks the sticker instead.
    h.tap(a->to_world(a->child_by_tag(1)->position()));
    // The close button of a was hidden because b had been selected, and a hidden one must not
    // delete. The sound count of 1 confirms it.
    EXPECT_EQ(card->sticker(501), a);
    EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 1);
}

struct Drop {
    const char* name;
    // Case 1 lies inside the paper's rectangle but on a see-through part, so a plain bounds test
    // would wrongly keep the sticker there.
    int where;  // 0 solid paper, 1 a transparent hole of the paper, 2 off the paper
    bool kept;
};

class DropTest : public CardTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(DropTest, AStickerDroppedOffThePaperDisappears) {
    const Drop& c = GetParam();
    open();
    Sprite* s = addSticker();
    const Size p = card->Paper->content_size();
    const Vec2 to = c.where == 0   ? paperPoint({p.w / 2, p.h / 2 - 40})
                    : c.where == 1 ? paperPoint({p.w / 4, p.h / 4})
                                   : Vec2{980, 100};
    const int f = h.touch_down(kCentre);
    h.step();
    // Goes by way of the halfway point, so the opacity is set by the last place and not by the
    // first move.
    h.touch_move(f, (kCentre + to) * 0.5f);
    h.step();
    h.touch_move(f, to);
    h.step();
    // The sticker fades to 150 while it is still held over a place where it would be lost, before
    // the finger lifts.
    EXPECT_EQ(s->opacity(), c.kept ? 255 : 150);
    const std::size_t before = effects().size();
    h.touch_up(f);
    h.step();
    EXPECT_EQ(card->DragTag, 0);
    EXPECT_EQ(card->TouchCount, 0);
    EXPECT_TRUE(card->Touches.empty());
    if (c.kept) {
        EXPECT_EQ(s->position(), to);
        EXPECT_FLOAT_EQ(s->scale(), 1);
        EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 0);
        // A kept sticker stays selected after the drop, so its close button can be used at once.
        EXPECT_EQ(card->SelectedTag, s->tag());
    } else {
        // Unlike the close button, a drop off the paper does not remove the node: it is shrunk to
        // nothing and parked far outside the scene, which is why s can still be read here.
        EXPECT_FLOAT_EQ(s->scale(), 0);
        EXPECT_EQ(s->position(), (Vec2{-500, -550}));
        EXPECT_EQ(h.effect_count("Dustbeen_move.mp3"), 1);
        ASSERT_EQ(effects().size(), before + 1);
        EXPECT_EQ(effects().back()->position(), to);
        EXPECT_EQ(card->SelectedTag, 0);
        // Never picked again, not even at the exact point it was shrunk to.
        h.tap(to);
        EXPECT_EQ(card->SelectedTag, 0);
        const int taps = h.effect_count("tap.mp3");
        const int f2 = h.touch_down(s->position());
        h.step();
        EXPECT_EQ(card->DragTag, 0);
        EXPECT_EQ(h.effect_count("tap.mp3"), taps);
        h.touch_up(f2);
        h.step();
    }
}

INSTANTIATE_TEST_SUITE_P(Card, DropTest,
                         ::testing::Values(Drop{"onThePaper", 0, true}, Drop{"overAHole", 1, false},
                                           Drop{"offThePaper", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Pinch {
    const char* name;
    // The fingers start 50 apart, so the expected scale is spread / 50: 60 gives 1.2 and 30 gives
    // 0.6.
    float spread;  // second finger moves from 50 to this distance
    float scale;   // expected scale afterwards
};

class PinchTest : public CardTest, public ::testing::WithParamInterface<Pinch> {};

TEST_P(PinchTest, TwoFingersPinchWithinTheRange) {
    const Pinch& c = GetParam();
    open();
    Sprite* s = addSticker();
    const int a = h.touch_down(kCentre);
    h.step();
    const int b = h.touch_down(kCentre + Vec2{50, 0});
    h.step();
    EXPECT_EQ(card->TouchCount, 2);
    // The whole change comes in a single move, so a refused scale leaves the sticker at exactly 1
    // and not at some step on the way.
    h.touch_move(b, kCentre + Vec2{c.spread, 0});
    h.step();
    EXPECT_NEAR(s->scale(), c.scale, 1e-4);
    EXPECT_FLOAT_EQ(s->rotation(), 0) << "the first move only records the angle";
    // The close button keeps its size on screen.
    EXPECT_NEAR(s->child_by_tag(Card::kCloseTag)->scale() * s->scale(), 1, 1e-5);
    h.touch_up(a);
    h.touch_up(b);
    h.step();
}

// Both limits are shut out: 65 / 50 = 1.3 and 27.5 / 50 = 0.55 are refused, while 1.298 is taken.
// A scale out of range is ignored and not clamped, so the sticker keeps its 1.
INSTANTIATE_TEST_SUITE_P(Card, PinchTest,
                         ::testing::Values(Pinch{"grow", 60, 1.2f}, Pinch{"shrink", 30, 0.6f},
                                           Pinch{"justBelowTop", 64.9f, 1.298f}, Pinch{"atTop", 65, 1},
                                           Pinch{"beyondTop", 100, 1}, Pinch{"atBottom", 27.5f, 1},
                                           Pinch{"beyondBottom", 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardTest, TwoFingersTurnTheStickerAndLiftingEitherEndsTheHold) {
    // Round 0 lifts the first finger and round 1 the second. The level is opened anew for each, so
    // card and the sticker must be fetched again.
    for (int lifted = 0; lifted < 2; ++lifted) {
        SCOPED_TRACE(lifted);
        h.open_level(3);
        card = h.screen<Card>();
        ASSERT_NE(card, nullptr);
        Sprite* s = addSticker();
        const int a = h.touch_down(kCentre);
        h.step();
        const int b = h.touch_down(kCentre + Vec2{-50, 0});
        h.step();
        // A move to the same place: the first move with two fingers only stores the angle between
        // them, and turning starts from there.
        h.touch_move(b, kCentre + Vec2{-50, 0});
        h.step();
        EXPECT_FLOAT_EQ(card->IsTurning, 1);
        EXPECT_FLOAT_EQ(s->rotation(), 0);
        // From left of finger a to straight above it: a quarter turn clockwise.
        h.touch_move(b, kCentre + Vec2{0, 50});
        h.step();
        // Both places are 50 away from finger a, so the distance does not change and the move is a
        // pure turn.
        EXPECT_NEAR(s->rotation(), 90, 1e-3);
        EXPECT_FLOAT_EQ(card->IsTurning, 1);

        h.touch_up(lifted == 0 ? a : b);
        h.step();
        EXPECT_EQ(card->DragTag, 0);
        // Lifting one finger drops the count from 2 to 0, not to 1. The finger still down would
        // otherwise go on dragging the sticker.
        EXPECT_EQ(card->TouchCount, 0);
        EXPECT_FLOAT_EQ(card->IsTurning, 0);
        EXPECT_TRUE(card->Touches.empty());
        // The finger left behind moves nothing.
        const int rest = lifted == 0 ? b : a;
        const Vec2 at = s->position();
        h.touch_move(rest, {700, 300});
        h.step();
        EXPECT_EQ(s->position(), at);
        EXPECT_NEAR(s->rotation(), 90, 1e-3);
        // Lifts the last finger and goes back to the map, so the second round starts without a
        // finger left down.
        h.touch_up(rest);
        h.step();
        h.back();
        h.step(2);
    }
}

TEST_F(CardTest, AHoldCutOffByTheSystemEnds) {
    open();
    Sprite* s = addSticker();
    const int f = h.touch_down(kCentre);
    h.step();
    h.touch_move(f, kCentre + Vec2{20, 0});
    h.step();
    // A cancelled touch has to clear the same state as a lift. If its entry stayed, the next
    // finger would count as the second of a pinch.
    h.touch_cancel(f);
    h.step();
    EXPECT_EQ(card->DragTag, 0);
    EXPECT_TRUE(card->Touches.empty());
    // The next finger drags again with one finger.
    dragTo(kCentre + Vec2{20, 0}, kCentre + Vec2{60, 0});
    EXPECT_EQ(s->position(), (kCentre + Vec2{60, 0}));
    // Scale 1 shows that the new finger dragged and did not pinch.
    EXPECT_FLOAT_EQ(s->scale(), 1);
}

TEST_F(CardTest, TheEditorTakesTheCardTextAndDoneCopiesTheTypedText) {
    open();
    Sprite* s = addSticker();
    // A corner of the paper outside the text list and the editor.
    const Vec2 kCorner{420, 600};
    dragTo(kCentre, kCorner);
    // The next checks need a sticker that was kept, so the spot must be on solid paper; the
    // position and full opacity confirm it.
    ASSERT_EQ(s->position(), kCorner);
    ASSERT_EQ(s->opacity(), 255);
    category(6);
    EXPECT_EQ(card->CategoryNo, 6);
    // The text button does not get the 254 of the other open buttons, and it can be tapped again
    // while its category is open.
    EXPECT_EQ(card->categoryButton(6)->opacity(), 255);
    EXPECT_TRUE(card->editorOpen());
    EXPECT_EQ(card->Overlay->opacity(), 255);
    EXPECT_EQ(card->Editor->position(), card->Paper->position());
    EXPECT_EQ(card->Editor->text(), card->CardText->text());
    EXPECT_EQ(card->EditorClose->position(), (Vec2{987.5f, 684}));
    EXPECT_EQ(card->EditorDone->position(), (Vec2{287.5f, 684}));
    // The overlay takes the current depth and the editor one more, so both cover the stickers
    // however often these were raised.
    EXPECT_EQ(card->Overlay->z(), card->StickerDepth);
    EXPECT_EQ(card->Editor->z(), card->StickerDepth + 1);
    // The overlay draws over the sticker, which was raised to the same depth.
    const auto& kids = card->children();
    // With equal depth the later child is drawn on top, so the overlay has to come after the
    // sticker in the list.
    EXPECT_GT(std::find(kids.begin(), kids.end(), card->Overlay), std::find(kids.begin(), kids.end(), s));
    EXPECT_TRUE(card->TextList->enabled());
    EXPECT_TRUE(card->Editor->focused());

    // The card and the bar do nothing while it is open.
    const int taps = h.effect_count("tap.mp3");
    h.tap(worldOf(card->categoryButton(1)));
    h.drag(kCentre + Vec2{0, 250}, {900, 100}, 0.1);
    // A drag that starts on the sticker (clear of the editor and the text list) leaves it where it is.
    ASSERT_FALSE(card->Editor->bounds().contains(kCorner));
    ASSERT_FALSE(card->TextList->bounds().contains(kCorner));
    const int f = h.touch_down(kCorner);
    h.step();
    // Checked while the finger is down: the sticker must not even be picked, as lifting would
    // clear the tag anyway.
    EXPECT_EQ(card->DragTag, 0);
    h.touch_move(f, {300, 200});
    h.step();
    h.touch_up(f);
    h.advance(0.3);
    EXPECT_EQ(s->position(), kCorner);
    EXPECT_EQ(s->opacity(), 255);
    EXPECT_EQ(card->CategoryNo, 6);
    EXPECT_EQ(card->DragTag, 0);
    EXPECT_EQ(h.effect_count("tap.mp3"), taps);
    // Opening the editor is not yet a use of the text; only Done or Close marks the task.
    EXPECT_FALSE(card->latch().IsDone(Card::kTextUsed));

    h.tap(card->Editor->position());
    // The editor was filled with the card's text, so it is emptied first and the typed words stand
    // alone.
    card->Editor->set_text("");
    h.type("Hello baby");
    h.tap(card->EditorDone->position());
    EXPECT_EQ(h.effect_count("tap.mp3"), taps + 1);
    EXPECT_EQ(card->CardText->text(), "Hello baby");
    EXPECT_FALSE(card->editorOpen());
    // The place it goes to on closing differs from the one it had at set-up, so a check for
    // "closed" should use editorOpen() and not a position.
    EXPECT_EQ(card->Editor->position(), (Vec2{-800, -8000}));
    EXPECT_EQ(card->Editor->text(), "");
    EXPECT_EQ(card->EditorClose->position(), (Vec2{650, 1500}));
    EXPECT_EQ(card->EditorDone->position(), (Vec2{240, 1500}));
    EXPECT_EQ(card->TextColourList->position(), (Vec2{165, 130}));
    EXPECT_TRUE(card->latch().IsDone(Card::kTextUsed));
    // Done starts a short timer after copying the text, while Close starts none. It has run out
    // within a quarter of a second.
    EXPECT_TRUE(card->timer_pending("ScrollTex"));
    h.advance(0.25);
    EXPECT_FALSE(card->timer_pending("ScrollTex"));

    // The text button stays tappable and opens the editor again.
    category(6);
    EXPECT_TRUE(card->editorOpen());
    // Closing emptied the editor, so this text was read afresh from the card.
    EXPECT_EQ(card->Editor->text(), "Hello baby");
    EXPECT_EQ(card->TextColourList->position(), (Vec2{-280, 130}));
}

TEST_F(CardTest, CloseKeepsTheCardTextAndStillCountsTheText) {
    open();
    const std::string text = card->CardText->text();
    category(6);
    // Typed into the editor only: the card's text changes on Done, so Close throws this away.
    h.type(" more");
    h.tap(card->EditorClose->position());
    EXPECT_EQ(card->CardText->text(), text);
    EXPECT_FALSE(card->editorOpen());
    EXPECT_EQ(card->Editor->text(), "");
    EXPECT_EQ(card->Editor->position(), (Vec2{-800, -8000}));
    EXPECT_EQ(card->TextColourList->position(), (Vec2{165, 130}));
    EXPECT_TRUE(card->latch().IsDone(Card::kTextUsed));
    EXPECT_FALSE(card->timer_pending("ScrollTex"));

    // Leaving the text category disables the list and moves the colours away.
    category(1);
    // The text list takes touches only in the text category; elsewhere it would lie in the way of
    // stickers on the paper.
    EXPECT_FALSE(card->TextList->enabled());
    EXPECT_EQ(card->TextColourList->position(), (Vec2{-280, 130}));
}

struct Order {
    const char* name;
    std::vector<int> uses;  // categories used in turn
};

class CompletionTest : public CardTest, public ::testing::WithParamInterface<Order> {};

TEST_P(CompletionTest, SixCategoriesUsedInAnyOrderOpenThePanelOnce) {
    open();
    int used = 0;
    // Seven places so that categories 1 to 6 index it directly; place 0 is not used.
    std::vector<bool> seen(7, false);
    for (int k : GetParam().uses) {
        SCOPED_TRACE(k);
        use(k);
        if (!seen[std::size_t(k)]) ++used;
        seen[std::size_t(k)] = true;
        // Checked after each use: repeats must not count, and the panel must open at the sixth
        // different category and stay open. In textFirst that is the seventh use, as 1 comes twice
        // before 2.
        EXPECT_EQ(card->Panel->Panel_Open, used == 6 ? 1 : 0);
    }
    h.advance(3);
    // One running action on the button is what a single opening leaves, so a second opening would
    // show as a further action.
    EXPECT_EQ(card->Panel->button(Setting_panel::kLevel)->running_actions(), 1) << "opened once";
    EXPECT_TRUE(card->latch().Latched());
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
}

// Two orders go on using categories after the sixth, to show that the panel does not open again;
// the third repeats 5 and 1 before the set is complete.
INSTANTIATE_TEST_SUITE_P(Card, CompletionTest,
                         ::testing::Values(Order{"barOrder", {1, 2, 3, 4, 5, 6, 1, 5}},
                                           Order{"textFirst", {6, 5, 4, 1, 3, 1, 2, 4, 6}},
                                           Order{"repeatsBefore", {5, 5, 1, 1, 2, 3, 6, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Moment { afterSetUp, holdingASticker, pinching, duringAStar, editorOpen, afterCompletion };

class BackTest : public CardTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(BackTest, BackReturnsToTheMapAtOnceWithEveryEffectStopped) {
    open();
    switch (GetParam()) {
        case Moment::afterSetUp: break;
        case Moment::holdingASticker: {
            addSticker();
            // The finger is not lifted, so Back comes in the middle of a drag.
            const int f = h.touch_down(kCentre);
            h.step();
            h.touch_move(f, {600, 300});
            h.step();
            break;
        }
        case Moment::pinching: {
            addSticker();
            h.touch_down(kCentre);
            h.step();
            // Both fingers stay down and have already moved, so the pinch is under way when Back
            // comes.
            const int b = h.touch_down(kCentre + Vec2{40, 0});
            h.step();
            h.touch_move(b, kCentre + Vec2{50, 10});
            h.step();
            break;
        }
        // No time is given after the tap, so the star is still flying and the thumb still in its
        // squeeze.
        case Moment::duringAStar: h.tap(worldOf(card->paperThumb(3))); break;
        case Moment::editorOpen: category(6); break;
        case Moment::afterCompletion:
            for (int k = 1; k <= 6; ++k) use(k);
            // Confirms that the panel really opened; otherwise this case would only repeat the one
            // after set-up.
            ASSERT_EQ(card->Panel->Panel_Open, 1);
            break;
    }
    // The looping sound starts just before the helper runs and is handed to it, so there is
    // certainly an effect still playing when the screen is left.
    ExpectBackLeavesForTheMap(h, 1, audio().play_effect("Dustbeen_move.mp3", true));
}

INSTANTIATE_TEST_SUITE_P(Card, BackTest,
                         ::testing::Values(Moment::afterSetUp, Moment::holdingASticker, Moment::pinching,
                                           Moment::duringAStar, Moment::editorOpen, Moment::afterCompletion));

}  // namespace
