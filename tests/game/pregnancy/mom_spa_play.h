#pragma once
// The face spa's tests share this: the level opened from the map, touches, and a child's play of it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/Thumbs.h"
#include "pregnancy/Mom_Spa.h"
#include "shell/Setting_panel.h"
#include "audio/audio.h"
#include "game_harness.h"
#include "level_checks.h"
#include "render/texture.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "ui/menu.h"
#include "common/Thumbs.h"


namespace spa_test {
using namespace stage;

constexpr double kDt = 1.0 / 60;
constexpr Rgb kGrey{166, 166, 166};
// A place away from both faces, the drops and the bar.
constexpr Vec2 kAside{512, 300};

inline bool shows(Sprite* s, const char* picture) { return s->texture() == textures().get(picture); }

class MomSpaTest : public ::testing::Test {
protected:
    // Opens level 1 from the map and waits out the slide of set 1.
    void open() {
        h.open_level(1);
        s = h.screen<Mom_Spa>();
        ASSERT_NE(s, nullptr);
        h.advance(0.5);
    }
    int hold(Vec2 p) {
        const int f = h.touch_down(p);
        h.step();
        return f;
    }
    void to(int f, Vec2 p) {
        h.touch_move(f, p);
        h.step();
    }
    void up(int f) {
        h.touch_up(f);
        h.step();
    }
    // Steps until the scene's clock reaches `clock`.
    void until(double clock) {
        while (h.scene()->clock() < clock - 1e-9) h.step();
    }
    // Puts a set's thumbs on the table as the level does at the end of the set before it.
    void slideIn(int set) {
        if (set > 1) {
            // The sets before it leave to the right for good; shower and towel wait at the left.
            for (Sprite* t : allThumbs(s)) {
                if (t->position().x < 0 || t->position().x > 1024) continue;
                DisableThumb(t);
                t->set_position(t->position() + Vec2{t == s->Shower_Thumb || t == s->Towel_Thumb ? -1200.0f : 1200.0f, 0});
            }
            s->NextNo = set;
            s->Next_Tap();
            h.advance(0.5);
        }
    }
    static std::vector<Sprite*> allThumbs(Mom_Spa* s) {
        return {s->Soap_Thumb,    s->Shower_Thumb,  s->Towel_Thumb,  s->Mask1_Thumb,    s->Brush1_Thumb, s->Mask2_Thumb,
                s->Brush2_Thumb,  s->EyeMask_Thumb, s->Twizzer_Thumb, s->Pimple_Thumb,  s->Cucumber_Thumb,
                s->Steamer_Thumb};
    }

    GameHarness h;
    Mom_Spa* s = nullptr;
};

inline void expectReady(Sprite* t, const char* what) {
    EXPECT_EQ(t->opacity(), 255) << what;
    EXPECT_EQ(t->color(), kWhite) << what;
}
inline void expectGrey(Sprite* t, const char* what) {
    EXPECT_EQ(t->opacity(), 200) << what;
    EXPECT_EQ(t->color(), kGrey) << what;
}

// A child's play: picks the one ready thumb and works it over its targets until it is done or put back.
class SpaPlayer {
public:
    SpaPlayer(GameHarness& h, Mom_Spa* s) : h(h), s(s) {}

    // The thumb a child would touch next, or null.
    Sprite* readyThumb() const {
        for (Sprite* t : {s->Soap_Thumb, s->Shower_Thumb, s->Towel_Thumb, s->Mask1_Thumb, s->Mask2_Thumb,
                          s->EyeMask_Thumb, s->Twizzer_Thumb, s->Pimple_Thumb, s->Cucumber_Thumb, s->Steamer_Thumb})
            if (t->opacity() == 255 && t->visible() && t->position().x > 0 && t->position().x < 1024) return t;
        return nullptr;
    }

    // Where the finger goes so that the tool's probe lands on each target of the tool in hand.
    std::vector<Vec2> fingerPoints() const {
        const bool m1 = s->MomNo == 1;
        std::vector<Vec2> v;
        auto add = [&](const auto& nodes, Vec2 offset) {
            for (Sprite* n : nodes) v.push_back(n->position() - offset);
        };
        const auto& cells = m1 ? s->Mummy1_SoapBox : s->Mummy2_SoapBox;
        const auto& drops = m1 ? s->Mummy1_Drop : s->Mummy2_Drop;
        switch (s->ToolNo) {
            case 1: add(cells, {0, 0}); break;
            case 4:
            case 5: add(cells, {-85, 220}); break;
            case 2:
                add(cells, {-110, 90});
                add(drops, {-110, 90});
                break;
            case 3: add(drops, {0, 10}); break;
            case 6: v.push_back(m1 ? Vec2{854, 524} : Vec2{378, 515}); break;
            case 7: add(m1 ? s->Mummy1_EyeHairBox : s->Mummy2_EyeHairBox, {-180, 37}); break;
            case 8: add(m1 ? s->Mummy1_PimpleBox : s->Mummy2_PimpleBox, {-70, -70}); break;
            case 9: {
                const std::pair<Sprite*, Vec2> eyes[] = {{s->Mummy2_Cucumber1, {191.5f, 532.5f}},
                                                         {s->Mummy2_Cucumber2, {310.5f, 525}},
                                                         {s->Mummy1_Cucumber1, {707.5f, 549}},
                                                         {s->Mummy1_Cucumber2, {794.5f, 522}}};
                for (const auto& [slice, at] : eyes)
                    if (!slice->visible()) v.push_back(at);
                break;
            }
            case 10:
                for (Vec2 eye : {Vec2{707.5f, 549}, Vec2{794.5f, 522}, Vec2{191.5f, 532.5f}, Vec2{310.5f, 525}})
                    v.push_back(eye - Vec2{0, 115});
                add(s->Mummy1_Drop, {0, 125});
                add(s->Mummy2_Drop, {0, 125});
                break;
            default: break;
        }
        return v;
    }

    // One drag from the ready thumb; false when no thumb is ready. `moves` counts the drag's moves.
    bool drag(int& moves, int most = 4000) {
        Sprite* t = readyThumb();
        if (!t) return false;
        const int f = h.touch_down(t->position());
        h.step();
        moves = 0;
        for (int jitter = 0; s->ToolNo != 0 && moves < most; ++jitter) {
            for (Vec2 p : fingerPoints()) {
                h.touch_move(f, p + Vec2{float(jitter % 2), 0});
                h.step();
                ++moves;
                if (s->ToolNo == 7) h.advance(0.2);  // the pluck holds the tweezers
                if (s->ToolNo == 0) break;
            }
        }
        h.touch_up(f);
        h.step();
        h.advance(1.0);
        return true;
    }

private:
    GameHarness& h;
    Mom_Spa* s;
};

}  // namespace spa_test
