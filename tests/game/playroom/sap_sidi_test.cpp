// Snakes and ladders (room picture 10), played against the computer with a scripted die.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "playroom/Instrument_Viwe.h"
#include "playroom/SapSidi.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "particle/particle_system.h"
#include "render/texture.h"
#include "scene/director.h"
#include "scene/scene.h"
#include "scene/sprite.h"
#include "ui/label.h"

using namespace stage;

namespace {

// The tick the tests reckon in. until(x - kDt) stops while the clock is still before x, and
// until(x + kDt / 2) stops once it is past x, so the pair pins an event to about a tick. For a
// roll of 0.48 s, 28.8 ticks after its start, they stop at ticks 28 and 30.
constexpr double kDt = 1.0 / 60;
constexpr int kChild = 1, kComputer = 2;

// Compares textures by identity, through a throwaway sprite. This needs two sprites made from one
// picture to share a texture.
bool shows(Sprite* s, const std::string& picture) { return s->texture() == Sprite::create(picture)->texture(); }

int diceDraws(GameHarness& h) {
    int n = 0;
    for (const auto& d : h.random().draws()) n += d.purpose == "dice";
    return n;
}

// Queues the next results of the die, in turn order, each animation played once.
void scriptDie(GameHarness& h, const std::vector<int>& results) {
    for (int r : results) {
        h.random().push_for("dice", {uint32_t(r - 1)});
        h.random().push_for("loops", {0u});
    }
}

// Plays by taps on the die: the child's rolls and the computer's in turn, tapping the dice whenever it takes a
// tap, until every roll is made and the dice waits for the child again, or the game is over.
void playRolls(GameHarness& h, SapSidi* g, const std::vector<int>& child, const std::vector<int>& computer) {
    std::vector<int> rolls;
    for (size_t i = 0; i < child.size() || i < computer.size(); ++i) {
        if (i < child.size()) rolls.push_back(child[i]);
        if (i < computer.size()) rolls.push_back(computer[i]);
    }
    scriptDie(h, rolls);
    const int want = diceDraws(h) + int(rolls.size());
    for (int i = 0; i < 60 * 600 && !g->isGameOver; ++i) {
        const bool free = !g->Background->is_busy() && !g->ResultFace->is_busy() && g->TurnNo == kChild;
        if (free && diceDraws(h) >= want) return;
        if (free) {
            h.tap(g->ResultFace->position());
        } else {
            h.step();
        }
    }
    if (!g->isGameOver) ADD_FAILURE() << "the rolls never ended";
}

// The face a dice picture shows, 0 for none.
int faceOn(Sprite* dice) {
    for (int k = 1; k <= 6; ++k)
        if (dice->texture() == textures().get(NumberedName("Dice_%d.png", k))) return k;
    return 0;
}

// Follows the dice of a roll that started at `start` (the clock before its tick): the six `faces` one after
// another, `frame` seconds each, `passes` times over, with the input locked; then the dice hides and the result
// face shows.
void ExpectRollFrames(GameHarness& h, SapSidi* g, double start, const std::array<int, 6>& faces, double frame,
                      int passes) {
    const double dt = h.dt(), end = start + 6 * frame * passes;
    std::vector<int> seen;
    while (h.scene()->clock() < end + 2 * dt) {
        const double c = h.scene()->clock();
        if (c < end - dt - 1e-9) {
            SCOPED_TRACE(c - start);
            ASSERT_TRUE(g->Dice->visible());
            EXPECT_TRUE(g->Background->is_busy()) << "locked through the roll";
            const int shown = faceOn(g->Dice);
            // The frame of this tick or, at a frame's edge, of the tick before.
            const int now = int(std::floor((c - start) / frame + 1e-6));
            const int before = std::max(0, int(std::floor((c - dt - start) / frame + 1e-6)));
            EXPECT_TRUE(shown == faces[std::size_t(now % 6)] || shown == faces[std::size_t(before % 6)])
                << "face " << shown << " in frame " << now;
            if (seen.empty() || seen.back() != shown) seen.push_back(shown);
        }
        h.step();
    }
    EXPECT_FALSE(g->Dice->visible()) << "the roll is over";
    EXPECT_TRUE(g->ResultFace->visible());
    std::vector<int> all;
    for (int p = 0; p < passes; ++p) all.insert(all.end(), faces.begin(), faces.end());
    EXPECT_EQ(seen, all) << "six faces a pass, in one order";
}

class SapSidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.open_minigame(10);
        g = h.screen<SapSidi>();
        // A fatal failure here makes gtest skip the test body, so the tests can use g without a
        // null check.
        ASSERT_NE(g, nullptr);
    }

    double now() { return h.scene()->clock(); }
    void until(double t) {
        while (now() < t - 1e-9) h.step();
    }
    // The next rolls, in turn order, each animation played once.
    void script(const std::vector<int>& results) { scriptDie(h, results); }
    // Plays the rolls by taps on the dice (see playRolls).
    void play(const std::vector<int>& child, const std::vector<int>& computer) {
        playRolls(h, g, child, computer);
        ASSERT_FALSE(g->isGameOver);
    }
    // Taps the dice; returns the clock of the tick the roll started in.
    double tapDice() {
        h.tap(g->ResultFace->position());
        return now() - kDt;
    }
    // A child's roll of 0.48 s; returns the clock at its result.
    double childRolls(int n) {
        script({n});
        const double start = tapDice();
        EXPECT_TRUE(g->Background->is_busy()) << "the roll locks";
        return start + 0.48;
    }
    int plays(const std::string& file) { return h.effect_count(file); }
    // The id of the last start of `file`, or 0.
    EffectId lastId(const std::string& file) {
        EffectId id = 0;
        for (const auto& e : h.audio().events())
            if (e.op == "play_effect" && e.file == file) id = e.id;
        return id;
    }
    bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

    GameHarness h;
    // Follows the screen on show and does not own it. A test that goes on after the screen was
    // replaced must point it at the new one first, as the replay test does, since the helpers all
    // work through it.
    SapSidi* g = nullptr;
};

