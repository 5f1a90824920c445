// The placeholder art puts what a scene reads off a skeleton where the scene reads it: a child who follows the
// pictures hits the places the code tests.
#include <gtest/gtest.h>

#include <string>

#include "common/Sprites.h"
#include "game_harness.h"
#include "newborn/Baby_CareHome.h"
#include "pregnancy/Mom_Food_View.h"
#include "scene/sprite.h"
#include "skeleton/skeleton.h"
#include "common/Sprites.h"

using namespace stage;

namespace {

// Where a slot's bone stands in the world (null when the skeleton lacks it).
std::optional<Vec2> boneAt(SkeletonNode* n, const std::string& bone) {
    const auto w = n->bone_world(bone);
    if (!w) return std::nullopt;
    return n->to_world(w->apply({0, 0}));
}

void expectNear(SkeletonNode* n, const std::string& bone, Vec2 want, float within) {
    const auto at = boneAt(n, bone);
    ASSERT_TRUE(at.has_value()) << bone;
    EXPECT_LT(distance(*at, want), within) << bone << " at " << at->x << ", " << at->y << "; the scene looks at "
                                           << want.x << ", " << want.y;
}

// Level 8: each lotion drop is drawn on its target, the pacifier on the mouth the scene tests.
TEST(PlaceholderPlaces, CareHomeDropsAndPacifiersSitOnTheirTargets) {
    GameHarness h;
    h.open_level(8);
    auto* c = h.screen<Baby_CareHome>();
    ASSERT_NE(c, nullptr);
    for (bool boy : {true, false}) {
        SCOPED_TRACE(boy ? "boy" : "girl");
        SkeletonNode* baby = boy ? c->Boy : c->Girl;
        ASSERT_NE(baby, nullptr);
        for (int k = 1; k <= Baby_CareHome::kDrops; ++k) {
            const Sprite* target = boy ? c->boyDrop(k) : c->girlDrop(k);
            const Vec2 want = target->parent()->to_world(target->position());
            expectNear(baby, NumberedName("cream_drop_%d", k), want, 25);
            expectNear(baby, NumberedName("cream_drop_%d_shadow", k), want, 25);
        }
        const Sprite* mouth = boy ? c->BoyMouth : c->GirlMouth;
        expectNear(baby, "Pacifier _1", mouth->parent()->to_world(mouth->position()), 25);
    }
}

// Level 2: a sticker and its coloured copy share one place on the mother, clear of the sticker popup.
TEST(PlaceholderPlaces, MothersStickerAndItsColouredCopyShareAPlaceBelowThePopup) {
    GameHarness h;
    h.open_level(2);
    auto* m = h.screen<Mom_Food_View>();
    ASSERT_NE(m, nullptr);
    const float popupBottom = m->Popup->position().y - m->Popup->content_size().h / 2;
    for (int mother : {1, 2}) {
        SkeletonNode* mom = mother == 1 ? m->Mummy1 : m->Mummy2;
        for (int k = 1; k <= Mom_Food_View::kStickerCount; ++k) {
            const std::string plain = "Sticker_" + std::to_string(mother) + "_" + std::to_string(k);
            SCOPED_TRACE(plain);
            const auto at = boneAt(mom, plain);
            ASSERT_TRUE(at.has_value());
            expectNear(mom, plain + "_Copy", *at, 1);
            EXPECT_LT(at->y + 20, popupBottom) << "the sticker hides under the popup";
        }
    }
}

}  // namespace
