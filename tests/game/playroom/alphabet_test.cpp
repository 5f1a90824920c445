// The alphabet game and the mini-game frame, reached from the play room's picture 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/Sprites.h"
#include "playroom/ABCViweMInigame.h"
#include "playroom/Instrument_Viwe.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;
using Game = ABCViweMInigame;

namespace {

// Clock time of one h.step(). The timeline checks add or take off one of these to look at the tick
// just before or after an event.
constexpr double kDt = 1.0 / 60;
constexpr Vec2 kBackButton{51, 712.5f};
constexpr Vec2 kNowhere{950, 50};

// Compares texture pointers, not pixels, so it relies on textures() handing back the same object
// for the same name.
bool shows(Sprite* s, const std::string& picture) { return s->texture() == textures().get(picture); }
// position() is in the parent's space, while taps are given in world points. The node must have a
// parent, and an option has a useful point only once its popup has grown from scale 0.
Vec2 world(Node* n) { return n->parent()->to_world(n->position()); }

class AlphabetTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_NE leaves the function with a plain return.
    void open() {
        h.open_minigame(6);
        game = h.screen<Game>();
        ASSERT_NE(game, nullptr);
    }
    double now() { return h.scene()->clock(); }
    // Steps to an absolute clock time and returns at once if that time has passed. The 1e-9
    // absorbs the rounding of summed 1/60 steps: going from 0 to 0.5 must take 30 steps, not a
    // 31st because the sum fell a hair short.
    void until(double t) {
        while (now() < t - 1e-9) h.step();
    }
    // A point on the scene clock, not a wait, so it belongs after open(); calling it later in the
    // same game changes nothing.
    void pastIntro() { until(2.7); }
    // Play rooms built so far (each writes the boy's clips to the log once).
    int roomsBuilt() {
        int n = 0;
        for (const auto& line : h.logs()) n += line.text == "Animations of the skeleton:";
        return n;
    }
    // Taps letter n's tile and waits until its quiz takes taps (the options have grown).
    void openLetter(int n) {
        // The board must be idle and letter n not yet found, since a found letter's tile stays at
        // scale 0.
        h.tap(world(game->tile(n)));
        h.advance(1.2);
    }
    // The game marks the right option by opacity 254 against 255 for the wrong ones, a difference
    // too small to see on screen. Options count from 1, so 0 means that no option is marked.
    int rightOption() {
        for (int k = 1; k <= Game::kOptions; ++k)
            if (game->option(k)->opacity() == 254) return k;
        return 0;
    }
    // Taps option k; returns the clock of the tick the tap ended in.
    double answer(int k) {
        h.tap(world(game->option(k)));
        // The clock already stands one tick past the end of the tap, so one tick comes off to give
        // the zero point for the answer's timeline.
        return now() - kDt;
    }
    // Looks only at direct children of the popup. Children that are not sprites fail the cast and
    // are passed over.
    int marks(const char* picture) {
        int n = 0;
        for (Node* c : game->Popup->children())
            if (auto* s = dynamic_cast<Sprite*>(c); s && shows(s, picture)) ++n;
        return n;
    }
    // Finds letter n's picture: opens the quiz and taps the right option, and waits until it is on the board.
    void find(int n) {
        openLetter(n);
        answer(rightOption());
        // The picture reaches its board size 1.1 s after the answer, so 1.2 s leaves the board
        // ready for the next tap.
        h.advance(1.2);
    }

    GameHarness h;
    // Borrowed from the harness's current screen. Once the game has been left, fetch it again
    // before use, as the sound test does after its second open_minigame.
    Game* game = nullptr;
};