// Rolls that bring a waiting token to a square: 1, 7, 10; 1, 7, 12; 1, 7, 13, 18 (no ladder or snake on the way).
const std::vector<int> kTo10{1, 6, 3}, kTo12{1, 6, 5}, kTo18{1, 6, 6, 5};
// 1, 2 (ladder to 23), 25, 27, 30 and 1, 2 (ladder to 23), 28, 34, 40.
const std::vector<int> kTo30{1, 1, 2, 2, 3}, kTo40{1, 1, 5, 6, 6};
// 1, 2 (ladder to 23), 27, 33, 39, 45, 51, 57 (ladder to 96), then 98.
const std::vector<int> kTo96{1, 1, 4, 6, 6, 6, 6, 6}, kTo98{1, 1, 4, 6, 6, 6, 6, 6, 2};
// Rolls that keep a waiting token off the board.
std::vector<int> waits(size_t n) { return std::vector<int>(n, 2); }

TEST_F(SapSidiTest, SquaresLieByTheSquareRuleWithLaddersAndSnakesMarked) {
    struct Case {
        int n;
        Vec2 at;
    };
    // Squares are 65 apart and the rows run alternately right and left. Square 10 is at x 216 + 9
    // * 65 = 801, and 11 sits right above it at y 95 + 65 = 160. Square 100 ends the tenth row,
    // which runs leftwards, at x 216 and y 95 + 9 * 65 = 680.
    for (const Case& c : {Case{1, {216, 95}}, {10, {801, 95}}, {11, {801, 160}}, {20, {216, 160}},
                          {21, {216, 225}}, {50, {801, 355}}, {51, {801, 420}}, {100, {216, 680}}}) {
        EXPECT_EQ(SapSidi::SquarePlace(c.n), c.at) << "square " << c.n;
        EXPECT_EQ(g->marker(c.n)->position(), c.at) << "square " << c.n;
    }
    std::vector<int> feet, heads;
    for (int n = 1; n <= 100; ++n) {
        Sprite* m = g->marker(n);
        EXPECT_FALSE(m->visible());
        // The markers are invisible, so their opacity is free to carry the kind of square: 254 for
        // a ladder's foot, 253 for a snake's head, 255 for a plain one. Changing these values
        // changes the rules, not the look.
        if (m->opacity() == 254) feet.push_back(n);
        else if (m->opacity() == 253) heads.push_back(n);
        else EXPECT_EQ(m->opacity(), 255) << "square " << n;
        // The square's number has to stay the marker's first child, and the cast gives null if
        // that child is no label.
        auto* number = dynamic_cast<Label*>(m->children().front());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), std::to_string(n));
    }
    EXPECT_EQ(feet, (std::vector<int>{2, 6, 20, 52, 57, 71}));
    EXPECT_EQ(heads, (std::vector<int>{24, 29, 32, 65, 75, 93, 99}));
    // Tops and feet share an index: foot 2 leads to 23, 20 to 59 and 57 to 96, and the climbs in
    // the tests below rely on it. The snake tails pair with the heads in the same way, so 99, the
    // seventh head, leads to 41.
    EXPECT_EQ(g->LadderTop, (std::array<int, 7>{23, 45, 59, 72, 96, 92, 0}));
    EXPECT_EQ(g->LadderFoot[6], 0) << "the seventh ladder slot is empty";
    EXPECT_EQ(g->SnakeTail, (std::array<int, 7>{4, 8, 5, 23, 47, 50, 41}));
}

