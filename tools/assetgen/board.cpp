// The snakes-and-ladders board, drawn from the game's own tables: the squares numbered where the tokens stand,
// each ladder from its foot to its top, each snake along the points a sliding token follows.
#include <cmath>
#include <string>

#include "paint.h"
#include "playroom/SnakesBoard.h"

namespace assetgen {

namespace {

// A design point on the picture: its middle stands at the board's middle in the design window.
Pt on_board(const Area& a, stage::Vec2 d) {
    // Design y grows upwards and picture y grows downwards, hence the minus on the y term. Nothing
    // is scaled: one design unit is one picture unit. A point 10 right of and 10 above the board's
    // middle lands 10 right of the area's centre and 10 less in y.
    return {a.x + a.w / 2 + (d.x - SnakesBoard::kBoardMiddle.x), a.y + a.h / 2 - (d.y - SnakesBoard::kBoardMiddle.y)};
}

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
// A zero vector gives the rightward direction instead of a division by zero, so two points that
// coincide still yield usable numbers.
Pt unit(Pt v) {
    const double l = std::hypot(v.x, v.y);
    return l > 0 ? Pt{v.x / l, v.y / l} : Pt{1, 0};
}

// An ellipse turned to point along `dir`.
Path turned_ellipse(Pt c, Pt dir, double along, double across) {
    // dir must have length one, or both half-axes grow with it; n is dir turned by a quarter turn.
    // The 48 points stop short of the full turn, so the first is not repeated at the end.
    const Pt n{-dir.y, dir.x};
    Path p;
    for (int i = 0; i < 48; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / 48;
        p.push_back(c + dir * (along * std::cos(t)) + n * (across * std::sin(t)));
    }
    return p;
}

void ladder(Painter& pt, Pt foot, Pt top) {
    const Pt d = unit(top - foot), n{-d.y, d.x};
    const double half = 12;
    // The rails run 14 past both square middles. Rungs start 10 from the lower end, stand 17 apart
    // and stop more than 4 short of the upper one: middles 100 apart give len 128 and seven rungs,
    // at 10, 27 and on to 112.
    const Pt a = foot - d * 14, b = top + d * 14;
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    for (double t = 10; t < len - 4; t += 17) {
        const Pt m = a + d * t;
        pt.stroke({m - n * half, m + n * half}, 7, rgb(0x5d3a1a));
        pt.stroke({m - n * half, m + n * half}, 4, rgb(0xb06a2c));
    }
    // Rails go on after the rungs and so cover the rung ends.
    for (double side : {-half, half}) {
        pt.stroke({a + n * side, b + n * side}, 9, rgb(0x5d3a1a));
        pt.stroke({a + n * side, b + n * side}, 5, rgb(0x8d5524));
    }
}

struct SnakeColours {
    uint32_t body, stripe;
};

// line runs from head to tail and must hold at least two points, because the first two decide
// which way the head faces.
void snake(Painter& pt, const Path& line, SnakeColours colours) {
    const Path body = smooth(line, 6);
    const Colour main = rgb(colours.body), band = rgb(colours.stripe);
    pt.tapered(body, 11.5, 4.5, shade(main, 0.55));
    // Of every three lengths of 13 along the body the second takes the stripe colour: 13 up to 26,
    // then 52 up to 65.
    pt.tapered(body, 9.5, 3, main, [&](double along) { return int(along / 13) % 3 == 1 ? band : main; });
    // The head at the head square, looking away from the body, with eyes and a forked tongue.
    const Pt head = line.front();
    const Pt back = unit(line[1] - line[0]), look = back * -1.0;
    const Pt n{-look.y, look.x};
    pt.stroke(turned_ellipse(head, look, 14, 11), 3, shade(main, 0.55), true);
    pt.fill(turned_ellipse(head, look, 14, 11), main);
    // The tongue starts at 13, just inside the head's half-length of 14, so no gap shows between
    // them.
    const Pt tip = head + look * 13;
    const Colour red = rgb(0xd50000);
    pt.stroke({tip, tip + look * 9}, 2.2, red);
    pt.stroke({tip + look * 9, tip + look * 13 + n * 3.5}, 2, red);
    pt.stroke({tip + look * 9, tip + look * 13 - n * 3.5}, 2, red);
    for (double side : {-5.0, 5.0}) {
        const Pt e = head + look * 4 + n * side;
        pt.ellipse(e.x, e.y, 3.4, 3.4, rgb(0xffffff));
        pt.ellipse(e.x + look.x * 1.2, e.y + look.y * 1.2, 1.7, 1.7, rgb(0x111111));
    }
}

}  // namespace

void snakes_board(Painter& pt, const Area& a, const json&, Fonts& fonts) {
    namespace sb = SnakesBoard;
    const double half = sb::kSquareSize / 2;
    // A wooden frame around the whole grid.
    const Pt low = on_board(a, sb::SquarePlace(1)), high = on_board(a, sb::SquarePlace(100));
    const Pt far = on_board(a, sb::SquarePlace(91));
    const double x0 = std::min(low.x, high.x) - half, x1 = std::max(far.x, low.x + 9 * sb::kSquareSize) + half;
    const double y0 = std::min(high.y, low.y) - half, y1 = std::max(high.y, low.y) + half;
    pt.fill(round_rect_path(a.x, a.y, a.w, a.h, 18), rgb(0x6d4c41));
    pt.fill(round_rect_path(x0 - 4, y0 - 4, x1 - x0 + 8, y1 - y0 + 8, 6), rgb(0x4e342e));
    const Colour tiles[2] = {rgb(0xfff8e1), rgb(0xd7ecfb)};
    for (int n = 1; n <= sb::kSquares; ++n) {
        const Pt c = on_board(a, sb::SquarePlace(n));
        const stage::Vec2 at = sb::SquarePlace(n) - sb::SquarePlace(1);
        // Rounding keeps a quotient such as 2.9999 from being cut to 2, which would break the
        // chequered pattern. The index below counts on square 1 being the leftmost and lowest, so
        // that neither number is negative.
        const int across = int(std::lround(at.x / sb::kSquareSize)), up = int(std::lround(at.y / sb::kSquareSize));
        pt.fill(rect_path(c.x - half, c.y - half, sb::kSquareSize, sb::kSquareSize), tiles[(across + up) % 2]);
    }
    for (int i = 0; i <= 10; ++i) {
        pt.stroke({{x0 + i * sb::kSquareSize, y0}, {x0 + i * sb::kSquareSize, y1}}, 1.5, rgb(0xbcaaa4));
        pt.stroke({{x0, y0 + i * sb::kSquareSize}, {x1, y0 + i * sb::kSquareSize}}, 1.5, rgb(0xbcaaa4));
    }
    // Numbers in each square's top left corner, clear of the tokens in the middle.
    for (int n = 1; n <= sb::kSquares; ++n) {
        const Pt c = on_board(a, sb::SquarePlace(n));
        pt.text(fonts, std::to_string(n), 13, c.x - half + 14, c.y - half + 11, rgb(0x5d4037));
    }
    // Entries whose from is zero or less are passed over. Snakes are painted after the ladders and
    // lie on top where they cross.
    for (const sb::Link& l : sb::kLadders)
        if (l.from > 0) ladder(pt, on_board(a, sb::SquarePlace(l.from)), on_board(a, sb::SquarePlace(l.to)));
    // Indexed by the snake's place in the table, so kTableSize must not exceed the seven pairs
    // here.
    const SnakeColours kinds[] = {{0x2e7d32, 0xfdd835}, {0x6a1b9a, 0xf48fb1}, {0x1565c0, 0x80deea},
                                  {0x00897b, 0xfff176}, {0xc2185b, 0xffcc80}, {0x558b2f, 0xe6ee9c},
                                  {0x4527a0, 0xb39ddb}};
    for (int k = 0; k < sb::kTableSize; ++k) {
        const sb::Link& s = sb::kSnakes[std::size_t(k)];
        Path line{on_board(a, sb::SquarePlace(s.from))};
        for (const stage::Vec2& p : sb::kSnakePoints[std::size_t(k)]) line.push_back(on_board(a, p));
        line.push_back(on_board(a, sb::SquarePlace(s.to)));
        snake(pt, line, kinds[k]);
    }
}

}  // namespace assetgen