TEST_F(AlphabetTest, SetUpLaysTheBoardOutAndTheQuizOnce) {
    open();
    EXPECT_EQ(game->Background, game->children().front());
    for (int n = 1; n <= 26; ++n) {
        // Columns are 90 apart, so a narrower tile cannot touch its neighbour in the row.
        EXPECT_LT(game->tile(n)->bounds().w, 90) << n;
        // Scale 0 is how a picture waits unseen until its letter is found.
        EXPECT_EQ(game->boardPicture(n)->scale_x(), 0) << n;
        EXPECT_EQ(game->boardPicture(n)->position(), game->tile(n)->position() + Vec2(0, 20));
    }
    EXPECT_EQ(game->tile(1)->position(), Vec2(300, 638.5f));
    // Six columns on from 253, at x = 793, so with even spacing this row begins with tile 7.
    // Likewise tile 26 is five columns on from 310, at 760, in a row that begins with 21.
    EXPECT_EQ(game->tile(13)->position(), Vec2(253 + 6 * 90, 488.5f));
    EXPECT_EQ(game->tile(26)->position(), Vec2(310 + 5 * 90, 188.5f));
    EXPECT_EQ(game->Popup->scale_x(), 0);
    EXPECT_EQ(game->Popup->z(), 5);
    EXPECT_EQ(game->Overlay->z(), 2);

    // Two to a row from the first six pictures' sizes, all inside the popup picture.
    const Size w1 = game->option(1)->content_size(), w2 = game->option(2)->content_size();
    EXPECT_EQ(game->option(1)->position(), Vec2(400, 530));
    EXPECT_EQ(game->option(2)->position(), Vec2(400 + w1.w + 30, 530));
    // The drop to the second row comes from the height of option 2, the last one before the row
    // breaks, less 30. Changing the second picture's size therefore moves option 3.
    EXPECT_EQ(game->option(3)->position(), Vec2(400, 530 - (w2.h - 30)));
    const Rect popup = game->PopupPicture->bounds();
    for (int k = 1; k <= 6; ++k) {
        const Rect o = game->option(k)->bounds();
        // Two opposite corners inside are enough, because both shapes are upright rectangles.
        EXPECT_TRUE(popup.contains({o.min_x(), o.min_y()}) && popup.contains({o.max_x(), o.max_y()})) << k;
    }
    const Vec2 letter = game->QuestionLetter->position();
    EXPECT_EQ(letter, Vec2(464, game->Question->content_size().h / 2));
    EXPECT_TRUE(game->BackButton->flip_x());
    EXPECT_EQ(game->BackButton->position(), kBackButton);
    EXPECT_EQ(game->BackButton->z(), 0);
}

TEST_F(AlphabetTest, TapsInTheIntroDoNothingAndTheBoardWakesAt27) {
    open();
    h.audio().clear_events();
    // The last time is 0.1 s before the board wakes, so a board that woke too early would be
    // caught by the counts below.
    for (double t : {0.5, 1.9, 2.6}) {
        until(t);
        h.tap(world(game->tile(1)));
    }
    EXPECT_EQ(h.effect_count("alphabet_1.mp3"), 0);
    EXPECT_EQ(game->tile(1)->scale_x(), 1);
    EXPECT_EQ(game->LetterNo, 0);
    EXPECT_LT(game->IntroPanel->position().y, 0) << "the panel has dropped away";
    pastIntro();
    // Opacity 0 on an idle overlay is the state in which the board takes taps; the mode table
    // below rests on the same two values.
    EXPECT_EQ(game->Overlay->opacity(), 0);
    h.tap(world(game->tile(1)));
    EXPECT_EQ(h.effect_count("alphabet_1.mp3"), 1);
}

// --- what a tap does in each mode ---------------------------------------------------------------------

enum class Does { nothing, opensQuiz, saysWord, answersWrong, answersRight };
// One row of the tap table. opacity and busy describe the overlay that prepare must bring about,
// and the test asserts them before it taps, so a row cannot pass in the wrong mode.
struct Mode {
    const char* name;
    // 0 while the board is in play, 200 while the popup is.
    uint8_t opacity;
    // True while the overlay is still running an action; taps on tiles and options are then
    // ignored in either mode.
    bool busy;
    std::function<Vec2(AlphabetTest&, Game*)> prepare;  // brings the game there; returns the point to tap
    Does does;
};
// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

// The rows' lambdas are not members of the fixture, so the protected helpers they call are made
// public here, and harness() gives them h.
class AlphabetModeTest : public AlphabetTest, public ::testing::WithParamInterface<Mode> {
public:
    using AlphabetTest::find;
    using AlphabetTest::openLetter;
    using AlphabetTest::rightOption;
    GameHarness& harness() { return h; }
};

// Exactly one option is at 254, so this gives 2 when the right option is the first and 1
// otherwise. It returns 0 if no option is at 255.
int wrongOf(Game* g) {
    for (int k = 1; k <= Game::kOptions; ++k)
        if (g->option(k)->opacity() == 255) return k;
    return 0;
}