TEST_F(SapSidiTest, SnakePathsEndOnTheirTailSquares) {
    const int lengths[] = {10, 12, 18, 20, 13, 18, 18};
    for (int k = 1; k <= 7; ++k) {
        // Paths are numbered from 1 but tails and lengths from 0, hence k - 1. The lengths also
        // set how long a slide lasts, at 0.05 s a point: the seventh path has 18 points and takes
        // 0.9 s.
        ASSERT_EQ(g->SnakePath[k].size(), size_t(lengths[k - 1])) << "snake " << k;
        EXPECT_EQ(g->SnakePath[k].back(), SapSidi::SquarePlace(g->SnakeTail[k - 1])) << "snake " << k;
    }
    // Square 4 is three steps right of square 1: 216 + 3 * 65 = 411, on the lowest row.
    EXPECT_EQ(g->SnakePath[1].back(), (Vec2{411, 95}));
    EXPECT_TRUE(g->SnakePath[0].empty());
    for (int k = 8; k < SapSidi::kPathLists; ++k) EXPECT_TRUE(g->SnakePath[k].empty()) << "list " << k;
}

TEST_F(SapSidiTest, AGameStartsWithBothTokensWaitingAndTheChildToRoll) {
    EXPECT_EQ(g->TurnNo, kChild);
    EXPECT_EQ(g->PlayerCount, 2);
    EXPECT_EQ(g->DiceFaces, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    // The two waiting places are (111, 95) less and plus (12, 14), the same offsets that part two
    // tokens sharing a square.
    EXPECT_EQ(g->token(kChild)->position(), (Vec2{99, 81}));
    EXPECT_EQ(g->token(kComputer)->position(), (Vec2{123, 109}));
    EXPECT_EQ(g->token(kChild)->tag(), 0);
    EXPECT_EQ(g->token(kComputer)->tag(), 0);
    EXPECT_TRUE(g->arrow(kChild)->visible());
    EXPECT_FALSE(g->arrow(kComputer)->visible());
    EXPECT_TRUE(g->Dice->visible());
    EXPECT_FALSE(g->ResultFace->visible());
    EXPECT_EQ(g->Dice->position(), (Vec2{89, 384 - 45}));
    EXPECT_EQ(g->ResultFace->position(), (Vec2{89, 384 - 45}));
    // The popup is parked 1500 above the 768 line and comes down to (0, 0) at the end of a game.
    EXPECT_EQ(g->Popup->position(), (Vec2{512, 768 + 1500}));
    for (Sprite* s : {g->NextButton, g->ReplayButton, g->Stars[0], g->Stars[1], g->Stars[2]})
        EXPECT_EQ(s->scale_x(), 0);
    // The result text keeps its full size from the start, unlike the buttons and stars, and is out
    // of sight only because the popup is.
    EXPECT_EQ(g->ResultText->scale_x(), 1);
    EXPECT_FALSE(g->MessagePanel->visible());
    // 0 stands for no loop, the same value lastId gives for a sound that never started.
    EXPECT_EQ(g->LoopSoundId, 0u);
    EXPECT_FALSE(g->isGameOver);
}

TEST_F(SapSidiTest, TheBackKeyDoesNothingAndTheBackButtonFadesThroughWhiteToThePlayRoom) {
    // Emptied so that a silent log after the key press proves that nothing reacted to it.
    h.audio().clear_events();
    h.back();
    h.advance(1);
    EXPECT_EQ(h.screen<SapSidi>(), g);
    EXPECT_TRUE(h.audio().events().empty());

    h.tap({51, 712.5f});
    EXPECT_TRUE(h.audio().played("tap.mp3"));
    EXPECT_TRUE(h.in_transition());
    h.advance(0.55);
    EXPECT_TRUE(h.in_transition()) << "a 0.6 s fade";
    h.advance(0.1);
    EXPECT_FALSE(h.in_transition());
    EXPECT_NE(h.screen<Instrument_Viwe>(), nullptr);
}

TEST_F(SapSidiTest, AWaitingTokenWithoutAOneWaitsForTheFirstEntryMessageOrPassesSilently) {
    // Before anyone entered: "Game Start With 1" for 1 s, then the computer's turn.
    const double result = childRolls(3);
    until(result + kDt / 2);
    EXPECT_TRUE(g->ResultFace->visible());
    EXPECT_FALSE(g->Dice->visible());
    EXPECT_TRUE(g->MessagePanel->visible());
    EXPECT_EQ(g->MessageLabel->text(), "Game Start With 1");
    EXPECT_EQ(g->token(kChild)->tag(), 0);
    script({1});  // the computer enters
    until(result + 1 - kDt);
    EXPECT_EQ(g->TurnNo, kChild);
    EXPECT_TRUE(g->Background->is_busy());
    // Counted a tick before the turn changes, so that the roll starting with the new turn is the
    // one that makes the difference.
    const int rolls = plays("dice_Snd.mp3");
    until(result + 1 + kDt / 2);
    EXPECT_EQ(g->TurnNo, kComputer);
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls + 1) << "the computer rolls at once";
    EXPECT_TRUE(g->arrow(kComputer)->visible());
    EXPECT_EQ(g->Dice->position(), (Vec2{935, 339}));
    // The computer's roll of 0.6 s and its entry; the child's turn follows the landing check.
    until(result + 1 + 0.6 + 0.3 + kDt);
    // The computer's one takes 0.6 s to roll and 0.3 s to enter, and only then does the turn come
    // back.
    EXPECT_EQ(g->token(kComputer)->tag(), 1);
    EXPECT_EQ(g->TurnNo, kChild);
    EXPECT_EQ(g->MessageLabel->tag(), SapSidi::kEnteredTag);

    // After an entry: a silent pass after 0.2 s.
    const double second = childRolls(5);
    // Queued early, because the computer starts its roll in the very tick the silent pass hands it
    // the turn.
    script({3});
    until(second + 0.2 - kDt);
    EXPECT_EQ(g->TurnNo, kChild);
    until(second + 0.2 + kDt / 2);
    EXPECT_EQ(g->TurnNo, kComputer);
    EXPECT_FALSE(g->MessagePanel->visible());
    EXPECT_EQ(g->token(kChild)->tag(), 0);
}

