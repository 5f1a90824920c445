#pragma once
#include <array>
#include <functional>
#include <string>

#include "core/math.h"

namespace stage {
class Node;
class Sprite;
}  // namespace stage

// The cake popup's decoration set: four category icons of five choice thumbs each, and the popup cake, one
// layer per category (1 the base, 2 to 4 laid over it). The open category's icon is tinted and only its
// thumbs stand at scale 1.
struct CakeDecor {
    static constexpr int kCategories = 4;
    static constexpr int kChoices = 5;

    // Where the set stands in its popup: icon c at icon + (0, -iconStep (c - 1)), choice k at
    // choice + (0, -choiceStep (k - 1)), popup cake layer c at layers[c - 1].
    struct Places {
        stage::Vec2 icon;
        float iconStep;
        stage::Vec2 choice;
        float choiceStep;
        std::array<stage::Vec2, kCategories> layers;
    };

    // Adds, for each category in turn, its icon, its five thumbs and its cake layer (only the base visible) to
    // `popup` at depth 0; category 1 open.
    void build(stage::Node* popup, const Places& at);

    // Category c's icon (1 to 4), choice k (1 to 5) and popup cake layer; null out of range.
    stage::Sprite* icon(int c) const;
    stage::Sprite* choice(int c, int k) const;
    stage::Sprite* layer(int c) const;

    // Closes category `from` (white icon, thumbs at scale 0 at once) and opens `to` (its thumbs grow in 0.15 s
    // with an overshooting ease, its icon tinted).
    void open(int from, int to) const;
    // The icon other than the open one's that contains p (in the popup's space), 0 when none.
    int iconAt(stage::Vec2 p, int open) const;
    // The choice of category c that contains p and runs no action, 0 when none.
    int choiceAt(int c, stage::Vec2 p) const;
    // Choice k of category c squeezes; "tap.mp3", and a star trail flies from it to the cake layer c in 0.5 s,
    // then `then` runs.
    void pick(int c, int k, std::function<void()> then) const;

    // The picture of choice k of category c as it lies on a cake ("Cake_ItemUse1_%d.png" for the base).
    static std::string layerPicture(int c, int k);

    stage::Node* Popup = nullptr;
    std::array<stage::Sprite*, kCategories> Icons{};
    std::array<std::array<stage::Sprite*, kChoices>, kCategories> Choices{};
    std::array<stage::Sprite*, kCategories> Layers{};
};
