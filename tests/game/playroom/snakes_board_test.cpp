// The snakes-and-ladders board picture and the game agree: the game plays on the board's tables, and the
// generated board shows each ladder and snake where the game moves the tokens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game_harness.h"
#include "playroom/SapSidi.h"
#include "playroom/SnakesBoard.h"
#include "render/image.h"
#include "scene/sprite.h"

using namespace stage;
namespace sb = SnakesBoard;

namespace {

const std::filesystem::path kAssets = STAGE_TEST_ASSETS;

// Colour classes of the drawn board: tiles are pale, ladders are wood, snakes are neither.
struct Hsv {
    double h, s, v;
};
Hsv hsv(Rgba8 c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (mx == r) h = 60 * std::fmod((g - b) / d + 6, 6);
        else if (mx == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);
    }
    return {h, mx > 0 ? d / mx : 0, mx};
}
bool pale(Rgba8 c) { return std::min({c.r, c.g, c.b}) >= 170; }
bool wood(Rgba8 c) {
    const Hsv k = hsv(c);
    return k.h >= 10 && k.h <= 45 && k.s > 0.45 && k.v >= 0.2 && k.v <= 0.75;
}
bool snake(Rgba8 c) { return !pale(c) && !wood(c) && c.a == 255; }

class SnakesBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.open_minigame(10);
        g = h.screen<SapSidi>();
        ASSERT_NE(g, nullptr);
        board = load_image((kAssets / "SnakAndLaddersBoard.png").string());
        ASSERT_TRUE(board.has_value()) << "the build generates the board picture";
    }
    // The board picture's pixel under a design point (the picture's middle stands at the board's middle).
    Rgba8 at(Vec2 d) const {
        return board->pixel(int(std::lround(d.x - (sb::kBoardMiddle.x - board->w / 2.0f) - 0.5f)),
                            int(std::lround(d.y - (sb::kBoardMiddle.y - board->h / 2.0f) - 0.5f)));
    }

    GameHarness h;
    SapSidi* g = nullptr;
    std::optional<Image> board;
};

TEST_F(SnakesBoardTest, TheGamePlaysOnTheBoardsOwnTablesAndPlace) {
    EXPECT_EQ(g->Board->position(), sb::kBoardMiddle);
    for (int n = 1; n <= sb::kSquares; ++n) EXPECT_EQ(g->marker(n)->position(), sb::SquarePlace(n)) << n;
    for (int i = 0; i < sb::kTableSize; ++i) {
        EXPECT_EQ(g->LadderFoot[std::size_t(i)], sb::kLadders[std::size_t(i)].from) << "ladder " << i + 1;
        EXPECT_EQ(g->LadderTop[std::size_t(i)], sb::kLadders[std::size_t(i)].to) << "ladder " << i + 1;
        EXPECT_EQ(g->SnakeHead[std::size_t(i)], sb::kSnakes[std::size_t(i)].from) << "snake " << i + 1;
        EXPECT_EQ(g->SnakeTail[std::size_t(i)], sb::kSnakes[std::size_t(i)].to) << "snake " << i + 1;
        std::vector<Vec2> drawn(sb::kSnakePoints[std::size_t(i)].begin(), sb::kSnakePoints[std::size_t(i)].end());
        drawn.push_back(sb::SquarePlace(sb::kSnakes[std::size_t(i)].to));
        EXPECT_EQ(g->SnakePath[std::size_t(i + 1)], drawn) << "snake " << i + 1;
    }
}

TEST_F(SnakesBoardTest, ThePictureShowsEverySquareLadderAndSnakeWhereTheTokensGo) {
    // The grid fits the picture, and each square shows a pale tile at its middle unless a ladder or a snake
    // crosses it there.
    const Vec2 low = sb::SquarePlace(1), high = sb::SquarePlace(100);
    EXPECT_GE(low.x - sb::kSquareSize / 2, sb::kBoardMiddle.x - board->w / 2.0f);
    EXPECT_LE(sb::SquarePlace(10).x + sb::kSquareSize / 2, sb::kBoardMiddle.x + board->w / 2.0f);
    EXPECT_GE(low.y - sb::kSquareSize / 2, sb::kBoardMiddle.y - board->h / 2.0f);
    EXPECT_LE(high.y + sb::kSquareSize / 2, sb::kBoardMiddle.y + board->h / 2.0f);
    int pale_middles = 0;
    for (int n = 1; n <= sb::kSquares; ++n) pale_middles += pale(at(sb::SquarePlace(n)));
    EXPECT_GE(pale_middles, 60);
    // Each number sits in its square's top left corner: dark ink there, on a pale tile.
    for (int n = 1; n <= sb::kSquares; ++n) {
        const Vec2 corner = sb::SquarePlace(n) + Vec2{-sb::kSquareSize / 2, sb::kSquareSize / 2};
        int ink = 0, tile = 0;
        for (float dx = 4; dx < 28; dx += 1)
            for (float dy = 3; dy < 20; dy += 1) {
                const Rgba8 c = at(corner + Vec2{dx, -dy});
                ink += std::max({c.r, c.g, c.b}) < 140;
                tile += pale(c);
            }
        EXPECT_GT(ink, 8) << "the number of square " << n;
        EXPECT_GT(tile, 0) << "square " << n;
    }
    // A ladder: wood across its line all the way from the foot's square to the top's, but where a snake lies
    // over it.
    for (const sb::Link& l : sb::kLadders) {
        if (l.from == 0) continue;
        const Vec2 foot = sb::SquarePlace(l.from), top = sb::SquarePlace(l.to);
        const Vec2 d = (top - foot) / std::hypot(top.x - foot.x, top.y - foot.y), n{-d.y, d.x};
        int woody = 0, steps = 0;
        for (float t = 0; t <= 1.001f; t += 0.0625f, ++steps) {
            bool seen = false, under = false;
            for (float side = -16; side <= 16 && !seen; side += 1) {
                const Rgba8 c = at(foot + (top - foot) * t + n * side);
                seen = wood(c);
                under = under || snake(c);
            }
            woody += seen;
            EXPECT_TRUE(seen || under) << "ladder " << l.from << " to " << l.to << " at " << t;
        }
        EXPECT_GE(woody, steps - 3) << "ladder " << l.from << " to " << l.to;
    }
    // A snake: its body under its head square, under every point a sliding token visits, and under its tail.
    for (int k = 0; k < sb::kTableSize; ++k) {
        const sb::Link& s = sb::kSnakes[std::size_t(k)];
        EXPECT_TRUE(snake(at(sb::SquarePlace(s.from)))) << "head of snake " << k + 1;
        for (const Vec2& p : sb::kSnakePoints[std::size_t(k)])
            EXPECT_TRUE(snake(at(p))) << "snake " << k + 1 << " at (" << p.x << ", " << p.y << ")";
        EXPECT_TRUE(snake(at(sb::SquarePlace(s.to)))) << "tail of snake " << k + 1;
    }
    // Where no ladder or snake goes there is no wood and no snake: the bottom right square's middle.
    EXPECT_TRUE(pale(at(sb::SquarePlace(10))));
}

}  // namespace