TEST_F(SapSidiTest, AnEntryIsOneJumpOntoSquareOneWithTheStartBurst) {
    const double result = childRolls(1);
    until(result + kDt / 2);
    EXPECT_EQ(g->token(kChild)->tag(), 1);
    bool burst = false;
    // Looks through the screen's children, as the burst has no member of its own. The result is
    // gathered with "or" so that a particle system elsewhere can't undo a match.
    for (Node* c : g->children())
        if (auto* p = dynamic_cast<ParticleSystem*>(c)) burst = burst || p->position() == SapSidi::SquarePlace(1);
    EXPECT_TRUE(burst);
    EXPECT_EQ(plays("Char_Jump.mp3"), 1);
    until(result + 0.1 + kDt);
    EXPECT_TRUE(near(g->token(kChild)->position(), SapSidi::SquarePlace(1)));
    script({2});
    // The jump itself lasts 0.1 s, but the turn passes 0.3 s after the result.
    until(result + 0.3 - kDt);
    EXPECT_EQ(g->TurnNo, kChild);
    until(result + 0.3 + kDt / 2);
    EXPECT_EQ(g->TurnNo, kComputer);
}

TEST_F(SapSidiTest, AClimbFrom18RollingTwoEndsOn59AndTheComputersDiceSoundPlaysThroughItsRoll) {
    play(kTo18, waits(kTo18.size()));
    ASSERT_EQ(g->token(kChild)->tag(), 18);
    h.audio().clear_events();
    const double result = childRolls(2);
    script({4});
    until(result + kDt / 2);
    EXPECT_EQ(plays("Char_Jump.mp3"), 1) << "the first hop is in place";
    until(result + 0.2 + kDt / 2);
    EXPECT_EQ(plays("Char_Jump.mp3"), 3);
    until(result + 0.3 + kDt);
    EXPECT_TRUE(near(g->token(kChild)->position(), SapSidi::SquarePlace(20)));
    until(result + 0.5 - kDt);
    EXPECT_EQ(g->token(kChild)->tag(), 20);
    until(result + 0.5 + kDt / 2);
    const double check = result + 0.5;
    EXPECT_EQ(g->token(kChild)->tag(), 59);
    EXPECT_TRUE(h.audio().played("Sidi.mp3"));
    const EffectId climb = lastId("Sidi.mp3");
    EXPECT_EQ(g->TurnNo, kComputer);
    EXPECT_FALSE(g->arrow(kComputer)->visible());
    const int rolls = plays("dice_Snd.mp3");
    until(check + 0.536 - kDt);
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls);
    EXPECT_TRUE(audio().effect_playing(climb));
    until(check + 0.536 + kDt / 2);
    EXPECT_TRUE(near(g->token(kChild)->position(), SapSidi::SquarePlace(59)));
    EXPECT_FALSE(audio().effect_playing(climb));
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls + 1);
    const EffectId dice = lastId("dice_Snd.mp3");
    EXPECT_EQ(g->LoopSoundId, dice);
    EXPECT_TRUE(g->arrow(kComputer)->visible());
    until(check + 0.536 + 0.6 - kDt);
    EXPECT_TRUE(audio().effect_playing(dice)) << "the dice sound plays through the computer's roll";
    until(check + 0.536 + 0.6 + kDt / 2);
    EXPECT_FALSE(audio().effect_playing(dice));
}

