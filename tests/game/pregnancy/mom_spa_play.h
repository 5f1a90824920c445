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
#include "drawn.h"
#include "game_harness.h"
#include "level_checks.h"
#include "render/texture.h"
#include "scene/progress_bar.h"
#include "scene/sprite.h"
#include "ui/menu.h"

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
    // Plays the sets before `set` by touches until it has slid onto the table and its first tool is ready; the
    // sounds of that play are dropped from the record.
    void slideIn(int set);
    // Plays by touches until `thumb` is ready on the table (its tool's turn on mother 2).
    void reachThumb(Sprite* thumb);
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

// A quick play by what the code tests: picks the one ready thumb and works it over the hit cells, boxes and
// drops of the served mother until it is done or put back. The tests use it to reach a tool or a set; the
// play by the drawn pictures is LookPlayer's.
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

// A child's play by looking alone: touches the thumb that shows ready and moves its tool so that the tool's
// picture lies on the pictures the tool is for, on both mothers in turn (the one served reacts), until the tool
// no longer follows the finger. It reads no tool or mother number and aims at no hit cell, box or rectangle:
// only at drawn pixels. Faces are where the dirt was drawn and the eyes are the drawn whites (the left eye their
// left half); the eye mask and the slices are put with the middle of their picture on the middle of the eyes
// or of an eye; the other tools are rubbed over their targets in every place where some of their pixels lie
// on the target's.
class LookPlayer {
public:
    LookPlayer(GameHarness& h, Mom_Spa* s) : h(h), s(s) {}

    enum class Aim { face, drops, eyes, slices, hairs, pimples };
    struct Tool {
        Sprite* Mom_Spa::*thumb;
        Sprite* Mom_Spa::*use;
        Aim aim;
        const char* name;
    };

    // Every thumb on the bar, with the picture it puts in hand and what that is for.
    static const std::vector<Tool>& tools() {
        static const std::vector<Tool> all = {
            {&Mom_Spa::Soap_Thumb, &Mom_Spa::Soap_Use, Aim::face, "soap"},
            {&Mom_Spa::Shower_Thumb, &Mom_Spa::Shower_Use, Aim::face, "shower"},
            {&Mom_Spa::Towel_Thumb, &Mom_Spa::Towel_Use, Aim::drops, "towel"},
            {&Mom_Spa::Mask1_Thumb, &Mom_Spa::Brush1_Use, Aim::face, "mask 1"},
            {&Mom_Spa::Brush1_Thumb, &Mom_Spa::Brush1_Use, Aim::face, "mask 1"},
            {&Mom_Spa::Mask2_Thumb, &Mom_Spa::Brush2_Use, Aim::face, "mask 2"},
            {&Mom_Spa::Brush2_Thumb, &Mom_Spa::Brush2_Use, Aim::face, "mask 2"},
            {&Mom_Spa::EyeMask_Thumb, &Mom_Spa::EyeMask_Use, Aim::eyes, "eye mask"},
            {&Mom_Spa::Twizzer_Thumb, &Mom_Spa::Twizzer_Use, Aim::hairs, "tweezers"},
            {&Mom_Spa::Pimple_Thumb, &Mom_Spa::Pimple_Use, Aim::pimples, "pimple tool"},
            {&Mom_Spa::Cucumber_Thumb, &Mom_Spa::Cucumber_Use, Aim::slices, "cucumber"},
            {&Mom_Spa::Steamer_Thumb, &Mom_Spa::Steamer_Use, Aim::face, "steamer"}};
        return all;
    }

    // The tool whose thumb shows ready: bright, white and at rest on the table; null when none does.
    const Tool* readyTool() const {
        for (const Tool& t : tools()) {
            Sprite* thumb = s->*t.thumb;
            const stage::Vec2 at = thumb->position();
            if (drawn::Shown(thumb) && thumb->opacity() == 255 && thumb->color() == kWhite && at.x > 0 &&
                at.x < 1024 && at.y > 0 && at.y < 150)
                return &t;
        }
        return nullptr;
    }

    // One drag with the ready tool: true when the tool left the hand at work. `name` tells the tool.
    bool drag(std::string& name) {
        const Tool* t = readyTool();
        if (!t) return false;
        name = t->name;
        Sprite* use = s->*t->use;
        at_ = drawn::Mask({s->*t->thumb}).centre();
        finger_ = h.touch_down(at_);
        h.step();
        bool left = false;
        if (inHand(use, at_)) {
            // The tool's pixels as offsets from the finger.
            tool_.clear();
            for (stage::Vec2 p : drawn::Mask({use}).points(4)) tool_.push_back(p - at_);
            left = work(*t, use);
        }
        h.touch_up(finger_);
        h.step();
        h.advance(1.5);
        return left;
    }

private:
    static bool inHand(Sprite* use, stage::Vec2 finger) { return distance(use->position(), finger) < 0.5f; }

    // Moves the finger to `p`; false when the tool no longer follows it (after the wait of a tool that holds
    // still a moment, as the tweezers do while they pluck).
    bool moveTo(Sprite* use, stage::Vec2 p) {
        h.touch_move(finger_, p);
        h.step();
        at_ = p;
        if (inHand(use, p)) return true;
        h.advance(0.25);
        h.touch_move(finger_, p + stage::Vec2{0.5f, 0});
        h.step();
        at_ = p + stage::Vec2{0.5f, 0};
        return inHand(use, at_);
    }