const Mode kModes[] = {
    {"boardTile", 0, false, [](AlphabetTest&, Game* g) { return world(g->tile(3)); }, Does::opensQuiz},
    {"boardFoundPicture", 0, false,
     [](AlphabetTest& t, Game* g) {
         // The downcast holds because the table is used only by AlphabetModeTest, which passes
         // itself in. Another fixture must not run these rows.
         static_cast<AlphabetModeTest&>(t).find(2);
         return world(g->boardPicture(2));
     },
     Does::saysWord},
    {"boardBusyAfterAPictureTap", 0, true,
     [](AlphabetTest& t, Game* g) {
         auto& m = static_cast<AlphabetModeTest&>(t);
         m.find(2);
         // This tap makes the overlay busy, so the tap on tile 3 that follows must be lost
         // although that tile is free.
         m.harness().tap(world(g->boardPicture(2)));
         return world(g->tile(3));
     },
     Does::nothing},
    {"boardWhileATileOpens", 0, true,
     [](AlphabetTest& t, Game* g) {
         static_cast<AlphabetModeTest&>(t).harness().tap(world(g->tile(4)));
         return world(g->tile(3));
     },
     Does::nothing},
    {"popupWrongOption", 200, false,
     [](AlphabetTest& t, Game* g) {
         static_cast<AlphabetModeTest&>(t).openLetter(5);
         return world(g->option(wrongOf(g)));
     },
     Does::answersWrong},
    {"popupRightOption", 200, false,
     [](AlphabetTest& t, Game* g) {
         auto& m = static_cast<AlphabetModeTest&>(t);
         m.openLetter(5);
         return world(g->option(m.rightOption()));
     },
     Does::answersRight},
    {"popupOutsideTheOptions", 200, false,
     [](AlphabetTest& t, Game* g) {
         static_cast<AlphabetModeTest&>(t).openLetter(5);
         // Tile 26 is a live tile on the board, so this also shows that a tap does not reach the
         // board while the popup is up: LetterNo must stay 5.
         return world(g->tile(26));
     },
     Does::nothing},
    {"popupBusyAfterAWrongOption", 200, true,
     [](AlphabetTest& t, Game* g) {
         auto& m = static_cast<AlphabetModeTest&>(t);
         m.openLetter(5);
         m.harness().tap(world(g->option(wrongOf(g))));
         // Aims at the right option on purpose: if the lock after a wrong answer failed, the tap
         // would score and play sounds.
         return world(g->option(m.rightOption()));
     },
     Does::nothing},
};