TEST_F(SapSidiTest, ASlideFrom99EndsOn41AndTheComputersDiceSoundPlaysThroughItsRoll) {
    play(kTo98, kTo98);
    ASSERT_EQ(g->token(kChild)->tag(), 98);
    ASSERT_EQ(g->token(kComputer)->tag(), 98);
    const double result = childRolls(1);
    script({2});
    const double check = result + 0.1 + 0.3;
    until(check + kDt / 2);
    EXPECT_EQ(g->token(kChild)->tag(), 41);
    const EffectId slide = lastId("Drop_Snak.mp3");
    ASSERT_NE(slide, 0u);
    until(check + 0.9 + kDt);
    EXPECT_TRUE(near(g->token(kChild)->position(), SapSidi::SquarePlace(41)));
    const int rolls = plays("dice_Snd.mp3");
    until(check + 0.95 - kDt);
    EXPECT_TRUE(audio().effect_playing(slide));
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls);
    until(check + 0.95 + kDt / 2);
    EXPECT_FALSE(audio().effect_playing(slide));
    EXPECT_EQ(g->token(kComputer)->position(), SapSidi::SquarePlace(98)) << "back from its shared place";
    const EffectId dice = lastId("dice_Snd.mp3");
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls + 1);
    until(check + 0.95 + 0.6 - kDt);
    EXPECT_TRUE(audio().effect_playing(dice));
}

TEST_F(SapSidiTest, TwoTokensOnOneSquareStandApart) {
    play(kTo10, kTo12);
    ASSERT_EQ(g->token(kChild)->tag(), 10);
    ASSERT_EQ(g->token(kComputer)->tag(), 12);
    const double result = childRolls(2);
    script({2});
    until(result + 0.5 + kDt / 2);
    EXPECT_EQ(g->token(kChild)->position(), (SapSidi::SquarePlace(12) - Vec2{12, 14}));
    EXPECT_EQ(g->token(kComputer)->position(), (SapSidi::SquarePlace(12) + Vec2{12, 14}));
    // The computer moves on to 14; the child goes back to its square's exact place.
    until(result + 0.5 + 0.6 + 0.5 + kDt);
    EXPECT_EQ(g->token(kComputer)->tag(), 14);
    EXPECT_EQ(g->token(kChild)->position(), SapSidi::SquarePlace(12));
    EXPECT_EQ(g->token(kComputer)->position(), SapSidi::SquarePlace(14));
}

