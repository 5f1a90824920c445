/*
 * Builds the cake popup's sprites, then swaps the open category, finds what a tap hit and plays a
 * pick. Categories and choices count from 1 while the arrays count from 0, and a hit test returns
 * 0 for no hit. build must run first, as it fills the arrays the other methods read. Which
 * category is open is not stored: the caller keeps it and passes it in.
 */
#include "common/CakeDecor.h"

#include "action/actions.h"
#include "shell/ScreenHelpers.h"
#include "common/Sprites.h"
#include "common/Trails.h"
#include "core/color.h"
#include "scene/sprite.h"

using namespace stage;

namespace {
constexpr Rgb kOpenIcon{151, 227, 21};

// Categories 1 (the base) to 4, by choice: the pictures on a cake, and the choice thumbs.
const char* const kLayer[CakeDecor::kCategories] = {"Cake_ItemUse1_%d.png", "Cake_ItemUse2_%d.png",
                                                    "Cake_ItemUse3_%d.png", "Cake_ItemUse4_%d.png"};
const char* const kThumb[CakeDecor::kCategories] = {"Cake_Thumb1_%d.png", "Cake_Thumb2_%d.png", "Cake_Thumb3_%d.png",
                                                    "Cake_Thumb4_%d.png"};
}  // namespace

std::string CakeDecor::layerPicture(int c, int k) {
    return c >= 1 && c <= kCategories ? NumberedName(kLayer[c - 1], k) : std::string();
}

void CakeDecor::build(Node* popup, const Places& at) {
    Popup = popup;
    for (int c = 1; c <= kCategories; ++c) {
        const std::size_t i = std::size_t(c - 1);
        Icons[i] = AddSprite(popup, NumberedName("Cake_Icon_%d.png", c), at.icon + Vec2{0, -at.iconStep * float(c - 1)});
        for (int k = 1; k <= kChoices; ++k) {
            Sprite* t = AddSprite(popup, NumberedName(kThumb[i], k),
                                  at.choice + Vec2{0, -at.choiceStep * float(k - 1)});
            // Scale 0 is what closes a column; open later grows the thumbs of categories 2 to 4.
            t->set_scale(c == 1 ? 1 : 0);
            Choices[i][std::size_t(k - 1)] = t;
        }
        Layers[i] = AddSprite(popup, layerPicture(c, 1), at.layers[i]);
        Layers[i]->set_visible(c == 1);
    }
    Icons[0]->set_color(kOpenIcon);
}

Sprite* CakeDecor::icon(int c) const { return NthOf(Icons, c); }

Sprite* CakeDecor::choice(int c, int k) const {
    // NthOf checks only k, so c must be checked before it indexes the array.
    return c >= 1 && c <= kCategories ? NthOf(Choices[std::size_t(c - 1)], k) : nullptr;
}

Sprite* CakeDecor::layer(int c) const { return NthOf(Layers, c); }

// The halves are independent, so a `from` of 0 only opens. Closing comes first: open(2, 2) whitens
// icon 2, then tints it again.
void CakeDecor::open(int from, int to) const {
    if (Sprite* old = icon(from)) {
        old->set_color(kWhite);
        // A thumb stopped mid-growth would grow back into a closed column.
        for (Sprite* t : Choices[std::size_t(from - 1)]) {
            t->stop_all();
            t->set_scale(0);
        }
    }
    if (Sprite* now = icon(to)) {
        for (Sprite* t : Choices[std::size_t(to - 1)]) PopIn(t, 0, 0.15);
        now->set_color(kOpenIcon);
    }
}

int CakeDecor::iconAt(Vec2 p, int open) const {
    for (int c = 1; c <= kCategories; ++c)
        if (c != open && Icons[std::size_t(c - 1)]->bounds().contains(p)) return c;
    return 0;
}

int CakeDecor::choiceAt(int c, Vec2 p) const {
    for (int k = 1; k <= kChoices; ++k) {
        Sprite* t = choice(c, k);
        // A thumb still growing or squeezing is busy, so it cannot be picked.
        if (t && !t->is_busy() && t->bounds().contains(p)) return k;
    }
    return 0;
}

void CakeDecor::pick(int c, int k, std::function<void()> then) const {
    Sprite* t = choice(c, k);
    // `then` does not run when the pick is refused here.
    if (!t || !Popup) return;
    t->run(act::sequence({act::scale_to(0.1, 0.8f), act::ease(Ease::back_out, act::scale_to(0.1, 1))}));
    PlayEffect("tap.mp3");
    // Thumb and layer are both children of Popup, so their positions suit the trail as they are.
    // The layer's visibility is left to the caller.
    StarTrail(Popup, t->position(), layer(c)->position(), 0.5, std::move(then));
}