TEST_P(AlphabetModeTest, ATapDoesWhatTheOverlaySays) {
    const Mode& m = GetParam();
    open();
    pastIntro();
    const Vec2 at = m.prepare(*this, game);
    // These are ASSERTs because the expectations below mean nothing if the overlay is in another
    // mode.
    ASSERT_EQ(game->Overlay->opacity(), m.opacity);
    ASSERT_EQ(game->Overlay->is_busy(), m.busy);
    // Taken after prepare, which may itself have played: in boardFoundPicture one letter is
    // already found, so RightCount starts at 1.
    const int letter = game->LetterNo;
    const int right = game->RightCount;
    h.audio().clear_events();
    h.tap(at);
    // Counted straight after the tap, before later sounds such as pop_up_open.mp3 at 0.3 s can
    // join in.
    const int played = int(h.audio().events().size());
    switch (m.does) {
        case Does::nothing:
            EXPECT_EQ(played, 0);
            EXPECT_EQ(game->LetterNo, letter);
            break;
        // The total is not checked here, since opening a quiz plays tap.mp3 along with the
        // letter's name.
        case Does::opensQuiz:
            EXPECT_EQ(h.effect_count("alphabet_3.mp3"), 1);
            EXPECT_EQ(game->LetterNo, 3);
            break;
        case Does::saysWord:
            EXPECT_EQ(h.effect_count("Object_2.mp3"), 1);
            EXPECT_EQ(played, 1);
            break;
        case Does::answersWrong:
            EXPECT_EQ(h.effect_count("negative_ding_2.mp3"), 1);
            EXPECT_EQ(played, 1);
            EXPECT_EQ(game->RightCount, right);
            break;
        case Does::answersRight:
            EXPECT_EQ(h.effect_count("positive_ding_1.mp3"), 1);
            EXPECT_EQ(game->RightCount, right + 1);
            break;
    }
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Alphabet, AlphabetModeTest, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the quiz ----------------------------------------------------------------------------------------

TEST_F(AlphabetTest, ALetterOpensItsQuizOnItsTimeline) {
    open();
    pastIntro();
    h.audio().clear_events();
    h.tap(world(game->tile(7)));
    // Zero point of the opening: the tile is gone at 0.3 s, the popup starts to grow after 0.5 s,
    // the overlay is idle at 0.6 s and the options have grown by 1.2 s.
    const double at = now() - kDt;
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    EXPECT_EQ(h.effect_count("alphabet_7.mp3"), 1);
    EXPECT_EQ(game->LetterNo, 7);
    until(at + 0.3);
    EXPECT_EQ(game->tile(7)->scale_x(), 0);
    EXPECT_EQ(h.effect_count("pop_up_open.mp3"), 1);
    until(at + 0.5 + kDt);
    EXPECT_GT(game->Popup->scale_x(), 0);
    until(at + 0.6);
    EXPECT_EQ(game->Overlay->opacity(), 200);
    EXPECT_FALSE(game->Overlay->is_busy()) << "popup mode from 0.6 s";
    until(at + 1.2);
    EXPECT_EQ(game->Popup->scale_x(), 1);
    EXPECT_TRUE(shows(game->QuestionLetter, "ABCD_Latter_7.png"));
    EXPECT_FLOAT_EQ(game->QuestionLetter->scale_x(), 0.7f);
    for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(game->option(k)->scale_x(), 0.8f) << k;
    // OptionOrder must be 1 to 26 again before the next quiz. The shuffle test below computes its
    // pictures from that starting order in every row.
    for (int n = 1; n <= 26; ++n) EXPECT_EQ(game->OptionOrder[n - 1], n) << "the order is put back";
}

TEST_F(AlphabetTest, OverManySeedsTheOptionsAreSixPicturesWithTheLetterOnceAt254) {
    open();
    pastIntro();
    for (int n = 1; n <= 26; ++n) {
        // A fixed seed for each letter varies the draws between quizzes yet lets a failure be
        // repeated.
        h.random().seed(uint64_t(n) * 7919);
        openLetter(n);
        std::set<const Texture*> seen;
        int right = 0;
        for (int k = 1; k <= 6; ++k) {
            Sprite* o = game->option(k);
            seen.insert(o->texture());
            if (o->opacity() == 254) {
                ++right;
                EXPECT_TRUE(shows(o, NumberedName("ABCD_Object_%d.png", n)));
            } else {
                EXPECT_EQ(o->opacity(), 255);
                EXPECT_FALSE(shows(o, NumberedName("ABCD_Object_%d.png", n)));
            }
        }
        // The set holds distinct textures, so a size of 6 proves that no picture appears twice.
        EXPECT_EQ(seen.size(), 6u) << "letter " << n;
        EXPECT_EQ(right, 1) << "letter " << n;
        answer(rightOption());
        h.advance(1.2);
    }
}

// Each quiz shuffles the 26 pictures at least twice and at most 45 times, and its first six are the options.
// With every swap draw 1 a shuffle turns the list by one place, so the options tell how many shuffles were made.
TEST_F(AlphabetTest, EachQuizShufflesThePicturesTwoTo45Times) {
    open();
    pastIntro();
    // The rows fit shuffles = again % 44 + 2: 0 gives 2, 43 gives the most, 45, and 44 wraps round
    // to 2 again.
    struct Row {
        uint32_t again;  // every again-or-not draw
        int shuffles;
        int letter;  // a letter outside the six the shuffles bring first
    };
    // Each row needs a letter of its own, because a found letter cannot be opened again in the
    // same game.
    for (const Row& row : {Row{0, 2, 1}, {43, 45, 2}, {44, 2, 14}, {5, 7, 26}}) {
        SCOPED_TRACE(row.shuffles);
        // A shuffle of 26 pictures takes 25 swap draws, so 45 shuffles need 1125 of them. Too few
        // would let unplanned draws into the order.
        h.random().push_for("shuffle", std::vector<uint32_t>(std::size_t(row.shuffles) * 25, 1u));
        h.random().push_for("shuffle_count", std::vector<uint32_t>(std::size_t(row.shuffles - 1), row.again));
        h.random().push_for("option", {0u});  // the letter's picture takes the first place
        openLetter(row.letter);
        EXPECT_TRUE(shows(game->option(1), NumberedName("ABCD_Object_%d.png", row.letter)));
        for (int k = 2; k <= Game::kOptions; ++k) {
            // After s shuffles place k holds picture (k - 1 + s) % 26 + 1. With s = 2, options 2
            // to 6 are pictures 4 to 8; with s = 45, option 2 is 46 % 26 + 1 = 21. Option 1 is
            // left out because the letter's own picture has replaced what stood there.
            const int picture = (k - 1 + row.shuffles) % 26 + 1;
            EXPECT_TRUE(shows(game->option(k), NumberedName("ABCD_Object_%d.png", picture)))
                << "option " << k << " should be picture " << picture;
        }
        answer(1);
        h.advance(1.2);
        // The quiz must have closed, or the next row's queued draws would not meet a fresh quiz.
        ASSERT_EQ(game->LetterNo, 0);
    }
}

TEST_F(AlphabetTest, AWrongOptionCanBeTappedAgainAndAgain) {
    open();
    pastIntro();
    openLetter(12);
    const int wrong = wrongOf(game);
    h.audio().clear_events();
    for (int i = 1; i <= 3; ++i) {
        // The same option is used each time, so the count also shows that a wrong option is not
        // used up by a tap.
        answer(wrong);
        EXPECT_EQ(h.effect_count("negative_ding_2.mp3"), i);
        EXPECT_EQ(marks("wrong.png"), 1) << "a new mark each time";
        // Long enough for the mark to go and for the overlay to become idle; a quicker tap would
        // be ignored.
        h.advance(0.5);
        EXPECT_EQ(marks("wrong.png"), 0) << "the mark fades and goes";
        EXPECT_EQ(game->Popup->scale_x(), 1);
        EXPECT_EQ(game->LetterNo, 12);
    }
    EXPECT_EQ(game->RightCount, 0);
    EXPECT_EQ(game->boardPicture(12)->scale_x(), 0);
}

TEST_F(AlphabetTest, TheRightOptionClosesThePopupAndPutsThePictureOnTheBoard) {
    open();
    pastIntro();
    openLetter(9);
    h.audio().clear_events();
    const double at = answer(rightOption());
    EXPECT_EQ(game->RightCount, 1);
    EXPECT_EQ(game->LetterNo, 0);
    EXPECT_EQ(h.effect_count("positive_ding_1.mp3"), 1);
    EXPECT_EQ(h.effect_count("Object_9.mp3"), 1);
    EXPECT_EQ(h.effect_count("done.mp3"), 0);
    EXPECT_EQ(marks("Right_Tap.png"), 1);
    until(at + 0.5);
    EXPECT_EQ(h.effect_count("pop_up_close.mp3"), 1);
    // Stops one tick early so that the single step below pins the popup's end to 0.8 s exactly.
    until(at + 0.8 - kDt);
    EXPECT_GT(game->Popup->scale_x(), 0);
    EXPECT_EQ(game->boardPicture(9)->scale_x(), 0);
    h.step();
    EXPECT_EQ(game->Popup->scale_x(), 0) << "gone at 0.8 s";
    EXPECT_EQ(game->Overlay->opacity(), 0);
    until(at + 1.1);
    EXPECT_FLOAT_EQ(game->boardPicture(9)->scale_x(), 0.5f);
    EXPECT_EQ(game->tile(9)->scale_x(), 0) << "the tile never comes back";
}

TEST_F(AlphabetTest, AFoundPictureSaysItsWordAndEndsAt06) {
    open();
    pastIntro();
    find(4);
    h.audio().clear_events();
    h.tap(world(game->boardPicture(4)));
    EXPECT_EQ(h.effect_count("Object_4.mp3"), 1);
    // In the middle of the squeeze: the picture has gone from its landing scale 0.5 down to nine
    // tenths of it, 0.45.
    h.advance(0.18);
    EXPECT_NEAR(game->boardPicture(4)->scale_x(), 0.45f, 0.01f);
    h.tap(world(game->boardPicture(4)));
    EXPECT_EQ(h.effect_count("Object_4.mp3"), 1) << "a squeezing picture ignores taps";
    h.advance(0.4);
    // The first tap leaves the picture larger than it landed, 0.6 against 0.5. The overlap test
    // below depends on this growth.
    EXPECT_FLOAT_EQ(game->boardPicture(4)->scale_x(), 0.6f);
    h.tap(world(game->boardPicture(4)));
    EXPECT_EQ(h.effect_count("Object_4.mp3"), 2);
}

TEST_F(AlphabetTest, OneTapOnTwoBoardNodesTakesTheLowerLetter) {
    open();
    pastIntro();
    find(1);
    find(2);
    // One tap each brings both pictures to 0.6; at their landing size of 0.5 they might not
    // overlap. The wait lets each squeeze finish before the next tap.
    for (int n : {1, 2}) {
        h.tap(world(game->boardPicture(n)));
        h.advance(0.6);
    }
    // Found pictures at 0.6 overlap their neighbours: pictures 1 and 2, and picture 2 and tile 3.
    const Rect p1 = game->boardPicture(1)->bounds(), p2 = game->boardPicture(2)->bounds();
    ASSERT_GT(p1.max_x(), p2.min_x()) << "found pictures at 0.6 touch their neighbours";
    h.audio().clear_events();
    // The middle of the strip the two pictures share: if picture 1 ended at 350 and picture 2
    // began at 340, x = 345 would lie in both.
    h.tap({(p1.max_x() + p2.min_x()) / 2, p1.mid_y()});
    EXPECT_EQ(h.effect_count("Object_1.mp3"), 1);
    EXPECT_EQ(h.effect_count("Object_2.mp3"), 0);

    // The board is busy while picture 1 squeezes, and a tap made then would prove nothing.
    h.advance(0.6);
    const Rect t3 = game->tile(3)->bounds();
    ASSERT_GT(p2.max_x(), t3.min_x());
    h.audio().clear_events();
    h.tap({(p2.max_x() + t3.min_x()) / 2, t3.mid_y()});
    EXPECT_EQ(h.effect_count("Object_2.mp3"), 1) << "the picture of the lower letter";
    EXPECT_EQ(h.effect_count("alphabet_3.mp3"), 0);
    EXPECT_EQ(game->tile(3)->scale_x(), 1);
}

// --- the whole game ----------------------------------------------------------------------------------

TEST_F(AlphabetTest, AllTwentySixLettersEndTheGameAndTheBackButtonPulses) {
    open();
    pastIntro();
    // In an order of its own: the letters can be taken in any order.
    for (int i = 0; i < 26; ++i) {
        // 7 and 26 share no factor, so this visits every letter once: 1, 8, 15, 22, 3 and so on,
        // ending with 20.
        const int n = (i * 7) % 26 + 1;
        openLetter(n);
        ASSERT_TRUE(shows(game->QuestionLetter, NumberedName("ABCD_Latter_%d.png", n)));
        // Six of the quizzes, at i = 0, 5, 10, 15, 20 and 25, get a wrong answer first, which must
        // not change the final count.
        if (i % 5 == 0) {
            answer(wrongOf(game));
            h.advance(0.5);
        }
        // The last letter is left open so that its answer can be given below with the sounds
        // cleared and its time noted.
        if (i < 25) {
            answer(rightOption());
            h.advance(1.2);
        }
    }
    EXPECT_EQ(game->RightCount, 25);
    h.audio().clear_events();
    const double at = answer(rightOption());
    EXPECT_EQ(game->RightCount, 26);
    // One tick before the burst is due; the step that follows lands on 1 s.
    until(at + 1 - kDt);
    EXPECT_EQ(h.effect_count("object_tap_sparkle.mp3"), 0);
    h.step();
    EXPECT_EQ(h.effect_count("object_tap_sparkle.mp3"), 1);
    int bursts = 0;
    for (Node* c : game->children())
        if (dynamic_cast<ParticleSystem*>(c) && c->z() == 20) ++bursts;
    EXPECT_EQ(bursts, 1);
    until(at + 2);
    EXPECT_FLOAT_EQ(game->BackButton->scale_x(), 1);
    until(at + 2.2);
    EXPECT_FLOAT_EQ(game->BackButton->scale_x(), 0.8f) << "pulsing from 2 s";
    // The mirror is kept in the flip flag, not in a negative scale, so pulsing the scale must
    // leave it alone.
    EXPECT_TRUE(game->BackButton->flip_x());

    // The game rests: every picture still says its word, and no quiz opens where the tiles were.
    h.audio().clear_events();
    for (int n = 1; n <= 26; ++n) {
        h.tap(world(game->boardPicture(n)));
        h.advance(0.5);
        EXPECT_EQ(h.effect_count(NumberedName("Object_%d.mp3", n)), 1) << "picture " << n;
    }
    // A tile's point is only 20 below its picture, so a picture may still answer here. The checks
    // below therefore look only for signs of a quiz and for letter names.
    for (int n = 1; n <= 26; ++n) {
        h.tap(world(game->tile(n)));
        h.advance(0.5);
    }
    EXPECT_EQ(game->LetterNo, 0);
    EXPECT_EQ(game->Popup->scale_x(), 0);
    EXPECT_FALSE(h.audio().played("pop_up_open.mp3"));
    for (int n = 1; n <= 26; ++n) EXPECT_EQ(h.effect_count(NumberedName("alphabet_%d.mp3", n)), 0);
}

// --- the frame: back button and Back key -------------------------------------------------------------

TEST_F(AlphabetTest, TheBackButtonSqueezesAndLeavesForOneNewPlayRoomAt022) {
    open();
    // Compared as a difference, since rooms built on the way into the game are in the log too.
    const int rooms = roomsBuilt();
    h.audio().clear_events();
    h.tap(kBackButton);  // during the intro
    // Two ticks come off, not one as in answer(), because this button acts when the touch begins
    // and the tap takes a tick to end.
    const double at = now() - 2 * kDt;
    EXPECT_EQ(h.effect_count("tap.mp3"), 1);
    // A second tap during the squeeze must not start a second departure; the room count at the end
    // would show it.
    h.tap(kBackButton);
    until(at + 0.2);
    EXPECT_TRUE(game->BackButton->flip_x()) << "the squeeze keeps the mirror";
    EXPECT_LT(game->BackButton->scale_x(), 0.7f);
    h.advance(0.3);
    h.settle();
    EXPECT_NE(h.screen<Instrument_Viwe>(), nullptr);
    EXPECT_EQ(roomsBuilt(), rooms + 1) << "one play room";
}

TEST_F(AlphabetTest, TheBackButtonCountsWhereTheTouchBegins) {
    open();
    pastIntro();
    // This finger lands elsewhere and only slides onto the button, so the game must stay.
    const int f = h.touch_down(kNowhere);
    h.step();
    h.touch_move(f, kBackButton);
    h.step();
    h.touch_up(f);
    h.advance(0.5);
    EXPECT_EQ(h.screen<Game>(), game);

    const int g = h.touch_down(kBackButton);
    h.step();
    // The reverse case: the press began on the button, so sliding off does not call it back.
    h.touch_move(g, kNowhere);
    h.advance(0.3);
    EXPECT_NE(h.screen<Instrument_Viwe>(), nullptr);
    // The finger lifts only after the play room has replaced the game, so the new screen has to
    // cope with the end of a touch that began before it.
    h.touch_up(g);
    h.step();
}

TEST_F(AlphabetTest, BackButtonThenBackKeyBuildsOnePlayRoomThroughTheFade) {
    open();
    pastIntro();
    const int rooms = roomsBuilt();
    h.tap(kBackButton);
    ExpectBackLeavesForThePlayRoom(h);
    // Runs well past the 0.22 s at which the button's squeeze would have left by itself, so a
    // second play room would have been built by now.
    h.advance(0.5);
    EXPECT_EQ(roomsBuilt(), rooms + 1);
}

TEST_F(AlphabetTest, SoundsGoOnAfterTheBackButtonAndTheBackKeyCutsThem) {
    open();
    pastIntro();
    h.tap(world(game->tile(1)));
    // The letter's name is the last sound the tile's tap starts, after tap.mp3, so back() is its
    // event.
    const EffectId name = h.audio().events().back().id;
    ASSERT_TRUE(audio().effect_playing(name));
    h.tap(kBackButton);
    h.advance(0.22);
    ASSERT_NE(h.screen<Instrument_Viwe>(), nullptr);
    EXPECT_TRUE(audio().effect_playing(name)) << "the letter's name goes on into the play room";

    h.open_minigame(6);
    // The first game was left for the play room, so the old pointer must not be used on the new
    // visit.
    game = h.screen<Game>();
    pastIntro();
    h.tap(world(game->tile(1)));
    ExpectBackLeavesForThePlayRoom(h, h.audio().events().back().id);
}

}  // namespace