TEST_F(SapSidiTest, RollingPastTheLastSquareTellsWhatIsNeededAndAnExactRollWinsWithThreeStars) {
    play(kTo96, waits(kTo96.size()));
    ASSERT_EQ(g->token(kChild)->tag(), 96);
    const double result = childRolls(5);
    until(result + kDt / 2);
    EXPECT_EQ(g->MessageLabel->text(), "You Need Parfect 4");
    EXPECT_TRUE(g->MessagePanel->visible());
    script({3});
    until(result + 1 - kDt);
    EXPECT_EQ(g->TurnNo, kChild);
    until(result + 1 + kDt / 2);
    EXPECT_EQ(g->TurnNo, kComputer);
    EXPECT_EQ(g->token(kChild)->tag(), 96);
    // The waiting computer's 3 passes silently.
    until(result + 1 + 0.6 + 0.2 + kDt);
    ASSERT_EQ(g->TurnNo, kChild);
    EXPECT_EQ(g->token(kComputer)->tag(), 0);

    const double win = childRolls(4);
    until(win + 0.4 + 0.3 + kDt / 2);
    EXPECT_TRUE(g->isGameOver);
    EXPECT_EQ(g->token(kChild)->opacity(), 180);
    EXPECT_TRUE(h.audio().played("effect_clap_1.mp3"));
    h.advance(2);
    EXPECT_EQ(g->Popup->position(), (Vec2{0, 0}));
    EXPECT_EQ(g->ResultText->scale_x(), 1);
    for (Sprite* s : g->Stars) EXPECT_NE(s->scale_y(), 0);
    EXPECT_FALSE(g->arrow(kChild)->visible());
    EXPECT_FALSE(g->arrow(kComputer)->visible());
    // The dice refuses and the computer never rolls.
    const int rolls = plays("dice_Snd.mp3");
    tapDice();
    h.advance(3);
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls);
}

TEST_F(SapSidiTest, ASixGivesNoExtraRollTurnsAlternateStrictly) {
    play(kTo30, kTo40);
    ASSERT_EQ(g->token(kChild)->tag(), 30);
    ASSERT_EQ(g->token(kComputer)->tag(), 40);
    std::vector<int> turns{g->TurnNo};
    const double result = childRolls(6);
    script({6});
    until(result + 0.9 + kDt / 2);
    turns.push_back(g->TurnNo);
    EXPECT_EQ(g->token(kChild)->tag(), 36);
    until(result + 0.9 + 0.6 + 0.9 + kDt);
    turns.push_back(g->TurnNo);
    EXPECT_EQ(g->token(kComputer)->tag(), 46);
    EXPECT_EQ(turns, (std::vector<int>{1, 2, 1}));
}

TEST_F(SapSidiTest, TouchesAreRefusedThroughLocksAndTheComputersTurn) {
    play(kTo30, kTo40);
    script({3, 2});
    h.audio().clear_events();
    const double start = tapDice();
    // A second tap during the roll, the move and the computer's turn rolls nothing and does not leave.
    // Locked from the tap to the computer's landing check: the child's roll and move, then the computer's.
    const double free = start + 0.48 + 0.4 + 0.6 + 0.5;
    while (now() < free - 5 * kDt) {
        EXPECT_TRUE(g->Background->is_busy());
        h.tap(g->ResultFace->position());
        h.tap({51, 712.5f});
    }
    EXPECT_EQ(plays("dice_Snd.mp3"), 2) << "one roll each";
    EXPECT_FALSE(h.audio().played("tap.mp3"));
    EXPECT_EQ(h.screen<SapSidi>(), g);
    EXPECT_EQ(g->token(kChild)->tag(), 33);
    EXPECT_EQ(g->token(kComputer)->tag(), 42);
    // Free again: the back button leaves, and nothing of the game plays on in the play room.
    until(start + 3);
    ASSERT_EQ(g->TurnNo, kChild);
    ASSERT_FALSE(g->Background->is_busy());
    h.tap({51, 712.5f});
    h.settle();
    h.step();
    ASSERT_NE(h.screen<Instrument_Viwe>(), nullptr);
    for (const auto& e : h.audio().playing())
        for (const char* loop : {"dice_Snd.mp3", "Sidi.mp3", "Drop_Snak.mp3"}) EXPECT_NE(e.file, loop);
}

TEST_F(SapSidiTest, TheRollShowsSixFacesAPassInOneOrder008sAFrameForTheChildAnd01sForTheComputer) {
    // The child's faces: a first shuffle that turns 1 to 6 right by one, a second without swaps, no third.
    h.random().push_for("faces", {5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0});
    // The computer's: the same turn again, from the order the child's roll left.
    h.random().push_for("faces", {5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0});
    h.random().push_for("dice", {2u, 1u});  // a 3 for the child (a pass after the message), a 2 for the computer
    h.random().push_for("loops", {1u, 2u});  // two passes for the child, three for the computer
    h.audio().clear_events();
    const double start = tapDice();
    EXPECT_EQ(plays("dice_Snd.mp3"), 1);
    ExpectRollFrames(h, g, start, {6, 1, 2, 3, 4, 5}, 0.08, 2);
    EXPECT_EQ(g->MessageLabel->text(), "Game Start With 1");
    // The computer rolls when the message has gone.
    for (int i = 0; i < 120 && plays("dice_Snd.mp3") < 2; ++i) h.step();
    ASSERT_EQ(plays("dice_Snd.mp3"), 2);
    ASSERT_EQ(g->TurnNo, kComputer);
    EXPECT_TRUE(g->arrow(kComputer)->visible()) << "the computer's arrow stays shown during its roll";
    ExpectRollFrames(h, g, now() - kDt, {5, 6, 1, 2, 3, 4}, 0.1, 3);
}

