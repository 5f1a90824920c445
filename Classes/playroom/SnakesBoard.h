#pragma once
// The snakes-and-ladders board: where its 100 squares lie, its ladders and snakes, and the points a sliding
// token follows. `SapSidi` plays on these tables and the placeholder generator draws the board picture from
// them, so what the child sees is where the tokens go.
#include <array>

#include "core/math.h"

namespace SnakesBoard {

inline constexpr int kSquares = 100;
inline constexpr int kTableSize = 7;
// Where the board picture's middle stands in the 1024 x 768 design window (the game puts it at the middle).
inline constexpr stage::Vec2 kBoardMiddle{512, 384};
inline constexpr float kSquareSize = 65;

// The place of square n (1 to 100): rows of ten from the bottom, left to right on even rows.
constexpr stage::Vec2 SquarePlace(int n) {
    const int r = (n - 1) / 10, c = (n - 1) % 10;
    const int col = r % 2 == 0 ? c : 9 - c;
    return {float(216 + 65 * col), float(95 + 65 * r)};
}

struct Link {
    int from, to;  // a ladder's foot and top, a snake's head and tail; 0 and 0 is an empty slot
};

inline constexpr std::array<Link, kTableSize> kLadders{{{2, 23}, {6, 45}, {20, 59}, {52, 72}, {57, 96}, {71, 92}, {0, 0}}};
inline constexpr std::array<Link, kTableSize> kSnakes{{{24, 4}, {29, 8}, {32, 5}, {65, 23}, {75, 47}, {93, 50}, {99, 41}}};

// The drawn points of each snake, head to tail, in design coordinates (a slide ends on the tail's square).
struct Points {
    const stage::Vec2* at;
    int count;
    const stage::Vec2* begin() const { return at; }
    const stage::Vec2* end() const { return at + count; }
};

inline constexpr stage::Vec2 kSnake1[] = {{426.5f, 219.5f}, {446.5f, 220.5f}, {467.5f, 218}, {475, 199},
                                          {461.5f, 180.5f}, {445, 168},       {431.5f, 151}, {424, 128},
                                          {423.5f, 108}};
inline constexpr stage::Vec2 kSnake2[] = {{772.5f, 216.5f}, {792, 211.5f}, {807, 198},   {810, 178},
                                          {791, 169},       {771.5f, 163.5f}, {751.5f, 159}, {731, 158},
                                          {711.5f, 152},    {697.5f, 137}, {688, 119}};
inline constexpr stage::Vec2 kSnake3[] = {{737.5f, 285.5f}, {717, 284},     {700.5f, 269.5f}, {691, 250},
                                          {676, 235},       {657.5f, 222.5f}, {637, 215},     {612, 208.5f},
                                          {594.5f, 194.5f}, {579.5f, 180},  {573, 161},       {567.5f, 141.5f},
                                          {554, 123},       {538, 108.5f},  {516, 95.5f},     {494.5f, 94},
                                          {494, 94.5f}};
inline constexpr stage::Vec2 kSnake4[] = {{476.5f, 482},    {456.5f, 483.5f}, {434, 487.5f},   {410.5f, 493.5f},
                                          {390, 495},       {370.5f, 489},    {354, 475.5f},   {345.5f, 455.5f},
                                          {346, 434},       {347, 414},       {355, 395},      {364.5f, 376.5f},
                                          {370.5f, 356.5f}, {367.5f, 335.5f}, {356.5f, 316.5f}, {352.5f, 296},
                                          {344.5f, 277.5f}, {342, 257.5f},    {339, 256.5f}};
inline constexpr stage::Vec2 kSnake5[] = {{559, 552.5f},    {580, 549.5f},   {604.5f, 544},  {621.5f, 532.5f},
                                          {635.5f, 517},    {647.5f, 499.5f}, {651, 479.5f},  {649.5f, 459.5f},
                                          {643, 440.5f},    {634.5f, 422},   {622.5f, 405.5f}, {612.5f, 387.5f}};
inline constexpr stage::Vec2 kSnake6[] = {{693.5f, 679},    {713.5f, 671},   {732, 659.5f},  {743, 641.5f},
                                          {747, 619.5f},    {745.5f, 598},   {739, 576.5f},  {732, 557},
                                          {724, 535},       {717.5f, 514.5f}, {719.5f, 492},  {725, 472.5f},
                                          {737.5f, 453.5f}, {750.5f, 434.5f}, {766.5f, 422.5f}, {774.5f, 404},
                                          {788.5f, 387}};
inline constexpr stage::Vec2 kSnake7[] = {{278, 671.5f},    {268.5f, 651.5f}, {271, 630.5f},  {275, 610.5f},
                                          {279, 590.5f},    {273, 568.5f},    {262, 551},     {256.5f, 531.5f},
                                          {251.5f, 506},    {259, 486.5f},    {262, 465.5f},  {267, 446},
                                          {280.5f, 431},    {280.5f, 407},    {271.5f, 388.5f}, {262.5f, 369.5f},
                                          {250, 353.5f}};

template <int N>
constexpr Points PointsOf(const stage::Vec2 (&a)[N]) {
    return {a, N};
}

inline constexpr std::array<Points, kTableSize> kSnakePoints{PointsOf(kSnake1), PointsOf(kSnake2), PointsOf(kSnake3),
                                                             PointsOf(kSnake4), PointsOf(kSnake5), PointsOf(kSnake6),
                                                             PointsOf(kSnake7)};

}  // namespace SnakesBoard
