#pragma once
// Steps the level 7 tests share: the cradles' places and the build of a cradle by touches.
#include <string>

#include "newborn/Cardle_Decoration.h"
#include "game_harness.h"
#include "scene/sprite.h"

namespace cradle {

using stage::Vec2;

inline constexpr Vec2 kCradle1{329.5f, 283}, kCradle2{687.5f, 283};
inline constexpr Vec2 kThumbs[4] = {{256, 543}, {251, 204.5f}, {258.5f, 425.5f}, {258.5f, 337}};
inline constexpr Vec2 kTargets[4] = {{362, 378.5f}, {781.5f, 379.5f}, {572.5f, 309}, {573, 418.5f}};
inline constexpr Vec2 kSilhouette{572, 379};
// The decoration popup's Done button.
inline constexpr Vec2 kDone{855.5f, 624};

// True when the sprite shows the picture `name`.
inline bool shows(stage::Sprite* s, const std::string& name) {
    return s && s->texture() == stage::Sprite::create(name)->texture();
}

// Picks part i and holds it at `to` (not lifted); returns the finger.
inline int holdPart(GameHarness& g, int i, Vec2 to) {
    const int f = g.touch_down(kThumbs[i - 1]);
    g.step();
    g.touch_move(f, to);
    g.step();
    return f;
}

// Level 7 from the map with cradle 1's build popup open and idle.
inline Cardle_Decoration* openFirstBuild(GameHarness& g) {
    g.open_level(7);
    g.tap(kCradle1);
    g.advance(0.35);
    return g.screen<Cardle_Decoration>();
}

// Builds cradle k from its tap to the end of the closing lock.
inline void buildCradle(GameHarness& g, int k) {
    g.tap(k == 1 ? kCradle1 : kCradle2);
    g.advance(0.35);
    for (int i = 1; i <= 4; ++i) {
        g.drag(kThumbs[i - 1], kTargets[i - 1], 0.1);
        g.step();
    }
    g.advance(2.3);
}

// With both cradles built: opens each one's decoration and closes it with Done; the second Done brings the
// nursery panel in, and this waits until it stands and the popup has closed.
inline void decorateBoth(GameHarness& g) {
    for (Vec2 cradle : {kCradle1, kCradle2}) {
        g.tap(cradle);
        g.advance(0.35);
        g.tap(kDone);
        g.advance(0.35);
    }
}

}  // namespace cradle