TEST_F(SapSidiTest, TheDiceFacesReshuffleFromTheOrderThePreviousRollLeft) {
    // Per roll: two passes, the first swapping the first two faces, and no third.
    const std::vector<uint32_t> swapFirstTwo{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    h.random().push_for("faces", swapFirstTwo);
    h.random().push_for("faces", swapFirstTwo);
    h.random().push_for("dice", {2u, 1u});
    h.random().push_for("loops", {0u, 0u});
    const double start = tapDice();
    ExpectRollFrames(h, g, start, {2, 1, 3, 4, 5, 6}, 0.08, 1);
    for (int i = 0; i < 120 && g->TurnNo != kComputer; ++i) h.step();
    ASSERT_EQ(g->TurnNo, kComputer);
    ExpectRollFrames(h, g, now() - kDt, {1, 2, 3, 4, 5, 6}, 0.1, 1);
}

TEST_F(SapSidiTest, ReplayBuildsAFreshGameAndNextLeadsToThePlayRoom) {
    // Before the end the popup's buttons do nothing.
    h.tap({512 - 65, 384 - 40});
    h.tap({512 + 65, 384 - 40});
    h.advance(1);
    EXPECT_EQ(h.screen<SapSidi>(), g);

    play(kTo96, waits(kTo96.size()));
    const double win = childRolls(4);
    until(win + 0.7 + 1);
    ASSERT_TRUE(g->isGameOver);
    h.audio().clear_events();
    h.tap({512 - 65, 384 - 40});
    EXPECT_TRUE(h.audio().played("tap.mp3"));
    EXPECT_TRUE(h.in_transition());
    h.settle();
    h.step();
    auto* fresh = h.screen<SapSidi>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, g);
    EXPECT_FALSE(fresh->isGameOver);
    EXPECT_EQ(fresh->TurnNo, kChild);
    EXPECT_EQ(fresh->token(kChild)->tag(), 0);
    EXPECT_EQ(fresh->token(kComputer)->tag(), 0);

    g = fresh;
    play(kTo96, waits(kTo96.size()));
    const double again = childRolls(4);
    until(again + 0.7 + 1);
    ASSERT_TRUE(g->isGameOver);
    h.audio().clear_events();
    h.tap({512 + 65, 384 - 40});
    ASSERT_GE(h.audio().events().size(), 2u);
    EXPECT_EQ(h.audio().events()[0].op, "stop_all_effects");
    EXPECT_EQ(h.audio().events()[1].file, "tap.mp3");
    h.advance(0.45);
    EXPECT_TRUE(h.in_transition()) << "a 0.5 s fade";
    h.settle();
    h.step();
    EXPECT_NE(h.screen<Instrument_Viwe>(), nullptr);
}

// Plays from the first roll by tapping the dice whenever it takes a tap, until the game is over.
class SapSidiPlayThrough : public SapSidiTest {
protected:
    void play(const std::vector<int>& child, const std::vector<int>& computer) {
        playRolls(h, g, child, computer);
        ASSERT_TRUE(g->isGameOver);
        h.advance(2);
    }
};

TEST_F(SapSidiPlayThrough, TheChildWinsWithThreeStars) {
    // 1 (enter), 2 (ladder to 23), 27, 33, 39, 45, 51, 57 (ladder to 96), 100; the computer never enters.
    play({1, 1, 4, 6, 6, 6, 6, 6, 4}, {2, 3, 4, 5, 6, 2, 3, 4});
    EXPECT_EQ(g->token(kChild)->tag(), 100);
    EXPECT_EQ(g->token(kComputer)->tag(), 0);
    EXPECT_EQ(g->token(kChild)->opacity(), 180);
    EXPECT_EQ(g->Popup->position(), (Vec2{0, 0}));
    EXPECT_TRUE(shows(g->ResultText, "SapSidi_Txt1.png"));
    for (Sprite* s : g->Stars) EXPECT_NE(s->scale_y(), 0);
    EXPECT_EQ(g->NextButton->scale_x(), 1);
    EXPECT_EQ(g->ReplayButton->scale_x(), 1);
}