    Sprite* pick(Sprite* Mom_Spa::*m1, Sprite* Mom_Spa::*m2, int mother) const { return s->*(mother == 1 ? m1 : m2); }

    drawn::Mask face(int m) const {
        return drawn::Mask({pick(&Mom_Spa::Mummy1_Dust1, &Mom_Spa::Mummy2_Dust1, m),
                            pick(&Mom_Spa::Mummy1_Dust2, &Mom_Spa::Mummy2_Dust2, m),
                            pick(&Mom_Spa::Mummy1_Dust3, &Mom_Spa::Mummy2_Dust3, m)},
                           2, true);
    }
    // The drawn eyes: the white of both eyes, the left eye its left half and the right eye its right half.
    drawn::Mask eyes(int m) const {
        return drawn::Mask({pick(&Mom_Spa::Mummy1_EyeWhite, &Mom_Spa::Mummy2_EyeWhite, m)}, 2, true);
    }
    std::vector<const Sprite*> dropsOf(int m) const {
        const auto& d = m == 1 ? s->Mummy1_Drop : s->Mummy2_Drop;
        return {d.begin(), d.end()};
    }

    // The middle of the tool's pixels, from the finger.
    stage::Vec2 toolMiddle() const {
        double x = 0, y = 0;
        for (stage::Vec2 t : tool_) {
            x += t.x;
            y += t.y;
        }
        return tool_.empty() ? stage::Vec2{} : stage::Vec2{float(x / tool_.size()), float(y / tool_.size())};
    }

    // Rubs every place where the tool's pixels meet the target's, back and forth.
    bool rub(Sprite* use, const drawn::Mask& target, float step, int pass) {
        for (stage::Vec2 f : drawn::Overlaps(target, tool_, step))
            if (!moveTo(use, f + stage::Vec2{pass % 2 ? 0.5f : 0.0f, 0})) return false;
        return true;
    }

    // Puts the middle of the tool's picture on `middle`, with the tremble of a hand.
    bool lay(Sprite* use, stage::Vec2 middle) {
        const stage::Vec2 f = middle - toolMiddle();
        for (stage::Vec2 w : {stage::Vec2{0, 0}, stage::Vec2{2, 0}, stage::Vec2{-2, 0}, stage::Vec2{0, 2},
                              stage::Vec2{0, -2}})
            if (!moveTo(use, f + w)) return false;
        return true;
    }

    // The tool at work until it leaves the hand; false when it never does.
    bool work(const Tool& t, Sprite* use) {
        for (int pass = 0; pass < 6; ++pass) {
            for (int m : {2, 1}) {
                switch (t.aim) {
                    case Aim::face:
                        if (!rub(use, face(m), 6, pass)) return true;
                        break;
                    case Aim::drops:
                        if (!rub(use, drawn::Mask(dropsOf(m)), 6, pass)) return true;
                        break;
                    case Aim::hairs:
                    case Aim::pimples:
                        for (Sprite* one : t.aim == Aim::hairs ? (m == 1 ? s->Mummy1_EyeHair : s->Mummy2_EyeHair)
                                                               : (m == 1 ? s->Mummy1_Pimple : s->Mummy2_Pimple)) {
                            const stage::Vec2 was = one->position();
                            const float size = one->scale();
                            for (stage::Vec2 f : drawn::Overlaps(drawn::Mask({one}, 1), tool_, 3)) {
                                if (!moveTo(use, f)) return true;
                                if (one->position() != was || one->scale() != size) break;  // plucked or popped
                            }
                        }
                        break;
                    case Aim::eyes:
                        if (!lay(use, eyes(m).centre())) return true;
                        break;
                    case Aim::slices: {
                        // Each drawn eye that no slice lies on yet.
                        const drawn::Mask slices({s->Mummy1_Cucumber1, s->Mummy1_Cucumber2, s->Mummy2_Cucumber1,
                                                  s->Mummy2_Cucumber2});
                        for (bool left : {true, false}) {
                            const drawn::Mask both = eyes(m);
                            const stage::Vec2 eye = both.side(both.box().mid_x(), left).centre();
                            if (slices.at(eye)) continue;
                            if (!lay(use, eye)) return true;
                        }
                        break;
                    }
                }
            }
        }
        return false;
    }

    GameHarness& h;
    Mom_Spa* s;
    int finger_ = -1;
    stage::Vec2 at_{};
    std::vector<stage::Vec2> tool_;
};

inline void MomSpaTest::slideIn(int set) {
    SpaPlayer play(h, s);
    int moves = 0;
    for (int guard = 0; guard < 60 && s->NextNo < set; ++guard) ASSERT_TRUE(play.drag(moves));
    ASSERT_EQ(s->NextNo, set);
    h.advance(1.0);  // the old set slides out, the new one in
    if (set > 1) h.audio().clear_events();
}

inline void MomSpaTest::reachThumb(Sprite* thumb) {
    SpaPlayer play(h, s);
    int moves = 0;
    for (int guard = 0; guard < 60 && play.readyThumb() != thumb; ++guard) ASSERT_TRUE(play.drag(moves));
    ASSERT_EQ(play.readyThumb(), thumb);
}

}  // namespace spa_test