TEST_F(SapSidiPlayThrough, TheComputerWinsWithOnlyTheMiddleStar) {
    // The two lists change sides: the computer now walks the winning path, and the child, who
    // never rolls a one, stays off the board.
    play({2, 3, 4, 5, 6, 2, 3, 4, 5}, {1, 1, 4, 6, 6, 6, 6, 6, 4});
    EXPECT_EQ(g->token(kComputer)->tag(), 100);
    EXPECT_EQ(g->token(kComputer)->opacity(), 180);
    EXPECT_EQ(g->token(kChild)->opacity(), 255);
    EXPECT_TRUE(shows(g->ResultText, "SapSidi_Txt2.png"));
    EXPECT_EQ(g->Stars[0]->scale_x(), 0);
    EXPECT_NE(g->Stars[1]->scale_y(), 0);
    EXPECT_EQ(g->Stars[2]->scale_x(), 0);
    // Its dice never rolls again, nor does the child's.
    const int rolls = plays("dice_Snd.mp3");
    tapDice();
    h.advance(3);
    EXPECT_EQ(plays("dice_Snd.mp3"), rolls);
}

// The back button takes a touch only once the game is free again (a second finger is ignored while one is
// down), so a tap on it every tick from the roll on leaves at the first free moment: after the dice, a climb, a
// slide and the computer's roll. Nothing of their loops plays on in the play room once the fade has ended.
TEST_F(SapSidiTest, TheBackButtonsFadeLeavesNoLoopOfTheGameInThePlayRoom) {
    struct Case {
        const std::vector<int>* to;
        int roll;
        const char* loop;
    };
    for (const Case& c : {Case{&kTo30, 3, "dice_Snd.mp3"}, {&kTo18, 2, "Sidi.mp3"}, {&kTo98, 1, "Drop_Snak.mp3"}}) {
        SCOPED_TRACE(c.loop);
        GameHarness run;
        run.open_minigame(10);
        auto* game = run.screen<SapSidi>();
        ASSERT_NE(game, nullptr);
        playRolls(run, game, *c.to, waits(c.to->size()));
        ASSERT_FALSE(game->isGameOver);
        run.random().push_for("dice", {uint32_t(c.roll - 1), 1u});
        run.random().push_for("loops", {0u, 0u});
        run.tap(game->ResultFace->position());
        run.audio().clear_events();
        for (int i = 0; i < 600 && !run.in_transition(); ++i) run.tap({51, 712.5f});
        ASSERT_TRUE(run.in_transition());
        EXPECT_TRUE(run.audio().played(c.loop));
        EXPECT_TRUE(run.audio().played("tap.mp3"));
        run.settle();
        run.step();
        ASSERT_NE(run.screen<Instrument_Viwe>(), nullptr);
        for (const auto& e : run.audio().playing())
            for (const char* loop : {"dice_Snd.mp3", "Sidi.mp3", "Drop_Snak.mp3"}) EXPECT_NE(e.file, loop);
    }
}

// Neither is called in play: they are tried directly, on a game the child has won by taps.
TEST_F(SapSidiTest, SkipTurnFindsTheNextTokenAtFullOpacityAndSnakeDropRunsTheFirstPath) {
    g->Skip_Turn();
    EXPECT_EQ(g->TurnNo, kComputer);
    g->Skip_Turn();
    EXPECT_EQ(g->TurnNo, kChild) << "after the last turn comes the first";
    play(kTo96, waits(kTo96.size()));
    childRolls(4);
    h.advance(2);
    ASSERT_TRUE(g->isGameOver);
    ASSERT_EQ(g->TurnNo, kChild);
    ASSERT_EQ(g->token(kChild)->opacity(), 180);
    g->Skip_Turn();
    EXPECT_EQ(g->TurnNo, kComputer) << "the child's token is out";
    g->Skip_Turn();
    EXPECT_EQ(g->TurnNo, kComputer);
    g->token(kComputer)->set_opacity(180);  // no game has two winners
    g->Skip_Turn();
    EXPECT_EQ(g->TurnNo, kComputer) << "no token left: the turn stays";

    g->SnakDrop();
    h.advance(0.05 * double(g->SnakePath[1].size()) + kDt);
    EXPECT_TRUE(near(g->token(kComputer)->position(), g->SnakePath[1].back()));
    EXPECT_EQ(g->token(kComputer)->tag(), 0) << "no square changes";
    EXPECT_FALSE(g->Background->is_busy());
}

}  // namespace
